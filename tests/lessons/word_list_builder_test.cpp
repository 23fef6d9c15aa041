// Building the selected lesson's cards and word list on the shipped word
// database: both modes, bracketed entries, the polyphone table, the pinyin
// seed, and what a failed or overtaken build publishes.

#include "app/backend/config/deployment_settings.h"
#include "app/backend/content/book_content_manager.h"
#include "app/custom_code/actions/lessons/book_list.h"
#include "app/custom_code/actions/lessons/lesson_word_list_builder.h"
#include "app/custom_code/games/data/game_data_provider.h"
#include "tests/chardata/chardata_fixtures.h"
#include "tests/content/manual_content_clock.h"
#include "tests/content/recording_grade_store.h"
#include "tests/lessons/lessons_test_fixture.h"
#include "tests/support/test_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSemaphore>

#include <memory>

using namespace quillon;
using namespace quillon::test;
using namespace std::chrono_literals;

namespace {

using WordListBuilder = LessonsTest;

TEST_F(WordListBuilder, WordCardsKeepWhatBracketsShowAndTakeTheWordsPinyin) {
    select({lesson("3A03 弹琴", "弹(琴) 弹（琴） 弹 (琴) 𠀀 ab")}, "3A03 弹琴", true, "识读字");
    EXPECT_EQ(build(), (QStringList{"弹", "弹（琴）", "弹", "", "𠀀", "ab"}));
    EXPECT_EQ(state().wordList(), (QStringList{"弹", "弹（琴）", "弹", "", "𠀀", "ab"}));
    EXPECT_EQ(cardWords(), (QStringList{"弹", "弹（琴）", "弹", "𠀀", "ab"}));
    const QList<ZiCardStruct> cards = state().ziCardList();

    ASSERT_EQ(cards[0].ziData().size(), 1);
    const ZiDataStruct inParens = cards[0].ziData()[0];
    EXPECT_EQ(inParens.zi(), QStringLiteral("弹"));
    EXPECT_EQ(inParens.ci(), QStringLiteral("弹琴"));
    EXPECT_EQ(inParens.ciPinyin(), QStringLiteral("tan2 qin2"));
    EXPECT_EQ(inParens.pinyin(), QStringLiteral("tan2"));
    EXPECT_FALSE(inParens.strokes().isEmpty());

    ASSERT_EQ(cards[1].ziData().size(), 2);  // full-width brackets hide nothing
    EXPECT_EQ(cards[1].ziData()[1].zi(), QStringLiteral("琴"));
    EXPECT_EQ(cards[1].ziData()[1].pinyin(), QStringLiteral("qin2"));

    ASSERT_EQ(cards[2].ziData().size(), 1);  // one character: the lesson's reading from the table
    EXPECT_EQ(cards[2].ziData()[0].pinyin(), QStringLiteral("tan2"));
    EXPECT_EQ(cards[2].ziData()[0].ci(), QString());
    EXPECT_FALSE(cards[0].ziData()[0].isSameObject(cards[2].ziData()[0]));

    ASSERT_EQ(cards[3].ziData().size(), 1);  // outside the Basic Multilingual Plane: one character
    EXPECT_EQ(cards[3].ziData()[0].zi(), QStringLiteral("𠀀"));
    EXPECT_EQ(cards[3].ziData()[0].pinyin(), QString());  // not in the database
    EXPECT_EQ(cards[3].ziData()[0].strokes(), QString());
    EXPECT_TRUE(cards[4].ziData().isEmpty());  // no Chinese character

    // Elsewhere 弹 reads as the database has it.
    select({lesson("3A02 子弹", "弹")}, "3A02 子弹", true, "识读字");
    build();
    EXPECT_EQ(records()[0].pinyin(), QStringLiteral("dan4"));
}

TEST_F(WordListBuilder, CharacterCardsTakeTheFirstWordTheyCameFrom) {
    for (const QString& list : {QStringLiteral("天 天空 空气 𠀀"), QStringLiteral("天空 空气 天 𠀀")}) {
        SCOPED_TRACE(list.toStdString());
        select({lesson("1A01 天空", {}, list)}, "1A01 天空", false);
        EXPECT_EQ(build(), (QStringList{"天", "空", "气"}));
        const QList<ZiDataStruct> r = records();
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(r[0].ci(), QString());  // 天 is a token of its own
        EXPECT_EQ(r[0].pinyin(), QStringLiteral("tian1"));
        EXPECT_EQ(r[1].ci(), QStringLiteral("天空"));
        EXPECT_EQ(r[1].ciPinyin(), QStringLiteral("tian1 kong1"));
        EXPECT_EQ(r[1].pinyin(), QStringLiteral("kong1"));
        EXPECT_EQ(r[1].translation(), QStringLiteral("sky"));
        EXPECT_EQ(r[2].ci(), QStringLiteral("空气"));
    }
    // The polyphone table, and a word's syllable over it.
    select({lesson("3A03 弹", {}, "弹 倒")}, "3A03 弹", false);
    build();
    EXPECT_EQ(records()[0].pinyin(), QStringLiteral("tan2"));
    EXPECT_EQ(records()[1].pinyin(), QStringLiteral("dao3"));  // 倒 is listed for 3A09 only
    select({lesson("3A03 弹", "子弹")}, "3A03 弹", false, "识读字");
    build();
    EXPECT_EQ(records()[0].zi(), QStringLiteral("子"));
    EXPECT_EQ(records()[1].pinyin(), QStringLiteral("dan4"));
}

TEST_F(WordListBuilder, AShippedPolyphoneLessonReadsItsCharactersAsTheDatabaseHasThem) {
    // Lesson 3A03 of the shipped 2015 catalogue holds 倒 but not 弹; the table's 倒 belongs to 3A09.
    state().bookList() = lessonBooksForSyllabus("2015");
    state().setSelectedBookName("小学华文");
    state().setSelectedLesson("3A03 仍然");
    state().setIsCiMode(false);
    EXPECT_EQ(build(), (QStringList{"仍", "男", "钱", "破", "网", "热", "助", "倒", "育", "属", "坐", "帝"}));
    EXPECT_EQ(records()[7].pinyin(), QStringLiteral("dao3"));
    for (const ZiDataStruct& r : records()) EXPECT_FALSE(r.strokes().isEmpty()) << r.zi().toStdString();
}

TEST_F(WordListBuilder, PlaceholderCardWhenNothingMakesACard) {
    struct Case {
        const char* name;
        QList<LessonStruct> lessons;
        QString selected;
        bool wordCards;
    };
    const QList<Case> cases{
        {"no book", {}, "1A01 x", false},
        {"lesson without data", {lesson("1A01 x", {})}, "1A01 x", false},
        {"every entry in parentheses", {lesson("1A01 x", {}, "(天) (地)")}, "1A01 x", true},
        {"unbalanced brackets", {lesson("1A01 x", {}, "(天(地 (人")}, "1A01 x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.lessons, c.selected, c.wordCards);
        if (c.lessons.isEmpty()) state().bookList().clear();
        build();
        ASSERT_EQ(state().ziCardList().size(), 1);
        EXPECT_EQ(state().ziCardList()[0].word(), QString());
        EXPECT_TRUE(state().ziCardList()[0].ziData().isEmpty());
    }
}

TEST_F(WordListBuilder, TheCurrentLessonsTokensWinInThePinyinSeed) {
    select({lesson("3A02 a", "弹 琴"), lesson("3A03 b", "弹"), lesson("3A04 c", "瑟")}, "3A03 b", true);
    build();
    EXPECT_EQ(GameDataProvider::cachedPinyin("弹"), QStringLiteral("tan2"));  // 3A03's reading, not 3A02's
    EXPECT_EQ(GameDataProvider::cachedPinyin("琴"), QStringLiteral("qin2"));  // an earlier lesson
    EXPECT_EQ(GameDataProvider::cachedPinyin("瑟"), QString());               // a later lesson
    select({lesson("3A02 a", "弹")}, "3A02 a", true);
    build();
    EXPECT_EQ(GameDataProvider::cachedPinyin("弹"), QStringLiteral("dan4"));
    EXPECT_EQ(GameDataProvider::cachedPinyin("琴"), QString());  // replaced whole
}

// The app keeps one builder: what it read for an earlier build must not
// change what a later one seeds, nor stand in for a lesson's own reading.
TEST_F(WordListBuilder, ALaterBuildSeedsWhatAFreshBuilderWould) {
    const QList<LessonStruct> book = {lesson("3A02 a", "弹 琴"), lesson("3A03 b", "弹")};
    LessonWordListBuilder kept(state(), database(), nullptr);
    select(book, "3A02 a", true);
    run(kept.updateCiList());
    EXPECT_EQ(GameDataProvider::cachedPinyin("弹"), QStringLiteral("dan4"));
    select(book, "3A03 b", true);
    run(kept.updateCiList());
    EXPECT_EQ(GameDataProvider::cachedPinyin("弹"), QStringLiteral("tan2"));  // 3A03's own reading wins
    EXPECT_EQ(GameDataProvider::cachedPinyin("琴"), QStringLiteral("qin2"));  // read before, seeded again
    select(book, "3A02 a", true);
    run(kept.updateCiList());
    EXPECT_EQ(GameDataProvider::cachedPinyin("弹"), QStringLiteral("dan4"));
}

// The cards take nothing from the games' pinyin seed: they are out while the
// seed is still to read, and the build completes with the seed in.
TEST_F(WordListBuilder, TheCardsAreOutBeforeThePinyinSeedIsIn) {
    select({lesson("3A02 a", "弹 琴"), lesson("3A03 b", "弹")}, "3A03 b", true, "识读字");
    state().setZiCardList({ZiCardStruct({.word = "old"})});
    GameDataProvider::setLessonPinyinCache({});
    // The reading thread busy until released: the seed waits behind it.
    auto held = std::make_shared<QSemaphore>();
    std::function<void(SqliteDatabase&)> hold = [held](SqliteDatabase&) { held->acquire(); };
    QFuture<QString> busy = database().readInBackground(std::move(hold));
    LessonWordListBuilder builder(state(), database(), nullptr);
    QCoro::Task<QStringList> building = builder.updateCiList();
    EXPECT_EQ(cardWords(), QStringList{"弹"});
    EXPECT_EQ(GameDataProvider::cachedPinyin("琴"), QString());
    held->release();
    busy.waitForFinished();
    EXPECT_EQ(run(std::move(building)), QStringList{"弹"});
    EXPECT_EQ(GameDataProvider::cachedPinyin("琴"), QStringLiteral("qin2"));
    EXPECT_EQ(cardWords(), QStringList{"弹"});
}

TEST_F(WordListBuilder, ADatabaseErrorPublishesNeitherList) {
    select({lesson("1A01 x", {}, "天")}, "1A01 x", false);
    state().setWordList({"old"});
    state().setZiCardList({ZiCardStruct({.word = "old"})});
    QTemporaryDir empty;
    SQLiteManager closed(WordDatabaseLocations{empty.path(), empty.filePath("none.db")});
    LessonWordListBuilder builder(state(), closed, nullptr);
    EXPECT_THROW(run(builder.updateCiList()), SqliteError);
    EXPECT_EQ(state().wordList(), QStringList{"old"});
    EXPECT_EQ(cardWords(), QStringList{"old"});
}

// The build waits for its pack, gives up after 30 s and retries in the
// background; the retry publishes context only while no newer build ran.
TEST_F(WordListBuilder, ABackgroundRetryOvertakenByANewSelectionPublishesNothing) {
    for (const bool overtaken : {false, true}) {
        SCOPED_TRACE(overtaken ? "overtaken" : "current");
        QTemporaryDir docs;
        config::DeploymentSettings settings;  // no content server
        auto clock = std::make_shared<ManualContentClock>();
        RecordingGradeStore store;
        BookContentManager content(BookContentManager::Services{nullptr, &settings, clock, &store, docs.path(), {}});
        store.setGradeState("2024/p/3", {GradeDownloadStatus::downloading, 0.0});
        store.setGradeState("2024/p/4", {GradeDownloadStatus::ready, 0.0});
        LessonWordListBuilder builder(state(), database(), &content);

        state().setSelectedSyllabus("2024");
        select({lesson("3A03 a", {}, "天"), lesson("4A01 b", {}, "地")}, "3A03 a", false);
        state().setZiCardList({});
        auto first = builder.updateCiList();
        // The cards come out before the build waits for the pack (once the pinyin seed is in).
        ASSERT_TRUE(test::waitUntil([this] { return !state().ziCardList().isEmpty(); }));
        ASSERT_TRUE(test::waitUntil([&] { return clock->pendingCount() > 0; }));
        clock->advance(30s);
        EXPECT_EQ(run(std::move(first)), QStringList{"天"});
        EXPECT_EQ(
            LessonsTest::logLines().count("[updateCiList] ⚠️ Grade content not ready after 30s for 2024/p/3A03"),
            1);
        QCoreApplication::processEvents();  // the retry starts

        if (overtaken) {
            state().setSelectedLesson("4A01 b");
            EXPECT_EQ(run(builder.updateCiList()), QStringList{"地"});
        }
        // The pack arrives.
        QDir().mkpath(docs.filePath("quill_content/books/2024/p/grade3"));
        QFile segments(docs.filePath("quill_content/books/2024/p/grade3/segments.json"));
        ASSERT_TRUE(segments.open(QIODevice::WriteOnly));
        segments.write(R"({"3A03":{"segments":["天很蓝。"],"chars":{"天":{"segments":[0],"ciyu":["天空"]}}}})");
        segments.close();
        store.setGradeState("2024/p/3", {GradeDownloadStatus::ready, 0.0});
        clock->advance(500ms);
        QCoreApplication::processEvents();

        ASSERT_EQ(state().ziCardList().size(), 1);
        const ZiDataStruct shown = state().ziCardList()[0].ziData()[0];
        EXPECT_EQ(shown.zi(), overtaken ? QStringLiteral("地") : QStringLiteral("天"));
        EXPECT_EQ(shown.contextSegment(), overtaken ? QString() : QStringLiteral("天很蓝。"));
        EXPECT_EQ(shown.contextCiyu(), overtaken ? QString() : QStringLiteral("天空"));
        EXPECT_EQ(LessonsTest::logLines().count("   ✅ Background retry: attached context to 1 characters"),
                  overtaken ? 0 : 1);
        clearLog();
    }
}

}  // namespace
