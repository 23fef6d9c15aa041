/*
 * Converts room JSON to plain structs and back, checking a value's kind before taking it. The
 * round and tap readers go through textOf, flagOf and wholeOf, which turn a missing or wrongly
 * typed value into an empty text, false or none, so the reader decides which gaps reject the
 * payload and which fall back to a default. The writers use keys the readers look up. Nothing is
 * kept between calls.
 */
#include "app/custom_code/games/whack_bunny/whack_bunny_round.h"

#include <cmath>
#include <limits>

namespace quillon {

using Json = nlohmann::ordered_json;

namespace {

QString textOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return {};
    return cutToChars(QString::fromStdString(it->get<std::string>()), WhackRoom::kMostLabelChars);
}

bool flagOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// A whole number (also a real without a fraction); none otherwise.
std::optional<qint64> wholeOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    // Must come before the signed test: the JSON library's is_number_integer() is true for
    // unsigned values too, and reading one above the qint64 maximum as signed would wrap to a
    // negative number.
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(u);
    }
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // 9.0e18 lies just under 2^63 (about 9.22e18), so the cast below stays in range. 3.0 gives
        // 3, while 3.5, infinity and NaN give none.
        if (!std::isfinite(d) || std::trunc(d) != d || std::abs(d) >= 9.0e18) return std::nullopt;
        return qint64(d);
    }
    return std::nullopt;
}

}  // namespace

// Walks UTF-16 units but counts a surrogate pair as one character. With most = 2, "a😀b" counts the
// letter, then the pair, and stops at unit 3, so left(3) keeps both whole.
QString cutToChars(const QString& text, int most) {
    int chars = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (chars == most) return text.left(i);
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        ++chars;
    }
    return text;
}

std::optional<WhackRound> readWhackRound(const Json& payload) {
    if (!payload.is_object()) return std::nullopt;
    const auto holes = payload.find("holes");
    if (holes == payload.end() || !holes->is_array() || holes->size() != 9) return std::nullopt;
    const std::optional<qint64> index = wholeOf(payload, "round_index");
    if (!index || *index < 0) return std::nullopt;
    WhackRound round;
    std::array<bool, 9> seen{};
    for (const Json& hole : *holes) {
        if (!hole.is_object()) return std::nullopt;
        const std::optional<qint64> idx = wholeOf(hole, "idx");
        // With exactly nine holes, each index in 0 to 8 and no repeats, every slot of the round
        // gets filled, whatever order the list has.
        if (!idx || *idx < 0 || *idx > 8 || seen[size_t(*idx)]) return std::nullopt;
        seen[size_t(*idx)] = true;
        WhackRoundHole& h = round.holes[size_t(*idx)];
        h.isActive = flagOf(hole, "isActive");
        h.isCorrect = flagOf(hole, "isCorrect");
        h.top = textOf(hole, "top");
        h.sub = textOf(hole, "sub");
    }
    round.promptMain = textOf(payload, "promptMain");
    round.promptSub = textOf(payload, "promptSub");
    round.roundIndex = *index;
    round.revealAtMs = std::max<qint64>(0, wholeOf(payload, "reveal_at_ms").value_or(0));
    return round;
}

// Labels of holes that are down go out blank, so old texts still held in them never reach the
// room. revealAtMs is not written, so a round written here and read back has 0 there.
Json writeWhackRound(const WhackRound& round) {
    Json holes = Json::array();
    for (int i = 0; i < 9; ++i) {
        const WhackRoundHole& h = round.holes[size_t(i)];
        Json m = Json::object();
        m["idx"] = i;
        m["top"] = h.isActive ? h.top.toStdString() : std::string();
        m["sub"] = h.isActive ? h.sub.toStdString() : std::string();
        m["isCorrect"] = h.isCorrect;
        m["isActive"] = h.isActive;
        holes.push_back(std::move(m));
    }
    Json out = Json::object();
    out["holes"] = std::move(holes);
    out["promptMain"] = round.promptMain.toStdString();
    out["promptSub"] = round.promptSub.toStdString();
    out["round_index"] = round.roundIndex;
    return out;
}

std::optional<WhackTap> readWhackTap(const Json& data) {
    if (!data.is_object()) return std::nullopt;
    WhackTap tap;
    const auto nick = data.find("nickname");
    if (nick != data.end() && nick->is_string()) tap.nickname = QString::fromStdString(nick->get<std::string>());
    tap.isCorrect = flagOf(data, "is_correct");
    tap.roundIndex = wholeOf(data, "round_index");
    const std::optional<qint64> hole = wholeOf(data, "hole_index");
    // An index out of range only leaves the hole unset; the rest of the tap is still used.
    if (hole && *hole >= 0 && *hole <= 8) tap.holeIndex = int(*hole);
    return tap;
}

Json writeWhackTap(const WhackTap& tap) {
    Json out = Json::object();
    out["nickname"] = tap.nickname.toStdString();
    out["is_correct"] = tap.isCorrect;
    out["round_index"] = tap.roundIndex.value_or(0);
    if (tap.holeIndex) out["hole_index"] = *tap.holeIndex;
    return out;
}

std::optional<QList<WhackLeaderEntry>> readFrameLeaderboard(const Json& frame) {
    if (!frame.is_object()) return std::nullopt;
    const auto board = frame.find("leaderboard");
    if (board == frame.end() || !board->is_array() || board->empty()) return std::nullopt;
    QList<WhackLeaderEntry> entries;
    for (const Json& entry : *board) {
        if (!entry.is_object()) return std::nullopt;
        const auto nick = entry.find("nickname");
        const auto score = entry.find("score");
        if (nick == entry.end() || !nick->is_string() || score == entry.end() || !score->is_number())
            return std::nullopt;
        WhackLeaderEntry e;
        e.nickname = QString::fromStdString(nick->get<std::string>());
        // A score is never a reason to reject once it is a number: one too large for qint64 is
        // held at the maximum, and a real loses its fraction, so 12.7 counts as 12.
        if (score->is_number_unsigned()) {
            const auto u = score->get<std::uint64_t>();
            e.score = u > std::uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                              : qint64(u);
        } else if (score->is_number_integer()) {
            e.score = score->get<qint64>();
        } else {
            const double d = score->get<double>();
            e.score = std::isfinite(d) && std::abs(d) < 9.0e18 ? qint64(std::trunc(d)) : 0;
        }
        // Skipped only after its checks, so a malformed entry of this name still rejects the
        // board, and a board holding nothing else gives an empty list, not none.
        if (e.nickname == QLatin1String("Teacher")) continue;
        entries.append(e);
    }
    return entries;
}

const char* whackModeName(WhackMode mode) {
    switch (mode) {
    case WhackMode::character: return "character";
    case WhackMode::pinyin: return "pinyin";
    case WhackMode::word: return "word";
    }
    return "character";
}

const char* whackDifficultyName(WhackDifficulty difficulty) {
    switch (difficulty) {
    case WhackDifficulty::easy: return "easy";
    case WhackDifficulty::medium: return "medium";
    case WhackDifficulty::hard: return "hard";
    }
    return "easy";
}

}  // namespace quillon
