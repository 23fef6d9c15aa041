#pragma once
// The room game page's 3-2-1: a dark veil with the number in the centre.
// Each new number pops in from 0.6 to full size in 350 ms with an
// overshooting ease-out, on the frame clock given; the clock is listened to
// only while a number pops in.

#include <QWidget>

namespace quillon {

class FrameClock;

class CountdownOverlay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPopMs = 350;
    static constexpr int kVeilAlpha = 170;

    CountdownOverlay(FrameClock* clock, QWidget* parent = nullptr);
    ~CountdownOverlay() override;

    int value() const { return value_; }
    // Shows a number; a new one pops in.
    void setValue(int value);
    // The number's scale now (0.6 at the start of a pop-in, 1 at rest).
    double scale() const;
    // The pop-in curve at t in 0..1.
    static double popScale(double t);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void stopListening();

    FrameClock* clock_;
    int value_ = 0;
    long long popStart_ = -1;
    long long now_ = 0;
    int tickId_ = 0;
};

}  // namespace quillon
