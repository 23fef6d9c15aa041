/*
 * Each function here hands one fixed glyph name to MaterialIcons::icon, together with the caller's
 * colour and size unchanged, and returns the icon it gets back. Callers therefore never spell a
 * glyph name themselves, and replacing a glyph means changing one string. Nothing is kept between
 * calls, so a new colour or size simply needs a new call.
 */
#include "app/loomwork/controls/stock_icons.h"

#include "app/loomwork/controls/material_icons.h"

namespace quillon::StockIcons {

LWIcon playCircleFilled(const QColor& color, double size) {
    return MaterialIcons::icon(QStringLiteral("play_circle_filled"), color, size);
}
LWIcon pauseCircleFilled(const QColor& color, double size) {
    return MaterialIcons::icon(QStringLiteral("pause_circle_filled"), color, size);
}
LWIcon systemUpdate(const QColor& color, double size) {
    return MaterialIcons::icon(QStringLiteral("system_update"), color, size);
}
LWIcon arrowDropDown(const QColor& color, double size) {
    return MaterialIcons::icon(QStringLiteral("arrow_drop_down"), color, size);
}
LWIcon keyboardArrowDown(const QColor& color, double size) {
    return MaterialIcons::icon(QStringLiteral("keyboard_arrow_down"), color, size);
}
LWIcon close(const QColor& color, double size) { return MaterialIcons::icon(QStringLiteral("close"), color, size); }
LWIcon check(const QColor& color, double size) { return MaterialIcons::icon(QStringLiteral("check"), color, size); }

}  // namespace quillon::StockIcons
