#pragma once
// The panda's moods, poses, page contexts and tiers, and its fixed pools of
// bilingual lines.

#include <QString>

#include <optional>
#include <span>

namespace quillon {

enum class MascotMood { idle, greeting, encouragement, celebration, consolation, hint, levelUp, streak };

// The pose's name keys a mascot pack's pose table.
enum class PandaPose { neutral, waving, thinking, celebrating, encouraging, reading, writing, pointing, sleeping, excited };

// The value's name keys the floating panda's stored position.
enum class PandaPageContext { home, gameHub, reading, writing, flashcards };

enum class MascotTier { egg, baby, junior, scholar, master };

struct MascotDialogue {
    QString textEn;
    QString textZh;
    MascotMood mood = MascotMood::idle;
    bool operator==(const MascotDialogue&) const = default;
};

inline constexpr int kPandaPoseCount = 10;

QString poseName(PandaPose pose);
std::optional<PandaPose> poseFromName(const QString& name);
QString pageContextName(PandaPageContext context);

enum class MascotPool {
    greeting,
    idle,
    hint,
    streak,
    gameStart,
    correctAnswer,
    wrongAnswer,
    correctStroke,
    wrongStroke,
    perfect,
    threeStars,
    underThreeStars,
    levelUp
};

// The lines of a pool, in their fixed order.
std::span<const MascotDialogue> mascotPool(MascotPool pool);

}  // namespace quillon
