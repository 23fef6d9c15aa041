#include "app/pages/card/game/game_hub/hub_pictures.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <functional>

namespace quillon {

namespace {

// Every picture is drawn on a 100 x 100 grid mapped onto the square of the box.
class Unit {
public:
    Unit(QPainter& p, const QRectF& box) : p_(p) {
        const qreal side = qMin(box.width(), box.height());
        p_.save();
        p_.setRenderHint(QPainter::Antialiasing);
        p_.translate(box.center().x() - side / 2, box.center().y() - side / 2);
        p_.scale(side / 100.0, side / 100.0);
    }
    ~Unit() { p_.restore(); }

private:
    QPainter& p_;
};

QColor rgb(unsigned v) { return QColor::fromRgb(v); }

// Text in grid units, drawn at the device's own font size: under a scaled
// painter Qt would draw every glyph as a path, many times slower.
void unitText(QPainter& p, const QRectF& box, const QString& text, qreal pixelSize, bool bold = true) {
    const QTransform t = p.transform();
    QFont f = p.font();
    f.setBold(bold);
    if (t.type() > QTransform::TxScale) {
        f.setPixelSize(qMax(1, qRound(pixelSize)));
        p.setFont(f);
        p.drawText(box, Qt::AlignCenter, text);
        return;
    }
    f.setPixelSize(qMax(1, qRound(pixelSize * t.m22())));
    p.save();
    p.resetTransform();
    p.setFont(f);
    p.drawText(t.mapRect(box), Qt::AlignCenter, text);
    p.restore();
}

void fill(QPainter& p, const QColor& c, const QColor& outline = Qt::transparent, qreal width = 0) {
    p.setBrush(c);
    if (width > 0)
        p.setPen(QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    else
        p.setPen(Qt::NoPen);
}

void star(QPainter& p, QPointF c, qreal outer, qreal inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal r = i % 2 ? inner : outer;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    p.drawPath(path);
}

void bird(QPainter& p, QColor body, QPointF c, qreal s) {
    fill(p, body);
    p.drawEllipse(c, 22 * s, 18 * s);
    fill(p, body.darker(120));
    p.drawEllipse(QPointF(c.x() - 6 * s, c.y() + 2 * s), 11 * s, 7 * s);
    fill(p, Qt::white);
    p.drawEllipse(QPointF(c.x() + 9 * s, c.y() - 6 * s), 6 * s, 6 * s);
    fill(p, rgb(0x212121));
    p.drawEllipse(QPointF(c.x() + 10.5 * s, c.y() - 6 * s), 2.8 * s, 2.8 * s);
    fill(p, rgb(0xFF9800));
    p.drawPolygon(QPolygonF({QPointF(c.x() + 19 * s, c.y() - 2 * s), QPointF(c.x() + 31 * s, c.y() + 2 * s),
                             QPointF(c.x() + 19 * s, c.y() + 6 * s)}));
}

void card(QPainter& p, QRectF r, QColor face, qreal angle, const QString& glyph) {
    p.save();
    p.translate(r.center());
    p.rotate(angle);
    const QRectF local(-r.width() / 2, -r.height() / 2, r.width(), r.height());
    fill(p, face, rgb(0xFFFFFF), 3);
    p.drawRoundedRect(local, 6, 6);
    if (!glyph.isEmpty()) {
        p.setPen(Qt::white);
        unitText(p, local, glyph, r.height() * 0.5);
    }
    p.restore();
}

using Painter = std::function<void(QPainter&)>;

const QHash<QString, Painter>& gamePainters() {
    static const QHash<QString, Painter> painters = {
        {QStringLiteral("flip"),
         [](QPainter& p) {
             card(p, QRectF(14, 22, 40, 56), rgb(0x7E57C2), -12, QString());
             card(p, QRectF(44, 20, 40, 56), rgb(0xEF5350), 10, QStringLiteral("字"));
         }},
        {QStringLiteral("stroke_order"),
         [](QPainter& p) {
             fill(p, rgb(0xFFF8E1), rgb(0x8D6E63), 3);
             p.drawRoundedRect(QRectF(12, 14, 60, 72), 6, 6);
             p.setPen(QPen(rgb(0x212121), 7, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(24, 36), QPointF(60, 36));
             p.drawLine(QPointF(42, 26), QPointF(42, 74));
             p.setPen(QPen(rgb(0xE53935), 7, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(26, 58), QPointF(58, 58));
             p.save();
             p.translate(76, 48);
             p.rotate(35);
             fill(p, rgb(0x6D4C41));
             p.drawRoundedRect(QRectF(-5, -34, 10, 50), 4, 4);
             fill(p, rgb(0x212121));
             p.drawPolygon(QPolygonF({QPointF(-5, 16), QPointF(5, 16), QPointF(0, 32)}));
             p.restore();
         }},
        {QStringLiteral("bird"),
         [](QPainter& p) {
             fill(p, rgb(0x8D6E63));
             p.drawEllipse(QRectF(14, 58, 72, 28));
             fill(p, rgb(0xA1887F));
             p.drawEllipse(QRectF(22, 56, 56, 16));
             fill(p, rgb(0xFFFFFF), rgb(0xBDBDBD), 1.5);
             p.drawEllipse(QRectF(36, 56, 12, 14));
             p.drawEllipse(QRectF(50, 56, 12, 14));
             bird(p, rgb(0x42A5F5), QPointF(46, 34), 0.9);
         }},
        {QStringLiteral("pinyin_builder"),
         [](QPainter& p) {
             fill(p, rgb(0x37474F));
             p.drawRoundedRect(QRectF(8, 30, 84, 48), 8, 8);
             for (int i = 0; i < 6; ++i) {
                 fill(p, Qt::white);
                 p.drawRoundedRect(QRectF(13 + i * 13, 36, 11, 38), 2, 2);
             }
             for (int i : {0, 1, 3, 4}) {
                 fill(p, rgb(0x212121));
                 p.drawRoundedRect(QRectF(21 + i * 13, 36, 7, 22), 1.5, 1.5);
             }
             p.setPen(rgb(0xFFCA28));
             unitText(p, QRectF(0, 4, 100, 24), QStringLiteral("pīn"), 18);
         }},
        {QStringLiteral("pinyin_rain"),
         [](QPainter& p) {
             fill(p, rgb(0x90A4AE));
             p.drawEllipse(QRectF(14, 18, 40, 30));
             p.drawEllipse(QRectF(36, 10, 44, 38));
             p.drawRoundedRect(QRectF(14, 32, 70, 18), 9, 9);
             fill(p, rgb(0x29B6F6));
             for (const QPointF c :
                  {QPointF(26, 64), QPointF(48, 74), QPointF(70, 62), QPointF(38, 88), QPointF(62, 88)}) {
                 QPainterPath drop;
                 drop.moveTo(c.x(), c.y() - 9);
                 drop.cubicTo(c.x() + 6, c.y() - 1, c.x() + 6, c.y() + 5, c.x(), c.y() + 5);
                 drop.cubicTo(c.x() - 6, c.y() + 5, c.x() - 6, c.y() - 1, c.x(), c.y() - 9);
                 p.drawPath(drop);
             }
         }},
        {QStringLiteral("snake"),
         [](QPainter& p) {
             QPainterPath body;
             body.moveTo(16, 76);
             body.cubicTo(30, 50, 60, 92, 66, 60);
             body.cubicTo(70, 40, 40, 44, 52, 26);
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(rgb(0x43A047), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPath(body);
             p.setPen(QPen(rgb(0x9CCC65), 4, Qt::DotLine, Qt::RoundCap));
             p.drawPath(body);
             fill(p, rgb(0x2E7D32));
             p.drawEllipse(QPointF(58, 22), 12, 10);
             fill(p, Qt::white);
             p.drawEllipse(QPointF(62, 19), 3.5, 3.5);
             fill(p, rgb(0x212121));
             p.drawEllipse(QPointF(63, 19), 1.8, 1.8);
             p.setPen(QPen(rgb(0xE53935), 2.5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(69, 24), QPointF(78, 26));
         }},
        {QStringLiteral("crossword"),
         [](QPainter& p) {
             const bool cells[4][4] = {{1, 1, 1, 0}, {0, 1, 0, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}};
             for (int r = 0; r < 4; ++r)
                 for (int c = 0; c < 4; ++c) {
                     fill(p, cells[r][c] ? rgb(0xFFFFFF) : rgb(0x455A64), rgb(0x263238), 2);
                     p.drawRect(QRectF(14 + c * 18, 14 + r * 18, 18, 18));
                 }
             p.setPen(rgb(0xE53935));
             unitText(p, QRectF(32, 14, 18, 18), QStringLiteral("词"), 13);
             unitText(p, QRectF(32, 50, 18, 18), QStringLiteral("语"), 13);
             p.save();
             p.translate(78, 70);
             p.rotate(40);
             fill(p, rgb(0xFFB300));
             p.drawRect(QRectF(-4, -22, 8, 30));
             fill(p, rgb(0x5D4037));
             p.drawPolygon(QPolygonF({QPointF(-4, 8), QPointF(4, 8), QPointF(0, 16)}));
             p.restore();
         }},
        {QStringLiteral("bubble_pop"),
         [](QPainter& p) {
             for (const auto& [c, r, col] :
                  {std::tuple{QPointF(38, 56), 26.0, rgb(0x4FC3F7)}, std::tuple{QPointF(70, 34), 17.0, rgb(0xBA68C8)},
                   std::tuple{QPointF(72, 74), 12.0, rgb(0x81C784)}}) {
                 QRadialGradient g(c - QPointF(r / 3, r / 3), r * 1.3);
                 g.setColorAt(0, QColor(255, 255, 255, 230));
                 g.setColorAt(1, col);
                 p.setBrush(g);
                 p.setPen(QPen(col.darker(115), 2));
                 p.drawEllipse(c, r, r);
                 fill(p, QColor(255, 255, 255, 200));
                 p.drawEllipse(c + QPointF(-r / 2.5, -r / 2.5), r / 5, r / 7);
             }
         }},
        {QStringLiteral("character_finder"),
         [](QPainter& p) {
             fill(p, rgb(0xFFF8E1), rgb(0x8D6E63), 2);
             p.drawRoundedRect(QRectF(10, 12, 60, 60), 6, 6);
             p.setPen(rgb(0x6D4C41));
             unitText(p, QRectF(10, 12, 60, 30), QStringLiteral("山 水"), 16, false);
             unitText(p, QRectF(10, 40, 60, 30), QStringLiteral("火 木"), 16, false);
             p.setBrush(QColor(179, 229, 252, 120));
             p.setPen(QPen(rgb(0x455A64), 6));
             p.drawEllipse(QPointF(54, 54), 18, 18);
             p.setPen(QPen(rgb(0x5D4037), 10, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(68, 68), QPointF(86, 86));
         }},
        {QStringLiteral("sentence_builder"),
         [](QPainter& p) {
             const QColor colours[] = {rgb(0xEF5350), rgb(0x42A5F5), rgb(0x66BB6A), rgb(0xFFA726)};
             const QString words[] = {QStringLiteral("我"), QStringLiteral("爱"), QStringLiteral("读"),
                                      QStringLiteral("书")};
             for (int i = 0; i < 4; ++i) {
                 const QRectF r(8 + i * 22, i % 2 ? 46 : 36, 20, 24);
                 fill(p, colours[i], rgb(0xFFFFFF), 2);
                 p.drawRoundedRect(r, 4, 4);
                 p.setPen(Qt::white);
                 unitText(p, r, words[i], 14);
             }
             p.setPen(QPen(rgb(0x5D4037), 3, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(10, 80), QPointF(90, 80));
         }},
        {QStringLiteral("egg_catch"),
         [](QPainter& p) {
             fill(p, rgb(0xFFF3E0), rgb(0xBCAAA4), 2);
             p.drawEllipse(QRectF(36, 8, 26, 34));
             fill(p, rgb(0xA1887F), rgb(0x6D4C41), 3);
             QPainterPath basket;
             basket.moveTo(14, 54);
             basket.lineTo(86, 54);
             basket.lineTo(76, 88);
             basket.lineTo(24, 88);
             basket.closeSubpath();
             p.drawPath(basket);
             p.setPen(QPen(rgb(0x6D4C41), 2));
             for (int i = 1; i < 4; ++i)
                 p.drawLine(QPointF(17 + i * 2, 54 + i * 8.5), QPointF(83 - i * 2, 54 + i * 8.5));
             fill(p, rgb(0xFFFDE7), rgb(0xBCAAA4), 1.5);
             p.drawEllipse(QRectF(30, 44, 18, 22));
             p.drawEllipse(QRectF(50, 42, 18, 22));
         }},
        {QStringLiteral("tetris"),
         [](QPainter& p) {
             const auto block = [&p](qreal x, qreal y, QColor c) {
                 fill(p, c, c.darker(130), 2);
                 p.drawRect(QRectF(x, y, 18, 18));
             };
             for (int i = 0; i < 3; ++i) block(14 + i * 18, 68, rgb(0x42A5F5));
             block(50, 50, rgb(0x42A5F5));
             block(68, 68, rgb(0xFFCA28));
             block(68, 50, rgb(0xFFCA28));
             block(32, 50, rgb(0xEF5350));
             block(32, 32, rgb(0xEF5350));
             block(50, 14, rgb(0x66BB6A));
             block(50, 32, rgb(0x66BB6A));
             block(68, 32, rgb(0x66BB6A));
         }},
        {QStringLiteral("treasure_island"),
         [](QPainter& p) {
             fill(p, rgb(0x4FC3F7));
             p.drawEllipse(QRectF(4, 62, 92, 30));
             fill(p, rgb(0xFFE082));
             p.drawEllipse(QRectF(16, 58, 68, 24));
             p.setPen(QPen(rgb(0x795548), 5, Qt::SolidLine, Qt::RoundCap));
             QPainterPath trunk;
             trunk.moveTo(40, 68);
             trunk.quadTo(36, 44, 46, 24);
             p.setBrush(Qt::NoBrush);
             p.drawPath(trunk);
             fill(p, rgb(0x43A047));
             for (int i = 0; i < 5; ++i) {
                 p.save();
                 p.translate(46, 24);
                 p.rotate(-150 + i * 60);
                 p.drawEllipse(QRectF(0, -4, 24, 8));
                 p.restore();
             }
             p.setPen(QPen(rgb(0xE53935), 3.5, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(60, 64), QPointF(70, 72));
             p.drawLine(QPointF(70, 64), QPointF(60, 72));
         }},
        {QStringLiteral("reading_comprehension"),
         [](QPainter& p) {
             fill(p, rgb(0x1E88E5));
             p.drawRoundedRect(QRectF(8, 22, 84, 60), 6, 6);
             fill(p, Qt::white, rgb(0xBDBDBD), 1);
             QPainterPath left;
             left.moveTo(50, 30);
             left.quadTo(32, 22, 14, 28);
             left.lineTo(14, 76);
             left.quadTo(32, 70, 50, 78);
             left.closeSubpath();
             p.drawPath(left);
             p.drawPath(QTransform(-1, 0, 0, 1, 100, 0).map(left));
             p.setPen(QPen(rgb(0x90A4AE), 2.5, Qt::SolidLine, Qt::RoundCap));
             for (int i = 0; i < 4; ++i) {
                 p.drawLine(QPointF(20, 40 + i * 9), QPointF(44, 42 + i * 9));
                 p.drawLine(QPointF(56, 42 + i * 9), QPointF(80, 40 + i * 9));
             }
         }},
        {QStringLiteral("whack_bunny"),
         [](QPainter& p) {
             fill(p, rgb(0x5D4037));
             p.drawEllipse(QRectF(10, 70, 80, 22));
             fill(p, Qt::white, rgb(0xE0E0E0), 2);
             p.drawEllipse(QRectF(32, 8, 12, 34));
             p.drawEllipse(QRectF(56, 8, 12, 34));
             p.drawEllipse(QRectF(26, 32, 48, 44));
             fill(p, rgb(0xF8BBD0));
             p.drawEllipse(QRectF(35, 13, 6, 24));
             p.drawEllipse(QRectF(59, 13, 6, 24));
             p.drawEllipse(QPointF(50, 60), 4, 3);
             fill(p, rgb(0x212121));
             p.drawEllipse(QPointF(41, 50), 3.5, 3.5);
             p.drawEllipse(QPointF(59, 50), 3.5, 3.5);
         }},
        {QStringLiteral("pacman"),
         [](QPainter& p) {
             fill(p, rgb(0xFFEE58));
             p.drawPie(QRectF(6, 26, 48, 48), 35 * 16, 290 * 16);
             fill(p, rgb(0xFFF59D));
             p.drawEllipse(QPointF(62, 50), 4, 4);
             fill(p, rgb(0xEC407A));
             QPainterPath ghost;
             ghost.moveTo(70, 72);
             ghost.lineTo(70, 46);
             ghost.arcTo(QRectF(70, 30, 24, 32), 180, -180);
             ghost.lineTo(94, 72);
             for (int i = 0; i < 3; ++i) {
                 ghost.lineTo(94 - i * 8 - 4, 66);
                 ghost.lineTo(94 - (i + 1) * 8, 72);
             }
             ghost.closeSubpath();
             p.drawPath(ghost);
             fill(p, Qt::white);
             p.drawEllipse(QPointF(77, 46), 4, 4.5);
             p.drawEllipse(QPointF(87, 46), 4, 4.5);
             fill(p, rgb(0x1A237E));
             p.drawEllipse(QPointF(78, 47), 2, 2);
             p.drawEllipse(QPointF(88, 47), 2, 2);
         }},
        {QStringLiteral("flappy_bird"),
         [](QPainter& p) {
             fill(p, rgb(0x66BB6A), rgb(0x2E7D32), 2);
             p.drawRect(QRectF(70, 0, 20, 34));
             p.drawRect(QRectF(66, 28, 28, 8));
             p.drawRect(QRectF(70, 66, 20, 34));
             p.drawRect(QRectF(66, 64, 28, 8));
             bird(p, rgb(0xFFCA28), QPointF(38, 50), 1.0);
         }},
        {QStringLiteral("space_shooter"),
         [](QPainter& p) {
             fill(p, rgb(0xFFFFFF));
             for (const QPointF s : {QPointF(14, 18), QPointF(84, 26), QPointF(20, 70), QPointF(80, 80)})
                 p.drawEllipse(s, 1.8, 1.8);
             p.save();
             p.translate(50, 50);
             p.rotate(45);
             fill(p, rgb(0xECEFF1), rgb(0x90A4AE), 2);
             QPainterPath hull;
             hull.moveTo(0, -36);
             hull.cubicTo(14, -20, 14, 10, 10, 22);
             hull.lineTo(-10, 22);
             hull.cubicTo(-14, 10, -14, -20, 0, -36);
             p.drawPath(hull);
             fill(p, rgb(0xE53935));
             p.drawPolygon(QPolygonF({QPointF(-10, 6), QPointF(-22, 26), QPointF(-10, 22)}));
             p.drawPolygon(QPolygonF({QPointF(10, 6), QPointF(22, 26), QPointF(10, 22)}));
             fill(p, rgb(0x29B6F6), rgb(0x0277BD), 2);
             p.drawEllipse(QPointF(0, -12), 6, 6);
             fill(p, rgb(0xFFA726));
             p.drawPolygon(QPolygonF({QPointF(-7, 24), QPointF(7, 24), QPointF(0, 40)}));
             p.restore();
         }},
    };
    return painters;
}

void zoneAction(QPainter& p) {
    fill(p, rgb(0xECEFF1), rgb(0x455A64), 3);
    p.drawRoundedRect(QRectF(10, 34, 80, 40), 20, 20);
    fill(p, rgb(0x455A64));
    p.drawRect(QRectF(24, 50, 18, 6));
    p.drawRect(QRectF(30, 44, 6, 18));
    fill(p, rgb(0xE53935));
    p.drawEllipse(QPointF(66, 48), 5, 5);
    fill(p, rgb(0x1E88E5));
    p.drawEllipse(QPointF(76, 58), 5, 5);
}

void zoneAdventure(QPainter& p) {
    fill(p, rgb(0xFFE0B2), rgb(0x8D6E63), 3);
    p.drawPolygon(QPolygonF({QPointF(12, 22), QPointF(38, 14), QPointF(62, 22), QPointF(88, 14), QPointF(88, 78),
                             QPointF(62, 86), QPointF(38, 78), QPointF(12, 86)}));
    p.setPen(QPen(rgb(0xE53935), 3, Qt::DashLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath route;
    route.moveTo(22, 70);
    route.cubicTo(36, 40, 56, 72, 70, 36);
    p.drawPath(route);
    p.setPen(QPen(rgb(0xC62828), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(66, 28), QPointF(76, 38));
    p.drawLine(QPointF(76, 28), QPointF(66, 38));
}

void zonePuzzle(QPainter& p) {
    fill(p, rgb(0xFFCA28), rgb(0xF57F17), 3);
    QPainterPath piece;
    piece.moveTo(20, 30);
    piece.lineTo(40, 30);
    piece.arcTo(QRectF(40, 18, 20, 20), 180, -180);
    piece.lineTo(80, 30);
    piece.lineTo(80, 50);
    piece.arcTo(QRectF(70, 50, 20, 20), 90, -180);
    piece.lineTo(80, 82);
    piece.lineTo(20, 82);
    piece.closeSubpath();
    p.drawPath(piece);
}

void zoneSpeed(QPainter& p) {
    fill(p, rgb(0xFFEB3B), rgb(0xF57F17), 3);
    p.drawPolygon(QPolygonF(
        {QPointF(56, 8), QPointF(22, 56), QPointF(46, 56), QPointF(38, 92), QPointF(78, 40), QPointF(54, 40)}));
}

void zoneMemory(QPainter& p) {
    fill(p, rgb(0xF8BBD0), rgb(0xAD1457), 3);
    p.drawEllipse(QRectF(14, 20, 40, 56));
    p.drawEllipse(QRectF(46, 20, 40, 56));
    p.setPen(QPen(rgb(0xAD1457), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(50, 24), QPointF(50, 74));
    p.drawArc(QRectF(22, 34, 20, 16), 0, 180 * 16);
    p.drawArc(QRectF(58, 46, 20, 16), 180 * 16, 180 * 16);
}

void zoneWord(QPainter& p) {
    fill(p, Qt::white, rgb(0x5D4037), 3);
    p.drawRoundedRect(QRectF(20, 12, 56, 76), 6, 6);
    p.setPen(QPen(rgb(0x90A4AE), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) p.drawLine(QPointF(30, 30 + i * 13), QPointF(66, 30 + i * 13));
    p.save();
    p.translate(74, 60);
    p.rotate(35);
    fill(p, rgb(0xFFA000));
    p.drawRect(QRectF(-5, -30, 10, 36));
    fill(p, rgb(0x5D4037));
    p.drawPolygon(QPolygonF({QPointF(-5, 6), QPointF(5, 6), QPointF(0, 16)}));
    p.restore();
}

void pirateShip(QPainter& p) {
    fill(p, rgb(0x6D4C41), rgb(0x3E2723), 2);
    QPainterPath hull;
    hull.moveTo(8, 60);
    hull.lineTo(92, 60);
    hull.quadTo(82, 86, 24, 86);
    hull.closeSubpath();
    p.drawPath(hull);
    p.setPen(QPen(rgb(0x3E2723), 4));
    p.drawLine(QPointF(50, 60), QPointF(50, 10));
    fill(p, rgb(0xFAFAFA), rgb(0xBDBDBD), 1.5);
    p.drawPolygon(QPolygonF({QPointF(52, 14), QPointF(84, 52), QPointF(52, 52)}));
    p.drawPolygon(QPolygonF({QPointF(48, 20), QPointF(48, 52), QPointF(22, 52)}));
    fill(p, rgb(0x212121));
    p.drawRect(QRectF(50, 8, 16, 9));
}

void treasureChest(QPainter& p) {
    fill(p, rgb(0xFFD54F));
    for (const QPointF c : {QPointF(34, 40), QPointF(50, 36), QPointF(66, 40)}) p.drawEllipse(c, 9, 6);
    fill(p, rgb(0x8D6E63), rgb(0x4E342E), 2.5);
    p.drawRoundedRect(QRectF(16, 44, 68, 40), 4, 4);
    fill(p, rgb(0xA1887F), rgb(0x4E342E), 2.5);
    QPainterPath lid;
    lid.moveTo(16, 44);
    lid.quadTo(50, 18, 84, 44);
    lid.closeSubpath();
    p.drawPath(lid);
    fill(p, rgb(0xFFC107), rgb(0xF57F17), 2);
    p.drawRect(QRectF(44, 50, 12, 14));
}

void starBurst(QPainter& p) {
    fill(p, rgb(0xFFE082));
    star(p, QPointF(50, 50), 46, 24);
    fill(p, rgb(0xFFC107));
    star(p, QPointF(50, 50), 30, 14);
}

}  // namespace

bool paintGamePicture(QPainter& painter, const QRectF& box, const QString& hubKey) {
    const auto it = gamePainters().constFind(hubKey);
    if (it == gamePainters().cend()) return false;
    Unit unit(painter, box);
    (*it)(painter);
    return true;
}

bool paintZoneIcon(QPainter& painter, const QRectF& box, int zone) {
    static const Painter painters[] = {zoneAction, zoneAdventure, zonePuzzle, zoneSpeed, zoneMemory, zoneWord};
    if (zone < 0 || zone >= 6) return false;
    Unit unit(painter, box);
    painters[zone](painter);
    return true;
}

bool paintHubDecoration(QPainter& painter, const QRectF& box, const QString& name) {
    static const QHash<QString, Painter> painters = {{QStringLiteral("pirate_ship"), pirateShip},
                                                     {QStringLiteral("treasure_chest"), treasureChest},
                                                     {QStringLiteral("star_burst"), starBurst}};
    const auto it = painters.constFind(name);
    if (it == painters.cend()) return false;
    Unit unit(painter, box);
    (*it)(painter);
    return true;
}

QPixmap hubPicture(const QString& kind, const QString& name, int side, qreal devicePixelRatio) {
    static QHash<QString, QPixmap> cache;
    if (side <= 0) return {};
    const QString key = kind + u'/' + name + u'/' + QString::number(side) + u'@' + QString::number(devicePixelRatio);
    const auto found = cache.constFind(key);
    if (found != cache.cend()) return *found;
    const int px = qMax(1, qRound(side * devicePixelRatio));
    QPixmap pixmap(px, px);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    bool drawn = false;
    {
        QPainter p(&pixmap);
        const QRectF box(0, 0, side, side);
        if (kind == QLatin1String("game"))
            drawn = paintGamePicture(p, box, name);
        else if (kind == QLatin1String("zone"))
            drawn = paintZoneIcon(p, box, name.toInt());
        else
            drawn = paintHubDecoration(p, box, name);
    }
    if (!drawn) pixmap = QPixmap();
    // A few sizes per layout: the cache stays small.
    if (cache.size() > 512) cache.clear();
    cache.insert(key, pixmap);
    return pixmap;
}

}  // namespace quillon
