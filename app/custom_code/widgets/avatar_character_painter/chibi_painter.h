#pragma once
// Paints one avatar configuration into any painter and size, without
// widgets: the chibi figure drawn as layered vector shapes in a design box of
// 200 × 280 units (x to the right, y downwards, centre line x = 100), or a
// downloaded character's picture when the image source has it.
//
// A painter is made for one configuration and keeps nothing between paints:
// every paint builds its paths and colours afresh from the configuration, so
// the same configuration paints the same pixels every time. Every style and
// colour index is clamped to its list before use.

#include "app/custom_code/widgets/accessory_images/accessory_manifest.h"
#include "app/custom_code/widgets/avatar_config/avatar_config.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRgb>
#include <QSizeF>
#include <QStringList>

#include <optional>

class QPainter;

namespace quillon {

class AccessoryImageSource;

// The six colour lists a configuration indexes; the builder shows the same.
enum class AvatarPalette { Skin, Hair, Eye, Top, Bottom, Shoe };
const QList<QRgb>& avatarPalette(AvatarPalette which);
// The entry at index, clamped to the list (below it the first, above it the last).
QColor avatarPaletteColour(AvatarPalette which, qint64 index);

class ChibiPainter {
public:
    static constexpr double kDesignWidth = 200;
    static constexpr double kDesignHeight = 280;

    // images may be none: the vector avatar is drawn then, with no pictures.
    ChibiPainter(AvatarConfig config, bool showShadow, const AccessoryImageSource* images = nullptr);

    // Paints the avatar into the rectangle (0, 0) to size of the painter's
    // units: the design box scaled uniformly by the smaller of the two
    // factors and centred, so a view of another ratio draws it undistorted.
    void paint(QPainter& canvas, QSizeF size) const;
    // The same, appending the name of every routine the paint runs, in the
    // order it runs them, to trace (for checking the layer order).
    void paint(QPainter& canvas, QSizeF size, QStringList* trace) const;

    // c moved toward opaque white (lighter) or opaque black (darker) by the
    // fraction t, every component alpha included; the result stays fractional.
    static QColor _lighter(const QColor& c, double t);
    static QColor _darker(const QColor& c, double t);

    // Which accessory pass runs: pictures placed behind the body, or the rest.
    enum class AccessoryPass { Behind, Front };

    // A filled five-pointed star of radius r about centre, its top point
    // straight up and its inner corners at 0.4 r (the costumes, the effects
    // and the wands share it). A translucent colour gives a translucent star.
    static void _drawStar(QPainter& canvas, QPointF centre, const QColor& colour, double r);

private:
    void note(const char* routine) const;

    // Accessories and effects: run in their places of the layer order.
    void _drawAllAccessories(QPainter& canvas, AccessoryPass pass) const;
    // The vector drawing of one accessory id; any id without one draws nothing.
    void _drawSingleAccessory(QPainter& canvas, const QString& id) const;
    void _drawAccessoryImage(QPainter& canvas, const QImage& image, const AccessoryImageMeta& meta) const;
    // The downloaded picture of an accessory id with its placement, when the
    // image source has both.
    struct Picture {
        const QImage* image;
        const AccessoryImageMeta* meta;
    };
    std::optional<Picture> accessoryPicture(const QString& id) const;
    // The worn character's fit of one accessory's placement (its shift for
    // hats and eyewear and its override), the placement unchanged without one.
    AccessoryImageMeta fittedToCharacter(const AccessoryImageMeta& meta, const QString& slot, const QString& id) const;
    // The pets of a companion value in wearing order: its pieces between
    // commas, trimmed, the empty ones left out.
    static QStringList companionPets(const QString& value);
    void _drawAllEffects(QPainter& canvas) const;
    // The effect tags of the costume and the worn accessories, each once, in
    // the order they are first met.
    QStringList effectTags() const;
    void _drawSingleEffect(QPainter& canvas, const QString& tag) const;

    // Effects over the finished avatar, and the auras behind it.
    void _drawFlameEffect(QPainter& canvas) const;
    void _drawGlowEffect(QPainter& canvas) const;
    void _drawSparkleEffect(QPainter& canvas) const;
    void _drawShimmerEffect(QPainter& canvas) const;
    void _drawTrailEffect(QPainter& canvas) const;
    void _drawParticleEffect(QPainter& canvas) const;
    void _drawFireAura(QPainter& canvas) const;
    void _drawSparkleAura(QPainter& canvas) const;
    void _drawRainbowAura(QPainter& canvas) const;

    // Hats.
    void _drawTiara(QPainter& canvas) const;
    void _drawHaloHat(QPainter& canvas) const;
    void _drawSantaHat(QPainter& canvas) const;
    void _drawCrownHat(QPainter& canvas) const;

    // Companion pets, each at its own fixed place.
    void _drawPetBunny(QPainter& canvas) const;
    void _drawPetUnicorn(QPainter& canvas) const;
    void _drawPetDragon(QPainter& canvas) const;
    void _drawPetCat(QPainter& canvas) const;

    // Handheld items.
    void _drawRoseBouquet(QPainter& canvas) const;
    void _drawPrincessWand(QPainter& canvas) const;
    void _drawDragonLance(QPainter& canvas) const;
    void _drawKatana(QPainter& canvas) const;
    void _drawDualKatana(QPainter& canvas) const;
    void _drawGoldenCudgel(QPainter& canvas) const;
    void _drawCloudCudgel(QPainter& canvas) const;
    void _drawFlameCudgel(QPainter& canvas) const;
    void _drawCrystalSword(QPainter& canvas) const;
    void _drawMagicWand(QPainter& canvas) const;

