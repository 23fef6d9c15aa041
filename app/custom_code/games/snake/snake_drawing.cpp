/*
 * Paints text, cards, chips and line icons from plain rectangles and colours, and measures text
 * for callers that lay out before they paint. Measuring and painting must use the same font size
 * and weight, or a box sized by one will not fit the other. Some functions save and restore the
 * painter while others leave their font, pen or brush set, so callers should set their own before
 * drawing on.
 */
#include "app/custom_code/games/snake/snake_drawing.h"

#include "app/custom_code/games/frame/game_painting.h"
#include "app/custom_code/games/frame/game_text.h"
#include "app/loomwork/theme/colour_mix.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QTextLayout>

#include <algorithm>
#include <initializer_list>

namespace quillon::snake_draw {

QString u8(const char* s) { return QString::fromUtf8(s); }
QString num(qint64 n) { return QString::number(n); }
QString medalOf(int index) {
    return index == 0 ? u8("🥇") : index == 1 ? u8("🥈") : index == 2 ? u8("🥉") : QStringLiteral("  ");
}

QColor blend(const QColor& a, const QColor& b, double t) { return mixColours(a, b, std::clamp(t, 0.0, 1.0)); }

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// A pen is centred on the outline, so the rectangle shrinks by half the border to keep the stroke
// inside r: a border of 2 insets it by 1. Without a border the pen must be Qt::NoPen, as a QPen of
// width 0 still draws a hairline.
void fillRounded(QPainter& p, const QRectF& r, double radius, const QColor& fill, const QColor& border,
                 double borderWidth) {
    p.save();
    p.setPen(borderWidth > 0 ? QPen(border, borderWidth) : QPen(Qt::NoPen));
    p.setBrush(fill);
    const double h = borderWidth / 2;
    p.drawRoundedRect(r.adjusted(h, h, -h, -h), radius, radius);
    p.restore();
}

// The painter keeps this font and pen afterwards; Qt::TextSingleLine is added to whatever flags
// the caller gives.
void label(QPainter& p, const QRectF& r, const QString& text, double px, bool bold, const QColor& colour, int flags) {
    p.setFont(gameFont(px, bold));
    p.setPen(colour);
    drawFittedText(p, r, text, flags | Qt::TextSingleLine);
}

// Lines are broken first and painted afterwards, so a call with a null painter measures exactly
// what a later call with the same width, font and maxLines will use.
double wrapped(QPainter* p, const QRectF& r, const QString& text, const QFont& font, const QColor& colour,
               int maxLines) {
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetricsF m(font);
    QStringList lines;
    layout.beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // A box without width still gets a line width of 1, so the layout has a positive width to
        // break at.
        line.setLineWidth(std::max(1.0, r.width()));
        QString part = text.mid(line.textStart(), line.textLength());
        if (i == maxLines - 1 && line.textStart() + line.textLength() < text.size())
            part = m.elidedText(text.mid(line.textStart()), Qt::ElideRight, r.width());
        // The space at a wrap belongs to the line before it and would push the centred text off
        // the middle.
        lines.append(part.trimmed());
    }
    layout.endLayout();
    const double h = lines.size() * m.height();
    if (p) {
        p->setFont(font);
        p->setPen(colour);
        // Text of height 60 in a box of 100 starts 20 below the top; text taller than the box
        // starts at the top and runs out below it.
        double y = r.top() + std::max(0.0, (r.height() - h) / 2);
        for (const QString& line : lines) {
            p->drawText(QRectF(r.left(), y, r.width(), m.height()), Qt::AlignCenter | Qt::TextSingleLine,
                        m.elidedText(line, Qt::ElideRight, r.width()));
            y += m.height();
        }
    }
    return h;
}

