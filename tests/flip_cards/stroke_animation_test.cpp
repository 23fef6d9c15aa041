// The deck's voiced stroke animation on a manual clock: what is shown and
// voiced in which order, the recording's clip list with its silences, and
// the picture's frame slots.

#include "app/custom_code/actions/flip_cards/recording_track.h"
#include "app/custom_code/games/frame/delay_wait.h"
#include "tests/flip_cards/deck_fixture.h"

#include <QCoro/QCoroTask>

namespace quillon::test {
namespace {

const QString kSilence = QString::fromLatin1(RecordingTrack::kSilenceClip);
QString clip(const char* syllable) { return QStringLiteral("assets/audios/pinyin/%1.mp3").arg(QLatin1String(syllable)); }
QStringList silences(int n) { return QStringList(n, kSilence); }

ZiDataStruct character(const QString& zi, const QString& medians, const QString& names, const QString& pinyin,
                       const QString& ciPinyin = {}) {
    return ZiDataStruct(
        {.zi = zi, .medians = medians, .pinyin = pinyin, .ciPinyin = ciPinyin, .strokeNames = names});
}

const QString kTwoStrokes = QStringLiteral("[[[100,500],[900,500]],[[500,900],[500,100]]]");
const QString kOneStroke = QStringLiteral("[[[100,500],[900,500]]]");

// A voice on the manual clock: a syllable sounds 400 ms, a run of n
// syllables 700 ms per gap and 400 ms for the last.
class StrokeAnimationTest : public DeckTest {
protected:
    void SetUp() override {
        DeckTest::SetUp();
        clockFollowsDelays_ = true;
        voice_.playPinyinAudio = [this](QString p) -> QCoro::Task<> {
            heard << QStringLiteral("audio ") + p;
            co_await delayFor(delays_, 400);
        };
        voice_.playPinyinAudioAndWait = [this](QString p) -> QCoro::Task<> {
            heard << QStringLiteral("wait ") + p;
            co_await delayFor(delays_, 400);
        };
        voice_.playPinyinSequenceWithOverlap = [this](QStringList s) -> QCoro::Task<> {
            heard << QStringLiteral("seq ") + s.join(u' ');
            co_await delayFor(delays_, int(700 * (s.size() - 1) + 400));
        };
    }
    FlipCardDeck& deckOf(const QList<ZiDataStruct>& chars) {
        state().setZiCardList({ZiCardStruct({.word = QStringLiteral("w"), .ziData = chars})});
        FlipCardDeck& deck = makeDeck();
        deck.initializeCards();
        return deck;
    }
    // Runs the pass to its end, noting every (character, stroke) shown.
    QList<std::pair<int, int>> runToEnd(FlipCardDeck& deck) {
        QList<std::pair<int, int>> seen;
        for (int guard = 0; deck.isPlayingFlipAnimation() && guard < 1000; ++guard) {
            const std::pair<int, int> now{deck.animatingCharIndex(), deck.animatingStrokeIndex()};
            if (now.second >= 0 && (seen.isEmpty() || seen.last() != now)) seen << now;
            delays_.advance(50);
        }
        return seen;
    }
    QStringList heard;
};

TEST_F(StrokeAnimationTest, AWordIsVoicedStrokeByStrokeAndRecordedInStep) {
    FlipCardDeck& deck = deckOf({character("你", kTwoStrokes, "撇 竖", "ni3", "ni3 hao3"),
                                 character("好", kOneStroke, "", "HAO3")});
    deck.openRecordingTrack();
    delays_.advance(150);
    deck.toggleAnimation(0);
    EXPECT_TRUE(deck.isPlayingFlipAnimation());
    const auto seen = runToEnd(deck);

    // A stroke without a name is shown and passed at once.
    EXPECT_EQ(seen, (QList<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}}));
    EXPECT_EQ(heard, (QStringList{"seq pie3", "seq shu4", "wait ni3", "wait HAO3", "seq ni3 hao3"}));
    // 150 ms of silence before the first name (two clips), then the clips
    // back to back, the word's syllables 700 ms apart.
    QStringList expected = silences(2);
    expected << clip("pie3") << clip("shu4") << clip("ni3") << clip("hao3") << clip("ni3") << silences(7)
             << clip("hao3");
    ASSERT_NE(deck.recordingTrack(), nullptr);
    EXPECT_EQ(deck.recordingTrack()->clips(), expected);
    EXPECT_EQ(deck.recordingTrack()->lastAudioEndMs(), 150 + 400 * 4 + 1100);
    EXPECT_EQ(view_.calls.count(QStringLiteral("animation ended")), 1);
    EXPECT_EQ(deck.animatingCardIndex(), -1);
}

