/*
 * Loads a recording from disk into memory as an uploaded-file value. Each failure is logged and
 * gives an empty result, so a caller gets the complete file or nothing.
 */
#include "app/custom_code/actions/ai/convert_audio_path_action.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace quillon {

QCoro::Task<std::optional<LWUploadedFile>> convertAudioPathToUploadedLocalFile(std::optional<QString> path) {
    if (!path) co_return std::nullopt;
    const QString given = *path;
    const QString filePath = given.startsWith(QLatin1String("file://")) ? given.mid(7) : given;
    const QFileInfo info(filePath);
    if (!info.isFile()) {
        qDebug().noquote() << QStringLiteral("File not found at path: ") + filePath + QStringLiteral(" (original: ") +
                                  given + QStringLiteral(")");
        co_return std::nullopt;
    }
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("Error in convertPathToUploadedLocalFile: ") + file.errorString();
        co_return std::nullopt;
    }
    LWUploadedFile uploaded;
    // Without a slash lastIndexOf() gives -1, so mid(0) keeps the whole name.
    uploaded.name = filePath.mid(filePath.lastIndexOf(QLatin1Char('/')) + 1);
    uploaded.bytes = file.readAll();
    uploaded.originalFilename = QString();
    // readAll() does not report a failure through its return value, so the error state is checked
    // after it; otherwise a partly read recording could pass as complete.
    if (file.error() != QFileDevice::NoError) {
        qDebug().noquote() << QStringLiteral("Error in convertPathToUploadedLocalFile: ") + file.errorString();
        co_return std::nullopt;
    }
    co_return uploaded;
}

}  // namespace quillon
