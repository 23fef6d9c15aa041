/*
 * Hands selection requests to one process-wide object, built on first use with a dialog picker
 * that has no parent window, so callers share its state.
 */
#include "app/loomwork/upload_widgets/app_file_selection.h"

#include "app/loomwork/upload_widgets/dialog_file_picker.h"

namespace quillon {

FileSelection& appFileSelection() {
    static FileSelection selection({}, std::make_shared<DialogFilePicker>());
    return selection;
}

QCoro::Task<std::optional<QList<SelectedFile>>> selectFiles(std::optional<QStringList> allowedExtensions,
                                                            bool multiFile) {
    return appFileSelection().selectFiles(std::move(allowedExtensions), multiFile);
}

}  // namespace quillon
