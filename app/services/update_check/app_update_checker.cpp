/*
 * Runs a lookup for a newer release and lays the offer over the window of the screen that asked.
 * The lookup suspends the coroutine, so the screen is held by a guarded pointer and tested again
 * afterwards. Links clicked in the dialog come back through openUrl to the same lookup.
 */
#include "app/services/update_check/app_update_checker.h"

#include "app/backend/config/deployment_settings.h"
#include "app/services/update_check/system_url_launcher.h"
#include "app/services/update_check/update_dialog.h"

#include <QWidget>

namespace quillon {

namespace {
// Fills an empty launcher before the lookup is built, since UpdateLookup refuses every link
// without one.
AppUpdateChecker::Collaborators withSystemLauncher(AppUpdateChecker::Collaborators collaborators) {
    if (!collaborators.launcher) collaborators.launcher = std::make_shared<SystemUrlLauncher>();
    return collaborators;
}
}  // namespace

AppUpdateChecker& AppUpdateChecker::instance() {
    static AppUpdateChecker checker(Collaborators{{}, {}, &config::DeploymentSettings::instance()});
    return checker;
}

AppUpdateChecker::AppUpdateChecker() : AppUpdateChecker(Collaborators{}) {}

AppUpdateChecker::AppUpdateChecker(Collaborators collaborators)
    : lookup_(withSystemLauncher(std::move(collaborators))) {}

AppUpdateChecker::~AppUpdateChecker() = default;

QCoro::Task<UpdateCheckOutcome> AppUpdateChecker::check(QWidget* context, QString appKey) {
    QPointer<QWidget> screen(context);
    const UpdateLookupResult found = co_await lookup_.find(std::move(appKey));
    if (!found.offer) co_return found.outcome;

    if (!screen || !screen->isVisible()) co_return UpdateCheckOutcome::screenGone;
    // An earlier offer still on screen is dismissed first, so two checks never stack dialogs.
    if (UpdateDialog* previous = dialog()) previous->dismiss();
    auto* dialog = new UpdateDialog(screen->window(), found.offer->runningVersion, found.offer->latest,
                                    [this](const QString& link) { openUrl(link); });
    dialog->show();
    dialog->raise();
    dialog->setFocus();
    dialog_ = dialog;
    co_return UpdateCheckOutcome::dialogShown;
}

// The guarded pointer clears on deletion; isDismissed covers the moment between closing and that
// deletion.
UpdateDialog* AppUpdateChecker::dialog() const { return dialog_ && !dialog_->isDismissed() ? dialog_.data() : nullptr; }

bool AppUpdateChecker::openUrl(const QString& link) { return lookup_.openUrl(link); }

}  // namespace quillon
