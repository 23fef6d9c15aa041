#pragma once
// The app's file selection: the system file dialog is its standing picker,
// so a selection opens it unless a test gave another picker.

#include "app/loomwork/upload/select_files.h"

namespace quillon {

FileSelection& appFileSelection();

// The app's file selection (appFileSelection()).
QCoro::Task<std::optional<QList<SelectedFile>>> selectFiles(std::optional<QStringList> allowedExtensions = {},
                                                            bool multiFile = false);

}  // namespace quillon
