#pragma once
// The space shooter's play field as a function of the rules' state, the
// field's size and the theme's palette: the gradient and stars, the targets
// with their labels, the power-ups, the bolts, the own ship and the other
// players' ships with their nicknames, the aim guide, the hit toast, the
// touch controls (move pad, aim pad, FIRE button), the laser, the end veil
// and the floating restart button of the tuning mode; and the aim rail that
// sits under the field. Labels and nicknames come from lessons and other
// devices and are always drawn as plain text.
//
// The painter keeps what is costly to make again every frame: the ship
// picture, the glows and the label layouts.

#include "app/custom_code/games/arcade/glow_cache.h"
#include "app/custom_code/games/arcade/sprite_cache.h"
#include "app/custom_code/games/arcade/text_layout_cache.h"
#include "app/custom_code/games/space_shooter/space_shooter_rules.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace quillon {

struct ShooterPalette {
    QColor accent, bgTop, bgBottom, correct, wrong;
};
// "deep" and "aurora" have their own colours; any other key is the nebula's.
ShooterPalette shooterPalette(const QString& theme);

struct BonusLook {
    QString markEn, markZh;
    QColor color;
    QString chipEn, chipZh;  // empty: no status chip
};
BonusLook bonusLook(BonusType type);

// A nickname of more than 8 characters shows its first 8 and "…".
QString shortNickname(const QString& nickname);

// The aim guide: dashes from origin along direction for 0.62 of the height,
// ending in an arrow head; nothing for a direction of length 0.
void paintAimGuide(QPainter& p, QPointF origin, QPointF direction, const QColor& color, bool active, double height);
void paintLaser(QPainter& p, QPointF from, QPointF to, const QColor& color);

struct FieldLook {
    bool chinese = false;
    bool showTouchControls = true;
    // The gradient and the stars; off when the caller keeps them painted already.
    bool backdrop = true;
    std::optional<ShooterToast> toast;  // shown while set
};

class ShooterFieldPainter {
public:
    static constexpr const char* kShipPicture = "assets/images/game_ui/space_shooter/hero_idle.png";

    explicit ShooterFieldPainter(SpriteCache::Resolve resolve = {}) : sprites_(std::move(resolve)) {}

    // The field fills a box of size at the painter's origin.
    void paintField(QPainter& p, QSizeF size, const SpaceShooterRules& rules, const FieldLook& look);
    // The field's gradient and its 18 stars (the first layers, the same on every frame).
    static void paintBackdrop(QPainter& p, QSizeF size, const QString& theme);
    // The aim rail in rect: its track, its knob and the angle.
    void paintAimRail(QPainter& p, const QRectF& rect, const SpaceShooterRules& rules, bool compact);

    // Where the controls stand on a field of size (the control zones of the rules match them).
    static QRectF movePadRect(QSizeF size);
    static QRectF aimPadRect(QSizeF size);
    static QRectF fireButtonRect(QSizeF size);
    static QRectF restartButtonRect(QSizeF size);
    // The rail's track, where the knob runs and the pointer's x is read.
    static QRectF railTrack(const QRectF& rail);

    SpriteCache& sprites() { return sprites_; }

private:
    void paintTarget(QPainter& p, const TargetOrb& t, QPointF c, double elapsed, const ShooterPalette& pal);
    // A target's disc with its glow, border, mark and label, drawn once per look.
    const QImage& targetBody(const TargetOrb& t, const ShooterPalette& pal, qreal dpr);
    void drawTargetBody(QPainter& p, const TargetOrb& t, QPointF c, const ShooterPalette& pal);
    void paintBonus(QPainter& p, const BonusOrb& b, QPointF c, double elapsed, bool chinese);
    // A power-up's disc with its icon and mark at full size, drawn once per kind and language.
    const QImage& bonusBody(BonusType type, bool chinese, qreal dpr);
    void paintShip(QPainter& p, QRectF box, double degrees, double opacity, double fallbackPx);
    void paintPads(QPainter& p, QSizeF size, const SpaceShooterRules& rules, const ShooterPalette& pal, bool chinese);

    SpriteCache sprites_;
    GlowCache glows_;
    TextLayoutCache texts_;
    QImage sky_;
    QString skyTheme_;
    // A target's look: its kind, the palette's colours, the pixel ratio and its label.
    struct BodyKey {
        int kind = 0;
        QRgb wrong = 0, correct = 0, accent = 0;
        qreal dpr = 1;
        QString label;
        bool operator==(const BodyKey&) const = default;
    };
    friend size_t qHash(const BodyKey& k, size_t seed) {
        return qHashMulti(seed, k.kind, k.wrong, k.correct, k.accent, k.label, qRound(k.dpr * 100));
    }
    QHash<BodyKey, QImage> bodies_;
    QHash<int, QImage> bonusBodies_;
    // Other players' name tags (cut to 8 characters), each drawn once.
    const QImage& nameTag(const QString& nickname, qreal dpr);
    QHash<QString, QImage> nameTags_;
    QHash<quint64, QImage> turnedShips_;
};

}  // namespace quillon
