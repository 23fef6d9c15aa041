// The engine's contract: exit statuses, what a run may open, one run at a
// time with stops by id, and runs that leave nothing behind for the next.

#include "plugins/vornplayer/fftools/access_policy.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/fftools.h"
#include "plugins/vornplayer/fftools/run_gate.h"
#include "tests/fftools/engine_fixture.h"
#include "tests/fftools/test_media.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

namespace fftools::test {
namespace {

using namespace std::chrono_literals;

class EngineContract : public EngineTest {};

struct StatusCase {
    std::vector<std::string> args;  // "@name" stands for a file in the scratch folder
    int status;
    const char* logged;
};

TEST_F(EngineContract, ExitStatuses) {
    writeFile("exists.mp3", "x");
    ASSERT_EQ(make_mp3(path("in.mp3"), 0.5), "");
    const StatusCase cases[] = {
        {{}, 1, "Use -h to get full help or, even better, run 'man ffmpeg'"},
        {{"-hide_banner"}, 1, "usage: ffmpeg [options]"},
        {{"-version"}, 0, "ffmpeg version"},
        {{"-h"}, 0, "Getting help:"},
        {{"-h", "long"}, 0, "Advanced global options:"},
        {{"-init_hw_device", "list"}, 0, "Supported hardware device types:"},
        {{"-no_such_option_here"}, AVERROR_OPTION_NOT_FOUND, "Unrecognized option 'no_such_option_here'."},
        {{"-i"}, AVERROR(EINVAL), "Missing argument for option 'i'."},
        {{"-c:v"}, AVERROR(EINVAL), "Missing argument for option 'c:v'."},
        {{"-loglevel", "loud"}, AVERROR(EINVAL), "Possible levels are numbers or:"},
        {{"-stats_period", "0", "@out.mp4"}, AVERROR(EINVAL), "stats_period 0 must be positive."},
        {{"-re", "@out.mp4"}, AVERROR(EINVAL), "Error opening output files"},
        {{"-y", "-n", "-i", "@in.mp3", "-c", "copy", "@out.mp3"},
         AVERROR(EINVAL),
         "Error, both -y and -n supplied. Exiting."},
        // Never a prompt: an existing output without -y fails the run.
        {{"-i", "@in.mp3", "-c", "copy", "@exists.mp3"},
         AVERROR(EEXIST),
         "File '@exists.mp3' already exists. Exiting."},
        {{"-n", "-i", "@in.mp3", "-c", "copy", "@exists.mp3"}, AVERROR(EEXIST), "already exists. Exiting."},
        {{"-i", "@in.mp3"}, 1, "At least one output file must be specified"},
        {{"-y", "-i", "@in.mp3", "-c", "copy", "@out.mp3"}, 0, "Stream #0:0 -> #0:0 (copy)"},
    };
    for (const StatusCase& c : cases) {
        std::vector<std::string> args;
        for (const auto& a : c.args) args.push_back(a[0] == '@' ? path(a.substr(1)) : a);
        log_.clear();
        EXPECT_EQ(run_engine(args), c.status) << ::testing::PrintToString(c.args);
        std::string want = c.logged;
        if (auto at = want.find('@'); at != std::string::npos) {
            size_t end = want.find('\'', at);
            want.replace(at, end - at, path(want.substr(at + 1, end - at - 1)));
        }
        EXPECT_TRUE(log_.contains(want)) << ::testing::PrintToString(c.args) << "\n" << log_.text();
    }
}

TEST_F(EngineContract, RefusesProtocolsAndPathsTheAppDidNotAllow) {
    const std::vector<std::vector<std::string>> refused = {
        {"-i", "concat:" + path("a.mp3") + "|" + path("b.mp3"), path("out.mp3")},
        {"-i", "data:audio/mp3;base64,AAAA", path("out.mp3")},
        {"-i", "subfile,,start,0,end,0,,:" + path("a.mp3"), path("out.mp3")},
        {"-i", "http://127.0.0.1:1/x.mp4", path("out.mp4")},
        {"-i", "-", path("out.mp4")},
        {"-i", "pipe:0", path("out.mp4")},
        {"-i", "/etc/passwd", path("out.mp4")},
        {"-i", path("../outside.mp4"), path("out.mp4")},
        {"-y", "/tmp/quillon-fftools-outside.mp4"},
        {"-y", "-"},
        {"-y", path("sub/../../escape.mp4")},
        {"-progress", "pipe:1", "-y", path("out.mp4")},
        {"-progress", "/tmp/quillon-fftools-progress.txt", "-y", path("out.mp4")},
    };
    for (const auto& args : refused) {
        log_.clear();
        int status = run_engine(args);
        EXPECT_LT(status, 0) << ::testing::PrintToString(args);
        EXPECT_TRUE(log_.contains("Refusing '")) << ::testing::PrintToString(args) << "\n" << log_.text();
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/quillon-fftools-progress.txt"));

    // A symbolic link inside an allowed folder does not lead out of it.
    std::filesystem::create_directory_symlink("/etc", path("etc-link"));
    EXPECT_LT(AccessPolicy::instance().check(nullptr, path("etc-link/passwd")), 0);
    EXPECT_EQ(AccessPolicy::instance().check(nullptr, "file:" + path("x.mp4")), 0);
    EXPECT_EQ(AccessPolicy::instance().check(nullptr, "rtsp://127.0.0.1:8554/cam"), 0);
}

TEST_F(EngineContract, RedactsCredentialsInLoggedUrls) {
    EXPECT_EQ(redact_url_credentials("rtsp://admin:secret@10.0.0.2:554/live"), "rtsp://***@10.0.0.2:554/live");
    EXPECT_EQ(redact_url_credentials("from 'http://u:p@h/a@b' and tcp://h:1"), "from 'http://***@h/a@b' and tcp://h:1");
    EXPECT_EQ(redact_url_credentials("no url here"), "no url here");

    run_engine({"-i", "http://admin:secret@127.0.0.1:1/x.mp4", path("out.mp4")});
    EXPECT_FALSE(log_.contains("secret")) << log_.text();
    EXPECT_TRUE(log_.contains("http://***@127.0.0.1:1/x.mp4"));
}

TEST_F(EngineContract, NoSignalHandlerIsInstalled) {
    struct sigaction before_int {
    }, before_term{}, after_int{}, after_term{};
    sigaction(SIGINT, nullptr, &before_int);
    sigaction(SIGTERM, nullptr, &before_term);
    run_engine({"-y", path("out.mp4")});
    run_engine({"-version"});
    sigaction(SIGINT, nullptr, &after_int);
    sigaction(SIGTERM, nullptr, &after_term);
    EXPECT_EQ(after_int.sa_handler, before_int.sa_handler);
    EXPECT_EQ(after_term.sa_handler, before_term.sa_handler);
}

TEST_F(EngineContract, EveryRunStartsFromTheDefaults) {
    ASSERT_EQ(make_mp3(path("in.mp3"), 0.5), "");
    writeFile("exists.mp3", "x");
    const int level = av_log_get_level();

    // -y lets the overwrite check pass in its own run only.
    EXPECT_EQ(run_engine({"-y", "-loglevel", "debug", "-i", path("in.mp3"), "-c", "copy", path("exists.mp3")}), 0);
    EXPECT_EQ(av_log_get_level(), level);
    log_.clear();
    EXPECT_EQ(run_engine({"-i", path("in.mp3"), "-c", "copy", path("exists.mp3")}), AVERROR(EEXIST));
    EXPECT_TRUE(log_.contains("already exists"));

    // -hide_banner and the help output do not outlive their run: the next
    // run shows the banner and its lines carry their record's name again.
    run_engine({"-hide_banner", "-h"});
    log_.clear();
    EXPECT_EQ(run_engine({"-y", "-i", path("in.mp3"), "-c", "copy", path("out.mp3")}), 0);
    EXPECT_TRUE(log_.contains("ffmpeg version")) << log_.text();
    EXPECT_TRUE(log_.contains("[out#0/mp3 @ ")) << log_.text();
}

TEST_F(EngineContract, OneRunAtATimeAndStopsByIdReachWaitingRuns) {
    RunGate& gate = RunGate::instance();
    // Hold the engine as a long run would.
    auto holder = gate.reserve("holder");
    fftools::Run held;
    ASSERT_TRUE(gate.enter(holder, held));

    auto waiting = std::async(std::launch::async, [] { return run_engine({"-version"}, "second"); });
    auto third = std::async(std::launch::async, [] { return run_engine({"-version"}, "third"); });
    // Both are in line once their threads asked for the engine.
    for (auto until = std::chrono::steady_clock::now() + 10s;
         !(gate.is_waiting("second") && gate.is_waiting("third")) && std::chrono::steady_clock::now() < until;)
        std::this_thread::yield();
    const bool queued = gate.is_waiting("second") && gate.is_waiting("third");
    if (!queued) gate.leave(holder);  // the runs' threads then end
    ASSERT_TRUE(queued);
    EXPECT_EQ(waiting.wait_for(0s), std::future_status::timeout) << "a run waits while another holds the engine";

    // A stop naming a waiting run ends it without running.
    EXPECT_EQ(fftools_cancel_id("second"), 1);
    ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), 255);
    EXPECT_EQ(third.wait_for(0s), std::future_status::timeout);

    // A plain cancel concerns only the run holding the engine; an unknown id nothing.
    EXPECT_EQ(fftools_cancel_id("nobody"), 0);
    gate.leave(holder);
    ASSERT_EQ(third.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(third.get(), 0);

    // A cancel with no run active leaves the next run untouched.
    fftools_cancel();
    EXPECT_EQ(run_engine({"-version"}), 0);
}

}  // namespace
}  // namespace fftools::test
