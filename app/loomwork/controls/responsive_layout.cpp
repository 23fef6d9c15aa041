/*
 * Classifies a widget's top-level window by size, not the physical screen.
 */
#include "app/loomwork/controls/responsive_layout.h"

#include <QWidget>

#include <algorithm>

namespace quillon {

bool ResponsiveLayout::isTablet(const QSizeF& size) {
    // The shorter side decides, so rotating doesn't change the answer.
    return std::min(size.width(), size.height()) >= kTabletShortestSide;
}

namespace ResponsiveContextX {

QSizeF screenSize(const QWidget* context) {
    // A default QSizeF is -1 x -1, which does not count as landscape.
    if (!context) return {};
    return QSizeF(context->window()->size());
}

bool isTabletUp(const QWidget* context) { return ResponsiveLayout::isTablet(screenSize(context)); }

bool isLandscapeMode(const QWidget* context) {
    const QSizeF s = screenSize(context);
    // A square window is not landscape.
    return s.width() > s.height();
}

bool isLandscapePhone(const QWidget* context) { return isLandscapeMode(context) && !isTabletUp(context); }

}  // namespace ResponsiveContextX

}  // namespace quillon
