// The video export against a recording fake of the media plugin's command
// channel: the frames' encoder fed through its pipe, the command lines with
// and without sound and the retry, the concat list, the progress reports,
// one run id for every command and its cancel, a cancel seen at each step,
// and the names it writes.

#include "app/custom_code/actions/video_export/video_export_names.h"
#include "app/custom_code/actions/video_export/video_export_service.h"
#include "app/custom_code/actions/vorn_ffmpeg_kit/vorn_ffmpeg_kit.h"
#include "engine/embedding/binary_messenger.h"
#include "tests/support/fakes/fake_command_channel.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace quillon::test {
namespace {

// One call of the progress callback. Equality compares the fraction exactly, with no tolerance, so
// an expected value must come from arithmetic that rounds just as the service's does.
struct Report {
    double fraction;
    QString message;
    bool operator==(const Report&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Report; a failed comparison then prints the fraction and the message.
void PrintTo(const Report& r, std::ostream* os) { *os << r.fraction << " " << r.message.toStdString(); }

class VideoExportTest : public ::testing::Test {
protected:
    // Leaves each test with a recording already begun, so "Initialized export service" is the
    // first report unless the test clears the list. If an ASSERT here fails, GoogleTest skips the
    // test body.
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        temp = home.path() + QStringLiteral("/tmp");
        target = home.path() + QStringLiteral("/Videos");
        QDir().mkpath(temp);
        QDir().mkpath(target);
        // The last argument is the service's clock. Held at this moment, it makes the output's
        // name predictable: the title A_B gives A_B_2026-03-04T05-06-07.089.mp4.
        service = std::make_shared<VideoExportService>(&kit, VideoExportPlaces{temp, home.path()},
                                                       [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89)); });
        QCoro::waitFor(service->initialize([this](double f, const QString& m) { reports.push_back({f, m}); }));
        // The engine writes the file a command names last.
        fake.onExecute = [](const FakeCommandChannel::Call& c) {
            // The checks that an output exists rest on this file. A test that sets its own
            // onExecute has to write it too.
            QFile f(c.arguments.last());
            if (f.open(QIODevice::WriteOnly)) f.write("made");
        };
    }

    // Both sides are odd on purpose, so the encoder's command has to pad them.
    QImage frame(QColor c) const {
        QImage image(9, 7, QImage::Format_ARGB32);
        image.fill(c);
        return image;
    }
    // Red rises by 20 a frame and wraps at 256 (frame 13 gets 260 % 256 = 4), so neighbouring
    // frames differ.
    void addFrames(int n) {
        for (int i = 0; i < n; ++i) service->captureFrame(frame(QColor(i * 20 % 256, 80, 160)));
    }
    // The content is no real sound. That is enough here, as the tests look at paths and command
    // lines and nothing decodes the clip.
    QString clip(const QString& name) {
        const QString path = temp + QStringLiteral("/") + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("clip");
        return path;
    }
    // Blocks until the export has ended. A test that holds back a command's answer must keep the
    // task itself instead, or it would wait here for an answer it has yet to release.
    std::optional<QString> exportNow(QString title = QStringLiteral("A_B")) {
        return QCoro::waitFor(service->exportToVideo(std::move(title), target));
    }
    // Both paths follow the service's current export folder, which changes with the next
    // initialize(), so a test takes them before it moves on to another recording.
    QString pipe() const { return service->exportDir() + QStringLiteral("/frames.bgr0"); }
    QString frames() const { return service->exportDir() + QStringLiteral("/frames.mp4"); }
    // The commands other than the frames' encoder.
    std::vector<FakeCommandChannel::Call> finishing() const {
        // The encoder is told apart by its "rawvideo" argument. What remains, in call order, is
        // the joining of the clips, the final encoding and its retry.
        std::vector<FakeCommandChannel::Call> out;
        for (const auto& c : fake.callsOf("execute"))
            if (!c.arguments.contains(QStringLiteral("rawvideo"))) out.push_back(c);
        return out;
    }
    // 252 bytes: bgr0 takes four bytes a pixel, and the rows go through the pipe without padding.
    static constexpr long long kFrameBytes = 9 * 7 * 4;
    std::vector<QString> messages() const {
        std::vector<QString> out;
        for (const Report& r : reports) out.push_back(r.message);
        return out;
    }
    bool reported(const QString& message) const {
        for (const Report& r : reports)
            if (r.message == message) return true;
        return false;
    }

