// The accessory layer: the two accessory passes, the vector drawing of one
// accessory id, and one picture at its placement (also a downloaded
// character's picture). A downloaded picture is drawn only in the pass its
// placement names; the vector wings and auras always go behind, every other
// vector drawing in front.

#include "app/custom_code/widgets/accessory_images/accessory_image_source.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"

#include <QPainter>

#include <algorithm>

namespace quillon {

namespace {

// This slot is the one whose value may hold several ids, parted by commas; other slots pass their
// whole value on as a single id.
const QString kCompanion = QStringLiteral("companion");

// The behind pass draws auras first, then wings, then the rest.
int behindRank(const QString& slot) {
    // Lower ranks are painted first and so lie beneath higher ones: an aura ends up under wings,
    // and both under a cape or any other slot, which shares rank 2.
    if (slot == QLatin1String("aura")) return 0;
    if (slot == QLatin1String("wings")) return 1;
    return 2;
}

// The slots whose vector drawings lie behind the body.
bool drawnBehind(const QString& slot) { return slot == QLatin1String("wings") || slot == QLatin1String("aura"); }

}  // namespace

// Splits on commas, trims and drops empty pieces, keeping order and repeats. For example, "
// pet_cat, ,pet_bunny" gives two pets at indexes 0 and 1, and the caller spaces pictures by those
// indexes. An empty value gives an empty list.
QStringList ChibiPainter::companionPets(const QString& value) {
    QStringList pets;
    for (const QString& piece : value.split(QLatin1Char(','))) {
        const QString id = piece.trimmed();
        if (!id.isEmpty()) pets.append(id);
    }
    return pets;
}

// Gives a picture only when both the image and its placement are known; with either one absent the
// callers fall back to the vector drawing. The result holds pointers into the image source, not
// copies, so use it before that source changes.
std::optional<ChibiPainter::Picture> ChibiPainter::accessoryPicture(const QString& id) const {
    if (images_ == nullptr) return std::nullopt;
    const auto it = images_->accessoryImages().constFind(id);
    if (it == images_->accessoryImages().cend()) return std::nullopt;
    const AccessoryImageMeta* meta = images_->accessoryMetas().find(id);
    if (meta == nullptr) return std::nullopt;
    return Picture{&*it, meta};
}

// Works on a copy of the placement, so the shared one in the image source stays as it was for
// other characters.
AccessoryImageMeta ChibiPainter::fittedToCharacter(const AccessoryImageMeta& meta, const QString& slot,
                                                   const QString& id) const {
    if (!config_.characterId()) return meta;
    const CharacterDef* character = nullptr;
    if (images_ != nullptr) {
        for (const CharacterDef& c : images_->characters()) {
            if (c.id == *config_.characterId()) {
                character = &c;
                break;
            }
        }
    }
    // Only hats follow the character's head height and only eyewear its eye height; other slots
    // start from no shift.
    double dy = 0;
    if (character != nullptr && slot == QLatin1String("hat")) dy = character->headY;
    else if (character != nullptr && slot == QLatin1String("eyewear")) dy = character->eyeY;
    // The character's own change for this accessory adds to the slot's shift. With headY 4 and a
    // change dy of -1, a hat moves down by 3.
    const AccessoryOverrideDef* change = character != nullptr ? character->overrideFor(id) : nullptr;
    double dx = 0, dw = 0, dh = 0;
    if (change != nullptr) {
        dx = change->dx;
        dw = change->dw;
        dh = change->dh;
        dy += change->dy;
    }
    AccessoryImageMeta fitted = meta;
    const bool moved = dx != 0 || dy != 0 || dw != 0 || dh != 0;
    if (moved) {
        fitted.x += dx;
        fitted.y += dy;
        fitted.w += dw;
        fitted.h += dh;
    }
    // A change that only turns or mirrors must still get in here, though nothing moved. Without a
    // change there is nothing to turn, even if the slot shift moved the picture.
    if (change != nullptr && (moved || change->dRotation != 0 || change->flipX || change->flipY)) {
        fitted.rotation += change->dRotation;
        // The flips toggle instead of being set: a picture already mirrored in its placement comes
        // out unmirrored.
        if (change->flipX) fitted.flipX = !fitted.flipX;
        if (change->flipY) fitted.flipY = !fitted.flipY;
    }
    return fitted;
}

void ChibiPainter::_drawAllAccessories(QPainter& canvas, AccessoryPass pass) const {
    const bool behind = pass == AccessoryPass::Behind;
    note(behind ? "_drawAllAccessories behind" : "_drawAllAccessories front");
    const QLatin1String passName = behind ? QLatin1String("behind") : QLatin1String("front");

    // A local copy, so the sort for the behind pass leaves the configuration's own order alone.
    AvatarConfig::AccessoryMap entries = config_.accessories();
    if (behind) {
        // The sort is stable, so slots of equal rank keep the configuration's order. The front
        // pass uses that order unsorted.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return behindRank(a.first) < behindRank(b.first); });
    }
    for (const auto& [slot, value] : entries) {
        if (slot == kCompanion) {
            // Pictures of later pets step aside from the first one; vector
            // pets stand at their own places. Only real pets are counted, so
            // a stray comma moves nobody.
            const QStringList pets = companionPets(value);
            for (qsizetype j = 0; j < pets.size(); ++j) {
                const std::optional<Picture> picture = accessoryPicture(pets[j]);
                if (!picture) {
                    // Vector pets belong to the front pass alone; without this check they would be
                    // painted in both passes.
                    if (!behind) _drawSingleAccessory(canvas, pets[j]);
                    continue;
                }
                if (picture->meta->layer != passName) continue;
                AccessoryImageMeta at = *picture->meta;
                // The index counts vector pets too. A picture that is third in the list has j = 2
                // and goes 110 left and 10 up from its placement, whatever the first two are.
                if (j > 0) {
                    at.x -= 55.0 * double(j);
                    at.y -= 5.0 * double(j);
                    // With the gap at zero a later pet is drawn whole, and its rotation and flips
                    // apply, which the split drawing would skip.
                    at.splitGap = 0;
                }
                _drawAccessoryImage(canvas, *picture->image, at);
            }
            continue;
        }
        const std::optional<Picture> picture = accessoryPicture(value);
        if (!picture) {
            // Holds in exactly one of the two passes: wings when behind is true, a hat when it is
            // false.
            if (drawnBehind(slot) == behind) _drawSingleAccessory(canvas, value);
            continue;
        }
        // An accessory with a picture waits for the pass its layer names, and its vector drawing
        // is not used in the other pass either.
        if (picture->meta->layer != passName) continue;
        _drawAccessoryImage(canvas, *picture->image, fittedToCharacter(*picture->meta, slot, value));
    }
}

// Looks the id up by exact match and calls the paired method; an id without a row draws nothing.
// The slot plays no part here, since the caller has already chosen the pass.
void ChibiPainter::_drawSingleAccessory(QPainter& canvas, const QString& id) const {
    using P = ChibiPainter;
    static const struct {
        const char* id;
        void (ChibiPainter::*draw)(QPainter&) const;
    } table[] = {
        {"crown_hat", &P::_drawCrownHat},
        {"santa_hat", &P::_drawSantaHat},
        {"halo_hat", &P::_drawHaloHat},
        {"tiara", &P::_drawTiara},
        {"angel_wings", &P::_drawAngelWings},
        {"bat_wings", &P::_drawBatWings},
        {"butterfly_wings", &P::_drawButterflyWings},
        {"fairy_wings", &P::_drawFairyWings},
        {"magic_wand", &P::_drawMagicWand},
        {"sword", &P::_drawCrystalSword},
        {"golden_cudgel", &P::_drawGoldenCudgel},
        {"flame_cudgel", &P::_drawFlameCudgel},
        {"cloud_cudgel", &P::_drawCloudCudgel},
        {"katana", &P::_drawKatana},
        {"dual_katana", &P::_drawDualKatana},
        {"dragon_lance", &P::_drawDragonLance},
        {"princess_wand", &P::_drawPrincessWand},
        {"rose_bouquet", &P::_drawRoseBouquet},
        {"fire_aura", &P::_drawFireAura},
        {"sparkle_aura", &P::_drawSparkleAura},
        {"rainbow_aura", &P::_drawRainbowAura},
        {"pet_cat", &P::_drawPetCat},
        {"pet_dragon", &P::_drawPetDragon},
        {"pet_unicorn", &P::_drawPetUnicorn},
        {"pet_bunny", &P::_drawPetBunny},
    };
    for (const auto& entry : table) {
        if (id == QLatin1String(entry.id)) {
            (this->*entry.draw)(canvas);
            return;
        }
    }
}

void ChibiPainter::_drawAccessoryImage(QPainter& canvas, const QImage& image, const AccessoryImageMeta& meta) const {
    note("_drawAccessoryImage");
    const double width = image.width();
    const double height = image.height();
    const QRectF dest = meta.destRect();
    // Keeps the smoothing hint and the transform below from reaching whatever is painted next.
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    const double gap = meta.splitGap;
    // The split comes before rotation and flips, so a placement with a positive gap ignores both.
    // With x 100, w 40 and gap 10, the left half covers 95 to 115 and the right half 125 to 145.
    if (gap > 0) {
        // The halves move apart by half the gap each; no turn, no mirror.
        canvas.drawImage(QRectF(QPointF(meta.x - gap / 2, meta.y), QPointF(meta.x - gap / 2 + meta.w / 2, meta.y + meta.h)),
                         image, QRectF(QPointF(0, 0), QPointF(width / 2, height)));
        canvas.drawImage(
            QRectF(QPointF(meta.x + meta.w / 2 + gap / 2, meta.y), QPointF(meta.x + meta.w + gap / 2, meta.y + meta.h)),
            image, QRectF(QPointF(width / 2, 0), QPointF(width, height)));
    } else if (meta.rotation != 0 || meta.flipX || meta.flipY) {
        // The anchors are fractions of the box: x 100, w 40 and anchorX 0.5 put the pivot at 120.
        const QPointF pivot(meta.x + meta.w * meta.anchorX, meta.y + meta.h * meta.anchorY);
        canvas.translate(pivot);
        // Degrees to radians as the placement's authors computed it; the
        // painter takes degrees, clockwise on screen for positive values.
        if (meta.rotation != 0) canvas.rotate(meta.rotation * 3.14159265 / 180 * (180 / 3.14159265358979323846));
        // The painter applies the latest transform first, so the picture is mirrored about the
        // pivot and then turned. Swapping the two calls would reverse the turn of a picture
        // mirrored on one axis.
        if (meta.flipX || meta.flipY) canvas.scale(meta.flipX ? -1 : 1, meta.flipY ? -1 : 1);
        // Undoes the shift to the pivot, so dest can stay in the canvas's own coordinates.
        canvas.translate(-pivot);
        canvas.drawImage(dest, image, QRectF(0, 0, width, height));
    } else {
        canvas.drawImage(dest, image, QRectF(0, 0, width, height));
    }
    canvas.restore();
}

}  // namespace quillon
