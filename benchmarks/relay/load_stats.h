#pragma once
// What the load test's clients count, one record per client thread, added
// up once the threads have stopped.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon::relay::load {

struct LoadStats {
    std::vector<std::int32_t> latencyUs;             // relay fan-out: round and progress frames, every room
    std::vector<std::int32_t> stalledRoomLatencyUs;  // the same, in the room with the non-reader
    std::vector<std::int32_t> linkedLatencyUs;       // the same, to members linked through another relay
    // The same two after a relay was killed, kept apart from the steady state's.
    std::vector<std::int32_t> failoverLatencyUs;
    std::vector<std::int32_t> failoverLinkedLatencyUs;
    std::uint64_t steadyFramesReceived = 0;  // every frame the relays delivered in the steady state
    // A relay killed mid-game: the members of its rooms on the other relays, those told, the longest wait.
    std::uint64_t killedRoomLinkedMembers = 0;
    std::uint64_t killedRoomTold = 0;
    std::int64_t killedRoomToldMaxUs = 0;
    std::uint64_t movedMembers = 0;  // members of live rooms whose relay was killed, back through another
    std::uint64_t framesSent = 0;
    std::uint64_t framesReceived = 0;
    std::uint64_t roundReceived = 0;
    std::uint64_t roundDuplicates = 0;
    std::uint64_t roundMissing = 0;
    std::uint64_t progressReceived = 0;
    std::uint64_t wrongFrom = 0;
    std::uint64_t crossRoom = 0;
    std::uint64_t scoreChecks = 0;
    std::uint64_t scoreMismatches = 0;
    std::uint64_t rejoinChecks = 0;
    std::uint64_t rejoinMismatches = 0;
    std::uint64_t drops = 0;
    std::uint64_t rejoins = 0;
    std::uint64_t gamesEnded = 0;
    std::uint64_t closedRoomMembers = 0;
    std::uint64_t closedRoomNotified = 0;
    std::uint64_t refusals = 0;
    std::vector<std::string> refusalSamples;
    // The live quizzes.
    std::vector<std::int32_t> quizPushLatencyUs;   // from "push_q" to the quiz's last member's state
    std::vector<std::int32_t> quizStateLatencyUs;  // from "push_q" to each member's state
    std::uint64_t quizQuestions = 0;
    std::uint64_t quizAnswers = 0;
    std::uint64_t quizAcks = 0;
    std::uint64_t quizAckDuplicates = 0;
    std::uint64_t quizAckWrong = 0;
    std::uint64_t quizLeaks = 0;  // a right option seen before its reveal
    std::uint64_t quizSwaps = 0;
    std::uint64_t quizSwapWrong = 0;
    std::uint64_t quizFinalChecks = 0;
    std::uint64_t quizFinalWrong = 0;

    // A refused request: counted, and the first few kept to print.
    void refused(const std::string& who, const std::string& frame) {
        ++refusals;
        if (refusalSamples.size() < 5) refusalSamples.push_back(who + ": " + frame);
    }

    void add(const LoadStats& o) {
        latencyUs.insert(latencyUs.end(), o.latencyUs.begin(), o.latencyUs.end());
        stalledRoomLatencyUs.insert(stalledRoomLatencyUs.end(), o.stalledRoomLatencyUs.begin(),
                                    o.stalledRoomLatencyUs.end());
        linkedLatencyUs.insert(linkedLatencyUs.end(), o.linkedLatencyUs.begin(), o.linkedLatencyUs.end());
        failoverLatencyUs.insert(failoverLatencyUs.end(), o.failoverLatencyUs.begin(), o.failoverLatencyUs.end());
        failoverLinkedLatencyUs.insert(failoverLinkedLatencyUs.end(), o.failoverLinkedLatencyUs.begin(),
                                       o.failoverLinkedLatencyUs.end());
        steadyFramesReceived += o.steadyFramesReceived;
        killedRoomLinkedMembers += o.killedRoomLinkedMembers;
        killedRoomTold += o.killedRoomTold;
        killedRoomToldMaxUs = std::max(killedRoomToldMaxUs, o.killedRoomToldMaxUs);
        movedMembers += o.movedMembers;
        framesSent += o.framesSent;
        framesReceived += o.framesReceived;
        roundReceived += o.roundReceived;
        roundDuplicates += o.roundDuplicates;
        roundMissing += o.roundMissing;
        progressReceived += o.progressReceived;
        wrongFrom += o.wrongFrom;
        crossRoom += o.crossRoom;
        scoreChecks += o.scoreChecks;
        scoreMismatches += o.scoreMismatches;
        rejoinChecks += o.rejoinChecks;
        rejoinMismatches += o.rejoinMismatches;
        drops += o.drops;
        rejoins += o.rejoins;
        gamesEnded += o.gamesEnded;
        closedRoomMembers += o.closedRoomMembers;
        closedRoomNotified += o.closedRoomNotified;
        refusals += o.refusals;
        quizPushLatencyUs.insert(quizPushLatencyUs.end(), o.quizPushLatencyUs.begin(), o.quizPushLatencyUs.end());
        quizStateLatencyUs.insert(quizStateLatencyUs.end(), o.quizStateLatencyUs.begin(), o.quizStateLatencyUs.end());
        quizQuestions += o.quizQuestions;
        quizAnswers += o.quizAnswers;
        quizAcks += o.quizAcks;
        quizAckDuplicates += o.quizAckDuplicates;
        quizAckWrong += o.quizAckWrong;
        quizLeaks += o.quizLeaks;
        quizSwaps += o.quizSwaps;
        quizSwapWrong += o.quizSwapWrong;
        quizFinalChecks += o.quizFinalChecks;
        quizFinalWrong += o.quizFinalWrong;
        for (const auto& s : o.refusalSamples) {
            if (refusalSamples.size() < 5) refusalSamples.push_back(s);
        }
    }
};

}  // namespace quillon::relay::load