    QTemporaryDir home{QDir::home().filePath(QStringLiteral("video_export_XXXXXX"))};
    QString temp;
    QString target;
    // Declared before the fake and the kit because both are built on its two ends. Members are
    // destroyed in reverse order, so the hub also outlasts them.
    embedding::MessengerHub hub;
    FakeCommandChannel fake{hub.platformEnd()};
    VornFFmpegKit kit{&hub.appEnd()};
    std::shared_ptr<VideoExportService> service;
    std::vector<Report> reports;
};

TEST_F(VideoExportTest, WithSoundJoinsTheClipsThenEncodesUnderOneId) {
    addFrames(3);
    const QString a = clip(QStringLiteral("ni3.mp3"));
    const QString silence = clip(QStringLiteral("silence_100ms.mp3"));
    QString listText;
    // Replaces the handler from SetUp. The list has to be read while the concat command runs,
    // since the export folder is gone by the time the export returns.
    fake.onExecute = [&](const FakeCommandChannel::Call& c) {
        if (c.arguments.contains(QStringLiteral("concat"))) {
            QFile list(service->exportDir() + QStringLiteral("/audio_list.txt"));
            EXPECT_TRUE(list.open(QIODevice::ReadOnly));
            listText = QString::fromUtf8(list.readAll());
        }
        QFile f(c.arguments.last());
        if (f.open(QIODevice::WriteOnly)) f.write("made");
    };
    // The same clip comes twice: the list must keep the order and the repeats, as they make up the
    // timing of the sound.
    service->audioFiles() << silence << a << silence;
    const QString dir = service->exportDir();
    const QString id = service->runId();
    const QString framesPipe = pipe(), framesVideo = frames();

    const std::optional<QString> out = exportNow();
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, target + QStringLiteral("/A_B_2026-03-04T05-06-07.089.mp4"));
    EXPECT_TRUE(QFile::exists(*out));
    EXPECT_FALSE(QDir(dir).exists()) << "the export folder is removed";

    const QString combined = dir + QStringLiteral("/combined_audio.wav");
    const auto executes = fake.callsOf("execute");
    ASSERT_EQ(executes.size(), 3u);
    // Each of the three commands starts with these options. In the first, the pad filter rounds
    // both sides up to even numbers, as yuv420p halves the colour planes each way: 9 becomes
    // ceil(4.5) * 2 = 10 and 7 becomes 8.
    const QStringList quiet = {"-hide_banner", "-nostats", "-loglevel", "error"};
    // The frames went to the encoder as they were captured, through the pipe.
    EXPECT_EQ(executes[0].arguments,
              (quiet + QStringList{"-y", "-f", "rawvideo", "-pixel_format", "bgr0", "-video_size", "9x7",
                                   "-framerate", "30", "-i", framesPipe, "-vf",
                                   "pad=width=ceil(iw/2)*2:height=ceil(ih/2)*2", "-c:v", "mpeg4", "-b:v", "2M",
                                   "-pix_fmt", "yuv420p", framesVideo}));
    // A single entry means a single encoder run took in the whole recording: 3 * 252 = 756 bytes.
    EXPECT_EQ(fake.pipeBytesRead(), std::vector<long long>{3 * kFrameBytes});
    // The list names absolute paths, which the concat demuxer refuses unless "-safe 0" is given.
    EXPECT_EQ(executes[1].arguments, (quiet + QStringList{"-f", "concat", "-safe", "0", "-i",
                                                          dir + "/audio_list.txt", "-c", "copy", combined}));
    // The picture was compressed during the recording, so it is only copied here and just the
    // sound is encoded. "-shortest" ends the file with the shorter of the two.
    EXPECT_EQ(executes[2].arguments, (quiet + QStringList{"-y", "-i", framesVideo, "-i", combined, "-c:v", "copy",
                                                          "-c:a", "aac", "-b:a", "128k", "-shortest", *out}));
    // With one id throughout, a cancel needs no knowledge of which command is running.
    for (const auto& c : executes) EXPECT_EQ(c.id, id);
    EXPECT_EQ(listText, QStringLiteral("file '%1'\nfile '%2'\nfile '%1'").arg(silence, a));

    // The folders are allowed before the commands that use them.
    const auto allowed = fake.callsOf("allowFolder");
    // Only the first and the last allowed folder are pinned down, so further calls in between do
    // not fail the test.
    ASSERT_GE(allowed.size(), 2u);
    EXPECT_EQ(fake.calls.front().method, "allowFolder");
    EXPECT_EQ(fake.calls.front().path, temp);
    EXPECT_EQ(allowed.back().path, target);

    // While the frames are saved, frame k of n reports 0.1 + 0.2 * (k - 1) / n, so the second of
    // three comes at about 0.167. The sums are spelled out because the comparison is exact.
    const std::vector<Report> expected = {{0, "Initialized export service"},
                                          {0.05, "Starting export..."},
                                          {0.1, "Saving 3 frames..."},
                                          {0.1, "Saved frame 1/3"},
                                          {0.1 + 0.2 * 1 / 3, "Saved frame 2/3"},
                                          {0.1 + 0.2 * 2 / 3, "Saved frame 3/3"},
                                          {0.4, "Processing audio..."},
                                          {0.3, "Combining audio files..."},
                                          {0.5, "Encoding video..."},
                                          {1.0, "Video exported successfully!"}};
    EXPECT_EQ(reports, expected);
}

