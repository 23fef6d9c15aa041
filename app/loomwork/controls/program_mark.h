#pragma once
// The program's own mark: a white quill on a blue gradient, filling a square.
// The home draws it as the app icon and the room join form as its badge.

#include <QPainter>

namespace quillon {

// Paints the mark into the square of side `side` at the painter's origin.
void paintProgramMark(QPainter& p, double side);

}  // namespace quillon
