#pragma once
// A drop-down of the exam screen over plain labels: the screen sets the
// labels and the shown entry and hears the user's choice by index.

#include "app/loomwork/controls/drop_down_menu.h"
#include "app/loomwork/controls/loomwork_drop_down_base.h"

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

}  // namespace quillon
