/*
 * Builds a read-only text dialog and offers a coroutine that opens it and resumes once it has
 * closed. The dialog deletes itself on close, so the coroutine only waits for it and reads nothing
 * from it afterwards.
 */
#include "app/loomwork/controls/copyable_text_popup.h"

#include "app/loomwork/controls/dialog_waiter.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillon {

CopyableTextDialog::CopyableTextDialog(const QString& text, QWidget* parent)
    : QDialog(parent), view_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("copyTextDialog"));
    setWindowTitle(QStringLiteral("Copy Text"));
    setAttribute(Qt::WA_DeleteOnClose);
    view_->setPlainText(text);
    view_->setReadOnly(true);
    // Must follow setReadOnly, which sets interaction flags of its own and would replace these.
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view_->setContextMenuPolicy(Qt::DefaultContextMenu);
    auto* buttons = new QDialogButtonBox(this);
    // The reject role makes a click arrive as the box's rejected signal, connected below to
    // reject(), which finishes the dialog and so ends the wait.
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    layout->addWidget(buttons);
    resize(480, 360);
}

QCoro::Task<void> showCopyableTextPopup(QWidget* context, const QString& text) {
    auto* dialog = new CopyableTextDialog(text, context ? context->window() : nullptr);
    dialog->open();
    co_await waitForDialog(dialog);
}

}  // namespace quillon

#include "moc_copyable_text_popup.cpp"
