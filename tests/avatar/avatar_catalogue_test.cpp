// The built-in costume and accessory lists, the old single-accessory form
// read through them, and the bounds on avatar records that come from other
// devices.

#include "app/custom_code/widgets/avatar_config/avatar_catalogue.h"
#include "app/custom_code/widgets/avatar_config/avatar_config.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// The test pins both ends of each list as well as its length, so a reordering that moves the first
// or last entry fails here even when no entry is lost.
TEST(AvatarCatalogueTest, ListsAndLookups) {
    const QList<AccessoryDef>& accessories = builtInAccessories();
    const QList<CostumeDef>& costumes = builtInCostumes();
    // These two are assertions that stop the test, because first() and last() below need a list
    // that is not empty.
    ASSERT_EQ(accessories.size(), 30);
    ASSERT_EQ(costumes.size(), 14);
    EXPECT_EQ(accessories.first().id, "crown_hat");
    EXPECT_EQ(accessories.last().id, "round_glasses");
    EXPECT_EQ(costumes.first().id, "school_uniform");
    EXPECT_EQ(costumes.last().id, "detective");

    const AccessoryDef* cudgel = findBuiltInAccessory(u"flame_cudgel");
    // A lookup answers with a pointer that is null for an unknown id, so the test must stop here
    // before the fields are read through it.
    ASSERT_TRUE(cudgel);
    EXPECT_EQ(cudgel->category, AccessoryCategory::weapon);
    EXPECT_EQ(cudgel->cost, 350);
    EXPECT_EQ(cudgel->costumeId, QStringLiteral("monkey_king"));
    EXPECT_EQ(cudgel->effectTag, QStringLiteral("flames"));
    EXPECT_EQ(findBuiltInAccessory(u"santa_hat")->nameZh, QStringLiteral("圣诞帽"));
    EXPECT_FALSE(findBuiltInAccessory(u"santa_hat")->costumeId);
    // Exact ids only, and a costume is not an accessory.
    EXPECT_FALSE(findBuiltInAccessory(u"Santa_hat"));
    EXPECT_FALSE(findBuiltInAccessory(u"ninja"));
    EXPECT_FALSE(findCostume(u"santa_hat"));

    // Emoji keep their variation selectors and the pirate's joined sequence.
    EXPECT_EQ(findBuiltInAccessory(u"sword")->emoji, QString::fromUtf16(u"\u2694\uFE0F"));
    EXPECT_EQ(findBuiltInAccessory(u"pixel_glasses")->emoji, QString::fromUtf16(u"\U0001F576\uFE0F"));
    // The sequence is a flag, a zero-width joiner, the skull and crossbones and a variation
    // selector. The flag lies outside the basic plane and takes a surrogate pair, so the string
    // holds five UTF-16 units. Losing the joiner would show two separate symbols.
    EXPECT_EQ(findCostume(u"pirate")->emoji, QString::fromUtf16(u"\U0001F3F4\u200D\u2620\uFE0F"));
    EXPECT_EQ(findCostume(u"monkey_king")->effectTag, QStringLiteral("flames"));

    // With no costume worn, the weapons on offer are the four that belong to none.
    QStringList freeWeapons;
    for (const AccessoryDef& a : accessories)
        if (a.category == AccessoryCategory::weapon && !a.costumeId) freeWeapons << a.id;
    // The comparison depends on order, so these ids must stand in the same sequence as in the
    // built-in list.
    EXPECT_EQ(freeWeapons, (QStringList{"magic_wand", "sword", "princess_wand", "rose_bouquet"}));
}

// One costume stands for each tier checked. The colours are 0xAARRGGBB with full alpha, and the
// stars run from two for Rare to four for Legendary.
TEST(AvatarCatalogueTest, TierDisplayValues) {
    struct Case {
        const char* costume;
        quint32 colour;
        const char* label;
        const char* labelZh;
        const char* stars;
    };
    const Case cases[] = {
        {"ninja", 0xFF3498DB, "Rare", "稀有", "★★"},
        {"wizard", 0xFF9B59B6, "Epic", "史诗", "★★★"},
        {"samurai", 0xFFFF9800, "Legendary", "传说", "★★★★"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.costume);
        const CostumeDef* costume = findCostume(QString::fromUtf8(c.costume));
        ASSERT_TRUE(costume);
        EXPECT_EQ(costume->tierColor(), c.colour);
        EXPECT_EQ(costume->tierLabel(), QString::fromUtf8(c.label));
        EXPECT_EQ(costume->tierLabelZh(), QString::fromUtf8(c.labelZh));
        EXPECT_EQ(costume->stars(), QString::fromUtf8(c.stars));
    }
}

// The old form names an id without its slot, so the slot has to come from the list:
// {"accessoryId":"crown_hat"} must end up under the category name of crown_hat. Running over the
// whole list covers new entries without a change here.
TEST(AvatarCatalogueTest, TheOldSingleAccessoryFormFindsEverySlotThroughTheList) {
    for (const AccessoryDef& a : builtInAccessories()) {
        SCOPED_TRACE(a.id.toStdString());
        const AvatarConfig config = AvatarConfig::fromJson(QStringLiteral(R"({"accessoryId":"%1"})").arg(a.id));
        EXPECT_EQ(config.accessories(), (AvatarConfig::AccessoryMap{{accessoryCategoryName(a.category), a.id}}));
    }
    // An id that the list does not hold is dropped without an error, and the rest of the record
    // still reads.
    EXPECT_TRUE(AvatarConfig::fromJson(QStringLiteral(R"({"accessoryId":"char_ghost"})")).accessories().isEmpty());
}

