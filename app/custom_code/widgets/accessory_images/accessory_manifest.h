#pragma once
// The game-resource manifest of the content server: pictures that replace
// the drawing of an accessory (built-in or new) with their placements, new
// accessories for the shop and whole characters. Reading it is all or
// nothing: a value of the wrong kind anywhere fails the whole manifest.

#include "app/custom_code/widgets/avatar_config/avatar_catalogue.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

namespace quillon {

class AccessoryManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where and how a picture is drawn in the avatar's 200 x 280 design box.
struct AccessoryImageMeta {
    QString image;  // relative path of the picture
    double x = 0;
    double y = 0;
    double w = 60;
    double h = 60;
    double rotation = 0;  // degrees, clockwise on screen
    QString layer;        // "behind" or "front"
    double anchorX = 0.5;
    double anchorY = 0.5;
    double splitGap = 0;
    bool flipX = false;
    bool flipY = false;

    QRectF destRect() const { return QRectF(x, y, w, h); }
};

// How one accessory's picture is adjusted while a character is worn.
struct AccessoryOverrideDef {
    double dx = 0;
    double dy = 0;
    double dw = 0;
    double dh = 0;
    double dRotation = 0;
    bool flipX = false;  // true reverses the placement's mirroring
    bool flipY = false;
};

struct CharacterDef {
    QString id;
    QString name;
    QString nameZh;
    QString emoji;
    int cost = 200;
    double headY = 0;  // vertical shift of a worn hat
    double eyeY = 0;   // vertical shift of worn eyewear
    QList<std::pair<QString, AccessoryOverrideDef>> accessoryOverrides;

    const AccessoryOverrideDef* overrideFor(const QString& accessoryId) const;
};

// Placements by id, in the order the manifest first names each id; a later
// entry for an id replaces the earlier one in its place.
class PlacementMap {
public:
    void put(const QString& id, AccessoryImageMeta meta);
    const AccessoryImageMeta* find(const QString& id) const;
    const QStringList& ids() const { return order_; }
    const QHash<QString, AccessoryImageMeta>& all() const { return metas_; }
    bool isEmpty() const { return order_.isEmpty(); }

private:
    QStringList order_;
    QHash<QString, AccessoryImageMeta> metas_;
};

struct AccessoryManifest {
    PlacementMap accessoryMetas;
    QList<AccessoryDef> remoteDefs;  // manifest order
    QList<CharacterDef> characters;  // manifest order
    PlacementMap characterMetas;
    // Entries left out (a negative price), one line each for the log.
    QStringList skipped;
};

// Throws AccessoryManifestError when the manifest is not an object or any
// value has the wrong kind (a fractional cost, a text where a number goes…).
AccessoryManifest readAccessoryManifest(const nlohmann::ordered_json& manifest);

}  // namespace quillon
