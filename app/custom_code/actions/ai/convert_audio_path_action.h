#pragma once
// Reads a recording from its path into an uploaded-file value, for the
// screens that hand a saved recording to the file actions.

#include "app/loomwork/util/lw_uploaded_file.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quillon {

// The path may carry a "file://" prefix. The value is named after the
// path's last part, holds the file's bytes and an empty original name; none
// (logged) when the path is absent, no file is there, or it cannot be read.
QCoro::Task<std::optional<LWUploadedFile>> convertAudioPathToUploadedLocalFile(std::optional<QString> path);

}  // namespace quillon
