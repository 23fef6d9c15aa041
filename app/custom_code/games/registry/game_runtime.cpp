#include "app/custom_code/games/registry/game_runtime.h"

namespace quillon {

nlohmann::ordered_json GameRuntime::config() const { return nlohmann::ordered_json::object(); }

}  // namespace quillon
