/*
 * Lets the user choose a folder in a dialog and answers its path, or none on a cancel; an
 * installed picker takes the place of the dialog.
 */
#include "app/loomwork/widget_util/folder_picker.h"

#include "app/loomwork/controls/dialog_waiter.h"
#include "app/loomwork/util/dialog_folder.h"

#include <QFileDialog>
#include <QPointer>

namespace quillon {

namespace {

std::shared_ptr<FolderPicker>& installedPicker() {
    static std::shared_ptr<FolderPicker> picker;
    return picker;
}

}  // namespace

QCoro::Task<std::optional<QString>> DialogFolderPicker::pickFolder(QWidget* from, QString title) {
    // Parented to the window, the dialog is destroyed with it, possibly during the wait, hence the
    // QPointer. The from widget is used only before the wait, so it need not outlive it.
    QPointer<QFileDialog> dialog = new QFileDialog(from ? from->window() : nullptr, title, DialogFolder::start());
    dialog->setFileMode(QFileDialog::Directory);
    // Only hides files from view; the Directory mode above is what makes the choice a folder.
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->open();
    // Read after it finished, then deleted (see the file saver).
    QCoro::Task<int> waiting = waitForDialog(dialog.data());
    const int result = co_await std::move(waiting);
    const QStringList chosen = dialog && result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    if (dialog) dialog->deleteLater();
    // An empty path counts as no choice and is not remembered.
    if (chosen.isEmpty() || chosen.first().isEmpty()) co_return std::nullopt;
    DialogFolder::remember(chosen.first());
    co_return chosen.first();
}

FolderPicker& folderPicker() {
    static DialogFolderPicker dialogPicker;
    if (auto& p = installedPicker()) return *p;
    return dialogPicker;
}

void setFolderPicker(std::shared_ptr<FolderPicker> picker) { installedPicker() = std::move(picker); }

}  // namespace quillon
