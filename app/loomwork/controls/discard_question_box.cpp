#include "app/loomwork/controls/discard_question_box.h"

#include "app/loomwork/controls/dialog_waiter.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace quillon {

QCoro::Task<bool> askToDiscard(QWidget* context, DiscardQuestion question) {
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Question, question.title, question.text, QMessageBox::NoButton,
                        context ? context->window() : nullptr);
    box->setObjectName(QStringLiteral("discardQuestion"));
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    QPushButton* discard = box->addButton(question.discardLabel, QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("discardButton"));
    QPushButton* keep = box->addButton(question.keepLabel, QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepButton"));
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    box->open();
    // The box is read after it finished and deleted here, never on close,
    // so the answer is still there when this resumes.
    QCoro::Task<int> waiting = waitForDialog(box.data());
    co_await std::move(waiting);
    const bool discarded = box && box->clickedButton() == discard;
    if (box) box->deleteLater();
    co_return discarded;
}

}  // namespace quillon
