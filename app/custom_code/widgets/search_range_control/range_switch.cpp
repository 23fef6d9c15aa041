/*
 * Paints a check box as a track with a knob and leaves state, clicks and keys to QCheckBox.
 * sizeHint and paintEvent share the size constants, so the room asked for matches what is drawn.
 */
#include "app/custom_code/widgets/search_range_control/range_switch.h"

#include "app/loomwork/theme/loomwork_theme.h"

#include <QPainter>

namespace quillon {

namespace {
constexpr int kTrackWidth = 38;
constexpr int kTrackHeight = 22;
constexpr int kGap = 8;
}  // namespace

RangeSwitch::RangeSwitch(QWidget* parent) : QCheckBox(parent) { setCursor(Qt::PointingHandCursor); }

QSize RangeSwitch::sizeHint() const {
    const QFontMetrics fm(font());
    // The extra 6 px leave room above and below for the focus ring: at a height of 28 the track
    // starts at 3 and the ring at 1.
    return {kTrackWidth + kGap + fm.horizontalAdvance(text()) + 2, std::max(kTrackHeight, fm.height()) + 6};
}

void RangeSwitch::paintEvent(QPaintEvent*) {
    const LoomworkTheme theme = LoomworkTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(1, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? theme.primary() : theme.alternate());
    p.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);
    const double knob = kTrackHeight - 6;
    // The knob is 16 px wide and the track runs from 1 to 39, so it sits at 4 when off and at 39 -
    // 3 - 16 = 20 when on.
    const double x = isChecked() ? track.right() - 3 - knob : track.left() + 3;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
    if (hasFocus()) {
        p.setPen(QPen(theme.primary(), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-2, -2, 2, 2), kTrackHeight / 2.0 + 2, kTrackHeight / 2.0 + 2);
    }
    p.setPen(theme.primaryText());
    p.setFont(font());
    p.drawText(QRectF(track.right() + kGap, 0, width() - track.right() - kGap, height()),
               Qt::AlignLeft | Qt::AlignVCenter, text());
}

}  // namespace quillon

#include "moc_range_switch.cpp"
