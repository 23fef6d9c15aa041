/*
 * Draws each snowflake pattern once per pixel size into a static cache, then places the kept image
 * turned and faded. paintSnowflake() rounds the wanted width, and snowflakeImage() finds the image
 * or has drawFlake() make it. Nothing is removed from the cache, but the limits on kind and side
 * keep it to 3 x 512 images. It has no lock, so calls must come from one thread at a time.
 */
#include "app/custom_code/games/pinyin_rain/snowflake_painter.h"

#include "app/custom_code/games/arcade/banded_paint.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillon {

namespace {

void drawFlake(QPainter& p, double side, int kind) {
    const double r = side / 2;
    QPen pen(Qt::white, std::max(1.0, side / 14), Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.translate(r, r);
    for (int arm = 0; arm < 6; ++arm) {
        // Each arm is drawn pointing up and turned into place. Restoring after each one keeps the
        // turns from adding up.
        p.save();
        p.rotate(arm * 60.0);
        // The 0.92 leaves room for the round line end: at side 140 the arm reaches 64.4 and half
        // the pen adds 5, just inside the radius of 70.
        const double reach = r * 0.92;
        p.drawLine(QPointF(0, 0), QPointF(0, -reach));
        switch (kind) {
        case 0:  // two pairs of branches
            for (const double at : {0.45, 0.7}) {
                // Branches shorten towards the tip: 0.33 of the arm at 0.45, about 0.19 at 0.7.
                const double b = reach * (1.05 - at) * 0.55;
                p.drawLine(QPointF(0, -reach * at), QPointF(-b, -reach * at - b));
                p.drawLine(QPointF(0, -reach * at), QPointF(b, -reach * at - b));
            }
            break;
        case 1:  // a small diamond near the tip
        {
            const double at = reach * 0.62, w = reach * 0.16;
            QPainterPath d;
            d.moveTo(0, -at + w);
            d.lineTo(w, -at);
            d.lineTo(0, -at - w);
            d.lineTo(-w, -at);
            d.closeSubpath();
            p.drawPath(d);
            break;
        }
        default:  // one pair of long branches
        {
            const double at = reach * 0.5, b = reach * 0.32;
            p.drawLine(QPointF(0, -at), QPointF(-b, -at - b * 0.8));
            p.drawLine(QPointF(0, -at), QPointF(b, -at - b * 0.8));
            break;
        }
        }
        p.restore();
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), side / 14, side / 14);
}

}  // namespace

const QImage& snowflakeImage(int kind, int side) {
    static QHash<quint64, QImage> cache;
    // C++ keeps the sign in a remainder, so 3 is added before the second one: kind -1 becomes 2.
    kind = ((kind % 3) + 3) % 3;
    side = std::clamp(side, 1, 512);
    const quint64 key = (quint64(kind) << 32) | quint64(side);
    auto it = cache.find(key);
    if (it == cache.end()) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        drawFlake(p, side, kind);
        // Ended before the insert, as QImage makes a deep copy while a painter is active on it.
        p.end();
        it = cache.insert(key, image);
    }
    // The reference points into the hash, and inserting another size may move the entries, so use
    // it before asking for another flake.
    return *it;
}

void paintSnowflake(QPainter& painter, QPointF centre, double side, double rotation, int kind, double opacity) {
    if (side < 1 || opacity <= 0) return;
    const QImage& image = snowflakeImage(kind, int(std::lround(side)));
    painter.save();
    // Multiplied with the painter's own opacity, so a flake at 0.5 in a scene at 0.5 is drawn at
    // 0.25.
    painter.setOpacity(painter.opacity() * std::clamp(opacity, 0.0, 1.0));
    painter.translate(centre);
    painter.rotate(rotation * 180.0 / std::numbers::pi);
    // Taken from the image and not from side, so the flake stays centred after rounding: a side of
    // 30.4 gives an image of 30 and a half of 15.
    const double half = image.width() / 2.0;
    // Turned, the flake's antialiased edges make many spans a row: drawn in bands on this thread.
    paintInBands(painter, QRectF(-half, -half, image.width(), image.height()),
                 [&] { painter.drawImage(QPointF(-half, -half), image); });
    painter.restore();
}

}  // namespace quillon
