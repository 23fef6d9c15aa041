// The reader's lesson content and playback on the pack the content pack tool
// made (2015/p grade 1: 1A01 and 1A02, real recordings and timings).

#include "app/custom_code/actions/reader/reader_text_cells.h"
#include "tests/reader/reader_test_fixture.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QSignalSpy>

namespace quillon::test {
namespace {

using namespace std::chrono_literals;

ReaderSelection select2015(const QString& book = QStringLiteral("小学华文"), const QString& lesson = {},
                           const QString& level = {}) {
    return ReaderSelection{QStringLiteral("2015"), book, lesson, level};
}

TEST_F(ReaderTest, ARealLessonShowsWithItsTimingsWordsAndRecording) {
    installGrade1();
    open(select2015({}, QStringLiteral("1A01 这个")));
    ASSERT_FALSE(content_->awaitingPack());
    EXPECT_EQ(content_->currentLesson(), QStringLiteral("1A01 这个"));
    EXPECT_TRUE(content_->lessonText().startsWith(QStringLiteral("这个\n")));
    ASSERT_TRUE(content_->hasTimings());
    // The tool writes one timing per spoken character: the pairing meets every one.
    EXPECT_EQ(content_->timings().size(), countedCharacters(content_->lessonText()));
    EXPECT_EQ(content_->timings().at(0).character, QStringLiteral("这"));
    EXPECT_EQ(content_->pinyinMap().value(QStringLiteral("这")), QStringLiteral("zhè"));
    EXPECT_EQ(content_->pinyinMap().value(QStringLiteral("这个")), QStringLiteral("zhè gè"));
    EXPECT_EQ(content_->translations().value(QStringLiteral("这个")), QStringLiteral("this one"));
    // A vocabulary word with an empty translation is still known, with its pinyin.
    EXPECT_TRUE(content_->translations().contains(QStringLiteral("真的")));
    EXPECT_EQ(content_->pinyinMap().value(QStringLiteral("真的")), QStringLiteral("zhēn de"));
    EXPECT_EQ(content_->themeAsset(), ReaderLessonContent::kDefaultTheme);
    ASSERT_EQ(player_->opened.size(), 1);
    EXPECT_TRUE(player_->opened.first().endsWith(QStringLiteral("/2015/p/grade1/1A01.mp3")));
    EXPECT_EQ(player_->speeds.value(0), 1.0);
}

TEST_F(ReaderTest, TheHighlightFollowsTheRecordingCharacterByCharacter) {
    installGrade1();
    open(select2015());
    const QList<CharacterTiming>& t = content_->timings();
    ASSERT_GE(t.size(), 3);
    QCoro::waitFor(playback_->togglePlayPause());
    EXPECT_TRUE(playback_->isPlaying());
    QSignalSpy moves(playback_.get(), &ReaderPlayback::highlightMoved);
    player_->reportPosition(t[0].start.count());
    player_->reportPosition(t[0].start.count() + 1);  // same character: no new highlight
    player_->reportPosition(t[1].start.count());
    player_->reportPosition(t[1].end.count());  // in the gap before the next character
    player_->reportPosition(t[2].end.count() - 1);
    ASSERT_EQ(moves.size(), 4);
    EXPECT_EQ(moves[0][0].toInt(), 0);
    EXPECT_EQ(moves[1][0].toInt(), 1);
    EXPECT_EQ(moves[2][0].toInt(), -1);
    EXPECT_EQ(moves[3][0].toInt(), 2);
    EXPECT_EQ(playback_->positionMs(), t[2].end.count() - 1);

    // The end of the recording clears the highlight; pressing again plays from the start.
    player_->complete();
    EXPECT_EQ(playback_->highlightedIndex(), -1);
    EXPECT_FALSE(playback_->isPlaying());
    EXPECT_EQ(playback_->positionMs(), 0);
    QCoro::waitFor(playback_->togglePlayPause());
    EXPECT_EQ(player_->seeks.last(), 0);
    EXPECT_TRUE(playback_->isPlaying());
}

TEST_F(ReaderTest, TappingACharacterSeeksWithoutStartingOrStopping) {
    installGrade1();
    open(select2015());
    const QList<CharacterTiming>& t = content_->timings();
    // Paused: the place and highlight move, playback does not start.
    QCoro::waitFor(playback_->seekToCharacter(3));
    EXPECT_EQ(player_->seeks.last(), t[3].start.count());
    EXPECT_EQ(playback_->highlightedIndex(), 3);
    EXPECT_EQ(player_->plays, 0);
    // Playing: it goes on from there.
    QCoro::waitFor(playback_->togglePlayPause());
    QCoro::waitFor(playback_->seekToCharacter(1));
    EXPECT_TRUE(playback_->isPlaying());
    EXPECT_EQ(player_->pauses, 0);
    // A text position maps to its character's timing: "这个\n真" -> 真 at offset 3 is timing 2.
    QCoro::waitFor(playback_->seekToTextPosition(3));
    EXPECT_EQ(playback_->highlightedIndex(), 2);
    // Beyond the last timing: nothing.
    const int seeks = player_->seeks.size();
    QCoro::waitFor(playback_->seekToCharacter(int(t.size())));
    QCoro::waitFor(playback_->seekToCharacter(-1));
    EXPECT_EQ(player_->seeks.size(), seeks);
}

TEST_F(ReaderTest, ATapWhileIdleLoadsTheRecordingFirst) {
    installGrade1();
    open(select2015());
    player_->stop();
    player_->opened.clear();
    QCoro::waitFor(playback_->seekToCharacter(2));
    EXPECT_EQ(player_->opened.size(), 1);
    EXPECT_EQ(playback_->highlightedIndex(), 2);
}

TEST_F(ReaderTest, SpeedChangesAtOnceAndStaysForTheNextLesson) {
    installGrade1();
    open(select2015());
    QCoro::waitFor(playback_->togglePlayPause());
    QCoro::waitFor(playback_->changeSpeed(0.75));
    EXPECT_EQ(player_->speeds.last(), 0.75);
    EXPECT_EQ(playback_->playbackSpeed(), 0.75);
    // The next lesson pauses the playing one and loads its recording at 0.75.
    EXPECT_TRUE(QCoro::waitFor(content_->loadLesson(1)));
    EXPECT_FALSE(playback_->isPlaying());
    EXPECT_EQ(playback_->highlightedIndex(), -1);
    timers_->advance(ReaderPlayback::kAudioLoadDelay);
    timers_->advance(ReaderPlayback::kStopSettle);
    QCoreApplication::processEvents();
    ASSERT_TRUE(player_->opened.last().endsWith(QStringLiteral("1A02.mp3")));
    EXPECT_EQ(player_->speeds.last(), 0.75);
}

TEST_F(ReaderTest, AStaleLessonLoadIsDropped) {
    installGrade1();
    makeReader();
    words_->gated = true;  // the first load stops at its first word lookup
    QCoro::waitFor(content_->loadBookData(select2015()));
    EXPECT_EQ(content_->currentLesson(), QStringLiteral("1A01 这个"));
    words_->gated = false;
    EXPECT_TRUE(QCoro::waitFor(content_->loadLesson(1)));  // "next" while the first still loads
    const QString text = content_->lessonText();
    const QList<CharacterTiming> timings = content_->timings();
    words_->openGate();  // the first load resumes, sees it was replaced, and stops
    QCoreApplication::processEvents();
    timers_->advance(ReaderPlayback::kAudioLoadDelay);
    QCoreApplication::processEvents();
    EXPECT_EQ(content_->currentLesson(), QStringLiteral("1A02 我们"));
    EXPECT_EQ(content_->lessonText(), text);
    EXPECT_EQ(content_->timings(), timings);
    EXPECT_EQ(ready_, 1);
    ASSERT_EQ(player_->opened.size(), 1);
    EXPECT_TRUE(player_->opened.first().endsWith(QStringLiteral("1A02.mp3")));
}

// Closing the reader while a load sleeps on a timer (the 50 ms before a
// lesson's recording, or the settle after stopping the previous one) ends
// that wait with the reader: its timer is cancelled and the coroutine ends.
TEST_F(ReaderTest, ClosingTheReaderEndsTheLoadThatWaitsOnATimer) {
    installGrade1();
    const auto closeWhileWaiting = [this](bool afterAStop) {
        SCOPED_TRACE(afterAStop ? "settle after a stop" : "delay before a load");
        makeReader();
        QCoro::waitFor(content_->loadBookData(select2015()));
        waitUntil([&] { return !content_->isLoading(); }, 2000);
        QCoreApplication::processEvents();
        if (afterAStop) {
            timers_->advance(ReaderPlayback::kAudioLoadDelay);
            ASSERT_EQ(player_->opened.size(), 1);
            ASSERT_TRUE(QCoro::waitFor(content_->loadLesson(1)));
            QCoreApplication::processEvents();
            timers_->advance(ReaderPlayback::kAudioLoadDelay);  // the player stops and settles
            ASSERT_EQ(player_->stops, 1);
        }
        ASSERT_EQ(timers_->pendingCount(), 1);
        QPointer<FakeLessonPlayer> player(player_);
        playback_.reset();
        EXPECT_TRUE(player.isNull());
        EXPECT_EQ(timers_->pendingCount(), 0);
        // Had the wait outlived the reader, this would resume it on a player that is gone.
        timers_->advance(ReaderPlayback::kStopSettle);
        QCoreApplication::processEvents();
    };
    closeWhileWaiting(false);
    closeWhileWaiting(true);
}

TEST_F(ReaderTest, TimingsComeFromTheCatalogueBooksSeries) {
    installGrade1();
    // A remembered book the catalogue lacks: all books stay, and every file of
    // the lesson comes from the catalogue book's series ("p"), not "phigh".
    open(select2015(QStringLiteral("小学高级华文"), QStringLiteral("1A02 另一个名字")));
    EXPECT_EQ(content_->bookCode(), QStringLiteral("p"));
    EXPECT_EQ(content_->currentLesson(), QStringLiteral("1A02 我们"));  // found by its code
    EXPECT_FALSE(content_->lessonText().isEmpty());
    EXPECT_TRUE(content_->hasTimings());
    EXPECT_TRUE(player_->opened.value(0).endsWith(QStringLiteral("/p/grade1/1A02.mp3")));
}

TEST_F(ReaderTest, LevelFilterAndLessonChoice) {
    open(select2015({}, QStringLiteral("9Z99 无"), QStringLiteral("1b")));
    ASSERT_EQ(content_->activeLessons().size(), 1u);  // level 1B: only 1B01
    EXPECT_EQ(content_->currentLesson(), QStringLiteral("1B01 生日快乐"));
    EXPECT_TRUE(content_->themeAsset().endsWith(QStringLiteral("theme_celebration.png")));
    EXPECT_FALSE(QCoro::waitFor(content_->loadLesson(1)));  // outside the list: nothing happens
    EXPECT_FALSE(QCoro::waitFor(content_->loadLesson(-1)));
    EXPECT_EQ(content_->currentLesson(), QStringLiteral("1B01 生日快乐"));

    content_.reset();
    open(select2015({}, {}, QStringLiteral("6A")));  // a level without lessons lists all
    EXPECT_EQ(content_->activeLessons().size(), 3u);
    EXPECT_EQ(content_->currentLessonIndex(), 0);
}

TEST_F(ReaderTest, ALessonWithoutItsPackWaitsAndQueuesEveryYear) {
    open(ReaderSelection{QStringLiteral("2024"), QStringLiteral("小学华文"), QStringLiteral("1B01"), {}});
    EXPECT_TRUE(content_->awaitingPack());
    EXPECT_TRUE(content_->lessonText().isEmpty());
    EXPECT_FALSE(content_->hasTimings());
    EXPECT_TRUE(content_->timingNotice().isEmpty());  // nothing to highlight yet: no notice
    EXPECT_EQ(content_->syllabusCandidates(), (QStringList{QStringLiteral("2024"), QStringLiteral("2015")}));
    // Both years are asked for, the first one first.
    EXPECT_EQ(store_.history.value(0).first, QStringLiteral("2024/p/1"));
    EXPECT_EQ(store_.historyOf(QStringLiteral("2015/p/1")).value(0).status, GradeDownloadStatus::downloading);
    EXPECT_TRUE(player_->opened.isEmpty());
}

TEST_F(ReaderTest, ABadTimingFileLeavesTheTextWithoutHighlightAndANotice) {
    installGrade1();
    open(select2015());
    ASSERT_TRUE(content_->hasTimings());
    const QString file = docs() + QStringLiteral("/quill_content/books/2015/p/grade1/1A02_timing.json");
    for (const QByteArray& bad :
         {QByteArrayLiteral(R"({"timings":[{"start_ms":"x","end_ms":5}]})"),
          QByteArrayLiteral(R"({"timings":[{"start_ms":-10,"end_ms":5}]})"), QByteArrayLiteral("{broken")}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bad);
        f.close();
        EXPECT_TRUE(QCoro::waitFor(content_->loadLesson(1)));
        EXPECT_FALSE(content_->lessonText().isEmpty());
        EXPECT_FALSE(content_->hasTimings()) << bad.constData();  // the previous lesson's timings are gone
        EXPECT_FALSE(content_->timingNotice().isEmpty());
        playback_->updateHighlightedSegment(300);
        EXPECT_EQ(playback_->highlightedIndex(), -1);
    }
}

TEST_F(ReaderTest, FewerTimingsThanCharactersHighlightWhatTheyCover) {
    installGrade1();
    const QString file = docs() + QStringLiteral("/quill_content/books/2015/p/grade1/1A01_timing.json");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(R"({"timings":[{"start_ms":0,"end_ms":100},{"start_ms":100,"end_ms":200}]})");
    f.close();
    open(select2015());
    ASSERT_EQ(content_->timings().size(), 2);
    playback_->updateHighlightedSegment(150);
    EXPECT_EQ(playback_->highlightedIndex(), 1);
    const int seeks = player_->seeks.size();
    QCoro::waitFor(playback_->seekToCharacter(5));  // no timing for it
    EXPECT_EQ(player_->seeks.size(), seeks);
}

TEST_F(ReaderTest, ARecordingThatDoesNotDecodeGivesANoticeNotACrash) {
    installGrade1();
    makeReader();
    player_->failOpening = true;
    open(select2015());
    EXPECT_FALSE(content_->lessonText().isEmpty());
    EXPECT_FALSE(playback_->audioNotice().isEmpty());
    QCoro::waitFor(playback_->togglePlayPause());
    EXPECT_EQ(player_->plays, 0);
}

TEST_F(ReaderTest, ACatalogueThatCannotBeReadIsAnError) {
    makeReader(QByteArrayLiteral("{not a list"));
    QCoro::waitFor(content_->loadBookData(select2015()));
    EXPECT_FALSE(content_->isLoading());
    EXPECT_TRUE(content_->errorMessage().startsWith(QStringLiteral("Failed to load book data: ")));
    content_.reset();
    makeReader(QByteArrayLiteral("[]"));
    QCoro::waitFor(content_->loadBookData(select2015()));
    EXPECT_TRUE(content_->errorMessage().isEmpty());
    EXPECT_TRUE(content_->currentLesson().isEmpty());
    EXPECT_TRUE(content_->activeLessons().empty());
}

}  // namespace
}  // namespace quillon::test
