// Flip memory in a room: the lead ("Ms Chen", who plays) and two pupils on
// the project's relay on 127.0.0.1, each on its own room game page, all on
// one manual game time. And, on a scripted room, a lead who only watches, a
// control made after its round began, and a board cleared after the stop.

#include "app/custom_code/games/flip_memory/flip_game_control.h"
#include "app/custom_code/games/progress/game_progress_service.h"
#include "app/custom_code/games/room/round_controller.h"
#include "tests/classroom/classroom_fixture.h"
#include "tests/room/scripted_room_session.h"

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

// Writes each card as id:pairId:character in board order, so equal lists mean the same cards in
// the same places. Flipped and matched states are left out, which keeps boards comparable after
// play has begun.
QStringList flipBoard(const FlipGameControl* c) {
    QStringList out;
    for (const FlipCard& card : c->rules().cards())
        out << QStringLiteral("%1:%2:%3").arg(card.id).arg(card.pairId).arg(card.ziData.zi());
    return out;
}

// The two unmatched cards of the board's first pair still open, as indices.
std::pair<int, int> flipOpenPair(const FlipGameControl* c) {
    // Partners are found by their character, not by pairId. Starting j after i keeps a card from
    // being paired with itself.
    const QList<FlipCard>& cards = c->rules().cards();
    for (int i = 0; i < cards.size(); ++i) {
        if (cards.at(i).isMatched) continue;
        for (int j = i + 1; j < cards.size(); ++j)
            if (!cards.at(j).isMatched && cards.at(j).ziData.zi() == cards.at(i).ziData.zi()) return {i, j};
    }
    // With every pair matched there is no index to give. Callers don't test for -1, so they must
    // ask only while a pair is still open.
    return {-1, -1};
}

// Taps both cards without moving the clock. Two calls in a row find two different pairs only
// because the second tap marks its pair as matched at once, and flipOpenPair then skips it.
void flipFindPair(FlipGameControl* c) {
    const std::pair<int, int> pair = flipOpenPair(c);
    c->tapCard(pair.first);
    c->tapCard(pair.second);
}

class FlipMemoryRoomTest : public ClassroomTest {
protected:
    // Gives null when the window has no room page or its game layer is another kind of control;
    // startRound asserts on that before using the pointer.
    static FlipGameControl* flipOn(GameWindow& window) {
        MultiplayerGamePage* page = pageOn(window);
        return page ? qobject_cast<FlipGameControl*>(page->gameLayer()) : nullptr;
    }
    // Brings all three devices to the same dealt board. The pages must be open before the devices
    // are advanced, so that every control is seen waiting first and gets its cards from the round.
    void startRound() {
        // The rotation is shared by the whole process, so a fresh one keeps deals made by earlier
        // tests from influencing this one.
        FlipRotation::shared() = FlipRotation();
        startGame(QStringLiteral("flip_game"));
        for (auto [window, device, role] : {std::tuple{&leadWindow, &lead, GameRole::lead},
                                            std::tuple{&annWindow, &ann, GameRole::student},
                                            std::tuple{&boWindow, &bo, GameRole::student}})
            openPage(*window, *device, role, QStringLiteral("flip_game"));
        flips = {flipOn(leadWindow), flipOn(annWindow), flipOn(boWindow)};
        for (FlipGameControl* c : flips) {
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->waitingForRound());
        }
        for (RoomDevice* d : {&lead, &ann, &bo}) d->advance(3000);
        // The board reaches the pupils through the relay, so its arrival is polled for. Twelve
        // cards are six pairs, the number the counts and scores in the tests build on.
        ASSERT_TRUE(waitUntil([&] {
            for (FlipGameControl* c : flips)
                if (c->rules().cards().size() != 12) return false;
            return true;
        }));
    }
    std::vector<FlipGameControl*> flips;
};

