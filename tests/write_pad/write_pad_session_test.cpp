// The write pad's practice rules on a fake clock with a scripted judge: the
// stroke flow and its timings, moves, and counts that stay right.

#include "app/custom_code/actions/write_pad/write_pad_session.h"
#include "app/loomwork/controls/manual_delay_scheduler.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <deque>

namespace quillon {
namespace {

QList<ZiDataStruct> chars(const QString& text) {
    QList<ZiDataStruct> out;
    for (const QChar c : text) out.append(ZiDataStruct({.zi = QString(c), .pinyin = QStringLiteral("p")}));
    return out;
}

class WritePadSessionTest : public ::testing::Test {
protected:
    std::unique_ptr<WritePadSession> start(const QString& text) {
        return std::make_unique<WritePadSession>(
            chars(text),
            WritePadSessionServices{
                .scheduler = &clock,
                .judge =
                    [this](const StrokePoints&, const ZiDataStruct&, int, double) {
                        ++judged;
                        const bool ok = verdicts.empty() || verdicts.front();
                        if (!verdicts.empty()) verdicts.pop_front();
                        return ok;
                    },
                .strokeCount = [](const ZiDataStruct&) { return 3; },
                .playPinyin = [this](const QString&) { ++pinyinPlayed; },
                .speakStrokeName =
                    [this](const ZiDataStruct&, int stroke, std::function<void()> done) {
                        log << QStringLiteral("name %1").arg(stroke);
                        if (holdSpeech)
                            spoken.push_back(std::move(done));
                        else
                            done();
                    },
                .characterCompleted = [this](const ZiDataStruct& zi) { log << QStringLiteral("completed ") + zi.zi(); },
                .runEnded = [this] { log << QStringLiteral("end"); },
                .halfway = [this] { log << QStringLiteral("halfway"); },
            });
    }
    // Writes a stroke of n points and judges it.
    void write(WritePadSession& s, int points = 5) {
        StrokePoints ink;
        for (int i = 0; i < points; ++i) ink.append(QPointF(i, i));
        s.setCurrentStrokePoints(ink);
        s.onStrokeComplete();
    }
    // Writes the current character to its end, each stroke accepted.
    void writeAll(WritePadSession& s) {
        for (int k = 0; k < 3; ++k) {
            write(s);
            clock.advance(WritePadSession::kAdvanceMs);
        }
    }

