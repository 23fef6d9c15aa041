// The avatar configuration's JSON form and the accessory changes.

#include "app/custom_code/widgets/avatar_config/avatar_config.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// The exact text of an untouched configuration. Key order counts, because the tests compare
// strings. "skinTone" and "blushStyle" start at 1 and the other numbers at 0; costume, character
// and accessories are left out while unset.
const QString kDefaultJson = QStringLiteral(
    R"({"gender":0,"skinTone":1,"hairStyle":0,"hairColor":0,"eyeStyle":0,"eyeColor":0,"eyebrowStyle":0,)"
    R"("mouthStyle":0,"topStyle":0,"topColor":0,"bottomStyle":0,"bottomColor":0,"shoeStyle":0,"shoeColor":0,)"
    R"("blushStyle":1,"faceShape":0})");

TEST(AvatarConfigTest, ReadingTheStoredForm) {
    struct Case {
        const char* stored;
        const char* accessories;  // the accessories read, as "slot=id" joined by " "
        qint64 skinTone;
    };
    // A lone "accessoryId" is put in the slot its id belongs to, and an id with no known slot is
    // dropped. An "accessories" object wins over it even when empty, whereas null counts as
    // absent, as it does for "skinTone", which then keeps its default of 1. Unknown fields are
    // skipped and out-of-range numbers such as -7 are kept.
    const Case cases[] = {
        {"{}", "", 1},
        {R"({"accessoryId":"santa_hat"})", "hat=santa_hat", 1},
        {R"({"accessoryId":"round_glasses"})", "eyewear=round_glasses", 1},
        {R"({"accessoryId":"pet_cat"})", "companion=pet_cat", 1},
        {R"({"accessoryId":"downloaded_cape"})", "", 1},
        {R"({"accessories":{},"accessoryId":"santa_hat"})", "", 1},
        {R"({"accessories":null,"accessoryId":"santa_hat"})", "hat=santa_hat", 1},
        {R"({"skinTone":null,"accessories":{"wings":"bat_wings","hat":"tiara"}})", "wings=bat_wings hat=tiara", 1},
        {R"({"skinTone":-7,"unknownField":[1,2]})", "", -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const AvatarConfig config = AvatarConfig::fromJson(QString::fromUtf8(c.stored));
        QStringList worn;
        // Joined in the map's own order, which has to be the stored one: "wings" comes before
        // "hat" in the last pair of slots.
        for (const auto& [slot, id] : config.accessories()) worn << slot + '=' + id;
        EXPECT_EQ(worn.join(' '), QString::fromUtf8(c.accessories));
        EXPECT_EQ(config.skinTone, c.skinTone);
        EXPECT_EQ(config.blushStyle, 1);
        EXPECT_FALSE(config.costumeId() || config.characterId());
    }
    EXPECT_EQ(AvatarConfig::fromJson("{}").toJson(), kDefaultJson);
    EXPECT_EQ(AvatarConfig().toJson(), kDefaultJson);
}

TEST(AvatarConfigTest, AValueOfTheWrongTypeFailsTheWholeRead) {
    // Nothing is converted or skipped: 2.0 is refused although it is a whole number, and
    // 18446744073709551615 does not fit a signed 64-bit field. The deeply nested array sits under
    // an unknown key and still fails the read, while a shallow one there is accepted.
    for (const char* bad :
         {R"({"skinTone":2.0})", R"({"skinTone":"2"})", R"({"gender":true})", R"({"faceShape":18446744073709551615})",
          R"({"costumeId":5})", R"({"accessories":{"hat":1}})", R"({"accessories":["santa_hat"]})",
          R"({"accessoryId":["santa_hat"]})", "[1]", "not json", "",
          R"({"a":[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(AvatarConfig::fromJson(QString::fromUtf8(bad)), AvatarConfigError);
    }
}

TEST(AvatarConfigTest, WritingKeepsEveryValueAsGiven) {
    // The stray commas are deliberate test data: neither the constructor nor the writer may tidy
    // them.
    AvatarConfig config(QStringLiteral("ninja"), QStringLiteral("char_7"),
                        {{"companion", ",pet_cat,,pet_bunny"}, {"hat", "santa_hat"}});
    config.hairColor = 99;
    config.gender = -1;
    const QString json = config.toJson();
    // Pins the order of the optional keys, which follow the last number.
    EXPECT_TRUE(json.endsWith(
        R"("faceShape":0,"costumeId":"ninja","characterId":"char_7","accessories":{"companion":",pet_cat,,pet_bunny","hat":"santa_hat"}})"));
    EXPECT_EQ(AvatarConfig::fromJson(json).toJson(), json);
}

// The "companion" slot holds a comma-separated list, and withAccessory works on it as a switch: an
// id not in the list is appended, and one already there is removed.
TEST(AvatarConfigTest, PetsAreWornAndTakenOffOneByOne) {
    AvatarConfig config(std::nullopt, std::nullopt, {{"companion", "pet_bunny"}});
    config = config.withAccessory("companion", QStringLiteral("pet_cat"));
    EXPECT_EQ(config.accessory("companion"), QStringLiteral("pet_bunny,pet_cat"));
    config = config.withAccessory("companion", QStringLiteral("pet_bunny"));
    EXPECT_EQ(config.accessory("companion"), QStringLiteral("pet_cat"));
    config = config.withAccessory("companion", QStringLiteral("pet_cat"));
    // Removing the last pet removes the slot itself, so no empty string is left behind.
    EXPECT_EQ(config.accessory("companion"), std::nullopt);
    EXPECT_TRUE(config.accessories().isEmpty());

    // Empty pieces go at the next change of the slot.
    const AvatarConfig messy(std::nullopt, std::nullopt, {{"companion", ",pet_cat,,pet_bunny,"}});
    // ",pet_cat,,pet_bunny," splits into two names and three empty pieces; the empty ones are
    // dropped and the new pet goes last.
    EXPECT_EQ(messy.withAccessory("companion", QStringLiteral("pet_dragon")).accessory("companion"),
              QStringLiteral("pet_cat,pet_bunny,pet_dragon"));
    // No id means the whole slot is cleared, however many pets it held.
    EXPECT_EQ(messy.withAccessory("companion", std::nullopt).accessory("companion"), std::nullopt);

    // Other slots hold one item; taking off an empty slot changes nothing.
    const AvatarConfig hat = messy.withAccessory("hat", QStringLiteral("santa_hat"));
    EXPECT_EQ(hat.withAccessory("hat", QStringLiteral("tiara")).accessory("hat"), QStringLiteral("tiara"));
    // Comparing the full JSON also shows that the untidy companion text is left alone when another
    // slot is changed.
    EXPECT_EQ(messy.withAccessory("hat", std::nullopt).toJson(), messy.toJson());
}

TEST(AvatarConfigTest, CopyWithAClearFlagWinsOverAValue) {
    AvatarConfig config(QStringLiteral("pirate"), QStringLiteral("char_1"), {{"hat", "santa_hat"}});
    config.topColor = 3;
    // Sets a new value and the clear flag together, for the costume and for the accessories; in
    // both cases the flag decides and the value is ignored.
    AvatarConfig::Changes changes;
    changes.costumeId = QStringLiteral("ninja");
    changes.clearCostume = true;
    changes.clearAllAccessories = true;
    changes.accessories = AvatarConfig::AccessoryMap{{"wings", "bat_wings"}};
    const AvatarConfig copy = config.copyWith(changes);
    EXPECT_EQ(copy.costumeId(), std::nullopt);
    // Fields the changes do not mention come over from the source, such as this id and the
    // topColor of 3.
    EXPECT_EQ(copy.characterId(), QStringLiteral("char_1"));
    EXPECT_TRUE(copy.accessories().isEmpty());
    EXPECT_EQ(copy.topColor, 3);
    EXPECT_EQ(config.copyWith().toJson(), config.toJson());
}

}  // namespace
}  // namespace quillon
