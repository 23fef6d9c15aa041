/*
 * Builds each request as a new JSON object with "action" first. The ordered JSON type keeps
 * insertion order, so the order of the assignments is the order on the wire, and moving a line
 * changes the frame. Nicknames and the host name go through name(), while codes, tokens and other
 * texts are converted as they are, without a check for empty ones.
 */
#include "app/custom_code/games/room/room_requests.h"

#include "app/custom_code/games/room/room_text_limits.h"

namespace quillon::room_requests {

namespace {
std::string s(const QString& text) { return text.toStdString(); }
// A name as the relay takes it: the relay refuses longer ones, so every frame cuts it the same way.
std::string name(const QString& text) { return cutNickname(text).toStdString(); }
}  // namespace

Json createClassroom(const CreateRequest& r) {
    Json f = Json::object();
    f["action"] = "create_classroom";
    f["host_name"] = name(r.hostName);
    f["plan"] = s(r.plan);
    f["lead_is_player"] = r.leadIsPlayer;
    if (r.debug) f["debug"] = true;
    f["lead_pack_id"] = s(r.leadPackId);
    if (r.leadAvatarJson) f["lead_avatar_json"] = s(*r.leadAvatarJson);
    return f;
}

Json joinClassroom(const QString& code, const QString& nickname, const std::optional<QString>& packId,
                   const std::optional<QString>& avatarJson, const std::optional<QString>& seatToken) {
    Json f = Json::object();
    f["action"] = "join_classroom";
    f["classroom_code"] = s(code);
    f["nickname"] = name(nickname);
    if (packId) f["mascot_pack_id"] = s(*packId);
    if (avatarJson) f["avatar_json"] = s(*avatarJson);
    // An empty seat token counts as none, whereas an empty pack id or avatar text that is given is
    // still written.
    if (seatToken && !seatToken->isEmpty()) f["seat_token"] = s(*seatToken);
    return f;
}

Json rejoinClassroom(const QString& code, const QString& hostToken) {
    Json f = Json::object();
    f["action"] = "rejoin_classroom";
    f["classroom_code"] = s(code);
    f["host_token"] = s(hostToken);
    return f;
}

Json bindDisplay(const QString& code, const QString& displayToken) {
    Json f = Json::object();
    f["action"] = "bind_display";
    f["classroom_code"] = s(code);
    f["display_token"] = s(displayToken);
    return f;
}

Json leadRequest(const char* action, const QString& code, const QString& hostToken, const Json& rest) {
    Json f = Json::object();
    f["action"] = action;
    f["classroom_code"] = s(code);
    f["host_token"] = s(hostToken);
    for (const auto& [key, value] : rest.items()) {
        // The caller's `rest` cannot replace the three keys set above: {"host_token": "x",
        // "level": 2} adds only "level". `rest` should be an object, since the items of an array
        // would be written under their indexes.
        if (key == "action" || key == "classroom_code" || key == "host_token") continue;
        f[key] = value;
    }
    return f;
}

Json gameEvent(const QString& code, const std::optional<QString>& hostToken, const QString& event, const Json& data,
               const QString& target) {
    Json f = Json::object();
    f["action"] = "classroom_game_event";
    f["classroom_code"] = s(code);
    if (hostToken) f["host_token"] = s(*hostToken);
    f["event"] = s(event);
    // Null, a list or a plain value is replaced by an empty object, so "data" is an object in
    // every event sent.
    f["data"] = data.is_object() ? data : Json::object();
    f["to"] = s(target);
    return f;
}

Json studentScore(const QString& code, const QString& nickname, qint64 delta) {
    Json f = Json::object();
    f["action"] = "classroom_score_update";
    f["classroom_code"] = s(code);
    f["nickname"] = name(nickname);
    f["delta"] = delta;
    return f;
}

Json bunnyTap(const QString& code, const QString& nickname, bool isCorrect, qint64 roundIndex, qint64 points) {
    Json f = Json::object();
    f["action"] = "classroom_bunny_tap";
    f["classroom_code"] = s(code);
    f["nickname"] = name(nickname);
    f["is_correct"] = isCorrect;
    f["round_index"] = roundIndex;
    // A wrong tap leaves the key out, whatever `points` holds: a tap with false and 10 carries no
    // points.
    if (isCorrect) f["points"] = points;
    return f;
}

// Both pairs of braces are needed: the inner one is a key and its value, which makes an object,
// while a single pair would make the array ["action", "ping"].
Json ping() { return Json{{"action", "ping"}}; }

}  // namespace quillon::room_requests
