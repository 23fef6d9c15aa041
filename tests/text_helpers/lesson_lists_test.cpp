// Picking books and lessons, lesson word lists and card positions.

#include "app/loomwork/custom_functions/text_helpers/lesson_lists.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quillon {
namespace {

// Builds a lesson with a fixed name. A nullopt list is unset, which differs from a list set to the
// empty string.
LessonStruct lesson(std::optional<QString> data1, std::optional<QString> data2) {
    return LessonStruct({.lesson = u"第一课"_s, .data1 = data1, .data2 = data2});
}

TEST(LessonLists, SelectsTheFirstMatchingBookAndLesson) {
    const LessonStruct a({.lesson = u"一"_s, .data1 = u"x"_s});
    const LessonStruct a2({.lesson = u"一"_s, .data1 = u"second"_s});
    const LessonStruct unnamed({.data1 = u"u"_s});
    const BookStruct first({.book = u"1A"_s, .data = QList<LessonStruct>{unnamed, a, a2}});
    const BookStruct second({.book = u"1A"_s});
    const BookStruct nameless;
    const QList<BookStruct> books{nameless, first, second};

    const auto book = getSelectedBook(books, u"1A"_s);
    // Stops the test here when nothing was found, because the next line dereferences the result.
    ASSERT_TRUE(book.has_value());
    // Both books are called "1A", so only object identity shows that the first one was chosen.
    EXPECT_TRUE(book->isSameObject(first));
    EXPECT_TRUE(getSelectedBook(books, QString())->isSameObject(nameless));  // unset name counts as ""
    EXPECT_EQ(getSelectedBook(books, u"2A"_s), std::nullopt);

    // The later lesson with the same name holds "second", so a search that kept the last match
    // would fail here.
    EXPECT_TRUE(getSelectedLesson(book, u"一"_s)->isSameObject(a));
    EXPECT_TRUE(getSelectedLesson(book, u""_s)->isSameObject(unnamed));
    EXPECT_EQ(getSelectedLesson(book, u"二"_s), std::nullopt);
    EXPECT_EQ(getSelectedLesson(std::nullopt, u"一"_s), std::nullopt);
    EXPECT_EQ(getSelectedLesson(second, u"一"_s), std::nullopt);  // a book without lessons
}

// With false only data2 is read. Text without spaces is split into characters and text with spaces
// into words; repeats keep their first place, so "朋友 学校 朋友" gives two items.
TEST(LessonLists, ReadListOfTheWordsToWrite) {
    EXPECT_EQ(getReadList(lesson({}, u"春夏秋冬风雨"_s), false),
              QStringList({u"春"_s, u"夏"_s, u"秋"_s, u"冬"_s, u"风"_s, u"雨"_s}));
    EXPECT_EQ(getReadList(lesson({}, u"朋友 学校 朋友"_s), false), QStringList({u"朋友"_s, u"学校"_s}));
    // A list of spaces gives an empty result in this mode, but an empty string gives nullopt.
    EXPECT_EQ(getReadList(lesson({}, u"   "_s), false), QStringList());
    // The double space and the trailing one produce no empty items.
    EXPECT_EQ(getReadList(lesson({}, u"大  小 "_s), false), QStringList({u"大"_s, u"小"_s}));
    EXPECT_EQ(getReadList(lesson({}, u"人人口"_s), false), QStringList({u"人"_s, u"口"_s}));
    // A character outside the Basic Multilingual Plane is one item, not two halves.
    EXPECT_EQ(getReadList(lesson({}, u"𠀀天𠀀"_s), false), QStringList({u"𠀀"_s, u"天"_s}));
    // Text in data1 does not count in this mode, so the lesson has no list.
    EXPECT_EQ(getReadList(lesson(u"只读"_s, {}), false), std::nullopt);
    EXPECT_EQ(getReadList(lesson({}, u""_s), false), std::nullopt);
    EXPECT_EQ(getReadList(std::nullopt, false), std::nullopt);
}

// With true the items of data1 come first and those of data2 follow. "上学" stands in both lists and
// appears once, at its place in the first.
TEST(LessonLists, ReadListOfBothLists) {
    EXPECT_EQ(getReadList(lesson(u"我们 上学"_s, u"上学 天"_s), true), QStringList({u"我们"_s, u"上学"_s, u"天"_s}));
    // Items are kept as they are; only blank ones are dropped.
    EXPECT_EQ(getReadList(lesson(u"a\t b"_s, {}), true), QStringList({u"a\t"_s, u"b"_s}));
    EXPECT_EQ(getReadList(lesson(u""_s, u""_s), true), std::nullopt);
    EXPECT_EQ(getReadList(lesson({}, {}), true), std::nullopt);
    // Unlike the single-list mode, two blank lists give nullopt here and not an empty list.
    EXPECT_EQ(getReadList(lesson(u"  "_s, u" "_s), true), std::nullopt);
    EXPECT_EQ(getReadList(std::nullopt, true), std::nullopt);
}

TEST(LessonLists, CardPositionText) {
    QList<ZiCardStruct> cards;
    // The words run from "0" to "11", so the card with word "2" sits at index 2 and is shown as
    // position 3.
    for (int i = 0; i < 12; ++i) cards << ZiCardStruct({.word = QString::number(i), .ziData = QList<ZiDataStruct>{}});
    // An equal card that is another object is found by value.
    const ZiCardStruct third({.word = u"2"_s, .ziData = QList<ZiDataStruct>{}});
    EXPECT_EQ(getCardIndexString(cards, third), u"3 / 12"_s);
    // A card that is not in the list is shown as position 0, with the total unchanged.
    EXPECT_EQ(getCardIndexString(cards, ZiCardStruct({.word = u"x"_s})), u"0 / 12"_s);
    EXPECT_EQ(getCardIndexString({}, third), u"0 / 0"_s);
}

}  // namespace
}  // namespace quillon
