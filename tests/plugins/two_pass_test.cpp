// Two-pass encoding: the first pass writes its statistics where -passlogfile
// says, inside the allowed folders; the second pass reads them back. A log
// outside the folders, also the default one in the working folder, and a
// missing first-pass log fail the run.

#include "tests/fftools/engine_fixture.h"
#include "tests/fftools/test_media.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace fftools::test {
namespace {

class TwoPass : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ClipSpec clip;
        clip.frames = 25;
        ASSERT_EQ(make_clip(path("in.mkv"), clip), "");
    }
    int pass(int n, const std::string& encoder, const std::string& prefix, const std::string& out) {
        return run_engine({"-y", "-i", path("in.mkv"), "-c:v", encoder, "-b:v", "200k", "-pass", std::to_string(n),
                           "-passlogfile", prefix, out});
    }
};

TEST_F(TwoPass, SecondPassReadsWhatTheFirstWrote) {
    for (const std::string encoder : {"mpeg4", "libx264"}) {
        SCOPED_TRACE(encoder);
        const std::string prefix = path(encoder + "log");
        ASSERT_EQ(pass(1, encoder, prefix, path(encoder + "-1.mp4")), 0) << log_.text();
        // The first stream of the run logs into "<prefix>-0.log".
        const QFileInfo log(QString::fromStdString(prefix + "-0.log"));
        ASSERT_TRUE(log.exists());
        EXPECT_GT(log.size(), 0);
        ASSERT_EQ(pass(2, encoder, prefix, path(encoder + "-2.mp4")), 0) << log_.text();
        const DecodedVideo v = decode_video(path(encoder + "-2.mp4"));
        EXPECT_EQ(v.error, "");
        EXPECT_EQ(v.pts.size(), 25u);
    }
}

TEST_F(TwoPass, LogsOutsideTheFoldersAndMissingLogsFail) {
    QTemporaryDir elsewhere;
    const std::string outside = elsewhere.filePath("log").toStdString();
    struct Case {
        int pass;
        std::string encoder, prefix;
        const char* message;
    };
    const std::vector<Case> cases = {
        {1, "mpeg4", outside, "Cannot write log file"},
        {1, "libx264", outside, "Cannot write log file"},
        // Only local files: not a name the network protocols of outputs take.
        {1, "mpeg4", "udp://127.0.0.1:9/log", "only local files can be written here"},
        {2, "mpeg4", path("never"), "Error reading log file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        log_.clear();
        EXPECT_LT(pass(c.pass, c.encoder, c.prefix, path("out.mp4")), 0);
        EXPECT_TRUE(log_.contains(c.message)) << log_.text();
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(c.prefix + "-0.log")));
    }
    // Without -passlogfile the log would land in the working folder.
    log_.clear();
    EXPECT_LT(run_engine({"-y", "-i", path("in.mkv"), "-c:v", "mpeg4", "-pass", "1", path("out.mp4")}), 0);
    EXPECT_TRUE(log_.contains("Cannot write log file 'ffmpeg2pass-0.log' for pass-1 encoding")) << log_.text();
}

}  // namespace
}  // namespace fftools::test
