/*
 * Turns a relay text frame into a JSON object, and that object into typed room values. A text
 * passes decodeRoomFrame first; the object it gives is then handed to readClassroomState or
 * readGameStartEvent, which depend on the frame and their arguments alone. The room state is read
 * all or nothing: the parts are checked as they are read and a failed check returns none, so a
 * caller gets a complete state or nothing to apply. The game start reader has no such failure and
 * falls back field by field.
 */
#include "app/custom_code/games/room/room_frame_reader.h"

#include "common/json/json_nesting.h"

#include "relay/protocol/frame_reader.h"

namespace quillon {

using Json = nlohmann::ordered_json;
using relay::FrameReader;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::optional<QString> qsOpt(const std::optional<std::string>& s) {
    if (!s) return std::nullopt;
    return qs(*s);
}

// The text form of a list element: a text as it stands, anything else as JSON.
QString elementText(const Json& v) { return v.is_string() ? qs(v.get<std::string>()) : qs(v.dump()); }

// A list of texts under `key`; none (an error) when the key holds something else.
std::optional<QStringList> textList(const Json& object, const char* key) {
    // Absent and null give an empty list, which the caller must keep apart from none: only a value
    // that is not an array is an error. Elements are not checked, so ["quiz", 7] reads as "quiz"
    // and "7".
    const auto it = object.find(key);
    QStringList out;
    if (it == object.end() || it->is_null()) return out;
    if (!it->is_array()) return std::nullopt;
    for (const Json& v : *it) out.append(elementText(v));
    return out;
}

// The object under `key`: empty when absent; null pointer when of another kind.
const Json* objectOrEmpty(const Json& object, const char* key, bool* ok) {
    // Static, so the pointer returned for an absent key stays valid after the call. In the other
    // case the pointer leads into `object`, which must outlive it.
    static const Json empty = Json::object();
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return &empty;
    if (!it->is_object()) {
        *ok = false;
        // The flag is only ever cleared, so several calls can share one and be checked once
        // afterwards. The result can be dereferenced even before that check, as it is this empty
        // object.
        return &empty;
    }
    return &*it;
}

}  // namespace

std::optional<Json> decodeRoomFrame(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // The view borrows the bytes of `utf8`, which must stay in scope until decoding is done.
    const std::string_view view(utf8.constData(), std::size_t(utf8.size()));
    if (jsonNestingError(view, kMaxRoomFrameDepth)) return std::nullopt;
    relay::DecodedFrame decoded = relay::decodeFrame(view);
    return std::move(decoded.object);
}

