/*
 * Reads and writes the manifest as JSON, leaving each pack to MascotPack; fromJson() fills a local
 * value, so an exception from any part never hands the caller a half-read manifest.
 */
#include "app/custom_code/games/mascot/mascot_manifest.h"

#include <stdexcept>

namespace quillon {

MascotManifest MascotManifest::fromJson(const nlohmann::ordered_json& o) {
    if (!o.is_object()) throw std::invalid_argument("mascot manifest: not an object");
    MascotManifest m;
    // Missing or null keeps the default 1; 2.0 is refused, because a JSON float does not count as
    // an integer.
    if (auto it = o.find("version"); it != o.end() && !it->is_null()) {
        if (!it->is_number_integer()) throw std::invalid_argument("mascot manifest: version is not an integer");
        m.version = it->get<int>();
    }
    if (auto it = o.find("packs"); it != o.end() && !it->is_null()) {
        if (!it->is_array()) throw std::invalid_argument("mascot manifest: packs is not a list");
        for (const auto& p : *it) m.packs.push_back(MascotPack::fromJson(p));
    }
    return m;
}

nlohmann::ordered_json MascotManifest::toJson() const {
    nlohmann::ordered_json packs = nlohmann::ordered_json::array();
    for (const MascotPack& p : this->packs) packs.push_back(p.toJson());
    return nlohmann::ordered_json{{"version", version}, {"packs", packs}};
}

}  // namespace quillon
