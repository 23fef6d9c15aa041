/*
 * Turns a round into JSON and back, with the checking done on the reading side. The writer puts
 * the fields out as they stand. The reader starts from a default TetrisRound and replaces a field
 * only after its value passes a type check, so one bad key does not spoil the others. Text lengths
 * are counted in code points, not UTF-16 units, so a rare character stored as a surrogate pair
 * still counts as one.
 */
#include "app/custom_code/games/tetris/tetris_round.h"

#include <algorithm>
#include <cmath>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

// The number of characters (code points) of a text.
int codePoints(const QString& s) { return int(s.toUcs4().size()); }

// A missing key or a value that is not a string gives an empty text instead of throwing.
QString textAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

}  // namespace

Json writeTetrisRound(const TetrisRound& round) {
    Json j = Json::object();
    j["seed"] = round.seed;
    j["time_secs"] = round.seconds;
    Json chars = Json::array();
    for (const TetrisRoundChar& c : round.chars)
        chars.push_back(Json{{"zi", c.zi.toStdString()}, {"pinyin", c.pinyin.toStdString()}});
    j["chars"] = std::move(chars);
    Json words = Json::array();
    for (const QString& w : round.words) words.push_back(w.toStdString());
    j["words"] = std::move(words);
    return j;
}

TetrisRound readTetrisRound(const Json& payload) {
    TetrisRound out;
    if (!payload.is_object()) return out;
    if (const auto seed = payload.find("seed"); seed != payload.end() && seed->is_number_integer()) {
        // Signed or unsigned, only what fits the seed's range is taken.
        if (seed->is_number_unsigned()) {
            const auto v = seed->get<std::uint64_t>();
            // 4294967295 is taken; 4294967296 leaves the default seed rather than being cut to 0.
            if (v <= 0xFFFFFFFFull) out.seed = std::uint32_t(v);
        } else {
            const auto v = seed->get<std::int64_t>();
            if (v >= 0 && v <= 0xFFFFFFFFll) out.seed = std::uint32_t(v);
        }
    }
    if (const auto time = payload.find("time_secs"); time != payload.end() && time->is_number()) {
        const double v = time->get<double>();
        // Clamping comes before the cast, as converting an out-of-range double to int is
        // undefined. So 10 gives 30, 45.9 gives 45 and 1000 gives 300.
        if (std::isfinite(v))
            out.seconds = int(std::clamp(v, double(TetrisRoom::kLeastSeconds), double(TetrisRoom::kMostSeconds)));
    }
    if (const auto chars = payload.find("chars"); chars != payload.end() && chars->is_array()) {
        for (const Json& item : *chars) {
            // The cap counts accepted entries, so skipped ones use up no room.
            if (out.chars.size() >= TetrisRoom::kMostCharacters) break;
            if (!item.is_object()) continue;
            TetrisRoundChar c{textAt(item, "zi"), textAt(item, "pinyin")};
            if (codePoints(c.zi) != 1 || c.zi.trimmed().isEmpty()) continue;
            // An overlong pinyin is dropped but its character stays.
            if (codePoints(c.pinyin) > TetrisRoom::kMostPinyinLength) c.pinyin.clear();
            out.chars.append(c);
        }
    }
    if (const auto words = payload.find("words"); words != payload.end() && words->is_array()) {
        for (const Json& item : *words) {
            if (out.words.size() >= TetrisRoom::kMostWords) break;
            if (!item.is_string()) continue;
            const QString w = QString::fromStdString(item.get<std::string>());
            // Repeated words are kept once, whereas repeated characters above all stay.
            if (codePoints(w) == 2 && !out.words.contains(w)) out.words.append(w);
        }
    }
    return out;
}

}  // namespace quillon
