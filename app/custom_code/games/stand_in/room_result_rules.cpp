/*
 * Turns a room's leaderboard JSON into rows and works out one player's place, score, win and
 * rewards from them. Reading is lenient: a field that is absent or of the wrong type falls back to
 * a default, and an entry that is not an object is dropped. Rows keep the order of the JSON and
 * are not sorted, so place and winner rely on the best score coming first.
 */
#include "app/custom_code/games/stand_in/room_result_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillon {

namespace {

qint64 scoreOf(const nlohmann::ordered_json& entry) {
    const auto it = entry.find("score");
    if (it == entry.end()) return 0;
    if (it->is_number_integer()) {
        if (it->is_number_unsigned()) {
            const auto u = it->get<std::uint64_t>();
            // A value beyond the qint64 range counts as 0 and is not capped.
            return u > std::uint64_t(std::numeric_limits<qint64>::max()) ? 0 : qint64(u);
        }
        return it->get<qint64>();
    }
    if (it->is_number_float()) {
        const double d = it->get<double>();
        // Converting a double outside the qint64 range is undefined, so NaN, infinities and huge
        // values stop here; 12.9 becomes 12 and -12.9 becomes -12.
        if (!std::isfinite(d) || std::abs(d) >= 9.0e18) return 0;
        return qint64(std::trunc(d));
    }
    return 0;
}

int clampInt(qint64 v) {
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

QList<LeaderboardRow> readLeaderboardRows(const nlohmann::ordered_json& leaderboard) {
    QList<LeaderboardRow> rows;
    if (!leaderboard.is_array()) return rows;
    for (const auto& entry : leaderboard) {
        if (!entry.is_object()) continue;
        LeaderboardRow row;
        const auto name = entry.find("nickname");
        if (name != entry.end() && name->is_string()) row.nickname = QString::fromStdString(name->get<std::string>());
        row.score = scoreOf(entry);
        const auto lead = entry.find("is_lead");
        row.isLead = lead != entry.end() && lead->is_boolean() && lead->get<bool>();
        rows.append(row);
    }
    return rows;
}

WhackRoomResult whackRoomResult(const nlohmann::ordered_json& leaderboard, const std::optional<QString>& nickname,
                                int ownPoints) {
    const QList<LeaderboardRow> rows = readLeaderboardRows(leaderboard);
    WhackRoomResult r;
    r.playerCount = int(rows.size());
    // Last place stands unless the nickname is found, and an empty board gives place 0. The first
    // matching row wins if a nickname occurs twice.
    r.place = r.playerCount;
    r.score = ownPoints;
    for (int i = 0; i < rows.size(); ++i) {
        if (nickname && rows[i].nickname == *nickname) {
            r.place = i + 1;
            r.score = clampInt(rows[i].score);
            break;
        }
    }
    // The count test also guards rows.first() on an empty list. Equal top scores all count as
    // wins, whatever the place.
    r.winner = r.playerCount >= 2 && qint64(r.score) == rows.first().score;
    // A negative score earns nothing; 125 gives 12 xp and 6 coins, as integer division drops the
    // rest.
    const int positive = std::max(0, r.score);
    r.xp = positive / 10;
    r.coins = positive / 20;
    return r;
}

}  // namespace quillon
