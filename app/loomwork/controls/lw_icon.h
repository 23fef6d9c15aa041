#pragma once
// An icon as the controls take it: something that paints itself into a box in
// a colour, with its own colour and size. Glyphs come from the icon font
// (material_icons.h, stock_icons.h); any QIcon can stand in through fromQIcon.

#include <QColor>
#include <QIcon>
#include <QRectF>

#include <functional>

class QPainter;

namespace quillon {

struct LWIcon {
    // Paints the glyph filling box (a square) in the given colour.
    using Painter = std::function<void(QPainter& painter, const QRectF& box, const QColor& color)>;

    Painter painter;
    QColor color = Qt::black;
    double size = 24;

    bool isNull() const { return !painter; }
    // Paints the icon centred in area at its own size, in its own colour unless one is given.
    void paint(QPainter& painter, const QRectF& area, const QColor& colorOverride = QColor()) const;

    static LWIcon fromQIcon(const QIcon& icon, const QColor& color = Qt::black, double size = 24);
};

}  // namespace quillon
