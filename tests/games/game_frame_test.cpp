// The game layer's shared pieces: the decorations, the exit texts of every
// game, the keys a game reports under, and the confetti's rules.

#include "app/custom_code/games/frame/confetti_controller.h"
#include "app/custom_code/games/frame/game_exit_texts.h"
#include "app/custom_code/games/frame/game_keys.h"
#include "app/custom_code/games/registry/game_catalog.h"
#include "app/custom_code/games/frame/zi_decorations.h"
#include "app/loomwork/util/random_source.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// The builders return plain values that compare with ==, so two calls must agree in each compared
// field. The dark and light mission cards are then told apart field by field.
TEST(ZiDecorations, BuildersGiveEqualValuesAndMissionCardsDifferOnlyInFillAndShadow) {
    EXPECT_EQ(ZiDecorations::celebrationDialog(), ZiDecorations::celebrationDialog());
    EXPECT_EQ(ZiDecorations::gameBackground(), ZiDecorations::gameBackground());
    const BoxDecoration dark = ZiDecorations::missionCard(true), light = ZiDecorations::missionCard(false);
    EXPECT_NE(dark.color, light.color);
    // Both lists must hold exactly one shadow before index 0 is read below; ASSERT stops the test
    // here, where EXPECT would run on into an index out of range.
    ASSERT_EQ(dark.shadows.size(), 1);
    ASSERT_EQ(light.shadows.size(), 1);
    EXPECT_EQ(dark.shadows[0].color.alpha(), 30);
    EXPECT_EQ(light.shadows[0].color.alpha(), 15);
    // Overwrites the dark card's fill and shadows with the light card's and compares the whole
    // value. Should another compared field, such as the radius, come to depend on the brightness,
    // this equality breaks.
    BoxDecoration same = dark;
    same.color = light.color;
    same.shadows = light.shadows;
    EXPECT_EQ(same, light);
    const BoxDecoration card = ZiDecorations::celebrationDialog();
    EXPECT_EQ(card.radius, 24);
    ASSERT_EQ(card.shadows.size(), 2);
    EXPECT_EQ(card.shadows[0].blurRadius, 30);  // the green glow first, then the drop shadow
    EXPECT_EQ(card.shadows[1].offset, QPointF(0, 8));
}

TEST(GameExitTexts, EachGameKeepsItsOwnLook) {
    // The emoji are held as UTF-16 because they need more than Latin-1; the English texts are
    // plain ASCII, so fromLatin1 reads them unchanged.
    struct Case {
        const char* key;
        const char16_t* emoji;
        const char* stayEn;
        const char* messageEn;
        const char* titleEn;
    };
    const Case cases[] = {
        {"character_finder", u"🔎", "Keep Finding", "Your progress will be lost.", "Quit Game?"},
        {"treasure_island", u"🏝️", "Keep Exploring", "Your progress will be lost.", "Quit Game?"},
        {"flip", u"🃏", "Keep Playing", "Current game progress will be lost.", "Quit Game?"},
        {"pinyin_builder", u"🎹", "Keep Playing", "Your progress will be lost.", "Quit Game?"},
        {"space_shooter", u"🚀", "Keep Playing", "Current mission progress will be lost.", "Quit Mission?"},
    };
    for (const Case& c : cases) {
        const GameExitTexts t = GameExitTexts::forGame(QString::fromLatin1(c.key));
        EXPECT_EQ(t.emoji, QString::fromUtf16(c.emoji)) << c.key;
        EXPECT_EQ(t.stayEn, QString::fromLatin1(c.stayEn)) << c.key;
        EXPECT_EQ(t.messageEn, QString::fromLatin1(c.messageEn)) << c.key;
        EXPECT_EQ(t.titleEn, QString::fromLatin1(c.titleEn)) << c.key;
    }
    EXPECT_EQ(GameExitTexts::forGame(QStringLiteral("character_finder")).stayZh, QStringLiteral("继续找"));
    EXPECT_EQ(GameExitTexts::roomLead().confirmEn, QStringLiteral("End Game"));
}

