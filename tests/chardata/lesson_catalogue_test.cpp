// Lesson catalogues: file format, lesson order, the 2024/2015 merge, the
// book path map, and the shipped catalogues.

#include "app/backend/sqlite/asset_files.h"
#include "app/custom_code/actions/chardata/lesson_catalogues.h"
#include "app/custom_code/actions/chardata/lesson_order.h"
#include "tests/chardata/chardata_fixtures.h"
#include "tests/support/test_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <numeric>
#include <vector>

namespace quillon {
namespace {

using json = nlohmann::ordered_json;

QStringList lessonNames(const BookStruct& book) {
    QStringList names;
    for (const LessonStruct& l : book.data()) names.append(l.lesson());
    return names;
}

LessonStruct lesson(const char* name, const char* data1 = "", const char* data2 = "") {
    return LessonStruct(
        {.lesson = QString::fromUtf8(name), .data1 = QString::fromUtf8(data1), .data2 = QString::fromUtf8(data2)});
}

// A temporary asset folder with catalogue files.
class CatalogueAssets {
public:
    // The asset root is shared by the whole process, so it is set for the lifetime of this object
    // and cleared in the destructor. The destructor body runs before dir is removed, so the root
    // never points at a deleted folder. Two of these objects must not overlap.
    CatalogueAssets() { AssetFiles::setRoot(dir.path()); }
    ~CatalogueAssets() { AssetFiles::setRoot(QString()); }
    // Creates the parent folders first, as an asset name may contain some. Opening with WriteOnly
    // truncates, so writing the same asset again replaces it, which the loader tests use to swap
    // in broken content.
    void write(const QString& asset, const QByteArray& content) {
        const QString path = dir.filePath(asset);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
    }
    QTemporaryDir dir;
};

TEST(LessonOrder, ValuesAndComparison) {
    struct Case {
        const char* lesson;
        int order;
    };
    // The order is (grade - 1) * 1000, plus 100 for term B, plus the two digit number: 2B03 gives
    // 1000 + 100 + 3 = 1103. The code may stand anywhere in the text, so 11A01 counts as 1A01 and
    // the broken 1A0 is passed over for 2B03. Without a full code the result is -1. The last
    // literal is split so that its A is not read as another hex digit.
    for (const Case c :
         {Case{"1A01", 1}, Case{"1B01 春天", 101}, Case{"2A03 x", 1003}, Case{"6B12", 5112}, Case{"3b05 lower", 2105},
          Case{"第 4A07 课", 3007}, Case{"", -1}, Case{"Intro", -1}, Case{"1C01", -1}, Case{"1A1", -1},
          Case{"11A01", 1}, Case{"1A0 2B03", 1103}, Case{"\xef\xbc\x91" "A01", -1}})
        EXPECT_EQ(lessonOrder(QString::fromUtf8(c.lesson)), c.order) << c.lesson;

    // Codes decide first: 1B01 is 101 and 2A01 is 1001.
    EXPECT_LT(compareLessons(QStringLiteral("1B01"), QStringLiteral("2A01")), 0);
    EXPECT_LT(compareLessons(QStringLiteral("1A02 a"), QStringLiteral("1A02 b")), 0);  // same code: by text
    EXPECT_EQ(compareLessons(QStringLiteral("1A02 a"), QStringLiteral("1A02 a")), 0);
    EXPECT_GT(compareLessons(QStringLiteral("Intro"), QStringLiteral("1A01")), 0);  // uncoded after coded
    // Plain text order would put the 0 before the 9. The uncoded title still comes last, even
    // after the highest code.
    EXPECT_GT(compareLessons(QStringLiteral("0 Intro"), QStringLiteral("9B99")), 0);
    // The range test keeps comparing codes alone: a lesson of the range end's
    // code is within the range whatever its title.
    EXPECT_TRUE(isLessonWithinRange(QStringLiteral("1A02 x"), QStringLiteral("1A02 y")));
    // Text order would place y after x and reject this one; equal codes let it in. The next line
    // shows that the limit holds once the codes differ, 3 against 2.
    EXPECT_TRUE(isLessonWithinRange(QStringLiteral("1A02 y"), QStringLiteral("1A02 x")));
    EXPECT_FALSE(isLessonWithinRange(QStringLiteral("1A03"), QStringLiteral("1A02")));
    // Without codes on both sides the text decides, and the end of the range may be uncoded as
    // well.
    EXPECT_TRUE(isLessonWithinRange(QStringLiteral("Apple"), QStringLiteral("Banana")));
    EXPECT_TRUE(isLessonWithinRange(QStringLiteral("1A05"), QStringLiteral("Intro")));  // by text: '1' < 'I'
}

// Checks that the comparison is a consistent order. If coded and uncoded lessons were compared by
// text while two coded ones went by code, the three titles named below would form a circle, and
// the result would hang on the input order.
TEST(LessonOrder, EveryInputOrderSortsToOneResult) {
    // Coded and uncoded lessons, equal codes with different titles, a lower-case
    // term letter, and texts that would order a coded lesson between uncoded
    // ones ("y 2A01" < "yz" < "z 1A01").
    const QStringList sorted{QStringLiteral("z 1A01"), QStringLiteral("1A02 a"), QStringLiteral("1A02 b"),
                             QStringLiteral("1b02"),   QStringLiteral("y 2A01"), QStringLiteral("Intro"),
                             QStringLiteral("yz")};
    std::vector<int> order(sorted.size());
    // next_permutation reaches all 7! = 5040 orders only when it starts from the ascending one,
    // which iota provides. Indices are permuted instead of the titles because the titles are not
    // in ascending text order.
    std::iota(order.begin(), order.end(), 0);
    int permutation = 0;
    do {
        QList<LessonStruct> lessons;
        for (const int i : order) lessons.append(lesson(sorted[i].toUtf8().constData()));
        sortLessons(lessons);
        QStringList names;
        for (const LessonStruct& l : lessons) names.append(l.lesson());
        // An ASSERT stops at the first wrong order, where an EXPECT could report thousands.
        ASSERT_EQ(names, sorted) << "input order #" << permutation;
        ++permutation;
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(CatalogueFile, BadFilesFailAndOddMembersAreSkipped) {
    // Text that is no JSON, a top level that is no array, an entry that is no object, a scalar
    // member of the wrong type and a cut off file all throw. No partial list comes back from such
    // a file.
    for (const char* bad :
         {"", "not json", "{\"book\": \"x\"}", "[1]", "[{\"book\": 3}]",
          "[{\"book\": \"b\", \"data\": [{\"lesson\": 5}]}]", "[{\"book\": \"b\", \"hasWord\": \"yes\"}]",
          "[{\"book\": \"b\", \"data\": [{\"lesson\": \"1A01\"}]"})
        EXPECT_THROW(parseBooks(QByteArray(bad)), std::exception) << bad;

    // Odd containers are treated more mildly than odd scalars: the 1 and the "x" among the lessons
    // are skipped, and titles or data that are no array leave the field absent instead of
    // throwing.
    const auto books = parseBooks(QByteArray(
        "[{\"book\": \"b\", \"data\": [1, \"x\", {\"lesson\": \"1A01 a\", \"data1\": \"天 地\"}], \"titles\": 7},"
        " {\"data\": {}}]"));
    ASSERT_EQ(books.size(), 2);
    EXPECT_EQ(lessonNames(books[0]), QStringList{QStringLiteral("1A01 a")});
    EXPECT_FALSE(books[0].hasTitles());
    // A book without a name is still kept in the list, with the name absent.
    EXPECT_FALSE(books[1].hasBook());
    EXPECT_FALSE(books[1].hasData());
}

TEST(CatalogueMerge, CompletesThe2024BooksFromTheir2015Namesakes) {
    // The 2024 book names one lesson twice and puts the lessons out of order, so that the merge
    // has both a duplicate to settle and a list to sort.
    const QList<BookStruct> books2024{
        BookStruct({.book = QStringLiteral("小学华文"),
                    .data = QList<LessonStruct>{lesson("1A02 新", "新"), lesson("1A01 天地", "天 地 新"),
                                                lesson("1b01 小", "小"), lesson("1A01 天地", "天地 2024")}})};
    const QList<BookStruct> books2015{
        BookStruct({.book = QStringLiteral("小学华文"),
                    .hasWord = true,
                    .data = QList<LessonStruct>{lesson("1A01 天地", "天 地"), lesson("1A02 旧", "旧"),
                                                lesson("2A01 春", "春"), lesson("1B02 大", "大"), lesson("Intro")},
                    .titles = QList<QString>{QStringLiteral("old")}}),
        BookStruct({.book = QStringLiteral("小学高级华文"), .data = QList<LessonStruct>{lesson("5A01 x")}})};

    // Lessons are matched by their full title, not by code. Four 2024 entries make three titles,
    // and the five of 2015 add four new ones, which gives the 7 expected below; 1A02 appears with
    // both of its titles.
    const auto merged = merge2024With2015Fallback(books2024, books2015);
    ASSERT_EQ(merged.size(), 1);  // a book only in 2015 is not offered
    const BookStruct& b = merged.front();
    EXPECT_EQ(b.book(), QStringLiteral("小学华文"));
    // hasHasWord() asks whether the field is present and hasWord() gives its value. The 2024 book
    // leaves the field out, so both answers depend on the other catalogue.
    EXPECT_TRUE(b.hasHasWord());
    EXPECT_TRUE(b.hasWord());  // from the 2015 book
    // The field is present but holds an empty list, which is different from having no titles at
    // all.
    EXPECT_TRUE(b.hasTitles());
    EXPECT_TRUE(b.titles().isEmpty());  // 2015 titles are never used
    const QStringList names = lessonNames(b);
    ASSERT_EQ(names.size(), 7);
    EXPECT_EQ(names[0], QStringLiteral("1A01 天地"));
    EXPECT_EQ(b.data()[0].data1(), QStringLiteral("天地 2024"));  // the later 2024 duplicate wins
    EXPECT_EQ(names[1], QStringLiteral("1A02 新"));               // same code: by text (U+65B0 before U+65E7)
    EXPECT_EQ(names[2], QStringLiteral("1A02 旧"));
    // The codes in turn are 101, 102 and 1001, with the lower-case b counted like a capital; the
    // uncoded Intro closes the list.
    EXPECT_EQ(names.mid(3), (QStringList{QStringLiteral("1b01 小"), QStringLiteral("1B02 大"),
                                         QStringLiteral("2A01 春"), QStringLiteral("Intro")}));
}

// Covers the overload that works on raw JSON. Keys the structs do not know must survive there,
// both on the book and on the lesson.
TEST(CatalogueMerge, ReaderObjectsKeepTheirKeys) {
    const json books2024 =
        json::parse(R"([{"book": "小学华文", "extra": 1, "data": [{"lesson": "1A02 b", "x": true}]}])");
    const json books2015 =
        json::parse(R"([{"book": "小学华文", "data": [{"lesson": "1A01 a"}, {"lesson": "1A02 b"}]}])");
    const json merged = merge2024With2015Fallback(books2024, books2015);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0]["extra"], 1);
    ASSERT_EQ(merged[0]["data"].size(), 2u);
    EXPECT_EQ(merged[0]["data"][0]["lesson"], "1A01 a");
    // Lesson 1A02 b is in both years. Finding x here shows that the 2024 object was kept whole and
    // not replaced by its 2015 namesake.
    EXPECT_EQ(merged[0]["data"][1]["x"], true);

    // A lesson title that is no string cannot be matched or sorted, so the merge throws instead of
    // dropping it.
    const json badLesson = json::parse(R"([{"book": "小学华文", "data": [{"lesson": 3}]}])");
    EXPECT_THROW(merge2024With2015Fallback(badLesson, books2015), std::exception);
}

TEST(CatalogueLoaders, SyllabusChoiceAndFailures) {
    CatalogueAssets assets;
    // The lessons are out of order on purpose: with a sorted file, the file order and the merged
    // order could not be told apart below.
    const QByteArray text2015 = R"([{"book": "B", "data": [{"lesson": "1A02 b"}, {"lesson": "1A01 a"}]}])";
    assets.write(catalog::kLessons2015, text2015);
    assets.write(catalog::kLessons2024, R"([{"book": "B", "data": [{"lesson": "1A03 c"}]}])");
    assets.write(catalog::kRange2015, text2015);
    // The 2024 range file has a book without lessons, so whatever the merged range shows must come
    // from 2015. The lesson files differ in that 2024 adds a third lesson.
    assets.write(catalog::kRange2024, R"([{"book": "B", "data": []}])");

    // Compared as text, so the 2015 catalogue has to come back byte for byte, not parsed and
    // written again.
    EXPECT_EQ(test::run(loadBooksAssetJsonBySyllabus(QStringLiteral("2015"))), text2015);
    // An unknown syllabus gets the plain 2015 text here, whereas getEffectiveBooksForSyllabus
    // merges for the same value, as the checks below show. The two functions do not share one
    // default.
    EXPECT_EQ(test::run(loadBooksAssetJsonBySyllabus(QStringLiteral("2016"))), text2015);
    const json merged = json::parse(test::run(loadBooksAssetJsonBySyllabus(QStringLiteral("2024"))).toStdString());
    EXPECT_EQ(merged[0]["data"].size(), 3u);

    // 2015 alone keeps the file order; any value but "2015" merges.
    EXPECT_EQ(lessonNames(test::run(getEffectiveBooksForSyllabus(QStringLiteral("2015"))).front()),
              (QStringList{QStringLiteral("1A02 b"), QStringLiteral("1A01 a")}));
    EXPECT_EQ(lessonNames(test::run(getEffectiveBooksForSyllabus(QStringLiteral("2016"))).front()),
              (QStringList{QStringLiteral("1A01 a"), QStringLiteral("1A02 b")}));
    EXPECT_EQ(test::run(getEffectiveCiBooksForSyllabus(QStringLiteral("2024"))).front().data().size(), 3);

    // From here on the files are broken one after another: a wrong top level, a cut off text and a
    // missing file. Each has to surface as an exception from the loader that reads it, not as an
    // empty catalogue.
    assets.write(catalog::kLessons2024, R"({"book": "B"})");
    EXPECT_THROW(test::run(loadBooksAssetJsonBySyllabus(QStringLiteral("2024"))), std::exception);
    assets.write(catalog::kLessons2024, R"([{"book": "B", "data": [)");
    EXPECT_THROW(test::run(getEffectiveCiBooksForSyllabus(QStringLiteral("2024"))), std::exception);
    QFile::remove(assets.dir.filePath(catalog::kRange2015));
    EXPECT_THROW(test::run(getEffectiveBooksForSyllabus(QStringLiteral("2015"))), std::exception);
}

// Book and lesson fall back separately. An unknown book gives the first book, and the remembered
// lesson is still used if that book has it, so Z with 1A02 b becomes A with 1A02 b. Otherwise the
// first lesson is taken. A book without lessons, or no books at all, leaves empty strings.
TEST(CatalogueLoaders, RememberedBookAndLessonOrTheFirstOnes) {
    const QList<BookStruct> books{
        BookStruct({.book = QStringLiteral("A"), .data = QList<LessonStruct>{lesson("1A01 a"), lesson("1A02 b")}}),
        BookStruct({.book = QStringLiteral("B")})};
    using P = std::pair<QString, QString>;
    EXPECT_EQ(selectBookAndLesson(books, QStringLiteral("A"), QStringLiteral("1A02 b")), P("A", "1A02 b"));
    EXPECT_EQ(selectBookAndLesson(books, QStringLiteral("Z"), QStringLiteral("1A02 b")), P("A", "1A02 b"));
    EXPECT_EQ(selectBookAndLesson(books, QStringLiteral("Z"), QStringLiteral("9A09")), P("A", "1A01 a"));
    EXPECT_EQ(selectBookAndLesson(books, QStringLiteral("B"), QStringLiteral("1A01 a")), P("B", ""));
    EXPECT_EQ(selectBookAndLesson({}, QStringLiteral("A"), QStringLiteral("x")), P("", ""));
}

TEST(BookPathMap, CodesFromTheMapOrTheFixedTable) {
    CatalogueAssets assets;
    QMap<QString, json> map;
    test::LogCapture log;
    // The temporary folder has no map file yet. Loading then reports false and logs the reason
    // without throwing, and the lookups go on with the empty map.
    EXPECT_FALSE(loadBookPathMap(map));
    EXPECT_TRUE(log.contains(QStringLiteral("⚠️ Failed to load book_path_map.json: ")));
    EXPECT_EQ(bookCodeByName(map, QStringLiteral("小学高级华文")), QStringLiteral("phigh"));
    EXPECT_EQ(bookCodeByName(map, QStringLiteral("小学基础华文")), QStringLiteral("pbase"));
    // A title unknown to both the map and the fixed table ends at the general code "p".
    EXPECT_EQ(bookCodeByName(map, QStringLiteral("别的书")), QStringLiteral("p"));

    // One good entry and two odd ones: a code that is no string and an entry that is no object.
    // Neither spoils the file. The odd ones are passed over, so one title gets its code from the
    // fixed table and the other gets "p".
    assets.write(catalog::kBookPathMap, R"({"小学华文": {"code": "px"}, "小学高级华文": {"code": 3}, "别的书": "q"})");
    EXPECT_TRUE(loadBookPathMap(map));
    EXPECT_EQ(bookCodeByName(map, QStringLiteral("小学华文")), QStringLiteral("px"));
    EXPECT_EQ(bookCodeByName(map, QStringLiteral("小学高级华文")), QStringLiteral("phigh"));
    EXPECT_EQ(bookCodeByName(map, QStringLiteral("别的书")), QStringLiteral("p"));

    assets.write(catalog::kBookPathMap, "[1, 2]");
    EXPECT_FALSE(loadBookPathMap(map));  // not an object: the map is kept
    // The code px is still there from the earlier load, so a failed reload must not clear the map
    // before it knows that the new content is usable.
    EXPECT_EQ(bookCodeByName(map, QStringLiteral("小学华文")), QStringLiteral("px"));
}

TEST(ShippedCatalogues, ParseAndMergeIntoOneOrderedBook) {
    // Points the shared root at the real assets in the source tree, so this test fails when an
    // edited catalogue no longer parses or merges.
    AssetFiles::setRoot(QDir(test::sourceDir()).filePath(QStringLiteral("assets/app_assets")));
    const auto books = test::run(getEffectiveCiBooksForSyllabus(QStringLiteral("2024")));
    const auto range = test::run(getEffectiveBooksForSyllabus(QStringLiteral("2024")));
    // Reset before the first ASSERT, because a failing ASSERT returns at once and would leave the
    // root set for the tests that follow.
    AssetFiles::setRoot(QString());
    ASSERT_EQ(books.size(), 1);
    ASSERT_EQ(range.size(), 1);
    const QList<LessonStruct> lessons = books.front().data();
    ASSERT_EQ(lessons.size(), 120);  // grades 1-4 of 2024, 5-6 of 2015
    // Neighbours must rise strictly, which rules out two lessons with the same code. An uncoded
    // lesson has order -1 and would fail after any other.
    for (qsizetype i = 1; i < lessons.size(); ++i)
        EXPECT_LT(lessonOrder(lessons[i - 1].lesson()), lessonOrder(lessons[i].lesson()));
    EXPECT_TRUE(lessons.front().lesson().startsWith(QStringLiteral("1A01 ")));
    EXPECT_TRUE(lessons.back().lesson().startsWith(QStringLiteral("6B10 ")));
    // The range and the lesson catalogue come from separate files, and their merged lists must
    // have the same titles in the same order.
    EXPECT_EQ(lessonNames(range.front()), lessonNames(books.front()));
}

}  // namespace
}  // namespace quillon
