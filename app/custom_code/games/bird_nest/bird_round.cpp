/*
 * Turns the bird games' rounds and answer notes into JSON and back. The writers build ordered
 * objects; the readers take nothing for granted, checking the kind of each value before using it,
 * and answer bad input with a refused round or an empty optional rather than an exception. A nest
 * round is read entry by entry into three parallel lists, with unusable nest options emptied by
 * way of validNestOptions. The functions share no state, so they can be called in any order.
 */
#include "app/custom_code/games/bird_nest/bird_round.h"

#include <QDebug>
#include <QSet>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

QString text(const std::string& s) { return QString::fromStdString(s); }

// The text under key: empty when missing; none when it holds another kind of value.
std::optional<QString> textOrEmpty(const Json& object, const char* key) {
    // Three outcomes: a missing key or null gives an empty text, a text gives itself, and a
    // number, list or map gives no value, so callers can tell "not given" from "wrong kind".
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return QString();
    if (!it->is_string()) return std::nullopt;
    return text(it->get<std::string>());
}

// Makes the wrong kind empty too, so a character whose "zi" is a number is read with an empty text
// and doesn't refuse the round.
QString textAt(const Json& object, const char* key) { return textOrEmpty(object, key).value_or(QString()); }

}  // namespace

Json birdRoundPayload(const QList<BirdRoundEntry>& entries) {
    Json list = Json::array();
    for (const BirdRoundEntry& e : entries) {
        if (int(list.size()) >= BirdNest::kMostRoundCharacters) break;
        Json options = Json::array();
        for (const QString& o : e.nestOptions) options.push_back(o.toStdString());
        Json entry = Json::object();
        // Only what players read: the strokes and medians of a whole record would not fit a frame.
        entry["ziData"] = ZiDataStruct({.zi = e.zi.zi(), .pinyin = e.zi.pinyin()}).toMap();
        entry["nestOptions"] = std::move(options);
        entry["correctNestIndex"] = e.correctNestIndex;
        list.push_back(std::move(entry));
    }
    Json payload = Json::object();
    payload["characters"] = std::move(list);
    return payload;
}

Json pinyinBuilderRoundPayload() { return Json{{"mode", BirdNest::kPinyinBuilderMode}}; }

bool validNestOptions(const QStringList& options, int correctIndex) {
    if (options.size() != BirdNest::kNests || correctIndex < 0 || correctIndex >= options.size()) return false;
    QSet<QString> seen;
    for (const QString& o : options) {
        // Only the blank test trims; the comparison is exact, so "ma" and "ma " count as two
        // options, while "mā", "má", "mā" fails.
        if (o.trimmed().isEmpty() || seen.contains(o)) return false;
        seen.insert(o);
    }
    return true;
}

