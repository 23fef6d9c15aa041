#pragma once
// The room's current game as the relay reports it in a room state.

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

struct CurrentGame {
    QString type = QStringLiteral("idle");
    QString status = QStringLiteral("idle");
    std::optional<QString> sessionCode;  // "session_code" inside the config (the room quiz's)
    nlohmann::ordered_json config = nlohmann::ordered_json::object();  // as the lead started it
    nlohmann::ordered_json state = nlohmann::ordered_json::object();   // the lead's shared game state

    // An idle game is never active, whatever its status.
    bool isActive() const { return type != QLatin1String("idle") && status == QLatin1String("active"); }
    bool operator==(const CurrentGame&) const = default;
};

}  // namespace quillon
