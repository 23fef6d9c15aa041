#pragma once
// The nickname dialog, laid over the window above a dimming barrier: the
// title, a field holding the current nickname (focused, at most 16 UTF-16
// units, with its counter), Cancel and an orange Save. Save accepts with the
// field's text exactly as typed; Cancel, Escape and a tap outside reject.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillon {

class NicknameDialog : public QDialog {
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

    void showOver();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QWidget* card_ = nullptr;
    QLineEdit* field_ = nullptr;
    QLabel* counter_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    QColor background_;
};

}  // namespace quillon
