#pragma once
// A dialog titled "Copy Text" that shows a text for reading and copying: the
// text is plain, selectable with the standard copy menu and scrolls when long;
// its one action "Close" closes it.

#include <QCoro/QCoroTask>
#include <QDialog>

class QPlainTextEdit;

namespace quillon {

class CopyableTextDialog : public QDialog {
    Q_OBJECT
public:
    CopyableTextDialog(const QString& text, QWidget* parent = nullptr);
    QPlainTextEdit* textView() const { return view_; }

private:
    QPlainTextEdit* view_;
};

// Shows the dialog over the context's window; completes when it closes.
QCoro::Task<void> showCopyableTextPopup(QWidget* context, const QString& text);

}  // namespace quillon
