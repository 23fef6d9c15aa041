#pragma once
// The once-per-start update check: looks for a newer release (UpdateLookup)
// and, when the manifest lists one, offers it in the update dialog over the
// screen that asked. Every failure ends the check with one log line and
// nothing on screen. Only https links are ever opened.

#include "app/services/update_check/update_lookup.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

class QWidget;

namespace quillon {

class UpdateDialog;

class AppUpdateChecker {
public:
    static constexpr const char* kAppKey = "quillon";
    static constexpr const char* kPlatformKey = UpdateLookup::kPlatformKey;
    static constexpr const char* kManifestPath = UpdateLookup::kManifestPath;
    static constexpr const char* kServerSetting = UpdateLookup::kServerSetting;
    static constexpr int kTimeoutMs = UpdateLookup::kTimeoutMs;

    // The launcher is the system's when empty.
    using Collaborators = UpdateLookup::Collaborators;

    // The program's checker, on the program's deployment settings.
    static AppUpdateChecker& instance();
    // With no deployment settings: no server is configured.
    AppUpdateChecker();
    explicit AppUpdateChecker(Collaborators collaborators);
    ~AppUpdateChecker();

    // Runs the check for the screen at context; callers need not await it.
    QCoro::Task<UpdateCheckOutcome> check(QWidget* context, QString appKey = QString::fromLatin1(kAppKey));

    // Opens a link from the manifest in the browser: only a valid https link with a host.
    bool openUrl(const QString& link);

    // The offer on screen from the last check, if still shown.
    UpdateDialog* dialog() const;

private:
    UpdateLookup lookup_;
    QPointer<UpdateDialog> dialog_;
};

}  // namespace quillon
