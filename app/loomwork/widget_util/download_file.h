#pragma once
// Saving bytes to a file the user picks, named after a given file name.

#include "app/loomwork/util/lw_uploaded_file.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quillon {

// The text after the last "." when the name has one; none otherwise.
std::optional<QString> getExtensionFromFilename(const QString& fileName);

// The MIME type registered for a file name's extension; none when unknown.
std::optional<QString> mimeTypeForFileName(const QString& fileName);
// The MIME type detected from a file's first bytes together with its name; none when unknown.
std::optional<QString> mimeTypeForContent(const QString& fileName, const QByteArray& header);
// The extension registered for a MIME type (without the dot); empty when none.
QString extensionForMimeType(const QString& mimeType);

// Saves the file's bytes through the app's file saver under the name's base
// and extension (falling back to the file's own name and its detected type).
// Answers the path written (empty when the user cancelled); a saver failure
// is raised to the caller.
QCoro::Task<QString> downloadFile(const QString& fileName, const LWUploadedFile& file);

}  // namespace quillon
