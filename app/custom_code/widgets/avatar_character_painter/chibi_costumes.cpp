// The costume frame: the body drawn in place of the everyday clothes, and
// the pieces over the head that close the picture with the front
// accessories and the effects; and the first five costumes: school uniform,
// ninja, detective, samurai and gadget.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_shapes.h"

namespace quillon {

using namespace chibi;

namespace {

const QColor kUniformWhite = argb(0xFFFFFFFF);

}  // namespace

// Every drawn costume, in the order the ids are tested; the first exact,
// case-sensitive match wins. Costumes without pieces over the head have no
// extras routine.
struct ChibiPainter::CostumeRoutines {
    // Compared as Latin-1 text, so an id must stay within that character set.
    const char* id;
    // Each row sets either this or bareBody and leaves the other null. _drawCostumeBody tests this
    // one first and then calls bareBody unchecked, so a row with neither would call through a null
    // pointer.
    void (ChibiPainter::*body)(QPainter&, const QColor&) const;
    void (ChibiPainter::*bareBody)(QPainter&) const;  // a body that shows no skin
    // May be null, which _drawCostumeExtras checks before the call.
    void (ChibiPainter::*extras)(QPainter&) const;
};

// Gives a pointer into a static table, so the caller owns nothing and may keep it. An id without a
// row gives null, and both callers treat that as no costume.
const ChibiPainter::CostumeRoutines* ChibiPainter::costumeRoutines(const QString& id) {
    using P = ChibiPainter;
    static const CostumeRoutines table[] = {
        {"school_uniform", &P::_drawSchoolUniform, nullptr, nullptr},
        {"ninja", &P::_drawNinja, nullptr, nullptr},
        {"pirate", &P::_drawPirate, nullptr, &P::_drawPirateExtras},
        {"royal", &P::_drawRoyal, nullptr, &P::_drawRoyalExtras},
        {"astronaut", nullptr, &P::_drawAstronaut, &P::_drawAstronautExtras},
        {"wizard", &P::_drawWizard, nullptr, &P::_drawWizardExtras},
        {"superhero", &P::_drawSuperhero, nullptr, &P::_drawSuperheroExtras},
        {"dragon_knight", nullptr, &P::_drawDragonKnight, &P::_drawDragonKnightExtras},
        {"monkey_king", &P::_drawMonkeyKing, nullptr, &P::_drawMonkeyKingExtras},
        {"astro_boy", &P::_drawAstroBoy, nullptr, &P::_drawAstroBoyExtras},
        {"bobby", &P::_drawBobby, nullptr, &P::_drawBobbyExtras},
        {"gadget", &P::_drawGadget, nullptr, &P::_drawGadgetExtras},
        {"samurai", &P::_drawSamurai, nullptr, &P::_drawSamuraiExtras},
        {"detective", &P::_drawDetective, nullptr, &P::_drawDetectiveExtras},
    };
    for (const CostumeRoutines& entry : table) {
        if (id == QLatin1String(entry.id)) return &entry;
    }
    return nullptr;
}

// Picks one of three ways to draw the body: everyday clothes when no row matches, a routine that
// takes the skin colour, or one that does without it.
void ChibiPainter::_drawCostumeBody(QPainter& canvas, const QColor& skin) const {
    note("_drawCostumeBody");
    // Having no costume turns into an empty id, which no row carries, so it takes the same path as
    // an unknown id.
    const CostumeRoutines* costume = costumeRoutines(config_.costumeId().value_or(QString()));
    if (costume == nullptr) drawEverydayClothes(canvas, skin);
    else if (costume->body != nullptr) (this->*costume->body)(canvas, skin);
    else (this->*costume->bareBody)(canvas);
}

// The order matters: the shoes cover the ends of the legs, the torso goes over the waist, and the
// arms lie over the torso. The top colour is looked up once and shared by torso and sleeves so
// that they match.
void ChibiPainter::drawEverydayClothes(QPainter& canvas, const QColor& skin) const {
    _drawLegs(canvas, avatarPaletteColour(AvatarPalette::Bottom, config_.bottomColor), skin);
    _drawShoes(canvas, avatarPaletteColour(AvatarPalette::Shoe, config_.shoeColor));
    const QColor top = avatarPaletteColour(AvatarPalette::Top, config_.topColor);
    _drawTorso(canvas, top, skin);
    _drawArms(canvas, skin, top, Sleeves::OfTheTop);
}

// Expects the body and the head to be on the canvas already, since it paints straight over them.
void ChibiPainter::_drawCostumeExtras(QPainter& canvas) const {
    note("_drawCostumeExtras");
    const CostumeRoutines* costume = costumeRoutines(config_.costumeId().value_or(QString()));
    if (costume != nullptr && costume->extras != nullptr) (this->*costume->extras)(canvas);
    // Every id, known or not, closes with the front accessories and the effects.
    _drawAllAccessories(canvas, AccessoryPass::Front);
    // The effects follow the accessories so that no accessory covers them.
    _drawAllEffects(canvas);
}

void ChibiPainter::_drawSchoolUniform(QPainter& canvas, const QColor& skin) const {
    note("_drawSchoolUniform");
    const QColor navy = argb(0xFF1A237E);
    // Any gender value other than 0 gets the skirt, and 0 gets the trousers.
    if (config_.gender != 0) {
        fill(canvas, figure({mv(64, 202), qd(58, 235, 66, 242), ln(134, 242), qd(142, 235, 136, 202)}), navy);
        for (const double x : {78.0, 92.0, 106.0, 120.0}) line(canvas, x, 206, x - 2, 238, _darker(navy, 0.08), 1);
        // The legs start at y 240, 2 above the skirt's lower edge, and are painted over it so that
        // no gap shows.
        for (const double x0 : {78.0, 106.0}) fill(canvas, roundRect(x0, 240, x0 + 16, 254, 3), skin);
    } else {
        for (const double x0 : {72.0, 104.0}) {
            fill(canvas, roundRect(x0, 202, x0 + 24, 252, 4), navy);
            line(canvas, x0 + 12, 208, x0 + 12, 248, _darker(navy, 0.1), 0.8);
        }
    }
    // Shared by both variants: from y 252 the shoes cover the ends of the skirt's legs at 254 and
    // are wider than either kind of leg.
    for (const double x0 : {70.0, 102.0}) fill(canvas, roundRect(x0, 252, x0 + 28, 264, 6), argb(0xFF1A1A1A));
    fill(canvas, torsoOutline(), kUniformWhite);
    const auto [left, right] = shirtCollar();
    fill(canvas, left, kUniformWhite);
    fill(canvas, right, kUniformWhite);
    // Collar and shirt are the same white, so this grey outline is what makes the collar visible.
    stroke(canvas, left, argb(0xFFBDBDBD), 0.8);
    stroke(canvas, right, argb(0xFFBDBDBD), 0.8);
    // The tie narrows from 6 units at y 148 to a point at y 190. The wider knot follows in a
    // darker red and has to come second to lie over its upper end.
    fill(canvas, figure({mv(97, 148), ln(100, 190), ln(103, 148)}), argb(0xFFD32F2F));
    fill(canvas, figure({mv(95, 148), ln(100, 155), ln(105, 148)}), argb(0xFFC62828));
    // Always is needed because the everyday top style stays in the configuration under a costume;
    // if it were the tank top, OfTheTop would leave the arms bare.
    _drawArms(canvas, skin, kUniformWhite, Sleeves::Always);
}

void ChibiPainter::_drawNinja(QPainter& canvas, const QColor& skin) const {
    note("_drawNinja");
    const QColor k = argb(0xFF1A1A2E);
    for (const double x0 : {72.0, 104.0}) {
        fill(canvas, roundRect(x0, 202, x0 + 24, 252, 3), k);
        // Each wrap falls by 2 from left to right. They start at y 230, so the upper leg stays
        // plain.
        for (const double y : {230.0, 235.0, 240.0, 245.0}) line(canvas, x0 + 2, y, x0 + 22, y + 2, _lighter(k, 0.08), 0.8);
    }
    for (const double x0 : {72.0, 104.0}) {
        // The shoes start at y 250, 2 above the end of the legs, and have the same colour, so shoe
        // and leg run into each other without a seam.
        fill(canvas, roundRect(x0, 250, x0 + 24, 262, 4), k);
        line(canvas, x0 + 12, 250, x0 + 12, 262, _lighter(k, 0.1), 1);
    }
    fill(canvas, torsoOutline(), k);
    stroke(canvas, figure({mv(80, 140), ln(100, 200), ln(115, 140)}, false), _lighter(k, 0.06), 2);
    const QColor sash = argb(0xFFE74C3C);
    // The sash is 6 high at its left end, about 4 in the middle (y 191.5 to 195.5) and runs to a
    // point at x 136. The next figure hangs the loose end near that side.
    fill(canvas, figure({mv(64, 188), qd(100, 195, 136, 188), qd(100, 200, 64, 194)}), sash);
    fill(canvas, figure({mv(128, 190), qd(142, 195, 138, 215), ln(134, 212), qd(138, 195, 126, 192)}), sash);
    _drawArms(canvas, skin, k, Sleeves::Always);
}

void ChibiPainter::_drawDetective(QPainter& canvas, const QColor& skin) const {
    note("_drawDetective");
    const QColor navy = argb(0xFF1A237E), red = argb(0xFFF44336);
    for (const double x0 : {72.0, 104.0}) fill(canvas, roundRect(x0, 202, x0 + 24, 232, 4), navy);
    // Neighbouring parts overlap by 2 so that no gap appears: the skin starts at y 230 over shorts
    // that end at 232, and the shoes start at 248 over skin that ends at 250.
    for (const double x0 : {74.0, 106.0}) fill(canvas, roundRect(x0, 230, x0 + 20, 250, 3), skin);
    for (const double x0 : {68.0, 100.0}) fill(canvas, roundRect(x0, 248, x0 + 32, 262, 6), red);
    fill(canvas, jacketBody(), navy);
    // The shirt front lies over the jacket and narrows from 30 units at the neck to 24 at y 195,
    // so the jacket seems to open in front.
    fill(canvas, figure({mv(85, 140), ln(100, 142), ln(115, 140), ln(112, 195), ln(88, 195)}), kUniformWhite);
    fill(canvas, figure({mv(94, 145), ln(85, 140), ln(85, 150)}), red);
    fill(canvas, figure({mv(106, 145), ln(115, 140), ln(115, 150)}), red);
    fill(canvas, circle(100, 145, 3), red);
    // This costume, the samurai and the gadget use hangingSleeves in place of _drawArms. It comes
    // after the body so that the sleeves lie over it.
    hangingSleeves(canvas, 50, navy, skin);
}

void ChibiPainter::_drawDetectiveExtras(QPainter& canvas) const {
    note("_drawDetectiveExtras");
    // The rims have a radius of 10, so their inner edges fall at x 95 and x 105, exactly where the
    // bridge drawn next begins and ends. Moving a lens means moving the bridge.
    for (const double x : {85.0, 115.0}) stroke(canvas, circle(x, 82, 10), kUniformWhite, 2);
    line(canvas, 95, 82, 105, 82, kUniformWhite, 1.5);
}

void ChibiPainter::_drawSamurai(QPainter& canvas, const QColor& skin) const {
    note("_drawSamurai");
    const QColor d = argb(0xFF8B0000), j = argb(0xFF212121);
    // One outline makes both trouser legs: it rises to (100, 200) between them, and the jacket,
    // which reaches y 203 and lower, later covers that point.
    fill(canvas, figure({mv(58, 200), ln(60, 255), ln(90, 255), ln(100, 200), ln(110, 255), ln(140, 255), ln(142, 200)}),
         d);
    for (const double x : {75.0, 100.0, 125.0}) line(canvas, x, 205, x, 250, _darker(d, 0.15), 1);
    // The feet start at y 253, 2 above the hem, and are painted over it.
    for (const double x0 : {62.0, 108.0}) fill(canvas, roundRect(x0, 253, x0 + 30, 263, 4), argb(0xFF4E342E));
    fill(canvas, figure({mv(58, 138), qd(100, 133, 142, 138), ln(144, 203), qd(100, 208, 56, 203)}), j);
    stroke(canvas, figure({mv(80, 138), ln(100, 165), ln(120, 138)}, false), kUniformWhite, 2);
    // The belt is painted after the jacket and the white neckline because it lies across the
    // jacket's front.
    fill(canvas, rectEdges(58, 190, 142, 202), argb(0xFFDAA520));
    hangingSleeves(canvas, 50, j, skin);
}

void ChibiPainter::_drawSamuraiExtras(QPainter& canvas) const {
    note("_drawSamuraiExtras");
    const QColor gold = argb(0xFFDAA520);
    // A narrow chevron with its outer tip at y 5 and its inner one at y 12; its arms end near y
    // 42, well below the top of the dome.
    fill(canvas, figure({mv(100, 5), ln(80, 40), ln(85, 42), ln(100, 12), ln(115, 42), ln(120, 40)}), gold);
    // The dome hides the crest's lower ends.
    fill(canvas, figure({mv(55, 70), qd(55, 30, 100, 24), qd(145, 30, 145, 70), ln(55, 70)}, false), argb(0xFF37474F));
    line(canvas, 60, 78, 140, 78, gold, 3);
}

void ChibiPainter::_drawGadget(QPainter& canvas, const QColor& skin) const {
    note("_drawGadget");
    const QColor blue = argb(0xFF1565C0);
    for (const double x0 : {72.0, 104.0}) fill(canvas, roundRect(x0, 202, x0 + 24, 250, 4), argb(0xFF616161));
    for (const double x0 : {68.0, 100.0}) fill(canvas, roundRect(x0, 248, x0 + 32, 262, 6), argb(0xFF37474F));
    // The coat is painted over the trousers and widens from 90 units at the shoulders to 96 at y
    // 210, so the legs, which start at y 202, appear from under its hem.
    fill(canvas, figure({mv(55, 138), qd(100, 133, 145, 138), ln(148, 210), qd(100, 215, 52, 210)}), blue);
    for (const double y : {155.0, 170.0, 185.0}) fill(canvas, circle(100, y, 3), _lighter(blue, 0.3));
    hangingSleeves(canvas, 52, blue, skin);
}

void ChibiPainter::_drawGadgetExtras(QPainter& canvas) const {
    note("_drawGadgetExtras");
    const QColor hat = argb(0xFF424242);
    // The brim goes first. The crown ends at y 58, inside the brim's range of 55 to 63, so it
    // covers the upper part and leaves the lower 5 units showing.
    fill(canvas, roundRect(55, 55, 145, 63, 3), hat);
    fill(canvas, figure({mv(65, 58), qd(65, 22, 100, 18), qd(135, 22, 135, 58), ln(65, 58)}, false), _lighter(hat, 0.1));
    // The rod stops at y 2, inside the ball of radius 4 that is painted over its end.
    line(canvas, 100, 18, 100, 2, argb(0xFF9E9E9E), 2);
    // The ball's upper half lies above the design box.
    fill(canvas, circle(100, 0, 4), argb(0xFFF44336));
}

}  // namespace quillon
