/*
 * Asks the user for a place in a save dialog, waits for the answer without blocking, and writes
 * the bytes there. Callers reach the saver through fileSaver(), which prefers an installed one
 * over the static dialog saver. The folder used is shared with later dialogs through DialogFolder.
 */
#include "app/loomwork/widget_util/file_saver.h"

#include "app/loomwork/controls/dialog_waiter.h"
#include "app/loomwork/custom_functions/text_helpers/file_kinds.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/util/dialog_folder.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <stdexcept>

namespace quillon {

namespace {

std::shared_ptr<FileSaver>& installedSaver() {
    static std::shared_ptr<FileSaver> saver;
    return saver;
}

}  // namespace

// The order matters: downloadFile takes the last entry as its fallback, so "other" has to stay at
// the end.
const std::vector<FileSaverMimeType>& fileSaverMimeTypes() {
    static const std::vector<FileSaverMimeType> types = {
        {QStringLiteral("aac"), QStringLiteral("audio/aac")},
        {QStringLiteral("asice"), QStringLiteral("application/vnd.etsi.asic-e+zip")},
        {QStringLiteral("avi"), QStringLiteral("video/x-msvideo")},
        {QStringLiteral("bmp"), QStringLiteral("image/bmp")},
        {QStringLiteral("csv"), QStringLiteral("text/csv")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("json"), QStringLiteral("application/json")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("mp3"), QStringLiteral("audio/mpeg")},
        {QStringLiteral("mp4"), QStringLiteral("video/mp4")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("text"), QStringLiteral("text/plain")},
        {QStringLiteral("wav"), QStringLiteral("audio/wav")},
        {QStringLiteral("microsoftWord"),
         QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")},
        {QStringLiteral("microsoftExcel"),
         QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
        {QStringLiteral("microsoftPresentation"),
         QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation")},
        {QStringLiteral("zip"), QStringLiteral("application/zip")},
        {QStringLiteral("other"), QString()},
    };
    return types;
}

QCoro::Task<QString> DialogFileSaver::saveAs(SaveAsRequest request) {
    // "report" with "pdf" suggests "report.pdf"; without an extension no dot is added.
    const QString suggested =
        request.extension.isEmpty() ? request.baseName : request.baseName + QLatin1Char('.') + request.extension;
    const QString folder = DialogFolder::start();
    // The dialog has no parent to delete it, so this method must. The QPointer turns null if the
    // dialog is destroyed during the wait, which the checks after it rely on.
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, QString(), QDir(folder).filePath(suggested));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    if (!request.extension.isEmpty()) {
        // Added by the dialog when the user types a name without a suffix.
        dialog->setDefaultSuffix(request.extension);
        dialog->setNameFilter(fileDialogFilter({request.extension},
                                               LWLocalizations::current().languageCode().startsWith(QLatin1String("zh"))));
    }
    dialog->open();
    // The dialog is read after it finished and only then deleted: one that
    // deleted itself on close would be gone before its choice was read.
    QCoro::Task<int> waiting = waitForDialog(dialog.data());
    const int result = co_await std::move(waiting);
    // A dialog that was rejected or has gone gives an empty list, which is answered as a cancel.
    const QStringList chosen = dialog && result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    // Deletion is left to the event loop, so it also works when this coroutine is resumed from one
    // of the dialog's own signals.
    if (dialog) dialog->deleteLater();
    if (chosen.isEmpty()) co_return QString();
    // Remembered before the write, so the folder is kept even when writing fails.
    DialogFolder::remember(chosen.first());
    QSaveFile out(chosen.first());
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so after a
    // failed step an existing file keeps its old content. A short write counts as a failure too.
    // The chain stops at the first failing step, so errorString() is read before another step
    // runs.
    if (!out.open(QIODevice::WriteOnly) || out.write(request.bytes) != request.bytes.size() || !out.commit())
        throw std::runtime_error((QStringLiteral("cannot write ") + chosen.first() + QStringLiteral(": ") + out.errorString()).toStdString());
    co_return chosen.first();
}

// The reference does not own an installed saver; it has to stay installed until a running saveAs
// has finished.
FileSaver& fileSaver() {
    static DialogFileSaver dialogSaver;
    if (auto& s = installedSaver()) return *s;
    return dialogSaver;
}

void setFileSaver(std::shared_ptr<FileSaver> saver) { installedSaver() = std::move(saver); }

}  // namespace quillon
