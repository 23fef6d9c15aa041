#pragma once
// The base of the looping loading indicators: a phase from 0 to 1 that runs
// round once per period while the indicator is shown, and a paint step that is
// a function of phase, box and colour only (so tests freeze the phase and
// probe the pixels).

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace quillon {

class AnimatedIndicator : public QWidget {
    Q_OBJECT
public:
    double phase() const { return phase_; }
    int periodMs() const { return periodMs_; }
    QColor color() const { return color_; }
    void setColor(const QColor& color);

    // Stops the loop and shows the given phase (tests, still pictures).
    void freezeAt(double phase);
    bool isRunning() const;

protected:
    AnimatedIndicator(const QColor& color, int periodMs, QWidget* parent);

    virtual void paintIndicator(QPainter& painter, const QRectF& box, double phase) const = 0;

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor color_;
    int periodMs_;
    double phase_ = 0;
    bool frozen_ = false;
    QVariantAnimation* loop_;
};

}  // namespace quillon
