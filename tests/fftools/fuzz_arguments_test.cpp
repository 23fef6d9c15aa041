// Random argument lists: whatever the engine is given, it answers a status,
// and a watchdog makes sure no run hangs.

#include "plugins/vornplayer/fftools/options.h"
#include "tests/fftools/engine_fixture.h"
#include "tests/fftools/test_media.h"

#include <chrono>
#include <future>
#include <random>

namespace fftools::test {
namespace {

using namespace std::chrono_literals;

class FuzzArguments : public EngineTest {};

TEST_F(FuzzArguments, RandomArgumentListsNeverCrashOrHang) {
    std::vector<std::string> names;
    for (const OptionSpec* po = option_table(); po->name; po++) {
        // Listings print a lot and say nothing about parsing robustness.
        if (po->flags & EXITS) continue;
        names.push_back(std::string("-") + po->name);
    }
    for (const char* extra :
         {"-i", "-i", "-i", "--", "-c:v", "-c:a:0", "-map", "-b:v", "-threads", "-movflags", "-preset", "-f",
          "-nostats", "-noxerror", "-map_metadata:s:a", "-metadata:s:v:0", "-c:#0x1", "-c:p:1:v", "-filter:v"})
        names.push_back(extra);
    writeFile("list.txt", "ffconcat version 1.0\nfile 'a.mp3'\nfile 'b.mp3'\n");
    ASSERT_EQ(make_mp3(path("a.mp3"), 0.3), "");
    ASSERT_EQ(make_mp3(path("b.mp3"), 0.2), "");
    VideoSpec small;
    small.seconds = 0.4;
    small.width = 64;
    small.height = 48;
    ASSERT_EQ(make_video(path("v.mp4"), small), "");
    const std::vector<std::string> values = {"0",
                                             "1",
                                             "-1",
                                             "1.5",
                                             "2147483648",
                                             "1e400",
                                             "nan",
                                             "",
                                             "-",
                                             "?",
                                             ":",
                                             "v",
                                             "a:0",
                                             "0:v?",
                                             "-0:a",
                                             "[out]",
                                             "copy",
                                             "mp4",
                                             "concat",
                                             "mp3",
                                             "h264",
                                             "+faststart",
                                             "00:00:01.5",
                                             "abc",
                                             "0:33",
                                             "1:2.3",
                                             "pal-dvd",
                                             "fast",
                                             "x=y",
                                             "flags=+bitexact",
                                             "list",
                                             "concat:a|b",
                                             "pipe:1",
                                             "file:/etc/passwd",
                                             "tcp://127.0.0.1:1",
                                             path("list.txt"),
                                             path("missing.mp4"),
                                             path("a.mp3"),
                                             path("v.mp4"),
                                             path("out.mp4"),
                                             path("out.mp3"),
                                             path("dir/../out.mkv"),
                                             "/tmp/quillon-fuzz-outside.mp4",
                                             "%d.png",
                                             "\xff\xfe"};

    std::mt19937 rng(4523);
    auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
    for (int iteration = 0; iteration < 400; iteration++) {
        std::vector<std::string> args;
        // Every other list has a real input and an output around its options,
        // so that the random options reach the opening sides too.
        const bool framed = iteration % 2;
        if (framed) args = {"-y", "-i", iteration % 4 == 1 ? path("v.mp4") : path("a.mp3")};
        const int count = int(rng() % 9);
        for (int i = 0; i < count; i++) {
            switch (rng() % 4) {
            case 0:
            case 1: args.push_back(pick(names)); break;
            case 2: args.push_back(pick(values)); break;
            default:
                args.push_back(pick(names));
                args.push_back(pick(values));
                break;
            }
        }
        if (framed) {
            args.push_back("-c");
            args.push_back("copy");
            args.push_back(path(iteration % 4 == 1 ? "framed.mkv" : "framed.mp3"));
        }
        log_.clear();
        auto run = std::async(std::launch::async, [args] { return run_engine(args); });
        ASSERT_EQ(run.wait_for(20s), std::future_status::ready) << "hangs: " << ::testing::PrintToString(args);
        const int status = run.get();
        EXPECT_TRUE(status == 0 || status == 1 || status == 255 || status < 0) << status;
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/quillon-fuzz-outside.mp4"));
}

}  // namespace
}  // namespace fftools::test