BirdRound readBirdRound(const Json& payload) {
    BirdRound round;
    if (!payload.is_object()) return round;
    // The mode is looked at first and wins over any "characters" beside it. A mode with another
    // value is ignored and the list is read.
    const auto mode = payload.find("mode");
    if (mode != payload.end() && mode->is_string() && mode->get<std::string>() == BirdNest::kPinyinBuilderMode) {
        round.kind = BirdRound::Kind::pinyinBuilder;
        return round;
    }
    const auto list = payload.find("characters");
    if (list == payload.end() || !list->is_array()) return round;
    int read = 0;
    for (const Json& entry : *list) {
        // read goes up in the check itself, so the warnings below count characters from 1. Entries
        // past the limit are not looked at, and a malformed one there can't refuse the round.
        if (read++ >= BirdNest::kMostRoundCharacters) break;
        if (!entry.is_object()) {
            qWarning().noquote() << QStringLiteral("Bird nest round refused: character %1 is not a map").arg(read);
            // A fresh round, so the characters read so far are dropped with it.
            return BirdRound{BirdRound::Kind::refused, {}, {}, {}};
        }
        const auto zi = entry.find("ziData");
        if (zi != entry.end() && !zi->is_object() && !zi->is_null()) {
            qWarning().noquote() << QStringLiteral("Bird nest round refused: the data of character %1 is not a map").arg(read);
            return BirdRound{BirdRound::Kind::refused, {}, {}, {}};
        }
        const bool nested = zi != entry.end() && zi->is_object() && !zi->empty();
        const Json& source = nested ? *zi : entry;
        round.characters.append(ZiDataStruct({.zi = textAt(source, "zi"), .pinyin = textAt(source, "pinyin")}));

        QStringList options;
        bool readable = true;
        const auto given = entry.find("nestOptions");
        if (given != entry.end() && given->is_array()) {
            for (const Json& o : *given) {
                // One option of another kind spoils the set. Were it just skipped, "mā", 5, "má",
                // "mà" would pass as three good options with the index pointing at the wrong one.
                if (!o.is_string()) readable = false;
                else options << text(o.get<std::string>());
            }
        }
        const auto index = entry.find("correctNestIndex");
        int correct = 0;
        if (index != entry.end() && index->is_number_integer()) {
            // Compared at full width before it is narrowed, so 4294967296 becomes -1 and isn't cut
            // down to a valid 0.
            const long long i = index->get<long long>();
            correct = i >= 0 && i < BirdNest::kNests ? int(i) : -1;
        } else if (index != entry.end() && !index->is_null()) {
            // A missing or null index stays 0; one of another kind becomes -1, which
            // validNestOptions rejects.
            correct = -1;
        }
        if (!readable || !validNestOptions(options, correct)) {
            options.clear();
            correct = 0;
        }
        // Appended even when empty, so that position i means the same character in all three
        // lists.
        round.nestOptions.append(options);
        round.correctIndexes.append(correct);
    }
    round.kind = BirdRound::Kind::characters;
    return round;
}

Json correctNestPayload(const CorrectNestNote& note) {
    Json p = Json::object();
    p["zi"] = note.zi.toStdString();
    p["pinyin"] = note.pinyin.toStdString();
    p["fromZi"] = note.fromZi.toStdString();
    p["nextZi"] = note.nextZi.toStdString();
    p["nextPinyin"] = note.nextPinyin.toStdString();
    return p;
}

// Carries no "pinyin" key; readCorrectNest accepts such a note and leaves that field empty.
Json pinyinAnsweredPayload(const CorrectNestNote& note, int round) {
    Json p = Json::object();
    p["round"] = round;
    p["nextRound"] = round + 1;
    p["zi"] = note.zi.toStdString();
    p["fromZi"] = note.fromZi.toStdString();
    p["nextZi"] = note.nextZi.toStdString();
    p["nextPinyin"] = note.nextPinyin.toStdString();
    return p;
}

std::optional<int> readNextRound(const Json& payload) {
    if (!payload.is_object()) return std::nullopt;
    const auto it = payload.find("nextRound");
    // A number written with a fraction, even 3.0, is not an integer to the JSON library and gives
    // none.
    if (it == payload.end() || !it->is_number_integer()) return std::nullopt;
    const long long v = it->get<long long>();
    if (v < 0 || v > 15) return std::nullopt;
    return int(v);
}

std::optional<CorrectNestNote> readCorrectNest(const Json& payload) {
    if (!payload.is_object()) return std::nullopt;
    CorrectNestNote note;
    const std::optional<QString> zi = textOrEmpty(payload, "zi");
    const std::optional<QString> pinyin = textOrEmpty(payload, "pinyin");
    const std::optional<QString> from = textOrEmpty(payload, "fromZi");
    const std::optional<QString> nextZi = textOrEmpty(payload, "nextZi");
    const std::optional<QString> nextPinyin = textOrEmpty(payload, "nextPinyin");
    if (!zi || !pinyin || !from || !nextZi || !nextPinyin) return std::nullopt;
    note.zi = *zi;
    note.pinyin = *pinyin;
    // Looked up again because textOrEmpty returns the same empty text for a missing key and for
    // "". Only a missing or null "fromZi" takes the value of "zi"; a given "" stays empty.
    const auto given = payload.find("fromZi");
    note.fromZi = given != payload.end() && !given->is_null() ? *from : *zi;
    note.nextZi = *nextZi;
    note.nextPinyin = *nextPinyin;
    return note;
}

}  // namespace quillon
