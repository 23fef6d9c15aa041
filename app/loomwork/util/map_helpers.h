#pragma once
// Map cleaning: the entries whose value is none are left out, the others
// keep their order.

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace quillon {

// A JSON object without its null members.
inline nlohmann::ordered_json withoutNulls(const nlohmann::ordered_json& map) {
    if (!map.is_object()) return map;
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (auto it = map.begin(); it != map.end(); ++it)
        if (!it.value().is_null()) out[it.key()] = it.value();
    return out;
}

template <class K, class V>
std::vector<std::pair<K, V>> withoutNulls(const std::vector<std::pair<K, std::optional<V>>>& map) {
    std::vector<std::pair<K, V>> out;
    for (const auto& [k, v] : map)
        if (v) out.emplace_back(k, *v);
    return out;
}

}  // namespace quillon
