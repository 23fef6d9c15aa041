/*
 * Runs a phase from 0 to 1 in a loop and repaints at each step, passing the phase to
 * paintIndicator(). The loop starts when the widget is shown and stops when it is hidden, so a
 * hidden indicator costs no timer work.
 */
#include "app/loomwork/controls/animated_indicator.h"

#include <QPainter>
#include <QVariantAnimation>

namespace quillon {

AnimatedIndicator::AnimatedIndicator(const QColor& color, int periodMs, QWidget* parent)
    : QWidget(parent), color_(color), periodMs_(qMax(1, periodMs)), loop_(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    loop_->setStartValue(0.0);
    loop_->setEndValue(1.0);
    loop_->setDuration(periodMs_);
    // -1 repeats the animation until stop() is called.
    loop_->setLoopCount(-1);
    connect(loop_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        phase_ = v.toDouble();
        update();
    });
}

void AnimatedIndicator::setColor(const QColor& color) {
    color_ = color;
    update();
}

void AnimatedIndicator::freezeAt(double phase) {
    // Keeps showEvent() from starting the loop again and overwriting the fixed phase.
    frozen_ = true;
    loop_->stop();
    // Keeps only the part within one turn: 2.25 becomes 0.25 and -0.25 becomes 0.75.
    phase_ = phase - std::floor(phase);
    update();
}

bool AnimatedIndicator::isRunning() const { return loop_->state() == QAbstractAnimation::Running; }

void AnimatedIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintIndicator(p, QRectF(rect()), phase_);
}

void AnimatedIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!frozen_ && loop_->state() != QAbstractAnimation::Running) loop_->start();
}

void AnimatedIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    loop_->stop();
}

}  // namespace quillon

#include "moc_animated_indicator.cpp"