// Shapes are given on a grid from -1 to 1 around the box's centre and scaled by s, half the
// shorter side. A 40 x 24 box gives s = 12 and a stroke of 12 / 4 = 3; the stroke never falls
// below 2.
void paintIcon(QPainter& p, Icon icon, const QRectF& r, const QColor& colour) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = r.center();
    const double s = std::min(r.width(), r.height()) / 2;
    QPen pen(colour, std::max(2.0, s / 4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A filled shape swaps pen and brush and then puts the line style back, so outlines may follow
    // it; a solid part drawn after it must set its own brush again.
    auto poly = [&](std::initializer_list<QPointF> pts, bool fill) {
        QPolygonF g;
        for (const QPointF& q : pts) g << c + q * s;
        if (fill) {
            p.setBrush(colour);
            p.setPen(Qt::NoPen);
            p.drawPolygon(g);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
        } else {
            p.drawPolyline(g);
        }
    };
    switch (icon) {
    case Icon::pause:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(c.x() - 0.6 * s, c.y() - 0.7 * s, 0.4 * s, 1.4 * s), 1.5, 1.5);
        p.drawRoundedRect(QRectF(c.x() + 0.2 * s, c.y() - 0.7 * s, 0.4 * s, 1.4 * s), 1.5, 1.5);
        break;
    case Icon::play: poly({{-0.5, -0.75}, {0.75, 0}, {-0.5, 0.75}}, true); break;
    case Icon::replay:
        // drawArc counts sixteenths of a degree anticlockwise: from 100 degrees over 290 to 390,
        // which is 30. The gap at the upper right runs from 30 to 100 degrees, and the arrowhead
        // sits at its left end.
        p.drawArc(QRectF(c.x() - 0.7 * s, c.y() - 0.7 * s, 1.4 * s, 1.4 * s), 100 * 16, 290 * 16);
        poly({{-0.45, -0.95}, {-0.05, -0.68}, {-0.45, -0.35}}, true);
        break;
    case Icon::grid:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // Squares of 0.65 starting at -0.75 and 0.1 leave a gap of 0.2 and equal outer edges at
        // -0.75 and 0.75.
        for (const double dx : {-0.75, 0.1})
            for (const double dy : {-0.75, 0.1})
                p.drawRoundedRect(QRectF(c.x() + dx * s, c.y() + dy * s, 0.65 * s, 0.65 * s), 2, 2);
        break;
    case Icon::home:
        poly({{-0.8, 0}, {0, -0.75}, {0.8, 0}}, false);
        poly({{-0.55, -0.15}, {-0.55, 0.75}, {0.55, 0.75}, {0.55, -0.15}}, false);
        break;
    case Icon::next:
        poly({{-0.7, -0.7}, {0.35, 0}, {-0.7, 0.7}}, true);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRect(QRectF(c.x() + 0.45 * s, c.y() - 0.7 * s, 0.28 * s, 1.4 * s));
        break;
    case Icon::chart:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // The three bars share a baseline: top plus height is 0.75 for each, so a change to one
        // must alter both numbers.
        p.drawRect(QRectF(c.x() - 0.75 * s, c.y() - 0.1 * s, 0.38 * s, 0.85 * s));
        p.drawRect(QRectF(c.x() - 0.19 * s, c.y() - 0.75 * s, 0.38 * s, 1.5 * s));
        p.drawRect(QRectF(c.x() + 0.37 * s, c.y() - 0.4 * s, 0.38 * s, 1.15 * s));
        break;
    case Icon::stop:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(c.x() - 0.6 * s, c.y() - 0.6 * s, 1.2 * s, 1.2 * s), 3, 3);
        break;
    case Icon::close:
        p.drawLine(c + QPointF(-0.55, -0.55) * s, c + QPointF(0.55, 0.55) * s);
        p.drawLine(c + QPointF(0.55, -0.55) * s, c + QPointF(-0.55, 0.55) * s);
        break;
    case Icon::check: poly({{-0.6, 0.05}, {-0.15, 0.5}, {0.65, -0.45}}, false); break;
    case Icon::up: poly({{-0.55, 0.3}, {0, -0.3}, {0.55, 0.3}}, false); break;
    case Icon::down: poly({{-0.55, -0.3}, {0, 0.3}, {0.55, -0.3}}, false); break;
    case Icon::left: poly({{0.3, -0.55}, {-0.3, 0}, {0.3, 0.55}}, false); break;
    case Icon::right: poly({{-0.3, -0.55}, {0.3, 0}, {-0.3, 0.55}}, false); break;
    }
    p.restore();
}

// An inset of 28% on each side leaves 44% for the icon: 22 pixels in a button of 50.
void paintRoundButton(QPainter& p, const QRectF& r, Icon icon) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 36));
    p.drawEllipse(r);
    paintIcon(p, icon, r.adjusted(r.width() * 0.28, r.height() * 0.28, -r.width() * 0.28, -r.height() * 0.28),
              Qt::white);
}

// Measures in bold as paintChip paints. The 22 covers paintChip's 10 pixels of padding on each
// side and 2 to spare, so a text of 60 gives 82; beyond most, the label is cut instead.
double chipWidth(const QString& text, double px, double most) {
    return std::min(most, QFontMetricsF(gameFont(px, true)).horizontalAdvance(text) + 22);
}
void paintChip(QPainter& p, const QRectF& r, const QString& text, double px, const QColor& colour, const QColor& tint) {
    fillRounded(p, r, r.height() / 2, tint, withAlpha(colour, 110), 1);
    label(p, r.adjusted(10, 0, -10, 0), text, px, true, colour);
}

// The name gets what the other two leave: with a width of 200, a prefix of 30 and a suffix of 50
// it has 120. If those two alone exceed the width, the result is wider than asked.
QString fitName(const QString& prefix, const QString& name, const QString& suffix, double px, bool bold, double width) {
    const QFontMetricsF m(gameFont(px, bold));
    const double room = width - m.horizontalAdvance(prefix) - m.horizontalAdvance(suffix);
    return prefix + m.elidedText(name, Qt::ElideRight, std::max(0.0, room)) + suffix;
}

// Rounds outwards to whole pixels before adding the margin: edges at 10.4 and 20.2 become 10 and
// 21, then 7 and 24 with a margin of 3.
QRect around(const QRectF& r, int margin) { return r.toAlignedRect().adjusted(-margin, -margin, margin, margin); }

// Rectangles whose numbers print alike share a key; (0, 0, 100.5, 40) gives "0,0,100.5,40".
QString rectKey(const QRectF& r) {
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRectF centredBox(const QRectF& r, double w, double h) {
    return QRectF(r.center().x() - w / 2, r.center().y() - h / 2, w, h);
}

}  // namespace quillon::snake_draw