TEST_F(StrokeAnimationTest, ClipListRulesForCardsWithoutStrokesNamesOrWordPinyin) {
    struct Case {
        const char* name;
        QList<ZiDataStruct> chars;
        QStringList heard;
        QStringList clips;
    };
    const Case cases[] = {
        {"no medians: only the pinyin, normalised", {character("绿", "", "", "Lu:4")}, {"wait Lu:4"}, {clip("lv4")}},
        {"no tone digit", {character("吗", "", "", "ma")}, {"wait ma"}, {clip("ma5")}},
        {"unreadable medians skip the character", {character("x", "[[", "横", "yi1"), character("y", "", "", "er4")},
         {"wait er4"}, {clip("er4")}},
        {"two characters, no word pinyin", {character("大", kOneStroke, "横", "da4"), character("人", "", "", "ren2")},
         {"seq heng2", "wait da4", "wait ren2"}, {clip("heng2"), clip("da4"), clip("ren2")}},
        {"one syllable of word pinyin plays whole", {character("大", "", "", "da4", "daren"), character("人", "", "", "")},
         {"wait da4", "audio daren"}, {clip("da4"), clip("daren5")}},
        {"a name beyond the strokes is silent", {character("口", kOneStroke, "", "kou3")}, {"wait kou3"}, {clip("kou3")}},
    };
    for (const Case& c : cases) {
        heard.clear();
        FlipCardDeck& deck = deckOf(c.chars);
        deck.openRecordingTrack();
        deck.toggleAnimation(0);
        runToEnd(deck);
        EXPECT_EQ(heard, c.heard) << c.name;
        EXPECT_EQ(deck.recordingTrack()->clips(), c.clips) << c.name;
    }
}

TEST_F(StrokeAnimationTest, StoppingEndsThePassAfterTheClipBeingPlayed) {
    FlipCardDeck& deck = deckOf({character("你", kTwoStrokes, "撇 竖", "ni3")});
    deck.toggleAnimation(0);
    delays_.advance(100);
    deck.toggleAnimation(0);  // stop while the first name sounds
    EXPECT_FALSE(deck.isPlayingFlipAnimation());
    // A new pass started at once is not joined by the old one.
    deck.toggleAnimation(0);
    const auto seen = runToEnd(deck);
    EXPECT_EQ(seen, (QList<std::pair<int, int>>{{0, 0}, {0, 1}}));
    EXPECT_EQ(heard, (QStringList{"seq pie3", "seq pie3", "seq shu4", "wait ni3"}));
    // The stopped pass ends quietly: it does not stop the one that replaced it.
    EXPECT_EQ(view_.calls.count(QStringLiteral("animation ended")), 1);
    EXPECT_EQ(deck.recordingTrack(), nullptr) << "a plain animation keeps no clip list";
}

TEST(RecordingTrack, GapsBecomeSilenceClips) {
    qint64 now = 0;
    const std::pair<int, int> cases[] = {{50, 0}, {51, 1}, {149, 1}, {150, 2}, {1000, 10}};
    for (const auto& [gap, clips] : cases) {
        now = 0;
        RecordingTrack track([&now] { return now; });
        now = gap;
        track.addSilence();
        EXPECT_EQ(track.clips().size(), clips) << gap;
        track.addSilence();  // the end mark did not move
        EXPECT_EQ(track.clips().size(), 2 * clips) << gap;
    }
}

TEST(FrameSlots, LateTicksFillTheSlotsTheyCover) {
    FrameSlots frames;
    // Ticks at 0, 33, 66 ms, then one 140 ms late, then one inside a filled slot.
    const std::pair<qint64, int> ticks[] = {{0, 1}, {34, 1}, {67, 1}, {207, 4}, {210, 0}, {1000, 24}};
    for (const auto& [at, due] : ticks) {
        EXPECT_EQ(frames.dueAt(at), due) << at;
        frames.took(frames.dueAt(at));
    }
    EXPECT_EQ(frames.given(), 31) << "one frame per 1/30 s begun";
}

}  // namespace
}  // namespace quillon::test
