// The player's worker decodes and converts a 1920x1080 H.264 file, with
// pacing off, against a direct loop that decodes the same file with the same
// decoder threads and converts every frame to RGBA: within 1.1 times its time.

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/player_engine.h"
#include "tests/fftools/test_media.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double seconds = 0;
    int frames = 0;
};

// The baseline. Its clock covers opening, probing and decoder set-up as well as decoding, since
// the player's time covers its own preparation; the frees come after the clock has stopped.
Run directLoop(const std::string& path) {
    Run run;
    const auto t0 = Clock::now();
    AVFormatContext* ic = nullptr;
    if (avformat_open_input(&ic, path.c_str(), nullptr, nullptr) < 0) return run;
    avformat_find_stream_info(ic, nullptr);
    const int index = av_find_best_stream(ic, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVStream* st = ic->streams[index];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    AVCodecContext* dec = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(dec, st->codecpar);
    // Must be set before avcodec_open2, which starts the decoder's threads. Another count here
    // than the player's would make the comparison uneven.
    dec->thread_count = 2;
    avcodec_open2(dec, codec, nullptr);
    // Source and target sizes are equal, so the scaler only converts the pixel format.
    SwsContext* sws = sws_getContext(dec->width, dec->height, dec->pix_fmt, dec->width, dec->height, AV_PIX_FMT_RGBA,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    // One buffer serves every frame, so no allocation is timed per frame: 1920 x 1080 x 4 is
    // 8,294,400 bytes. RGBA is packed in a single plane, hence the three null planes below.
    std::vector<uint8_t> rgba(size_t(dec->width) * size_t(dec->height) * 4);
    uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int stride[4] = {dec->width * 4, 0, 0, 0};
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // A packet may yield no frame yet, or several, because of reordering and threading, so this
    // takes frames until the decoder has none ready.
    auto receive = [&] {
        while (avcodec_receive_frame(dec, frame) >= 0) {
            sws_scale(sws, frame->data, frame->linesize, 0, dec->height, dst, stride);
            run.frames++;
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(ic, pkt) >= 0) {
        if (pkt->stream_index == index && avcodec_send_packet(dec, pkt) >= 0) receive();
        av_packet_unref(pkt);
    }
    // A null packet puts the decoder into draining, which releases the frames it still holds back.
    // Without it the count would fall short of the file's frames.
    avcodec_send_packet(dec, nullptr);
    receive();
    run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    av_packet_free(&pkt);
    av_frame_free(&frame);
    sws_freeContext(sws);
    avcodec_free_context(&dec);
    avformat_close_input(&ic);
    return run;
}

// What the player's callbacks tell the waiting benchmark. The two flags are only ever raised, so
// an event that arrives before its wait begins is still seen.
struct Watch {
    std::mutex mutex;
    std::condition_variable cv;
    int frames = 0;
    bool prepared = false;
    bool ended = false;
};

Run playerWorker(const std::string& path) {
    Watch watch;
    NativePlayer* p = player_engine_create();
    // The sleep hook returns at once, which is what turns pacing off: frames come as fast as they
    // are decoded rather than at the video's rate.
    player_engine_on_sleep(p, [](void*, int64_t) {}, nullptr);
    player_engine_on_frame(p, [](void* w) { static_cast<Watch*>(w)->frames++; }, &watch);
    player_engine_on_event(
        p,
        [](void* user, int32_t code, int32_t, int32_t) {
            auto* w = static_cast<Watch*>(user);
            std::lock_guard lock(w->mutex);
            if (code == PLAYER_EVENT_PREPARED) w->prepared = true;
            // An error counts as an end too, so a failed run returns instead of waiting for ever.
            if (code == PLAYER_EVENT_COMPLETED || code == PLAYER_EVENT_ERROR) w->ended = true;
            w->cv.notify_all();
        },
        &watch);
    const auto t0 = Clock::now();
    player_engine_assign_source(p, path.c_str());
    player_engine_prepare(p);
    {
        std::unique_lock lock(watch.mutex);
        // Waiting for either flag covers a failure during preparation; the second wait then passes
        // at once, as ended stays true.
        watch.cv.wait(lock, [&] { return watch.prepared || watch.ended; });
    }
    player_engine_start(p);
    {
        std::unique_lock lock(watch.mutex);
        watch.cv.wait(lock, [&] { return watch.ended; });
    }
    Run run;
    // Read before the player is destroyed, so teardown is not timed, as in the direct loop.
    run.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    run.frames = watch.frames;
    player_engine_destroy(p);
    return run;
}

}  // namespace

int main() {
    av_log_set_level(AV_LOG_ERROR);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vornplayer_benchmark";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "hd.mp4").string();
    fftools::test::VideoSpec spec;
    spec.seconds = 6;
    spec.width = 1920;
    spec.height = 1080;
    spec.audio = false;
    // The video is kept in the temporary folder between runs, so a changed spec takes effect only
    // once the old file is deleted.
    if (!std::filesystem::exists(file)) {
        const std::string error = fftools::test::make_video(file, spec);
        if (!error.empty()) {
            std::fprintf(stderr, "could not make the video: %s\n", error.c_str());
            return 1;
        }
    }
    fftools::AccessPolicy::instance().allow_folder(folder.string());
    std::printf("cores: %u\n", std::thread::hardware_concurrency());

    // Alternating runs; the best of each side counts.
    double direct = 1e9, worker = 1e9;
    int directFrames = 0, workerFrames = 0;
    // An untimed pass first, so that the file is already in the system's cache and the first timed
    // run does not pay for reading it from disk.
    directLoop(file);
    for (int i = 0; i < 3; i++) {
        Run d = directLoop(file);
        Run w = playerWorker(file);
        direct = std::min(direct, d.seconds);
        worker = std::min(worker, w.seconds);
        directFrames = d.frames;
        workerFrames = w.frames;
    }
    // Compares best with best: 2.10 s against 2.00 s gives 1.050, which meets the goal.
    const double ratio = worker / direct;
    std::printf("direct decode + RGBA: %d frames in %.3f s (%.1f fps)\n", directFrames, direct, directFrames / direct);
    std::printf("player worker:        %d frames in %.3f s (%.1f fps)\n", workerFrames, worker, workerFrames / worker);
    std::printf("player / direct time: %.3f  goal <= 1.10  %s\n", ratio, ratio <= 1.10 ? "met" : "missed");
    std::printf("frames shown: %d of %d  goal all  %s\n", workerFrames, directFrames,
                workerFrames == directFrames ? "met" : "missed");
    // A missed goal still exits with 0; only a failure to make the video gives 1, so the verdict
    // is in the printed lines.
    return 0;
}
