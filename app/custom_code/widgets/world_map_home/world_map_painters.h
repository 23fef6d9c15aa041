#pragma once
// The world map's four vector decorations, each painting into the box its
// host gives it (origin top-left, y down) and each saying when a new one
// must paint again in place of an old one:
// - the golden trail: a dashed curve with stars between each pair of
//   consecutive points (the island anchors of the layout in use);
// - the wave texture: twelve faint wavy rows over the lower three quarters;
// - the rainbow: seven pale half-circles on the box's bottom edge;
// - the compass rose.
// They keep no state beyond their inputs and build their pens and paths on
// every paint.

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace quillon::world_map {

class GoldenTrailPainter {
public:
    // `anchors`: points with x and y in -1..1, joined in order. `phase` only
    // decides repainting; nothing drawn depends on it.
    GoldenTrailPainter(QList<QPointF> anchors, bool isDark, double phase);

    void paint(QPainter& p, QSizeF size) const;
    // A different phase (a NaN counts as different) paints again.
    bool shouldRepaint(const GoldenTrailPainter& old) const;

    // The curve from one anchor to the next in a box of `size`.
    static QPainterPath curve(QPointF from, QPointF to, QSizeF size);
    // The drawn stretches of a path of `length`: pieces of 10 and gaps of 8 from the start, cut at the end.
    static QList<std::pair<double, double>> dashes(double length);
    // Where the stars stand on a curve: at 1/4, 2/4 and 3/4 of its length.
    static QList<QPointF> starCentres(const QPainterPath& curve);
    // The five-pointed star, its first point at the top.
    static QPainterPath star(QPointF centre, double radius);

    static constexpr double kDash = 10;
    static constexpr double kGap = 8;
    static constexpr double kBigStar = 7;
    static constexpr double kSmallStar = 4;
    static QColor bigStarColor() { return QColor(0xFFFFD54Fu); }
    static QColor smallStarColor() { return QColor::fromRgba(0xC8FFFFFFu); }
    QColor dashColor() const { return QColor::fromRgba(dark_ ? 0x96FFFFFFu : 0xC8FFFFFFu); }
    QColor glowColor() const { return QColor::fromRgba(dark_ ? 0x1EFFFFFFu : 0x32FFFFFFu); }

    const QList<QPointF>& anchors() const { return anchors_; }
    double phase() const { return phase_; }

private:
    QList<QPointF> anchors_;
    bool dark_;
    double phase_;
};

class WaveTexturePainter {
public:
    explicit WaveTexturePainter(bool isDark) : dark_(isDark) {}
    void paint(QPainter& p, QSizeF size) const;
    bool shouldRepaint(const WaveTexturePainter&) const { return false; }
    // Row i's path (amplitude 1 on even rows, 5 on odd ones).
    static QPainterPath row(int index, QSizeF size);
    static constexpr int kRows = 12;
    QColor color() const { return QColor::fromRgba(dark_ ? 0x0CFFFFFFu : 0x19FFFFFFu); }

private:
    bool dark_;
};

class RainbowPainter {
public:
    void paint(QPainter& p, QSizeF size) const;
    bool shouldRepaint(const RainbowPainter&) const { return false; }
    static constexpr int kBands = 7;
    // Band i's colour, outermost first, and its radius.
    static QColor bandColor(int index);
    static double bandRadius(int index, QSizeF size);
};

class CompassPainter {
public:
    explicit CompassPainter(bool isDark) : dark_(isDark) {}
    void paint(QPainter& p, QSizeF size) const;
    bool shouldRepaint(const CompassPainter& old) const { return old.dark_ != dark_; }
    QColor ringColor() const { return QColor::fromRgba(dark_ ? 0x3CFFFFFFu : 0x78FFFFFFu); }
    QColor northColor() const { return QColor::fromRgba(dark_ ? 0x78FF5722u : 0xC8FF5722u); }
    QColor needleColor() const { return QColor::fromRgba(dark_ ? 0x64FFFFFFu : 0xB4FFFFFFu); }
    QColor hubColor() const { return QColor::fromRgba(dark_ ? 0x50FFFFFFu : 0x96FFFFFFu); }

private:
    bool dark_;
};

}  // namespace quillon::world_map
