/*
 * Sets up the reduced window in one constructor: app state, locale, brightness and palette first,
 * the presentation host frame last. The order lets the frame, built as a child, find the state,
 * locale and theme marks already in place on its parent.
 */
#include "app/app_root/standalone_app.h"

#include "app/app_state/lw_app_state.h"
#include "app/app_root/app_state_provider.h"
#include "app/app_root/my_app.h"
#include "app/integrations/powerpoint/power_point_host_frame.h"
#include "app/loomwork/localization/lw_localizations.h"
#include "app/loomwork/localization/stock_text_translator.h"
#include "app/loomwork/theme/loomwork_theme.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace quillon {

StandaloneApp::StandaloneApp(LWAppState& appState, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StandaloneApp"));
    setWindowTitle(QString::fromLatin1(MyApp::kTitle));
    setAutoFillBackground(true);
    AppStateProvider::provide(this, &appState);
    const auto stored = LWLocalizations::getStoredLocale();
    LWLocale shown = platformLocale();
    if (stored && isSupportedLocale(*stored)) {
        // Starts from an empty locale so that nothing of the platform's remains: a stored "zh"
        // without a script code must not inherit the platform's script.
        shown = LWLocale{};
        shown.languageCode = stored->languageCode;
        if (stored->scriptCode && !stored->scriptCode->isEmpty()) shown.scriptCode = *stored->scriptCode;
    }
    LWLocalizations::markScope(this, shown);
    QWidget::setLocale(shown.toQLocale());
    StockTextTranslator::apply(shown);
    // Lightness runs from 0 to 255, so a window colour in the lower half counts as dark.
    const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    LoomworkTheme::markBrightness(this, dark);
    setPalette(dark ? darkShellPalette() : lightShellPalette());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PowerPointHostFrame(nullptr, this));
}

}  // namespace quillon

#include "moc_standalone_app.cpp"
