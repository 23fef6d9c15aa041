#pragma once
// The white six-armed snowflakes of pinyin rain, in three arm patterns
// (kinds 0, 1 and 2). Each kind and whole-pixel size is drawn once into an
// image and kept; a frame then only places the images, turned and faded.

#include <QImage>
#include <QPointF>

class QPainter;

namespace quillon {

// The flake of `kind` (taken mod 3) in a square of side px (at least 1), drawn once and kept.
const QImage& snowflakeImage(int kind, int side);
// Draws the flake centred on centre, side px wide, turned by rotation (radians, clockwise), at opacity.
void paintSnowflake(QPainter& painter, QPointF centre, double side, double rotation, int kind, double opacity);

}  // namespace quillon
