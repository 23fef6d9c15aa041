#pragma once
// The page shells of the router and the home, and their builders. Each hosts
// its feature control at the window's size; a control not built yet shows as
// a plain page with its name.
//   OralAnswerTest "/OralAnswerTest"  back: pop one page (handed to the control)
//   Book "/book"                      back: pop to the navigator's first page
//   Card "/flip", WritePad "/writePad", searchRange "/searchRange", toolbox "/toolbox": no back
//   Settings "/settings"              its own round back button (settings_widget.h)

#include "app/pages/shells/page_shell.h"

namespace quillon {

struct SettingsServices;

// The hosted control of a shell; tests and the wiring of later features replace them.
void setShellControl(const QString& pageName, PageShell::ControlBuilder builder);

QWidget* buildOralAnswerTestPage(QWidget* parent);
QWidget* buildBookPage(QWidget* parent);
QWidget* buildCardPage(QWidget* parent);
QWidget* buildWritePadPage(QWidget* parent);
QWidget* buildSearchRangePage(QWidget* parent);
QWidget* buildToolboxPage(QWidget* parent);
QWidget* buildSettingsPage(const SettingsServices& services, QWidget* parent);

}  // namespace quillon
