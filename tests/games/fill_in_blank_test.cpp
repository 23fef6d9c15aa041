// Fill in the blanks: words conserved under any sequence of taps (a seeded
// random walk), the choices from the lesson or the built-in list, the blank
// and choice rules, submit enabled only when every blank is full, and the
// day's records with the notice and the callback.

#include "app/app_state/lw_app_state.h"
#include "app/custom_code/games/fill_in_blank/fill_in_blank_control.h"
#include "app/custom_code/games/frame/floating_notice.h"
#include "tests/games/game_env.h"

#include <algorithm>

namespace quillon::test {
namespace {

QList<CiData> lessonWords(const QStringList& words) {
    QList<CiData> list;
    for (const QString& w : words) list.append(CiData{w, {}, {}});
    return list;
}

// Every word of the choices and the blanks, sorted: what a move must keep.
QStringList allWords(const FillInBlankRules& r) {
    QStringList words;
    for (const QString& c : r.choices())
        if (!c.isEmpty()) words << c;
    for (const std::optional<QString>& f : r.filled())
        if (f) words << *f;
    std::sort(words.begin(), words.end());
    return words;
}

TEST(FillInBlankRules, AnySequenceOfTapsKeepsEveryWordOnce) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SeededRandomSource random(seed);
        FillInBlankRules r(random);
        r.start({});
        const QStringList words = allWords(r);
        ASSERT_EQ(words.size(), 10);
        ASSERT_EQ(r.choices().size(), 10);
        for (int step = 0; step < 400; ++step) {
            if (random.nextInt(0, 1) == 0)
                r.tapChoice(random.nextInt(-1, int(r.choices().size())));
            else
                r.tapBlank(random.nextInt(-1, r.blankCount()));
            ASSERT_EQ(allWords(r), words) << "seed " << seed << " step " << step;
            ASSERT_EQ(r.choices().size(), 10) << "the places stay";
            ASSERT_TRUE(r.selectedChoice() == -1 || !r.choices().at(r.selectedChoice()).isEmpty());
        }
    }
}

TEST(FillInBlankRules, ChoicesComeFromTheLessonOrTheBuiltInList) {
    SeededRandomSource random(3);
    FillInBlankRules r(random);
    // Seven lesson words: the built-in list.
    r.start(lessonWords({"春天", "夏天", "秋天", "冬天", "花朵", "小草", "大树"}));
    EXPECT_EQ(r.wordList(), FillInBlankRules::builtInWords());
    EXPECT_EQ(r.choices().size(), 10);
    for (const QString& a : r.paragraph().answers) EXPECT_TRUE(r.choices().contains(a));

    // Eight or more: the lesson's, an answer among them never twice.
    for (int round = 0; round < 6; ++round) {
        r.start(lessonWords({"学生", "学校", "喜欢", "朋友", "妈妈", "读书", "今天", "天气", "爸爸", "玩得", "春天",
                             "夏天", "秋天", "冬天", "花朵", "小草"}));
        EXPECT_EQ(r.wordList().size(), 16);
        EXPECT_EQ(r.choices().size(), 10);
        QStringList sorted = r.choices();
        sorted.removeDuplicates();
        EXPECT_EQ(sorted.size(), 10) << "an answer is never also a wrong choice";
    }
    // A lesson with fewer than six words besides the answers gives fewer choices, the answers always among them.
    r.start(lessonWords({"学校", "朋友", "学生", "妈妈", "今天", "天气", "爸爸", "喜欢"}));
    const int others = int(r.choices().size()) - 4;
    EXPECT_LT(others, 6);
    EXPECT_GE(others, 1);
    for (const QString& a : r.paragraph().answers) EXPECT_TRUE(r.choices().contains(a));
    EXPECT_EQ(FillInBlankRules::pieces(r.paragraph().text).size(), 5);
}

