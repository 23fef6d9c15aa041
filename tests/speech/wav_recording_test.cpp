// The recording as a file: the 44-byte WAV header, the bytes kept, the
// SpeechDataStruct that describes it, and the stop action without a session.

#include "app/custom_code/actions/speech/audio_recorder_helper.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"
#include "tests/speech/speech_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

using namespace quillon;
using namespace quillon::speech;
using quillon::test::FakePcmRecorder;

namespace {

// Reads at a byte offset without a bounds check, so callers make sure of the size first.
quint32 u32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 u16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

}  // namespace

// The stop action on a session of the test's own, never on the shared one
// (which another test of this executable may have made, in any order).
TEST(SpeechStopAction, WithoutASessionOrARecordingGivesNothingAndMakesNoSession) {
    // Remembered instead of expected to be null, since the shared session may exist already. The
    // check at the end is that the pointer has not changed.
    SpeechToTextService* const shared = SpeechToTextService::existingInstance();
    EXPECT_FALSE(QCoro::waitFor(speechToTextStopListening(nullptr)).has_value());

    // Declared before the session, so it is destroyed after it and the folder exists for the
    // session's whole life.
    QTemporaryDir temp;
    auto mic = std::make_shared<FakePcmRecorder>();
    SpeechToTextService own(
        {.recorderFactory = FakePcmRecorder::factoryFor(mic), .timers = {}, .tempFolder = temp.path()});
    // This time there is a session, but nothing was recorded in it; the outcome must be the same
    // as with no session.
    EXPECT_FALSE(QCoro::waitFor(speechToTextStopListening(&own)).has_value());
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(SpeechToTextService::existingInstance(), shared);
}

TEST(WavFile, HeaderOf48000BytesMatchesTheFormatTable) {
    QByteArray pcm(48000, Qt::Uninitialized);
    // The values step by 7 and wrap at 256, so neighbouring bytes differ and a shifted or swapped
    // byte would show in the comparison.
    for (int i = 0; i < pcm.size(); ++i) pcm[i] = char(i * 7);
    const QByteArray wav = AudioRecorderHelper::createWavFile(pcm);

    // Fatal on a mismatch, because the reads at fixed offsets below need the full header.
    ASSERT_EQ(wav.size(), 48044);
    EXPECT_EQ(wav.left(4), "RIFF");
    // The file size without its first 8 bytes: 48044 - 8 = 48036.
    EXPECT_EQ(u32(wav, 4), 48036u);
    EXPECT_EQ(wav.mid(8, 4), "WAVE");
    EXPECT_EQ(wav.mid(12, 4), "fmt ");
    EXPECT_EQ(u32(wav, 16), 16u);
    EXPECT_EQ(u16(wav, 20), 1);
    EXPECT_EQ(u16(wav, 22), 1);
    EXPECT_EQ(u32(wav, 24), 16000u);
    // Bytes a second: 16000 samples of 2 bytes. The 2 at offset 32 is the size of one sample over
    // all channels.
    EXPECT_EQ(u32(wav, 28), 32000u);
    EXPECT_EQ(u16(wav, 32), 2);
    EXPECT_EQ(u16(wav, 34), 16);
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(u32(wav, 40), 48000u);
    EXPECT_EQ(wav.mid(44), pcm);
}

// Members are initialised in the order they are declared, so the folder and the microphone must
// stay above the recorder, which is built from both.
class RecordingFileTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    std::shared_ptr<FakePcmRecorder> mic = std::make_shared<FakePcmRecorder>();
    AudioRecorderHelper recorder{FakePcmRecorder::factoryFor(mic), temp.path()};
};

QString pathOf(const SpeechDataStruct& data) {
    const QString address = data.audioFilePath();
    return address.startsWith(QStringLiteral("file://")) ? address.mid(7) : QString();
}

