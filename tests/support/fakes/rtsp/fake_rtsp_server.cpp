/*
 * Builds a GStreamer RTSP server on a main context of its own and runs that context's loop on one
 * thread. The constructor finishes all the setup before the thread starts, and the destructor
 * stops the loop and joins the thread before it releases what the thread uses. The port stays 0
 * until the server is attached, which is how started() tells success from failure.
 */
#include "tests/support/fakes/rtsp/fake_rtsp_server.h"

#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include <thread>

namespace quillon::test {

struct FakeRtspServer::Impl {
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GstRTSPServer* server = nullptr;
    std::thread thread;
    guint source = 0;
    int port = 0;
};

FakeRtspServer::FakeRtspServer(std::string mp4Path, bool audio) : d(std::make_unique<Impl>()) {
    gst_init(nullptr, nullptr);
    d->context = g_main_context_new();
    d->loop = g_main_loop_new(d->context, FALSE);
    d->server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(d->server, "127.0.0.1");
    // Service "0" leaves the choice of port to the system, so the number is known only once the
    // server is attached.
    gst_rtsp_server_set_service(d->server, "0");
    GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
    // The server library finds the streams by the payloader names pay0, pay1 and so on, so these
    // names must stay.
    std::string launch = "( filesrc location=\"" + mp4Path +
                         "\" ! qtdemux name=d d.video_0 ! queue ! rtph264pay name=pay0 pt=96 config-interval=1";
    if (audio) launch += " d.audio_0 ! queue ! rtpmp4gpay name=pay1 pt=97";
    launch += " )";
    gst_rtsp_media_factory_set_launch(factory, launch.c_str());
    // Each client gets a pipeline of its own and so sees the file from its beginning.
    gst_rtsp_media_factory_set_shared(factory, FALSE);
    GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(d->server);
    gst_rtsp_mount_points_add_factory(mounts, "/camera", factory);
    g_object_unref(mounts);
    // An id of 0 means attaching failed: no thread is started and the port stays 0.
    if ((d->source = gst_rtsp_server_attach(d->server, d->context)) == 0) return;
    d->port = gst_rtsp_server_get_bound_port(d->server);
    d->thread = std::thread([impl = d.get()] {
        g_main_context_push_thread_default(impl->context);
        g_main_loop_run(impl->loop);
        g_main_context_pop_thread_default(impl->context);
    });
}

FakeRtspServer::~FakeRtspServer() {
    if (d->thread.joinable()) {
        g_main_loop_quit(d->loop);
        d->thread.join();
    }
    if (d->source)
        if (GSource* s = g_main_context_find_source_by_id(d->context, d->source)) g_source_destroy(s);
    g_object_unref(d->server);
    g_main_loop_unref(d->loop);
    g_main_context_unref(d->context);
}

bool FakeRtspServer::started() const { return d->port > 0; }

std::string FakeRtspServer::url() const { return "rtsp://127.0.0.1:" + std::to_string(d->port) + "/camera"; }

}  // namespace quillon::test
