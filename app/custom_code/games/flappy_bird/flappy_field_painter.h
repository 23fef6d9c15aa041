#pragma once
// The play field of flappy gates as a function of the round's state and the
// field's size: the theme's sky and background picture, the pipes with their
// gates, the ground fade, the bird with its effects, the other players'
// birds, the bonus tag, the toast and the end card, in this order.
//
// The sky with its picture is kept in one image per size and theme; the
// pictures are read once (a picture that cannot be had is drawn as its
// fallback: an emoji for the birds, nothing for the rest).

#include "app/custom_code/games/arcade/sprite_cache.h"
#include "app/custom_code/games/arcade/text_layout_cache.h"
#include "app/custom_code/games/flappy_bird/flappy_gates_rules.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <array>

class QPainter;

namespace quillon {

struct FlappyTheme {
    QColor skyTop, skyBottom, pipeTop, pipeBottom, ground, bird, accent;
};

// The palette of a theme ("sky" for any other).
FlappyTheme flappyTheme(const QString& theme);
QString flappyBackgroundPicture(const QString& theme);
// The bird's picture for the state: wrong after a crash, correct while rising, else idle.
QString flappyBirdPicture(const FlappyGatesRules& rules);
// A name of more than 8 characters: its first 8 and "…".
QString flappyPeerTag(const QString& name);

struct FlappyFieldLook {
    bool chinese = false;
};

class FlappyFieldPainter {
public:
    FlappyFieldPainter();

    void paintField(QPainter& p, QSizeF size, const FlappyGatesRules& rules, const FlappyFieldLook& look);
    // The bird's picture into box, or its emoji.
    void paintBirdPicture(QPainter& p, const QRectF& box, const QString& picture, double rotation = 0,
                          double opacity = 1);
    SpriteCache& sprites() { return sprites_; }
    TextLayoutCache& texts() { return texts_; }
    // Plain text centred in box, its font shrunk from px until it fits the box's width; laid out once per text and size.
    void drawLabel(QPainter& p, const QRectF& box, const QString& text, double px, bool bold, const QColor& colour);

    // Where the k-th other bird (sorted by name) of n stands, as a fraction of the width.
    static double peerColumn(int k, bool monitoringOnly);

private:
    void paintSky(QPainter& p, QSize size, const QString& theme);
    // Another player's bird (its disc and picture), and its name tag; made once.
    const QImage& peerStamp(bool watching);
    const QImage& peerTag(const QString& name);
    void paintPipe(QPainter& p, QSizeF size, const FlappyPipe& pipe, double gap, const FlappyTheme& theme, bool chinese);

    SpriteCache sprites_;
    TextLayoutCache texts_;
    QImage sky_;
    std::array<QImage, 2> peerStamps_;
    QHash<QString, QImage> peerTags_;
    QSize skySize_;
    QString skyTheme_;
};

}  // namespace quillon