TEST_F(VideoExportTest, OneClipIsCopiedAndNoClipsEncodeWithoutSound) {
    addFrames(2);
    service->audioFiles() << clip(QStringLiteral("ma5.mp3"));
    ASSERT_TRUE(exportNow().has_value());
    auto executes = finishing();
    ASSERT_EQ(executes.size(), 1u) << "a single clip is copied, not joined";
    EXPECT_TRUE(executes[0].arguments.contains("aac"));
    // The message comes for a single clip too, although no concat command runs.
    EXPECT_TRUE(reported(QStringLiteral("Combining audio files...")));

    // The calls and reports are cleared so that the counts below cover the second export alone.
    // The clip of the first must not carry over into the new recording.
    fake.calls.clear();
    reports.clear();
    QCoro::waitFor(service->initialize([this](double f, const QString& m) { reports.push_back({f, m}); }));
    addFrames(2);
    const QString framesVideo = frames();
    const std::optional<QString> out = exportNow();
    ASSERT_TRUE(out.has_value());
    executes = finishing();
    ASSERT_EQ(executes.size(), 1u);
    // With no sound to add, the finished frames' video is only copied into the output, and no
    // audio option appears.
    EXPECT_EQ(executes[0].arguments,
              (QStringList{"-hide_banner", "-nostats", "-loglevel", "error", "-y", "-i", framesVideo, "-c", "copy",
                           *out}));
    EXPECT_FALSE(reported(QStringLiteral("Combining audio files...")));
}

// The exit codes answer the finishing commands in turn: joining the clips, encoding with sound,
// then the retry without it. So 0, 1, 0 ends in a silent video, and 0, 1, 1 in none.
TEST_F(VideoExportTest, FailedEncodingWithSoundIsRetriedWithout) {
    struct Case {
        std::deque<int> codes;
        bool made;
        QString last;
    };
    for (const Case& c : {Case{{0, 1, 0}, true, "Video exported (no audio)"}, Case{{0, 1, 1}, false, "Video export failed"}}) {
        fake.calls.clear();
        reports.clear();
        QCoro::waitFor(service->initialize([this](double f, const QString& m) { reports.push_back({f, m}); }));
        addFrames(2);
        service->audioFiles() << clip(QStringLiteral("a1.mp3")) << clip(QStringLiteral("b2.mp3"));
        fake.exitCodes = c.codes;
        const QString framesVideo = frames();
        const std::optional<QString> out = exportNow();
        EXPECT_EQ(out.has_value(), c.made);
        const auto executes = finishing();
        ASSERT_EQ(executes.size(), 3u);
        // The encoding with sound and its retry must name the same output, so the retry's "-y"
        // replaces whatever the first attempt left there.
        const QString output = executes[1].arguments.last();
        EXPECT_EQ(executes[2].arguments, (QStringList{"-hide_banner", "-nostats", "-loglevel", "error", "-y", "-i",
                                                      framesVideo, "-c", "copy", output}));
        EXPECT_EQ(reports.back(), (Report{c.made ? 1.0 : 0.0, c.last}));
        EXPECT_EQ(QFile::exists(output), c.made) << "a failed export leaves no broken video";
    }
}

