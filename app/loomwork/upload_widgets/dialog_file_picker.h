#pragma once
// The system file dialog as the file picker, opened without blocking the UI
// thread, over the given parent window.

#include "app/loomwork/upload/file_picker.h"

#include <QPointer>
#include <QWidget>

namespace quillon {

class DialogFilePicker : public FilePicker {
public:
    explicit DialogFilePicker(QWidget* parent = nullptr) : parent_(parent) {}
    QCoro::Task<std::optional<QList<PickedFile>>> pickFiles(bool multiple,
                                                            std::optional<QStringList> allowedExtensions) override;

    // The dialog's name filter for the extensions, named by their kinds
    // ("Audio (*.mp3 *.wav)"); all files when none.
    static QString nameFilter(const std::optional<QStringList>& allowedExtensions, bool chinese = false);

private:
    QPointer<QWidget> parent_;
};

}  // namespace quillon
