#pragma once
// The live room quiz part of the relay: its actions, the quiz sessions they
// act on, and the rules that keep one client from acting for another.
//
// Guarantees: host actions need the session's host token (an empty one is
// wrong); a pupil answers and plays cards only under the nickname its
// socket joined with; the right option of a question reaches nobody before
// the question is revealed; after every change each member gets a "state"
// with its own answer (changes made while handling one batch of frames
// share one push); a question's countdown pushes a state each second and
// reveals at 0; a quiz that hears nothing for the idle time ends. A refused
// request gets an "ok": false reply of the type the request awaits (or
// "error" for requests that await none) and changes nothing.
//
// Rules of play: 10 points for a right answer; every third right answer in
// a row earns a swap card, at most 2 held; a swap exchanges the pupil's
// score with the nearest player ranked above with a higher score.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include <QObject>

#include "common/classroom/classroom_limits.h"
#include "relay/server/join_rate_limiter.h"
#include "relay/server/quiz_session.h"
#include "relay/server/relay_clock.h"
#include "relay/server/relay_service.h"
#include "relay/server/relay_settings.h"
#include "relay/server/secret_source.h"

namespace quillon::relay {

class QuizService : public RelayService {
public:
    static constexpr int kPointsPerRightAnswer = 10;
    static constexpr int kRightAnswersPerCard = 3;
    static constexpr int kMaxSwapCards = 2;
    static constexpr std::size_t kMaxQuestions = classroom::kMaxQuizQuestions;
    static constexpr std::size_t kMaxOptions = classroom::kMaxQuizOptions;

    // The limiter is the rooms' one; it must outlive the service.
    QuizService(const RelaySettings& settings, const RelayClock& clock, SecretSource& secrets,
                JoinRateLimiter& limiter);
    ~QuizService() override;

    void registerActions(ActionTable& table) override;
    void peerGone(RelayPeer& peer) override;
    // Runs the countdowns and ends idle quizzes.
    void tick() override;
    std::string_view codeKey() const override { return "session_code"; }
    std::string_view codeKind() const override { return "quiz"; }
    bool holdsCode(const std::string& code) const override { return sessions_.count(code) != 0; }
    std::vector<std::string> codes() const override;
    void codeTaken(const std::string& code) override;
    Json ownerLostFrame(const std::string& code, OwnerLoss why) const override;
    Json snapshot(const std::string& code) const override;
    bool restore(const Json& snapshot, std::string* error) override;

    std::size_t sessionCount() const { return sessions_.size(); }
    const QuizSession* session(const std::string& code) const;

private:
    void onCreate(RelayPeer& peer, const Json& frame);
    void openSession(RelayPeer& peer, const std::string& code, const std::string& title,
                     std::vector<QuizQuestion> questions);
    std::string drawCode();
    void onJoin(RelayPeer& peer, const Json& frame);
    void onRejoinHost(RelayPeer& peer, const Json& frame);
    void onAnswer(RelayPeer& peer, const Json& frame);
    void onUseCard(RelayPeer& peer, const Json& frame);
    void onPushQuestion(RelayPeer& peer, const Json& frame);
    void onReveal(RelayPeer& peer, const Json& frame);
    void onEnd(RelayPeer& peer, const Json& frame);

    // The session of a host action after checking its token; null (and refused) otherwise.
    QuizSession* hostSession(RelayPeer& peer, const Json& frame, std::string_view action);
    // The session and the player of a pupil action, when this socket joined as that nickname.
    QuizPlayer* boundPlayer(RelayPeer& peer, const Json& frame, std::string_view type, std::string_view action,
                            QuizSession** session);
    QuizSession* findSession(const std::string& code);
    bool allowAttempt(RelayPeer& peer, std::string_view replyType, std::string_view action);
    void leaveCurrent(RelayPeer& peer);
    void endSession(QuizSession& session, std::string_view why);
    void changed(QuizSession& session);
    void flushStates();
    void pushState(QuizSession& session);

    void reply(RelayPeer& peer, const Json& frame);
    void refuse(RelayPeer& peer, std::string_view type, std::string_view error, std::string_view action);

    const RelaySettings& settings_;
    const RelayClock& clock_;
    SecretSource& secrets_;
    JoinRateLimiter& limiter_;
    std::unordered_map<std::string, std::unique_ptr<QuizSession>> sessions_;
    // The quiz each socket is in: a quiz connection is a socket of its own,
    // apart from the room membership the rooms keep on the peer.
    std::unordered_map<const RelayPeer*, std::string> sessionOf_;
    std::set<std::string> dirty_;
    bool flushQueued_ = false;
    QObject flushContext_;
};

}  // namespace quillon::relay