TEST(GameKeys, HubKeysMapToTheKeysResultsAreStoredUnder) {
    // Only the counts are compared: a game added to the catalogue but not to the hub keys, or the
    // other way round, fails here.
    EXPECT_EQ(GameKeys::hubKeys().size(), qsizetype(GameCatalog::all().size()));
    // Hub key to reward key. pinyin_builder and bird both map to bird, so a result of either one
    // is stored under the same key.
    const std::pair<const char*, const char*> cases[] = {
        {"crossword", "ci_crossword"}, {"stroke_order", "stroke"},    {"sentence_builder", "sentence"},
        {"egg_catch", "eggcatch"},     {"pinyin_builder", "bird"},    {"bird", "bird"},
        {"treasure_island", ""},       {"reading_comprehension", ""}, {"flip", "flip"},
    };
    for (const auto& [hub, reward] : cases)
        EXPECT_EQ(GameKeys::rewardKey(QString::fromLatin1(hub)), QString::fromLatin1(reward)) << hub;
    // Room ids are a third set of names: flip is flip both on the hub and in the store, but
    // flip_game in a room.
    EXPECT_EQ(GameKeys::roomId(QStringLiteral("flip")), QStringLiteral("flip_game"));
    EXPECT_EQ(GameKeys::roomId(QStringLiteral("bird")), QStringLiteral("bird_nest"));
    EXPECT_EQ(GameKeys::roomId(QStringLiteral("reading_comprehension")), QStringLiteral("comprehension"));
}

// Builds a new random source and controller on each call, so the result depends on the arguments
// alone. The area is set before play() because play() emits the first batch at once. The particles
// are returned by value, as the controller ends with the call.
std::vector<ConfettiParticle> burst(std::uint32_t seed, int ms, ConfettiOptions options = {}) {
    SeededRandomSource random(seed);
    ConfettiController confetti(random, options);
    confetti.setArea(QRectF(-640, 0, 1280, 800));
    confetti.play();
    confetti.advance(ms);
    return confetti.particles();
}

TEST(Confetti, AFixedSeedGivesTheSameBurstFrameForFrame) {
    const auto a = burst(42, 1200), b = burst(42, 1200), c = burst(43, 1200);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].color, b[i].color);
    }
    // Either a different count or a different first position will do. front() of c is read only
    // when the sizes match, and a is known not to be empty, so c is not empty then either.
    const bool differs = a.size() != c.size() || a.front().position != c.front().position;
    EXPECT_TRUE(differs);
    // Stepping in small or large steps runs the same frames.
    SeededRandomSource r1(42), r2(42);
    // Each controller has its own source with the same seed; with a shared one, the draws of the
    // first would shift those of the second.
    ConfettiController small(r1, {}), large(r2, {});
    small.play();
    large.play();
    // 75 steps of 16 ms make 1200 ms, the same total as the single step below.
    for (int i = 0; i < 75; ++i) small.advance(16);
    large.advance(1200);
    EXPECT_EQ(small.framesRun(), large.framesRun());
    ASSERT_EQ(small.particles().size(), large.particles().size());
    EXPECT_EQ(small.particles().back().position, large.particles().back().position);
}

TEST(Confetti, BurstsForThreeSecondsThenFallsAway) {
    SeededRandomSource random(5);
    ConfettiController confetti(random, ConfettiOptions::completion(false));
    confetti.setArea(QRectF(-640, 0, 1280, 800));
    EXPECT_FALSE(confetti.isFinished());  // not played yet
    confetti.play();
    EXPECT_EQ(confetti.particles().size(), 50u);  // the first batch comes at once
    // 2900 ms is still inside the three seconds and the next 200 ms lead to 3100, just past them.
    // The last 20 s leave time for the particles already in the air to go, while the emission
    // count must stay where it was.
    confetti.advance(2900);
    EXPECT_TRUE(confetti.isEmitting());
    confetti.advance(200);
    EXPECT_FALSE(confetti.isEmitting());
    const int emissions = confetti.emissions();
    confetti.advance(20000);
    EXPECT_EQ(confetti.emissions(), emissions);
    EXPECT_TRUE(confetti.isFinished());
}

TEST(Confetti, OwningConfettiWinDoublesEachBatchAtALowerFrequency) {
    const ConfettiOptions plain = ConfettiOptions::completion(false), win = ConfettiOptions::completion(true);
    EXPECT_EQ(plain.particlesPerEmission, 50);
    EXPECT_DOUBLE_EQ(plain.emissionFrequency, 0.05);
    EXPECT_EQ(win.particlesPerEmission, 100);
    EXPECT_DOUBLE_EQ(win.emissionFrequency, 0.03);
    // With 0 ms to advance, only the batch emitted by play() is there, so the size is exactly one
    // batch.
    EXPECT_EQ(burst(1, 0, win).size(), 100u);
}

}  // namespace
}  // namespace quillon
