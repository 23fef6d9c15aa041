/*
 * Computes wrapped rows for child widgets from their size hints. One static function does the
 * placing, and both the height query and the resize go through it, so the height reported for a
 * width agrees with where the chips land.
 */
#include "app/custom_code/widgets/oral_answer_test_control/chip_wrap.h"

#include <algorithm>

namespace quillon {

namespace {
constexpr int kGap = 8;
}  // namespace

ChipWrap::ChipWrap(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChipWrap::addChip(QWidget* chip) {
    chip->setParent(this);
    chips_ << chip;
    updateGeometry();
}

QList<QRect> ChipWrap::chipRects(const QList<QSize>& sizes, int width) {
    QList<QRect> out;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (const QSize& s : sizes) {
        const int w = std::min(s.width(), std::max(1, width));
        // The x > 0 test keeps a full-width chip from leaving an empty row above itself. At width
        // 100, chips 60 and 50 wide: the second would run from 68 to 118, so it starts the next
        // row.
        if (x > 0 && x + w > width) {
            x = 0;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        out << QRect(x, y, w, s.height());
        x += w + kGap;
        rowHeight = std::max(rowHeight, s.height());
    }
    return out;
}

QList<QSize> ChipWrap::sizes() const {
    QList<QSize> out;
    for (QWidget* chip : chips_) out << chip->sizeHint();
    return out;
}

int ChipWrap::heightForWidth(int width) const {
    int bottom = 0;
    // QRect::bottom() is y + height - 1, hence the added 1; without chips the height stays 0.
    for (const QRect& r : chipRects(sizes(), width)) bottom = std::max(bottom, r.bottom() + 1);
    return bottom;
}

QSize ChipWrap::sizeHint() const { return {300, heightForWidth(300)}; }

void ChipWrap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QList<QRect> rects = chipRects(sizes(), width());
    for (int i = 0; i < chips_.size(); ++i) chips_[i]->setGeometry(rects[i]);
}

}  // namespace quillon
