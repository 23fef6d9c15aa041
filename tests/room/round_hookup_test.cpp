// The room round hookup a game control owns, on a scripted room session:
// the lead's round generator and its release, round starts and stops, other
// players' notes without the device's own, a round that began before the
// control, and nothing after the control has gone.

#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/games/frame/room_round_hookup.h"
#include "app/custom_code/games/room/round_controller.h"
#include "tests/room/scripted_room_session.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillon::test {
namespace {

using Json = nlohmann::ordered_json;

struct Control {
    explicit Control(RoundController* rounds, std::optional<QString> nickname) {
        RoomRoundHookup::Handlers h;
        h.generateRound = [this](qint64 index) {
            generated.push_back(index);
            return Json{{"board", index + 7}};
        };
        h.roundStart = [this](const RoundStartEvent& e) { starts.push_back(e.payload); };
        h.roundStop = [this] { ++stops; };
        h.othersProgress = [this](const ProgressEvent& e) { notes.push_back(e.from); };
        hookup = std::make_unique<RoomRoundHookup>(object.get(), rounds, std::move(nickname), std::move(h));
    }
    std::unique_ptr<QObject> object = std::make_unique<QObject>();
    std::unique_ptr<RoomRoundHookup> hookup;
    std::vector<qint64> generated;
    std::vector<Json> starts;
    int stops = 0;
    QStringList notes;
};

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

TEST(RoomRoundHookup, TheLeadsGeneratorDealsTheRoundAndGoesWithTheControl) {
    ScriptedRoomSession session;
    session.setState(ScriptedRoomSession::roomOf({QStringLiteral("Ann")}));
    ManualTimerSource timers;
    RoundController rounds(true, QStringLiteral("Ms Chen"), session, 1, timers);
    auto control = std::make_unique<Control>(&rounds, QStringLiteral("Ms Chen"));
    rounds.onCountdownDone();
    ASSERT_EQ(control->generated, std::vector<qint64>{0});
    ASSERT_EQ(session.sentEvents(QStringLiteral("round_data")).size(), 1u);
    EXPECT_EQ(session.sentEvents(QStringLiteral("round_data"))[0].data["board"], 7);
    EXPECT_TRUE(control->starts.empty()) << "the lead starts only on the relay's echo";
    session.echoSent();
    ASSERT_EQ(control->starts.size(), 1u);
    EXPECT_TRUE(control->hookup->hasRound());

    // Its own notes come back at once from the controller: dropped; others' pass.
    control->hookup->broadcastProgress(QStringLiteral("answered"), Json{{"round", 1}});
    session.fromPupil("Ann", "shared_progress", Json{{"action", "answered"}, {"payload", Json::object()}});
    EXPECT_EQ(control->notes, QStringList{QStringLiteral("Ann")});
    control->hookup->reportScore(120);
    EXPECT_EQ(session.scores, (std::vector<qint64>{100, 20}));
    session.fromLead("round_end", Json{{"round_index", 0}});
    EXPECT_EQ(control->stops, 1);

    // The control goes: the generator is cleared, nothing reaches it any more.
    control.reset();
    EXPECT_FALSE(rounds.onGenerateRound);
    rounds.reset();
    rounds.onCountdownDone();
    EXPECT_EQ(session.sentEvents(QStringLiteral("round_data")).size(), 1u);
    session.fromLead("round_data", Json{{"round_index", 0}});
}

TEST(RoomRoundHookup, AControlMadeMidRoundTakesTheRoundAfterItsFirstFrame) {
    ScriptedRoomSession session;
    ManualTimerSource timers;
    RoundController rounds(false, QStringLiteral("Bo"), session, 1, timers);
    session.fromLead("round_data", Json{{"round_index", 0}, {"board", 3}});
    ASSERT_EQ(rounds.phase(), RoundPhase::playing);
    Control late(&rounds, QStringLiteral("Bo"));
    EXPECT_TRUE(late.starts.empty()) << "not inside its own construction";
    EXPECT_FALSE(rounds.onGenerateRound) << "a pupil sets no generator";
    settle();
    ASSERT_EQ(late.starts.size(), 1u);
    EXPECT_EQ(late.starts[0]["board"], 3);
    settle();
    EXPECT_EQ(late.starts.size(), 1u);

    // A round that reached the control first is not taken again; a finished one is not taken at all.
    Control early(&rounds, QStringLiteral("Bo"));
    session.fromLead("round_data", Json{{"round_index", 1}, {"board", 4}});
    settle();
    ASSERT_EQ(early.starts.size(), 1u);
    EXPECT_EQ(early.starts[0]["board"], 4);
    session.fromLead("round_end", Json{{"round_index", 1}});
    Control afterEnd(&rounds, QStringLiteral("Bo"));
    settle();
    EXPECT_TRUE(afterEnd.starts.empty());

    // Gone before its first frame: nothing is delivered.
    session.fromLead("round_data", Json{{"round_index", 2}});
    auto gone = std::make_unique<Control>(&rounds, QStringLiteral("Bo"));
    std::vector<Json>* starts = &gone->starts;
    gone->hookup.reset();
    EXPECT_TRUE(starts->empty());
    gone.reset();
    settle();
}

TEST(RoomRoundHookup, WithoutAControllerItIsInert) {
    QObject owner;
    int called = 0;
    RoomRoundHookup::Handlers handlers;
    handlers.generateRound = [&](qint64) {
        ++called;
        return Json::object();
    };
    handlers.roundStart = [&](const RoundStartEvent&) { ++called; };
    handlers.roundStop = [&] { ++called; };
    handlers.othersProgress = [&](const ProgressEvent&) { ++called; };
    handlers.ownNotesToo = true;
    RoomRoundHookup hookup(&owner, nullptr, std::nullopt, handlers);
    EXPECT_EQ(hookup.rounds(), nullptr);
    EXPECT_FALSE(hookup.isLead());
    EXPECT_EQ(hookup.sender(), QStringLiteral("Player"));
    // Reports go nowhere and come back as nothing: no round, no note, no handler.
    hookup.reportScore(5);
    hookup.broadcastProgress(QStringLiteral("x"), Json::object());
    hookup.reportRoundComplete(true);
    settle();
    EXPECT_FALSE(hookup.hasRound());
    EXPECT_EQ(called, 0);
}

}  // namespace
}  // namespace quillon::test
