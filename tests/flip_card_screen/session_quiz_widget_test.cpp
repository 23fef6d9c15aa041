// The session quiz offscreen on a manual game time: a session that makes no
// question, a run of right answers with its rewards, badge and banners, a
// wrong answer recorded as weak with its reveal, the skip in and out of the
// daily challenge, and its look at every size, theme and language.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/frame/floating_notice.h"
#include "app/custom_code/widgets/flip_card_control/session_quiz_widget.h"
#include "tests/games/game_env.h"

using namespace quillon;
using namespace quillon::test;

namespace {

// The counts start at -1, so a callback that never came can't be taken for a result of 0 out of 0.
// calls shows a result that is reported twice.
struct Result {
    int correct = -1, total = -1;
    bool skipped = false;
    int calls = 0;
};

// The quiz runs without the card screen: its result callback writes into result_, and its timed
// steps move when a test advances env_.time. result_ is not cleared between quizzes opened in one
// test.
class SessionQuizWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::setDefaultFolder(env_.dir.path());
        LWAppState::resetForTests();
        QCoro::waitFor(LWAppState::instance().initializePersistedState());
        // Five characters with five different sounds give five questions, each with four other
        // sounds to draw its wrong options from. They are set after the state is initialised, so
        // loading can't replace them.
        setCards({{"大", "da4", "big"}, {"小", "xiao3", "small"}, {"山", "shan1", "mountain"},
                  {"水", "shui3", "water"}, {"火", "huo3", "fire"}});
        // The context gets the app state only here, so it must be done before a quiz is opened on
        // it.
        env_.context.appState = &LWAppState::instance();
    }
    void TearDown() override {
        LWAppState::resetForTests();
        Preferences::setDefaultFolder({});
    }
    struct Card {
        QString zi, pinyin, translation;
    };
    // Makes one card per entry, with one character and an example built from it, such as 大字 for 大.
    // An empty reading is passed on as it is, which the test without questions relies on.
    void setCards(const QList<Card>& cards) {
        QList<ZiCardStruct> list;
        for (const Card& c : cards)
            list << ZiCardStruct(
                {.word = c.zi,
                 .ziData = QList<ZiDataStruct>{ZiDataStruct({.zi = c.zi,
                                                             .pinyin = c.pinyin,
                                                             .translation = c.translation,
                                                             .contextSegment = c.zi + QStringLiteral("字")})}});
        LWAppState::instance().setZiCardList(list);
    }
    // Waits until the questions are made. With a session that yields none, the result has already
    // been reported when this returns.
    SessionQuizWidget* open(GameWindow& window, bool daily = false) {
        auto* quiz = new SessionQuizWidget(
            [this](int c, int t, bool s) {
                result_.correct = c;
                result_.total = t;
                result_.skipped = s;
                ++result_.calls;
            },
            5, daily, env_.context);
        window.open(quiz);
        waitUntil([&] { return !quiz->isGenerating(); });
        return quiz;
    }
    // A wrong answer is the option after the right one, wrapping from 3 to 0. The choice is a real
    // click at the option's place, so it has no effect while options are inactive. There must be a
    // current question.
    void answer(SessionQuizWidget* quiz, bool right) {
        const QuizQuestion& q = quiz->rules().current();
        clickAt(quiz, quiz->layout().options[right ? q.correctIndex : (q.correctIndex + 1) % 4].center());
    }
    // Lets the answer's display time run out, which brings the next question or, after the last
    // one, the result.
    void next() {
        env_.time.advance(SessionQuiz::kNextQuestionMs);
        GameWindow::settle();
    }
    static QStringList notices(QWidget& window) {
        QStringList texts;
        for (FloatingNotice* n : window.findChildren<FloatingNotice*>()) texts << n->text();
        return texts;
    }

    GameEnv env_;
    Result result_;
};

}  // namespace

TEST_F(SessionQuizWidgetTest, ASessionThatMakesNoQuestionEndsAsSkipped) {
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        // Both variants share the fixture, so without this the second would see two calls.
        result_ = {};
        // The first set has only one character with a reading, the second has two with the same
        // reading. Neither offers two different sounds to choose between.
        if (variant == 0)
            setCards({{"大", "da4", "big"}, {"小", "", "small"}});
        else
            setCards({{"大", "da4", "big"}, {"达", "da4", "reach"}});  // one sound: no option can be offered
        GameWindow window({700, 900});
        SessionQuizWidget* quiz = open(window);
        EXPECT_EQ(result_.calls, 1);
        EXPECT_EQ(result_.correct, 0);
        EXPECT_EQ(result_.total, 0);
        EXPECT_TRUE(result_.skipped);
        EXPECT_FALSE(quiz->rules().hasQuestions());
    }
}

