#pragma once
// The two sides of a flip memory card as pictures of a card `cell` pixels
// square (times the device's pixel ratio), so that a card turning on screen
// only draws one picture with its turn. Functions of the card and the
// theme's primary colour; tests probe their pixels.
//
// Face, on a dark rounded card: the character's stroke drawing (0.65 of
// the card) when it has readable strokes and medians, else the character as
// bold text; green when matched, white otherwise; the tone-marked pinyin on
// a band along the bottom when it has pinyin; a matched card has a green
// border and a tick in its top-right corner, others a border in the
// primary colour. Back: a gradient of the primary colour with a white "?"
// on a lighter tile, or, matched, a grey gradient with a white tick.

#include "app/backend/schema/structs/zi_data_struct.h"
#include "app/custom_code/games/frame/game_painting.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>

class QPainter;

namespace quillon {

QImage paintFlipCardFace(const ZiDataStruct& zi, bool matched, double cell, qreal ratio, QColor primary);
QImage paintFlipCardBack(bool matched, double cell, qreal ratio, QColor primary);

}  // namespace quillon
