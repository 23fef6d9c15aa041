/*
 * Turns quiz questions into JSON and decodes relay frames into typed records. Each fromJson()
 * wraps its object in a RecordReader, which copies well-formed values over the defaults and
 * remembers the first misfit in one flag. Nested questions and leaderboard entries decode through
 * their own fromJson(), and a failure there fails the surrounding state too.
 */
#include "app/custom_code/actions/classroom_game/classroom_game_records.h"

#include <limits>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Each lookup gives whether the record may still be read: a missing or null
// key leaves the default in place, a key of another kind spoils the record.
class RecordReader {
public:
    // Only a reference is kept, so the JSON must outlive the reader. Anything but an object is
    // spoiled from the start.
    explicit RecordReader(const Json& json) : json_(json), ok_(json.is_object()) {}

    bool ok() const { return ok_; }
    const Json* find(const char* key) {
        // Once the record is spoiled each later lookup finds nothing, so callers can read key
        // after key and test ok() once at the end.
        if (!ok_) return nullptr;
        const auto it = json_.find(key);
        return it == json_.end() || it->is_null() ? nullptr : &*it;
    }
    void text(const char* key, QString& out) {
        if (const Json* v = find(key)) {
            if (v->is_string()) out = qs(v->get<std::string>());
            else ok_ = false;
        }
    }
    template <class Int>
    void integer(const char* key, Int& out) {
        if (const Json* v = find(key)) readInteger(*v, out);
    }
    void boolean(const char* key, bool& out) {
        if (const Json* v = find(key)) {
            if (v->is_boolean()) out = v->get<bool>();
            else ok_ = false;
        }
    }
    void texts(const char* key, QStringList& out) {
        const Json* v = find(key);
        if (!v) return;
        if (!v->is_array()) {
            ok_ = false;
            return;
        }
        for (const auto& item : *v) {
            if (!item.is_string()) {
                ok_ = false;
                return;
            }
            // Items are appended as they are read, so a bad third item leaves two in the list; the
            // spoiled flag makes the caller discard them.
            out.push_back(qs(item.get<std::string>()));
        }
    }
    template <class Int>
    void readInteger(const Json& v, Int& out) {
        // Whole numbers in range only: 3.0 and "3" are not counts.
        if (v.is_number_unsigned()) {
            // Unsigned values are tested first because is_number_integer() is true for them as
            // well. The limit is compared as 64 bits before narrowing: 2147483648 read into an int
            // spoils the record instead of wrapping.
            const auto value = v.get<std::uint64_t>();
            if (value <= std::uint64_t(std::numeric_limits<Int>::max())) {
                out = Int(value);
                return;
            }
        } else if (v.is_number_integer()) {
            // Reached for values stored as signed, so the lower bound needs its own check here.
            const auto value = v.get<std::int64_t>();
            if (value >= std::int64_t(std::numeric_limits<Int>::min()) &&
                value <= std::int64_t(std::numeric_limits<Int>::max())) {
                out = Int(value);
                return;
            }
        }
        ok_ = false;
    }
    void spoil() { ok_ = false; }

private:
    const Json& json_;
    bool ok_;
};

// The match is case-sensitive. An absent status arrives as an empty string and, like an unknown
// word, counts as waiting; notFound is not produced here.
ClassroomGameStatus statusFrom(const QString& text) {
    if (text == QLatin1String("active")) return ClassroomGameStatus::active;
    if (text == QLatin1String("reveal")) return ClassroomGameStatus::reveal;
    if (text == QLatin1String("ended")) return ClassroomGameStatus::ended;
    return ClassroomGameStatus::waiting;
}

}  // namespace

Json ClassroomQuestionPayload::toJson() const {
    // ordered_json writes keys in the order they are inserted, so the order of these assignments
    // is the order on the wire.
    Json out = Json::object();
    out["zi"] = zi.toStdString();
    out["pinyin"] = pinyin.toStdString();
    out["translation"] = translation.toStdString();
    out["type"] = type.toStdString();
    Json list = Json::array();
    for (const auto& option : options) list.push_back(option.toStdString());
    out["options"] = std::move(list);
    out["correct_index"] = correctIndex;
    return out;
}

std::optional<ClassroomQuestion> ClassroomQuestion::fromJson(const Json& json) {
    RecordReader r(json);
    // The fields start at their defaults, so an empty object still decodes: index 0, total 1, type
    // "charToPinyin" and correctIndex -1.
    ClassroomQuestion q;
    r.integer("index", q.index);
    r.integer("total", q.total);
    r.text("zi", q.zi);
    r.text("pinyin", q.pinyin);
    r.text("translation", q.translation);
    r.text("type", q.type);
    r.texts("options", q.options);
    r.integer("correct_index", q.correctIndex);
    if (!r.ok()) return std::nullopt;
    return q;
}

std::optional<LeaderboardEntry> LeaderboardEntry::fromJson(const Json& json) {
    RecordReader r(json);
    LeaderboardEntry e;
    r.text("nickname", e.nickname);
    r.integer("score", e.score);
    r.boolean("answered", e.answered);
    if (!r.ok()) return std::nullopt;
    return e;
}

std::optional<ClassroomSessionState> ClassroomSessionState::fromJson(const Json& frame, const QString& sessionCode) {
    RecordReader r(frame);
    ClassroomSessionState s;
    s.sessionCode = sessionCode;
    QString status;
    r.text("status", status);
    s.status = statusFrom(status);
    r.text("title", s.title);
    r.integer("question_index", s.questionIndex);
    r.integer("player_count", s.playerCount);
    r.integer("answered_count", s.answeredCount);
    if (const Json* q = r.find("question")) {
        s.question = ClassroomQuestion::fromJson(*q);
        // Without this, a malformed question would look the same as a frame that has none.
        if (!s.question) r.spoil();
    }
    if (const Json* board = r.find("leaderboard")) {
        if (!board->is_array()) return std::nullopt;
        for (const auto& item : *board) {
            auto entry = LeaderboardEntry::fromJson(item);
            if (!entry) return std::nullopt;
            s.leaderboard.push_back(std::move(*entry));
        }
    }
    r.integer("my_answer_index", s.myAnswerIndex);
    r.integer("updated_at", s.updatedAt);
    if (const Json* left = r.find("countdown_remaining")) {
        int value = 0;
        r.readInteger(*left, value);
        // Set even when readInteger() failed, which does no harm because the final ok() test drops
        // the record. An absent key leaves the optional empty, which is distinct from a countdown
        // of 0.
        s.countdownRemaining = value;
    }
    if (const Json* counts = r.find("answer_distribution")) {
        if (!counts->is_array()) return std::nullopt;
        for (const auto& item : *counts) {
            int value = 0;
            r.readInteger(item, value);
            // Checked for each item because readInteger() only sets the flag and leaves value at
            // 0.
            if (!r.ok()) return std::nullopt;
            s.answerDistribution.push_back(value);
        }
    }
    r.texts("player_names", s.playerNames);
    if (const Json* avatars = r.find("player_avatars")) {
        if (!avatars->is_object()) return std::nullopt;
        for (const auto& [name, value] : avatars->items()) {
            if (!value.is_string()) return std::nullopt;
            s.playerAvatars.insert(qs(name), qs(value.get<std::string>()));
        }
    }
    // Catches the misfits that did not return early, such as a title that is a number.
    if (!r.ok()) return std::nullopt;
    return s;
}

}  // namespace quillon
