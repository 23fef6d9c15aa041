// Stopping runs whose input has stalled: a network input that never sends,
// and a named pipe whose writer stops writing. The stop reaches the blocked
// read, the run ends as stopped and what was written is finalised.

#include "plugins/vornplayer/fftools/fftools.h"
#include "plugins/vornplayer/fftools/run_gate.h"
#include "tests/fftools/engine_fixture.h"
#include "tests/fftools/test_media.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fftools::test {
namespace {

using namespace std::chrono_literals;

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return done();
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Accepts connections on 127.0.0.1 and never sends a byte.
class SilentServer {
public:
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        socklen_t len = sizeof(addr);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(fd_, 4);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                if (poll(&p, 1, 20) > 0) {
                    int c = accept(fd_, nullptr, nullptr);
                    if (c >= 0) {
                        clients_.push_back(c);
                        accepted_++;
                    }
                }
            }
        });
    }
    ~SilentServer() {
        stop_ = true;
        thread_.join();
        for (int c : clients_) close(c);
        close(fd_);
    }
    std::string url() const { return "tcp://127.0.0.1:" + std::to_string(port_); }
    int accepted() const { return accepted_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::vector<int> clients_;
    std::thread thread_;
};

// Stops every run and lets the pipe writer go when a test ends early, so
// that a failed expectation cannot leave a run blocked for ever.
struct StopAtExit {
    std::atomic<bool>* release = nullptr;
    ~StopAtExit() {
        if (release) *release = true;
        fftools_cancel();
    }
};

class StalledInput : public EngineTest {};

TEST_F(StalledInput, CancelEndsANetworkReadThatNeverReturns) {
    SilentServer server;
    auto run = std::async(std::launch::async, [&] {
        return run_engine({"-y", "-i", server.url(), "-c", "copy", path("never.mp4")}, "stalled");
    });
    StopAtExit guard;
    ASSERT_TRUE(waitFor([&] { return server.accepted() == 1; }));
    // A run behind it waits for the engine, and runs once the stalled one ends.
    auto next = std::async(std::launch::async, [] { return run_engine({"-version"}, "next"); });
    EXPECT_EQ(run.wait_for(100ms), std::future_status::timeout) << "the read blocks until stopped";

    EXPECT_EQ(fftools_cancel_id("stalled"), 1);
    ASSERT_EQ(run.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(run.get(), 255);
    EXPECT_TRUE(log_.contains("Exiting normally, received signal 1."));
    ASSERT_EQ(next.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(next.get(), 0);
}

TEST_F(StalledInput, CancelEndsAReadFromANamedPipe) {
    ASSERT_EQ(make_mp3(path("tone.mp3"), 4.0), "");
    std::ifstream in(path("tone.mp3"), std::ios::binary);
    const std::string mp3(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(mkfifo(path("live.mp3").c_str(), 0600), 0);

    // The writer gives half of the file and then holds the pipe open, silent.
    std::atomic<bool> written{false}, release{false};
    std::jthread writer([&] {
        int fd = open(path("live.mp3").c_str(), O_WRONLY);
        if (fd < 0) return;
        size_t half = mp3.size() / 2;
        for (size_t done = 0; done < half;) {
            ssize_t n = write(fd, mp3.data() + done, half - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        written = true;
        while (!release) std::this_thread::sleep_for(5ms);
        close(fd);
    });
    auto run = std::async(std::launch::async, [&] {
        return run_engine({"-y", "-i", "file:" + path("live.mp3"), "-c", "copy", path("copied.mp3")}, "pipe");
    });
    StopAtExit guard{&release};
    // Wait until the copy has begun.
    ASSERT_TRUE(waitFor([&] { return written && log_.contains("Stream mapping:"); })) << log_.text();
    EXPECT_EQ(run.wait_for(100ms), std::future_status::timeout);

    fftools_cancel_id("pipe");
    ASSERT_EQ(run.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(run.get(), 255);
    release = true;
    // What was copied before the stop is a finished file.
    Probe p = probe(path("copied.mp3"));
    EXPECT_EQ(p.error, "");
    EXPECT_GT(p.decoded_audio_frames, 10);
}

TEST_F(StalledInput, CancelEndsAWaitForAPipeWriterThatNeverComes) {
    ASSERT_EQ(mkfifo(path("empty.mp3").c_str(), 0600), 0);
    auto run = std::async(std::launch::async, [&] {
        return run_engine({"-y", "-i", path("empty.mp3"), "-c", "copy", path("none.mp3")});
    });
    StopAtExit guard;
    ASSERT_TRUE(waitFor([] { return RunGate::instance().busy(); }));
    fftools_cancel();
    ASSERT_EQ(run.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(run.get(), 255);
}

}  // namespace
}  // namespace fftools::test
