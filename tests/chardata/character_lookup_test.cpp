// Character records from the word database.

#include "app/custom_code/actions/chardata/get_zi_data_action.h"
#include "app/custom_code/actions/chardata/get_zi_list_dataction.h"
#include "app/custom_code/actions/chardata/toggle_zi_animation_action.h"
#include "tests/chardata/chardata_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace quillon {
namespace {

// The rows are chosen so that each character meets another case: 天 is in both tables, 地 has a word
// row alone, and 空 has a stroke row whose other columns are all null.
class CharacterLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        locations.databasesFolder = dir.filePath(QStringLiteral("databases"));
        locations.assetFile = dir.filePath(QStringLiteral("vrkword.db"));
        test::makeWordDatabase(
            locations.assetFile, 1,
            {{QStringLiteral("天"), QStringLiteral("[\"M 1 2 Z\"]"), QStringLiteral("大"), QStringLiteral("[[[1,2]]]"),
              QStringLiteral("横"), QStringLiteral("[0]")},
             {QStringLiteral("空"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
            {{QStringLiteral("天"), QStringLiteral("tian1"), QStringLiteral("sky")},
             {QStringLiteral("地"), QStringLiteral("di4"), QStringLiteral("earth")}});
        manager = std::make_unique<SQLiteManager>(locations);
        // run() returns when the task has ended, so the lookups in the tests start from an
        // initialised manager.
        test::run(manager->initialize());
    }
    ZiDataStruct lookup(const QString& zi) { return test::run(getZiDataAction(zi, *manager)); }

    // Members are destroyed in reverse order, so the manager goes before the temporary folder that
    // holds its files is removed.
    QTemporaryDir dir;
    WordDatabaseLocations locations;
    std::unique_ptr<SQLiteManager> manager;
};

TEST_F(CharacterLookupTest, FillsEveryFieldFromBothRows) {
    const ZiDataStruct r = lookup(QStringLiteral("天"));
    EXPECT_EQ(r.zi(), QStringLiteral("天"));
    EXPECT_EQ(r.strokes(), QStringLiteral("[\"M 1 2 Z\"]"));
    EXPECT_EQ(r.radical(), QStringLiteral("大"));
    EXPECT_EQ(r.medians(), QStringLiteral("[[[1,2]]]"));
    EXPECT_EQ(r.strokeNames(), QStringLiteral("横"));
    EXPECT_EQ(r.radicalStrokes(), QStringLiteral("[0]"));
    EXPECT_EQ(r.pinyin(), QStringLiteral("tian1"));
    EXPECT_EQ(r.translation(), QStringLiteral("sky"));
    // The flag has to be present and false, which differs from a record where it was never set.
    EXPECT_TRUE(r.hasIsAnimationEnabled());
    EXPECT_FALSE(r.isAnimationEnabled());
    EXPECT_FALSE(r.hasCi());
}

// Keeps absent apart from empty. A field without a value must answer false to its has method, so
// callers can tell a missing entry from an empty one.
TEST_F(CharacterLookupTest, MissingRowsAndNullColumnsLeaveFieldsAbsent) {
    const ZiDataStruct wordOnly = lookup(QStringLiteral("地"));
    EXPECT_EQ(wordOnly.pinyin(), QStringLiteral("di4"));
    EXPECT_FALSE(wordOnly.hasStrokes());
    EXPECT_FALSE(wordOnly.hasRadical());
    EXPECT_FALSE(wordOnly.hasMedians());
    EXPECT_FALSE(wordOnly.isAnimationEnabled());

    const ZiDataStruct nulls = lookup(QStringLiteral("空"));
    // Strokes are the exception among the null columns: the row for 空 exists, so the field is
    // present as an empty string, while the radical and stroke names of the same row stay absent.
    // For 地, with no stroke row, strokes are absent.
    EXPECT_TRUE(nulls.hasStrokes());
    EXPECT_EQ(nulls.strokes(), QString());
    EXPECT_FALSE(nulls.hasRadical());
    EXPECT_FALSE(nulls.hasStrokeNames());
    EXPECT_FALSE(nulls.hasRadicalStrokes());
    EXPECT_FALSE(nulls.hasPinyin());

    // A character in neither table is no error: the record comes back with the character itself
    // and nothing from the database.
    const ZiDataStruct unknown = lookup(QStringLiteral("龘"));
    EXPECT_EQ(unknown.zi(), QStringLiteral("龘"));
    EXPECT_FALSE(unknown.hasStrokes());
    EXPECT_FALSE(unknown.hasPinyin());
    EXPECT_FALSE(unknown.hasTranslation());
}

TEST_F(CharacterLookupTest, EmptyTextQueriesNothing) {
    SQLiteManager closed(locations);  // never initialised: any query would fail
    const ZiDataStruct r = test::run(getZiDataAction(QString(), closed));
    EXPECT_TRUE(r.hasZi());
    EXPECT_EQ(r.zi(), QString());
    // The animation flag stays unset here, whereas a lookup with text sets it to false even when
    // no row is found in one of the tables.
    EXPECT_FALSE(r.hasIsAnimationEnabled());
    // The counterpart that gives the test its meaning: the same manager throws as soon as there is
    // text to look up, so the empty text above cannot have reached the database.
    EXPECT_THROW(test::run(getZiDataAction(QStringLiteral("天"), closed)), std::exception);
}

TEST_F(CharacterLookupTest, TextListDropsWhiteSpaceAndWalksCharacters) {
    // The list follows the text and keeps repeats, so the space and the line break go and three
    // records remain, with 天 first and last.
    auto list = test::run(getZiListDataction(QStringLiteral("天 地\n天"), *manager));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].zi(), QStringLiteral("天"));
    EXPECT_EQ(list[1].pinyin(), QStringLiteral("di4"));
    EXPECT_EQ(list[2].zi(), QStringLiteral("天"));
    // Repeated characters get separate records, so toggling the animation of one must not flip the
    // other.
    EXPECT_FALSE(list[0].isSameObject(list[2]));

