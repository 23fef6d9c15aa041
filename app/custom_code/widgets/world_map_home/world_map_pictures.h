#pragma once
// The world map's pictures, drawn in code: the sea background
// "assets/images/game_ui/map_bg.png", the clouds "cloud_1.png" and
// "cloud_2.png", and the islands "island_learn.png", "island_write.png",
// "island_read.png" and "island_games.png" (same folder). Each comes at the
// size asked for; an unknown name or an empty size gives a null image, which
// the map shows as that picture's fallback.

#include <QImage>
#include <QSize>
#include <QString>

namespace quillon::WorldMapPictures {

QImage picture(const QString& asset, QSize size);
// The background's own shape: it covers the screen scaled from this size, anchored bottom centre.
inline constexpr QSize kBackgroundSize{1200, 1600};

}  // namespace quillon::WorldMapPictures
