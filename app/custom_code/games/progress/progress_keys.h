#pragma once
// The names the reward economy is kept and reported under: its preferences
// keys, the practice's reward keys, the achievement ids and the forms of the
// ids of items that can be bought (a game's reward key is its descriptor's).

#include <QString>

#include <array>

namespace quillon::progress_keys {

inline constexpr QLatin1String kInitialized{"gp_initialized"};
inline constexpr QLatin1String kTotalXP{"gp_totalXP"};
inline constexpr QLatin1String kCoins{"gp_coins"};
inline constexpr QLatin1String kStreak{"gp_streak"};
inline constexpr QLatin1String kGamesPlayed{"gp_gamesPlayed"};
inline constexpr QLatin1String kLastDailyDate{"gp_lastDailyDate"};
inline constexpr QLatin1String kLastActiveDate{"gp_lastActiveDate"};
inline constexpr QLatin1String kPurchasedItems{"gp_purchasedItems"};
inline constexpr QLatin1String kBgmEnabled{"gp_bgmEnabled"};
inline constexpr QLatin1String kDoubleCoinGames{"gp_doubleCoinGames"};
inline constexpr QLatin1String kHighScorePrefix{"gp_highScore_"};
inline constexpr QLatin1String kPerfectGames{"gp_perfectGames"};
inline constexpr QLatin1String kAchievements{"gp_achievements"};
inline constexpr QLatin1String kAvatarEquipped{"gp_avatarEquipped"};
inline constexpr QLatin1String kAvatarPresetId{"gp_avatarPresetId"};
inline constexpr QLatin1String kAvatarConfig{"gp_avatarConfig"};
inline constexpr QLatin1String kWrongChars{"gp_wrongChars"};
inline constexpr QLatin1String kNickname{"gp_nickname"};
inline constexpr QLatin1String kDailyTrackingDate{"gp_dailyTrackingDate"};
inline constexpr QLatin1String kDailyGamesPlayed{"gp_dailyGamesPlayed"};
inline constexpr QLatin1String kDailyCharsLearned{"gp_dailyCharsLearned"};
inline constexpr QLatin1String kDailyCharsWritten{"gp_dailyCharsWritten"};
inline constexpr QLatin1String kDailyQuizCompleted{"gp_dailyQuizCompleted"};
inline constexpr QLatin1String kDailyFlipCardDone{"gp_dailyFlipCardDone"};
inline constexpr QLatin1String kDailyLearningTaskDone{"gp_dailyLearningTaskDone"};
inline constexpr QLatin1String kDailyWritePadDone{"gp_dailyWritePadDone"};

// Card and writing practice: they count as games played, but not as games played today.
inline constexpr std::array<QLatin1String, 4> kPracticeKeys{{
    QLatin1String("flipcard"),
    QLatin1String("writepad"),
    QLatin1String("flipcard_quiz"),
    QLatin1String("writepad_quiz"),
}};

// The forms of the ids of items that can be bought: a prefix and an id after it.
inline constexpr std::array<QLatin1String, 5> kItemPrefixes{{
    QLatin1String("costume_"),
    QLatin1String("character_"),
    QLatin1String("accessory_"),
    QLatin1String("mascot_"),
    QLatin1String("avatar_"),
}};
inline constexpr QLatin1String kLegacyAvatarPrefix{"avatar_"};
// The avatar's items: the legacy ones and the builder's costumes, characters and accessories.
inline constexpr std::array<QLatin1String, 4> kAvatarItemPrefixes{{
    QLatin1String("avatar_"),
    QLatin1String("costume_"),
    QLatin1String("character_"),
    QLatin1String("accessory_"),
}};
inline constexpr QLatin1String kDefaultAvatarPrefix{"avatar_default"};

}  // namespace quillon::progress_keys