    ManualDelayScheduler clock;
    std::deque<bool> verdicts;
    int judged = 0;
    int pinyinPlayed = 0;
    bool holdSpeech = false;
    std::vector<std::function<void()>> spoken;
    QStringList log;
};

TEST_F(WritePadSessionTest, TheRunTakesEachLessonCharacterOnceOrTheBuiltInEight) {
    ZiDataStruct a({.zi = QStringLiteral("天")}), b({.zi = QStringLiteral("地")}), again({.zi = QStringLiteral("天")});
    const QList<ZiCardStruct> cards{
        ZiCardStruct({.word = QStringLiteral("天地"), .ziData = QList<ZiDataStruct>{a, b}}),
        ZiCardStruct({.word = QStringLiteral("x"), .ziData = QList<ZiDataStruct>{ZiDataStruct(), again}})};
    const QList<ZiDataStruct> run = WritePadSession::availableCharacters(cards);
    ASSERT_EQ(run.size(), 2);
    EXPECT_TRUE(run[0].isSameObject(a));
    EXPECT_EQ(run[1].zi(), QStringLiteral("地"));
    QStringList fallback;
    for (const ZiDataStruct& z : WritePadSession::availableCharacters({})) fallback << z.zi();
    EXPECT_EQ(fallback.join(QString()), QStringLiteral("一二三十木人大小"));
}

TEST_F(WritePadSessionTest, AnAcceptedStrokeRevealsThenAdvancesOnTime) {
    auto s = start(QStringLiteral("天地"));
    EXPECT_EQ(pinyinPlayed, 1);
    write(*s, 2);  // too short: dropped, nothing judged or shown
    EXPECT_EQ(judged, 0);
    EXPECT_FALSE(s->showFeedback());
    write(*s, 3);
    EXPECT_EQ(judged, 1);
    EXPECT_TRUE(s->showFeedback());
    EXPECT_TRUE(s->feedbackCorrect());
    EXPECT_TRUE(s->isRevealingStroke());
    EXPECT_EQ(s->revealedStrokeCount(), 1);
    write(*s);  // ignored while revealing
    EXPECT_EQ(judged, 1);
    clock.advance(799);
    EXPECT_TRUE(s->isRevealingStroke());
    clock.advance(1);
    EXPECT_FALSE(s->isRevealingStroke());
    EXPECT_EQ(s->currentStrokeIndex(), 0);
    clock.advance(100);
    EXPECT_EQ(s->currentStrokeIndex(), 1);
    EXPECT_TRUE(s->showFeedback());
    clock.advance(100);
    EXPECT_FALSE(s->showFeedback());
    EXPECT_EQ(s->firstTryStrokes(), 1);
}

TEST_F(WritePadSessionTest, MissesGiveAThumbThenAHintThenTheStroke) {
    auto s = start(QStringLiteral("天"));
    verdicts = {false, false, false, true};
    write(*s);
    EXPECT_EQ(s->missCount(), 1);
    EXPECT_FALSE(s->feedbackCorrect());
    EXPECT_FALSE(s->isShowingHint());
    write(*s);
    EXPECT_TRUE(s->isShowingHint());
    EXPECT_EQ(s->hintStrokeIndex(), 0);
    EXPECT_EQ(log, QStringList{QStringLiteral("name 0")});
    write(*s);  // ignored during the hint
    EXPECT_EQ(judged, 2);
    clock.advance(WritePadSession::kHintMs);
    EXPECT_FALSE(s->isShowingHint());
    write(*s);  // the third miss gives the stroke
    EXPECT_EQ(s->missCount(), 0);
    EXPECT_EQ(s->revealedStrokeCount(), 1);
    clock.advance(WritePadSession::kAdvanceMs);
    EXPECT_EQ(s->currentStrokeIndex(), 1);
    write(*s);  // accepted, but after no miss on this stroke: a first try
    EXPECT_EQ(s->firstTryStrokes(), 1);
    EXPECT_EQ(s->expectedStrokes(), 3);
}

TEST_F(WritePadSessionTest, ACharacterCompletesOnceAndLaterStrokesAreDropped) {
    auto s = start(QStringLiteral("天地"));
    writeAll(*s);
    EXPECT_TRUE(s->isCharacterComplete());
    EXPECT_EQ(s->completedCharacters(), 1);
    EXPECT_EQ(log, QStringList{QStringLiteral("completed 天")});
    const int before = judged;
    write(*s);  // on a completed character
    clock.advance(2000);
    EXPECT_EQ(judged, before);
    EXPECT_EQ(log.size(), 1);
    s->goToNextCharacter();
    EXPECT_EQ(s->completedCharacters(), 1);  // Next does not count it again
    s->goToPreviousCharacter();
    writeAll(*s);  // written again on the way back: still one, and no second record
    EXPECT_EQ(s->completedCharacters(), 1);
    EXPECT_EQ(log, (QStringList{QStringLiteral("completed 天"),
                                QStringLiteral("halfway")}));  // 2 of 2: halfway at the second
    EXPECT_EQ(s->firstTryStrokes(), 3);
}

TEST_F(WritePadSessionTest, AStepPendingForOneCharacterNeverReachesTheNext) {
    auto s = start(QStringLiteral("天地人"));
    write(*s);  // accepted: the advance is due at 900 ms
    clock.advance(300);
    s->goToNextCharacter();
    EXPECT_TRUE(s->takesInput());  // the reveal ended with the character
    clock.advance(1000);
    EXPECT_EQ(s->currentCharIndex(), 1);
    EXPECT_EQ(s->currentStrokeIndex(), 0);  // not pushed on to stroke 2
    EXPECT_EQ(s->revealedStrokeCount(), 0);

    verdicts = {false, false};
    write(*s);
    write(*s);  // the hint: input ignored for 2500 ms
    ASSERT_FALSE(s->takesInput());
    s->goToNextCharacter();
    EXPECT_TRUE(s->takesInput());
    EXPECT_FALSE(s->isShowingHint());
    EXPECT_EQ(s->missCount(), 0);
}

TEST_F(WritePadSessionTest, MovesCountEachCharactersStrokesOnce) {
    auto s = start(QStringLiteral("一二三四五"));
    EXPECT_EQ(s->expectedStrokes(), 3);
    s->goToNextCharacter();
    s->goToPreviousCharacter();
    s->goToNextCharacter();
    s->goToPreviousCharacter();
    EXPECT_EQ(s->expectedStrokes(), 6);
    s->goToPreviousCharacter();  // on the first: nothing
    EXPECT_EQ(s->currentCharIndex(), 0);
    EXPECT_EQ(s->floatingRewards(), 2);
    clock.advance(WritePadSession::kRewardMs);
    EXPECT_EQ(s->floatingRewards(), 0);
    s->goToNextCharacter();
    EXPECT_TRUE(log.isEmpty());
    s->goToNextCharacter();  // arriving at index 2 of 5
    EXPECT_EQ(log, QStringList{QStringLiteral("halfway")});
    s->goToNextCharacter();
    s->goToNextCharacter();
    EXPECT_EQ(s->currentCharIndex(), 4);
    s->goToNextCharacter();  // Next on the last ends the run, written or not
    EXPECT_EQ(log.last(), QStringLiteral("end"));
    EXPECT_EQ(s->expectedStrokes(), 15);

    // A character from the host that is not in the run is appended; the run's size stays.
    s->loadExternalCharacter(ZiDataStruct({.zi = QStringLiteral("六")}));
    EXPECT_EQ(s->characters().size(), 6);
    EXPECT_EQ(s->totalCharacters(), 5);
    EXPECT_EQ(s->currentCharIndex(), 5);
    s->loadExternalCharacter(ZiDataStruct({.zi = QStringLiteral("二")}));
    EXPECT_EQ(s->currentCharIndex(), 1);
    EXPECT_EQ(s->characters().size(), 6);
}

TEST_F(WritePadSessionTest, TheLearningAnimationShowsEachStrokeThenEmptiesTheCharacter) {
    auto s = start(QStringLiteral("天地"));
    verdicts = {false};
    write(*s);
    clock.advance(2000);
    ASSERT_EQ(s->missCount(), 1);
    s->toggleLearningAnimation();
    EXPECT_TRUE(s->isPlayingLearningAnimation());
    EXPECT_FALSE(s->takesInput());
    QStringList trace;
    auto note = [&] {
        trace << QStringLiteral("%1 %2 %3")
                     .arg(clock.nowMs() - 2000)
                     .arg(s->hintStrokeIndex())
                     .arg(s->revealedStrokeCount());
    };
    int lastHint = s->hintStrokeIndex(), lastRevealed = s->revealedStrokeCount();
    note();
    bool lastPlaying = true;
    for (int t = 0; t < 8000; ++t) {
        clock.advance(1);
        if (s->hintStrokeIndex() != lastHint || s->revealedStrokeCount() != lastRevealed ||
            s->isPlayingLearningAnimation() != lastPlaying) {
            note();
            lastHint = s->hintStrokeIndex();
            lastRevealed = s->revealedStrokeCount();
            lastPlaying = s->isPlayingLearningAnimation();
        }
    }
    EXPECT_EQ(trace,
              (QStringList{"0 0 0", "1800 -1 1", "2200 1 1", "4000 -1 2", "4400 2 2", "6200 -1 3", "7400 -1 0"}));
    EXPECT_FALSE(s->isPlayingLearningAnimation());
    EXPECT_TRUE(s->takesInput());
    EXPECT_EQ(s->currentStrokeIndex(), 0);
    EXPECT_EQ(s->missCount(), 1);  // left as it was

    // A name spoken slowly keeps its stroke on show until it ends.
    holdSpeech = true;
    s->toggleLearningAnimation();
    clock.advance(2500);
    EXPECT_EQ(s->hintStrokeIndex(), 0);
    ASSERT_EQ(spoken.size(), 1u);
    spoken.front()();
    EXPECT_EQ(s->revealedStrokeCount(), 1);

    // Stopped: emptied at once; a new start is not ended by the old one's steps.
    s->toggleLearningAnimation();
    EXPECT_FALSE(s->isPlayingLearningAnimation());
    EXPECT_EQ(s->revealedStrokeCount(), 0);
    holdSpeech = false;
    s->toggleLearningAnimation();
    clock.advance(1000);
    EXPECT_TRUE(s->isPlayingLearningAnimation());
    EXPECT_EQ(s->hintStrokeIndex(), 0);

    // Moving on ends it with its character.
    s->goToNextCharacter();
    EXPECT_FALSE(s->isPlayingLearningAnimation());
    EXPECT_TRUE(s->takesInput());
    clock.advance(10000);
    EXPECT_EQ(s->revealedStrokeCount(), 0);
}

}  // namespace
}  // namespace quillon
