/*
 * Works out an extension, a MIME type and a base name from the given file name, the file's own
 * name and its first bytes, then hands them with the bytes to the app's file saver.
 */
#include "app/loomwork/widget_util/download_file.h"

#include "app/loomwork/widget_util/file_saver.h"

#include <QMimeDatabase>

namespace quillon {

std::optional<QString> getExtensionFromFilename(const QString& fileName) {
    // "a.tar.gz" gives "gz", "a." gives a present but empty text, and "a" gives none.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return std::nullopt;
    return fileName.mid(dot + 1);
}

std::optional<QString> mimeTypeForFileName(const QString& fileName) {
    if (fileName.isEmpty()) return std::nullopt;
    // The list form is empty for an unknown name, where the single-type lookup would answer the
    // generic default type.
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(fileName);
    if (types.isEmpty()) return std::nullopt;
    return types.first().name();
}

std::optional<QString> mimeTypeForContent(const QString& fileName, const QByteArray& header) {
    const QMimeType t = QMimeDatabase().mimeTypeForFileNameAndData(fileName, header);
    if (!t.isValid() || t.isDefault()) return std::nullopt;
    return t.name();
}

QString extensionForMimeType(const QString& mimeType) {
    if (mimeType.isEmpty()) return QString();
    const QMimeType t = QMimeDatabase().mimeTypeForName(mimeType);
    if (!t.isValid()) return QString();
    return t.preferredSuffix();
}

QCoro::Task<QString> downloadFile(const QString& fileName, const LWUploadedFile& file) {
    const QString ownName = file.name.value_or(QString());
    QString extension =
        getExtensionFromFilename(fileName).value_or(getExtensionFromFilename(ownName).value_or(QString()));

    std::optional<QString> mime = mimeTypeForFileName(fileName);
    if (!mime) mime = mimeTypeForFileName(ownName);
    // The content is consulted only when neither name yields a type.
    if (!mime && !file.bytes.isEmpty()) mime = mimeTypeForContent(fileName, file.bytes.left(32));

    // Starts from the last entry, "other", which stays when no type matches exactly.
    FileSaverMimeType saverType = fileSaverMimeTypes().back();
    for (const FileSaverMimeType& t : fileSaverMimeTypes())
        if (mime && t.type == *mime) {
            saverType = t;
            break;
        }

    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Cuts at the last dot only: "report.v2.pdf" leaves "report.v2", and the saver puts the
    // extension back.
    const QString baseName = dot >= 0 ? fileName.left(dot) : fileName;
    if (extension.isEmpty()) extension = extensionForMimeType(mime.value_or(QString()));

    SaveAsRequest request{file.bytes, extension, saverType, baseName};
    const QString written = co_await fileSaver().saveAs(std::move(request));
    co_return written;
}

}  // namespace quillon
