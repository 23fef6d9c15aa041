/*
 * Turns a live quiz into one JSON object and builds a quiz back from such an object. The way back
 * trusts nothing in the stored data: every field is read and checked first, and the first problem
 * ends the attempt with a reason and no session. Both directions take the caller's nowMs, because
 * times are kept as ages relative to it and not as clock readings. Questions pass through the
 * shared questionJson and readQuestion, while the players are written and checked here.
 */
#include "relay/server/quiz_snapshot.h"

#include <algorithm>
#include <set>

#include "common/classroom/classroom_limits.h"
#include "relay/server/quiz_questions.h"
#include "relay/server/snapshot_bounds.h"
#include "relay/server/text_checks.h"

namespace quillon::relay {

namespace {

// Compares against statusText, the same function quizSnapshot writes with, so the stored words and
// the enum cannot drift apart. A new status has to be added to this list too, or a quiz stored in
// it is refused on restore.
std::optional<QuizStatus> storedStatus(std::string_view text) {
    for (QuizStatus s : {QuizStatus::waiting, QuizStatus::active, QuizStatus::reveal, QuizStatus::ended}) {
        if (text == statusText(s)) return s;
    }
    return std::nullopt;
}

// True means the secret cannot be used: absent, empty, longer than the bound or holding control
// characters.
bool storedSecretProblem(const std::optional<std::string>& value) {
    return !value || value->empty() || value->size() > kMaxStoredSecretBytes || hasControl(*value);
}

}  // namespace

Json quizSnapshot(const QuizSession& session, std::int64_t nowMs) {
    Json questions = Json::array();
    for (const QuizQuestion& q : session.questions()) questions.push_back(questionJson(q));
    Json players = Json::array();
    for (const QuizPlayer& p : session.players()) {
        Json player = Json::object();
        player["nickname"] = p.nickname;
        // An absent avatar or pack leaves its key out, so that it comes back as an empty optional
        // and not as an empty string.
        if (p.avatarJson) player["avatar_json"] = *p.avatarJson;
        if (p.packId) player["pack_id"] = *p.packId;
        player["score"] = p.score;
        player["swap_cards"] = p.swapCards;
        player["streak"] = p.streak;
        player["answer_index"] = p.answerIndex;
        player["answer_right"] = p.answerRight;
        player["seat_token"] = p.seatToken;
        players.push_back(std::move(player));
    }
    Json out = Json::object();
    out["code"] = session.code();
    out["host_token"] = session.hostToken();
    out["title"] = session.title();
    out["questions"] = std::move(questions);
    out["status"] = statusText(session.status);
    out["question_index"] = session.questionIndex;
    // Stored as an age: the clock is monotonic, so a reading taken before a restart means nothing
    // after it. The last stamp below is stored as it is, since it only has to keep growing.
    out["question_open_ms"] = storedAge(session.questionStartMs(), nowMs);
    out["last_stamp"] = session.lastStamp();
    out["players"] = std::move(players);
    out["idle_ms"] = storedAge(session.lastActivityMs(), nowMs);
    return out;
}

std::unique_ptr<QuizSession> quizFromSnapshot(const Json& snapshot, std::int64_t nowMs, std::string* error) {
    // Every refusal leaves through here, so a null result comes with its reason. The error pointer
    // is written without a check and must not be null.
    const auto refused = [&](std::string why) {
        *error = std::move(why);
        return std::unique_ptr<QuizSession>();
    };
    if (!snapshot.is_object()) return refused("a quiz is not an object");
    FrameReader r(snapshot);
    const auto code = r.text("code", Need::required);
    const auto hostToken = r.text("host_token", Need::required);
    const auto title = r.text("title");
    const auto status = r.text("status", Need::required);
    const auto index = r.integer("question_index", Need::required);
    const auto openMs = r.integer("question_open_ms");
    const auto stamp = r.integer("last_stamp");
    const auto idleMs = r.integer("idle_ms");
    // One check covers all the reads above. It has to stand before status and index are
    // dereferenced further down.
    if (!r.ok()) return refused(r.error());
    if (!code || code->empty() || code->size() > kMaxStoredCodeBytes || hasControl(*code)) return refused("\"code\" is not valid");
    if (storedSecretProblem(hostToken)) return refused("\"host_token\" is not valid");
    if (const auto why = textProblem("title", title.value_or(""), classroom::kMaxQuizTitleCodePoints); !why.empty()) {
        return refused(why);
    }
    const auto quizStatus = storedStatus(*status);
    if (!quizStatus) return refused("\"status\" is not a quiz status");

    const auto list = snapshot.find("questions");
    if (list == snapshot.end() || !list->is_array() || list->empty() || list->size() > classroom::kMaxQuizQuestions) {
        return refused("\"questions\" must be a list of 1 to " + std::to_string(classroom::kMaxQuizQuestions));
    }
    std::vector<QuizQuestion> questions;
    for (const Json& entry : *list) {
        std::string problem;
        auto question = readQuestion(entry, &problem);
        if (!question) return refused("a question: " + problem);
        questions.push_back(std::move(*question));
    }
    // The value -1 stands for no question yet. With 3 questions, -1 to 2 pass and 3 is refused.
    if (*index < -1 || *index >= std::int64_t(questions.size())) return refused("\"question_index\" names no question");
    // Only a waiting or ended quiz may have no question; an active or reveal status with index -1
    // would point at nothing.
    if (*quizStatus != QuizStatus::waiting && *quizStatus != QuizStatus::ended && *index < 0) {
        return refused("a running quiz has no question");
    }

    const auto players = snapshot.find("players");
    if (players == snapshot.end() || !players->is_array() || int(players->size()) > kMaxStoredMembers) {
        return refused("\"players\" must be a list");
    }
    auto session = std::make_unique<QuizSession>(*code, *hostToken, title.value_or(""), std::move(questions), nowMs);
    // Read from the session because the local questions vector has been moved from. With no
    // current question the count is 0, so the range check below lets only the answer -1 through;
    // with 4 options it lets -1 to 3 through.
    const int optionCount = index && *index >= 0 ? int(session->questions()[std::size_t(*index)].options.size()) : 0;
    std::set<std::string> names;
    for (const Json& entry : *players) {
        if (!entry.is_object()) return refused("a player is not an object");
        FrameReader p(entry);
        QuizPlayer player;
        const auto nickname = p.text("nickname", Need::required);
        player.avatarJson = p.text("avatar_json");
        player.packId = p.text("pack_id");
        const auto score = p.integer("score");
        const auto cards = p.integer("swap_cards");
        const auto streak = p.integer("streak");
        const auto answer = p.integer("answer_index");
        const auto right = p.boolean("answer_right");
        const auto token = p.text("seat_token", Need::required);
        if (!p.ok()) return refused("a player: " + p.error());
        // The insert comes last in the chain, so only a name that passed the other checks enters
        // the set, and a second player with the same name is refused.
        if (isBlank(*nickname) || codePoints(*nickname) > classroom::kMaxNicknameCodePoints || hasControl(*nickname) ||
            !names.insert(*nickname).second) {
            return refused("a player's nickname is not valid or not unique");
        }
        if (player.avatarJson && player.avatarJson->size() > classroom::kMaxAvatarBytes) {
            return refused("a player's \"avatar_json\" is too long");
        }
        if (player.packId && (player.packId->size() > classroom::kMaxLabelBytes || hasControl(*player.packId))) {
            return refused("a player's \"pack_id\" is not valid");
        }
        if (storedSecretProblem(token)) return refused("a player's \"seat_token\" is not valid");
        const std::int64_t s = score.value_or(0), c = cards.value_or(0), k = streak.value_or(0),
                           a = answer.value_or(-1);
        // Checked while the values are still 64 bits wide, so the casts to int below cannot cut
        // anything off.
        if (s < -kMaxStoredScore || s > kMaxStoredScore || c < 0 || c > 1000 || k < 0 || k > 1'000'000 || a < -1 ||
            a >= optionCount) {
            return refused("a player's score, cards, streak or answer is out of range");
        }
        player.nickname = *nickname;
        player.score = s;
        player.swapCards = int(c);
        player.streak = int(k);
        player.answerIndex = int(a);
        // A right answer needs an answer: a stored true beside answer -1 comes back as false.
        player.answerRight = a >= 0 && right.value_or(false);
        player.seatToken = *token;
        // The peer stays null, so each restored player counts as away until a socket takes the
        // seat.
        session->players().push_back(std::move(player));
    }
    // Set directly and not through open(), which would clear the answers just restored and start
    // the countdown again.
    session->status = *quizStatus;
    session->questionIndex = int(*index);
    session->restoreTimes(restoredSince(openMs.value_or(0), nowMs),
                          std::clamp<std::int64_t>(stamp.value_or(0), 0, kMaxStoredScore));
    session->touch(restoredSince(idleMs.value_or(0), nowMs));
    return session;
}

}  // namespace quillon::relay
