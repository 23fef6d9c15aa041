#pragma once
// The treasure island's pictures, drawn in code and named by their asset
// paths under "assets/images/game_ui/": the sea "map_bg.png", the clouds,
// the islands (the world map's islands and the hub's word and adventure
// pictures), the pirate ship and the treasure chest (the hub's), the star
// burst and the gold trophy (the game dialogs'), and the sleeping panda (the
// mascot's pose). Each is made once per asset, size and pixel ratio and kept;
// an unknown name or an empty size gives a null image.

#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

namespace quillon {

class IslandPictures {
public:
    // The picture at `size` logical pixels on a device of `devicePixelRatio`.
    const QImage& picture(const QString& asset, QSize size, qreal devicePixelRatio = 1);
    // Pictures made so far (one per asset, size and ratio).
    int madeCount() const { return made_; }
    void clear() { images_.clear(); }

    // The picture drawn afresh, not kept.
    static QImage draw(const QString& asset, QSize size, qreal devicePixelRatio = 1);

private:
    QHash<QString, QImage> images_;
    int made_ = 0;
};

}  // namespace quillon
