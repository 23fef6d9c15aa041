// The watch that keeps the selected lesson's card list built: at start, once
// after any number of changes in one frame, never twice for one selection,
// and honest about when it is building; and the lesson a page falls back to.

#include "app/custom_code/actions/lessons/book_list.h"
#include "app/custom_code/actions/lessons/lesson_selection_watch.h"
#include "tests/lessons/lessons_test_fixture.h"
#include "tests/support/test_helpers.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>

using namespace quillon;
using namespace quillon::test;

namespace {

using LessonWatch = LessonsTest;

TEST_F(LessonWatch, BuildsAtStartAndOnceAfterEachFrameOfChanges) {
    installBookList(state());
    QStringList builtFor;
    LessonSelectionWatch watch(state(), [&]() -> QCoro::Task<void> {
        builtFor << state().selectedLesson();
        co_return;
    });
    state().setSelectionChangeHandler([&watch] { watch.selectionMayHaveChanged(); });
    // Changes before start wait for it.
    state().setSelectedLesson(state().bookList()[0].data()[1].lesson());
    QCoreApplication::processEvents();
    EXPECT_TRUE(builtFor.isEmpty());
    watch.start();
    EXPECT_EQ(builtFor, QStringList{state().selectedLesson()});

    // Book, lesson, level and mode changed in one frame: one build, after it.
    const QString third = state().bookList()[0].data()[2].lesson();
    chooseLesson(state(), state().selectedBookName(), third);
    state().setIsCiMode(true);
    EXPECT_EQ(builtFor.size(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(builtFor, (QStringList{builtFor.first(), third}));

    // A picker that builds at once: the check after the frame finds it built.
    const QString fourth = state().bookList()[0].data()[3].lesson();
    state().setSelectedLesson(fourth);
    QCoro::waitFor(watch.rebuild());
    QCoreApplication::processEvents();
    EXPECT_EQ(builtFor.size(), 3);
    EXPECT_TRUE(watch.builtForCurrentSelection());

    // Setting the same values again is no change.
    state().setSelectedLesson(fourth);
    state().setIsCiMode(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(builtFor.size(), 3);
    state().setSelectionChangeHandler({});
}

TEST_F(LessonWatch, BuildingIsTrueOnlyWhileABuildRunsAndAFailureEndsIt) {
    QObject gate;
    bool fail = false;
    LessonSelectionWatch watch(state(), [&]() -> QCoro::Task<void> {
        co_await qCoro(&gate, &QObject::objectNameChanged);
        if (fail) throw std::runtime_error("database is locked");
    });
    int heard = 0;
    watch.addListener([&] { ++heard; });
    EXPECT_FALSE(watch.building());
    watch.start();
    EXPECT_TRUE(watch.building());
    EXPECT_EQ(heard, 1);
    gate.setObjectName("one");
    EXPECT_TRUE(waitUntil([&] { return !watch.building(); }));
    EXPECT_EQ(heard, 2);

    fail = true;
    auto again = watch.rebuild();
    EXPECT_TRUE(watch.building());
    gate.setObjectName("two");
    EXPECT_TRUE(waitUntil([&] { return !watch.building(); }));
    EXPECT_TRUE(logLines().filter("The lesson's card list could not be built: database is locked").size() == 1);
}

TEST_F(LessonWatch, APageWithoutALessonTakesTheFirstOfItsLevel) {
    installBookList(state());
    state().setSelectedLevel("2A");
    state().setSelectedLesson(QString());
    const QStringList choices = lessonChoices(state());
    ASSERT_FALSE(choices.isEmpty());
    for (const QString& lesson : choices) EXPECT_TRUE(lesson.startsWith("2A")) << lesson.toStdString();
    EXPECT_TRUE(ensureLessonSelected(state()));
    EXPECT_EQ(state().selectedLesson(), choices.first());
    // A level the book lacks offers every lesson of the book.
    state().setSelectedLevel("9Z");
    EXPECT_EQ(lessonChoices(state()).size(), state().bookList()[0].data().size());
    // No book list: nothing to choose, nothing chosen.
    state().bookList().clear();
    state().setSelectedLesson(QString());
    EXPECT_TRUE(lessonChoices(state()).isEmpty());
    EXPECT_FALSE(ensureLessonSelected(state()));
}

}  // namespace
