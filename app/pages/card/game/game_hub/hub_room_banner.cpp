/*
 * Draws a clickable gradient strip with a label, a code and two icons made of lines, and emits
 * tapped on a left-button release inside it. paintEvent places the parts by fixed offsets plus the
 * measured width of the label, so a longer label moves the code to the right. The label is fetched
 * anew at each paint.
 */
#include "app/pages/card/game/game_hub/hub_room_banner.h"

#include "app/custom_code/games/frame/game_text.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace quillon {

HubRoomBanner::HubRoomBanner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("roomBanner"));
    setCursor(Qt::PointingHandCursor);
    // The width may grow with the layout, while the height stays at the hinted 52.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HubRoomBanner::setCode(const QString& code) {
    code_ = code;
    update();
}

QString HubRoomBanner::labelText() const {
    return gameText(this, QStringLiteral("Classroom Code: "), QStringLiteral("课堂代码："));
}

void HubRoomBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 2, -1, -2);
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor::fromRgb(0x5E35B1));
    g.setColorAt(1, QColor::fromRgb(0x8E24AA));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, 14, 14);
    // Room icon: a small house.
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Roof and walls are both placed relative to this point, so moving it moves the whole icon.
    const QPointF h(r.left() + 26, r.center().y());
    p.drawPolyline(QPolygonF({h + QPointF(-9, -1), h + QPointF(0, -9), h + QPointF(9, -1)}));
    p.drawRect(QRectF(h.x() - 6, h.y() - 2, 12, 10));
    QFont lf = font();
    lf.setPixelSize(14);
    p.setFont(lf);
    const QString label = labelText();
    const qreal lw = QFontMetricsF(lf).horizontalAdvance(label);
    p.drawText(QRectF(r.left() + 44, r.top(), lw + 2, r.height()), Qt::AlignLeft | Qt::AlignVCenter, label);
    QFont cf = font();
    cf.setPixelSize(22);
    cf.setBold(true);
    cf.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    p.setFont(cf);
    const qreal codeLeft = r.left() + 44 + lw + 6;
    // The last 40 units are kept for the icon on the right. The lower bound of 0 prevents a
    // negative width when a long label leaves no room.
    p.drawText(QRectF(codeLeft, r.top(), qMax(0.0, r.right() - 40 - codeLeft), r.height()),
               Qt::AlignLeft | Qt::AlignVCenter, code_);
    // Open-in-new: a box with an arrow leaving its top-right corner.
    const QPointF o(r.right() - 24, r.center().y());
    p.setFont(lf);
    // The outline stays open between its two ends, which is where the arrow passes through.
    p.drawPolyline(QPolygonF(
        {o + QPointF(-1, -7), o + QPointF(-7, -7), o + QPointF(-7, 7), o + QPointF(7, 7), o + QPointF(7, 1)}));
    p.drawLine(o + QPointF(-1, 1), o + QPointF(8, -8));
    p.drawPolyline(QPolygonF({o + QPointF(2, -8), o + QPointF(8, -8), o + QPointF(8, -2)}));
}

void HubRoomBanner::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that got the press even after the pointer has left it, so
    // the position is checked to let a user drag off and cancel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped();
}

}  // namespace quillon

#include "moc_hub_room_banner.cpp"
