#pragma once
// A confetti burst as plain rules: particles blasted from one point in every
// direction, pulled down by gravity and slowed by drag, emitted for a fixed
// time. Time moves only through advance(), in fixed frames of 1/60 s, and
// every draw comes from the given random source, so a seed fixes the whole
// burst. Positions are relative to the emitter.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <QRgb>

#include <vector>

class QPainter;

namespace quillon {

class RandomSource;

struct ConfettiOptions {
    int particlesPerEmission = 50;
    // The chance that a frame emits a batch while the burst runs.
    double emissionFrequency = 0.05;
    double minBlastForce = 5;  // starting speed, pixels per frame
    double maxBlastForce = 20;
    double gravity = 0.2;        // pixels per frame, per frame
    double particleDrag = 0.05;  // share of the speed lost per frame
    int durationMs = 3000;
    // The burst's colours; empty: the default mix.
    std::vector<QRgb> colours;
    // The strips' size range; an empty minimum: the default small strips and dots.
    QSizeF minSize;
    QSizeF maxSize;

    // The completion dialog's burst: twice the particles at a lower
    // frequency for a pupil who owns the "confetti_win" item.
    static ConfettiOptions completion(bool confettiWin);
};

struct ConfettiParticle {
    QPointF position;
    QPointF velocity;
    QColor color;
    QSizeF size;
    double angle = 0;  // radians, clockwise
    double spin = 0;   // radians per frame
    bool round = false;
    int ageFrames = 0;
};

class ConfettiController {
public:
    static constexpr double kFrameMs = 1000.0 / 60.0;

    // The random source must outlive the controller.
    ConfettiController(RandomSource& random, ConfettiOptions options);

    // Particles that leave this area (relative to the emitter) are dropped.
    void setArea(const QRectF& area) { area_ = area; }
    // Starts the burst: a first batch at once, then batches by chance each frame.
    void play();
    void stop() { emitting_ = false; }
    void advance(double ms);

    const std::vector<ConfettiParticle>& particles() const { return particles_; }
    const ConfettiOptions& options() const { return options_; }
    bool isEmitting() const { return emitting_; }
    // Played, no longer emitting and every particle gone.
    bool isFinished() const { return played_ && !emitting_ && particles_.empty(); }
    int emissions() const { return emissions_; }
    long long framesRun() const { return frames_; }

    // Draws the particles with the emitter at origin.
    void paint(QPainter& painter, QPointF origin) const;

private:
    void frame();
    void emitBatch();
    double uniform();

    RandomSource& random_;
    ConfettiOptions options_;
    QRectF area_{-2000, -2000, 4000, 4000};
    std::vector<ConfettiParticle> particles_;
    bool played_ = false;
    bool emitting_ = false;
    double elapsedMs_ = 0;
    long long frames_ = 0;
    int emissions_ = 0;
};

}  // namespace quillon
