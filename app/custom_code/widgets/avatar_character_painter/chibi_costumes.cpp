// The costume frame: the body drawn in place of the everyday clothes, and
// the pieces over the head that close the picture with the front
// accessories and the effects.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"

namespace quillon {

void ChibiPainter::_drawCostumeBody(QPainter& canvas, const QColor& skin) const {
    note("_drawCostumeBody");
    // The drawn costumes join this dispatch; an id it does not know wears
    // the everyday clothes.
    drawEverydayClothes(canvas, skin);
}

void ChibiPainter::drawEverydayClothes(QPainter& canvas, const QColor& skin) const {
    _drawLegs(canvas, avatarPaletteColour(AvatarPalette::Bottom, config_.bottomColor), skin);
    _drawShoes(canvas, avatarPaletteColour(AvatarPalette::Shoe, config_.shoeColor));
    const QColor top = avatarPaletteColour(AvatarPalette::Top, config_.topColor);
    _drawTorso(canvas, top, skin);
    _drawArms(canvas, skin, top);
}

void ChibiPainter::_drawCostumeExtras(QPainter& canvas) const {
    note("_drawCostumeExtras");
    // The costumes' head pieces join here, before the front accessories.
    _drawAllAccessories(canvas, AccessoryPass::Front);
    _drawAllEffects(canvas);
}

}  // namespace quillon