    // Wings, drawn behind the body.
    void _drawFairyWings(QPainter& canvas) const;
    void _drawButterflyWings(QPainter& canvas) const;
    void _drawBatWings(QPainter& canvas) const;
    void _drawAngelWings(QPainter& canvas) const;

    // Costumes: the body in place of the everyday clothes, and the pieces
    // over the head followed by the front accessories and the effects.
    void _drawCostumeBody(QPainter& canvas, const QColor& skin) const;
    void _drawCostumeExtras(QPainter& canvas) const;
    void drawEverydayClothes(QPainter& canvas, const QColor& skin) const;
    struct CostumeRoutines;
    // The routines of a drawn costume id; none for any other text.
    static const CostumeRoutines* costumeRoutines(const QString& id);

    // School uniform, ninja, detective, samurai and gadget.
    void _drawSchoolUniform(QPainter& canvas, const QColor& skin) const;
    void _drawNinja(QPainter& canvas, const QColor& skin) const;
    void _drawDetective(QPainter& canvas, const QColor& skin) const;
    void _drawDetectiveExtras(QPainter& canvas) const;
    void _drawSamurai(QPainter& canvas, const QColor& skin) const;
    void _drawSamuraiExtras(QPainter& canvas) const;
    void _drawGadget(QPainter& canvas, const QColor& skin) const;
    void _drawGadgetExtras(QPainter& canvas) const;

    // The heroes: dragon knight, superhero, monkey king, astro boy and bobby.
    void _drawDragonKnight(QPainter& canvas) const;
    void _drawDragonKnightExtras(QPainter& canvas) const;
    void _drawSuperhero(QPainter& canvas, const QColor& skin) const;
    void _drawSuperheroExtras(QPainter& canvas) const;
    void _drawMonkeyKing(QPainter& canvas, const QColor& skin) const;
    void _drawMonkeyKingExtras(QPainter& canvas) const;
    void _drawAstroBoy(QPainter& canvas, const QColor& skin) const;
    void _drawAstroBoyExtras(QPainter& canvas) const;
    void _drawBobby(QPainter& canvas, const QColor& skin) const;
    void _drawBobbyExtras(QPainter& canvas) const;

    // Fantasy and adventure: wizard, astronaut, royal and pirate.
    void _drawWizard(QPainter& canvas, const QColor& skin) const;
    void _drawWizardExtras(QPainter& canvas) const;
    void _drawAstronaut(QPainter& canvas) const;
    void _drawAstronautExtras(QPainter& canvas) const;
    void _drawRoyal(QPainter& canvas, const QColor& skin) const;
    void _drawRoyalExtras(QPainter& canvas) const;
    void _drawPirate(QPainter& canvas, const QColor& skin) const;
    void _drawPirateExtras(QPainter& canvas) const;

    // Head, skin and ears.
    void _drawHead(QPainter& canvas, const QColor& skin) const;
    void _drawEars(QPainter& canvas, const QColor& skin) const;

    // Eyes, eyebrows, eyelashes, mouth and blush.
    void _drawEyes(QPainter& canvas, const QColor& eye) const;
    void _drawRoundEyes(QPainter& canvas, const QColor& eye) const;
    void _drawBigSparkleEyes(QPainter& canvas, const QColor& eye) const;
    void _drawHappyEyes(QPainter& canvas) const;
    void _drawCatEyes(QPainter& canvas, const QColor& eye) const;
    void _drawDotEyes(QPainter& canvas) const;
    void _drawEyebrows(QPainter& canvas) const;
    void _drawGirlEyelashes(QPainter& canvas) const;
    void _drawMouth(QPainter& canvas) const;
    void _drawBlush(QPainter& canvas) const;
    void _drawTinyHeart(QPainter& canvas, QPointF centre, const QColor& paint) const;

    // Hair.
    void _drawHairBack(QPainter& canvas, const QColor& hair) const;
    void _drawHairFront(QPainter& canvas, const QColor& hair) const;
    void _drawGirlBangs(QPainter& canvas, int style, const QColor& main, const QColor& shade,
                        const QColor& shine) const;
    void _drawBoyBangs(QPainter& canvas, int style, const QColor& main, const QColor& shade,
                       const QColor& shine) const;

    // Body and everyday clothes.
    void _drawLegs(QPainter& canvas, const QColor& bottom, const QColor& skin) const;
    void _drawShoes(QPainter& canvas, const QColor& shoe) const;
    void _drawTorso(QPainter& canvas, const QColor& top, const QColor& skin) const;
    // Whether the arms follow the everyday top (bare under the tank top) or
    // always wear sleeves in the caller's colour, as every costume does.
    enum class Sleeves { OfTheTop, Always };
    void _drawArms(QPainter& canvas, const QColor& skin, const QColor& sleeve, Sleeves sleeves) const;

    AvatarConfig config_;
    bool showShadow_ = true;
    const AccessoryImageSource* images_ = nullptr;
    // Set for the length of one paint when a trace is asked for.
    mutable QStringList* trace_ = nullptr;
};

// A new image of size (transparent where nothing is drawn) with the avatar
// painted into it.
QImage paintAvatarImage(const AvatarConfig& config, QSize size, bool showShadow,
                        const AccessoryImageSource* images = nullptr);

}  // namespace quillon
