// The book list of the selected syllabus on the shipped catalogues.

#include "app/custom_code/actions/lessons/book_list.h"
#include "app/loomwork/prefs/preferences.h"
#include "tests/lessons/lessons_test_fixture.h"

using namespace quillon;
using namespace quillon::test;

namespace {

using BookList = LessonsTest;

TEST_F(BookList, FollowsTheSyllabusAndMendsTheSelection) {
    state().setSelectedBookName("no such book");
    state().setSelectedLesson("3A05 晚上");
    installBookList(state());  // the stored syllabus: 2024
    ASSERT_EQ(state().bookList().size(), 1);
    EXPECT_EQ(state().bookList()[0].book(), QStringLiteral("小学华文"));
    const QList<LessonStruct> merged = state().bookList()[0].data();
    ASSERT_EQ(merged.size(), 120);  // 2024's four grades and 2015's grades 5 and 6
    EXPECT_EQ(merged[0].data2(), QStringLiteral("有的 一 是 不 了 在 人 有 我"));  // the 2024 lists
    EXPECT_EQ(state().selectedBookName(), QStringLiteral("小学华文"));
    EXPECT_EQ(state().selectedLesson(), merged[0].lesson());
    EXPECT_EQ(state().selectedLevel(), QStringLiteral("1A"));

    chooseLesson(state(), "小学华文", "3A05 晚上");
    EXPECT_EQ(state().selectedLevel(), QStringLiteral("3A"));
    state().setSelectedSyllabus("2015");
    EXPECT_EQ(state().bookList()[0].data()[0].data2(), QStringLiteral("的一是不了在人有"));
    EXPECT_EQ(state().selectedLesson(), QStringLiteral("3A05 晚上"));  // in both editions: kept

    state().setSelectedLesson("9Z99 gone");
    state().bookList().clear();
    state().setSelectedSyllabus("2015");  // unchanged: no refill
    EXPECT_TRUE(state().bookList().isEmpty());
    state().setSelectedSyllabus("2024");
    EXPECT_EQ(state().bookList()[0].data().size(), 120);
    EXPECT_EQ(state().selectedLesson(), state().bookList()[0].data()[0].lesson());

    chooseLesson(state(), "小学华文", "自由");  // no lesson code: the level stays
    EXPECT_EQ(state().selectedLevel(), QStringLiteral("1A"));
}

// A lesson chosen with its book and level reaches the store in one write:
// another store opened on the folder reads all three.
TEST_F(BookList, AChosenLessonIsStoredInOneWrite) {
    installBookList(state());
    chooseLesson(state(), "另一本", "4B02 风");
    EXPECT_EQ(state().selectedBookName(), QStringLiteral("另一本"));
    EXPECT_EQ(state().selectedLesson(), QStringLiteral("4B02 风"));
    EXPECT_EQ(state().selectedLevel(), QStringLiteral("4B"));
    EXPECT_TRUE(state().prefs);  // the store is back in place for the next change

    const auto stored = Preferences::open(storeFolder());
    EXPECT_EQ(stored->getString("lw_selectedBookName"), QStringLiteral("另一本"));
    EXPECT_EQ(stored->getString("lw_selectedLesson"), QStringLiteral("4B02 风"));
    EXPECT_EQ(stored->getString("lw_selectedLevel"), QStringLiteral("4B"));
}

}  // namespace
