/*
 * Shows a file dialog, suspends the coroutine until it finishes, then reads the chosen files whole
 * into memory. Cancelling, an empty choice or the dialog's destruction gives none. The folder of
 * the first choice becomes the start folder of the next dialog.
 */
#include "app/loomwork/upload_widgets/dialog_file_picker.h"

#include "app/loomwork/controls/dialog_waiter.h"
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/util/dialog_folder.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace quillon {

QString DialogFilePicker::nameFilter(const std::optional<QStringList>& allowedExtensions, bool chinese) {
    return fileDialogFilter(allowedExtensions.value_or(QStringList()), chinese);
}

QCoro::Task<std::optional<QList<PickedFile>>> DialogFilePicker::pickFiles(
    bool multiple, std::optional<QStringList> allowedExtensions) {
    // A parent window owns the dialog and may destroy it during the await. The guarded pointer
    // then turns null, which the check after the await relies on before touching the dialog.
    QPointer<QFileDialog> dialog =
        new QFileDialog(parent_ ? parent_->window() : nullptr, QString(), DialogFolder::start());
    dialog->setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog->setNameFilter(
        nameFilter(allowedExtensions, LWLocalizations::current().languageCode().startsWith(QLatin1String("zh"))));
    dialog->open();
    const int result = co_await waitForDialog(dialog);
    if (!dialog) co_return std::nullopt;
    const QStringList paths = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    dialog->deleteLater();
    if (paths.isEmpty()) co_return std::nullopt;
    DialogFolder::remember(paths.first());
    QList<PickedFile> files;
    for (const QString& path : paths) {
        PickedFile f;
        f.path = path;
        f.name = QFileInfo(path).fileName();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) f.bytes = file.readAll();
        files << f;
    }
    co_return files;
}

}  // namespace quillon
