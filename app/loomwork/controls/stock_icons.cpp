#include "app/loomwork/controls/stock_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace quillon::StockIcons {

namespace {

// Maps the 24-unit design grid onto box.
void toGrid(QPainter& p, const QRectF& box) {
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
}

LWIcon make(const QColor& color, double size, LWIcon::Painter painter) {
    LWIcon icon;
    icon.color = color;
    icon.size = size;
    icon.painter = std::move(painter);
    return icon;
}

void fillPath(QPainter& p, const QPainterPath& path, const QColor& color) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}

}  // namespace

LWIcon playCircleFilled(const QColor& color, double size) {
    return make(color, size, [](QPainter& p, const QRectF& box, const QColor& c) {
        toGrid(p, box);
        QPainterPath circle;
        circle.addEllipse(QPointF(12, 12), 10, 10);
        QPainterPath triangle;
        triangle.moveTo(10, 16.5);
        triangle.lineTo(16, 12);
        triangle.lineTo(10, 7.5);
        triangle.closeSubpath();
        fillPath(p, circle.subtracted(triangle), c);
    });
}

LWIcon pauseCircleFilled(const QColor& color, double size) {
    return make(color, size, [](QPainter& p, const QRectF& box, const QColor& c) {
        toGrid(p, box);
        QPainterPath circle;
        circle.addEllipse(QPointF(12, 12), 10, 10);
        QPainterPath bars;
        bars.addRect(QRectF(9, 8, 2, 8));
        bars.addRect(QRectF(13, 8, 2, 8));
        fillPath(p, circle.subtracted(bars), c);
    });
}

LWIcon systemUpdate(const QColor& color, double size) {
    return make(color, size, [](QPainter& p, const QRectF& box, const QColor& c) {
        toGrid(p, box);
        // A device outline with a downward arrow inside it.
        QPainterPath outer;
        outer.addRoundedRect(QRectF(5, 1, 14, 22), 2, 2);
        QPainterPath inner;
        inner.addRect(QRectF(7, 4, 10, 16));
        QPainterPath arrow;
        arrow.moveTo(11, 8);
        arrow.lineTo(13, 8);
        arrow.lineTo(13, 12);
        arrow.lineTo(15.5, 12);
        arrow.lineTo(12, 16);
        arrow.lineTo(8.5, 12);
        arrow.lineTo(11, 12);
        arrow.closeSubpath();
        fillPath(p, outer.subtracted(inner).united(arrow), c);
    });
}

LWIcon arrowDropDown(const QColor& color, double size) {
    return make(color, size, [](QPainter& p, const QRectF& box, const QColor& c) {
        toGrid(p, box);
        QPainterPath path;
        path.moveTo(7, 10);
        path.lineTo(12, 15);
        path.lineTo(17, 10);
        path.closeSubpath();
        fillPath(p, path, c);
    });
}

LWIcon keyboardArrowDown(const QColor& color, double size) {
    return make(color, size, [](QPainter& p, const QRectF& box, const QColor& c) {
        toGrid(p, box);
        QPainterPath path;
        path.moveTo(7.41, 8.59);
        path.lineTo(12, 13.17);
        path.lineTo(16.59, 8.59);
        path.lineTo(18, 10);
        path.lineTo(12, 16);
        path.lineTo(6, 10);
        path.closeSubpath();
        fillPath(p, path, c);
    });
}

LWIcon close(const QColor& color, double size) {
    return make(color, size, [](QPainter& p, const QRectF& box, const QColor& c) {
        toGrid(p, box);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(c, 2);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    });
}

LWIcon check(const QColor& color, double size) {
    return make(color, size, [](QPainter& p, const QRectF& box, const QColor& c) {
        toGrid(p, box);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(c, 2);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(5, 12.5);
        path.lineTo(9.5, 17);
        path.lineTo(19, 7.5);
        p.drawPath(path);
    });
}

}  // namespace quillon::StockIcons