// Plays one full round: Ann finds three pairs with one miss, Bo the other three. Boards are
// compared first, because the later checks use one device's card index on another device's board.
TEST_F(FlipMemoryRoomTest, EveryDevicePlaysTheLeadsBoardAndSeesTheOthersPairsTurnGreen) {
    startRound();
    FlipGameControl *teacher = flips[0], *annFlip = flips[1], *boFlip = flips[2];
    EXPECT_EQ(flipBoard(annFlip), flipBoard(teacher));
    EXPECT_EQ(flipBoard(boFlip), flipBoard(teacher));
    EXPECT_FALSE(teacher->watching());
    // The board is the round's: no restart and no level change in a room.
    for (FlipGameControl* c : flips) {
        EXPECT_TRUE(c->layout().restart.isEmpty());
        EXPECT_TRUE(c->layout().levels[0].isEmpty());
    }
    // Called directly, since the buttons are not laid out: the control itself has to refuse both,
    // not just hide them.
    annFlip->changeLevel(GameLevel::level2x2);
    annFlip->restart();
    EXPECT_EQ(flipBoard(annFlip), flipBoard(teacher));
    // Only the lead's device dealt, so only its music plays; the switch turns it off.
    EXPECT_TRUE(teacher->musicOn());
    EXPECT_FALSE(annFlip->musicOn());
    QCoro::waitFor(env.progress->setBgmEnabled(false));
    EXPECT_FALSE(teacher->musicOn());

    // Ann: one wrong attempt and three pairs.
    const std::pair<int, int> pair = flipOpenPair(annFlip);
    const int a = pair.first, b = pair.second;
    // Looks for any card whose character differs from card a's, to make a certain mismatch.
    int wrong = -1;
    for (int k = 0; k < 12 && wrong < 0; ++k)
        if (annFlip->rules().cards().at(k).ziData.zi() != annFlip->rules().cards().at(a).ziData.zi()) wrong = k;
    annFlip->tapCard(a);
    annFlip->tapCard(wrong);
    // Card a is tapped again for the real pair, so the mismatch gets 1000 ms of game time to be
    // over first.
    env.time.advance(1000);
    const QString first = annFlip->rules().cards().at(a).ziData.zi();
    annFlip->tapCard(a);
    annFlip->tapCard(b);
    EXPECT_FALSE(annFlip->toast().has_value()) << "her own note is not another player's";
    // Bo's board is checked at a and the lead's at b, so between them both cards of the pair are
    // seen to follow Ann's note.
    ASSERT_TRUE(waitUntil([&] { return boFlip->rules().cards().at(a).isMatched && teacher->rules().cards().at(b).isMatched; }));
    EXPECT_EQ(boFlip->toast(), QStringLiteral("✓ Ann → ") + first);
    EXPECT_EQ(boFlip->rules().matchedPairs(), 1);
    env.time.advance(1500);
    EXPECT_FALSE(boFlip->toast().has_value());
    flipFindPair(annFlip);
    flipFindPair(annFlip);
    ASSERT_TRUE(waitUntil([&] { return boFlip->rules().matchedPairs() == 3; }));

    // Bo finds the other three: every board is cleared.
    for (int k = 0; k < 3; ++k) {
        // Bo's board already has Ann's three pairs matched, so flipOpenPair offers him only the
        // remaining ones. Ann's count then goes 4, 5, 6 as k runs from 0 to 2.
        flipFindPair(boFlip);
        ASSERT_TRUE(waitUntil([&, k] { return annFlip->rules().matchedPairs() == 4 + k; }));
    }
    EXPECT_TRUE(teacher->rules().isComplete());
    // Clearing the board and ending the round are separate steps; the clock has to move on before
    // the end is looked for.
    env.time.advance(600);
    ASSERT_TRUE(waitUntil([&] {
        for (FlipGameControl* c : flips)
            if (!c->roundOver()) return false;
        return true;
    }));
    // Scores: the moves score times the share of the pairs each found.
    ASSERT_TRUE(waitUntil([&] {
        // Starting at -1 means a pupil missing from the leaderboard can't pass for one with a
        // score.
        int annScore = -1, boScore = -1;
        for (const PlayerScore& p : pageOn(leadWindow)->roundController()->leaderboard.value()) {
            if (p.nickname == QLatin1String("Ann")) annScore = p.score;
            if (p.nickname == QLatin1String("Bo")) boScore = p.score;
        }
        // Ann made four attempts: 1000 / 4 = 250, times 3 / 6 gives 125. Bo made three: 1000 / 3 =
        // 333, then 999 / 6 gives 166. The division by attempts comes first and drops its
        // remainder, so the order of the operations matters.
        return annScore == (1000 / 4) * 3 / 6 && boScore == (1000 / 3) * 3 / 6;
    }));

    // After the stop a late note changes nothing.
    env.time.advance(1500);
    // The toast of the last pair must be gone by now, or the final check could not tell it from
    // one raised by the late note.
    ASSERT_FALSE(boFlip->toast().has_value());
    RoundController* annRounds = pageOn(annWindow)->roundController();
    annRounds->broadcastProgress(QStringLiteral("match_found"), Json{{"pairId", 0}, {"zi", "大"}});
    // Nothing visible happens when a note is ignored, so a marker is sent after it from the same
    // device. Once Bo has the marker, the earlier note has had its turn too; this relies on events
    // of one sender arriving in order.
    ann.room->sendGameEvent(QStringLiteral("marker"), Json::object());
    ASSERT_TRUE(waitUntil([&] { return bo.lastEvent("classroom_game_event", "marker").has_value(); }));
    GameWindow::settle();
    EXPECT_FALSE(boFlip->toast().has_value());
}

