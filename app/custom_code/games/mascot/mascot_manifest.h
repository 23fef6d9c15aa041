#pragma once
// The mascot manifest of the content server: a version and the offered packs.

#include "app/custom_code/games/mascot/mascot_pack.h"

namespace quillon {

struct MascotManifest {
    int version = 1;
    std::vector<MascotPack> packs;

    // A wrong JSON type anywhere makes the whole manifest unreadable (std::invalid_argument).
    static MascotManifest fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
};

}  // namespace quillon
