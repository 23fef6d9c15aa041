// The syllabus range search, the appearance search and the word search.

#include "app/backend/sqlite/asset_files.h"
#include "app/custom_code/actions/chardata/lesson_catalogues.h"
#include "app/custom_code/actions/chardata/search_out_of_range_characters.h"
#include "app/custom_code/actions/chardata/syllabus_appearance_search.h"
#include "tests/chardata/chardata_fixtures.h"
#include "tests/support/test_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace quillon {
namespace {

using namespace syllabus_labels;

// Sets the three fields the expected rows are written with; the designated initialisers leave any
// other field of the struct at its default.
ZiStruct row(const QString& zi, const QString& level, const QString& lesson) {
    return ZiStruct({.zi = zi, .level = level, .lesson = lesson});
}

// Joins the fields of a row with | and ends it with a line break, so a failed comparison of two
// lists prints them in a form that shows where they part.
std::string describe(const QList<ZiStruct>& rows) {
    std::string out;
    for (const ZiStruct& r : rows) out += (r.zi() + u'|' + r.level() + u'|' + r.lesson() + u'\n').toStdString();
    return out;
}

// Range catalogue: the characters of each lesson; lesson catalogue: its words.
constexpr const char* kRange = R"json([
  {"book": "小学华文", "data": [
    {"lesson": "1A01 天地", "data1": "天 地 上", "data2": "天 上"},
    {"lesson": "1A02 人们", "data1": "人 们 大", "data2": "人 地"},
    {"lesson": "1A03 山水", "data1": "山 水", "data2": "山 水 口"},
    {"lesson": "1B01 学习", "data1": "学 习 口", "data2": "学"}]},
  {"book": "无码书", "data": [
    {"lesson": "Beta", "data1": "天"}, {"lesson": "Alpha", "data1": "地"}, {"lesson": "Gamma", "data1": "人"}]},
  {"book": "空书", "data": []}])json";
// Its book and lesson names repeat those of the range catalogue, because a character's words are
// looked up under the lesson that teaches it. Brackets of either width belong to the notation, not
// the word: 上(学) is read as 上学, (大)象 as 大象 and （高）山 as 高山.
constexpr const char* kLessons = R"json([
  {"book": "小学华文", "data": [
    {"lesson": "1A01 天地", "data1": "天地 上(学)", "data2": "天 上"},
    {"lesson": "1A02 人们", "data1": "人们 大人 (大)象 人", "data2": "人 大地"},
    {"lesson": "1A03 山水", "data1": "山水 （高）山", "data2": "山 水"},
    {"lesson": "1B01 学习", "data1": "学习 上学 口", "data2": "学生 学习"}]}])json";

// A test gets its own asset folder and its own catalogue object. The object keeps what it has
// parsed, so sharing it between tests would let one test answer from another's files.
class RangeSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        AssetFiles::setRoot(dir.path());
        write(catalog::kRange2015, kRange);
        write(catalog::kLessons2015, kLessons);
        // The 2024 files exist but hold no books, so any lesson named in a result can come from
        // the 2015 fixtures alone.
        write(catalog::kRange2024, "[]");
        write(catalog::kLessons2024, "[]");
    }
    // The asset root is static and outlives the fixture; left set, it would point the next test at
    // a folder that the QTemporaryDir has already deleted.
    void TearDown() override { AssetFiles::setRoot(QString()); }
    // Creates the folders in the asset key first, since opening a file for writing does not.
    // WriteOnly truncates, so a second call for the same key replaces the content, which the retry
    // test relies on; the file is flushed and closed when f goes out of scope.
    void write(const QString& asset, const QByteArray& content) {
        QDir().mkpath(QFileInfo(dir.filePath(asset)).absolutePath());
        QFile f(dir.filePath(asset));
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    // Runs the coroutine to its end and hands back its rows; an exception thrown inside comes out
    // here. The read and write switches stand for the data1 and data2 lists. Successive calls
    // within a test share one catalogue object.
    QList<ZiStruct> search(const QString& text, const QString& lesson, bool read = true, bool write = true,
                           const QString& book = QStringLiteral("小学华文")) {
        return test::run(searchOutOfRangeCharacters(
            text, read, write, SyllabusSelection{QStringLiteral("2015"), book, lesson}, catalogues));
    }

    QTemporaryDir dir;
    OutOfRangeCatalogues catalogues;
};

