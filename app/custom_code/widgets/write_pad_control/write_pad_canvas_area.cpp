/*
 * Lays out the writing box with a pinyin row below it when not in landscape, paints the frames and
 * the row, and reads the mouse events that reach it as taps or swipes. relayout stores the
 * rectangles that painting and tapping then use, and refresh runs it again only when the row comes
 * or goes. A press restarts the velocity tracker, moves feed it, and the release becomes either a
 * tap on the row or a swipe passed to onSwipe.
 */
#include "app/custom_code/widgets/write_pad_control/write_pad_canvas_area.h"

#include "app/custom_code/actions/write_pad/write_pad_session.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_surface.h"
#include "app/loomwork/controls/material_icons.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {
// The height the column sets aside; the row's own rectangle is 8 less, so 44.
constexpr double kPinyinRowHeight = 52;
// A press that moves less than this is a tap, not a pan.
constexpr double kPanSlop = 8;

QString tonedPinyin(const QString& pinyin) {
    try {
        return convertPinyinTone(pinyin);
    } catch (...) {
        // The pinyin is shown as it came if the conversion throws, since an exception must not
        // leave a paint event.
        return pinyin;
    }
}
}  // namespace

WritePadCanvasArea::WritePadCanvasArea(WritePadSession& session, HanZiWidgetServices views, QWidget* parent)
    : QWidget(parent), session_(session) {
    setObjectName(QStringLiteral("writePadCanvas"));
    surface_ = new WritePadSurface(session_, std::move(views), this);
    // Spares Qt painting the frame beneath the surface, on condition that the surface fills all of
    // its own pixels.
    surface_->setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void WritePadCanvasArea::setDark(bool dark) {
    dark_ = dark;
    update();
}

// relayout and refresh both ask here, so they agree on when the row exists.
bool WritePadCanvasArea::hasPinyinRow() const {
    return !layout_.landscape && session_.currentZi() && !session_.currentZi()->pinyin().isEmpty();
}

void WritePadCanvasArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void WritePadCanvasArea::relayout() {
    const double w = width(), h = height();
    layout_ = WritePadCanvasLayout::of(w, h);
    const double s = layout_.boxSide;
    if (layout_.landscape) {
        box_ = QRectF((w - s) / 2, std::max(4.0, (h - s) / 2), s, s);
        pinyinRow_ = {};
    } else {
        // The box with its 16 margins and the pinyin row, centred as one column.
        const double column = s + 32 + (hasPinyinRow() ? kPinyinRowHeight : 0);
        // With h = 600, s = 400 and the row, the column is 400 + 32 + 52 = 484, so the box starts
        // at 58 + 16 = 74. When the column does not fit, the box starts at 16.
        const double top = std::max(0.0, (h - column) / 2) + 16;
        box_ = QRectF((w - s) / 2, top, s, s);
        const double rowWidth = std::min(s, w - 24);
        pinyinRow_ =
            hasPinyinRow() ? QRectF((w - rowWidth) / 2, box_.bottom() + 12, rowWidth, kPinyinRowHeight - 8) : QRectF();
    }
    // The surface lies inside the frames, 2.5 + 8 + 3 = 13.5 in from each edge, so it is 27
    // smaller than the box. Its width is whole pixels, so a difference under 1 is only rounding
    // and needs no new size.
    if (std::abs(surface_->width() - (s - 27)) >= 1 || session_.canvasSize() != s) surface_->setBoxSide(s);
    surface_->move(QPoint(int(std::round(box_.x() + 13.5)), int(std::round(box_.y() + 13.5))));
    update();
}

void WritePadCanvasArea::refresh() {
    const bool row = hasPinyinRow();
    if (row != !pinyinRow_.isEmpty()) relayout();
    surface_->refresh();
    update();
}

void WritePadCanvasArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The outer frame, 2.5 wide, then 8 of padding and the cream inner frame, 3 wide.
    const QRectF outer = box_.adjusted(1.25, 1.25, -1.25, -1.25);
    p.setPen(Qt::NoPen);
    p.setBrush(dark_ ? QColor(0, 0, 0, 60) : QColor(121, 85, 72, 30));
    p.drawRoundedRect(outer.translated(0, 4), 18, 18);
    p.setPen(QPen(dark_ ? QColor(100, 116, 139) : QColor(161, 136, 127), 2.5));
    p.setBrush(dark_ ? QColor(30, 41, 59) : QColor(255, 255, 255));
    p.drawRoundedRect(outer, 18, 18);
    // 10.5 is the outer frame and the padding; 1.5 more is half the pen, which keeps the 3-wide
    // line inside.
    const QRectF inner = box_.adjusted(10.5 + 1.5, 10.5 + 1.5, -10.5 - 1.5, -10.5 - 1.5);
    p.setPen(QPen(dark_ ? QColor(71, 85, 105) : QColor(215, 204, 200), 3));
    p.setBrush(QColor(255, 253, 245));
    p.drawRoundedRect(inner, 10, 10);

    // The character is tested as well because the row's rectangle dates from the last layout.
    if (pinyinRow_.isEmpty() || !session_.currentZi()) return;
    const QString pinyin = tonedPinyin(session_.currentZi()->pinyin());
    const QString counter = QStringLiteral("%1/%2").arg(session_.currentStrokeIndex() + 1).arg(session_.strokeCount());
    QFont big = font();
    big.setPixelSize(28);
    big.setBold(true);
    QFont small = font();
    small.setPixelSize(14);
    const double gap = 10, icon = 26;
    const double pinyinWidth = QFontMetricsF(big).horizontalAdvance(pinyin);
    const double counterWidth = QFontMetricsF(small).horizontalAdvance(counter);
    const double content = icon + gap + pinyinWidth + gap + counterWidth;
    // Only ever shrinks: a content of 300 in a row of 240 is drawn at 0.8.
    const double scale = std::min(1.0, pinyinRow_.width() / std::max(1.0, content));
    p.save();
    // With the origin at the row's centre the content stays centred at any scale, and x runs from
    // -content / 2.
    p.translate(pinyinRow_.center());
    p.scale(scale, scale);
    double x = -content / 2;
    const QColor text = dark_ ? QColor(241, 245, 249) : QColor(62, 39, 35);
    MaterialIcons::icon(QStringLiteral("volume_up"), QColor(25, 118, 210), icon)
        .paint(p, QRectF(x, -icon / 2, icon, icon));
    x += icon + gap;
    p.setFont(big);
    p.setPen(text);
    p.drawText(QRectF(x, -24, pinyinWidth + 1, 48), Qt::AlignVCenter | Qt::AlignLeft, pinyin);
    x += pinyinWidth + gap;
    p.setFont(small);
    p.setPen(dark_ ? QColor(148, 163, 184) : QColor(117, 117, 117));
    p.drawText(QRectF(x, -12, counterWidth + 1, 24), Qt::AlignVCenter | Qt::AlignLeft, counter);
    p.restore();
}

void WritePadCanvasArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = true;
    panning_ = false;
    pressAt_ = event->position();
    // Reports left from the last pan would distort the new velocity.
    tracker_.reset();
    tracker_.add(qint64(event->timestamp()), event->position());
}

void WritePadCanvasArea::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) return;
    // Once a pan, the gesture stays one, even if the pointer returns to where it was pressed.
    if (!panning_ && QLineF(pressAt_, event->position()).length() >= kPanSlop) panning_ = true;
    tracker_.add(qint64(event->timestamp()), event->position());
}

void WritePadCanvasArea::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    pressed_ = false;
    if (!panning_) {
        // A tap elsewhere does nothing, and it never reaches the swipe test below.
        if (pinyinRow_.contains(event->position()) && onPinyinTap) onPinyinTap();
        return;
    }
    panning_ = false;
    const SwipeAction action = swipeActionFor(tracker_.velocity(qint64(event->timestamp())));
    if (action != SwipeAction::none && onSwipe) onSwipe(action);
}

}  // namespace quillon

#include "moc_write_pad_canvas_area.cpp"
