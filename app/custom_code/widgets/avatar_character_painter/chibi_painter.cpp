// The painter's frame: the design box and its scaling, the ground shadow, the
// character picture in place of the figure, the order of the layers, the
// palettes and the two colour functions.

#include "app/custom_code/widgets/avatar_character_painter/chibi_painter.h"

#include "app/custom_code/widgets/accessory_images/accessory_image_source.h"
#include "app/custom_code/widgets/avatar_character_painter/chibi_shapes.h"
#include "app/loomwork/shared_blur/shared_blur.h"

#include <QPainter>

#include <algorithm>

namespace quillon {

using namespace chibi;

// Turns one avatar configuration into a picture. paint fits the design box into the target size,
// looks up the skin, hair and eye colours through avatarPaletteColour and runs the layers back to
// front, since each covers what lies below. When the image source has both a picture and a
// placement for the character, that picture replaces the figure. The trace pointer is the one
// member that changes during a paint, so a painter must not run two paints at once.
const QList<QRgb>& avatarPalette(AvatarPalette which) {
    // Function-local statics are built once, on the first call, and outlive it, so the returned
    // reference stays valid.
    static const QList<QRgb> skin{0xFFFFF3E0, 0xFFFFE0B2, 0xFFFFCC80, 0xFFC8966C, 0xFFA0724A, 0xFF7B5A3E};
    static const QList<QRgb> hair{0xFF1A1A2E, 0xFF5C4033, 0xFFA0522D, 0xFFD4A574,
                                  0xFFE74C3C, 0xFF6C5CE7, 0xFF0984E3};
    static const QList<QRgb> eye{0xFF2D3436, 0xFF6B4226, 0xFF2E86C1, 0xFF27AE60, 0xFF8E44AD};
    static const QList<QRgb> top{0xFFE74C3C, 0xFF3498DB, 0xFF2ECC71, 0xFFF39C12,
                                 0xFF9B59B6, 0xFFE91E63, 0xFF1ABC9C, 0xFFF5F5F5};
    static const QList<QRgb> bottom{0xFF2C3E50, 0xFF34495E, 0xFF5D6D7E, 0xFF1A5276, 0xFFD4AC6E, 0xFFE91E63};
    static const QList<QRgb> shoe{0xFF2C3E50, 0xFFE74C3C, 0xFF3498DB, 0xFFF5F5F5, 0xFFF39C12};
    switch (which) {
    case AvatarPalette::Skin: return skin;
    case AvatarPalette::Hair: return hair;
    case AvatarPalette::Eye: return eye;
    case AvatarPalette::Top: return top;
    case AvatarPalette::Bottom: return bottom;
    case AvatarPalette::Shoe: return shoe;
    }
    // Reached only for a value outside the enumeration.
    return skin;
}

// With the six skin entries, -2 gives entry 0 and 9 gives entry 5. A list must never be empty, as
// the upper bound would then be -1, below the lower one.
QColor avatarPaletteColour(AvatarPalette which, qint64 index) {
    const QList<QRgb>& list = avatarPalette(which);
    return QColor::fromRgba(list[std::clamp<qint64>(index, 0, list.size() - 1)]);
}

namespace {

// A channel of 0.5 with t = 0.06 becomes 0.53 towards white and 0.47 towards black. Alpha heads
// for 1 either way, so a translucent colour also grows more opaque. The clamp keeps a t outside 0
// to 1 from leaving the valid range.
QColor towards(const QColor& c, double t, float target) {
    const auto mix = [t](float x, float y) { return std::clamp(float(x * (1 - t) + y * t), 0.0f, 1.0f); };
    return QColor::fromRgbF(mix(c.redF(), target), mix(c.greenF(), target), mix(c.blueF(), target),
                            mix(c.alphaF(), 1.0f));
}

}  // namespace

QColor ChibiPainter::_lighter(const QColor& c, double t) { return towards(c, t, 1.0f); }
QColor ChibiPainter::_darker(const QColor& c, double t) { return towards(c, t, 0.0f); }

// The image source is held by pointer and not owned; it has to outlive the painter's last paint.
ChibiPainter::ChibiPainter(AvatarConfig config, bool showShadow, const AccessoryImageSource* images)
    : config_(std::move(config)), showShadow_(showShadow), images_(images) {}

void ChibiPainter::note(const char* routine) const {
    if (trace_ != nullptr) trace_->append(QLatin1String(routine));
}

void ChibiPainter::paint(QPainter& canvas, QSizeF size) const { paint(canvas, size, nullptr); }

void ChibiPainter::paint(QPainter& canvas, QSizeF size, QStringList* trace) const {
    // A size of 400 × 280 allows factors 2 and 1; the smaller wins, and the spare 200 units become
    // margins of 100 left and right.
    const double scale = std::min(size.width() / kDesignWidth, size.height() / kDesignHeight);
    // Written as a negation so that a NaN scale is refused along with zero and negative ones. It
    // returns before the trace or the canvas state is touched, so nothing needs undoing.
    if (!(scale > 0)) return;
    trace_ = trace;
    canvas.save();
    // The shift comes before the scaling because it is measured in the target's units.
    canvas.translate((size.width() - kDesignWidth * scale) / 2, (size.height() - kDesignHeight * scale) / 2);
    canvas.scale(scale, scale);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setRenderHint(QPainter::TextAntialiasing);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform);

