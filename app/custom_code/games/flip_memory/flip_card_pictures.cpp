/*
 * Paints the two sides of a card into a fresh transparent image and returns it, keeping nothing
 * between calls. Both painters start from the same blank square and work in logical units, with
 * lengths as fractions of the side, so a picture keeps its proportions at different cell sizes and
 * pixel ratios. Layers go on from back to front: card, character, pinyin band, then the matched
 * badge. The tick is shared by the face's badge and the matched back.
 */
#include "app/custom_code/games/flip_memory/flip_card_pictures.h"

#include "app/custom_code/actions/stroke_order/han_zi_document.h"
#include "app/custom_code/actions/stroke_order/han_zi_picture.h"
#include "app/custom_code/actions/stroke_order/han_zi_stroke_data.h"
#include "app/custom_code/games/flip_memory/flip_game_rules.h"
#include "app/loomwork/custom_functions/text_helpers/pinyin_tone.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

const QColor kMatched(0x4C, 0xAF, 0x50);
const QColor kFaceFill(0x26, 0x32, 0x38);

// Rounds the pixel side up, so a cell of 70.3 at ratio 1.5 (105.45) gets 106 pixels. Setting the
// ratio on the image lets painters go on in cell units. The fill is needed because a new QImage
// holds uninitialised pixels, which would show around the rounded corners.
QImage blankCard(double cell, qreal ratio) {
    const int px = std::max(1, int(std::ceil(cell * ratio)));
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

void paintTick(QPainter& p, const QRectF& box, double width) {
    QPainterPath tick;
    tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
    tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
    p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

}  // namespace

QImage paintFlipCardFace(const ZiDataStruct& zi, bool matched, double s, qreal ratio, QColor primary) {
    QImage image = blankCard(s, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The inset is half of the 3 wide border, which is centred on the rectangle's edge and would
    // otherwise be cut off by the image.
    const QRectF card(1.5, 1.5, s - 3, s - 3);
    const double radius = s * 0.12;
    p.setPen(QPen(matched ? kMatched : primary, 3));
    p.setBrush(kFaceFill);
    p.drawRoundedRect(card, radius, radius);

    const QString pinyin = zi.pinyin();
    const QColor ink = matched ? kMatched : QColor(Qt::white);
    const double band = pinyin.isEmpty() ? 0 : s * 0.3;
    const double side = s * 0.65;
    // With pinyin the drawing is centred in what the band leaves, but stays at least 0.06 of the
    // side from the top. At s = 100 with pinyin, (100 - 30 - 65) / 2 = 2.5 becomes 6; without
    // pinyin it is 17.5.
    const QPointF at((s - side) / 2, std::max(s * 0.06, (s - band - side) / 2));
    if (FlipMemory::hasStrokeDrawing(zi)) {
        HanZiLook look;
        look.backgroundColor = QColor(0, 0, 0, 0);
        look.showGrid = false;
        look.strokeColor = ink;
        const QString document = generateSvgContent(HanZiStrokeData::parse(zi), look, {}, std::nullopt);
        p.save();
        p.translate(at);
        HanZiBoxPainter box;
        box.paint(p, QSizeF(side, side), document);
        p.restore();
    } else {
        p.setPen(ink);
        p.setFont(gameFont(s * 0.46, true));
        p.drawText(QRectF(0, at.y(), s, side), Qt::AlignCenter, zi.zi());
    }
    if (!pinyin.isEmpty()) {
        // The band is a plain rectangle, so it is clipped to the card's outline to keep the bottom
        // corners round.
        QPainterPath clip;
        clip.addRoundedRect(card, radius, radius);
        p.save();
        p.setClipPath(clip);
        p.fillRect(QRectF(0, s - band, s, band), QColor(0, 0, 0, 128));
        p.restore();
        p.setPen(Qt::white);
        p.setFont(gameFont(s * 0.25, true));
        const QRectF strip(4, s - band, s - 8, band);
        p.drawText(strip, Qt::AlignCenter,
                   p.fontMetrics().elidedText(convertPinyinTone(pinyin), Qt::ElideRight, int(strip.width())));
    }
    if (matched) {
        const double d = s * 0.2;
        // At s = 100 the badge is 20 wide, with its left edge at 74 and its top at 6.
        const QRectF badge(s - d - s * 0.06, s * 0.06, d, d);
        p.setPen(Qt::NoPen);
        p.setBrush(kMatched);
        p.drawEllipse(badge);
        paintTick(p, badge, std::max(1.5, d * 0.14));
    }
    return image;
}

QImage paintFlipCardBack(bool matched, double s, qreal ratio, QColor primary) {
    QImage image = blankCard(s, ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card(0.5, 0.5, s - 1, s - 1);
    const double radius = s * 0.12;
    QLinearGradient g(card.topLeft(), card.bottomRight());
    if (matched) {
        g.setColorAt(0, QColor(0x9E, 0x9E, 0x9E));
        g.setColorAt(1, QColor(0x61, 0x61, 0x61));
    } else {
        g.setColorAt(0, primary.lighter(115));
        g.setColorAt(1, primary.darker(135));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(card, radius, radius);
    if (matched) {
        const double d = s * 0.4;
        paintTick(p, QRectF((s - d) / 2, (s - d) / 2, d, d), std::max(2.0, d * 0.12));
        return image;
    }
    const double tile = s * 0.6;
    const QRectF t((s - tile) / 2, (s - tile) / 2, tile, tile);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRoundedRect(t, tile * 0.18, tile * 0.18);
    p.setPen(Qt::white);
    p.setFont(gameFont(s * 0.4, true));
    p.drawText(t, Qt::AlignCenter, QStringLiteral("?"));
    return image;
}

}  // namespace quillon
