/*
 * Paints a round button whose look follows a single flag, recording or idle. setRecording()
 * changes the flag and starts or stops an endless animation, whose current factor paintEvent()
 * reads through scale().
 */
#include "app/custom_code/widgets/oral_control/oral_record_button.h"

#include "app/loomwork/controls/material_icons.h"

#include <QPainter>
#include <QVariantAnimation>

namespace quillon::oral {

using namespace Qt::StringLiterals;

OralRecordButton::OralRecordButton(QWidget* parent) : QPushButton(parent) {
    setFixedSize(62, 62);  // room for the beat beyond the 56 circle
    setCursor(Qt::PointingHandCursor);
    pulse_ = new QVariantAnimation(this);
    pulse_->setDuration(1600);
    // Start and end are equal, so the endless loop runs on without a jump.
    pulse_->setStartValue(1.0);
    pulse_->setKeyValueAt(0.5, 1.1);
    pulse_->setEndValue(1.0);
    pulse_->setEasingCurve(QEasingCurve::InOutSine);
    pulse_->setLoopCount(-1);
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // The last factor stays here after a stop, but scale() answers 1.0 while idle, so the
        // button returns to its plain size.
        scale_ = v.toDouble();
        if (recording_) update();
    });
}

void OralRecordButton::setRecording(bool recording) {
    if (recording == recording_) return;
    recording_ = recording;
    if (recording)
        pulse_->start();
    else
        pulse_->stop();
    update();
}

void OralRecordButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.4);
    const QColor ring = recording_ ? QColor(229, 57, 53) : QColor(92, 107, 192);
    const QColor fill = recording_ ? QColor(255, 235, 238) : QColor(232, 234, 246);
    // The pen is 3 wide and straddles the outline, so half of it comes off: 26.5 idle and 29.3 at
    // the peak. The outer edge then reaches 30.8, just inside the 31 from centre to border.
    const double radius = 28.0 * scale() - 1.5;
    const QPointF centre = QRectF(rect()).center();
    p.setPen(QPen(ring, 3));
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
    // The microphone while idle, the stop square while recording, in the ring's colour.
    const double glyph = 28.0 * scale();
    MaterialIcons::icon(recording_ ? u"stop"_s : u"mic"_s)
        .painter(p, QRectF(centre.x() - glyph / 2, centre.y() - glyph / 2, glyph, glyph), ring);
}

}  // namespace quillon::oral
