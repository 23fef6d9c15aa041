#pragma once
// The faint paper grain behind the reader's text in the light theme: 30 pale
// blotches, 800 fine specks, 25 short horizontal fibres and a darkening
// towards the edges. A generator seeded with 42 is made at every paint and
// drawn from in a fixed order, so the same size always gives the same picture.

#include <QSizeF>

#include <cstdint>

class QPainter;

namespace quillon {

class PaperTexturePainter {
public:
    static constexpr std::uint32_t kSeed = 42;
    static void paint(QPainter& painter, QSizeF size);
};

}  // namespace quillon
