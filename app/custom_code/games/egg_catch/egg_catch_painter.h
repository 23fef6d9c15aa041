#pragma once
// The egg catch field's drawing, a function of the engine's state: sky,
// clouds, ground, basket, the falling eggs with their labels, the crack and
// catch effects, in that order (later over earlier).
//
// What stays the same from frame to frame is drawn once and kept: the sky
// and the ground per size, each lane's egg (shell, band, cheeks, spots,
// highlights and its shadow) per pixel ratio, each label with its shadows;
// the effects' soft parts come from the arcade kit's glow cache (the app's
// one blur) at a few steps of their life, faded by opacity.

#include "app/custom_code/games/arcade/glow_cache.h"
#include "app/custom_code/games/arcade/text_layout_cache.h"
#include "app/custom_code/games/egg_catch/egg_catch_flame_game.h"

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QString>

class QPainter;

namespace quillon {

class EggCatchPainter {
public:
    // The egg's shell in its own coordinates (centre at the origin).
    static QPainterPath shellPath();
    // The band colour of a lane.
    static QColor bandColour(int lane);
    static QFont labelFont();

    void paint(QPainter& p, const EggCatchFlameGame& game);

    // Images made so far (for tests and the benchmark: they stop growing once every part was drawn).
    int eggSpritesMade() const { return eggSprites_; }
    int labelsMade() const { return labels_; }
    const GlowCache& glows() const { return glows_; }

private:
    void paintBackdrop(QPainter& p, const EggCatchFlameGame& game, double dpr);
    void paintClouds(QPainter& p, const EggCatchFlameGame& game);
    void paintBasket(QPainter& p, const EggCatchFlameGame& game, double dpr);
    static void drawBasket(QPainter& p, double L, double W, double y0, double centreX);
    // Blurs every soft part of the effects once (they are kept), so no frame of a game pays for one.
    void warmEffects(double dpr);
    void paintEgg(QPainter& p, const EggCatchFlameGame::FallingEgg& egg, double dpr);
    void paintCrack(QPainter& p, const EggCatchFlameGame::CrackEffect& crack);
    void paintCatch(QPainter& p, const EggCatchFlameGame::CatchEffect& effect);
    const QImage& eggSprite(int lane, double dpr);
    const QImage& labelImage(const QString& label, double dpr, QSizeF* size);

    // The sky and the ground in one opaque picture (the clouds stay above the grass).
    QImage backdrop_;
    QSizeF backdropSize_;
    double backdropGround_ = 0, backdropDpr_ = 0;
    QImage basket_;
    double basketW_ = 0, basketDpr_ = 0;
    double warmDpr_ = 0;
    QHash<QString, QImage> sprites_;
    QHash<QString, QImage> labelImages_;
    int eggSprites_ = 0, labels_ = 0;
    GlowCache glows_;
    TextLayoutCache marks_;
};

}  // namespace quillon
