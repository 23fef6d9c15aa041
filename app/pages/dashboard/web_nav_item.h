#pragma once
// One entry of the sidebar home: its icon, its label in the current language,
// an optional picture shown instead of the icon, and its tint.

#include "app/loomwork/controls/lw_icon.h"

#include <QColor>
#include <QString>

#include <optional>

namespace quillon {

struct WebNavItem {
    LWIcon icon;
    QString label;
    std::optional<QString> imageAsset;
    QColor color;
};

}  // namespace quillon
