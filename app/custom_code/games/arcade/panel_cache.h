#pragma once
// PanelCache: the parts of an arcade screen whose look changes only now and
// then (a top bar with its score and clock, a leaderboard strip, a prompt
// card, a label bubble) painted once into an image per look and copied on
// every later frame. Each part has a slot of its own and a key that names its
// look (its texts and state) relative to its area: a frame whose key and
// area size are the slot's last ones copies the image, moved with the area
// (by whole pixels, so a part that moves, as a bubble rising with its bunny,
// is not painted again); another key or size paints the part again. A part
// whose look depends on where it stands names that in its key. The painter
// may translate; a scaled painter draws the part from its image, scaled.

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace quillon {

class PanelCache {
public:
    using Paint = std::function<void(QPainter&)>;

    // Draws the part that paint draws inside area (in the painter's
    // coordinates, as if painting straight onto it). paint runs only when the
    // slot's key, area size or pixel ratio changed since its last frame.
    void draw(QPainter& painter, int slot, const QRect& area, const QString& key, const Paint& paint);

    // Times a part was painted anew since the cache was made.
    int paintCount() const { return paints_; }
    void clear() { slots_.clear(); }

private:
    struct Slot {
        QString key;
        QSize size;
        double ratio = 0;
        QImage image;
    };
    std::vector<Slot> slots_;
    int paints_ = 0;
};

}  // namespace quillon
