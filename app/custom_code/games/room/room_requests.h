#pragma once
// The request frames the room client sends, with their keys in wire order.
// Pure functions; the client decides when each is sent. Optional keys are
// written only when the value is given.

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon::room_requests {

using Json = nlohmann::ordered_json;

struct CreateRequest {
    QString hostName;
    QString plan;
    bool leadIsPlayer = false;
    bool debug = false;  // "debug": true only when the relay debug setting is on
    QString leadPackId;
    std::optional<QString> leadAvatarJson;
};
Json createClassroom(const CreateRequest& r);

// The first join always names the mascot pack; the copy re-sent after a
// reconnect names it (and the seat token) only when known.
Json joinClassroom(const QString& code, const QString& nickname, const std::optional<QString>& packId,
                   const std::optional<QString>& avatarJson, const std::optional<QString>& seatToken = std::nullopt);
Json rejoinClassroom(const QString& code, const QString& hostToken);
Json bindDisplay(const QString& code, const QString& displayToken);

// A lead request: "action", "classroom_code", "host_token", then `rest` in its order.
Json leadRequest(const char* action, const QString& code, const QString& hostToken, const Json& rest = Json::object());

Json gameEvent(const QString& code, const std::optional<QString>& hostToken, const QString& event, const Json& data,
               const QString& target);
Json studentScore(const QString& code, const QString& nickname, qint64 delta);
Json bunnyTap(const QString& code, const QString& nickname, bool isCorrect, qint64 roundIndex, qint64 points);
Json ping();

}  // namespace quillon::room_requests
