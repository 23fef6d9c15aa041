// The recording as a file: the 44-byte WAV header, the bytes kept, the
// SpeechDataStruct that describes it, and the stop action without a session.

#include "app/custom_code/actions/speech/audio_recorder_helper.h"
#include "app/custom_code/actions/speech/speech_to_text_service.h"
#include "app/custom_code/actions/speech/speech_to_text_stop_listening.h"
#include "tests/speech/speech_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

using namespace quillon;
using namespace quillon::speech;
using quillon::test::FakePcmRecorder;

namespace {

quint32 u32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 u16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

}  // namespace

// Runs first in this executable: no start action has made the shared session yet.
TEST(SpeechStopAction, WithoutAnySessionGivesNothingAndMakesNoSession) {
    if (SpeechToTextService::existingInstance()) GTEST_SKIP() << "the shared session was made by an earlier test";
    EXPECT_FALSE(QCoro::waitFor(speechToTextStopListening()).has_value());
    EXPECT_EQ(SpeechToTextService::existingInstance(), nullptr);
}

TEST(WavFile, HeaderOf48000BytesMatchesTheFormatTable) {
    QByteArray pcm(48000, Qt::Uninitialized);
    for (int i = 0; i < pcm.size(); ++i) pcm[i] = char(i * 7);
    const QByteArray wav = AudioRecorderHelper::createWavFile(pcm);

    ASSERT_EQ(wav.size(), 48044);
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(u32(wav, 4), 48036u);
    EXPECT_EQ(wav.mid(8, 4), "WAVE");
    EXPECT_EQ(wav.mid(12, 4), "fmt ");
    EXPECT_EQ(u32(wav, 16), 16u);
    EXPECT_EQ(u16(wav, 20), 1);
    EXPECT_EQ(u16(wav, 22), 1);
    EXPECT_EQ(u32(wav, 24), 16000u);
    EXPECT_EQ(u32(wav, 28), 32000u);
    EXPECT_EQ(u16(wav, 32), 2);
    EXPECT_EQ(u16(wav, 34), 16);
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(u32(wav, 40), 48000u);
    EXPECT_EQ(wav.mid(44), pcm);
}

class RecordingFileTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    std::shared_ptr<FakePcmRecorder> mic = std::make_shared<FakePcmRecorder>();
    AudioRecorderHelper recorder{FakePcmRecorder::factoryFor(mic), temp.path()};
};

TEST_F(RecordingFileTest, RecordDataDescribesTheFileWritten) {
    const QByteArray pcm = test::tonePcm(1500);
    ASSERT_EQ(pcm.size(), 48000);
    recorder.appendRecordedBytes(pcm.left(1001));
    recorder.appendRecordedBytes(pcm.mid(1001));

    const auto data = QCoro::waitFor(recorder.getRecordData());
    ASSERT_TRUE(data.has_value());
    const QString path = temp.path() + QStringLiteral("/recording.wav");
    EXPECT_EQ(data->audioFilePath(), QStringLiteral("file://") + path);
    EXPECT_DOUBLE_EQ(data->totalDurationSeconds(), 1.5);
    EXPECT_EQ(data->audioBinaryData(), AudioRecorderHelper::createWavFile(pcm));
    // Only the three fields are set.
    EXPECT_EQ(data->toMap().size(), 3u);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), data->audioBinaryData());
}

TEST_F(RecordingFileTest, NothingRecordedGivesNothingAndWritesNoFile) {
    EXPECT_FALSE(QCoro::waitFor(recorder.getRecordData()).has_value());
    EXPECT_FALSE(QFile::exists(temp.path() + QStringLiteral("/recording.wav")));
}

TEST_F(RecordingFileTest, ALaterRecordingReplacesTheFile) {
    recorder.appendRecordedBytes(test::tonePcm(500));
    ASSERT_TRUE(QCoro::waitFor(recorder.getRecordData()).has_value());
    recorder.reset();
    const QByteArray shorter = test::tonePcm(100, 880);
    recorder.appendRecordedBytes(shorter);
    const auto data = QCoro::waitFor(recorder.getRecordData());
    ASSERT_TRUE(data.has_value());
    QFile file(temp.path() + QStringLiteral("/recording.wav"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), AudioRecorderHelper::createWavFile(shorter));
}

TEST_F(RecordingFileTest, UnwritableFolderGivesNothingAndKeepsTheBytes) {
    AudioRecorderHelper broken{FakePcmRecorder::factoryFor(mic), temp.path() + QStringLiteral("/missing/folder")};
    broken.appendRecordedBytes(test::tonePcm(100));
    EXPECT_FALSE(QCoro::waitFor(broken.getRecordData()).has_value());
    EXPECT_EQ(broken.recordedBytes().size(), 3200);
}

TEST(SpeechIds, AreThirtyTwoLowerCaseHexDigitsAndDiffer) {
    const QString a = SpeechToTextService::generateId();
    const QString b = SpeechToTextService::generateId();
    EXPECT_EQ(a.size(), 32);
    EXPECT_FALSE(a.contains(QLatin1Char('-')));
    for (const QChar c : a) EXPECT_TRUE((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')) << a.toStdString();
    EXPECT_NE(a, b);
}
