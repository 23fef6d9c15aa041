// Splitting command lines into file groups and applying their options.

#include "plugins/vornplayer/fftools/cmdline.h"
#include "plugins/vornplayer/fftools/engine_log.h"
#include "plugins/vornplayer/fftools/engine_state.h"
#include "plugins/vornplayer/fftools/log_options.h"
#include "tests/fftools/engine_fixture.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstring>

namespace fftools::test {
namespace {

// A split command line and the argument storage it points into.
struct Split {
    // Lays the arguments out as main would receive them: a program name first and a null pointer
    // last, which the count passed to split_arguments leaves out. The pointers lead into the
    // strings of args_, so that vector must not change after this.
    explicit Split(std::vector<std::string> args) : args_(std::move(args)) {
        argv_.push_back(const_cast<char*>("ffmpeg"));
        for (auto& a : args_) argv_.push_back(a.data());
        argv_.push_back(nullptr);
        status = split_arguments(run, &ctx, int(argv_.size()) - 1, argv_.data(), option_table(), group_defs(), 2);
    }
    std::vector<ArgGroup>& outputs() { return ctx.groups[GROUP_OUTFILE]; }
    std::vector<ArgGroup>& inputs() { return ctx.groups[GROUP_INFILE]; }

    // Each split gets its own run, so settings applied in one case cannot leak into the next.
    fftools::Run run;  // the run the options are for; its defaults free themselves
    ParseContext ctx;
    int status = 0;

private:
    std::vector<std::string> args_;
    std::vector<char*> argv_;
};

// Opens a run log around each test, so that messages from splitting and applying options can be
// checked through log_. The run that owns the log is separate from the one inside Split.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override { begin_run_log(logRun_); }
    void TearDown() override { end_run_log(); }
    fftools::Run logRun_;
    LogCapture log_;
};

TEST_F(CommandLine, GroupsPerFileAndPerStreamOptions) {
    Split s({"-i", "in.mp4", "-c:v", "libx264", "out.mp4"});
    ASSERT_EQ(s.status, 0);
    ASSERT_EQ(s.inputs().size(), 1u);
    EXPECT_EQ(s.inputs()[0].arg, "in.mp4");
    EXPECT_TRUE(s.inputs()[0].opts.empty());
    ASSERT_EQ(s.outputs().size(), 1u);
    // Options are applied in two steps: the group is set on a fresh FileOptions, then
    // apply_group_options fills in the fields.
    FileOptions o;
    o.g = &s.outputs()[0];
    ASSERT_EQ(apply_group_options(s.run, &o, &s.outputs()[0]), 0);
    ASSERT_EQ(o.codec.size(), 1u);
    // The part after the colon in -c:v is kept as the stream specifier, next to the value.
    EXPECT_EQ(o.codec[0].specifier, "v");
    EXPECT_EQ(o.codec[0].str, "libx264");

    // Options before a file belong to it, wherever the file stands.
    Split t({"-i", "a.wav", "first.mp3", "-ss", "5", "-t", "2.5", "-i", "b.wav", "second.mp3"});
    ASSERT_EQ(t.status, 0);
    ASSERT_EQ(t.inputs().size(), 2u);
    // Index 1 is b.wav. Its times are stored in microseconds: 5 seconds become 5000000 and 2.5
    // become 2500000.
    FileOptions in;
    ASSERT_EQ(apply_group_options(t.run, &in, &t.inputs()[1]), 0);
    EXPECT_EQ(in.ss, 5000000);
    EXPECT_EQ(in.t, 2500000);
    // Although -ss and -t stand before second.mp3, the nearer -i b.wav has already claimed them.
    EXPECT_TRUE(t.outputs()[1].opts.empty());

    // "--" makes the next argument a file name even when it starts with a dash.
    Split u({"-y", "--", "-dash.mp4"});
    ASSERT_EQ(u.outputs().size(), 1u);
    EXPECT_EQ(u.outputs()[0].arg, "-dash.mp4");
    // -y belongs to no file and lands in the global group.
    EXPECT_EQ(u.ctx.global_opts.opts.size(), 1u);
}

// Old spellings must end up as the current option with a specifier, and options meant for the
// libraries must reach the right dictionary of the group.
TEST_F(CommandLine, RenamedAndPassedThroughOptions) {
    Split s({"-vcodec",  "mpeg4",     "-acodec",     "copy",   "-vtag",     "avc1",       "-vframes",
             "10",       "-qscale",   "3",           "-b",     "1M",        "-ab",        "128k",
             "-threads", "2",         "-preset",     "fast",   "-movflags", "+faststart", "-streamid",
             "0:33",     "-timecode", "00:00:01:00", "out.mp4"});
    ASSERT_EQ(s.status, 0) << log_.text();
    ArgGroup& g = s.outputs()[0];
    FileOptions o;
    o.g = &g;
    ASSERT_EQ(apply_group_options(s.run, &o, &g), 0) << log_.text();
    // -vcodec and -acodec both become entries of codec, in command line order, with the specifiers
    // v and a.
    ASSERT_EQ(o.codec.size(), 2u);
    EXPECT_EQ(o.codec[0].specifier, "v");
    EXPECT_EQ(o.codec[1].specifier, "a");
    EXPECT_EQ(o.codec[1].str, "copy");
    ASSERT_EQ(o.tag.size(), 1u);
    EXPECT_EQ(o.tag[0].specifier, "v");
    ASSERT_EQ(o.frames.size(), 1u);
    EXPECT_EQ(o.frames[0].i64, 10);
    ASSERT_EQ(o.q.size(), 1u);
    // A bare -qscale is taken as video quality, and a warning about the ambiguity is logged.
    EXPECT_EQ(o.q[0].specifier, "v");
    EXPECT_DOUBLE_EQ(o.q[0].dbl, 3);
    EXPECT_TRUE(log_.contains("Please use -q:a or -q:v, -qscale is ambiguous"));
    // -b without a specifier means the video bitrate, and -ab becomes b:a.
    EXPECT_STREQ(av_dict_get(g.codec_opts, "b:v", nullptr, 0)->value, "1M");
    EXPECT_STREQ(av_dict_get(g.codec_opts, "b:a", nullptr, 0)->value, "128k");
    EXPECT_STREQ(av_dict_get(g.codec_opts, "threads", nullptr, 0)->value, "2");
    EXPECT_STREQ(av_dict_get(g.codec_opts, "preset", nullptr, 0)->value, "fast");
    // One -timecode option has two effects: this codec option and the global metadata entry
    // checked at the end.
    EXPECT_STREQ(av_dict_get(g.codec_opts, "gop_timecode", nullptr, 0)->value, "00:00:01:00");
    EXPECT_STREQ(av_dict_get(g.format_opts, "movflags", nullptr, 0)->value, "+faststart");
    // "0:33" is split at the colon into the stream index as key and the id as value.
    EXPECT_STREQ(av_dict_get(o.streamid, "0", nullptr, 0)->value, "33");
    ASSERT_EQ(o.metadata.size(), 1u);
    EXPECT_EQ(o.metadata[0].specifier, "g");
    EXPECT_EQ(o.metadata[0].str, "timecode=00:00:01:00");
}

TEST_F(CommandLine, NegatedBooleansAndGlobals) {
    Split s({"-nostats", "-nostdin", "-y", "-noaccurate_seek", "-i", "in.mp4", "-max_error_rate", "0.25",
             "-stats_period", "2", "out.mp4"});
    ASSERT_EQ(s.status, 0) << log_.text();
    // Global options write to the run's settings and need no FileOptions, hence the null. They are
    // collected wherever they stand: -max_error_rate comes after the input and is still global.
    ASSERT_EQ(apply_group_options(s.run, nullptr, &s.ctx.global_opts), 0);
    EXPECT_EQ(s.run.settings.print_stats, 0);
    EXPECT_EQ(s.run.settings.stdin_interaction, 0);
    EXPECT_EQ(s.run.settings.y, 1);
    EXPECT_FLOAT_EQ(s.run.settings.max_error_rate, 0.25f);
    // Two seconds, stored in microseconds.
    EXPECT_EQ(s.run.settings.stats_period, 2000000);
    FileOptions in;
    // -noaccurate_seek stands before -i, so it belongs to that input; the "no" prefix stores 0.
    ASSERT_EQ(apply_group_options(s.run, &in, &s.inputs()[0]), 0);
    EXPECT_EQ(in.accurate_seek, 0);
}

// A command line that must be rejected or warned about. failsWhenSplit tells whether splitting
// already fails or whether the problem shows only once the options are applied; logged is text
// that must appear in the log either way.
struct ErrorCase {
    std::vector<std::string> args;
    bool failsWhenSplit;
    const char* logged;
};

TEST_F(CommandLine, BadOptionsFailWithTheirMessages) {
    // Unknown names and missing values are caught while splitting. Values are parsed only when
    // applied, so "1.5" for an integer and "033" without its colon get through the split.
    const ErrorCase cases[] = {
        {{"-frobnicate", "7", "out.mp4"}, true, "Unrecognized option 'frobnicate'."},
        {{"-ss"}, true, "Missing argument for option 'ss'."},
        {{"-srcw", "10", "out.mp4"}, true, "Directly using swscale dimensions/format options is not supported"},
        {{"-i", "in.wav", "-stream_loop", "1.5", "-i", "b.wav", "out.mp4"},
         false,
         "Expected int64 for stream_loop but found 1.5"},
        {{"-i", "in.wav", "-ss", "soon", "out.mp4"}, false, "Invalid duration for option ss: soon"},
        {{"-streamid", "033", "out.mp4"}, false, "required syntax is 'index:value'"},
        {{"-i", "in.wav", "-t", "5", "out.mp4", "-t", "1"}, false, "Trailing option(s) found in the command"},
    };
    for (const ErrorCase& c : cases) {
        log_.clear();
        Split s(c.args);
        if (c.failsWhenSplit) {
            EXPECT_LT(s.status, 0) << ::testing::PrintToString(c.args);
        } else {
            ASSERT_EQ(s.status, 0) << ::testing::PrintToString(c.args);
            // Keeps the first failure: once ret is negative, the remaining groups are not applied.
            // Inputs go before outputs.
            int ret = 0;
            for (auto& g : s.inputs()) {
                FileOptions o;
                o.g = &g;
                if (ret >= 0) ret = apply_group_options(s.run, &o, &g);
            }
            for (auto& g : s.outputs()) {
                FileOptions o;
                o.g = &g;
                if (ret >= 0) ret = apply_group_options(s.run, &o, &g);
            }
            // Options after the last file belong to no group and are only reported, so no failure
            // is expected for that case.
            if (strstr(c.logged, "Trailing") == nullptr) {
                EXPECT_LT(ret, 0) << ::testing::PrintToString(c.args);
            }
        }
        EXPECT_TRUE(log_.contains(c.logged)) << ::testing::PrintToString(c.args) << "\n" << log_.text();
    }
}

TEST_F(CommandLine, InputOptionBeforeAnOutputIsRefused) {
    Split s({"-re", "out.mp4"});
    // Splitting does not look at the direction of an option; the mismatch is found when the group
    // is applied.
    ASSERT_EQ(s.status, 0);
    FileOptions o;
    EXPECT_EQ(apply_group_options(s.run, &o, &s.outputs()[0]), AVERROR(EINVAL));
    EXPECT_TRUE(
        log_.contains("Option re (read input at native frame rate; equivalent to -readrate 1) cannot be "
                      "applied to output url out.mp4 -- you are trying to apply an input option to an output "
                      "file or vice versa."))
        << log_.text();
}

TEST_F(CommandLine, BoundedNumbers) {
    struct Case {
        const char* text;
        NumberKind kind;
        double min, max;
        bool ok;
        const char* logged;
    };
    // The suffix k multiplies by 1000, so "1.5k" is the whole number 1500 and passes as Int64,
    // while a plain 1.5 does not. "500" parses but lies outside its bounds.
    const Case cases[] = {
        {"12", NumberKind::Int, 0, 100, true, nullptr},
        {"1.5k", NumberKind::Int64, 0, 1e9, true, nullptr},
        {"1.5", NumberKind::Int, 0, 10, false, "Expected int for x but found 1.5"},
        {"1.5", NumberKind::Int64, 0, 10, false, "Expected int64 for x but found 1.5"},
        {"12abc", NumberKind::Double, 0, 100, false, "Expected number for x but found: 12abc"},
        {"500", NumberKind::Int, 0, 100, false, "The value for x was 500 which is not within 0.000000 - 100.000000"},
    };
    for (const Case& c : cases) {
        log_.clear();
        double out = -1;
        int ret = parse_bounded_number("x", c.text, c.kind, c.min, c.max, &out);
        EXPECT_EQ(ret >= 0, c.ok) << c.text;
        if (c.logged) {
            EXPECT_TRUE(log_.contains(c.logged)) << c.text << "\n" << log_.text();
        }
    }
}

TEST_F(CommandLine, LogLevelWords) {
    struct Case {
        const char* arg;
        int startFlags;
        int level;
        int flags;
    };
    // A signed word changes its flag and leaves the others alone. The repeat flag works in
    // reverse: "repeat" clears AV_LOG_SKIP_REPEATED and "-repeat" sets it. A bare number is taken
    // as the level itself.
    const Case cases[] = {
        {"+level+info", AV_LOG_SKIP_REPEATED, AV_LOG_INFO, AV_LOG_SKIP_REPEATED | AV_LOG_PRINT_LEVEL},
        {"verbose", AV_LOG_SKIP_REPEATED, AV_LOG_VERBOSE, AV_LOG_SKIP_REPEATED},
        {"repeat+debug", AV_LOG_SKIP_REPEATED, AV_LOG_DEBUG, 0},
        {"-repeat+warning", 0, AV_LOG_WARNING, AV_LOG_SKIP_REPEATED},
        {"24", 0, 24, 0},
    };
    // The libav level and flags are shared by the whole process, so they are saved here and put
    // back at the end for the tests that follow.
    const int savedLevel = av_log_get_level();
    const int savedFlags = av_log_get_flags();
    for (const Case& c : cases) {
        av_log_set_flags(c.startFlags);
        // No case expects this level, so a call that changed nothing would be noticed.
        av_log_set_level(AV_LOG_ERROR);
        ASSERT_EQ(opt_loglevel(logRun_, nullptr, "loglevel", c.arg), 0) << c.arg;
        EXPECT_EQ(av_log_get_level(), c.level) << c.arg;
        EXPECT_EQ(av_log_get_flags(), c.flags) << c.arg;
    }
    // An unknown word must be refused without touching the current level.
    av_log_set_level(AV_LOG_ERROR);
    EXPECT_EQ(opt_loglevel(logRun_, nullptr, "loglevel", "loud"), AVERROR(EINVAL));
    EXPECT_EQ(av_log_get_level(), AV_LOG_ERROR);
    av_log_set_level(savedLevel);
    av_log_set_flags(savedFlags);
}

}  // namespace
}  // namespace fftools::test
