// The end of a write pad run and its stroke quiz: the awards with the real
// progress service, the daily records and notices, the quiz's questions on a
// fixed seed, its board and taps, and the mascot's tips.

#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/custom_code/actions/write_pad/write_pad_run_end.h"
#include "app/custom_code/actions/write_pad/write_pad_session.h"
#include "app/custom_code/actions/write_pad/writepad_quiz.h"
#include "app/custom_code/actions/show_game_completion_dialog/game_completion_dialog.h"
#include "app/custom_code/actions/show_game_completion_dialog/show_game_completion_dialog.h"
#include "app/custom_code/games/frame/floating_notice.h"
#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_clock.h"
#include "app/loomwork/util/random_source.h"
#include "app/custom_code/widgets/write_pad_control/write_pad_control.h"
#include "app/custom_code/widgets/writepad_quiz/writepad_quiz_widget.h"
#include "tests/games/game_env.h"

#include <QDir>
#include <QPushButton>

namespace quillon {
namespace {

using test::GameWindow;

// Checks the end of a write pad run from its plain functions up to whole screens: stars and score,
// notices, quiz questions and board geometry first, then the quiz widget and the write pad control
// in a window. Characters come from the app's own stroke database through dbZi, and cardsOf wraps
// them into cards. Time moves by hand through the environment's delays and frames, and randomness
// comes from fixed seeds, so outcomes repeat. The two fixtures take their window down before the
// services its widgets point to.
ZiDataStruct dbZi(const QString& zi, const QString& pinyin = {}) {
    auto db = SqliteDatabase::open(
        QDir(test::sourceDir()).filePath(QStringLiteral("assets/app_assets/assets/sqlite_db_files/vrkword.db")),
        SqliteDatabase::Mode::ReadOnly);
    // The character must be in the database, since the first row is read without a check. Missing
    // medians become an empty string.
    const auto rows = performGetStroke(db.get(), zi);
    return ZiDataStruct({.zi = zi,
                         .strokes = rows.at(0).strokes(),
                         .medians = rows.at(0).medians().value_or(QString()),
                         .pinyin = pinyin});
}

// Makes one card per entry, so a character listed twice gives two cards.
QList<ZiCardStruct> cardsOf(const QList<ZiDataStruct>& zis) {
    QList<ZiCardStruct> cards;
    for (const ZiDataStruct& z : zis) cards.append(ZiCardStruct({.word = z.zi(), .ziData = QList<ZiDataStruct>{z}}));
    return cards;
}

TEST(WritePadRunEnd, AccuracyGivesStarsScoreAndTheServicesReward) {
    const struct {
        int firstTry, expected;
        int stars, score, xp, coins;
    } cases[] = {
        {10, 10, 3, 100, 25, 5},  // perfect
        {9, 10, 3, 90, 25, 5},    // exactly 0.9
        {6, 10, 2, 60, 20, 4},    // exactly 0.6
        {59, 100, 1, 59, 15, 3},  // just below 0.6
        {0, 0, 1, 0, 15, 3},      // nothing expected
        {2, 3, 2, 66, 20, 4},     // the score rounds down
    };
    // The stars and score worked out by writePadRunResult go straight into the real service, so
    // the table pins both steps together. For 2 of 3 the accuracy is 0.666..., which gives score
    // 66 and two stars.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstTry << "/" << c.expected);
        // A new environment per row keeps one row's award from counting in the next one's totals.
        test::GameEnv env;
        const WritePadRunResult r = writePadRunResult(c.firstTry, c.expected);
        EXPECT_EQ(r.stars, c.stars);
        EXPECT_EQ(r.score, c.score);
        // waitFor runs an event loop until the coroutine has finished, so the reward is complete
        // when it is read.
        const GameReward reward =
            QCoro::waitFor(env.progress->awardGameCompletion(QStringLiteral("writepad"), r.score, r.stars));
        EXPECT_EQ(reward.xp, c.xp);
        EXPECT_EQ(reward.coins, c.coins);
        EXPECT_EQ(env.progress->dailyGamesPlayed(), 0);  // the write pad is not a game of the day
    }
}

TEST(WritePadRunEnd, ElapsedTimeAndMissionNotices) {
    EXPECT_EQ(formatElapsed(61'000), QStringLiteral("01:01"));
    // 4,503 seconds are 75 minutes and 3 seconds: minutes run past 59, with no hours field.
    EXPECT_EQ(formatElapsed(4'503'000), QStringLiteral("75:03"));
    // The last 999 ms are dropped, not rounded up to 03:08.
    EXPECT_EQ(formatElapsed(187'999), QStringLiteral("03:07"));
    using N = MissionNotice;
    // The notice depends on what changed between the two states, not on the later state alone:
    // four finished missions give allDone when this step finished the last of them, and none when
    // they were finished before. When writing and the quiz finish together with others still open,
    // writing takes the notice.
    const struct {
        DailyMissions before, now;
        N notice;
    } cases[] = {
        {{false, false}, {true, false}, N::writingDone},
        {{false, false}, {false, true}, N::quizDone},
        // Writing and the quiz are two of the day's missions: with the flash
        // cards and the learning task still open, not all of them are done.
        {{false, true}, {true, true}, N::writingDone},
        {{false, false}, {true, true}, N::writingDone},
        {{false, true, true, true}, {true, true, true, true}, N::allDone},
        {{false, false, true, true}, {true, true, true, true}, N::allDone},
        {{true, false, true, false}, {true, true, true, false}, N::quizDone},
        {{true, true}, {true, true}, N::none},
        {{true, false}, {true, false}, N::none},
        {{true, true, true, true}, {true, true, true, true}, N::none},
    };
    for (const auto& c : cases) EXPECT_EQ(missionNoticeFor(c.before, c.now), c.notice);
}

TEST(WritepadQuiz, QuestionsOnAFixedSeed) {
    // The second argument is the right stroke's number, counted from 1. The choices are up to four
    // consecutive numbers around it, shifted to stay within 1 and the stroke count: for 5 of 10
    // they start two below, at 3, while for 10 of 10 they are pushed back to start at 7.
    EXPECT_EQ(writepadQuizChoices(2, 1), (QList<int>{1, 2}));
    EXPECT_EQ(writepadQuizChoices(3, 2), (QList<int>{1, 2, 3}));
    EXPECT_EQ(writepadQuizChoices(10, 1), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(writepadQuizChoices(10, 10), (QList<int>{7, 8, 9, 10}));
    EXPECT_EQ(writepadQuizChoices(10, 5), (QList<int>{3, 4, 5, 6}));

    const ZiDataStruct shi = dbZi(QStringLiteral("十")), ren = dbZi(QStringLiteral("人")),
                       ma = dbZi(QStringLiteral("馬")), yi = dbZi(QStringLiteral("一"));
    // One-stroke characters and broken data are passed over; a character on two cards may be asked twice.
    const ZiDataStruct broken(
        {.zi = QStringLiteral("木"), .strokes = QStringLiteral("[\"M 0 0 Z\""), .medians = ma.medians()});
    // The outlines of 木 lack their closing bracket and so are not valid JSON. With 一 passed over
    // as well, 十, 人, 馬 and the second 十 remain.
    const QList<ZiCardStruct> cards = cardsOf({shi, yi, ren, broken, ma, shi});
    // Two generators with the same seed, because the first call uses up numbers from its own;
    // sharing one would give the second call different draws.
    WritepadQuizRandom a(11), b(11);
    const QList<WPQQuestion> first = generateWritepadQuizQuestions(cards, 5, a);
    const QList<WPQQuestion> again = generateWritepadQuizQuestions(cards, 5, b);
    // Five were asked for, but four usable cards give four questions: the list is not filled up by
    // repeating.
    ASSERT_EQ(first.size(), 4);
    for (int i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].charData.zi(), again[i].charData.zi());
        EXPECT_EQ(first[i].targetStroke, again[i].targetStroke);
        EXPECT_EQ(first[i].type, again[i].type);
        const int n = int(first[i].strokePaths.size());
        EXPECT_EQ(first[i].strokeMedians.size(), n);
        // targetStroke counts from 0 while the choices show numbers from 1, hence the + 1.
        // correctChoice is an index into the choices, not a stroke number.
        EXPECT_EQ(first[i].choices[first[i].correctChoice], first[i].targetStroke + 1);
        EXPECT_EQ(first[i].choices, writepadQuizChoices(n, first[i].targetStroke + 1));
    }
    WritepadQuizRandom c(11);
    // With more usable cards than wanted, the requested count is the limit.
    EXPECT_EQ(generateWritepadQuizQuestions(cards, 2, c).size(), 2);
    WritepadQuizRandom d(11);
    EXPECT_TRUE(generateWritepadQuizQuestions(cardsOf({yi}), 5, d).isEmpty());
}

TEST(WritepadQuiz, TheNearestStrokeKeepsTheEarlierOfEqualDistancesAndUsesTheViewsMapping) {
    // Data (512, 462) lies at the centre of a 1024 board, as the stroke-order view draws it.
    EXPECT_EQ(writepadQuizBoardPoint({512, 462}, 1024), QPointF(512, 462));
    // Data y grows upwards from a baseline, board y downwards from the top: board y = (924 - y) *
    // size / 1024, and x is just scaled. So y 924 is the top edge at any board size.
    EXPECT_EQ(writepadQuizBoardPoint({0, 924}, 512), QPointF(0, 0));
    const QList<QList<QPointF>> medians{{{100, 500}}, {{300, 500}}, {{200, 300}}};
    // Board 1024: stroke 0 at (100, 424), stroke 1 at (300, 424); (200, 424) is as far from both.
    EXPECT_EQ(findNearestStroke(medians, {200, 424}, 1024), 0);
    // One pixel to the right settles the tie: stroke 1 is 99 away, stroke 0 is 101.
    EXPECT_EQ(findNearestStroke(medians, {201, 424}, 1024), 1);
    // Stroke 2 lies at (200, 624), 276 away, and the other two are more than 470 away. There is no
    // greatest distance beyond which a tap is refused.
    EXPECT_EQ(findNearestStroke(medians, {200, 900}, 1024), 2);  // far from all: still some stroke
    // With no strokes there is no index to give, so the result is empty rather than 0.
    EXPECT_EQ(findNearestStroke({}, {0, 0}, 1024), std::nullopt);
    // Outlines are read with the view's path reader (relative commands too) and mapped the same way.
    const QPainterPath p = writepadQuizOutline(QStringLiteral("M 100 500 l 100 0 l 0 -100 z"), 1024);
    // The path visits (100, 500), (200, 500) and (200, 400). Mapped, these become (100, 424),
    // (200, 424) and (200, 524), so the box hangs below y 424 because of the flip.
    EXPECT_EQ(p.boundingRect(), QRectF(100, 424, 100, 100));
}

// Runs a WritepadQuizWidget against a real progress service and mascot, with delays and animation
// frames advanced by hand. Each report from the quiz is added to results_, so a test can tell a
// missing report from a repeated one.
class QuizScreen : public ::testing::Test {
protected:
    // The quiz holds plain pointers to the environment and the mascot, so its window goes while
    // both still exist.
    void TearDown() override {
        window_.reset();
        GameWindow::settle();
    }
    WritepadQuizWidget* open(QList<ZiCardStruct> cards, quint32 seed = 5) {
        window_ = std::make_unique<GameWindow>(QSize(700, 900));
        WritepadQuizOptions o;
        // The owner may delete the quiz from inside this callback, so with deleteOnComplete_ set
        // the widget is destroyed while it is still reporting.
        o.onComplete = [this](int c, int t, bool s) {
            results_.push_back({c, t, s});
            if (deleteOnComplete_) delete quiz_.data();
        };
        o.cards = std::move(cards);
        o.seed = seed;
        o.progress = env_.progress.get();
        o.mascot = &mascot_;
        o.delays = &env_.delays;
        o.frames = &env_.frames;
        quiz_ = new WritepadQuizWidget(std::move(o));
        // Counted before the window opens, to separate reports made by the constructor from later
        // ones.
        constructed_ = results_.size();
        window_->open(quiz_.data());
        return quiz_.data();
    }
    // Answers the shown question rightly or wrongly.
    void answer(WritepadQuizWidget* quiz, bool right) {
        const WPQQuestion& q = quiz->questions()[quiz->currentIndex()];
        if (q.type == WPQType::identifyStroke) {
            // The next choice, wrapping at the end, is wrong as long as there are at least two.
            // One-stroke characters are passed over when questions are made, so that holds here
            // and for the strokes below.
            const int wrong = (q.correctChoice + 1) % int(q.choices.size());
            quiz->onChoiceTap(right ? q.correctChoice : wrong);
        } else {
            const int stroke = right ? q.targetStroke : (q.targetStroke + 1) % int(q.strokePaths.size());
            // Taps the middle point of the stroke's median, mapped to the board the way the widget
            // maps its own taps. That point lies on the stroke itself, so the nearest-stroke
            // search finds it at distance 0.
            const QList<QPointF>& m = q.strokeMedians[stroke];
            quiz->onCanvasTap(writepadQuizBoardPoint(m[m.size() / 2], quiz->boardRect().width()));
        }
    }
    struct Result {
        int correct, total;
        bool skipped;
        // Lets whole result lists be compared, which checks the number of reports together with
        // their contents.
        bool operator==(const Result&) const = default;
    };
    // Members are built in this order, and the mascot takes references to the progress, clock and
    // random source above it, so it must stay below them.
    test::GameEnv env_;
    ManualMascotClock mascotClock_;
    SeededRandomSource mascotRandom_{3};
    MascotBuddyService mascot_{*env_.progress, mascotClock_, mascotRandom_};
    std::unique_ptr<GameWindow> window_;
    // Becomes null when the widget is deleted, by its window or by the callback, so a test can see
    // that it is gone.
    QPointer<WritepadQuizWidget> quiz_;
    std::vector<Result> results_;
    size_t constructed_ = 0;
    bool deleteOnComplete_ = false;
};

TEST_F(QuizScreen, NoQuestionIsReportedAfterConstructionAndTheOwnerMayDeleteTheQuiz) {
    deleteOnComplete_ = true;
    open(cardsOf({dbZi(QStringLiteral("一")), dbZi(QStringLiteral("乙"))}));
    // A report from the constructor would come before quiz_ is assigned, and the owner's delete
    // would then act on a null pointer. It arrives once the event loop runs.
    EXPECT_EQ(constructed_, 0u);  // nothing during construction
    GameWindow::settle();
    EXPECT_EQ(results_, (std::vector<Result>{{0, 0, true}}));
    EXPECT_TRUE(quiz_.isNull());
}

TEST_F(QuizScreen, FiveRightAnswersEndTheQuizAndOnlyTheFirstTapCounts) {
    const QList<ZiCardStruct> cards =
        cardsOf({dbZi(QStringLiteral("十")), dbZi(QStringLiteral("人")), dbZi(QStringLiteral("大")),
                 dbZi(QStringLiteral("木")), dbZi(QStringLiteral("小"))});
    WritepadQuizWidget* quiz = open(cards);
    ASSERT_EQ(quiz->questions().size(), 5);
    // Both kinds of question must turn up among the five. This rests on the fixed seed, so another
    // seed or other cards can break it without any fault in the quiz.
    bool sawTap = false, sawChoice = false;
    for (int i = 0; i < 5; ++i) {
        sawTap = sawTap || quiz->questions()[i].type == WPQType::tapStroke;
        sawChoice = sawChoice || quiz->questions()[i].type == WPQType::identifyStroke;
        if (i == 0) quiz->grab().save(test::picturePath(QStringLiteral("write_pad/quiz_question.png")));
        answer(quiz, true);
        if (quiz->questions()[i].type == WPQType::identifyStroke) {  // the buttons turn over 200 ms
            EXPECT_EQ(quiz->choiceLook(), 0.0);
            env_.frames.advance(200);
            EXPECT_EQ(quiz->choiceLook(), 1.0);
        }
        // The wrong answer comes while the answered question is still showing. Were it counted,
        // the mascot's run of right answers checked at the end would not reach 5.
        answer(quiz, false);  // a second answer to the same question is ignored
        EXPECT_EQ(quiz->score(), i + 1);
        if (i == 0) quiz->grab().save(test::picturePath(QStringLiteral("write_pad/quiz_answered.png")));
        // Stops one millisecond short to show that the question stays for the full time; the next
        // millisecond moves on, or after the fifth question ends the quiz.
        env_.delays.advance(WritepadQuizWidget::kNextQuestionMs - 1);
        EXPECT_EQ(quiz->currentIndex(), i);
        env_.delays.advance(1);
    }
    EXPECT_TRUE(sawTap && sawChoice);
    EXPECT_EQ(results_, (std::vector<Result>{{5, 5, false}}));
    EXPECT_EQ(mascot_.consecutiveCorrect(), 5);
}

TEST_F(QuizScreen, TheBoardDrawsWhereTheViewDrawsAndATapThereAnswers) {
    // 十 alone: its questions show the character where the stroke-order view puts it.
    WritepadQuizWidget* quiz = open(cardsOf({dbZi(QStringLiteral("十"))}), 1);
    ASSERT_EQ(quiz->questions().size(), 1);
    const WPQQuestion& q = quiz->questions()[0];
    const QImage image = quiz->grab().toImage();
    const QRectF board = quiz->boardRect();
    // A spot near the board's left edge and 40 px below its middle, away from both strokes of 十,
    // serves as the background colour.
    const QColor paper = image.pixelColor((board.topLeft() + QPointF(6, board.height() / 2 + 40)).toPoint());
    for (int stroke = 0; stroke < 2; ++stroke) {
        const QList<QPointF>& m = q.strokeMedians[stroke];
        const QPointF at = board.topLeft() + writepadQuizBoardPoint(m[1], board.width());
        EXPECT_NE(image.pixelColor(at.toPoint()), paper) << "stroke " << stroke;
        // 100 data units lower than the view's place (the old 900 - y) lies off the stroke.
        const QPointF off = board.topLeft() + writepadQuizBoardPoint(m[1] + QPointF(0, -100), board.width());
        // Checked for the horizontal first stroke only: 100 units further down, the vertical one
        // may still be under the probe.
        if (stroke == 0) {
            EXPECT_NE(image.pixelColor(off.toPoint()), image.pixelColor(at.toPoint()));
        }
    }
    // Skip after one right answer reports it as skipped.
    answer(quiz, true);
    // Skipping comes before the delay to the next question has run, so the right answer must
    // already be in the score.
    quiz->skip();
    EXPECT_EQ(results_, (std::vector<Result>{{1, 1, true}}));
}

// Opens a whole WritePadControl whose links to the outside are replaced by recorders: sounds go to
// a list, leaving the page to a counter. A test can then see what the end of a run sets off
// without any real page or sound.
class EndScreen : public ::testing::Test {
protected:
    void TearDown() override {
        window_.reset();
        GameWindow::settle();
    }
    WritePadControl* open(QList<ZiCardStruct> cards) {
        cards_ = std::move(cards);
        window_ = std::make_unique<GameWindow>(QSize(1280, 800));
        WritePadContext c;
        c.game = env_->context;
        c.views.loadGrid = [] { return std::optional<QString>(); };
        // Read from cards_ at each call, so a test can change the cards after the control has been
        // opened.
        c.cards = [this] { return cards_; };
        c.playPinyin = [this](const QString& p) { sounds_ << p; };
        // The prefix tells spoken text from pinyin sounds in the shared list.
        c.speakChinese = [this](const QString& t) { sounds_ << QStringLiteral("tts:") + t; };
        c.mascot = mascot_.get();
        c.quizSeed = 2;
        c.leavePage = [this](QWidget*) {
            ++left_;
            return true;
        };
        auto* pad = new WritePadControl(std::move(c));
        pad->setObjectName(QStringLiteral("WritePadControl"));
        return window_->open(pad);
    }
    // Collects the notices that exist anywhere below the window, whether visible or not.
    QStringList notices() const {
        QStringList out;
        for (FloatingNotice* n : window_->findChildren<FloatingNotice*>()) out << n->text();
        return out;
    }
    // Held by pointer so that a test can swap in a fresh environment between cases.
    std::unique_ptr<test::GameEnv> env_ = std::make_unique<test::GameEnv>();
    ManualMascotClock mascotClock_;
    SeededRandomSource mascotRandom_{3};
    // Made anew with each new game environment: it reads that environment's progress.
    std::unique_ptr<MascotBuddyService> mascot_ = newMascot();
    // Also runs as the initializer of mascot_, so the environment, clock and random source must be
    // declared above that member.
    std::unique_ptr<MascotBuddyService> newMascot() {
        return std::make_unique<MascotBuddyService>(*env_->progress, mascotClock_, mascotRandom_);
    }
    QList<ZiCardStruct> cards_;
    QStringList sounds_;
    int left_ = 0;
    std::unique_ptr<GameWindow> window_;
};

TEST_F(EndScreen, QuizResultsAreAwardedAndRecordedByTheirRatio) {
    // Counts and ratio are passed in directly, without playing the quiz. In these rows 3 of 5
    // still records the day's quiz and 2 of 5 does not, though it earns 15 XP; a skipped quiz
    // earns, records and announces nothing.
    const struct {
        int correct, total;
        bool skipped;
        int xp;  // 0: nothing awarded
        bool recorded;
        const char* notice;
    } cases[] = {
        {4, 5, false, 40, true, "🌟 Excellent! 4/5 correct!"},
        {3, 5, false, 20, true, "👍 Good job! 3/5 correct!"},
        {2, 5, false, 15, false, "💪 Keep practicing! 2/5 correct."},
        {2, 5, true, 0, false, nullptr},
        {0, 0, true, 0, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.correct << "/" << c.total << (c.skipped ? " skipped" : ""));
        // Taken down from the user to the used: the control points to the mascot and the
        // environment, and the mascot refers to the environment's progress. Replacing env_ first
        // would leave both with dangling references.
        window_.reset();
        mascot_.reset();
        env_ = std::make_unique<test::GameEnv>();
        mascot_ = newMascot();
        left_ = 0;
        WritePadControl* pad = open(cardsOf({dbZi(QStringLiteral("十"))}));
        const int xpBefore = env_->progress->totalXP();
        QCoro::waitFor(pad->onQuizComplete(c.correct, c.total, c.skipped));
        EXPECT_EQ(env_->progress->totalXP() - xpBefore, c.xp);
        EXPECT_EQ(env_->progress->dailyQuizCompleted(), c.recorded);
        // A good quiz marks the writing mission too, not just the quiz.
        EXPECT_EQ(env_->progress->dailyWritePadDone(), c.recorded);
        if (c.notice) {
            EXPECT_TRUE(notices().contains(QString::fromUtf8(c.notice))) << notices().join(u'|').toStdString();
            if (c.recorded) {  // the pad's writing mission is done; the flash cards and the learning task are not
                EXPECT_TRUE(notices().contains(QStringLiteral("✏️  Daily mission complete: Writing practice! ✅")));
                EXPECT_FALSE(notices().contains(QStringLiteral("🎉  All daily missions complete! Great work today! 🏆")));
            }
            // After a finished quiz the page stays while the notice shows and is left 400 ms
            // later; after a skipped one it is left at once.
            EXPECT_EQ(left_, 0);
            env_->delays.advance(400);
        }
        EXPECT_EQ(left_, 1);
    }
}

TEST_F(EndScreen, TheAllMissionsNoticeWaitsForEveryMission) {
    WritePadControl* pad = open(cardsOf({dbZi(QStringLiteral("十"))}));
    // With these two already recorded, the good quiz below adds writing and the quiz, which
    // completes the four.
    env_->progress->recordDailyFlipCardDone();
    env_->progress->recordDailyLearningTaskDone();
    QCoro::waitFor(pad->onQuizComplete(4, 5, false));
    EXPECT_TRUE(notices().contains(QStringLiteral("🎉  All daily missions complete! Great work today! 🏆")))
        << notices().join(u'|').toStdString();
}

TEST_F(EndScreen, ARunWithNothingWrittenEarnsNothing) {
    WritePadControl* pad = open(cardsOf({dbZi(QStringLiteral("十")), dbZi(QStringLiteral("人"))}));
    const int played = env_->progress->gamesPlayed();
    const int xp = env_->progress->totalXP();
    // Next through every character, then Finish.
    pad->session().goToNextCharacter();
    // The task is kept while the test polls for the dialog, instead of being waited for to its
    // end.
    auto finishing = pad->onGameComplete();
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(pad) != nullptr; }));
    GameCompletionDialog* dialog = openCompletionDialog(pad);
    // writePadRunResult gives one star even for 0 of 0, so the control has to treat a run without
    // writing as a case of its own.
    EXPECT_EQ(dialog->content().stars, 0);
    EXPECT_NE(dialog->content().subtitle, QStringLiteral("You completed all characters!"));
    EXPECT_EQ(env_->progress->gamesPlayed(), played);
    EXPECT_EQ(env_->progress->totalXP(), xp);
    // Either no reward at all or one without XP is accepted.
    EXPECT_FALSE(pad->lastReward() && pad->lastReward()->xp > 0);
}

TEST_F(EndScreen, ARunEndsOnceWithItsOwnStarsAndTogetherNoticesStandApart) {
    WritePadControl* pad = open(cardsOf({dbZi(QStringLiteral("十"))}));
    const int played = env_->progress->gamesPlayed();
    // The character written with every stroke given after three misses:
    // accuracy 0, one star. A second Finish while the first is being stored adds nothing.
    WritePadSession& session = pad->session();
    // Each pass writes a stroke that does not match and then lets the hint time run out. The loop
    // ends only because the session gives a stroke after repeated misses; without that it would
    // run forever.
    while (!session.isCharacterComplete()) {
        session.setCurrentStrokePoints({{5, 5}, {5, 400}, {6, 401}});
        session.onStrokeComplete();
        env_->delays.advance(WritePadSession::kHintMs);
    }
    auto first = pad->onGameComplete();
    // Started before the first call has been waited for. The count of games played must rise by
    // one, not two.
    auto second = pad->onGameComplete();
    ASSERT_TRUE(test::waitUntil([&] { return openCompletionDialog(pad) != nullptr; }));
    EXPECT_EQ(env_->progress->gamesPlayed(), played + 1);
    GameCompletionDialog* dialog = openCompletionDialog(pad);
    EXPECT_EQ(dialog->content().stars, 1);
    EXPECT_EQ(dialog->content().subtitle, QStringLiteral("You completed all characters!"));
    EXPECT_EQ(dialog->content().stats[2].value(), QStringLiteral("0%"));
    EXPECT_EQ(dialog->content().secondButtonText, QStringLiteral("Quiz 🎯"));
    test::clickAt(dialog, dialog->secondButtonRect().center());  // the quiz
    ASSERT_TRUE(test::waitUntil([&] { return pad->isShowingQuiz(); }));
    // A good quiz shows its bar and the missions bar, one below the other.
    QCoro::waitFor(pad->onQuizComplete(5, 5, false));
    QList<FloatingNotice*> shown = window_->findChildren<FloatingNotice*>();
    // One notice for the quiz result and one for the writing mission. The flash cards and learning
    // task are still open, so neither speaks of all missions.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_FALSE(shown[0]->geometry().intersects(shown[1]->geometry()));
}

TEST_F(EndScreen, TheQuizOpensOnlyWithACharacterItCanAskAbout) {
    WritePadControl* pad = open(cardsOf({dbZi(QStringLiteral("一"))}));
    pad->startSessionQuiz();
    EXPECT_FALSE(pad->isShowingQuiz());
    // 一 has a single stroke and gives no question, so the user gets one notice in place of an
    // empty quiz.
    EXPECT_EQ(notices().size(), 1);
    cards_ = cardsOf({dbZi(QStringLiteral("十")), dbZi(QStringLiteral("人"))});
    pad->startSessionQuiz();
    ASSERT_TRUE(pad->isShowingQuiz());
    ASSERT_NE(pad->quiz(), nullptr);
    EXPECT_EQ(pad->quiz()->questions().size(), 2);
    pad->quiz()->skip();
    // The quiz is gone from the control only after the event loop has run.
    GameWindow::settle();
    EXPECT_FALSE(pad->isShowingQuiz());
    EXPECT_EQ(pad->quiz(), nullptr);
    EXPECT_EQ(left_, 1);
}

TEST_F(EndScreen, MascotTipsRotateThroughTheCharacterItsContextAndGeneralLines) {
    ZiDataStruct shi = dbZi(QStringLiteral("十"), QStringLiteral("shi2"));
    shi.setCi(QStringLiteral("十"));
    shi.setContextSegment(QStringLiteral("十个人"));
    shi.setTranslation(QStringLiteral("ten"));
    WritePadControl* pad = open(cardsOf({shi}));
    // Drops any sound made while the control was opening, so the list below holds just those of
    // the taps.
    sounds_.clear();
    pad->onMascotTap();
    EXPECT_EQ(mascot_->currentDialogue()->textEn, QStringLiteral("🔊 十  (shí)"));
    pad->onMascotTap();
    EXPECT_EQ(mascot_->currentDialogue()->textEn, QStringLiteral("📖 十个人\n🇬🇧 ten"));
    // The first tip plays the raw pinyin with its tone number, though the bubble shows shí; the
    // second speaks the context phrase, not its translation.
    EXPECT_EQ(sounds_, (QStringList{QStringLiteral("shi2"), QStringLiteral("tts:十个人")}));
    pad->onMascotTap();  // general: the mascot's own line
    // The index counts taps and is not reset after the third tip, yet the fourth tap shows the
    // first tip again.
    EXPECT_EQ(pad->mascotTipIndex(), 3);
    pad->onMascotTap();
    EXPECT_EQ(mascot_->currentDialogue()->textEn, QStringLiteral("🔊 十  (shí)"));
    // The last tip's speech must have ended once 3 seconds have passed on the hand-driven delays.
    env_->delays.advance(3000);
    EXPECT_FALSE(mascot_->isSpeaking());
}

}  // namespace
}  // namespace quillon