// Sends a round and three notes that must all be ignored, then checks that the board, the pair
// count and the toast are untouched.
TEST_F(FlipMemoryRoomTest, APupilsRoundAndNotesOfTheWrongKindChangeNoBoard) {
    startRound();
    FlipGameControl *teacher = flips[0], *boFlip = flips[2];
    const QStringList dealt = flipBoard(teacher);
    // A round from a pupil counts for nobody.
    Json cards = FlipGameRules::roundPayload({FlipCard{0, 0, ZiDataStruct({.zi = QStringLiteral("山")})},
                                              FlipCard{1, 0, ZiDataStruct({.zi = QStringLiteral("山")})}});
    // The payload is built from cards alone, so the index is added by hand to make the pupil's
    // event look like a complete round.
    cards["round_index"] = 1;
    ann.room->sendGameEvent(QStringLiteral("round_data"), cards);
    RoundController* annRounds = pageOn(annWindow)->roundController();
    // Each note has a single defect: pairId as a string, then zi as a number, then a good payload
    // under another action. A check that went missing would thus show up by itself.
    annRounds->broadcastProgress(QStringLiteral("match_found"), Json{{"pairId", "0"}, {"zi", "大"}});
    annRounds->broadcastProgress(QStringLiteral("match_found"), Json{{"pairId", 0}, {"zi", 5}});
    annRounds->broadcastProgress(QStringLiteral("other_action"), Json{{"pairId", 0}, {"zi", "大"}});
    ann.room->sendGameEvent(QStringLiteral("marker"), Json::object());
    ASSERT_TRUE(waitUntil([&] { return bo.lastEvent("classroom_game_event", "marker").has_value(); }));
    GameWindow::settle();
    EXPECT_EQ(flipBoard(boFlip), dealt);
    EXPECT_EQ(boFlip->rules().matchedPairs(), 0);
    EXPECT_FALSE(boFlip->toast().has_value());
}

// ---- scripted rooms ----------------------------------------------------------

struct FlipScriptedRoom {
    explicit FlipScriptedRoom(bool lead, std::optional<QString> nickname) {
        session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann"), QStringLiteral("Bo")}, false));
        // Made only after the session has its room state. As the last member, the controller is
        // also destroyed before the session and timers it was given.
        rounds = std::make_unique<RoundController>(lead, std::move(nickname), session, 1, timers);
    }
    ScriptedRoomSession session;
    ManualTimerSource timers;
    std::unique_ptr<RoundController> rounds;
};

// Character i becomes cards 2i and 2i + 1 of pair i, lying side by side and unshuffled. For "大小"
// cards 0 and 1 are 大, 2 and 3 are 小, which is why the tests can tap fixed indices. Each character
// must fit in one UTF-16 unit, as QString is read unit by unit.
Json flipRoundOf(const QString& characters) {
    QList<FlipCard> cards;
    for (int i = 0; i < characters.size(); ++i) {
        cards.append(FlipCard{2 * i, i, ZiDataStruct({.zi = QString(characters.at(i))})});
        cards.append(FlipCard{2 * i + 1, i, ZiDataStruct({.zi = QString(characters.at(i))})});
    }
    Json round = FlipGameRules::roundPayload(cards);
    // Index 0 is also what the round_end event in the last test carries, so both speak of the same
    // round.
    round["round_index"] = 0;
    return round;
}

