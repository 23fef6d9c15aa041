// Weak characters, purchases with their avatar achievements, and the profile
// setters.

#include "tests/progress/progress_fixture.h"

#include "app/loomwork/prefs/preferences_batch.h"

#include <QDir>

namespace quillon::test {
namespace {

using ProgressItemsTest = ProgressTest;

// Three wrong answers and one right one leave 3 - 1 = 2, stored as "character:count". Two more
// right answers bring the count to 0, and the character leaves both the list in memory and the
// stored one.
TEST_F(ProgressItemsTest, WrongAnswersAreCountedDownByRightOnes) {
    GameProgressService& s = service();
    for (int i = 0; i < 3; ++i) run(s.recordWrongChar("大"));
    run(s.recordCorrectChar("大"));
    EXPECT_EQ(prefs()->getStringList("gp_wrongChars"), QStringList{"大:2"});
    run(s.recordCorrectChar("大"));
    run(s.recordCorrectChar("大"));
    EXPECT_TRUE(s.weakCharacters().isEmpty());
    EXPECT_EQ(prefs()->getStringList("gp_wrongChars"), QStringList{});

    // A right answer for an untracked character, and an empty one, write nothing.
    prefs()->remove("gp_wrongChars");
    // The key was removed just above, so a write by one of these three calls would create it
    // again. That is why a plain containsKey() is enough to prove that nothing was written.
    run(s.recordCorrectChar("小"));
    run(s.recordWrongChar(""));
    run(s.recordCorrectChar(""));
    EXPECT_FALSE(prefs()->containsKey("gp_wrongChars"));
}

// The counts are 学 3, 生 2, 大 1 and 人 1. The tie between the last two is settled by which was
// recorded first, and that order must also survive the trip through the store.
TEST_F(ProgressItemsTest, WeakCharactersComeMostOftenWrongFirst) {
    GameProgressService& s = service();
    for (const char* c : {"大", "学", "生", "学", "生", "学"}) run(s.recordWrongChar(QString::fromUtf8(c)));
    run(s.recordWrongChar("人"));
    EXPECT_EQ(s.weakCharacters(), (QStringList{"学", "生", "大", "人"}));
    EXPECT_EQ(restart().weakCharacters(), (QStringList{"学", "生", "大", "人"}));
}

// A purchase is refused when the price is above the balance (51 against 50), when it is negative,
// or when the id is not of a kind on sale. A bare prefix such as "mascot_" is no item either, and
// a price of 0 does not get an unknown id through.
TEST_F(ProgressItemsTest, PurchasesNeedTheCoinsAndAnIdThatIsSold) {
    GameProgressService& s = service();
    ASSERT_EQ(s.coins(), 50);
    struct Refusal {
        const char* id;
        int cost;
    };
    for (const Refusal& r : {Refusal{"mascot_fox", 51}, Refusal{"mascot_fox", -100}, Refusal{"extra_life", 1},
                             Refusal{"", 0}, Refusal{"mascot_", 1}, Refusal{"confetti_win", 0}}) {
        SCOPED_TRACE(r.id);
        EXPECT_FALSE(run(s.purchaseItem(r.id, r.cost)));
        EXPECT_EQ(s.coins(), 50);
        EXPECT_FALSE(s.hasItem(r.id));
    }
    // The refusals must not even write an empty list, so the key is still absent after all six.
    EXPECT_FALSE(prefs()->containsKey("gp_purchasedItems"));

    EXPECT_TRUE(run(s.purchaseItem("mascot_fox", 50)));
    EXPECT_EQ(s.coins(), 0);
    EXPECT_FALSE(run(s.purchaseItem("mascot_fox", 50)));
    // The balance is 0 by now. A price equal to the balance is accepted, here 0 against 0 as it
    // was 50 against 50 above.
    EXPECT_TRUE(run(s.purchaseItem("costume_ninja", 0)));
    EXPECT_EQ(s.coins(), 0);
    // restart() destroys the service that s refers to, so only r may be used from here on.
    GameProgressService& r = restart();
    EXPECT_EQ(r.coins(), 0);
    EXPECT_EQ(r.purchasedItems(), (QStringList{"mascot_fox", "costume_ninja"}));
}

TEST_F(ProgressItemsTest, APurchaseThatCannotBeWrittenIsUndone) {
    GameProgressService& s = service();
    ASSERT_TRUE(run(s.purchaseItem("mascot_fox", 10)));
    // With its folder gone the store cannot be written, which makes the next saves fail. The first
    // purchase is already paid for, so the balance to return to is 50 - 10 = 40.
    ASSERT_TRUE(QDir(dir_.path()).removeRecursively());
    int told = 0;
    const auto id = s.addListener([&] { ++told; });
    EXPECT_EQ(run(s.buyItem("avatar_hat", 20)), GameProgressService::PurchaseOutcome::notSaved);
    EXPECT_FALSE(run(s.purchaseItem("costume_ninja", 5)));
    EXPECT_EQ(s.coins(), 40);
    EXPECT_EQ(s.purchasedItems(), QStringList{"mascot_fox"});
    // This is checked before load() runs, because a load notifies the listeners too and would
    // spoil the count.
    EXPECT_EQ(told, 0);
    // Loading again shows that the failed purchases left nothing behind for a later load to pick
    // up: the balance is still 40 and the hat is not owned.
    run(s.load());
    EXPECT_EQ(s.coins(), 40);
    EXPECT_FALSE(s.hasItem("avatar_hat"));
    s.removeListener(id);
    // A refusal is told apart from a purchase that was not saved.
    EXPECT_EQ(run(s.buyItem("mascot_fox", 1)), GameProgressService::PurchaseOutcome::refused);

    // The same service recovers once the folder exists again. The hat costs 20 of the 40 coins,
    // and the restart finds only the two purchases that were reported as bought.
    ASSERT_TRUE(QDir().mkpath(dir_.path()));
    EXPECT_EQ(run(s.buyItem("avatar_hat", 20)), GameProgressService::PurchaseOutcome::bought);
    GameProgressService& r = restart();
    EXPECT_EQ(r.coins(), 20);
    EXPECT_EQ(r.purchasedItems(), (QStringList{"mascot_fox", "avatar_hat"}));
}

TEST_F(ProgressItemsTest, AvatarAchievementsOfAPurchaseAreSavedWithIt) {
    // The service holds the values it loaded earlier, so it is dropped before the store is changed
    // directly. restart() then loads a new one from the prepared values.
    service_.reset();
    prefs()->commit(PreferencesBatch()
                        .setInt("gp_coins", 100)
                        .setStringList("gp_avatarEquipped", {"head:avatar_head_cap_red", "outfit:avatar_default_shirt"})
                        .setStringList("gp_purchasedItems", {"avatar_a", "avatar_b", "avatar_c", "avatar_d"}));
    GameProgressService& s = restart();
    EXPECT_TRUE(run(s.purchaseItem("mascot_fox", 10)));
    EXPECT_TRUE(s.achievements().isEmpty());  // only a legacy avatar item runs the avatar checks
    // This is the fifth avatar item, after the four prepared ones, so avatar_5 is earned by the
    // very purchase that reaches the mark.
    EXPECT_TRUE(run(s.purchaseItem("avatar_e", 10)));
    EXPECT_EQ(restart().achievements(), (QStringList{"avatar_first", "avatar_5"}));
    // service() is asked because the restart above destroyed the object behind s. Two purchases at
    // 10 leave 100 - 20 = 80.
    EXPECT_EQ(service().coins(), 80);
}

TEST_F(ProgressItemsTest, EveryLegacyAvatarAchievement) {
    service_.reset();
    QStringList owned;
    // Nine items are owned beforehand and the purchase adds the tenth. One check then finds the
    // marks of five and ten both met and awards them together, in that order.
    for (int i = 0; i < 9; ++i) owned << QStringLiteral("avatar_item_%1").arg(i);
    prefs()->commit(PreferencesBatch()
                        .setInt("gp_coins", 10)
                        .setStringList("gp_avatarEquipped", {"head:avatar_head_cap_red", "outfit:avatar_outfit_cape",
                                                             "accessory:avatar_bow"})
                        .setStringList("gp_purchasedItems", owned));
    GameProgressService& s = restart();
    EXPECT_TRUE(run(s.purchaseItem("avatar_item_9", 1)));
    EXPECT_EQ(s.achievements(), (QStringList{"avatar_first", "avatar_5", "avatar_10", "avatar_full"}));
    // The slot map handed out is a copy.
    GameProgressService::SlotMap copy = s.equippedAvatar();
    // Emptying the copy must leave the three equipped slots of the service as they were.
    copy.clear();
    EXPECT_EQ(s.equippedAvatar().size(), 3);
}

TEST_F(ProgressItemsTest, TheNicknameIsStoredTrimmedAndNotified) {
    GameProgressService& s = service();
    int heard = 0;
    const auto id = s.addListener([&] { ++heard; });
    // Spaces and the tab are cut from both ends, while the space inside the name stays.
    run(s.setNickname("  Mei Mei \t"));
    EXPECT_EQ(heard, 1);
    // The listener refers to a local variable of the test, but the service lives until TearDown(),
    // so it has to be removed before the test body ends.
    s.removeListener(id);
    EXPECT_EQ(s.nickname(), QStringLiteral("Mei Mei"));
    EXPECT_EQ(prefs()->getString("gp_nickname"), QStringLiteral("Mei Mei"));
}

TEST_F(ProgressItemsTest, APurchaseAndAnAvatarSaveNotifyTheListeners) {
    GameProgressService& s = service();
    int heard = 0;
    const auto id = s.addListener([&] { ++heard; });
    EXPECT_TRUE(run(s.purchaseItem("costume_ninja", 20)));
    EXPECT_EQ(heard, 1);
    // After the first purchase 30 coins are left, enough to pay 20 again. The refusal therefore
    // comes from the item being owned and not from its price.
    EXPECT_FALSE(run(s.purchaseItem("costume_ninja", 20)));  // refused: nothing changed, nobody told
    EXPECT_EQ(heard, 1);
    const AvatarConfig worn(QStringLiteral("ninja"), std::nullopt, {});
    run(s.setAvatarConfig(worn));
    EXPECT_EQ(heard, 2);
    s.removeListener(id);
    EXPECT_EQ(restart().avatarConfig().costumeId(), QStringLiteral("ninja"));
}

// The builder's Save judges the four avatar achievements by its own items.
TEST_F(ProgressItemsTest, TheAvatarAchievementsAreEarnedThroughTheBuilder) {
    // An empty {} passed for the costume or the character means that none is worn.
    const auto dressed = [](std::optional<QString> costume, std::optional<QString> character,
                            AvatarConfig::AccessoryMap accessories) {
        return AvatarConfig(std::move(costume), std::move(character), std::move(accessories));
    };
    // The ids go round the three kinds, so items(5) gives costume_c0, character_h1, accessory_a2,
    // costume_c3 and character_h4. A rule that counted only one kind would miss the mark of five.
    const auto items = [](int n) {
        QStringList out;
        const char* kinds[] = {"costume_c", "character_h", "accessory_a"};
        for (int i = 0; i < n; ++i) out << QString::fromLatin1(kinds[i % 3]) + QString::number(i);
        return out;
    };
    struct Case {
        const char* name;
        AvatarConfig config;
        QStringList owned;
        QStringList earned;
    };
    // avatar_full takes a costume or a character, a hat, and a companion or wings. Leaving out one
    // of these parts still earns avatar_first. In the mascot case five ids are owned but only four
    // count, so avatar_5 is not reached.
    const Case cases[] = {
        {"the default look", AvatarConfig(), items(4), {}},
        {"one accessory worn", dressed({}, {}, {{"eyewear", "cool_shades"}}), {}, {"avatar_first"}},
        {"five of every kind owned", AvatarConfig(), items(5), {"avatar_5"}},
        {"ten owned, legacy ones counted too", AvatarConfig(), items(8) << "avatar_x" << "avatar_y",
         {"avatar_5", "avatar_10"}},
        {"mascot packs are not avatar items", AvatarConfig(), items(4) << "mascot_fox", {}},
        {"a costume with a hat and a pet", dressed("ninja", {}, {{"hat", "crown_hat"}, {"companion", "pet_cat"}}), {},
         {"avatar_first", "avatar_full"}},
        {"a character with a hat and wings", dressed({}, "robo", {{"hat", "crown_hat"}, {"wings", "angel_wings"}}), {},
         {"avatar_first", "avatar_full"}},
        {"a costume with a hat alone", dressed("ninja", {}, {{"hat", "crown_hat"}}), {}, {"avatar_first"}},
        {"a hat and a pet without a costume", dressed({}, {}, {{"hat", "crown_hat"}, {"companion", "pet_cat"}}), {},
         {"avatar_first"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service_.reset();
        // The cases share one store. The owned items are replaced and the achievements removed, or
        // those earned by one case would show up in the next.
        prefs()->commit(PreferencesBatch().setStringList("gp_purchasedItems", c.owned).remove("gp_achievements"));
        GameProgressService& s = restart();
        run(s.setAvatarConfig(c.config));
        EXPECT_EQ(s.achievements(), c.earned);
        EXPECT_EQ(restart().achievements(), c.earned);  // saved with the avatar
    }
}

TEST_F(ProgressItemsTest, TurningTheMusicOffStopsTheGamesMusicAtOnce) {
    GameProgressService& s = service();
    int stops = 0;
    // The hook runs when the music is turned off, not when it is turned on, so the count stays at
    // 1 through the second call.
    s.onStopBgm = [&] { ++stops; };
    run(s.setBgmEnabled(false));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(prefs()->getBool("gp_bgmEnabled"), false);
    run(s.setBgmEnabled(true));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(prefs()->getBool("gp_bgmEnabled"), true);
    // The hook refers to a local variable, so it is cleared before the test ends. The call that
    // follows also shows that the music can be turned off with no hook set.
    s.onStopBgm = nullptr;
    run(s.setBgmEnabled(false));
    EXPECT_FALSE(restart().bgmEnabled());
}

}  // namespace
}  // namespace quillon::test
