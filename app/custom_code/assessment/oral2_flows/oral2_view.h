#pragma once
// What the Oral2 flows need of the page that shows them: the consent gate,
// its dialogs, popups and notices, the answer field, and the result box. The
// page implements it; tests give a stub.

#include "app/loomwork/util/discard_question.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace quillon {

class Oral2View {
public:
    virtual ~Oral2View() = default;

    // True when the user has agreed (or agrees now) to send data to AI services.
    virtual QCoro::Task<bool> askConsent() = 0;
    // Asks before the answer the user has is replaced; true: replace it.
    virtual QCoro::Task<bool> confirmDiscard(DiscardQuestion question) = 0;
    // An alert with one "Ok" button.
    virtual void showAlert(const QString& title, const QString& text) = 0;
    // The copyable-text popup.
    virtual void showCopyable(const QString& text) = 0;
    // A notice in the message area (with a spinner while loading), and its end.
    virtual void showNotice(const QString& text, bool loading) = 0;
    virtual void hideNotice() = 0;

    virtual QString answerFieldText() const = 0;
    virtual void setAnswerField(const QString& text) = 0;
    // Shows the page's result (scores, remarks, pronunciation) in its box; an
    // empty box when there is none.
    virtual void showResult() = 0;
    virtual void clearResult() = 0;
    // True when the page speaks Chinese.
    virtual bool isChinese() const = 0;
};

}  // namespace quillon
