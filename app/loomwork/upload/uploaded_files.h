#pragma once
// Turning picked files into in-memory uploads, as the upload buttons do: the
// upload's name is the last "/" segment of the storage path, with the same
// bytes and the picked file's name.

#include "app/loomwork/upload/selected_file.h"
#include "app/loomwork/util/lw_uploaded_file.h"

#include <QList>

namespace quillon {

QString uploadNameOf(const SelectedFile& file);
LWUploadedFile toUploadedFile(const SelectedFile& file);
QList<LWUploadedFile> toUploadedFiles(const QList<SelectedFile>& files);

}  // namespace quillon
