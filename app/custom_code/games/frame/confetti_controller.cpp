/*
 * Runs a confetti burst as a frame-by-frame simulation. play() emits a first batch, advance()
 * turns elapsed time into whole frames, and each frame may emit again before it moves and prunes
 * the particles. paint() only reads the result, so repainting does not change the burst.
 */
#include "app/custom_code/games/frame/confetti_controller.h"

#include "app/loomwork/util/random_source.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

namespace {

// Eight seconds of frames, 480, after which a particle is dropped wherever it is.
constexpr int kMaxAgeFrames = 60 * 8;

const QRgb kColours[] = {0xFFFF5252, 0xFFFFD740, 0xFF69F0AE, 0xFF40C4FF, 0xFFE040FB, 0xFFFF6E40, 0xFFFFFFFF};

}  // namespace

ConfettiOptions ConfettiOptions::completion(bool confettiWin) {
    ConfettiOptions o;
    // The expected number of particles per frame rises from 50 x 0.05 = 2.5 to 100 x 0.03 = 3, in
    // fewer but larger batches.
    if (confettiWin) {
        o.particlesPerEmission = 100;
        o.emissionFrequency = 0.03;
    }
    return o;
}

ConfettiController::ConfettiController(RandomSource& random, ConfettiOptions options)
    : random_(random), options_(options) {}

double ConfettiController::uniform() {
    // Dividing by one more than the largest draw keeps the result below 1.
    constexpr int kSteps = 1 << 20;
    return random_.nextInt(0, kSteps - 1) / double(kSteps);
}

// A replay restarts the clock but leaves earlier particles in flight and keeps counting emissions.
void ConfettiController::play() {
    played_ = true;
    emitting_ = true;
    frames_ = 0;
    elapsedMs_ = 0;
    emitBatch();
}

void ConfettiController::emitBatch() {
    ++emissions_;
    for (int i = 0; i < options_.particlesPerEmission; ++i) {
        // The order of the draws below is part of what a seed fixes; adding or moving one changes
        // the burst.
        ConfettiParticle p;
        const double angle = uniform() * 2 * std::numbers::pi;
        const double force = options_.minBlastForce + uniform() * (options_.maxBlastForce - options_.minBlastForce);
        p.velocity = QPointF(std::cos(angle) * force, std::sin(angle) * force);
        if (options_.colours.empty())
            p.color = QColor::fromRgba(kColours[random_.nextInt(0, int(std::size(kColours)) - 1)]);
        else
            p.color = QColor::fromRgba(options_.colours[random_.nextInt(0, int(options_.colours.size()) - 1)]);
        if (options_.minSize.isEmpty()) {
            p.round = random_.nextInt(0, 3) == 0;
            const double w = 6 + uniform() * 6;
            p.size = p.round ? QSizeF(w * 0.8, w * 0.8) : QSizeF(w, w * (0.4 + uniform() * 0.3));
        } else {
            // One draw scales both sides, so width and height grow together between the two sizes.
            const double t = uniform();
            p.size = options_.minSize + (options_.maxSize - options_.minSize) * t;
        }
        p.angle = uniform() * 2 * std::numbers::pi;
        p.spin = (uniform() - 0.5) * 0.3;
        particles_.push_back(p);
    }
}

void ConfettiController::advance(double ms) {
    if (!played_ || ms <= 0) return;
    // Frames are counted from the total time, so many small steps and one
    // large step run the same frames.
    elapsedMs_ += ms;
    // The small addition stops rounding from losing a frame: a sum just under 50 ms could give
    // 2.9999999999 and be cut to 2 instead of 3.
    const long long due = static_cast<long long>(elapsedMs_ * 60.0 / 1000.0 + 1e-9);
    while (frames_ < due) frame();
}

void ConfettiController::frame() {
    ++frames_;
    if (emitting_) {
        // The end is tested before the chance, so the frame that ends the burst emits nothing.
        if (frames_ * kFrameMs >= options_.durationMs)
            emitting_ = false;
        else if (uniform() < options_.emissionFrequency)
            emitBatch();
    }
    const double keep = 1.0 - options_.particleDrag;
    for (ConfettiParticle& p : particles_) {
        // Gravity is added before drag, so falling speed levels off: with the defaults, (3.8 +
        // 0.2) x 0.95 = 3.8 pixels per frame.
        p.velocity = QPointF(p.velocity.x() * keep, (p.velocity.y() + options_.gravity) * keep);
        p.position += p.velocity;
        p.angle += p.spin;
        ++p.ageFrames;
    }
    // The top edge is not tested, because a particle thrown above the area can still fall back
    // into it.
    std::erase_if(particles_, [this](const ConfettiParticle& p) {
        return p.ageFrames > kMaxAgeFrames || p.position.y() > area_.bottom() || p.position.x() < area_.left() - 50 ||
               p.position.x() > area_.right() + 50;
    });
}

void ConfettiController::paint(QPainter& painter, QPointF origin) const {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const ConfettiParticle& p : particles_) {
        const QPointF c = origin + p.position;
        painter.setBrush(p.color);
        if (p.round) {
            painter.drawEllipse(c, p.size.width() / 2, p.size.height() / 2);
            continue;
        }
        // A spinning strip, drawn as its four turned corners.
        const double cs = std::cos(p.angle), sn = std::sin(p.angle);
        const double hw = p.size.width() / 2, hh = p.size.height() / 2;
        // Half the width along the strip's direction and half the height at right angles to it;
        // the corners are their sums and differences around c.
        const QPointF ax(cs * hw, sn * hw), ay(-sn * hh, cs * hh);
        const QPointF quad[4] = {c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay};
        painter.drawConvexPolygon(quad, 4);
    }
    painter.restore();
}

}  // namespace quillon
