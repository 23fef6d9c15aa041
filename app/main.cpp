// The application library's entry point, run once by the engine on the UI thread.

#include "app/backend/firebase/remote_config.h"
#include "app/backend/gemini/gemini_environment.h"
#include "app/app_root/app_startup.h"
#include "app/app_root/error_filter.h"
#include "app/app_root/store_notices.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/prefs/preferences.h"
#include "app/custom_code/actions/vorn_ffmpeg_kit/vorn_ffmpeg_kit.h"
#include "app/loomwork/util/debug_log.h"
#include "engine/desktop/app_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace {

QCoro::Task<void> startApp(quillon::engine::AppHost* host) {
    // The media plugin's channels are reached through the app's end of the messenger.
    quillon::setPluginMessenger(host->messenger());
    // Service calls read their keys from remote configuration at each call.
    quillon::setDefaultConfigReader([](const QString& key) { return quillon::getRemoteConfigString(key); });

    quillon::StartupOptions options;
    // A normal launch of this platform carries no query parameters.
    options.baseUri = QUrl(QStringLiteral("app:///"));
    options.assetsRoot = host->assetsPath();
    options.deploymentFile = QDir(host->assetsPath()).filePath(QStringLiteral("config/deployment.json"));
    options.setRoot = [host](QWidget* root) { host->setRootWidget(root); };
    std::optional<QString> failure;
    bool storeFailed = false;
    try {
        co_await quillon::runMain(std::move(options));
    } catch (const quillon::PreferencesError& e) {
        failure = QString::fromUtf8(e.what());
        storeFailed = true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!failure) co_return;
    // No root was installed, so the window never opens: the message stands on
    // its own, and closing it ends the program with a failure code.
    const bool chinese = quillon::LWLocalizations::current().languageCode().startsWith(QLatin1String("zh"));
    const quillon::StoreNoticeTexts texts = storeFailed ? quillon::unusableStoreTexts(*failure, chinese)
                                                        : quillon::startFailureTexts(*failure, chinese);
    quillon::showStartFailure(texts, [](int code) { QCoreApplication::exit(code); });
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void quillon_entry_main(quillon::engine::AppHost* host) {
    startApp(host);
}