TEST_F(SessionQuizWidgetTest, FiveRightAnswersWithRewardsBadgeAndBanners) {
    GameWindow window({700, 900});
    SessionQuizWidget* quiz = open(window);
    ASSERT_EQ(quiz->rules().questions().size(), 5);
    EXPECT_EQ(quiz->titleText(), "🎴 Quiz  1/5");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        answer(quiz, true);
        EXPECT_EQ(quiz->floatingRewards(), 1);
        // The badge starts with the second right answer in a row: none at i = 0, × 2 at i = 1, up
        // to × 5 at i = 4.
        EXPECT_EQ(quiz->comboBadgeText(), i >= 1 ? QStringLiteral("🔥 × %1").arg(i + 1) : QString());
        // Banners are expected at the third and fifth answers only; for the others the banner is
        // simply not checked.
        const QString banner = i == 2 ? "🔥 3× Combo!" : i == 4 ? "🔥 5× Combo!" : "";
        if (!banner.isEmpty()) {
            EXPECT_EQ(quiz->comboBanner(), banner);
        }
        env_.time.advance(SessionQuiz::kRewardMs);
        EXPECT_EQ(quiz->floatingRewards(), 0);
        EXPECT_EQ(result_.calls, 0);
        // Advances only what is left, so each round takes kNextQuestionMs in total. Even after the
        // fifth answer there must be no result before that time is up.
        env_.time.advance(SessionQuiz::kNextQuestionMs - SessionQuiz::kRewardMs);
        GameWindow::settle();
        if (i < 4) {
            EXPECT_EQ(quiz->titleText(), QStringLiteral("🎴 Quiz  %1/5").arg(i + 2));
        }
    }
    EXPECT_EQ(result_.calls, 1);
    EXPECT_EQ(result_.correct, 5);
    EXPECT_EQ(result_.total, 5);
    EXPECT_FALSE(result_.skipped);
    EXPECT_EQ(env_.haptics, std::vector<HapticImpact>(5, HapticImpact::light));
    EXPECT_FALSE(quiz->comboBanner());
}

TEST_F(SessionQuizWidgetTest, AWrongAnswerIsRecordedAndRevealed) {
    GameWindow window({700, 900});
    SessionQuizWidget* quiz = open(window);
    // Copied before the answer, because the current question changes later and the name is needed
    // to the end of the test.
    const QString character = quiz->rules().current().character;
    answer(quiz, false);
    EXPECT_EQ(env_.progress->weakCharacters(), QStringList{character});
    EXPECT_EQ(env_.haptics, std::vector<HapticImpact>{HapticImpact::medium});
    EXPECT_EQ(quiz->comboBadgeText(), QString());
    // The reveal runs from 0 to 1 over this time and is back at 0 on the next question.
    env_.time.advance(SessionQuiz::kRevealMs);
    EXPECT_DOUBLE_EQ(quiz->revealValue(), 1.0);
    const SessionQuizScore s = quiz->rules().score();
    EXPECT_EQ(s.wrong, 1);
    EXPECT_EQ(s.stars, 1);
    // Options are inactive while the answer shows.
    answer(quiz, true);
    EXPECT_EQ(quiz->rules().correctCount(), 0);
    next();
    EXPECT_EQ(quiz->revealValue(), 0.0);
    EXPECT_FALSE(quiz->rules().answered());

    // The next right answer on a weak character makes it less weak.
    const QString second = quiz->rules().current().character;
    // Marks the second character weak by hand, so there are two. One right answer takes it off
    // again, and the list holds only the first.
    QCoro::waitFor(env_.progress->recordWrongChar(second));
    answer(quiz, true);
    EXPECT_EQ(env_.progress->weakCharacters(), QStringList{character});
}

TEST_F(SessionQuizWidgetTest, SkipInAndOutOfTheDailyChallenge) {
    {
        GameWindow window({700, 900});
        SessionQuizWidget* quiz = open(window, true);
        clickAt(quiz, quiz->layout().skip.center());
        // No result is reported here, so result_ still has its starting values for the second quiz
        // below.
        EXPECT_EQ(result_.calls, 0) << "a daily challenge's quiz goes on";
        EXPECT_EQ(notices(window), QStringList{"🎯 Complete the quiz to fulfill your daily challenge!"});
        EXPECT_TRUE(quiz->isVisible());
    }
    GameWindow window({700, 900});
    SessionQuizWidget* quiz = open(window);
    answer(quiz, true);
    next();
    answer(quiz, true);
    // Skipped while the second answer is still showing. Both right answers count, and the total
    // stays at all 5 questions, not the 2 answered.
    clickAt(quiz, quiz->layout().skip.center());
    EXPECT_EQ(result_.calls, 1);
    EXPECT_EQ(result_.correct, 2);
    EXPECT_EQ(result_.total, 5);
    EXPECT_TRUE(result_.skipped);
    // The second answer's step to the next question was still pending at the skip. Letting its
    // time pass must not report a second result.
    next();
    EXPECT_EQ(result_.calls, 1) << "nothing after the result";
}

TEST_F(SessionQuizWidgetTest, ItsLookAtEverySize) {
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(700, 900), QSize(560, 900)}) {
        for (const bool dark : {false, true}) {
            for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh_Hans")}) {
                const QString name =
                    QStringLiteral("%1x%2_%3_%4").arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light", language);
                SCOPED_TRACE(name.toStdString());
                GameWindow window(size, dark, language);
                SessionQuizWidget* quiz = open(window);
                // Taken before any answer, so these checks apply to the layout of an open
                // question. The rectangles are in the quiz's own coordinates.
                const SessionQuizWidget::Layout l = quiz->layout();
                for (const QRectF& r : l.options) {
                    EXPECT_TRUE(QRectF(quiz->rect()).contains(r));
                    EXPECT_GE(r.height(), 40);
                    EXPECT_FALSE(r.intersects(l.promptBox));
                    EXPECT_FALSE(r.intersects(l.reveal));
                }
                EXPECT_FALSE(l.title.intersects(l.skip));
                window.grab().save(picturePath("session_quiz/" + name + "_question.png"));
                // Answered wrongly on purpose: the picture is meant to show the reveal, which the
                // advance below brings to its full value.
                answer(quiz, false);
                env_.time.advance(SessionQuiz::kRevealMs);
                window.grab().save(picturePath("session_quiz/" + name + "_reveal.png"));
            }
        }
    }
}
