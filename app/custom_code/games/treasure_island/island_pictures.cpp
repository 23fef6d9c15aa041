/*
 * Makes the game's pictures on demand and keeps them. picture() looks in the hash and calls draw()
 * on a miss; draw() tries the world map's pictures first, then the sleeping panda, then the
 * painters chosen by file name. The images are made in device pixels and carry their ratio, so
 * they measure in logical pixels when painted.
 */
#include "app/custom_code/games/treasure_island/island_pictures.h"

#include "app/custom_code/games/frame/game_pictures.h"
#include "app/custom_code/games/mascot/panda_pose_pictures.h"
#include "app/custom_code/widgets/world_map_home/world_map_pictures.h"
#include "app/pages/card/game/game_hub/hub_pictures.h"

#include <QPainter>

#include <cmath>

namespace quillon {

namespace {

const QString kFolder = QStringLiteral("assets/images/game_ui/");

}  // namespace

QImage IslandPictures::draw(const QString& asset, QSize size, qreal devicePixelRatio) {
    // The folder check also ensures that cutting off the prefix below leaves the bare file name.
    if (size.isEmpty() || !asset.startsWith(kFolder)) return {};
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
    // At ratio 1.5 a size of 80 by 50 becomes 120 by 75; a tiny size still gets one pixel.
    const QSize px(std::max(1, int(std::lround(size.width() * dpr))), std::max(1, int(std::lround(size.height() * dpr))));
    const QString name = asset.mid(kFolder.size());
    // The world map's sea, clouds and islands.
    QImage img = WorldMapPictures::picture(asset, px);
    if (!img.isNull()) {
        img.setDevicePixelRatio(dpr);
        return img;
    }
    if (name == QLatin1String("panda_sleeping.png")) {
        // The pose is asked for by one side length, so the shorter side is used to stay within the
        // size.
        img = pandaPoseImage(PandaPose::sleeping, std::min(px.width(), px.height()));
        img.setDevicePixelRatio(dpr);
        return img;
    }
    img = QImage(px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    bool drawn = true;
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, 0, px.width(), px.height());
        if (name == QLatin1String("pirate_ship.png"))
            drawn = paintHubDecoration(p, box, QStringLiteral("pirate_ship"));
        else if (name == QLatin1String("treasure_chest.png"))
            drawn = paintHubDecoration(p, box, QStringLiteral("treasure_chest"));
        else if (name == QLatin1String("zone_word.png"))
            drawn = paintZoneIcon(p, box, 5);
        else if (name == QLatin1String("zone_adventure.png"))
            drawn = paintZoneIcon(p, box, 1);
        else if (name == QLatin1String("star_burst.png"))
            paintStarBurstPicture(p, box);
        else if (name == QLatin1String("trophy_gold.png"))
            paintTrophy(p, box);
        else
            drawn = false;
    }
    // An unknown name, or a painter that reports failure, gives a null image instead of an empty
    // picture.
    if (!drawn) return {};
    img.setDevicePixelRatio(dpr);
    return img;
}

// The reference points into the hash and may not outlast the next call, which can add an entry or
// clear them all.
const QImage& IslandPictures::picture(const QString& asset, QSize size, qreal devicePixelRatio) {
    const QString key = asset + u'/' + QString::number(size.width()) + u'x' + QString::number(size.height()) + u'@' +
                        QString::number(devicePixelRatio);
    auto it = images_.find(key);
    if (it == images_.end()) {
        // A few sizes per layout: the cache stays small.
        if (images_.size() > 256) images_.clear();
        // A null result is kept as well, so an unknown asset is tried once and counted in made_.
        it = images_.insert(key, draw(asset, size, devicePixelRatio));
        ++made_;
    }
    return *it;
}

}  // namespace quillon
