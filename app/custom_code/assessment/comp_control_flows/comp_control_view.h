#pragma once
// What the composition assessment flows need of the control that shows them:
// its three fields, the flip between the input and the results side, the
// consent gate and snack bars shown over it, and the switch of the app's
// language. The control implements it; tests give a stub.

#include "app/loomwork/util/discard_question.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>

namespace quillon {

class CompControlView {
public:
    virtual ~CompControlView() = default;

    virtual QString titleText() const = 0;
    virtual QString keyContentText() const = 0;
    virtual QString compositionText() const = 0;
    virtual void setCompositionText(const QString& text) = 0;
    // Empties the three fields.
    virtual void clearFields() = 0;

    // Turns to the results side, or back to the input side; nothing where
    // both sides stand side by side.
    virtual void showResultsSide() = 0;
    virtual void showInputSide() = 0;

    // True when the user has agreed (or agrees now) to send data to AI services.
    virtual QCoro::Task<bool> askConsent() = 0;
    // Asks before work on the screen is replaced or thrown away; true to go on.
    virtual QCoro::Task<bool> confirmDiscard(DiscardQuestion question) = 0;
    // A snack bar of the given background colour.
    virtual void notify(const QString& message, const QColor& background) = 0;
    virtual void setAppLanguage(const QString& code) = 0;
};

// Colours of the snack bars of the assessment screens.
inline QColor noticeColor() { return QColor(255, 152, 0); }
inline QColor failureColor() { return QColor(229, 57, 53); }
inline QColor successColor() { return QColor(67, 160, 71); }

}  // namespace quillon
