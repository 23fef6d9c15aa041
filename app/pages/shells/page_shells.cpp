/*
 * Makes shell pages that differ in page name, fallback control name and back action, and finds the
 * control to host in a table of builders keyed by page name. The PageShell constructor already
 * asks for that control, so a builder must be in the table before its page is made. The settings
 * page bypasses the table.
 */
#include "app/pages/shells/page_shells.h"

#include "app/pages/shells/settings_widget.h"

#include <QHash>

namespace quillon {

namespace {
// Made on first use, so a call during the static initialisation of another source file finds a
// ready table.
QHash<QString, PageShell::ControlBuilder>& controls() {
    static QHash<QString, PageShell::ControlBuilder> c;
    return c;
}

QWidget* shell(const char* page, const char* control, PageShell::Back back, QWidget* parent) {
    const QString pageName = QString::fromLatin1(page);
    const QString controlName = QString::fromLatin1(control);
    return new PageShell(
        pageName, back,
        [pageName, controlName](QWidget* p, QSize s, std::function<void()> onBack) -> QWidget* {
            const auto it = controls().constFind(pageName);
            // An empty builder counts as none: calling it would throw, so the plain page is shown
            // instead.
            if (it != controls().constEnd() && *it) return (*it)(p, s, std::move(onBack));
            return plainControlPage(controlName, p);
        },
        parent);
}
}  // namespace

// A page that already stands keeps its control until its back action comes or goes.
void setShellControl(const QString& pageName, PageShell::ControlBuilder builder) {
    controls()[pageName] = std::move(builder);
}

QWidget* buildOralAnswerTestPage(QWidget* parent) {
    return shell("OralAnswerTestWidget", "OralAnswerTestControl", PageShell::Back::popOne, parent);
}
QWidget* buildBookPage(QWidget* parent) {
    return shell("BookWidget", "ReadBookControl", PageShell::Back::popToFirst, parent);
}
QWidget* buildCardPage(QWidget* parent) {
    return shell("CardWidget", "FlipCardControl", PageShell::Back::none, parent);
}
QWidget* buildWritePadPage(QWidget* parent) {
    return shell("WritePadWidget", "WritePadControl", PageShell::Back::none, parent);
}
QWidget* buildSearchRangePage(QWidget* parent) {
    return shell("SearchRangeWidget", "SearchRangeControl", PageShell::Back::none, parent);
}
QWidget* buildToolboxPage(QWidget* parent) {
    return shell("ToolboxWidget", "ToolboxControl", PageShell::Back::none, parent);
}
QWidget* buildSettingsPage(const SettingsServices& services, QWidget* parent) {
    return new SettingsWidget(services, parent);
}

}  // namespace quillon
