/*
 * Keeps the state of one quiz, from its players and host sockets to the question in play, and
 * turns it into the "state" frame. Opening a question clears the answers and starts its clock;
 * revealing it keeps the answers so they can be counted. Time is always passed in, and nothing
 * here sends a frame or moves on by itself when the countdown runs out. A push takes two steps:
 * stateText builds the part all members share, then finishState adds one member's own answer.
 */
#include "relay/server/quiz_session.h"

#include <algorithm>

#include "relay/protocol/frame_writer.h"
#include "relay/server/text_checks.h"

namespace quillon::relay {

const char* statusText(QuizStatus status) {
    switch (status) {
    case QuizStatus::waiting: return "waiting";
    case QuizStatus::active: return "active";
    case QuizStatus::reveal: return "reveal";
    case QuizStatus::ended: return "ended";
    }
    return "waiting";
}

QuizSession::QuizSession(std::string code, std::string hostToken, std::string title,
                         std::vector<QuizQuestion> questions, std::int64_t nowMs)
    : code_(std::move(code)),
      hostToken_(std::move(hostToken)),
      title_(std::move(title)),
      questions_(std::move(questions)),
      lastActivityMs_(nowMs) {}

QuizPlayer* QuizSession::player(std::string_view nickname) {
    for (auto& p : players_) {
        if (p.nickname == nickname) return &p;
    }
    return nullptr;
}

QuizPlayer* QuizSession::playerNamed(std::string_view name) { return entryNamed(players_, name); }

// Matches by address, so a player whose link removePeer has cleared is not found until a socket is
// set again.
QuizPlayer* QuizSession::playerOf(const RelayPeer& peer) {
    for (auto& p : players_) {
        if (p.peer == &peer) return &p;
    }
    return nullptr;
}

bool QuizSession::isHost(const RelayPeer& peer) const {
    return std::find(hosts_.begin(), hosts_.end(), &peer) != hosts_.end();
}

std::vector<RelayPeer*> QuizSession::members() const {
    std::vector<RelayPeer*> out;
    out.reserve(hosts_.size() + players_.size());
    out.insert(out.end(), hosts_.begin(), hosts_.end());
    for (const auto& p : players_) {
        if (p.peer) out.push_back(p.peer);
    }
    return out;
}

// A player who drops out keeps the entry with its score, streak and cards; only the socket link is
// cleared, so members() skips it while ranking() still lists it.
void QuizSession::removePeer(const RelayPeer& peer) {
    std::erase(hosts_, &peer);
    for (auto& p : players_) {
        if (p.peer == &peer) p.peer = nullptr;
    }
}

std::vector<const QuizPlayer*> QuizSession::ranking() const {
    std::vector<const QuizPlayer*> out;
    out.reserve(players_.size());
    for (const auto& p : players_) out.push_back(&p);
    // Stable, so equal scores keep their order in players_: scores 10, 20, 20 rank as second,
    // third, first.
    std::stable_sort(out.begin(), out.end(), [](const QuizPlayer* a, const QuizPlayer* b) { return a->score > b->score; });
    return out;
}

void QuizSession::open(int index, std::int64_t nowMs) {
    // Moving on without a reveal still ends the streak of those who gave no answer.
    if (status == QuizStatus::active) {
        for (auto& p : players_) {
            if (p.answerIndex < 0) p.streak = 0;
        }
    }
    questionIndex = index;
    status = QuizStatus::active;
    questionStartMs_ = nowMs;
    pushedCountdown.reset();
    // Must come after the streak check above, which reads answerIndex; clearing first would make
    // everybody look unanswered and wipe every streak.
    for (auto& p : players_) {
        p.answerIndex = -1;
        p.answerRight = false;
    }
}

void QuizSession::reveal() {
    status = QuizStatus::reveal;
    pushedCountdown.reset();
    for (auto& p : players_) {
        if (p.answerIndex < 0) p.streak = 0;
    }
}

const QuizQuestion* QuizSession::current() const {
    if (questionIndex < 0 || questionIndex >= int(questions_.size())) return nullptr;
    return &questions_[std::size_t(questionIndex)];
}

// Rounds up to whole seconds, so 0 shows only once the time is used up: with 20000 ms, 1 ms in
// gives (19999 + 999) / 1000 = 20, and 999 ms left still gives 1. A late call is clamped to 0.
std::optional<std::int64_t> QuizSession::countdown(std::int64_t nowMs, std::int64_t questionMs) const {
    if (status != QuizStatus::active) return std::nullopt;
    const std::int64_t left = std::max<std::int64_t>(0, questionStartMs_ + questionMs - nowMs);
    return (left + 999) / 1000;
}

// Each call advances the stamp, so it is not const: with 5000 stored, a clock at 5000 gives 5001
// and one at 9000 gives 9000.
std::string QuizSession::stateText(std::int64_t nowMs, std::int64_t questionMs) {
    // A stamp that grows with every push, even when the clock stands still.
    lastStamp_ = std::max(lastStamp_ + 1, nowMs);
    const QuizQuestion* q = current();
    // An ended quiz counts as revealed, so ending it during a question also shows the right
    // option.
    const bool revealed = status == QuizStatus::reveal || status == QuizStatus::ended;

    int answered = 0;
    Json distribution = Json::array();
    // Sized by the options, so without a current question it is empty and the bounds check below
    // skips every answer. With four options, answers 1, 1 and 3 give 0, 2, 0, 1.
    std::vector<int> counts(q ? q->options.size() : 0, 0);
    for (const auto& p : players_) {
        if (p.answerIndex < 0) continue;
        ++answered;
        if (std::size_t(p.answerIndex) < counts.size()) ++counts[std::size_t(p.answerIndex)];
    }
    // What the others chose would hint at the answer: it is shown with it.
    if (q && revealed) {
        for (int c : counts) distribution.push_back(c);
    }

    Json out = Json::object();
    out["type"] = "state";
    out["session_code"] = code_;
    out["status"] = statusText(status);
    out["title"] = title_;
    out["question_index"] = questionIndex;
    out["player_count"] = players_.size();
    out["answered_count"] = answered;
    if (q) {
        Json question = Json::object();
        question["index"] = questionIndex;
        question["total"] = questions_.size();
        question["zi"] = q->zi;
        question["pinyin"] = q->pinyin;
        question["translation"] = q->translation;
        question["type"] = q->type;
        question["options"] = q->options;
        // Until the reveal, -1 stands in for the right option.
        question["correct_index"] = revealed ? q->correctIndex : -1;
        out["question"] = std::move(question);
    } else {
        out["question"] = nullptr;
    }
    Json board = Json::array();
    for (const QuizPlayer* p : ranking()) {
        Json row = Json::object();
        row["nickname"] = p->nickname;
        row["score"] = p->score;
        // Tells only that the player has answered, not which option was chosen.
        row["answered"] = p->answerIndex >= 0;
        row["swap_cards"] = p->swapCards;
        board.push_back(std::move(row));
    }
    out["leaderboard"] = std::move(board);
    out["updated_at"] = lastStamp_;
    if (const auto left = countdown(nowMs, questionMs)) {
        out["countdown_remaining"] = *left;
    } else {
        out["countdown_remaining"] = nullptr;
    }
    out["answer_distribution"] = std::move(distribution);
    Json names = Json::array();
    Json avatars = Json::object();
    for (const auto& p : players_) {
        names.push_back(p.nickname);
        if (p.avatarJson) avatars[p.nickname] = *p.avatarJson;
    }
    out["player_names"] = std::move(names);
    out["player_avatars"] = std::move(avatars);
    std::string text = encodeFrame(out);
    text.pop_back();  // the closing brace: finishState adds the member's part
    return text;
}

// Expects text from stateText, an object left open after its last member, hence the leading comma.
// The fixed parts take 20 characters, so the reserve leaves 4 for the number; -1 means no answer.
std::string QuizSession::finishState(const std::string& text, int myAnswerIndex) {
    std::string out;
    out.reserve(text.size() + 24);
    out += text;
    out += ",\"my_answer_index\":";
    out += std::to_string(myAnswerIndex);
    out += '}';
    return out;
}

}  // namespace quillon::relay
