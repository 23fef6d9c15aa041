#pragma once
// The room events the pupil's room screen acts on, read from the room
// client's event frames. The frames come from the relay and, through it,
// from other devices: a frame whose "type", "game_type", "event", "reason"
// or "session_code" is there but not text, whose "config" or "data" is there
// but not an object, or whose "leaderboard" is there but not a list of
// objects is dropped whole. Everything read is plain text to whoever shows it.

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

struct PupilRoomEvent {
    enum class Kind { gameStarted, gameEnded, presentationActivity, presentationSlide, presentationActivityClosed,
                      classroomClosed, other };
    struct ScoreRow {
        QString nickname;   // empty when absent
        QString scoreText;  // the score as the relay wrote it
        bool operator==(const ScoreRow&) const = default;
    };

    Kind kind = Kind::other;
    QString gameType;                        // game started: "game_type", else "whack_bunny"
    QString sessionCode;                     // game started: the config's "session_code", else empty
    std::optional<QList<ScoreRow>> leaderboard;  // game ended: none without a leaderboard
    QString reason;                          // room closed: "reason" (trimmed), else "Teacher ended the classroom"
    nlohmann::ordered_json data = nlohmann::ordered_json::object();  // the presentation events' "data"
};

// The event of one frame; none when the frame is dropped whole (see above).
std::optional<PupilRoomEvent> readPupilRoomEvent(const nlohmann::ordered_json& frame);

// A room game type as a pupil's device looks it up a second time: trimmed,
// lower-cased, every "-" and then every " " made "_" ("Whack-Bunny" gives
// "whack_bunny").
QString normalisedGameType(const QString& type);

}  // namespace quillon
