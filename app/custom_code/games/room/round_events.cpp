/*
 * Turns loosely typed JSON from the room into checked values, testing the kind before each
 * conversion because nlohmann's get throws on a mismatch; readRoomGameFrame picks out the game
 * events and uses readText for the frame's type and sender.
 */
#include "app/custom_code/games/room/round_events.h"

#include <limits>

namespace quillon {

using Json = nlohmann::ordered_json;

std::optional<QString> readText(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<qint64> readRoundIndex(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find("round_index");
    if (it == object.end()) return std::nullopt;
    // is_number_integer is also true for unsigned numbers, so this test comes first. 3 gives 3,
    // while -1 and 2.0 give none; a value above the qint64 maximum is refused instead of turning
    // negative.
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(v);
    }
    if (it->is_number_integer()) {
        const auto v = it->get<std::int64_t>();
        return v >= 0 ? std::optional<qint64>(v) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<RoomGameFrame> readRoomGameFrame(const Json& frame) {
    if (!frame.is_object()) return std::nullopt;
    const auto kind = readText(frame, "type");
    // "action" is read only when "type" is not a text; a text of another type ends the reading.
    const auto action = kind ? kind : readText(frame, "action");
    if (!action || *action != QLatin1String("classroom_game_event")) return std::nullopt;
    RoomGameFrame out;
    if (const auto event = frame.find("event"); event != frame.end() && event->is_string())
        out.event = event->get<std::string>();
    if (const auto data = frame.find("data"); data != frame.end() && data->is_object()) out.data = *data;
    out.from = readText(frame, "from");
    const auto host = frame.find("from_host");
    out.fromHost = host != frame.end() && host->is_boolean() && host->get<bool>();
    return out;
}

}  // namespace quillon
