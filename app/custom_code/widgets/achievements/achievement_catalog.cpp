/*
 * Holds the fixed table of achievements with English and Chinese texts, a lookup by id and a
 * shorter list of chosen ids. Table and list are each built on the first call and then live until
 * the program ends, so the references and pointers handed out stay valid. The id ties them
 * together: the chosen ids repeat ids of the table by hand, and nothing at run time compares the
 * two.
 */
#include "app/custom_code/widgets/achievements/achievement_catalog.h"

#include <algorithm>

namespace quillon {

namespace {

// The texts hold emoji and Chinese characters, hence fromUtf8 for each. All six parameters have
// the same type, so two swapped arguments would compile and simply show the wrong text.
AchievementDef def(const char* id, const char* emoji, const char* title, const char* titleZh, const char* description,
                   const char* descriptionZh) {
    return {QString::fromUtf8(id),    QString::fromUtf8(emoji),       QString::fromUtf8(title),
            QString::fromUtf8(titleZh), QString::fromUtf8(description), QString::fromUtf8(descriptionZh)};
}

}  // namespace

const QList<AchievementDef>& achievementCatalog() {
    // Ids must stay unique, as findAchievement() stops at the first match; emoji need not be, and
    // streak_7 and coin_500 share one. The numbers in the texts are only wording: changing "Play
    // 10 games" alters no condition here.
    static const QList<AchievementDef> catalog{
        def("first_win", "🎯", "First Win", "第一次胜利", "Complete any game", "完成任意游戏"),
        def("games_10", "🎮", "Game Fan", "游戏迷", "Play 10 games", "玩10局游戏"),
        def("games_50", "👑", "Game King", "游戏王", "Play 50 games", "玩50局游戏"),
        def("games_100", "🏅", "Game Legend", "游戏传奇", "Play 100 games", "玩100局游戏"),
        def("streak_3", "🔥", "3-Day Streak", "连续3天", "Play 3 days in a row", "连续3天每日挑战"),
        def("streak_7", "💎", "Week Warrior", "周冠军", "Play 7 days in a row", "连续7天每日挑战"),
        def("streak_14", "🌈", "Fortnight Hero", "双周英雄", "Play 14 days in a row", "连续14天每日挑战"),
        def("streak_30", "🐉", "Monthly Dragon", "月度之龙", "Play 30 days in a row", "连续30天每日挑战"),
        def("perfect_star", "⭐", "Perfect Star", "满分之星", "Get 3 stars in a game", "任意游戏获得3星"),
        def("perfect_5", "🌟", "Star Master", "星星大师", "Get 3 stars 5 times", "5次获得3星"),
        def("perfect_20", "✨", "Star Legend", "星星传奇", "Get 3 stars 20 times", "20次获得3星"),
        def("level_5", "🚀", "Rising Star", "冉冉新星", "Reach level 5", "达到等级5"),
        def("level_10", "🏆", "Champion", "冠军", "Reach level 10", "达到等级10"),
        def("level_20", "👸", "Grand Master", "大师", "Reach level 20", "达到等级20"),
        def("coin_100", "💰", "Coin Collector", "收藏家", "Earn 100 coins total", "累计获得100金币"),
        def("coin_500", "💎", "Gem Hoarder", "宝石大王", "Earn 500 coins total", "累计获得500金币"),
        def("flip_speed", "⚡", "Speed Flipper", "闪电翻转", "Complete Flip in under 60s", "60秒内完成翻转"),
        def("snake_lvl5", "🐍", "Snake Master", "贪吃蛇大师", "Reach level 5 in Snake", "贪吃蛇达到等级5"),
        def("snake_lvl10", "🐲", "Snake Legend", "贪吃蛇传奇", "Reach level 10 in Snake", "贪吃蛇达到等级10"),
        def("bird_perfect", "🐦", "Bird Whisperer", "小鸟之友", "Complete Bird with 0 mistakes", "小鸟游戏零失误"),
        def("pinyin_master", "🎹", "Pinyin Master", "拼音大师", "Build 50 pinyin correctly", "正确拼出50个拼音"),
        def("revision_10", "📖", "Good Learner", "好学生", "Review 10 weak characters", "复习10个错字"),
        def("revision_50", "🎓", "Study Star", "学习之星", "Review 50 weak characters", "复习50个错字"),
        def("all_games", "🌍", "Explorer", "探索者", "Play every game type", "尝试所有游戏"),
        def("char_100", "📚", "Bookworm", "书虫", "Learn 100 characters", "学习100个汉字"),
        def("avatar_first", "🎭", "First Look", "初次变装", "Equip your first avatar item", "装备第一个头像物品"),
        def("avatar_5", "👔", "Fashionista", "时尚达人", "Own 5 avatar cosmetics", "拥有5个头像装饰"),
        def("avatar_10", "💫", "Style Icon", "风格偶像", "Own 10 avatar cosmetics", "拥有10个头像装饰"),
        def("avatar_full", "🌈", "Full Outfit", "全副武装", "Equip all 3 avatar slots", "装备头饰+服装+配饰"),
    };
    return catalog;
}

// Scans the table in order and returns null for an unknown id, so callers must check. The pointer
// refers to the table's own entry; the caller does not own it.
const AchievementDef* findAchievement(QStringView id) {
    const QList<AchievementDef>& all = achievementCatalog();
    const auto it = std::find_if(all.begin(), all.end(), [&](const AchievementDef& d) { return d.id == id; });
    return it == all.end() ? nullptr : &*it;
}

const QStringList& myWorldAchievementIds() {
    // An id renamed in the table has to be renamed here too, or findAchievement() gives null for
    // it. The order is this list's own, and it leaves entries out: games_50 is in, games_10 is
    // not.
    static const QStringList ids{
        QStringLiteral("first_win"), QStringLiteral("games_50"),  QStringLiteral("streak_7"),
        QStringLiteral("streak_30"), QStringLiteral("perfect_star"), QStringLiteral("perfect_5"),
        QStringLiteral("level_5"),   QStringLiteral("level_10"),  QStringLiteral("coin_100"),
        QStringLiteral("all_games"), QStringLiteral("char_100"),  QStringLiteral("avatar_full"),
    };
    return ids;
}

}  // namespace quillon
