/*
 * Builds accepting and refusing replies as JSON objects whose keys keep the order set here, and
 * turns frames into text.
 */
#include "relay/protocol/frame_writer.h"

namespace quillon::relay {

Json okReply(std::string_view type) {
    Json out = Json::object();
    out["type"] = type;
    out["ok"] = true;
    return out;
}

Json refusal(std::string_view type, std::string_view error, std::string_view action) {
    Json out = Json::object();
    out["type"] = type;
    out["ok"] = false;
    // An empty action leaves the key out.
    if (!action.empty()) out["action"] = action;
    out["error"] = error;
    return out;
}

std::string encodeFrame(const Json& frame) { return frame.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace quillon::relay