TEST_F(VideoExportTest, ACancelIsSeenAtEachStep) {
    // Before the export starts: the frames' encoder is stopped, and nothing more runs.
    addFrames(2);
    QCoro::waitFor(service->cancel());
    EXPECT_EQ(fake.pipeReadersRunning(), 0) << "the encoder has ended when the cancel returns";
    // A cancelled recording stays cancelled: exporting it gives no video until initialize() begins
    // a new one.
    EXPECT_FALSE(exportNow().has_value());
    EXPECT_TRUE(finishing().empty());
    EXPECT_EQ(fake.callsOf("cancel").size(), 1u);
    EXPECT_FALSE(QDir(service->exportDir()).exists());

    // While the clips are joined, and while the video is encoded: the cancel
    // names this export's run, the run's late answer is dropped, and nothing
    // is left behind.
    for (int step : {0, 1}) {
        // Step 0 cancels while the join is held, step 1 while the final encoding is. Clearing the
        // calls lets each round count its own commands and its own single cancel.
        fake.calls.clear();
        reports.clear();
        QCoro::waitFor(service->initialize([this](double f, const QString& m) { reports.push_back({f, m}); }));
        addFrames(2);
        service->audioFiles() << clip(QStringLiteral("a1.mp3")) << clip(QStringLiteral("b2.mp3"));
        fake.holdExecute = true;
        // The task is kept, not waited for, because the export cannot end while the fake holds its
        // answer.
        QCoro::Task<std::optional<QString>> running = service->exportToVideo(QStringLiteral("A"), target);
        if (step == 1) {
            ASSERT_TRUE(waitUntil([&] { return fake.holding(); }));
            // The join is answered with success, and the hold is set again before the event loop
            // next runs, so the encoding that follows is caught. Waiting for two finishing
            // commands makes sure that the held one is no longer the join.
            fake.holdExecute = false;
            fake.releaseHeld(0);
            fake.holdExecute = true;
            ASSERT_TRUE(waitUntil([&] { return finishing().size() == 2 && fake.holding(); }));
        }
        ASSERT_TRUE(waitUntil([&] { return fake.holding(); }));
        // In step 0 this is the joined sound inside the export folder, in step 1 the video in the
        // chosen folder. That is why only step 1 checks the file by itself further down.
        const QString output = finishing().back().arguments.last();
        QCoro::waitFor(service->cancel());
        const auto cancels = fake.callsOf("cancel");
        ASSERT_EQ(cancels.size(), 1u);
        EXPECT_EQ(cancels[0].id, service->runId());
        EXPECT_TRUE(QDir(service->exportDir()).exists()) << "the running pass still owns its folder";
        // The pass resumes only with this answer. It must then notice the cancel, start no further
        // command and remove its folder.
        fake.releaseHeld(255);
        fake.holdExecute = false;
        EXPECT_FALSE(QCoro::waitFor(std::move(running)).has_value());
        // One command for step 0 (the join), two for step 1 (the join and the encoding): nothing
        // was started after the cancel.
        EXPECT_EQ(finishing().size(), size_t(step + 1));
        EXPECT_FALSE(QDir(service->exportDir()).exists());
        if (step == 1) {
            EXPECT_FALSE(QFile::exists(output));
        }
        EXPECT_EQ(reports.back(), (Report{0, "Export cancelled"}));
    }
    const QStringList left = QDir(target).entryList(QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(',').toStdString();
}

// Two recordings overlap on one service here. The old pass has to clean up by what it took at its
// own start, not by the service's current state, which belongs to the new recording.
TEST_F(VideoExportTest, AnExportEndingAfterANewRecordingBeganLeavesItAlone) {
    addFrames(2);
    service->audioFiles() << clip(QStringLiteral("a1.mp3")) << clip(QStringLiteral("b2.mp3"));
    fake.holdExecute = true;
    QCoro::Task<std::optional<QString>> old = service->exportToVideo(QStringLiteral("A"), target);
    ASSERT_TRUE(waitUntil([&] { return fake.holding(); }));
    // Saved now, because after the next initialize() exportDir() names the new recording's folder.
    const QString oldDir = service->exportDir();
    QCoro::waitFor(service->cancel());
    // The next recording begins before the stopped run has answered.
    QCoro::waitFor(service->initialize([this](double f, const QString& m) { reports.push_back({f, m}); }));
    addFrames(3);
    // The hold is lifted first, so that the new recording's commands are answered at once; the
    // release then answers only the old run's join.
    fake.holdExecute = false;
    fake.releaseHeld(255);
    EXPECT_FALSE(QCoro::waitFor(std::move(old)).has_value());
    EXPECT_FALSE(QDir(oldDir).exists());
    EXPECT_TRUE(QDir(service->exportDir()).exists()) << "the new recording keeps its folder";
    EXPECT_EQ(finishing().size(), 1u) << "the stopped pass runs nothing more";
    const std::optional<QString> fresh = exportNow(QStringLiteral("B"));
    ASSERT_TRUE(fresh.has_value());
    // The count starts afresh: 3/3, not 5/5 with the old recording's two frames.
    EXPECT_TRUE(reported(QStringLiteral("Saved frame 3/3")));
}

TEST_F(VideoExportTest, ACancelStopsTheWriterBeforeItsFolderGoes) {
    // Set up before the first capture, so a failed write at any point of the test would be in the
    // log.
    LogCapture log;
    // Large frames, so that some still wait when the cancel comes.
    QImage noise(800, 600, QImage::Format_ARGB32_Premultiplied);
    // The fixed seed gives the same picture on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        // The alpha is forced to 255 because a premultiplied colour may not exceed its alpha; with
        // a random alpha many pixels would be invalid.
        for (int x = 0; x < noise.width(); ++x) line[x] = random.generate() | 0xff000000u;
    }
    for (int i = 0; i < 12; ++i) service->captureFrame(noise);
    const QString dir = service->exportDir();
    QCoro::waitFor(service->cancel());
    EXPECT_FALSE(QDir(dir).exists());
    EXPECT_EQ(fake.pipeReadersRunning(), 0) << "the encoder stopped before its folder went";
    // A cancel that came before the encoder's run went out leaves it unbegun.
    EXPECT_LE(fake.pipeBytesRead().size(), 1u);
    // Twelve whole frames would be 12 * 1,920,000 = 23,040,000 bytes, so anything below that shows
    // that the encoder did not get them all.
    for (long long bytes : fake.pipeBytesRead())
        EXPECT_LT(bytes, 12LL * 800 * 600 * 4) << "the frames still waiting were dropped";

    // A capture tick that comes after the cancel is refused.
    const int taken = service->framesTaken();
    service->captureFrame(frame(Qt::red));
    EXPECT_EQ(service->framesTaken(), taken);
    EXPECT_FALSE(service->canTakeFrame());

    // The writer, idle once the service is gone, wrote nothing into the removed folder.
    service.reset();
    // Checked again after the reset, because a late write by the writer could have brought the
    // folder back or logged an error.
    EXPECT_FALSE(QDir(dir).exists());
    EXPECT_FALSE(log.contains(QStringLiteral("Frame could not be written"))) << log.lines().join('\n').toStdString();
}

