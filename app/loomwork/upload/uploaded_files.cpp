/*
 * Copies picked files one by one into upload records, keeping their order.
 */
#include "app/loomwork/upload/uploaded_files.h"

namespace quillon {

QString uploadNameOf(const SelectedFile& file) {
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole text; "u/7/a.png" gives
    // "a.png", and a trailing slash gives an empty name.
    return file.storagePath.mid(file.storagePath.lastIndexOf(QLatin1Char('/')) + 1);
}

LWUploadedFile toUploadedFile(const SelectedFile& file) {
    LWUploadedFile uploaded;
    uploaded.name = uploadNameOf(file);
    uploaded.bytes = file.bytes;
    uploaded.originalFilename = file.originalFilename;
    return uploaded;
}

QList<LWUploadedFile> toUploadedFiles(const QList<SelectedFile>& files) {
    QList<LWUploadedFile> result;
    result.reserve(files.size());
    for (const SelectedFile& f : files) result << toUploadedFile(f);
    return result;
}

}  // namespace quillon
