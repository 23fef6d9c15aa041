#pragma once
// A drop-down of the exam screen over plain labels: the screen sets the
// labels and the shown entry and hears the user's choice by index.

#include "app/loomwork/controls/drop_down_menu.h"
#include "app/loomwork/controls/loomwork_drop_down_base.h"
#include "app/loomwork/theme/loomwork_theme.h"
#include "app/loomwork/controls/material_icons.h"

#include <QMarginsF>

#include <algorithm>

namespace quillon {

class ExamDropDown : public LoomworkDropDownBase {
    Q_OBJECT
public:
    using LoomworkDropDownBase::LoomworkDropDownBase;
    // -1 shows the hint.
    void show(const QStringList& labels, int shownIndex) {
        setLabels(labels);
        setShownIndex(shownIndex);
    }
};

// The screen's drop-downs look alike: a hint, a width, the theme's colours.
inline LoomworkDropDownLook examDropDownLook(const LoomworkTheme& theme, const QString& hint, int width,
                                             int height = 44) {
    LoomworkDropDownLook look;
    look.hintText = hint;
    look.width = std::max(60, width);
    look.height = height;
    look.fillColor = theme.secondaryBackground();
    look.textStyle.color = theme.primaryText();
    look.borderWidth = 1;
    look.borderColor = theme.alternate();
    look.elevation = 0;
    look.margin = QMarginsF(12, 4, 8, 4);
    look.icon = MaterialIcons::icon(QStringLiteral("keyboard_arrow_down"), theme.secondaryText(), 22);
    return look;
}

}  // namespace quillon
