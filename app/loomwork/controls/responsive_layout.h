#pragma once
// The screen-size tests that screens use to pick a layout. The "screen" of a
// widget is the window it sits in (the app's whole surface).

#include <QSizeF>

class QWidget;

namespace quillon {

struct ResponsiveLayout {
    static constexpr double kTabletShortestSide = 600;
    // True when the shorter side is at least 600 logical pixels.
    static bool isTablet(const QSizeF& size);
};

namespace ResponsiveContextX {
// The size of the window the widget sits in.
QSizeF screenSize(const QWidget* context);
bool isTabletUp(const QWidget* context);
// Wider than tall; equal sides count as portrait.
bool isLandscapeMode(const QWidget* context);
bool isLandscapePhone(const QWidget* context);
}  // namespace ResponsiveContextX

}  // namespace quillon