// The range ends at 1A01, whose lists hold 天, 地 and 上, so 天 and 上 drop out, as do the Latin
// letters and the comma. The second 人 and 大 add no row, and the rows keep the order of first
// appearance in the text.
TEST_F(RangeSearchTest, ReportsEachLaterCharacterOnceWithItsLessonAndWords) {
    const auto rows = search(QStringLiteral("天上人大a，人大山x学"), QStringLiteral("1A01 天地"));
    // 人 stands in both lists of 1A02 and gets the writing level, while 大 is in data1 alone and
    // gets the reading level. The words come from both lists of the lesson without repeats: 学习 is
    // in data1 and data2 of 1B01 but is listed once. A bare 人 in the lesson is not shown as a
    // word.
    const QList<ZiStruct> expected{
        row(QStringLiteral("人"), kWrite, QStringLiteral("1A02 人们 → 人们 大人")),
        row(QStringLiteral("大"), kRead, QStringLiteral("1A02 人们 → 大人 大象 大地")),
        row(QStringLiteral("山"), kWrite, QStringLiteral("1A03 山水 → 山水 高山")),
        row(QStringLiteral("学"), kWrite, QStringLiteral("1B01 学习 → 学习 上学 学生")),
    };
    EXPECT_EQ(rows, expected) << describe(rows);
}

TEST_F(RangeSearchTest, TheSwitchesChooseTheListsThatCount) {
    // 地 is in 1A01's reading list and 1A02's writing list.
    EXPECT_TRUE(search(QStringLiteral("地"), QStringLiteral("1A01 天地"), true, false).isEmpty());
    // With writing alone, 1A01 offers 天 and 上, so 地 is out of range there and is first met in the
    // data2 list of 1A02. The one word holding it in that lesson is 大地.
    EXPECT_EQ(search(QStringLiteral("地"), QStringLiteral("1A01 天地"), false, true),
              QList<ZiStruct>{row(QStringLiteral("地"), kWrite, QStringLiteral("1A02 人们 → 大地"))});
    // 口 is written in 1A03 and read in 1B01: reading only, it is out of range up to 1A03.
    EXPECT_EQ(search(QStringLiteral("口"), QStringLiteral("1A03 山水"), true, false),
              QList<ZiStruct>{row(QStringLiteral("口"), kRead, QStringLiteral("1B01 学习"))});
    // No list on: every Chinese character is missing.
    EXPECT_EQ(search(QStringLiteral("天天a"), QStringLiteral("1B01 学习"), false, false),
              QList<ZiStruct>{row(QStringLiteral("天"), kMissing, kNotInSyllabus)});
    // 龘 is in no lesson of the fixture, so it is reported as missing even with both lists on and
    // the last lesson as range end.
    EXPECT_EQ(search(QStringLiteral("龘"), QStringLiteral("1B01 学习")),
              QList<ZiStruct>{row(QStringLiteral("龘"), kMissing, kNotInSyllabus)});
    // Beyond the Basic Multilingual Plane: one character, once; an emoji is no Chinese character.
    EXPECT_EQ(search(QStringLiteral("𠮷😀𠮷天"), QStringLiteral("1B01 学习")),
              QList<ZiStruct>{row(QStringLiteral("𠮷"), kMissing, kNotInSyllabus)});
}

// The codeless book lists Beta before Alpha, which tells string order from file order: up to Beta,
// string order also covers Alpha's 地 and leaves just Gamma's 人, whereas file order would report 地
// as well.
TEST_F(RangeSearchTest, RangeEndItselfAndFallbacks) {
    // The range includes its end lesson: all three characters are in the reading list of 1A02
    // itself.
    EXPECT_TRUE(search(QStringLiteral("人们大"), QStringLiteral("1A02 人们")).isEmpty());
    // An unknown lesson measures against the book's first lesson.
    test::LogCapture log;
    // 天 belongs to 1A01 and 人 to 1A02, so a single row for 人 shows that the range stopped at the
    // first lesson.
    const auto rows = search(QStringLiteral("天人"), QStringLiteral("9Z99 none"));
    EXPECT_EQ(rows.size(), 1);
    // value(0) gives a default row when the list is empty, so a failed size check above, which
    // does not stop the test, is not followed by an out-of-range access.
    EXPECT_EQ(rows.value(0).zi(), QStringLiteral("人"));
    EXPECT_TRUE(log.contains(QStringLiteral("↪️ Falling back to first lesson in selected book: 1A01 天地")));
    // Lessons without codes compare as strings: Alpha < Beta < Gamma.
    EXPECT_EQ(search(QStringLiteral("天地人"), QStringLiteral("Beta"), true, true, QStringLiteral("无码书")),
              QList<ZiStruct>{row(QStringLiteral("人"), kRead, QStringLiteral("Gamma"))});
    // A book without lessons reports every character.
    EXPECT_EQ(search(QStringLiteral("天"), QStringLiteral("1A01"), true, true, QStringLiteral("空书")).size(), 1);
}