// Follows a lead without a player of its own: it deals, takes no taps, tracks the pupils' pairs
// and still ends the round.
TEST(FlipMemoryScriptedRoom, AWatchingLeadDealsAndFollowsTheBoardWithoutPlaying) {
    GameEnv env;
    FlipRotation::shared() = FlipRotation();
    FlipScriptedRoom room(true, std::nullopt);
    GameWindow window({700, 900});
    auto* control = new FlipGameControl(QSize(700, 900), GameLevel::level4x4, true, false, std::nullopt,
                                        room.rounds.get(), env.context);
    window.open(control);
    EXPECT_TRUE(control->watching());
    EXPECT_TRUE(control->waitingForRound());
    room.rounds->onCountdownDone();
    ASSERT_EQ(room.session.sentEvents(QStringLiteral("round_data")).size(), 1u);
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("round_data"))[0].data["cards"].size(), 12u);
    // The board is checked only after the lead's own round_data has been echoed back to it.
    room.session.echoSent();
    ASSERT_EQ(control->rules().cards().size(), 12);
    const FlipGameControl::Layout l = control->layout();
    EXPECT_TRUE(l.pause.isEmpty() && l.restart.isEmpty() && l.levels[0].isEmpty());
    EXPECT_FALSE(l.back.isEmpty()) << "the lead's back button";
    control->tapCard(0);
    control->togglePause();
    EXPECT_FALSE(control->rules().cards().at(0).isFlipped);
    EXPECT_FALSE(control->paused());
    // Six notes cover all twelve cards, pairs 0 to 2 from Ann and 3 to 5 from Bo. The character
    // "x" is on no card, so pairs must be matched by pairId, while the toast repeats the character
    // from the note.
    for (int pair = 0; pair < 6; ++pair)
        room.session.fromPupil(pair < 3 ? "Ann" : "Bo", "shared_progress",
                               Json{{"action", "match_found"}, {"payload", Json{{"pairId", pair}, {"zi", "x"}}}});
    EXPECT_TRUE(control->rules().isComplete());
    EXPECT_EQ(control->toast(), QStringLiteral("✓ Bo → x"));
    env.time.advance(600);
    EXPECT_TRUE(room.session.scores.empty()) << "a watching lead reports no score";
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("round_end")).size(), 1u) << "its report ends the round";
}

TEST(FlipMemoryScriptedRoom, AControlMadeMidRoundShowsTheRoundsBoardAfterItsFirstFrame) {
    GameEnv env;
    FlipScriptedRoom room(false, QStringLiteral("Bo"));
    // The round comes in before the control exists, so the control can only learn of it from the
    // RoundController.
    room.session.fromLead("round_data", flipRoundOf(QStringLiteral("大小山")));
    GameWindow window({1280, 800});
    auto* control = new FlipGameControl(QSize(1280, 800), GameLevel::level4x4, false, true, QStringLiteral("Bo"),
                                        room.rounds.get(), env.context);
    // Construction alone shows no board; the cards appear once the window has opened the control.
    EXPECT_TRUE(control->waitingForRound());
    window.open(control);
    ASSERT_EQ(control->rules().cards().size(), 6);
    EXPECT_EQ(control->rules().pairCount(), 3);
    EXPECT_FALSE(control->musicOn()) << "a round's board starts no music";
    EXPECT_TRUE(control->layout().back.isEmpty()) << "a pupil has no back button of the game's";
    // Cards 0 and 1 are pair 0, so these two taps must send exactly one note.
    control->tapCard(0);
    control->tapCard(1);
    ASSERT_EQ(room.session.sentEvents(QStringLiteral("shared_progress")).size(), 1u);
    EXPECT_EQ(room.session.sentEvents(QStringLiteral("shared_progress"))[0].data["payload"],
              (Json{{"pairId", 0}, {"zi", "大"}}));
    EXPECT_FALSE(control->toast().has_value());
}

// One pair is found before the stop and the other after it. The board still becomes complete
// locally, but neither a score nor a player_round_done may go out.
TEST(FlipMemoryScriptedRoom, ABoardClearedAfterTheStopReportsNothing) {
    GameEnv env;
    FlipScriptedRoom room(false, QStringLiteral("Bo"));
    GameWindow window({700, 900});
    auto* control = new FlipGameControl(QSize(700, 900), GameLevel::level4x4, false, true, QStringLiteral("Bo"),
                                        room.rounds.get(), env.context);
    window.open(control);
    room.session.fromLead("round_data", flipRoundOf(QStringLiteral("大小")));
    ASSERT_EQ(control->rules().cards().size(), 4);
    control->tapCard(0);
    control->tapCard(1);
    room.session.fromLead("round_end", Json{{"round_index", 0}});
    EXPECT_TRUE(control->roundOver());
    // Cards still turn after the stop, and a note is ignored.
    room.session.fromPupil("Ann", "shared_progress",
                           Json{{"action", "match_found"}, {"payload", Json{{"pairId", 1}, {"zi", "小"}}}});
    // Still the one pair from before the stop: Ann's note for pair 1 was not applied, which leaves
    // cards 2 and 3 to be tapped.
    EXPECT_EQ(control->rules().matchedPairs(), 1);
    control->tapCard(2);
    control->tapCard(3);
    EXPECT_TRUE(control->rules().isComplete());
    // The same 600 ms after which the watching lead's report had gone out, so silence here means
    // that no report was made rather than that it is still to come.
    env.time.advance(600);
    EXPECT_TRUE(room.session.scores.empty());
    EXPECT_TRUE(room.session.sentEvents(QStringLiteral("player_round_done")).empty());
    // Leaving needs no question once the round is over.
    EXPECT_TRUE(QCoro::waitFor(control->confirmLeave()));
}

}  // namespace
}  // namespace quillon::test
