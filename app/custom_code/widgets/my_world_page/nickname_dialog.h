#pragma once
// The nickname dialog, laid over the window above a dimming barrier: the
// title, a field holding the current nickname (focused, at most 16 UTF-16
// units, with its counter), Cancel and an orange Save. Save accepts with the
// field's text exactly as typed; Cancel, Escape and a tap outside reject.

#include "app/loomwork/widget_util/layer_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillon {

class NicknameDialog : public LayerDialog {
public:
    static constexpr int kMaxLength = 16;

    struct Texts {
        QString title, hint, cancel, save;
    };
    NicknameDialog(QWidget* context, const QString& nickname, const Texts& texts, bool dark);

    QLineEdit* field() const { return field_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* counter() const { return counter_; }
    QString text() const;

    // Opens it with the field focused and its text selected.
    void showOver();

private:
    QLineEdit* field_ = nullptr;
    QLabel* counter_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
};

}  // namespace quillon
