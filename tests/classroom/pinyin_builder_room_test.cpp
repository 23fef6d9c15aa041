// The pinyin builder in a room: the lead ("Ms Chen", who plays too) and two
// pupils on the project's relay on 127.0.0.1, each on its own room game
// page with the bird control in its pinyin mode, all on one manual game
// time. Every player builds answers on its own shuffled characters; a
// pupil's answer built by clicks on her screen scores for her, shows its
// banner everywhere and moves only a player on the same character.

#include "app/custom_code/games/bird_nest/bird_game_control.h"
#include "app/custom_code/games/bird_nest/pinyin_builder_text.h"
#include "tests/classroom/classroom_fixture.h"
#include "tests/support/arcade_driver.h"

namespace quillon::test {
namespace {

using Kind = BirdGameControl::PickerButton::Kind;

class PinyinBuilderRoomTest : public ClassroomTest {
protected:
    void SetUp() override {
        ClassroomTest::SetUp();
        BirdGameRules::usedCharacters().clear();
        env.context.appState = &LWAppState::instance();
    }
    static BirdGameControl* builderOn(GameWindow& window) {
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<BirdGameControl*>(page->gameLayer()) : nullptr;
    }
    bool allOn(const QString& zi) {
        return waitUntil([&] {
            for (BirdGameControl* c : builders)
                if (!c->rules().currentZi() || c->rules().currentZi()->zi() != zi) return false;
            return true;
        });
    }
    // Clicks a picker's button on c's screen, scrolling its column to it first when it is out of view.
    void pick(BirdGameControl* c, Kind kind, const QString& value) {
        const QRectF box = c->showPickerButton(kind, value);
        ASSERT_FALSE(box.isEmpty()) << value.toStdString();
        ArcadeDriver(*c, env.time).click(box.center());
    }
    std::vector<BirdGameControl*> builders;
};

TEST_F(PinyinBuilderRoomTest, APupilsClickedAnswerScoresForHerShowsItsBannerAndMovesOnlyAPlayerOnTheSameCharacter) {
    startGame(QStringLiteral("pinyin_builder"));
    openPage(leadWindow, lead, GameRole::lead, QStringLiteral("pinyin_builder"));
    openPage(annWindow, ann, GameRole::student, QStringLiteral("pinyin_builder"));
    openPage(boWindow, bo, GameRole::student, QStringLiteral("pinyin_builder"));
    builders = {builderOn(leadWindow), builderOn(annWindow), builderOn(boWindow)};
    for (BirdGameControl* c : builders) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->rules().mode(), GameMode::pinyinSelection);
        EXPECT_TRUE(c->rules().isWaiting());
    }
    for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
    ASSERT_TRUE(waitUntil([&] {
        for (BirdGameControl* c : builders)
            if (c->rules().isWaiting() || !c->rules().targetPinyin()) return false;
        return true;
    }));
    BirdGameControl *teacher = builders[0], *annC = builders[1], *boC = builders[2];
    const QString first = annC->rules().currentZi()->zi();
    const QString teacherFirst = teacher->rules().currentZi()->zi(), boFirst = boC->rules().currentZi()->zi();
    EXPECT_TRUE(annC->layout().restart.isEmpty()) << "no game of its own in a room";

    // Bo has begun his answer; Ann builds the right one by clicks, and it is judged on its own.
    pick(boC, Kind::initial, QStringLiteral("b"));
    const PinyinChoices right = splitPinyin(*annC->rules().targetPinyin());
    pick(annC, Kind::initial, right.initial);
    pick(annC, Kind::final, right.final);
    pick(annC, Kind::tone, right.tone.isEmpty() ? QStringLiteral("5") : right.tone);
    env.time.advance(250);
    EXPECT_EQ(annC->rules().score(), 1);
    EXPECT_EQ(annC->rules().floatText(), QStringLiteral("+100"));
    ASSERT_TRUE(waitUntil([&] { return teacher->rules().peerBanner() && boC->rules().peerBanner(); }));
    EXPECT_EQ(boC->rules().peerBanner(), QStringLiteral("✓ Ann → ") + first);
    env.time.advance(1300);
    ASSERT_TRUE(waitUntil([&] { return annC->rules().questionIndex() == 1 && annC->rules().currentZi()->zi() != first; }));
    const QString annNext = annC->rules().currentZi()->zi();
    EXPECT_FALSE(annC->rules().canSubmit()) << "a new character starts with nothing chosen";
    // Only a player on Ann's character follows her to her next one; the others keep theirs and their choices.
    for (auto [c, own] : {std::pair{teacher, teacherFirst}, std::pair{boC, boFirst}}) {
        if (own == first) {
            ASSERT_TRUE(waitUntil([&] { return c->rules().currentZi()->zi() == annNext; }));
            EXPECT_EQ(c->rules().questionIndex(), 1);
        } else {
            EXPECT_EQ(c->rules().currentZi()->zi(), own);
            EXPECT_EQ(c->rules().questionIndex(), 0);
        }
        EXPECT_EQ(c->rules().score(), 0);
    }
    if (boFirst != first) {
        EXPECT_EQ(boC->rules().selectedInitial(), QStringLiteral("b"));
    }
}

}  // namespace
}  // namespace quillon::test