TEST_F(VideoExportTest, EveryFrameGoesInAtTheFirstFramesSize) {
    service->captureFrame(QImage());  // no picture: left out, and the size comes from the next
    service->captureFrame(frame(Qt::red));
    // The copies count as frames of their own, so the total is 1 + 3 + 1 = 5, and the null image
    // adds nothing.
    service->captureFrame(frame(Qt::green), 3);
    // Twice the first frame's size each way. Unscaled, it would send 1008 bytes instead of 252 and
    // shift every later frame in the raw stream.
    QImage larger(18, 14, QImage::Format_RGB32);
    larger.fill(Qt::blue);
    service->captureFrame(larger);  // scaled to the video's size
    EXPECT_TRUE(exportNow().has_value());
    EXPECT_TRUE(reported(QStringLiteral("Saved frame 5/5")));
    ASSERT_FALSE(fake.callsOf("execute").empty());
    EXPECT_TRUE(fake.callsOf("execute")[0].arguments.contains("9x7"));
    EXPECT_EQ(fake.pipeBytesRead(), std::vector<long long>{5 * kFrameBytes});
}

TEST_F(VideoExportTest, ACaptureReusesAnImageTheWriterIsDoneWith) {
    const QSize size(9, 7);
    const QImage::Format format = QImage::Format_ARGB32_Premultiplied;
    QImage first = service->frameImage(size, format);
    first.fill(Qt::red);
    // The address of the pixels tells whether memory is reused. constBits() is needed, as bits()
    // on a shared image would copy it and change the address.
    const uchar* bits = first.constBits();
    // Moved, so that the test keeps no reference of its own, which would leave the pixels shared
    // after the writer has finished.
    service->captureFrame(std::move(first));
    QImage again;
    // The writer finishes in its own time, so the request is repeated until the first image's
    // memory comes back.
    ASSERT_TRUE(waitUntil([&] {
        again = service->frameImage(size, format);
        return again.constBits() == bits;
    }));
    // "again" still holds that memory here, so a matching address could only mean that one image
    // was given to two captures.
    EXPECT_EQ(service->frameImage(size, format).constBits() == bits, false) << "an image is handed out once";
    // A spare image of another size must not be handed out: the size asked for counts.
    EXPECT_EQ(service->frameImage(QSize(10, 7), format).size(), QSize(10, 7));
    QCoro::waitFor(service->cancel());
}

