// The catalogue, the badges My World shows, the rank ladder's rows and the
// page's layout by window shape, as tables.

#include "app/custom_code/widgets/achievements/my_world_rules.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Flattens a row into strings so that one list comparison checks order, earned state and title
// together, and a failure prints readable names. An earned first badge comes out as "+First Win",
// an unearned one as "-First Win".
QStringList titles(const QList<Badge>& row) {
    QStringList out;
    for (const Badge& b : row) out << (b.earned ? QStringLiteral("+") : QStringLiteral("-")) + b.def.title;
    return out;
}

// The id loop ties the two lists together: an id shown on My World that the catalogue lacks would
// have no title or description to show. An unknown id gives a null pointer, so the looked-up entry
// is asserted before it is read.
TEST(AchievementCatalog, HoldsTwentyNineEntriesAndMyWorldsTwelve) {
    ASSERT_EQ(achievementCatalog().size(), 29);
    EXPECT_EQ(achievementCatalog().first().id, "first_win");
    EXPECT_EQ(achievementCatalog().last().id, "avatar_full");
    const AchievementDef* full = findAchievement(u"avatar_full");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->titleZh, "全副武装");
    EXPECT_EQ(full->descriptionZh, "装备头饰+服装+配饰");
    EXPECT_EQ(findAchievement(u"nothing"), nullptr);
    for (const QString& id : myWorldAchievementIds()) EXPECT_NE(findAchievement(id), nullptr) << id.toStdString();
    EXPECT_EQ(myWorldAchievementIds().size(), 12);
}

// Badges come out as two rows of six. Earned ones move to the front, and within the earned and the
// unearned group the display order holds, whatever order the ids arrive in: "level_5" before
// "first_win" still gives First Win, then Rising Star. "games_10" is passed as earned too, yet
// adds no third "+", so an id outside the twelve is ignored.
TEST(AchievementBadges, EarnedComeFirstAndTheDisplayOrderStays) {
    struct Case {
        QStringList earned;
        QStringList first;
        QStringList second;
    };
    const Case cases[] = {
        {{},
         {"-First Win", "-Game King", "-Week Warrior", "-Monthly Dragon", "-Perfect Star", "-Star Master"},
         {"-Rising Star", "-Champion", "-Coin Collector", "-Explorer", "-Bookworm", "-Full Outfit"}},
        {{"level_5", "first_win", "games_10"},
         {"+First Win", "+Rising Star", "-Game King", "-Week Warrior", "-Monthly Dragon", "-Perfect Star"},
         {"-Star Master", "-Champion", "-Coin Collector", "-Explorer", "-Bookworm", "-Full Outfit"}},
        {{"avatar_full", "coin_100"},
         {"+Coin Collector", "+Full Outfit", "-First Win", "-Game King", "-Week Warrior", "-Monthly Dragon"},
         {"-Perfect Star", "-Star Master", "-Rising Star", "-Champion", "-Explorer", "-Bookworm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.earned.join(',').toStdString());
        const QList<QList<Badge>> rows = badgeRows(c.earned);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(titles(rows[0]), c.first);
        EXPECT_EQ(titles(rows[1]), c.second);
        // The compact grid keeps the display order.
        const QList<Badge> grid = compactBadges(c.earned);
        ASSERT_EQ(grid.size(), 12);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(grid[i].def.id, myWorldAchievementIds()[i]);
    }
}

TEST(RankLadder, LevelsGiveTheCurrentAndThePassedTiers) {
    struct Case {
        int level;
        int current;  // index of the current tier
        int passed;   // tiers passed, from the first
    };
    // The pairs sit on tier edges: level 2 is still in tier 0 and level 3 starts tier 1, while 49
    // and 50 part tiers 8 and 9. Level 120 stays in tier 9, because the last tier has no upper
    // end.
    for (const Case c : {Case{1, 0, 0}, Case{2, 0, 0}, Case{3, 1, 1}, Case{12, 4, 4}, Case{49, 8, 8}, Case{50, 9, 9},
                         Case{120, 9, 9}}) {
        SCOPED_TRACE(c.level);
        const QList<TierRow> rows = tierLadder(c.level, levelTierFor(c.level));
        ASSERT_EQ(rows.size(), 10);
        for (int i = 0; i < 10; ++i) {
            // For level 12 this wants rows 0 to 3 passed, row 4 current and rows 5 to 9 ahead.
            const TierState want = i < c.passed ? TierState::passed : i == c.current ? TierState::current : TierState::ahead;
            EXPECT_EQ(rows[i].state, want) << i;
        }
    }
    const QList<TierRow> rows = tierLadder(1, levelTierFor(1));
    EXPECT_EQ(rows[0].rangeText, QStringLiteral("Lv\u00A01 \u2013 2"));
    EXPECT_EQ(rows[1].rangeText, QStringLiteral("Lv\u00A03 \u2013 4"));
    EXPECT_EQ(rows[9].rangeText, QStringLiteral("Lv\u00A050+"));
}

TEST(MyWorldTexts, GradeRankAndLayout) {
    // The grade is a zero-based index, so 0 reads P1 and 5 reads P6; with no grade chosen the
    // label falls back to P3.
    EXPECT_EQ(gradeLabel(std::nullopt), "P3");
    EXPECT_EQ(gradeLabel(0), "P1");
    EXPECT_EQ(gradeLabel(5), "P6");
    const LevelTier& apprentice = levelTierFor(4);
    EXPECT_EQ(rankPillText(apprentice, "P2", 4, true), QStringLiteral("学徒  ·  P2  ·  Lv\u00A04"));
    EXPECT_EQ(compactRankPillText(apprentice, "P2", 4, true), QStringLiteral("🌱 学徒 · P2 · Lv 4"));
    // The English UI names every rank in English.
    EXPECT_EQ(rankPillText(apprentice, "P2", 4, false), QStringLiteral("Apprentice  ·  P2  ·  Lv\u00A04"));
    EXPECT_EQ(compactRankPillText(levelTiers().front(), "P1", 1, false), QStringLiteral("📖 Learner · P1 · Lv 1"));
    for (const LevelTier& tier : levelTiers()) {
        EXPECT_FALSE(tier.englishName.isEmpty());
        // Unicode's CJK blocks start at U+2E80, so a Chinese character left in an English name
        // fails here.
        for (const QChar c : tier.englishName) EXPECT_LT(c.unicode(), 0x2E80) << tier.englishName.toStdString();
    }
    struct Shape {
        QSize size;
        MyWorldLayout layout;
    };
    // Width and height both count: 900x420 is compact for its low height, 700x500 for its width,
    // and 600x500 is already portrait although it is wider than it is high.
    for (const Shape s : {Shape{{800, 500}, MyWorldLayout::landscape}, Shape{{700, 500}, MyWorldLayout::landscapeCompact},
                          Shape{{900, 420}, MyWorldLayout::landscapeCompact}, Shape{{600, 500}, MyWorldLayout::portrait},
                          Shape{{1280, 800}, MyWorldLayout::landscape}, Shape{{560, 900}, MyWorldLayout::portrait}}) {
        EXPECT_EQ(myWorldLayoutFor(s.size), s.layout) << s.size.width() << "x" << s.size.height();
    }
}

}  // namespace
}  // namespace quillon
