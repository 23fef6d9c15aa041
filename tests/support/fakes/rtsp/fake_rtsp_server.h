#pragma once
// A camera on 127.0.0.1: an RTSP server (the GStreamer RTSP server library)
// that streams an H.264/AAC MP4 file in real time on a port the system picks,
// served from a thread of its own.

#include <memory>
#include <string>

namespace quillon::test {

class FakeRtspServer {
public:
    // Serves the file at rtsp://127.0.0.1:<port>/camera; with audio the AAC track too.
    FakeRtspServer(std::string mp4Path, bool audio);
    ~FakeRtspServer();
    FakeRtspServer(const FakeRtspServer&) = delete;
    FakeRtspServer& operator=(const FakeRtspServer&) = delete;

    // False when the server could not start.
    bool started() const;
    std::string url() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace quillon::test