TEST_F(RangeSearchTest, EmptyTextOrUnknownBookGiveNothing) {
    test::LogCapture log;
    EXPECT_TRUE(search(QString(), QStringLiteral("1A01 天地")).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("⚠️ No text to search")));
    // An unknown book is not replaced by another, unlike an unknown lesson: the result is empty
    // and the log names the book.
    EXPECT_TRUE(
        search(QStringLiteral("天"), QStringLiteral("1A01 天地"), true, true, QStringLiteral("别的书")).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("⚠️ Selected book not found in syllabus source: 别的书")));
    EXPECT_TRUE(search(QStringLiteral("abc 123 ，。"), QStringLiteral("1A01 天地")).isEmpty());
}

TEST_F(RangeSearchTest, AFailedCatalogueLoadIsRetriedByTheNextSearch) {
    // JSON cut off in the middle makes the parse throw. The failure must not be remembered, or the
    // search after the file is restored would fail too.
    write(catalog::kRange2015, "[{\"book\": ");
    EXPECT_THROW(search(QStringLiteral("人"), QStringLiteral("1A01 天地")), std::exception);
    write(catalog::kRange2015, kRange);
    EXPECT_EQ(search(QStringLiteral("人"), QStringLiteral("1A01 天地")).size(), 1);
    // Parsed once: a later change of the file is not seen.
    write(catalog::kRange2015, "[]");
    // A fresh read of the file would now find no books and give no rows, so the one row proves
    // that the parsed catalogue was used.
    EXPECT_EQ(search(QStringLiteral("人"), QStringLiteral("1A01 天地")).size(), 1);
}

TEST(AppearanceSearch, LessonsAndWordsOfEachCharacter) {
    const auto range = parseBooks(kRange);
    const auto lessons = parseBooks(kLessons);
    const QString book = QStringLiteral("小学华文");

    // Rows come character by character in text order, then lesson by lesson. Where the lesson has
    // words with the character, the first field holds those words: 地 gives 天地 for 1A01 and 大地 for
    // 1A02. Otherwise it holds the character itself, as for 口. The x gives no row.
    auto rows = searchCharacterAppearances(QStringLiteral("口地x龘"), true, true, range, lessons, book);
    const QList<ZiStruct> expected{
        row(QStringLiteral("口"), kWrite, QStringLiteral("1A03 山水")),  // counted, in no word of the lesson
        row(QStringLiteral("口"), kRead, QStringLiteral("1B01 学习")),
        row(QStringLiteral("天地"), kRead, QStringLiteral("1A01 天地")),
        row(QStringLiteral("大地"), kWrite, QStringLiteral("1A02 人们")),
        row(QStringLiteral("龘"), kMissing, kNotInSyllabus),
    };
    EXPECT_EQ(rows, expected) << describe(rows);

    // One distinct character: the word search over the lesson catalogue.
    EXPECT_EQ(searchCharacterAppearances(QStringLiteral("大 大"), true, true, range, lessons, book),
              searchCiAppearances(QStringLiteral("大"), true, true, lessons, book));
    // An empty range catalogue gives no rows at all, not rows marked as missing; those need the
    // book to be found.
    EXPECT_TRUE(searchCharacterAppearances(QStringLiteral("天地"), true, true, {}, lessons, book).isEmpty());
    EXPECT_TRUE(searchCharacterAppearances(QStringLiteral("abc"), true, true, range, lessons, book).isEmpty());
}

TEST(WordSearch, EveryListItemHoldingTheWholeTokenOrItsWords) {
    const auto lessons = parseBooks(kLessons);
    const QString book = QStringLiteral("小学华文");
    // Splits at ordinary and ideographic spaces (U+3000) alike, and ignores those at the ends. The
    // token abc has no Chinese character and gives no row, not even a missing one.
    auto rows = searchCiAppearances(QStringLiteral("  学 学a\u3000abc "), true, true, lessons, book);
    // Matches are not merged across lists or lessons: 上学 appears under 1A01 and 1B01, and 学习
    // appears twice under 1B01, once for each level. Within a lesson the reading rows precede the
    // writing rows.
    const QList<ZiStruct> expected{
        row(QStringLiteral("上学"), kRead, QStringLiteral("1A01 天地")),
        row(QStringLiteral("学习"), kRead, QStringLiteral("1B01 学习")),
        row(QStringLiteral("上学"), kRead, QStringLiteral("1B01 学习")),
        row(QStringLiteral("学生"), kWrite, QStringLiteral("1B01 学习")),
        row(QStringLiteral("学习"), kWrite, QStringLiteral("1B01 学习")),
    };
    EXPECT_EQ(rows, expected) << describe(rows);  // 学a is searched as 学, already searched
    // A pasted sentence is searched word by word: 人们 and 上学 are items; 去 is in none.
    rows = searchCiAppearances(QStringLiteral("人们去上学。"), true, false, lessons, book);
    const QList<ZiStruct> sentence{
        row(QStringLiteral("人们"), kRead, QStringLiteral("1A02 人们")),
        row(QStringLiteral("去"), kMissing, kNotInSyllabus),
        row(QStringLiteral("上学"), kRead, QStringLiteral("1A01 天地")),
        row(QStringLiteral("上学"), kRead, QStringLiteral("1B01 学习")),
    };
    EXPECT_EQ(rows, sentence) << describe(rows);
    EXPECT_TRUE(searchCiAppearances(QStringLiteral("学"), true, true, lessons, QStringLiteral("别的书")).isEmpty());
    // A known book with both lists off yields a missing row, whereas the unknown book above yields
    // nothing.
    EXPECT_EQ(searchCiAppearances(QStringLiteral("学"), false, false, lessons, book),
              QList<ZiStruct>{row(QStringLiteral("学"), kMissing, kNotInSyllabus)});
}

