#pragma once
// One live room quiz as the relay keeps it: its secrets, its questions, the
// host sockets, the players in joining order with their scores, streaks and
// swap cards, and where the quiz stands. It builds the state push and the
// leaderboard; QuizService changes it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "relay/protocol/frame_reader.h"
#include "relay/server/relay_peer.h"

namespace quillon::relay {

struct QuizQuestion {
    std::string zi;
    std::string pinyin;
    std::string translation;
    std::string type;
    std::vector<std::string> options;
    int correctIndex = 0;
};

struct QuizPlayer {
    std::string nickname;
    std::optional<std::string> avatarJson;
    std::optional<std::string> packId;
    std::int64_t score = 0;
    int swapCards = 0;
    int streak = 0;          // right answers in a row
    int answerIndex = -1;    // the answer to the current question, -1 before one
    bool answerRight = false;
    std::string seatToken;   // lets a re-join take the seat back at once
    RelayPeer* peer = nullptr;  // null while the pupil is away
};

enum class QuizStatus { waiting, active, reveal, ended };

const char* statusText(QuizStatus status);

class QuizSession {
public:
    QuizSession(std::string code, std::string hostToken, std::string title, std::vector<QuizQuestion> questions,
                std::int64_t nowMs);

    const std::string& code() const { return code_; }
    const std::string& hostToken() const { return hostToken_; }
    const std::string& title() const { return title_; }
    const std::vector<QuizQuestion>& questions() const { return questions_; }

    QuizPlayer* player(std::string_view nickname);
    // The player whose name reads as this one (same name key), on a socket or not.
    QuizPlayer* playerNamed(std::string_view name);
    // The player the socket plays as.
    QuizPlayer* playerOf(const RelayPeer& peer);
    std::vector<QuizPlayer>& players() { return players_; }
    const std::vector<QuizPlayer>& players() const { return players_; }
    std::vector<RelayPeer*>& hosts() { return hosts_; }
    bool isHost(const RelayPeer& peer) const;
    // Hosts first, then the players on a socket; each once.
    std::vector<RelayPeer*> members() const;
    // Takes the socket off the quiz wherever it sat.
    void removePeer(const RelayPeer& peer);

    // Players by score, highest first; equal scores keep the joining order.
    std::vector<const QuizPlayer*> ranking() const;

    // Opens a question: its answers start empty and its countdown runs from now.
    void open(int index, std::int64_t nowMs);
    // Shows the right answer; a player who gave none loses the streak.
    void reveal();
    void end() { status = QuizStatus::ended; }
    const QuizQuestion* current() const;
    // Whole seconds left of the open question (rounded up), none unless one is open.
    std::optional<std::int64_t> countdown(std::int64_t nowMs, std::int64_t questionMs) const;

    // The "state" push without the member's own answer: the text of one JSON
    // object whose closing brace is left off, so that each member's frame is
    // this text followed by its "my_answer_index" and the brace.
    std::string stateText(std::int64_t nowMs, std::int64_t questionMs);
    static std::string finishState(const std::string& text, int myAnswerIndex);

    void touch(std::int64_t nowMs) { lastActivityMs_ = nowMs; }
    std::int64_t lastActivityMs() const { return lastActivityMs_; }
    // When the open question's countdown began, and the stamp of the last
    // state push: kept through a restart, so the countdown goes on and the
    // stamps keep growing.
    std::int64_t questionStartMs() const { return questionStartMs_; }
    std::int64_t lastStamp() const { return lastStamp_; }
    void restoreTimes(std::int64_t questionStartMs, std::int64_t lastStamp) {
        questionStartMs_ = questionStartMs;
        lastStamp_ = lastStamp;
    }

    QuizStatus status = QuizStatus::waiting;
    int questionIndex = -1;
    // The countdown value last pushed, so that a tick pushes only when it changes.
    std::optional<std::int64_t> pushedCountdown;

private:
    std::string code_;
    std::string hostToken_;
    std::string title_;
    std::vector<QuizQuestion> questions_;
    std::vector<QuizPlayer> players_;
    std::vector<RelayPeer*> hosts_;
    std::int64_t questionStartMs_ = 0;
    std::int64_t lastActivityMs_;
    std::int64_t lastStamp_ = 0;
};

}  // namespace quillon::relay
