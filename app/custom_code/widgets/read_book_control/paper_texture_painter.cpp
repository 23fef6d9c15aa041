/*
 * Paints a paper-like texture from pseudo-random numbers: large faint blotches, fine specks, thin
 * fibres and a darker rim, in that order. The generator starts from the same seed on each call, so
 * repaints at one size look identical.
 */
#include "app/custom_code/widgets/read_book_control/paper_texture_painter.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <random>

namespace quillon {

namespace {

// next real: uniform in [0, 1); next int(n): uniform in 0..n-1.
class Draws {
public:
    explicit Draws(std::uint32_t seed) : engine_(seed) {}
    // The engine yields 32-bit values; dividing by 2 to the power 32 keeps the result below 1.
    double real() { return double(engine_()) / 4294967296.0; }
    int integer(int n) { return int(engine_() % std::uint32_t(n)); }

private:
    std::mt19937 engine_;
};

const QColor kBrown(121, 85, 72);

QColor brownWithAlpha(int alpha) {
    QColor c = kBrown;
    c.setAlpha(alpha);
    return c;
}

}  // namespace

void PaperTexturePainter::paint(QPainter& painter, QSizeF size) {
    const double w = size.width();
    const double h = size.height();
    if (w <= 0 || h <= 0) return;
    Draws next(kSeed);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    for (int i = 0; i < 30; ++i) {
        // Each draw has its own statement because C++ leaves the evaluation order of function
        // arguments open. Adding, removing or swapping a draw shifts all values after it and
        // changes the texture.
        const double x = next.real() * w;
        const double y = next.real() * h;
        const double radius = next.real() * 60 + 20;
        const int red = 180 + next.integer(40);
        const int green = 150 + next.integer(40);
        const int blue = 110 + next.integer(30);
        const double opacity = next.real() * 0.04 + 0.01;
        painter.setBrush(QColor::fromRgbF(red / 255.0, green / 255.0, blue / 255.0, opacity));
        painter.drawEllipse(QPointF(x, y), radius, radius);
    }
    for (int i = 0; i < 800; ++i) {
        const double x = next.real() * w;
        const double y = next.real() * h;
        const double radius = next.real() + 0.2;
        const int alpha = 3 + next.integer(14);
        painter.setBrush(brownWithAlpha(alpha));
        painter.drawEllipse(QPointF(x, y), radius, radius);
    }
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < 25; ++i) {
        const double y = next.real() * h;
        const double x1 = next.real() * w * 0.3;
        // At width 1000 a fibre starts before 300 and is shorter than 400, so it ends before 700.
        const double x2 = x1 + next.real() * w * 0.4;
        const int alpha = 3 + next.integer(10);
        QPen pen(brownWithAlpha(alpha), 0.4);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(x1, y), QPointF(x2, y));
    }
    painter.setPen(Qt::NoPen);
    // The radius follows the shorter side: at 400 by 800 it is 360, while the corners lie about
    // 447 away. Padding holds the final tint out there.
    QRadialGradient vignette(QPointF(w / 2, h / 2), 0.9 * std::min(w, h));
    // The same brown at alpha 0, so only the opacity changes towards the rim.
    vignette.setColorAt(0, QColor(121, 85, 72, 0));
    vignette.setColorAt(1, brownWithAlpha(12));
    vignette.setSpread(QGradient::PadSpread);
    painter.fillRect(QRectF(0, 0, w, h), vignette);
    painter.restore();
}

}  // namespace quillon
