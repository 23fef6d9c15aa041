#pragma once
// SpriteCache: a game's pictures, each read from its file once and drawn
// scaled into a box, turned about the box's centre, at an opacity.
//
// A name is an asset name ("assets/images/game_ui/space_ship.png", found in
// the shipped assets folder) or an absolute file. A picture that is missing,
// cut short, not a picture, or larger than kMaxSide on a side or the reader's
// allocation limit is remembered as missing: draw() then answers false and
// the game draws its fallback (an emoji, shapes), or drawOr() calls it. No
// picture is ever reported missing twice, and nothing is logged.
//
// Scaled copies are kept for the sizes drawn lately, so a sprite drawn at
// the same size every frame is scaled once.

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <list>

class QPainter;

namespace quillon {

class SpriteCache {
public:
    static constexpr int kMaxSide = 4096;
    // The reader's allocation limit, in megabytes.
    static constexpr int kAllocationLimitMb = 64;
    // Scaled copies kept, the least lately drawn dropped first.
    static constexpr int kScaledCopies = 64;

    using Resolve = std::function<QString(const QString& name)>;
    using Fallback = std::function<void(QPainter& painter, const QRectF& box)>;

    // resolve turns a name into a file; by default absolute names are files
    // and the others asset names.
    explicit SpriteCache(Resolve resolve = {});

    // The picture, read on first use; null when it cannot be had.
    const QImage* picture(const QString& name);
    bool has(const QString& name) { return picture(name) != nullptr; }

    // Draws the picture stretched into box, turned by rotation radians
    // (clockwise) about the box's centre, at opacity (0..1). False, and
    // nothing drawn, when the picture cannot be had or the box is empty.
    bool draw(QPainter& painter, const QString& name, const QRectF& box, double rotation = 0, double opacity = 1);
    // The same, or fallback (in the same turned frame) when the picture cannot be had.
    void drawOr(QPainter& painter, const QString& name, const QRectF& box, double rotation, double opacity,
                const Fallback& fallback);

    // Files read so far (each name once, found or not).
    int readCount() const { return reads_; }
    void clear();

private:
    const QImage& scaledCopy(const QString& name, const QImage& image, QSize size);

    Resolve resolve_;
    QHash<QString, QImage> pictures_;  // a null image: cannot be had
    struct Scaled {
        QString name;
        QSize size;
        QImage image;
    };
    std::list<Scaled> scaled_;  // most lately drawn first
    int reads_ = 0;
};

}  // namespace quillon
