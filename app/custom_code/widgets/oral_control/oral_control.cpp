/*
 * Sets up and tears down the oral screen and gives the flows the view through which they read and
 * write its fields. Changes in the flows and in the app state both lead to refresh, which redraws
 * the screen from their state. The constructor makes the flows before the widgets, since building
 * the screens ends in a refresh that reads them, and the destructor ends the listening before it
 * destroys the flows.
 */
#include "app/custom_code/widgets/oral_control/oral_control.h"

#include "app/app_state/lw_app_state.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/widget_util/app_root_control.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace quillon {

using namespace Qt::StringLiterals;

// Delegates with a maker that hands over the given services. It moves from the parameter, so it
// works for one call, which is all the target constructor makes.
OralControl::OralControl(double width, double height, std::function<void()> onHome,
                         std::shared_ptr<oral::OralServices> services, LWAppState& appState, QWidget* parent)
    : OralControl(
          width, height, std::move(onHome), [&services](QWidget*) { return std::move(services); }, appState, parent) {}

OralControl::OralControl(double width, double height, std::function<void()> onHome, const ServicesFor& services,
                         LWAppState& appState, QWidget* parent)
    : QWidget(parent), appState_(appState), width_(width), height_(height), onHome_(std::move(onHome)) {
    std::shared_ptr<oral::OralServices> given = services(this);
    Q_ASSERT(given);
    // The flows receive this screen as their view while its fields are still null, so the view's
    // text methods must not be called before buildScreens has run.
    flows_ = std::make_unique<oral::OralControlFlows>(std::move(given), appState_,
                                                      static_cast<oral::OralControlView&>(*this));
    resize(int(width), int(height));
    buildScreens();
    connect(flows_.get(), &oral::OralControlFlows::changed, this, [this] { refresh(); });
    // Removed in the destructor, so the listener never outlives the screen.
    listenerId_ = appState_.addListener([this] { refresh(); });
    refresh();
}

OralControl::~OralControl() {
    // Makes refresh return at once from here on, whatever still signals during the teardown.
    disposed_ = true;
    appState_.removeListener(listenerId_);
    // The flows go first: nothing they still finish reaches a field that is gone.
    flows_.reset();
}

QString OralControl::answerText() const { return inputField_->toPlainText(); }

void OralControl::setAnswerText(const QString& text) { inputField_->setPlainText(text); }

QString OralControl::titleText() const { return titleField_->text(); }

void OralControl::clearFields() {
    inputField_->clear();
    titleField_->clear();
}

QString OralControl::languageCode() const { return LWLocalizations::current().languageCode(); }

void OralControl::setAppLanguage(const QString& code) { quillon::setAppLanguage(this, code); }

}  // namespace quillon

#include "moc_oral_control.cpp"