    const QColor skin = avatarPaletteColour(AvatarPalette::Skin, config_.skinTone);
    const QColor hair = avatarPaletteColour(AvatarPalette::Hair, config_.hairColor);
    const QColor eye = avatarPaletteColour(AvatarPalette::Eye, config_.eyeColor);

    // Painted ahead of the branch below, so the picture and the drawn figure both get it.
    if (showShadow_) {
        note("shadow");
        drawBlurredPath(canvas, oval(100, 272, 90, 14), QColor::fromRgba(0x12000000), 4);
    }

    // A downloaded character's picture stands in for the whole drawn figure.
    if (config_.characterId() && images_ != nullptr) {
        const std::optional<QImage> picture = images_->getCharacterImage(*config_.characterId());
        const std::optional<AccessoryImageMeta> place = images_->getCharacterMeta(*config_.characterId());
        // If either part is missing, control falls through to the drawn figure.
        if (picture && place) {
            _drawAllAccessories(canvas, AccessoryPass::Behind);
            _drawAccessoryImage(canvas, *picture, *place);
            _drawAllAccessories(canvas, AccessoryPass::Front);
            _drawAllEffects(canvas);
            // This early exit needs the same clean-up as the normal end: the canvas state
            // restored, and the trace pointer cleared so it cannot outlast the caller's list.
            canvas.restore();
            trace_ = nullptr;
            return;
        }
    }

    _drawAllAccessories(canvas, AccessoryPass::Behind);
    if (config_.costumeId()) _drawCostumeBody(canvas, skin);
    else drawEverydayClothes(canvas, skin);

    note("neck");
    // The darker piece shows 1 unit at each side and 3 below the skin piece. The head is drawn
    // next and covers the top of the neck.
    fill(canvas, rectEdges(88, 128, 112, 142), _darker(skin, 0.08));
    fill(canvas, rectEdges(89, 127, 111, 139), skin);

    _drawHead(canvas, skin);
    _drawHairBack(canvas, hair);
    _drawEyebrows(canvas);
    _drawEyes(canvas, eye);
    if (config_.gender != 0) _drawGirlEyelashes(canvas);
    _drawMouth(canvas);
    _drawBlush(canvas);
    _drawHairFront(canvas, hair);
    _drawEars(canvas, skin);

    // The costume extras run the front accessories and effects themselves; calling them here as
    // well would draw them twice.
    if (config_.costumeId()) {
        _drawCostumeExtras(canvas);
    } else {
        _drawAllAccessories(canvas, AccessoryPass::Front);
        _drawAllEffects(canvas);
    }
    canvas.restore();
    trace_ = nullptr;
}

QImage paintAvatarImage(const AvatarConfig& config, QSize size, bool showShadow, const AccessoryImageSource* images) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    QPainter p(&image);
    ChibiPainter(config, showShadow, images).paint(p, QSizeF(size));
    return image;
}

}  // namespace quillon
