#pragma once
// What the Composition2 flows need of the page that shows them: the consent
// gate, its snack bars and its upload message. The page implements it; tests
// give a stub.

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>

namespace quillon {

class Composition2View {
public:
    virtual ~Composition2View() = default;

    // True when the user has agreed (or agrees now) to send data to AI services.
    virtual QCoro::Task<bool> askConsent() = 0;
    // A snack bar of the given background colour.
    virtual void notify(const QString& message, const QColor& background) = 0;
    // The upload message (with a spinner while loading), and its end.
    virtual void showUploadMessage(const QString& text, bool loading) = 0;
    virtual void hideUploadMessage() = 0;
};

}  // namespace quillon
