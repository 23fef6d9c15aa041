// The effects drawn over the finished avatar, as its very last layer.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"

namespace quillon {

void ChibiPainter::_drawAllEffects(QPainter&) const {
    note("_drawAllEffects");
    // The effect tags of the costume and the accessories join here; until
    // then nothing is drawn.
}

}  // namespace quillon
