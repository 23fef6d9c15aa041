#pragma once
// One mascot pack: a named set of pose pictures. "panda" is the built-in pack
// whose poses are app assets; other packs' poses are paths in the content
// server's mascot folder.

#include <QString>

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace quillon {

struct MascotPack {
    QString id;
    QString nameEn;
    QString nameZh;
    QString descriptionEn;
    QString descriptionZh;
    QString author;
    int version = 1;
    QString previewUrl;
    bool free = true;
    int coinCost = 0;
    std::vector<std::pair<QString, QString>> poses;  // pose name to picture path, in order

    bool isBuiltIn() const { return id == QLatin1String("panda"); }
    QString pose(const QString& name) const;  // empty when the pack has no such pose

    // Missing or null keys take their defaults; a key of the wrong JSON type throws std::invalid_argument.
    static MascotPack fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    static const MascotPack& builtIn();
    bool operator==(const MascotPack&) const = default;
};

}  // namespace quillon
