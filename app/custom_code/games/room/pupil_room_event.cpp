/*
 * Checks the shape of a whole frame first and only then reads it, so that the reading half can
 * convert texts and index objects without further type checks. A well-formed frame of an unknown
 * type still gives an event, of kind other, while a malformed one gives none.
 */
#include "app/custom_code/games/room/pupil_room_event.h"

namespace quillon {

namespace {

using Json = nlohmann::ordered_json;

// The value must be a string, as get throws for other types; callers check this first.
QString text(const Json& j) { return QString::fromStdString(j.get<std::string>()); }

// Whether the key is absent or holds text.
bool textOrAbsent(const Json& frame, const char* key) {
    const auto it = frame.find(key);
    return it == frame.end() || it->is_string();
}

bool objectOrAbsent(const Json& frame, const char* key) {
    const auto it = frame.find(key);
    return it == frame.end() || it->is_object();
}

QString scoreText(const Json& score) {
    if (score.is_number_integer()) return QString::number(score.get<qint64>());
    if (score.is_number_unsigned()) return QString::number(score.get<quint64>());
    if (score.is_number_float()) return QString::number(score.get<double>());
    if (score.is_string()) return text(score);
    // Covers null, which stands in for a missing score, as well as booleans, lists and objects.
    return QStringLiteral("0");
}

}  // namespace

std::optional<PupilRoomEvent> readPupilRoomEvent(const Json& frame) {
    // The key lookups below need an object. Null is neither text nor an object, so "reason": null
    // drops the frame, whereas leaving the key out is accepted.
    if (!frame.is_object()) return std::nullopt;
    for (const char* key : {"type", "game_type", "event", "reason"})
        if (!textOrAbsent(frame, key)) return std::nullopt;
    for (const char* key : {"config", "data"})
        if (!objectOrAbsent(frame, key)) return std::nullopt;
    // The loop above has already made sure that a present "config" is an object. The contains test
    // must come first, because indexing a const JSON object with a missing key is undefined.
    if (frame.contains("config") && !textOrAbsent(frame["config"], "session_code")) return std::nullopt;
    if (const auto board = frame.find("leaderboard"); board != frame.end()) {
        if (!board->is_array()) return std::nullopt;
        for (const Json& row : *board)
            if (!row.is_object()) return std::nullopt;
    }

    PupilRoomEvent e;
    const QString type = frame.contains("type") ? text(frame["type"]) : QString();
    if (type == QLatin1String("game_started")) {
        e.kind = PupilRoomEvent::Kind::gameStarted;
        e.gameType = frame.contains("game_type") ? text(frame["game_type"]) : QStringLiteral("whack_bunny");
        if (frame.contains("config") && frame["config"].contains("session_code"))
            e.sessionCode = text(frame["config"]["session_code"]);
    } else if (type == QLatin1String("game_ended")) {
        e.kind = PupilRoomEvent::Kind::gameEnded;
        // An empty list still sets the leaderboard, to no rows, which keeps it apart from a game
        // that ended without one.
        if (frame.contains("leaderboard")) {
            QList<PupilRoomEvent::ScoreRow> rows;
            for (const Json& row : frame["leaderboard"]) {
                PupilRoomEvent::ScoreRow r;
                // A nickname that is not text leaves the name empty but keeps the row and its
                // score.
                if (const auto name = row.find("nickname"); name != row.end() && name->is_string()) r.nickname = text(*name);
                r.scoreText = scoreText(row.contains("score") ? row["score"] : Json());
                rows.append(r);
            }
            e.leaderboard = rows;
        }
    } else if (type == QLatin1String("classroom_game_event")) {
        const QString event = frame.contains("event") ? text(frame["event"]) : QString();
        if (event == QLatin1String("presentation_activity"))
            e.kind = PupilRoomEvent::Kind::presentationActivity;
        else if (event == QLatin1String("presentation_slide"))
            e.kind = PupilRoomEvent::Kind::presentationSlide;
        else if (event == QLatin1String("presentation_activity_closed"))
            e.kind = PupilRoomEvent::Kind::presentationActivityClosed;
        // Copied for every classroom game event, including one whose name is not known here and
        // whose kind therefore stays other.
        if (frame.contains("data")) e.data = frame["data"];
    } else if (type == QLatin1String("classroom_closed")) {
        e.kind = PupilRoomEvent::Kind::classroomClosed;
        e.reason = frame.contains("reason") ? text(frame["reason"]).trimmed() : QString();
        // Tested after trimming, so a reason of blanks alone also gets the default text.
        if (e.reason.isEmpty()) e.reason = QStringLiteral("Teacher ended the classroom");
    }
    return e;
}

QString normalisedGameType(const QString& type) {
    // Each character is replaced on its own and runs are not merged: "Whack - Bunny" gives
    // "whack___bunny".
    QString t = type.trimmed().toLower();
    t.replace(QLatin1Char('-'), QLatin1Char('_'));
    t.replace(QLatin1Char(' '), QLatin1Char('_'));
    return t;
}

}  // namespace quillon
