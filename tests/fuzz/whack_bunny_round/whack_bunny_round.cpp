// Whack-a-bunny's room frames as a device reads them from the relay: the
// text read as a round ("bunny_round": applied whole or not at all, labels
// within their limit, round index at least 0), as a tap ("bunny_tap": a hole
// index 0 to 8 or none), as a frame's leaderboard, and then handed to a
// pupil's and a round lead's rules as a relay frame, a game event from the
// host and a game event from a listed pupil, with time stepped in between.

#include "app/custom_code/games/frame/manual_game_time.h"
#include "app/custom_code/games/whack_bunny/whack_bunny_rules.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <stdexcept>
#include <string_view>

namespace {

using Json = nlohmann::ordered_json;

struct ListedLink : quillon::WhackRoomLink {
    void emitEvent(const QString&, const Json&) override {}
    void reportScore(qint64) override {}
    void reportRoundComplete() override {}
    void broadcastBunnyRound(const Json& round) override { FUZZ_CHECK(quillon::readWhackRound(round).has_value()); }
    void submitBunnyTap(bool, const QString&, qint64, qint64) override {}
    void submitLeadScoreDelta(qint64) override {}
    void endGame() override {}
    bool isListedPlayer(const QString& nickname) const override { return nickname == QStringLiteral("Ann"); }
};

void checkHoles(const quillon::WhackBunnyRules& rules) {
    for (const quillon::WhackHole& h : rules.studentHoles()) {
        FUZZ_CHECK(h.top.size() <= 2 * quillon::WhackRoom::kMostLabelChars);
        FUZZ_CHECK(h.sub.size() <= 2 * quillon::WhackRoom::kMostLabelChars);
    }
    FUZZ_CHECK(rules.promptMain().size() <= 2 * quillon::WhackRoom::kMostLabelChars);
    FUZZ_CHECK(rules.studentRoundIndex() >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Json frame;
    try {
        frame = quillon::parseJsonCapped<Json>(text);
    } catch (const std::exception&) {
        return 0;  // not JSON, or nested too deep
    }
    using namespace quillon;
    if (const std::optional<WhackRound> round = readWhackRound(frame)) {
        FUZZ_CHECK(round->roundIndex >= 0);
        for (const WhackRoundHole& h : round->holes) FUZZ_CHECK(h.top.size() <= 2 * WhackRoom::kMostLabelChars);
        FUZZ_CHECK(readWhackRound(writeWhackRound(*round)).has_value());
    }
    if (const std::optional<WhackTap> tap = readWhackTap(frame))
        FUZZ_CHECK(!tap->holeIndex || (*tap->holeIndex >= 0 && *tap->holeIndex <= 8));
    (void)readFrameLeaderboard(frame);

    ManualGameTime time;
    SeededRandomSource random(3);
    ListedLink link;
    WhackSetup pupilSetup;
    pupilSetup.inRoom = true;
    pupilSetup.isLead = false;
    pupilSetup.hasPlayer = true;
    pupilSetup.hostedByRoom = true;
    pupilSetup.nickname = QStringLiteral("Bo");
    for (const bool roundPath : {false, true}) {
        pupilSetup.roundPath = roundPath;
        WhackBunnyRules pupil(pupilSetup, random, &time.delays);
        pupil.setRoomLink(&link);
        pupil.wallClock = [] { return qint64(1'700'000'000'000); };
        pupil.onRoomFrame(frame);
        GameEvent fromHost{QStringLiteral("bunny_round"), frame.is_object() ? frame : Json::object(),
                           QStringLiteral("Ms Chen"), true};
        pupil.onGameEvent(fromHost);
        checkHoles(pupil);
        for (int i = 0; i < 9; ++i) pupil.tapHoleStudent(i);
        GameEvent tap{QStringLiteral("bunny_tap"), fromHost.data, QStringLiteral("Ann"), false};
        pupil.onGameEvent(tap);
        time.advance(3000);
        checkHoles(pupil);
    }

    WhackSetup leadSetup;
    leadSetup.inRoom = true;
    leadSetup.isLead = true;
    leadSetup.hasPlayer = true;
    leadSetup.roundPath = true;
    leadSetup.nickname = QStringLiteral("Ms Chen");
    WhackBunnyRules lead(leadSetup, random, &time.delays);
    lead.setRoomLink(&link);
    lead.onRoundStart();
    time.advance(2000);
    GameEvent tap{QStringLiteral("bunny_tap"), frame.is_object() ? frame : Json::object(), QStringLiteral("Ann"), false};
    lead.onGameEvent(tap);
    lead.onRoomFrame(frame);
    time.advance(2000);
    FUZZ_CHECK(lead.promptCount() <= Whack::kMostPrompts);
    return 0;
}