    // Beside ASCII blanks this has the ideographic space, the no-break space, the line separator
    // and U+FEFF. QChar::isSpace does not count U+FEFF as a space, so a filter resting on it alone
    // would leave one record.
    const QString blanks = QStringLiteral(" \n\t") + QChar(0x3000) + QChar(0xFEFF) + QChar(0x00A0) + QChar(0x2028);
    EXPECT_TRUE(test::run(getZiListDataction(blanks, *manager)).isEmpty());
    EXPECT_TRUE(test::run(getZiListDataction(QString(), *manager)).isEmpty());

    // A character outside the Basic Multilingual Plane is one character, one record.
    list = test::run(getZiListDataction(QStringLiteral("天𠀀 地"), *manager));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[1].zi(), QStringLiteral("𠀀"));
    EXPECT_FALSE(list[1].hasStrokes());
    EXPECT_EQ(list[2].pinyin(), QStringLiteral("di4"));
}

TEST_F(CharacterLookupTest, TextListStopsAtADatabaseError) {
    SQLiteManager closed(locations);
    // An error comes out of the list as an exception; the caller does not get a list of bare
    // records that look like unknown characters.
    EXPECT_THROW(test::run(getZiListDataction(QStringLiteral("天地"), closed)), std::exception);
}

// The list holds a copy of the record, and both refer to the same data: a toggle through one is
// seen through the other, in both directions. The record starts without the flag, and the first
// toggle yields true, so absent counts as off.
TEST(ToggleZiAnimation, FlipsTheSharedRecord) {
    ZiDataStruct record({.zi = QStringLiteral("天")});
    QList<ZiDataStruct> holders{record};
    test::run(toggleZiAnimationAction(record));
    EXPECT_TRUE(holders.front().isAnimationEnabled());
    test::run(toggleZiAnimationAction(holders.front()));
    EXPECT_FALSE(record.isAnimationEnabled());
}

}  // namespace
}  // namespace quillon
