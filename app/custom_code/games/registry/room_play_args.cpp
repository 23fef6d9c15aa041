/*
 * Turns a game runtime into the arguments of a play control and reads the room's JSON
 * configuration, answering a missing or mistyped setting with a fallback or an empty result.
 * commonPlayArgs fills the fields that come straight from the runtime, configText and configInt
 * read single settings, and the whack functions map text to enum values. describe() renders the
 * arguments as one line of text.
 */
#include "app/custom_code/games/registry/room_play_args.h"

#include <QStringList>

#include <cmath>

namespace quillon {

// The first entry with the key wins. An entry that holds no value gives the same empty result as a
// missing key; describe() tells the two apart by printing null for the entry.
std::optional<QString> RoomPlayArgs::text(const QString& key) const {
    for (const auto& [name, value] : texts)
        if (name == key) return value;
    return std::nullopt;
}

namespace {

// Dereferences the optional unchecked, so the caller must test it first, as describe() does for
// each flag.
QString flag(const char* name, const std::optional<bool>& value) {
    return QString::fromLatin1(name) + u'=' + (*value ? QStringLiteral("yes") : QStringLiteral("no"));
}

const char* whackModeName(WhackMode m) {
    switch (m) {
    case WhackMode::pinyin: return "pinyin";
    case WhackMode::word: return "word";
    case WhackMode::character: break;
    }
    return "character";
}

const char* whackDifficultyName(WhackDifficulty d) {
    switch (d) {
    case WhackDifficulty::medium: return "medium";
    case WhackDifficulty::hard: return "hard";
    case WhackDifficulty::easy: break;
    }
    return "easy";
}

}  // namespace

QString RoomPlayArgs::describe() const {
    QStringList parts;
    parts << (sized ? QStringLiteral("size") : QStringLiteral("no size"));
    if (!layoutBuilder) parts << QStringLiteral("direct");
    if (birdMode)
        parts << QStringLiteral("game mode=") +
                     (*birdMode == GameMode::birdNest ? QStringLiteral("birdNest") : QStringLiteral("pinyinSelection"));
    if (boardLevel) parts << QStringLiteral("board=") + *boardLevel;
    if (gradeLevel) parts << QStringLiteral("grade=%1").arg(*gradeLevel);
    // Taking a session and having one are separate facts: a control that takes one but got none
    // prints session=none, while one that takes none prints nothing.
    if (takesSession) parts << (session ? QStringLiteral("session") : QStringLiteral("session=none"));
    if (dailyTask) parts << flag("daily", dailyTask);
    if (lead) parts << flag("lead", lead);
    if (player) parts << flag("player", player);
    if (takesNickname) parts << QStringLiteral("nickname=") + nickname.value_or(QStringLiteral("null"));
    for (const auto& [key, value] : texts) parts << key + u'=' + value.value_or(QStringLiteral("null"));
    if (whackMode) parts << QStringLiteral("whack mode=") + QString::fromLatin1(whackModeName(*whackMode));
    if (whackDifficulty)
        parts << QStringLiteral("whack difficulty=") + QString::fromLatin1(whackDifficultyName(*whackDifficulty));
    if (roomCode) parts << QStringLiteral("room code=") + *roomCode;
    if (noReward) parts << flag("no reward", noReward);
    if (embedded) parts << flag("embedded", embedded);
    if (pageCountdown) parts << flag("page countdown", pageCountdown);
    if (takesRoundController) parts << (roundController ? QStringLiteral("rounds") : QStringLiteral("rounds=none"));
    parts << QStringLiteral("total %1").arg(totalRounds);
    return parts.join(QStringLiteral(", "));
}

RoomPlayArgs commonPlayArgs(const QString& gameId, int totalRounds, const GameRuntime& runtime) {
    RoomPlayArgs args;
    args.gameId = gameId;
    args.totalRounds = totalRounds;
    args.lead = runtime.role == GameRole::lead;
    args.player = runtime.player.has_value();
    args.takesNickname = true;
    if (runtime.player) args.nickname = runtime.player->nickname;
    args.roundController = runtime.roundController;
    args.host = runtime.host;
    return args;
}

// A runtime without a room code counts as being in no room, so the result is null even when it
// holds a session.
ClassroomSessionService* sessionWithRoomCode(const GameRuntime& runtime) {
    return runtime.roomCode.isEmpty() ? nullptr : runtime.session;
}

nlohmann::ordered_json configOrFallback(const GameRuntime& runtime,
                                        const std::optional<nlohmann::ordered_json>& fallback) {
    nlohmann::ordered_json config = runtime.config();
    // An empty object gives way to the fallback, but one with any key is returned whole: the
    // fallback's other keys are not merged in.
    if (config.is_object() && !config.empty()) return config;
    return fallback && fallback->is_object() ? *fallback : nlohmann::ordered_json::object();
}

std::optional<QString> configText(const nlohmann::ordered_json& config, const char* key) {
    if (!config.is_object()) return std::nullopt;
    const auto it = config.find(key);
    if (it == config.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

int configInt(const nlohmann::ordered_json& config, const char* key, int fallback) {
    if (!config.is_object()) return fallback;
    const auto it = config.find(key);
    if (it == config.end()) return fallback;
    if (it->is_number_integer()) {
        const auto v = it->get<long long>();
        // The range is checked in 64 bits before narrowing, so 3000000000 gives the fallback
        // instead of a wrapped int.
        return v >= INT32_MIN && v <= INT32_MAX ? int(v) : fallback;
    }
    if (it->is_number_float()) {
        const double v = it->get<double>();
        // A whole number written as a float is accepted: 3.0 gives 3, while 2.5 and 1e9 give the
        // fallback. The bound keeps the cast within int.
        if (std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e9) return int(v);
    }
    return fallback;
}

// Matching is exact, including case, and an absent mode equals neither text, so absent and unknown
// modes both become character.
WhackMode whackModeOf(const std::optional<QString>& mode) {
    if (mode == QStringLiteral("pinyin")) return WhackMode::pinyin;
    if (mode == QStringLiteral("word")) return WhackMode::word;
    return WhackMode::character;
}

WhackDifficulty whackDifficultyOf(const std::optional<QString>& difficulty) {
    if (difficulty == QStringLiteral("medium")) return WhackDifficulty::medium;
    if (difficulty == QStringLiteral("hard")) return WhackDifficulty::hard;
    return WhackDifficulty::easy;
}

}  // namespace quillon
