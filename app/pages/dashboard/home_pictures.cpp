/*
 * Draws the home's pictures in code and returns them as square images, looked up by asset file
 * name. picture() chooses a drawing function by name and runs it on a transparent canvas. The
 * drawings take the side length s and place everything as fractions of it, so they scale to the
 * requested size. Most start with background(), and later shapes paint over earlier ones.
 */
#include "app/pages/dashboard/home_pictures.h"

#include "app/loomwork/controls/program_mark.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillon::HomePictures {

namespace {

// Fills the circle that touches all four sides, shaded from top to bottom, and leaves the corners
// untouched. The painter keeps no pen and the gradient brush afterwards, so callers set their own
// brush before the next shape.
void background(QPainter& p, double s, QColor top, QColor bottom) {
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(0, 0, s, s));
}

// A face in profile with sound waves: speaking.
void oral(QPainter& p, double s) {
    background(p, s, QColor(255, 236, 214), QColor(255, 190, 140));
    p.setBrush(QColor(240, 150, 90));
    p.drawEllipse(QRectF(s * 0.2, s * 0.25, s * 0.38, s * 0.46));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(s * 0.42, s * 0.38, s * 0.07, s * 0.07));
    QPen pen(QColor(200, 90, 40), s * 0.05, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        // The radii are 0.1, 0.18 and 0.26 of s, all around one centre: 10, 18 and 26 pixels at
        // size 100. Each arc spans 40 degrees either side of three o'clock.
        const double r = s * (0.1 + 0.08 * i);
        p.drawArc(QRectF(s * 0.6 - r, s * 0.5 - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
    }
}

// A sheet of paper and a pencil: writing.
void composition(QPainter& p, double s) {
    background(p, s, QColor(214, 246, 234), QColor(130, 210, 180));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(s * 0.25, s * 0.2, s * 0.42, s * 0.58), s * 0.04, s * 0.04);
    p.setPen(QPen(QColor(120, 170, 150), s * 0.03, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(s * 0.32, s * (0.32 + 0.1 * i)), QPointF(s * 0.6, s * (0.32 + 0.1 * i)));
    p.save();
    // The origin moves to where the barrel meets the tip, so both are drawn upright around zero;
    // the turn of -45 degrees then sends the barrel to the upper left and the point to the lower
    // right.
    p.translate(s * 0.66, s * 0.62);
    p.rotate(-45);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 190, 60));
    p.drawRect(QRectF(-s * 0.05, -s * 0.3, s * 0.1, s * 0.3));
    p.setBrush(QColor(90, 70, 60));
    QPainterPath tip;
    tip.moveTo(-s * 0.05, 0);
    tip.lineTo(s * 0.05, 0);
    tip.lineTo(0, s * 0.09);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
}

// A microphone on a stand: the oral test.
void oralExam(QPainter& p, double s) {
    background(p, s, QColor(226, 230, 248), QColor(160, 170, 220));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 100, 180));
    // The corner radius is half the width, which rounds both ends into half circles.
    p.drawRoundedRect(QRectF(s * 0.4, s * 0.18, s * 0.2, s * 0.38), s * 0.1, s * 0.1);
    QPen pen(QColor(90, 100, 180), s * 0.045, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(s * 0.3, s * 0.28, s * 0.4, s * 0.38), 180 * 16, 180 * 16);
    p.drawLine(QPointF(s * 0.5, s * 0.66), QPointF(s * 0.5, s * 0.78));
    p.drawLine(QPointF(s * 0.38, s * 0.78), QPointF(s * 0.62, s * 0.78));
}

// Two cards fanned out, the front one with a character stroke: learning with the flash cards.
void flipCard(QPainter& p, double s) {
    background(p, s, QColor(255, 226, 228), QColor(255, 154, 162));
    p.setPen(Qt::NoPen);
    // Each card is turned about its own origin inside a save and restore; without them the second
    // card would add its shift and tilt to the first's.
    p.save();
    p.translate(s * 0.5, s * 0.55);
    p.rotate(-14);
    p.setBrush(QColor(255, 248, 225));
    p.drawRoundedRect(QRectF(-s * 0.2, -s * 0.26, s * 0.36, s * 0.48), s * 0.05, s * 0.05);
    p.restore();
    p.save();
    p.translate(s * 0.54, s * 0.52);
    p.rotate(8);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(-s * 0.17, -s * 0.25, s * 0.36, s * 0.48), s * 0.05, s * 0.05);
    p.setPen(QPen(QColor(211, 47, 47), s * 0.05, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-s * 0.08, -s * 0.05), QPointF(s * 0.1, -s * 0.05));
    p.drawLine(QPointF(s * 0.01, -s * 0.15), QPointF(s * 0.01, s * 0.12));
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 214, 0));
    QPainterPath star;
    const QPointF c(s * 0.76, s * 0.24);
    for (int i = 0; i < 8; ++i) {
        // Eight points 45 degrees apart alternate between a long and a short radius, which makes a
        // star with four points.
        const double r = (i % 2 == 0) ? s * 0.09 : s * 0.03;
        const double a = i * M_PI / 4;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    p.drawPath(star);
}

// The app's mark: a quill over a blue square.
void appIcon(QPainter& p, double s) { paintProgramMark(p, s); }

}  // namespace

// Only the part after the last slash counts, and case matters: "a/b/oral.png" and "oral.png" give
// the same picture. An unknown name or a size of zero or less gives a null image.
QImage picture(const QString& asset, int size) {
    const QString name = asset.section(QLatin1Char('/'), -1);
    void (*draw)(QPainter&, double) = nullptr;
    if (name == QLatin1String("oral.png"))
        draw = oral;
    else if (name == QLatin1String("composition.png"))
        draw = composition;
    else if (name == QLatin1String("oralexam.png"))
        draw = oralExam;
    else if (name == QLatin1String("flipcard.png"))
        draw = flipCard;
    else if (name == QLatin1String("app_icon.png"))
        draw = appIcon;
    if (!draw || size <= 0) return {};
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before drawing; the areas outside
    // the circle stay transparent.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, size);
    return img;
}

}  // namespace quillon::HomePictures