// Wraps extra members into a small record. The members must bring their own leading comma; the
// text around them is 14 characters long, which the 16 KiB cases count on.
QString record(const QString& members) { return QStringLiteral("{\"skinTone\":2") + members + u'}'; }

// Builds an accessories object with distinct keys s0, s1 and so on, so that no two entries
// collapse into one and the count stays exact. Two entries give
// ,"accessories":{"s0":"a","s1":"a"}.
QString accessories(int entries) {
    QString out = QStringLiteral(",\"accessories\":{");
    for (int i = 0; i < entries; ++i) out += QStringLiteral("%1\"s%2\":\"a\"").arg(i ? "," : "").arg(i);
    return out + u'}';
}

// Joins the pets with commas in the one companion slot. Each id is padded with x, so p0 becomes
// p0xxxx at the default length, and stays distinct through its number.
QString pets(int count, int idLength = 6) {
    QStringList ids;
    for (int i = 0; i < count; ++i) ids << QStringLiteral("p%1").arg(i).leftJustified(idLength, u'x');
    return QStringLiteral(",\"accessories\":{\"companion\":\"%1\"}").arg(ids.join(u','));
}

TEST(AvatarCatalogueTest, RecordsFromOutsideAreBounded) {
    // Exactly at the limit. The cases that need 101 units add one more c in their pattern.
    const QString longest(100, u'c');
    struct Case {
        const char* what;
        QString text;
        bool readable;
    };
    // Limits come in pairs, the last value accepted beside the first one refused. Sixteen pets of
    // 100 units make a companion value of 1615 units, commas included, so the length limit must
    // apply to each pet and not to the joined text. For the 16 KiB pair, the record takes 14 bytes
    // and the pad member 9 besides its filling, hence the 23.
    const Case cases[] = {
        {"32 accessory entries", record(accessories(32)), true},
        {"33 accessory entries", record(accessories(33)), false},
        {"a costume id of 100 units", record(QStringLiteral(",\"costumeId\":\"%1\"").arg(longest)), true},
        {"a costume id of 101 units", record(QStringLiteral(",\"costumeId\":\"%1c\"").arg(longest)), false},
        {"a character id of 101 units", record(QStringLiteral(",\"characterId\":\"%1c\"").arg(longest)), false},
        {"an accessory of 101 units", record(QStringLiteral(",\"accessories\":{\"hat\":\"%1c\"}").arg(longest)), false},
        {"an old accessory id of 101 units", record(QStringLiteral(",\"accessoryId\":\"%1c\"").arg(longest)), false},
        {"16 pets", record(pets(16)), true},
        {"17 pets", record(pets(17)), false},
        {"16 pets of 100 units each", record(pets(16, 100)), true},
        {"a pet id of 101 units", record(pets(1, 101)), false},
        {"empty pieces do not count as pets", record(QStringLiteral(",\"accessories\":{\"companion\":\",,a,,\"}")),
         true},
        {"16 KiB", record(QStringLiteral(",\"pad\":\"%1\"").arg(QString(16 * 1024 - 23, u'x'))), true},
        {"one byte over 16 KiB", record(QStringLiteral(",\"pad\":\"%1\"").arg(QString(16 * 1024 - 22, u'x'))), false},
        {"huge integers stay unchecked", record(QStringLiteral(",\"hairStyle\":9223372036854775807")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (QByteArray(c.what).contains("KiB")) {
            // Checks the test's own arithmetic first: the text must be 16384 bytes when readable
            // and 16385 when not. Otherwise a changed wrapper would quietly move the cases off the
            // boundary.
            ASSERT_EQ(c.text.toUtf8().size() - 16 * 1024, c.readable ? 0 : 1);
        }
        if (c.readable)
            EXPECT_NO_THROW(AvatarConfig::fromJson(c.text));
        else
            EXPECT_THROW(AvatarConfig::fromJson(c.text), AvatarConfigError);
    }
}

TEST(AvatarCatalogueTest, WearingPetsStopsAtTheBoundSoTheRecordStaysReadable) {
    AvatarConfig config;
    // Twenty different pets go past the 16 that a readable record may hold. withAccessory returns
    // a new configuration, so its result has to be assigned back.
    for (int i = 0; i < 20; ++i)
        config = config.withAccessory(QStringLiteral("companion"), QStringLiteral("pet_%1").arg(i));
    EXPECT_EQ(config.accessory(QStringLiteral("companion"))->split(u',').size(), AvatarConfig::kMaxPets);
    // A round trip through the writer and the reader: what wearing can produce must be something
    // the reader accepts.
    EXPECT_NO_THROW(AvatarConfig::fromJson(config.toJson()));
    // Taking one off still works at the bound.
    config = config.withAccessory(QStringLiteral("companion"), QStringLiteral("pet_0"));
    // Naming a worn pet again takes it off. The count falls by one only if pet_0 is still there,
    // so this also shows that pets beyond the bound are left out and do not push out the earliest.
    EXPECT_EQ(config.accessory(QStringLiteral("companion"))->split(u',').size(), AvatarConfig::kMaxPets - 1);
}

}  // namespace
}  // namespace quillon
