/*
 * Turns mouse input into one seek per drag and draws the position as a filled track. A press, move
 * or release goes through onChangeStart(), onChanged() and onChangeEnd(), in that order.
 * visibleValue_ is what the bar shows: setPosition() writes it between drags, the pointer during
 * one. valueAt() and thumbCentreX() use the same track rectangle, so the fill ends under the
 * pointer.
 */
#include "app/loomwork/audio_player_widget/position_seek_widget.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace quillon {

PositionSeekWidget::PositionSeekWidget(qint64 positionMs, qint64 durationMs, SeekTo seekTo, const QColor& activeColor,
                                       const QColor& inactiveColor, QWidget* parent)
    : QWidget(parent),
      positionMs_(positionMs),
      durationMs_(std::max<qint64>(0, durationMs)),
      seekTo_(std::move(seekTo)),
      active_(activeColor),
      inactive_(inactiveColor),
      visibleValue_(positionMs) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void PositionSeekWidget::setPosition(qint64 positionMs) {
    positionMs_ = positionMs;
    if (!dragging_) visibleValue_ = positionMs;
    update();
}

void PositionSeekWidget::setDuration(qint64 durationMs) {
    durationMs_ = std::max<qint64>(0, durationMs);
    update();
}

void PositionSeekWidget::setColors(const QColor& active, const QColor& inactive) {
    active_ = active;
    inactive_ = inactive;
    update();
}

double PositionSeekWidget::percent() const {
    // The duration is zero until one is known, and dividing by it would give no usable share.
    if (durationMs_ == 0) return 0;
    return double(visibleValue_) / double(durationMs_);
}

// A position past the end is held at the duration: 65000 of 60000 ms gives 60000.
double PositionSeekWidget::sliderValue() const { return std::min(percent(), 1.0) * double(durationMs_); }

void PositionSeekWidget::onChangeStart() { dragging_ = true; }

void PositionSeekWidget::onChanged(double value) {
    visibleValue_ = qint64(std::floor(value));
    update();
}

// dragging_ is cleared before the seek, so position events that the seek sets off already move the
// bar again.
void PositionSeekWidget::onChangeEnd() {
    dragging_ = false;
    update();
    if (seekTo_) seekTo_(visibleValue_);
}

SliderTrackTheme PositionSeekWidget::trackTheme() const {
    SliderTrackTheme t;
    t.trackHeight = kTrackHeight;
    t.activeTrackColor = active_;
    t.inactiveTrackColor = inactive_;
    t.disabledActiveTrackColor = QColor(0, 0, 0, 82);
    t.disabledInactiveTrackColor = QColor(0, 0, 0, 31);
    t.overlayRadius = kOverlayRadius;
    return t;
}

double PositionSeekWidget::thumbCentreX() const {
    const QRectF track = LoomworkRoundedRectSliderTrackShape::preferredRect(QRectF(rect()), trackTheme());
    const double max = sliderMax();
    // With no duration the fill stays at the left end.
    const double share = max > 0 ? std::clamp(sliderValue() / max, 0.0, 1.0) : 0.0;
    return track.left() + share * track.width();
}

double PositionSeekWidget::valueAt(double x) const {
    const QRectF track = LoomworkRoundedRectSliderTrackShape::preferredRect(QRectF(rect()), trackTheme());
    if (track.width() <= 0) return 0;
    // In a bar 300 wide the track runs from 12 to 288, so x = 150 is half way, or 100000 for a
    // duration of 200000 ms. Points beyond either end give 0 or the full duration.
    return std::clamp((x - track.left()) / track.width(), 0.0, 1.0) * sliderMax();
}

QSize PositionSeekWidget::sizeHint() const { return {200, int(2 * kOverlayRadius)}; }
QSize PositionSeekWidget::minimumSizeHint() const { return {int(4 * kOverlayRadius), int(2 * kOverlayRadius)}; }

void PositionSeekWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double x = thumbCentreX();
    LoomworkRoundedRectSliderTrackShape::paint(p, QRectF(rect()), trackTheme(), x, isEnabled() ? 1.0 : 0.0);
    if (dragging_) {
        p.setPen(Qt::NoPen);
        // fromRgba() keeps the alpha of the constant; building a QColor straight from it would
        // make the circle opaque.
        p.setBrush(QColor::fromRgba(kOverlayColor));
        p.drawEllipse(QPointF(x, height() / 2.0), kOverlayRadius, kOverlayRadius);
    }
}

void PositionSeekWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The press already moves the bar to the pointer, so a click without any movement seeks there
    // on release.
    onChangeStart();
    onChanged(valueAt(event->position().x()));
}

void PositionSeekWidget::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) onChanged(valueAt(event->position().x()));
}

void PositionSeekWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing another button during a drag does not end it.
    if (event->button() == Qt::LeftButton && dragging_) onChangeEnd();
}

}  // namespace quillon

#include "moc_position_seek_widget.cpp"