std::optional<ClassroomState> readClassroomState(const Json& frame, const std::optional<QString>& currentCode) {
    FrameReader r(frame);
    bool ok = true;
    ClassroomState state;

    // A code in the frame wins even when it is an empty text; currentCode is used only when the
    // frame gives none.
    const auto code = r.text("classroom_code");
    state.classroomCode = code ? qs(*code) : currentCode.value_or(QString());

    const auto names = frame.find("student_names");
    const bool hasNames = names != frame.end() && !names->is_null();
    if (hasNames && !names->is_array()) return std::nullopt;
    // Three objects keyed by student name, and the game. The list of names alone decides who is in
    // the state and in which order: with names ["A"] and scores {"A": 5, "B": "x"} the result is
    // one student with 5, and B's entry is never looked at.
    const Json* packs = objectOrEmpty(frame, "player_pack_ids", &ok);
    const Json* avatars = objectOrEmpty(frame, "player_avatars", &ok);
    const Json* scores = objectOrEmpty(frame, "student_scores", &ok);
    const Json* game = objectOrEmpty(frame, "current_game", &ok);
    if (!ok) return std::nullopt;

    if (hasNames) {
        for (const Json& entry : *names) {
            if (!entry.is_string()) return std::nullopt;
            const std::string name = entry.get<std::string>();
            ClassroomStudent student;
            student.name = qs(name);
            FrameReader pack(*packs), avatar(*avatars), score(*scores);
            if (const auto p = pack.text(name)) student.packId = qs(*p);
            student.avatarJson = qsOpt(avatar.text(name));
            student.score = score.integer(name).value_or(0);
            // Checked after the reads, because the defaults above would otherwise let a score of
            // the wrong kind pass as 0.
            if (!pack.ok() || !avatar.ok() || !score.ok()) return std::nullopt;
            state.students.append(student);
        }
    }

    FrameReader g(*game);
    if (const auto t = g.text("type")) state.currentGame.type = qs(*t);
    if (const auto s = g.text("status")) state.currentGame.status = qs(*s);
    const Json* config = objectOrEmpty(*game, "config", &ok);
    const Json* shared = objectOrEmpty(*game, "state", &ok);
    if (!ok || !g.ok()) return std::nullopt;
    state.currentGame.config = *config;
    state.currentGame.state = *shared;
    FrameReader c(*config);
    state.currentGame.sessionCode = qsOpt(c.text("session_code"));
    if (!c.ok()) return std::nullopt;

    // A lead without a non-empty text nickname counts as no lead and does not fail the push. Once
    // the nickname is there, the other fields are read strictly, and a wrong kind among them drops
    // the whole state.
    if (const auto lead = frame.find("lead"); lead != frame.end() && lead->is_object()) {
        const auto nickname = lead->find("nickname");
        if (nickname != lead->end() && nickname->is_string() && !nickname->get<std::string>().empty()) {
            FrameReader l(*lead);
            ClassroomLead out;
            out.nickname = qs(nickname->get<std::string>());
            if (const auto p = l.text("pack_id")) out.packId = qs(*p);
            out.avatarJson = qsOpt(l.text("avatar_json"));
            out.score = l.integer("score").value_or(0);
            if (!l.ok()) return std::nullopt;
            state.lead = out;
        }
    }

    if (const auto p = frame.find("presentation"); p != frame.end() && p->is_object()) {
        FrameReader pr(*p);
        PresentationState out;
        out.name = qs(pr.text("name").value_or(std::string()));
        out.slideNumber = pr.integer("slideNumber").value_or(0);
        out.totalSlides = pr.integer("totalSlides").value_or(0);
        // Compared with the JSON value true, so 1 or "true" counts as not running instead of
        // failing the push.
        out.slideshowRunning = p->value("slideshowRunning", Json()) == Json(true);
        const auto activities = textList(*p, "activityTypes");
        const auto games = textList(*p, "gameTypes");
        if (!pr.ok() || !activities || !games) return std::nullopt;
        out.activityTypes = *activities;
        out.gameTypes = *games;
        state.presentation = out;
    }

    // These flags are lenient too: absent, null or any value but a JSON true reads as false.
    const auto exactlyTrue = [&](const char* key) {
        const auto it = frame.find(key);
        return it != frame.end() && *it == Json(true);
    };
    state.leadIsPlayer = exactlyTrue("lead_is_player");
    state.displayBound = exactlyTrue("display_bound");
    state.isPptSession = exactlyTrue("is_ppt_session");
    // The other way round from the flags above: only a JSON false changes the field, and anything
    // else leaves the default of ClassroomState.
    if (const auto connected = frame.find("lead_connected"); connected != frame.end() && *connected == Json(false))
        state.leadConnected = false;
    state.syncMode = syncModeFromName(r.text("sync_mode").value_or("passive"));
    if (const auto seats = r.integer("max_seats")) state.maxSeats = *seats;
    // `r` has been in use since the room code was read, so this one check covers the code, the
    // sync mode and the seat count. It must stay after the last read through `r`.
    if (!r.ok()) return std::nullopt;
    return state;
}

GameStartEvent readGameStartEvent(const Json& frame) {
    GameStartEvent event;
    const auto type = frame.find("game_type");
    // An empty text is still a text and is kept; the default stands in only for a missing or
    // non-text value.
    event.gameType =
        type != frame.end() && type->is_string() ? qs(type->get<std::string>()) : QStringLiteral("whack_bunny");
    const auto config = frame.find("config");
    if (config != frame.end() && config->is_object()) {
        const auto code = config->find("session_code");
        if (code != config->end() && code->is_string()) event.sessionCode = qs(code->get<std::string>());
    }
    return event;
}

QString syncModeName(SyncMode mode) {
    switch (mode) {
    case SyncMode::active: return QStringLiteral("active");
    case SyncMode::locked: return QStringLiteral("locked");
    // Leaves the switch for the final return, which also answers for a value outside the
    // enumerators.
    case SyncMode::passive: break;
    }
    return QStringLiteral("passive");
}

SyncMode syncModeFromName(std::string_view name) {
    if (name == "active") return SyncMode::active;
    if (name == "locked") return SyncMode::locked;
    return SyncMode::passive;
}

}  // namespace quillon
