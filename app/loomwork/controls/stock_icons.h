#pragma once
// The few Material glyphs the stock controls need, by meaning, from the icon font.

#include "app/loomwork/controls/lw_icon.h"

namespace quillon::StockIcons {

LWIcon playCircleFilled(const QColor& color, double size = 24);
LWIcon pauseCircleFilled(const QColor& color, double size = 24);
LWIcon systemUpdate(const QColor& color, double size = 24);
LWIcon arrowDropDown(const QColor& color, double size = 24);
LWIcon keyboardArrowDown(const QColor& color, double size = 24);
LWIcon close(const QColor& color, double size = 24);
LWIcon check(const QColor& color, double size = 24);

}  // namespace quillon::StockIcons
