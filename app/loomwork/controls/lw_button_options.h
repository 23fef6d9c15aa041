#pragma once
// The look of the framework button.

#include "app/loomwork/controls/lw_shape.h"
#include "app/loomwork/theme/text_style.h"

#include <QColor>
#include <QMarginsF>

#include <optional>

namespace quillon {

struct LWButtonOptions {
    // Label style; its colour is the button's foreground colour (white when unset).
    // A font size of 0 makes the button icon-only.
    TextStyle textStyle;
    double elevation = 0;
    double height = 40;
    // Absent: as wide as the content.
    std::optional<double> width;
    QMarginsF contentPadding;
    std::optional<QColor> color;
    // Spacing around the icon; zero when absent.
    std::optional<QMarginsF> iconPadding;
    LWCornerRadii borderRadius;
    // Outline; none when absent.
    std::optional<LWBorderSide> borderSide;
};

}  // namespace quillon
