/*
 * Draws small flat scenes with QPainter, choosing one by the theme name found in an asset path;
 * the image itself is not loaded. paint works out a unit length s and a bottom-centre point from
 * the box, then places the shapes as multiples of s from that point, so a scene scales as a whole.
 * Small helpers draw the shapes that scenes share. They rely on the painter having no pen, so a
 * branch that sets one must do so after its outline-free shapes or clear it again.
 */
#include "app/custom_code/widgets/read_book_control/reader_theme_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace quillon {

namespace {

// Draws with whatever pen is current; an outline appears if the caller has left one set.
void circle(QPainter& p, QPointF c, double r, QColor colour) {
    p.setBrush(colour);
    p.drawEllipse(c, r, r);
}

// Ten points, 36 degrees apart, alternate between the outer and inner radius. The angle starts at
// -90 degrees, which is straight up because y grows downwards, so the first tip points to the top.
QPainterPath star(QPointF c, double outer, double inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = i % 2 ? inner : outer;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// base is the middle of the trunk's foot. The trunk reaches 0.4 s and the crown spans 0.28 s to
// 0.92 s, so they overlap and no gap shows.
void tree(QPainter& p, QPointF base, double s, QColor leaf) {
    p.setBrush(QColor(0x8D, 0x6E, 0x63));
    p.drawRect(QRectF(base.x() - s * 0.08, base.y() - s * 0.4, s * 0.16, s * 0.4));
    circle(p, QPointF(base.x(), base.y() - s * 0.6), s * 0.32, leaf);
}

void house(QPainter& p, QPointF base, double s, QColor wall, QColor roof) {
    p.setBrush(wall);
    p.drawRect(QRectF(base.x() - s / 2, base.y() - s * 0.6, s, s * 0.6));
    QPainterPath r;
    // The eaves lie at 0.58 s, just under the wall's top at 0.6 s, so the roof covers the joint.
    // They stick out 0.12 s beyond the wall at each side.
    r.moveTo(base.x() - s * 0.62, base.y() - s * 0.58);
    r.lineTo(base.x(), base.y() - s * 1.05);
    r.lineTo(base.x() + s * 0.62, base.y() - s * 0.58);
    r.closeSubpath();
    p.fillPath(r, roof);
    p.setBrush(QColor(0xFF, 0xE0, 0x82));
    p.drawRect(QRectF(base.x() - s * 0.12, base.y() - s * 0.32, s * 0.24, s * 0.32));
}

}  // namespace

QString ReaderThemePicture::themeOf(const QString& asset) {
    // Built once and then shared by later calls. "theme_daily_life.png" gives "daily_life";
    // capitals or digits in the name do not match and give "default". A well-formed but unknown
    // name is returned as it is, and paint then falls through to its last branch.
    static const QRegularExpression name(QStringLiteral("theme_([a-z_]+)\\.png$"));
    const auto m = name.match(asset);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("default");
}

void ReaderThemePicture::paint(QPainter& p, const QRectF& box, const QString& asset) {
    if (box.isEmpty()) return;
    const QString theme = themeOf(asset);
    // The unit is limited by height or by a third of the width: a box of 300 by 80 gives 80, one
    // of 120 by 80 gives 40. Scenes can therefore use 1.5 s to each side of the centre.
    const double s = std::min(box.width() / 3, box.height());
    const QPointF base(box.center().x(), box.bottom());
    // Matched by restore() at the end, so the pens, brushes and hint set here do not leak into the
    // caller's painting. A branch must not return early in between.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (theme == QStringLiteral("celebration")) {
        const QColor colours[] = {QColor(0xEF, 0x53, 0x50), QColor(0xFF, 0xCA, 0x28), QColor(0x42, 0xA5, 0xF5)};
        for (int i = 0; i < 3; ++i) {
            // The three sit at -0.6 s, 0 and 0.6 s; i % 2 lifts the middle one to 0.85 s while the
            // others stay at 0.75 s.
            const QPointF c(base.x() + (i - 1) * s * 0.6, base.y() - s * (0.75 + 0.1 * (i % 2)));
            QPen string(QColor(0x90, 0x90, 0x90), 1.5);
            p.setPen(string);
            // Each line starts at the ellipse's lower edge, 0.22 s below its centre, and all three
            // meet at the base point.
            p.drawLine(c + QPointF(0, s * 0.22), QPointF(base.x(), base.y()));
            p.setPen(Qt::NoPen);
            p.setBrush(colours[i]);
            p.drawEllipse(c, s * 0.18, s * 0.22);
        }
    } else if (theme == QStringLiteral("animals")) {
        const QColor fur(0xA1, 0x88, 0x7F);
        circle(p, QPointF(base.x(), base.y() - s * 0.3), s * 0.28, fur);
        // The values -1, 1 and 2 stand for left, middle and right; 0 is skipped. The middle circle
        // sits higher, at 0.75 s against 0.65 s.
        for (int i = -1; i <= 2; i += 1) {
            if (i == 0) continue;
            const double dx = (i == -1 ? -0.3 : i == 1 ? 0.0 : 0.3) * s;
            circle(p, QPointF(base.x() + dx, base.y() - s * (i == 1 ? 0.75 : 0.65)), s * 0.12, fur);
        }
    } else if (theme == QStringLiteral("sports")) {
        circle(p, QPointF(base.x(), base.y() - s * 0.4), s * 0.38, QColor(0xFF, 0x8F, 0x00));
        // Set after the ball is filled, so the ball has no outline. The lines run exactly from
        // edge to edge: 0.4 s plus or minus 0.38 s gives 0.02 s to 0.78 s.
        QPen seam(QColor(0x5D, 0x40, 0x37), s * 0.03);
        p.setPen(seam);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(base.x() - s * 0.38, base.y() - s * 0.4), QPointF(base.x() + s * 0.38, base.y() - s * 0.4));
        p.drawLine(QPointF(base.x(), base.y() - s * 0.78), QPointF(base.x(), base.y() - s * 0.02));
    } else if (theme == QStringLiteral("food")) {
        QPainterPath slice;
        slice.moveTo(base.x() - s * 0.6, base.y() - s * 0.5);
        // arcTo takes degrees, counter-clockwise, so 180 with a sweep of 180 follows the lower
        // half. Both half discs share a centre 0.5 s above the base; radii of 0.6 s and 0.5 s
        // leave a rim 0.1 s thick.
        slice.arcTo(QRectF(base.x() - s * 0.6, base.y() - s * 1.1, s * 1.2, s * 1.2), 180, 180);
        slice.closeSubpath();
        p.fillPath(slice, QColor(0x66, 0xBB, 0x6A));
        QPainterPath flesh;
        flesh.moveTo(base.x() - s * 0.5, base.y() - s * 0.5);
        flesh.arcTo(QRectF(base.x() - s * 0.5, base.y() - s * 1.0, s * 1.0, s * 1.0), 180, 180);
        flesh.closeSubpath();
        p.fillPath(flesh, QColor(0xEF, 0x53, 0x50));
    } else if (theme == QStringLiteral("nature")) {
        tree(p, QPointF(base.x() - s * 0.5, base.y()), s, QColor(0x66, 0xBB, 0x6A));
        tree(p, QPointF(base.x() + s * 0.4, base.y()), s * 0.8, QColor(0x43, 0xA0, 0x47));
        circle(p, QPointF(base.x() + s, base.y() - s * 0.9), s * 0.15, QColor(0xFF, 0xCA, 0x28));
    } else if (theme == QStringLiteral("community")) {
        house(p, QPointF(base.x() - s * 0.6, base.y()), s * 0.7, QColor(0xFF, 0xCC, 0x80), QColor(0xE5, 0x73, 0x73));
        house(p, QPointF(base.x() + s * 0.3, base.y()), s * 0.9, QColor(0x90, 0xCA, 0xF9), QColor(0x7E, 0x57, 0xC2));
    } else if (theme == QStringLiteral("school")) {
        p.setBrush(QColor(0x42, 0xA5, 0xF5));
        // The corner radius is a fixed 4 pixels and does not grow with s, unlike the other
        // measures.
        p.drawRoundedRect(QRectF(base.x() - s * 0.5, base.y() - s * 0.5, s * 0.45, s * 0.5), 4, 4);
        p.setBrush(QColor(0xEF, 0x53, 0x50));
        p.drawRoundedRect(QRectF(base.x() + s * 0.05, base.y() - s * 0.5, s * 0.45, s * 0.5), 4, 4);
        p.setBrush(QColor(0xFF, 0xCA, 0x28));
        p.drawRect(QRectF(base.x() - s * 0.03, base.y() - s * 0.9, s * 0.06, s * 0.4));
    } else if (theme == QStringLiteral("family")) {
        house(p, base, s, QColor(0xFF, 0xE0, 0xB2), QColor(0xE5, 0x73, 0x73));
    } else if (theme == QStringLiteral("daily_life")) {
        circle(p, QPointF(base.x(), base.y() - s * 0.45), s * 0.4, QColor(0x90, 0xCA, 0xF9));
        // The pen is set after the face is drawn, which keeps the face free of an outline; both
        // hands start at its centre.
        QPen hand(QColor(0x37, 0x47, 0x4F), s * 0.04);
        hand.setCapStyle(Qt::RoundCap);
        p.setPen(hand);
        p.drawLine(QPointF(base.x(), base.y() - s * 0.45), QPointF(base.x(), base.y() - s * 0.72));
        p.drawLine(QPointF(base.x(), base.y() - s * 0.45), QPointF(base.x() + s * 0.2, base.y() - s * 0.45));
    } else if (theme == QStringLiteral("growth")) {
        p.setBrush(QColor(0x8D, 0x6E, 0x63));
        p.drawRect(QRectF(base.x() - s * 0.25, base.y() - s * 0.25, s * 0.5, s * 0.25));
        QPen stem(QColor(0x43, 0xA0, 0x47), s * 0.05);
        p.setPen(stem);
        p.drawLine(QPointF(base.x(), base.y() - s * 0.25), QPointF(base.x(), base.y() - s * 0.8));
        // The stem's pen has to go before the leaves, or they would get a green outline.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x66, 0xBB, 0x6A));
        p.drawEllipse(QRectF(base.x(), base.y() - s * 0.75, s * 0.3, s * 0.15));
        p.drawEllipse(QRectF(base.x() - s * 0.3, base.y() - s * 0.6, s * 0.3, s * 0.15));
    } else {
        // Reached for "default" and for any name without a branch above, so an unknown theme still
        // gets a picture.
        p.fillPath(star(QPointF(base.x() - s * 0.4, base.y() - s * 0.6), s * 0.2, s * 0.08), QColor(0xFF, 0xCA, 0x28));
        p.fillPath(star(QPointF(base.x() + s * 0.4, base.y() - s * 0.4), s * 0.14, s * 0.06), QColor(0xFF, 0xB3, 0x00));
        // An open book.
        QPainterPath left, right;
        left.moveTo(base.x(), base.y() - s * 0.1);
        left.quadTo(base.x() - s * 0.3, base.y() - s * 0.3, base.x() - s * 0.6, base.y() - s * 0.2);
        left.lineTo(base.x() - s * 0.6, base.y());
        left.quadTo(base.x() - s * 0.3, base.y() - s * 0.1, base.x(), base.y());
        left.closeSubpath();
        // Mirrors the left page about the vertical line through base: x becomes 2 * base.x - x, so
        // with base.x at 100 a point at 40 lands on 160. Changing the left page changes both.
        right = QTransform().translate(2 * base.x(), 0).scale(-1, 1).map(left);
        p.fillPath(left, QColor(0xFF, 0xF3, 0xE0));
        p.fillPath(right, QColor(0xFF, 0xE0, 0xB2));
    }
    p.restore();
}

}  // namespace quillon