TEST_F(VideoExportTest, FailuresEndWithNoVideoAndAClearReport) {
    // No frames.
    EXPECT_FALSE(exportNow().has_value());
    EXPECT_EQ(reports.back(), (Report{0, "No frames to export"}));

    // The save folder is gone; the plugin is missing or answers an error.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString report;
    };
    const Case cases[] = {
        {"folder gone", [&] { QDir(target).removeRecursively(); }, "Error: the save folder is gone"},
        {"engine error",
         [&] {
             // Brings back the folder that the case before removed, so the cases depend on their
             // order. Without it this one would stop at the missing folder and never reach the
             // engine's error.
             QDir().mkpath(target);
             fake.errors["execute"] = {"ENGINE_UNAVAILABLE", "no libraries"};
         },
         "Error: ENGINE_UNAVAILABLE: no libraries"},
    };
    for (const Case& c : cases) {
        reports.clear();
        QCoro::waitFor(service->initialize([this](double f, const QString& m) { reports.push_back({f, m}); }));
        addFrames(1);
        // Runs after the recording has begun and taken a frame, so the failure meets the export
        // and not the setup.
        c.arrange();
        EXPECT_FALSE(exportNow().has_value()) << c.name;
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), (Report{0, c.report})) << c.name;
        EXPECT_FALSE(QDir(service->exportDir()).exists()) << c.name;
    }

    // No plugin on the channel at all.
    fake.errors.clear();
    // The kit has no messenger, so no command can be answered. The export must still end, and
    // without a video; the empty callback also shows that progress reports are optional.
    VornFFmpegKit none(nullptr);
    auto lone = std::make_shared<VideoExportService>(&none, VideoExportPlaces{temp, home.path()});
    QCoro::waitFor(lone->initialize({}));
    lone->captureFrame(frame(Qt::blue));
    EXPECT_FALSE(QCoro::waitFor(lone->exportToVideo(QStringLiteral("x"), target)).has_value());
}

TEST(VideoExportNames, TitlesStayOneFileInTheirFolder) {
    // Path separators, line breaks and characters that Windows forbids become underscores, one
    // each: the seven after q give seven. A title with nothing usable left, or a Windows device
    // name such as CON or nul.txt, even with an extension, falls back to "marnik".
    const std::pair<QString, QString> cases[] = {
        {"你_好", "你_好"},      {"a/b", "a_b"},       {"..", "marnik"},     {"../x", "__x"},
        {"a\\b", "a_b"},         {"", "marnik"},       {"___", "marnik"},    {"CON", "marnik"},
        {"nul.txt", "marnik"},   {"a\nb", "a_b"},      {"q?:*|<>\"", "q_______"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(safeVideoTitle(in), out) << in.toStdString();
}

TEST(VideoExportNames, ConcatListEscapesQuotesAndBackslashes) {
    // A backslash becomes a forward slash, which Windows accepts as well.
    EXPECT_EQ(concatListText({"C:\\Temp\\ma3.mp3"}), "file 'C:/Temp/ma3.mp3'");
    // Inside single quotes the concat format has no escape, so an apostrophe closes the quote,
    // follows as \' and opens it again. Entries are parted by a line break, with none after the
    // last.
    EXPECT_EQ(concatListText({"/t/it's/a.mp3", "/t/b.mp3"}), "file '/t/it'\\''s/a.mp3'\nfile '/t/b.mp3'");
    // The time uses hyphens because a colon is not allowed in a Windows file name. Each part is
    // padded: day 1 gives 01 and 6 ms gives 006, so names sort by time.
    EXPECT_EQ(videoTimestamp(QDateTime(QDate(2026, 12, 1), QTime(23, 4, 5, 6))), "2026-12-01T23-04-05.006");
}

}  // namespace
}  // namespace quillon::test