// The last check puts a lone 0xD840 right before 𠀀, whose own first half is also 0xD840. The stray
// unit must be skipped alone, without taking half of the pair that follows.
TEST(SearchHelpers, CountsAndCompoundWords) {
    EXPECT_EQ(countContains(QStringLiteral("天 天地"), QStringLiteral("天")), 2);
    EXPECT_EQ(countContains(QString(), QStringLiteral("天")), 0);
    EXPECT_EQ(countContains(QStringLiteral("𠮷 𠮷野"), QStringLiteral("𠮷")), 2);
    // The leading space makes no empty item, the brackets are taken off 高山 and the second 山水 is
    // dropped. A bare 山 is kept at this level, though the range search leaves a bare character out
    // of its labels.
    EXPECT_EQ(findCompoundWordsInField(QStringLiteral("山"), QStringLiteral(" 山水 （高）山 山水 山")),
              (QStringList{QStringLiteral("山水"), QStringLiteral("高山"), QStringLiteral("山")}));
    // Words of data1 come first, then those of data2, which is why 大地 is last.
    EXPECT_EQ(
        findCiForChar(parseBooks(kLessons), QStringLiteral("小学华文"), QStringLiteral("1A02 人们"), QStringLiteral("大")),
        (QStringList{QStringLiteral("大人"), QStringLiteral("大象"), QStringLiteral("大地")}));
    // An unknown lesson gives an empty list here; there is no fall back to the first lesson as in
    // the range search.
    EXPECT_TRUE(findCiForChar(parseBooks(kLessons), QStringLiteral("小学华文"), QStringLiteral("9A01"), QStringLiteral("大"))
                    .isEmpty());
    // Characters beyond the Basic Multilingual Plane count whole; an emoji or a lone half is no Chinese character.
    EXPECT_EQ(extractUniqueChineseChars(QStringLiteral("a天,天地𠀀😀") + QChar(0xD840) + QStringLiteral("𠀀")),
              (QStringList{QStringLiteral("天"), QStringLiteral("地"), QStringLiteral("𠀀")}));
}

TEST(ShippedRangeSearch, ALaterCharacterIsFoundInTheShippedCatalogues) {
    AssetFiles::setRoot(QDir(test::sourceDir()).filePath(QStringLiteral("assets/app_assets")));
    OutOfRangeCatalogues catalogues;
    const auto books = test::run(catalogues.effectiveBooks(true));
    ASSERT_FALSE(books.isEmpty());
    const QList<LessonStruct> lessons = books.front().data();
    // Index 20 is read below, so at least 21 lessons are needed; ASSERT ends the test before an
    // access past the end.
    ASSERT_GT(lessons.size(), 20);
    const QString first = lessons.front().lesson();
    // Takes one UTF-16 unit, so the character has to lie in the Basic Multilingual Plane. It must
    // also be absent from the earlier lessons, or the row would name one of those instead.
    const QChar later = lessons[20].data1().front();  // a character first taught in lesson 21
    const auto rows = test::run(
        searchOutOfRangeCharacters(QString(later), true, true,
                                   SyllabusSelection{QStringLiteral("2024"), books.front().book(), first}, catalogues));
    // Reset before the next ASSERT, which returns from the test on failure and would otherwise
    // leave the root set for later tests.
    AssetFiles::setRoot(QString());
    ASSERT_EQ(rows.size(), 1);
    // Compares the start of the label, because an arrow and the lesson's words may follow the
    // lesson name.
    EXPECT_TRUE(rows.front().lesson().startsWith(lessons[20].lesson())) << rows.front().lesson().toStdString();
}

}  // namespace
}  // namespace quillon