// An unreadable file gives the same empty bytes as an empty one. Comparing with a WAV file still
// catches it, as that has at least its 44 header bytes.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(RecordingFileTest, RecordDataDescribesTheFileWritten) {
    const QByteArray pcm = test::tonePcm(1500);
    ASSERT_EQ(pcm.size(), 48000);
    // The cut at 1001 is odd and splits a 16-bit sample in two, so the pieces must be joined as
    // plain bytes.
    recorder.appendRecordedBytes(pcm.left(1001));
    recorder.appendRecordedBytes(pcm.mid(1001));

    const auto data = QCoro::waitFor(recorder.getRecordData());
    ASSERT_TRUE(data.has_value());
    const QFileInfo file(pathOf(*data));
    EXPECT_EQ(file.absolutePath(), QDir(temp.path()).absolutePath());
    EXPECT_TRUE(AudioRecorderHelper::isRecordingFileName(file.fileName())) << file.fileName().toStdString();
    // 48000 bytes at 32000 bytes a second are 1.5 seconds; the header does not count.
    EXPECT_DOUBLE_EQ(data->totalDurationSeconds(), 1.5);
    EXPECT_EQ(data->audioBinaryData(), AudioRecorderHelper::createWavFile(pcm));
    // Only the three fields are set.
    EXPECT_EQ(data->toMap().size(), 3u);
    // The bytes handed back in memory and the file on disk must be the same, header included.
    EXPECT_EQ(contentOf(file.filePath()), data->audioBinaryData());

    // Packaging the same recording again (a second stop) gives the same file.
    const auto again = QCoro::waitFor(recorder.getRecordData());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->audioFilePath(), data->audioFilePath());
    // Counting the files also catches a second copy written under another name.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(RecordingFileTest, NothingRecordedGivesNothingAndWritesNoFile) {
    EXPECT_FALSE(QCoro::waitFor(recorder.getRecordData()).has_value());
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(RecordingFileTest, TwoRecordingsKeepTwoFilesUntilTheirOwnersRemoveThem) {
    const QByteArray first = test::tonePcm(500);
    recorder.appendRecordedBytes(first);
    const auto one = QCoro::waitFor(recorder.getRecordData());
    // Separates the two recordings: the second file is expected to hold only what is appended
    // after this.
    recorder.reset();
    // Another length and pitch, so that the two files cannot pass for each other.
    const QByteArray second = test::tonePcm(100, 880);
    recorder.appendRecordedBytes(second);
    const auto two = QCoro::waitFor(recorder.getRecordData());
    ASSERT_TRUE(one && two);
    ASSERT_NE(pathOf(*one), pathOf(*two));
    // The first file is untouched by the second recording.
    EXPECT_EQ(contentOf(pathOf(*one)), AudioRecorderHelper::createWavFile(first));
    EXPECT_EQ(contentOf(pathOf(*two)), AudioRecorderHelper::createWavFile(second));

    // Takes the address as the record gave it, with its scheme; only the file it names may go.
    EXPECT_TRUE(recorder.removeRecording(one->audioFilePath()));
    EXPECT_FALSE(QFile::exists(pathOf(*one)));
    EXPECT_TRUE(QFile::exists(pathOf(*two)));
    // Removing is not repeatable: the second call reports false, as there was nothing left to
    // delete.
    EXPECT_FALSE(recorder.removeRecording(one->audioFilePath()));  // gone already
}

TEST_F(RecordingFileTest, RemovingTouchesNoFileTheRecorderDidNotWrite) {
    QTemporaryDir elsewhere;
    const QString name = QStringLiteral("recording_0123456789abcdef0123456789abcdef.wav");
    // Each path breaks one condition: a well-formed name in another folder, a foreign name in the
    // right folder, and the right prefix in the right folder without the 32 hex digits.
    const QStringList others{elsewhere.filePath(name), QDir(temp.path()).filePath(QStringLiteral("answer.wav")),
                             QDir(temp.path()).filePath(QStringLiteral("recording_x.wav"))};
    for (const QString& path : others) {
        QFile file(path);
        // The files really exist, so a refusal below cannot be explained by a missing file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    for (const QString& path : others) {
        // Tried as a bare path and as an address, since either form could be passed in.
        EXPECT_FALSE(recorder.removeRecording(path)) << path.toStdString();
        EXPECT_FALSE(recorder.removeRecording(QStringLiteral("file://") + path)) << path.toStdString();
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    }
    // A way out of the folder through "..": still the other folder.
    const QString sneaky =
        QDir(temp.path())
            .filePath(QStringLiteral("../") + QFileInfo(elsewhere.path()).fileName() + QLatin1Char('/') + name);
    // The path starts with the recorder's own folder and ends in a well-formed name, yet leads to
    // the other folder. Comparing the beginning of the text alone would let it through.
    EXPECT_FALSE(recorder.removeRecording(sneaky));
    EXPECT_TRUE(QFile::exists(others[0]));
    EXPECT_FALSE(recorder.removeRecording(QString()));
}

TEST_F(RecordingFileTest, UnwritableFolderGivesNothingAndKeepsTheBytes) {
    // The parent folder does not exist, so the write has to fail; the recorder is not expected to
    // create it.
    AudioRecorderHelper broken{FakePcmRecorder::factoryFor(mic), temp.path() + QStringLiteral("/missing/folder")};
    broken.appendRecordedBytes(test::tonePcm(100));
    EXPECT_FALSE(QCoro::waitFor(broken.getRecordData()).has_value());
    // A failed write must not drop the recording: the 100 ms, 3200 bytes, are still held.
    EXPECT_EQ(broken.recordedBytes().size(), 3200);
}

TEST(SpeechIds, AreThirtyTwoLowerCaseHexDigitsAndDiffer) {
    const QString a = SpeechToTextService::generateId();
    const QString b = SpeechToTextService::generateId();
    // The length of a UUID without its four dashes and braces.
    EXPECT_EQ(a.size(), 32);
    EXPECT_FALSE(a.contains(QLatin1Char('-')));
    for (const QChar c : a) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')) << a.toStdString();
    EXPECT_NE(a, b);
}
