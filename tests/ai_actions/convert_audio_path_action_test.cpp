/*
 * Checks that a recording's path, plain or as a file URL, is turned into an uploaded-file value
 * with the name and bytes of the file on disk. Paths that lead to no readable file must give
 * nullopt.
 */
#include "app/custom_code/actions/ai/convert_audio_path_action.h"

#include "tests/support/log_capture.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quillon {
namespace {

TEST(ConvertAudioPathAction, ReadsTheRecordingWithOrWithoutTheFilePrefix) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recording.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF0000WAVE");
    // Closing flushes the buffered bytes, so the action finds the whole file on disk.
    file.close();

    for (const QString& given : {QStringLiteral("file://") + path, path}) {
        const auto uploaded = QCoro::waitFor(convertAudioPathToUploadedLocalFile(given));
        ASSERT_TRUE(uploaded) << given.toStdString();
        EXPECT_EQ(uploaded->name, QStringLiteral("recording.wav"));
        EXPECT_EQ(uploaded->bytes, QByteArray("RIFF0000WAVE"));
        EXPECT_EQ(uploaded->originalFilename, QString());
    }
}

TEST(ConvertAudioPathAction, MissingFilesAreLogged) {
    // The capture must exist before the calls whose messages it is to collect.
    test::LogCapture log;
    EXPECT_EQ(QCoro::waitFor(convertAudioPathToUploadedLocalFile(std::nullopt)), std::nullopt);
    EXPECT_EQ(QCoro::waitFor(convertAudioPathToUploadedLocalFile(QStringLiteral("file:///nowhere/a.wav"))),
              std::nullopt);
    EXPECT_EQ(
        log.matching(QStringLiteral("File not found at path: /nowhere/a.wav (original: file:///nowhere/a.wav)")).size(),
        1);
    QTemporaryDir dir;  // a folder is not a recording
    EXPECT_EQ(QCoro::waitFor(convertAudioPathToUploadedLocalFile(dir.path())), std::nullopt);
}

}  // namespace
}  // namespace quillon