TEST(FillInBlankRules, TheBlankAndChoiceRules) {
    SeededRandomSource random(5);
    FillInBlankRules r(random);
    r.start({});
    EXPECT_EQ(r.tapBlank(0), FillInBlankRules::Tap::ignored) << "an empty blank with nothing chosen";
    const QString first = r.choices().at(0), second = r.choices().at(1);
    EXPECT_EQ(r.tapChoice(0), FillInBlankRules::Tap::selected);
    EXPECT_EQ(r.tapChoice(0), FillInBlankRules::Tap::selected) << "a second tap leaves it selected";
    EXPECT_EQ(r.tapBlank(2), FillInBlankRules::Tap::moved);
    EXPECT_EQ(r.filled()[2], first);
    EXPECT_TRUE(r.choices().at(0).isEmpty());
    EXPECT_EQ(r.selectedChoice(), -1);
    EXPECT_EQ(r.tapChoice(0), FillInBlankRules::Tap::ignored) << "an empty place";
    // A chosen word into a filled blank: the old word goes to the first empty place.
    r.tapChoice(1);
    r.tapBlank(2);
    EXPECT_EQ(r.filled()[2], second);
    EXPECT_EQ(r.choices().at(0), first);
    EXPECT_TRUE(r.choices().at(1).isEmpty());
    // A filled blank tapped with nothing chosen gives its word back.
    EXPECT_EQ(r.tapBlank(2), FillInBlankRules::Tap::moved);
    EXPECT_FALSE(r.filled()[2].has_value());
    EXPECT_EQ(r.choices().at(1), second);
    EXPECT_FALSE(r.submit());
}

class FillInBlankControlTest : public ::testing::Test {
protected:
    FillInBlankControl* open() {
        auto* c = new FillInBlankControl(window.size(), true, [this] { ++completions; }, env.context);
        window.open(c);
        return c;
    }
    // Fills every blank, each with its answer when `right`, else with the first word not its answer.
    static void fill(FillInBlankControl* c, bool right) {
        for (int j = 0; j < c->rules().blankCount(); ++j) {
            const QString want = c->rules().paragraph().answers.at(j);
            int place = -1;
            for (int i = 0; i < c->rules().choices().size() && place < 0; ++i) {
                const QString& w = c->rules().choices().at(i);
                if (!w.isEmpty() && (w == want) == right) place = i;
            }
            c->tapChoice(place);
            c->tapBlank(j);
        }
    }
    GameEnv env;
    GameWindow window;
    int completions = 0;
};

TEST_F(FillInBlankControlTest, SubmitWaitsForEveryBlankThenRecordsTheDayAndCallsBack) {
    FillInBlankControl* c = open();
    EXPECT_FALSE(c->isLoading());
    const FillInBlankControl::Layout l = c->layout();
    ASSERT_EQ(l.blankRects.size(), 4);
    ASSERT_EQ(l.choiceRects.size(), 10);
    // Taps through the painted screen: a chip, then a blank.
    const QString word = c->rules().choices().at(0);
    clickAt(c, l.choiceRects[0].center());
    EXPECT_EQ(c->rules().selectedChoice(), 0);
    clickAt(c, l.blankRects[1].center());
    EXPECT_EQ(c->rules().filled()[1], word);
    EXPECT_EQ(env.haptics.size(), 1u);
    clickAt(c, c->layout().blankRects[0].center());  // empty, nothing chosen: no pulse
    EXPECT_EQ(env.haptics.size(), 1u);
    EXPECT_FALSE(c->canSubmit());
    clickAt(c, c->layout().submit.center());
    EXPECT_FALSE(c->rules().submitted());
    c->submit();  // the button's rule, pressed anyway
    auto* warning = window.findChild<FloatingNotice*>();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(), "Please fill all blanks!");
    EXPECT_FALSE(env.progress->dailyLearningTaskDone());
    env.time.advance(2000);
    GameWindow::settle();

    clickAt(c, c->layout().blankRects[1].center());  // the word back
    fill(c, false);  // wrong words still complete the task
    EXPECT_TRUE(c->canSubmit());
    clickAt(c, c->layout().submit.center());
    EXPECT_TRUE(c->rules().submitted());
    for (int j = 0; j < 4; ++j) EXPECT_FALSE(c->rules().isRight(j));
    EXPECT_EQ(env.haptics.back(), HapticImpact::medium);
    EXPECT_TRUE(env.progress->dailyQuizCompleted());
    EXPECT_TRUE(env.progress->dailyLearningTaskDone());
    EXPECT_EQ(env.progress->totalXP(), 0);
    QStringList notices;
    for (FloatingNotice* n : window.findChildren<FloatingNotice*>()) notices << n->text();
    EXPECT_TRUE(notices.contains("🎯 Task complete! ✅"));
    // Locked: taps change nothing.
    const auto filled = c->rules().filled();
    clickAt(c, c->layout().blankRects[0].center());
    clickAt(c, c->layout().choiceRects[0].center());
    EXPECT_EQ(c->rules().filled(), filled);
    EXPECT_EQ(c->rules().selectedChoice(), -1);
    env.time.advance(499);
    EXPECT_EQ(completions, 0);
    env.time.advance(1);
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace quillon::test
