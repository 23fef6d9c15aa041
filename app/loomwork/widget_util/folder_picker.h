#pragma once
// The platform folder picker: the user picks a folder under a dialog title.
// The app's picker is a non-modal folder dialog; tests install a picker of
// their own (setFolderPicker) so that no dialog opens.

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace quillon {

class FolderPicker {
public:
    virtual ~FolderPicker() = default;
    // The chosen folder, or none when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFolder(QWidget* from, QString title) = 0;
};

class DialogFolderPicker : public FolderPicker {
public:
    QCoro::Task<std::optional<QString>> pickFolder(QWidget* from, QString title) override;
};

FolderPicker& folderPicker();
// Replaces the app's picker (tests); nullptr restores the dialog.
void setFolderPicker(std::shared_ptr<FolderPicker> picker);

}  // namespace quillon
