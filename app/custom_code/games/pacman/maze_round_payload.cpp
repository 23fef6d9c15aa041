/*
 * Turns a maze round into the JSON a room exchanges and turns received JSON back into plain
 * values. The small helpers each look up one key and answer nothing when it is absent or holds
 * another kind, so the public readers can fall back on a default or skip the entry. The writer and
 * the readers share their key names as plain literals, which have to change together. Nothing is
 * kept between calls.
 */
#include "app/custom_code/games/pacman/maze_round_payload.h"

#include <cmath>
#include <limits>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

std::optional<QString> textAt(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// A whole number that fits an int (3.0 counts; 3.5 does not).
std::optional<int> intAt(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    // The unsigned test has to come first, because the library's is_number_integer is true for
    // unsigned numbers as well. Read as signed, 18446744073709551615 would become -1 and pass the
    // range test below.
    if (it->is_number_unsigned()) {
        const unsigned long long v = it->get<unsigned long long>();
        if (v > (unsigned long long)std::numeric_limits<int>::max()) return std::nullopt;
        return int(v);
    }
    if (it->is_number_integer()) {
        const long long v = it->get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
        return int(v);
    }
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // The bound of 1e9 lies below the largest int (2147483647), so the cast that follows can't
        // overflow. Infinity and NaN fail the first test.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 1e9) return std::nullopt;
        return int(d);
    }
    return std::nullopt;
}

// Takes whole numbers as well as fractions, so 60 and 60.0 read the same.
std::optional<double> numberAt(const Json& object, const char* key) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    const double d = it->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// QString stores UTF-16 units, so a character outside the basic plane takes two. A high surrogate
// followed by a low one counts once, and a lone surrogate counts as one: a plain letter and one
// such pair are three units but give 2.
qsizetype characterCount(const QString& text) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        ++n;
    }
    return n;
}

}  // namespace

// An over-long label is refused whole, never cut, and an empty text is a valid label.
std::optional<QString> mazeLabelOf(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const QString text = QString::fromStdString(value.get<std::string>());
    if (characterCount(text) > MazeRoom::kMostLabelChars) return std::nullopt;
    return text;
}

// Checks and shortens nothing: the limits are applied by readMazeRound on the receiving side.
Json writeMazeRound(const MazeRoundData& round) {
    Json j = Json::object();
    j["round_index"] = round.index;
    j["target_char"] = round.target.toStdString();
    j["target_pinyin"] = round.targetPinyin.toStdString();
    Json decoys = Json::array();
    for (const QString& d : round.decoys) decoys.push_back(d.toStdString());
    j["decoys"] = decoys;
    j["mode"] = round.mode.toStdString();
    j["time_secs"] = round.timeSecs;
    j["difficulty"] = round.difficulty.toStdString();
    j["maze_layout"] = round.mazeLayout.toStdString();
    Json pellets = Json::array();
    for (const MazePelletLabel& p : round.pellets) {
        Json e = Json::object();
        e["r"] = p.cell.row;
        e["c"] = p.cell.col;
        e["ch"] = p.label.toStdString();
        pellets.push_back(e);
    }
    j["pellet_map"] = pellets;
    j["board_skin"] = round.boardSkin.toStdString();
    return j;
}

// Starts from a default round and overwrites just the fields that pass their test, so a payload
// that is no object gives the default round.
MazeRoundData readMazeRound(const Json& payload) {
    MazeRoundData r;
    if (!payload.is_object()) return r;
    if (const std::optional<int> index = intAt(payload, "round_index"); index && *index >= 0) r.index = *index;
    if (const auto it = payload.find("target_char"); it != payload.end())
        r.target = mazeLabelOf(*it).value_or(QString());
    if (const auto it = payload.find("target_pinyin"); it != payload.end())
        r.targetPinyin = mazeLabelOf(*it).value_or(QString());
    if (const auto it = payload.find("decoys"); it != payload.end() && it->is_array()) {
        for (const Json& item : *it) {
            // The limit counts the decoys kept, so refused items don't use up places.
            if (r.decoys.size() >= MazeRoom::kMostDecoys) break;
            if (const std::optional<QString> d = mazeLabelOf(item)) r.decoys.append(*d);
        }
    }
    // Any text is taken here, known or not; the value already in r stays when the key gives none.
    r.mode = textAt(payload, "mode").value_or(r.mode);
    r.difficulty = textAt(payload, "difficulty").value_or(r.difficulty);
    r.mazeLayout = textAt(payload, "maze_layout").value_or(r.mazeLayout);
    // Both ends are included: 10 and 300 are kept, while 9.5 leaves the default of 60.
    if (const std::optional<double> t = numberAt(payload, "time_secs");
        t && *t >= MazeRoom::kShortestRound && *t <= MazeRoom::kLongestRound)
        r.timeSecs = *t;
    if (const auto it = payload.find("pellet_map"); it != payload.end() && it->is_array()) {
        for (const Json& item : *it) {
            // No maze has more cells than this: a longer list is not read on.
            if (r.pellets.size() >= 19 * 19) break;
            const std::optional<int> row = intAt(item, "r"), col = intAt(item, "c");
            // A pellet needs its row, its column and its label. An incomplete entry is dropped by
            // itself and the ones after it are still read.
            if (!row || !col || !item.is_object()) continue;
            const auto ch = item.find("ch");
            if (ch == item.end()) continue;
            const std::optional<QString> label = mazeLabelOf(*ch);
            if (!label) continue;
            r.pellets.append({{*row, *col}, *label});
        }
    }
    r.boardSkin = textAt(payload, "board_skin").value_or(QString());
    return r;
}

QList<MazeGhostUpdate> readGhostUpdates(const Json& data) {
    QList<MazeGhostUpdate> out;
    if (!data.is_object()) return out;
    const auto it = data.find("ghosts");
    if (it == data.end() || !it->is_array()) return out;
    // An entry is added even when none of its fields could be read, so the nth update always
    // belongs to the nth entry sent. Skipping a bad one would shift those behind it.
    for (const Json& item : *it) {
        if (out.size() >= MazeRoom::kMostGhostEntries) break;
        MazeGhostUpdate g;
        g.row = intAt(item, "row");
        g.col = intAt(item, "col");
        // Out of range leaves fright unset, which stays distinct from a sent 0.
        if (const std::optional<double> f = numberAt(item, "fright"); f && *f >= 0 && *f <= MazeRoom::kMostFright)
            g.fright = *f;
        g.mode = textAt(item, "mode").value_or(QString());
        out.append(g);
    }
    return out;
}

Cell readPlayerCell(const Json& data) { return {intAt(data, "row").value_or(0), intAt(data, "col").value_or(0)}; }

}  // namespace quillon
