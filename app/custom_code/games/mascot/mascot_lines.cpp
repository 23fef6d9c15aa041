/*
 * Holds the panda's fixed texts and the names of its poses and pages. mascotPool() builds the
 * bilingual lines once, on its first call, and hands out views into them; lines() stamps each row
 * of a pool with one mood, from which MascotBuddyService later derives the pose. poseName() and
 * poseFromName() convert both ways through one table. The pose and pool tables are indexed by enum
 * value, so their order must match the enums in the header.
 */
#include "app/custom_code/games/mascot/mascot_lines.h"

#include <array>
#include <vector>

namespace quillon {

namespace {

struct Line {
    const char* en;
    const char* zh;
};

// Copies the UTF-8 literals into QStrings, so the rows need to live only for the call. All rows
// share one mood, so a line with another mood needs another pool.
std::vector<MascotDialogue> lines(std::initializer_list<Line> rows, MascotMood mood) {
    std::vector<MascotDialogue> out;
    for (const Line& r : rows) out.push_back({QString::fromUtf8(r.en), QString::fromUtf8(r.zh), mood});
    return out;
}

// The position is the enum value: index 3 is celebrating. A pose inserted in the enum needs its
// name at the same place here and a higher kPandaPoseCount, or the names after it shift to the
// wrong pose.
const char* const kPoseNames[kPandaPoseCount] = {"neutral", "waving",  "thinking", "celebrating", "encouraging",
                                                 "reading", "writing", "pointing", "sleeping",    "excited"};

}  // namespace

QString poseName(PandaPose pose) {
    const int i = static_cast<int>(pose);
    // A value outside the enum falls back to neutral instead of reading past the table.
    return (i >= 0 && i < kPandaPoseCount) ? QString::fromLatin1(kPoseNames[i]) : QStringLiteral("neutral");
}

std::optional<PandaPose> poseFromName(const QString& name) {
    // The match is exact and case-sensitive: "waving" gives a pose, "Waving" gives nothing. There
    // is no fallback to neutral, so a caller can tell an unknown name.
    for (int i = 0; i < kPandaPoseCount; ++i)
        if (name == QLatin1String(kPoseNames[i])) return static_cast<PandaPose>(i);
    return std::nullopt;
}

QString pageContextName(PandaPageContext context) {
    switch (context) {
    case PandaPageContext::home: return QStringLiteral("home");
    case PandaPageContext::gameHub: return QStringLiteral("gameHub");
    case PandaPageContext::reading: return QStringLiteral("reading");
    case PandaPageContext::writing: return QStringLiteral("writing");
    case PandaPageContext::flashcards: return QStringLiteral("flashcards");
    }
    // Reached only by a value outside the enum, since the switch covers all five pages.
    return QStringLiteral("home");
}

std::span<const MascotDialogue> mascotPool(MascotPool pool) {
    using M = MascotMood;
    // One entry for each MascotPool value, in enum order. The mood is not always the pool's name:
    // the fifth entry, gameStart, carries encouragement, and perfect, threeStars and
    // underThreeStars all carry celebration. A new pool needs its entry at the same place and a
    // larger array size; a size raised without an entry leaves an empty pool, from which
    // MascotBuddyService::pick() cannot draw.
    static const std::array<std::vector<MascotDialogue>, 13> pools = {
        lines({{"Hi there! Ready to learn? 📖", "你好！准备好学习了吗？📖"},
               {"Welcome back! Let's go! 🎉", "欢迎回来！我们开始吧！🎉"},
               {"Hey buddy! What shall we do today?", "嗨伙伴！今天我们做什么呢？"},
               {"Great to see you! 😊", "很高兴见到你！😊"}},
              M::greeting),
        lines({{"Tap a game to start! 🎮", "点一个游戏开始吧！🎮"},
               {"Want to practice some characters?", "想要练习一些汉字吗？"},
               {"Let's play a game together!", "一起来玩个游戏吧！"},
               {"I'm here to help you learn!", "我在这里帮你学习！"},
               {"Try the daily challenge! 🏅", "试试每日挑战吧！🏅"}},
              M::idle),
        lines({{"Tip: Practice a little every day!", "提示：每天练习一点点！"},
               {"Tip: Wrong answers help you learn!", "提示：错误帮助你学习！"},
               {"Tip: Try different games!", "提示：多试试不同的游戏！"},
               {"Tip: Earn coins to buy cool items!", "提示：赚金币买酷炫道具！"},
               {"Tip: Check your achievements! 🏆", "提示：查看你的成就！🏆"}},
              M::hint),
        lines({{"Great streak! Don't break it! 🔥", "连续打卡好棒！别中断！🔥"},
               {"Keep the streak alive! ⚡", "保持连续打卡！⚡"},
               {"Your dedication is inspiring! 🌈", "你的坚持让人佩服！🌈"}},
              M::streak),
        lines({{"You can do it! 💪", "你可以的！💪"},
               {"Let's ace this game!", "让我们拿满分吧！"},
               {"I believe in you! ⭐", "我相信你！⭐"},
               {"Go for 3 stars! 🌟", "争取三颗星！🌟"},
               {"Focus and you'll win!", "集中注意力，你一定行！"}},
              M::encouragement),
        lines({{"Correct! 🎯", "答对了！🎯"},
               {"Nice one! 👍", "很棒！👍"},
               {"You're on fire! 🔥", "太厉害了！🔥"},
               {"Keep it up! ✨", "继续加油！✨"},
               {"Brilliant! 💫", "太聪明了！💫"}},
              M::celebration),
        lines({{"Don't worry, try again! 💪", "别担心，再试一次！💪"},
               {"Almost there! Keep going!", "快了！继续加油！"},
               {"Mistakes help us learn! 📝", "犯错也是学习！📝"},
               {"You'll get it next time!", "下次一定能答对！"}},
              M::consolation),
        lines({{"Nice stroke! 👌", "写得不错！👌"},
               {"Good stroke, keep going!", "好笔画，继续！"},
               {"You're getting it! \u270D\uFE0F", "你掌握了！\u270D\uFE0F"},
               {"One more stroke! 💪", "再一笔！💪"},
               {"That's the way! Keep writing!", "就是这样！继续写！"}},
              M::encouragement),
        lines({{"Try that stroke again \U0001F58A\uFE0F", "再试一次这一笔 \U0001F58A\uFE0F"},
               {"Almost! Watch the direction.", "差不多！注意方向。"},
               {"Keep at it, you'll get it!", "坚持，你一定行！"},
               {"No worries, try once more!", "没关系，再试一次！"},
               {"Stroke order matters — try again!", "笔顺很重要，再来！"}},
              M::consolation),
        lines({{"PERFECT! Flawless! 💯", "完美！满分！💯"},
               {"Not a single mistake! WOW! 🤩", "一个错都没有！哇！🤩"},
               {"You're absolutely amazing! 🎆", "你真是太了不起了！🎆"}},
              M::celebration),
        lines({{"3 stars! Amazing! 🌟🌟🌟", "三颗星！太厉害了！🌟🌟🌟"},
               {"You're a champion! 🏆", "你是冠军！🏆"},
               {"Incredible performance! 🎊", "表现太棒了！🎊"}},
              M::celebration),
        lines({{"Good job! Keep practicing! 👏", "做得好！继续练习！👏"},
               {"Well done! Try for more stars!", "不错！争取更多星星！"},
               {"Nice effort! 💐", "努力得好！💐"}},
              M::celebration),
        lines({{"LEVEL UP! You're growing! 🆙", "升级了！你在进步！🆙"},
               {"New level unlocked! 🎉", "新等级解锁！🎉"},
               {"You're getting stronger! 💪", "你越来越强了！💪"}},
              M::levelUp),
    };
    const auto i = static_cast<size_t>(pool);
    // A value past the last pool gives an empty span rather than an out-of-range index.
    return i < pools.size() ? std::span<const MascotDialogue>(pools[i]) : std::span<const MascotDialogue>();
}

}  // namespace quillon
