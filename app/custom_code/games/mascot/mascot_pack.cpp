/*
 * Converts a mascot pack to and from JSON and supplies the pack built into the app. fromJson()
 * reads the plain fields through three small helpers that share one rule: a missing or null key
 * gives a default, a value of the wrong type throws. The poses are kept as a list of name and path
 * pairs, which pose() searches in order and toJson() turns back into an object.
 */
#include "app/custom_code/games/mascot/mascot_pack.h"

#include <stdexcept>

namespace quillon {

namespace {

using json = nlohmann::ordered_json;

QString text(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return QString();
    if (!it->is_string()) throw std::invalid_argument(std::string("mascot pack: ") + key + " is not a string");
    return QString::fromStdString(it->get<std::string>());
}

// Checks the stored JSON type, not the value: 3 is read, while 3.0 and "3" throw.
int integer(const json& o, const char* key, int fallback) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return fallback;
    if (!it->is_number_integer())
        throw std::invalid_argument(std::string("mascot pack: ") + key + " is not an integer");
    return it->get<int>();
}

// The numbers 0 and 1 and the string "true" are not booleans here and throw.
bool flag(const json& o, const char* key, bool fallback) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return fallback;
    if (!it->is_boolean()) throw std::invalid_argument(std::string("mascot pack: ") + key + " is not a boolean");
    return it->get<bool>();
}

}  // namespace

// The first match wins; an unknown name gives a null QString, which a caller can test with
// isEmpty().
QString MascotPack::pose(const QString& name) const {
    for (const auto& [k, v] : poses)
        if (k == name) return v;
    return QString();
}

MascotPack MascotPack::fromJson(const json& o) {
    if (!o.is_object()) throw std::invalid_argument("mascot pack: not an object");
    MascotPack p;
    // No key is required: an empty object gives a pack with empty texts, version 1, free, at cost
    // 0 and without poses.
    p.id = text(o, "id");
    p.nameEn = text(o, "nameEn");
    p.nameZh = text(o, "nameZh");
    p.descriptionEn = text(o, "descriptionEn");
    p.descriptionZh = text(o, "descriptionZh");
    p.author = text(o, "author");
    p.version = integer(o, "version", 1);
    p.previewUrl = text(o, "previewUrl");
    p.free = flag(o, "free", true);
    p.coinCost = integer(o, "coinCost", 0);
    if (auto it = o.find("poses"); it != o.end() && !it->is_null()) {
        if (!it->is_object()) throw std::invalid_argument("mascot pack: poses is not an object");
        for (auto e = it->begin(); e != it->end(); ++e) {
            if (!e->is_string()) throw std::invalid_argument("mascot pack: a pose path is not a string");
            // Keeps the order of the JSON object, as ordered_json does not sort its keys; names
            // are not checked against PandaPose.
            p.poses.emplace_back(QString::fromStdString(e.key()), QString::fromStdString(e->get<std::string>()));
        }
    }
    return p;
}

json MascotPack::toJson() const {
    // Made an object up front, so a pack without poses writes {} instead of null.
    json poseMap = json::object();
    for (const auto& [k, v] : poses) poseMap[k.toStdString()] = v.toStdString();
    return json{{"id", id.toStdString()},
                {"nameEn", nameEn.toStdString()},
                {"nameZh", nameZh.toStdString()},
                {"descriptionEn", descriptionEn.toStdString()},
                {"descriptionZh", descriptionZh.toStdString()},
                {"author", author.toStdString()},
                {"version", version},
                {"previewUrl", previewUrl.toStdString()},
                {"free", free},
                {"coinCost", coinCost},
                {"poses", poseMap}};
}

const MascotPack& MascotPack::builtIn() {
    static const MascotPack panda = [] {
        MascotPack p;
        p.id = QStringLiteral("panda");
        p.nameEn = QStringLiteral("Pim Pim the Panda");
        p.nameZh = QStringLiteral("熊猫皮皮");
        p.descriptionEn = QStringLiteral("The classic panda mascot — your faithful study buddy!");
        p.descriptionZh = QStringLiteral("经典熊猫皮皮 —— 你忠实的学习伙伴！");
        p.author = QStringLiteral("Marnik");
        p.version = 1;
        p.free = true;
        p.coinCost = 0;
        // The spelling must match what poseName() returns, the name MascotBuddyService asks a pack
        // for.
        const char* names[] = {"neutral", "waving",  "thinking", "celebrating", "encouraging",
                               "reading", "writing", "pointing", "sleeping",    "excited"};
        for (const char* n : names) {
            const QString name = QString::fromLatin1(n);
            // Only neutral breaks the file pattern: it uses panda_mascot.png, while waving uses
            // panda_waving.png. The full paths equal those of
            // MascotBuddyService::builtInAssetPath(), so change both together.
            const QString file = name == QLatin1String("neutral")
                                     ? QStringLiteral("panda_mascot.png")
                                     : QStringLiteral("panda_") + name + QStringLiteral(".png");
            p.poses.emplace_back(name, QStringLiteral("assets/images/game_ui/") + file);
        }
        return p;
    }();
    return panda;
}

}  // namespace quillon
