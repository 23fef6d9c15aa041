/*
 * Runs live quizzes: hosts create them and open questions, pupils join, answer and swap scores,
 * and members receive the state. Frames arrive through the handlers that registerActions puts in
 * the table; a handler checks its frame, alters a QuizSession and calls changed(), which batches
 * the state pushes. sessions_ owns the quizzes by code, and sessionOf_ says which quiz a socket is
 * in; it must agree with the peers the session itself holds. Those are raw pointers, so peerGone()
 * has to run before a peer is destroyed. tick() adds the effects of time: reveals, countdowns and
 * the end of idle quizzes.
 */
#include "relay/server/quiz_service.h"

#include <algorithm>
#include <map>

#include <QTimer>

#include "common/classroom/classroom_limits.h"
#include "common/classroom/room_notices.h"
#include "relay/protocol/frame_writer.h"
#include "relay/server/quiz_questions.h"
#include "relay/server/quiz_snapshot.h"
#include "relay/server/relay_log.h"
#include "relay/server/text_checks.h"

namespace quillon::relay {

namespace {

// The same nickname bound as the rooms': a pupil joins both under one name.
using classroom::kMaxNicknameCodePoints;
constexpr std::size_t kMaxTitleCodePoints = classroom::kMaxQuizTitleCodePoints;
constexpr std::size_t kMaxHostNameCodePoints = classroom::kMaxNicknameCodePoints;
// Compared with size(), so this one counts bytes, as does the avatar bound, while the two above
// count code points.
constexpr std::size_t kMaxPackIdBytes = classroom::kMaxLabelBytes;
constexpr std::size_t kMaxQuizAvatarBytes = classroom::kMaxAvatarBytes;  // sent to every member in every state push

}  // namespace

QuizService::QuizService(const RelaySettings& settings, const RelayClock& clock, SecretSource& secrets,
                         JoinRateLimiter& limiter)
    : settings_(settings), clock_(clock), secrets_(secrets), limiter_(limiter) {}

QuizService::~QuizService() = default;

void QuizService::registerActions(ActionTable& table) {
    // Wraps a member function as a callable for the table. It captures this, so the table must not
    // be used after the service is gone.
    auto bind = [this](void (QuizService::*handler)(RelayPeer&, const Json&)) {
        return [this, handler](RelayPeer& peer, const Json& frame) { (this->*handler)(peer, frame); };
    };
    table["create"] = bind(&QuizService::onCreate);
    table["join"] = bind(&QuizService::onJoin);
    table["rejoin_host"] = bind(&QuizService::onRejoinHost);
    table["answer"] = bind(&QuizService::onAnswer);
    table["use_card"] = bind(&QuizService::onUseCard);
    table["push_q"] = bind(&QuizService::onPushQuestion);
    table["reveal"] = bind(&QuizService::onReveal);
    table["end"] = bind(&QuizService::onEnd);
}

const QuizSession* QuizService::session(const std::string& code) const {
    const auto it = sessions_.find(code);
    return it == sessions_.end() ? nullptr : it->second.get();
}

// Null when no quiz has the code. The map holds unique_ptrs, so the pointer survives other quizzes
// coming and going and ends only when endSession erases this one.
QuizSession* QuizService::findSession(const std::string& code) {
    const auto it = sessions_.find(code);
    return it == sessions_.end() ? nullptr : it->second.get();
}

// ---- membership -----------------------------------------------------------

void QuizService::onCreate(RelayPeer& peer, const Json& frame) {
    constexpr std::string_view type = "created";
    constexpr std::string_view action = "create";
    // Counted before the frame is read, so a malformed request uses up budget too.
    if (!allowAttempt(peer, type, action)) return;
    FrameReader r(frame);
    const auto title = r.text("title");
    const auto hostName = r.text("host_name");
    // Read only for the check of its kind: a value that is not a boolean refuses the frame, while
    // true and false make no difference here.
    r.boolean("debug");
    if (!r.ok()) return refuse(peer, type, r.error(), action);
    const auto list = frame.find("questions");
    if (list == frame.end() || !list->is_array()) return refuse(peer, type, "\"questions\" must be a list", action);
    if (list->empty()) return refuse(peer, type, "A quiz needs at least one question", action);
    // The bound comes before the loop, so an oversized list is refused without reading its
    // questions.
    if (list->size() > kMaxQuestions) return refuse(peer, type, "A quiz has at most " + std::to_string(kMaxQuestions) + " questions", action);

    std::string problem = textProblem("title", title.value_or(""), kMaxTitleCodePoints);
    if (problem.empty()) problem = textProblem("host_name", hostName.value_or(""), kMaxHostNameCodePoints);
    if (!problem.empty()) return refuse(peer, type, problem, action);
    std::vector<QuizQuestion> questions;
    // One bad question refuses the whole quiz, and nothing has been created by then. Questions are
    // numbered from 1 in the message: index 2 is reported as "Question 3".
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto question = readQuestion((*list)[i], &problem);
        if (!question) return refuse(peer, type, "Question " + std::to_string(i + 1) + ": " + problem, action);
        questions.push_back(std::move(*question));
    }

    const std::string quizTitle = title.value_or("");
    // The claim is answered later, when the frame and these locals are gone, so the callback holds
    // copies of the title and questions. It may hold the peer by reference because the registry
    // drops the callback once the peer is gone.
    if (registry_) {
        // The code must be free on every relay: the registry claims it first.
        registry_->claim(peer, codeKind(), [this] { return drawCode(); },
                         [this, &peer, quizTitle, questions](std::optional<std::string> code,
                                                              const std::string& error) {
                             if (!code) return refuse(peer, "created", error, "create");
                             openSession(peer, *code, quizTitle, questions);
                         });
        // The client has had no reply yet; the callback sends either the refusal or the created
        // quiz.
        return;
    }
    const std::string code = drawCode();
    if (code.empty()) return refuse(peer, type, "The relay has no free session code; try again later", {});
    openSession(peer, code, quizTitle, std::move(questions));
}

// Tries up to 64 codes and gives an empty text when the last one is still taken, so the caller
// must check for empty. It looks only at this relay's quizzes; with a registry, the claim settles
// the rest.
std::string QuizService::drawCode() {
    std::string code;
    for (int attempt = 0; attempt < 64 && (code.empty() || sessions_.count(code)); ++attempt) code = secrets_.roomCode();
    return sessions_.count(code) ? std::string() : code;
}

void QuizService::openSession(RelayPeer& peer, const std::string& code, const std::string& title,
                              std::vector<QuizQuestion> questions) {
    // A socket is in one quiz at a time. If it stayed in the old one, the entry below would
    // overwrite the only record of that, and the old session would keep a pointer that peerGone()
    // could no longer clear.
    leaveCurrent(peer);
    auto session = std::make_unique<QuizSession>(code, secrets_.token(), title, std::move(questions), clock_.nowMs());
    session->hosts().push_back(&peer);
    sessionOf_[&peer] = code;
    Json out = okReply("created");
    out["session_code"] = code;
    out["host_token"] = session->hostToken();
    // Taken before the move: moving the unique_ptr leaves the session itself where it is, so the
    // reference stays good.
    QuizSession& created = *session;
    sessions_.emplace(code, std::move(session));
    // Sent at once, while changed() only queues its push, so the host has the code and token
    // before the first state.
    reply(peer, out);
    logQuizEvent(code, "created with " + std::to_string(created.questions().size()) + " questions from " +
                           peer.address().toStdString());
    changed(created);
}

void QuizService::onJoin(RelayPeer& peer, const Json& frame) {
    constexpr std::string_view type = "joined";
    constexpr std::string_view action = "join";
    if (!allowAttempt(peer, type, action)) return;
    FrameReader r(frame);
    const auto rawCode = r.text("session_code", Need::required);
    const auto rawNickname = r.text("nickname", Need::required);
    const auto avatar = r.text("avatar_json");
    const auto packId = r.text("mascot_pack_id");
    const auto seatToken = r.text("seat_token");
    if (!r.ok()) return refuse(peer, type, r.error(), action);
    const std::string code(trimmed(*rawCode));
    const std::string nickname(trimmed(*rawNickname));
    QuizSession* session = findSession(code);
    if (!session) return refuse(peer, type, missing("No quiz with this code"), action);

    std::string problem = nicknameProblem(nickname, kMaxNicknameCodePoints);
    if (problem.empty() && avatar && avatar->size() > kMaxQuizAvatarBytes) problem = "\"avatar_json\" is too long";
    if (problem.empty() && packId && (packId->size() > kMaxPackIdBytes || hasControl(*packId))) {
        problem = "\"mascot_pack_id\" is not a valid name";
    }
    if (!problem.empty()) return refuse(peer, type, problem, action);

    QuizPlayer* player = session->playerNamed(nickname);
    // Noted now, because player is set in both cases further down.
    const bool rejoin = player != nullptr;
    // The socket that already sits in this seat may join again without the token, for example to
    // send a new avatar.
    if (player && player->peer != &peer) {
        // A player's seat is theirs for the whole quiz, vacant or not: only
        // its token takes it back.
        if (!seatToken || !sameSecret(*seatToken, player->seatToken)) {
            logQuizEvent(code, "refused a join as " + inQuotes(player->nickname) + " from " +
                                   peer.address().toStdString() + ": the seat is held for its pupil");
            return refuse(peer, type, "Nickname already taken", action);
        }
        if (RelayPeer* old = player->peer) {
            // The pupil is back on a new socket before the old one is known
            // dead: the old one loses the seat and is closed.
            session->removePeer(*old);
            // Removed before the close, so a later peerGone() for the old socket finds no entry
            // and cannot empty the seat its new holder has just taken.
            sessionOf_.erase(old);
            old->close(QStringLiteral("Seat taken over by a new connection"));
        }
    }
    // Only a new seat is counted against the bound. A pupil who comes back to a seat gets in even
    // when the quiz is full.
    if (!player && int(session->players().size()) >= settings_.maxQuizPlayers) {
        return refuse(peer, type, "This quiz is full", action);
    }
    // Skipped when the socket already holds this seat, since leaving would only vacate it. A
    // socket that sits in another quiz, or under another name in this one, gives that place up
    // first.
    if (!player || player->peer != &peer) {
        leaveCurrent(peer);
        // Leaving may have changed nothing here, but look the seat up again all the same.
        player = session->playerNamed(nickname);
    }
    if (!player) {
        QuizPlayer seat;
        seat.nickname = nickname;
        seat.seatToken = secrets_.token();
        session->players().push_back(std::move(seat));
        player = &session->players().back();
    }
    player->peer = &peer;
    // Without a new avatar or pack, a pupil who comes back keeps the earlier one.
    if (avatar) player->avatarJson = *avatar;
    if (packId) player->packId = *packId;
    sessionOf_[&peer] = code;
    session->touch(clock_.nowMs());

    // The seat token goes to this socket alone: it is the seat's holder now.
    Json out = okReply(type);
    out["session_code"] = code;
    out["nickname"] = player->nickname;
    out["title"] = session->title();
    out["player_count"] = session->players().size();
    out["question_index"] = session->questionIndex;
    out["seat_token"] = player->seatToken;
    out["rejoined"] = rejoin;
    reply(peer, out);
    logQuizEvent(code, (rejoin ? "pupil " + inQuotes(player->nickname) + " took their seat back from "
                               : "pupil " + inQuotes(player->nickname) + " joined from ") +
                           peer.address().toStdString());
    changed(*session);
}

// The host token alone proves the host, from whatever socket. A quiz can have several host sockets
// at once: a new one is added beside the others and does not replace them.
void QuizService::onRejoinHost(RelayPeer& peer, const Json& frame) {
    constexpr std::string_view type = "host_rejoined";
    constexpr std::string_view action = "rejoin_host";
    if (!allowAttempt(peer, type, action)) return;
    FrameReader r(frame);
    const auto code = r.text("session_code", Need::required);
    const auto token = r.text("host_token", Need::required);
    if (!r.ok()) return refuse(peer, type, r.error(), action);
    QuizSession* session = findSession(std::string(trimmed(*code)));
    if (!session) return refuse(peer, type, missing("No quiz with this code"), action);
    if (!sameSecret(*token, session->hostToken())) {
        logQuizEvent(session->code(), "refused a host re-join from " + peer.address().toStdString() +
                                          ": wrong host token");
        return refuse(peer, type, "Wrong host token", action);
    }
    // A socket already listed is not added again, or it would get each state push twice.
    if (!session->isHost(peer)) {
        leaveCurrent(peer);
        session->hosts().push_back(&peer);
        sessionOf_[&peer] = session->code();
    }
    session->touch(clock_.nowMs());
    Json out = okReply(type);
    out["session_code"] = session->code();
    reply(peer, out);
    logQuizEvent(session->code(), "host re-joined from " + peer.address().toStdString());
    changed(*session);
}

// Undoes both halves of the link, the session's pointer to the peer and the entry in sessionOf_.
// If the first stayed, a later pushState would send through a pointer to a peer that is gone. A
// socket in no quiz is left as it is, so callers need not ask first.
void QuizService::leaveCurrent(RelayPeer& peer) {
    const auto it = sessionOf_.find(&peer);
    if (it == sessionOf_.end()) return;
    if (QuizSession* session = findSession(it->second)) session->removePeer(peer);
    sessionOf_.erase(it);
}

void QuizService::peerGone(RelayPeer& peer) { leaveCurrent(peer); }

// ---- pupil actions ----------------------------------------------------------

QuizPlayer* QuizService::boundPlayer(RelayPeer& peer, const Json& frame, std::string_view type,
                                     std::string_view action, QuizSession** sessionOut) {
    // Shared entry check of the pupil actions. The seat is found by the socket and the nickname
    // must match it, so naming another pupil does not let a socket act for them. On any failure
    // the refusal has already been sent and the caller just returns; sessionOut is set only on
    // success.
    FrameReader r(frame);
    const auto code = r.text("session_code", Need::required);
    const auto nickname = r.text("nickname", Need::required);
    if (!r.ok()) {
        refuse(peer, type, r.error(), action);
        return nullptr;
    }
    QuizSession* session = findSession(std::string(trimmed(*code)));
    if (!session) {
        refuse(peer, type, missing("No quiz with this code"), action);
        return nullptr;
    }
    QuizPlayer* player = session->playerOf(peer);
    if (!player || !sameName(*nickname, player->nickname)) {
        refuse(peer, type, "This connection has not joined the quiz as that nickname", action);
        return nullptr;
    }
    *sessionOut = session;
    return player;
}

void QuizService::onAnswer(RelayPeer& peer, const Json& frame) {
    constexpr std::string_view type = "answer_ack";
    constexpr std::string_view action = "answer";
    QuizSession* session = nullptr;
    QuizPlayer* player = boundPlayer(peer, frame, type, action, &session);
    if (!player) return;
    FrameReader r(frame);
    const auto index = r.integer("answer_index", Need::required);
    if (!r.ok()) return refuse(peer, type, r.error(), action);
    // Touched before the checks below, so even a refused answer keeps the quiz from counting as
    // idle.
    session->touch(clock_.nowMs());
    const QuizQuestion* question = session->current();
    if (session->status != QuizStatus::active || !question) {
        return refuse(peer, type, "No question is open for answers", action);
    }

    Json out = okReply(type);
    // The right option stays withheld until the reveal; "correct" says enough.
    if (player->answerIndex >= 0) {
        // A second answer to the same question is not judged: the first result goes back whatever
        // index came this time, so a frame sent twice cannot score twice.
        out["correct"] = player->answerRight;
        out["correct_index"] = -1;
        out["already_answered"] = true;
        out["swap_cards"] = player->swapCards;
        return reply(peer, out);
    }
    // A negative index must not get through: answerIndex below zero means that no answer was
    // given, and the pupil could then answer again.
    if (*index < 0 || *index >= std::int64_t(question->options.size())) {
        return refuse(peer, type, "\"answer_index\" names no option of this question", action);
    }
    player->answerIndex = int(*index);
    player->answerRight = player->answerIndex == question->correctIndex;
    bool earned = false;
    if (player->answerRight) {
        player->score += kPointsPerRightAnswer;
        ++player->streak;
        // If kRightAnswersPerCard were 3, the 3rd and 6th right answers in a row would each bring
        // a card. At kMaxSwapCards the streak still grows, but the card for that step is not made
        // up for later.
        if (player->streak % kRightAnswersPerCard == 0 && player->swapCards < kMaxSwapCards) {
            ++player->swapCards;
            earned = true;
        }
    } else {
        // A wrong answer costs the streak only; the score and the cards stay.
        player->streak = 0;
    }
    out["correct"] = player->answerRight;
    out["correct_index"] = -1;
    out["already_answered"] = false;
    if (earned) out["earned_card"] = "swap";
    out["swap_cards"] = player->swapCards;
    reply(peer, out);
    // The reply above goes to the pupil at once; the rest of the quiz learns of the answer with
    // the next batched push.
    changed(*session);
}

void QuizService::onUseCard(RelayPeer& peer, const Json& frame) {
    constexpr std::string_view type = "card_used";
    constexpr std::string_view action = "use_card";
    QuizSession* session = nullptr;
    QuizPlayer* player = boundPlayer(peer, frame, type, action, &session);
    if (!player) return;
    FrameReader r(frame);
    const auto cardType = r.text("card_type", Need::required);
    if (!r.ok()) return refuse(peer, type, r.error(), action);
    session->touch(clock_.nowMs());
    if (*cardType != "swap") return refuse(peer, type, "Unknown card type", action);
    // The refusals from here to the search for a higher score come before any change, so a card
    // that cannot help is not spent.
    if (player->swapCards <= 0) return refuse(peer, type, "No swap card to use", action);

    const auto ranking = session->ranking();
    // Found by pointer, since the ranking points at the session's own players; what stands before
    // this place is ranked above.
    const auto at = std::find(ranking.begin(), ranking.end(), player);
    if (at == ranking.begin()) return refuse(peer, type, "You are already first", action);
    // The nearest player above with a higher score: swapping with an equal
    // score would spend the card for nothing.
    const QuizPlayer* above = nullptr;
    // Walks up from the pupil's place. With 50, 30 and 30 and the pupil last, the equal 30 is
    // passed over and 50 is chosen; after the swap the pupil has 50 and the other 30.
    for (auto it = at; it != ranking.begin();) {
        --it;
        if ((*it)->score > player->score) {
            above = *it;
            break;
        }
    }
    if (!above) return refuse(peer, type, "No one above you has a higher score", action);
    // The ranking gives read-only players, so the one to change is looked up again by name, which
    // is unique within a quiz.
    QuizPlayer* other = session->player(above->nickname);
    std::swap(player->score, other->score);
    --player->swapCards;

    Json out = okReply(type);
    out["swapped_with"] = other->nickname;
    out["my_new_score"] = player->score;
    out["swap_cards_remaining"] = player->swapCards;
    reply(peer, out);
    logQuizEvent(session->code(), "pupil " + inQuotes(player->nickname) + " swapped scores with " +
                                      inQuotes(other->nickname));
    changed(*session);
}

// ---- host actions -----------------------------------------------------------

QuizSession* QuizService::hostSession(RelayPeer& peer, const Json& frame, std::string_view action) {
    // Shared entry check of the host actions. The token in each frame gives the right to act, not
    // the socket's place among the hosts. Refusals go out here under the type "error", and a null
    // result tells the caller to return.
    FrameReader r(frame);
    const auto code = r.text("session_code", Need::required);
    const auto token = r.text("host_token", Need::required);
    if (!r.ok()) {
        refuse(peer, "error", r.error(), action);
        return nullptr;
    }
    QuizSession* session = findSession(std::string(trimmed(*code)));
    if (!session) {
        refuse(peer, "error", missing("No quiz with this code"), action);
        return nullptr;
    }
    if (!sameSecret(*token, session->hostToken())) {
        logQuizEvent(session->code(), "refused " + std::string(action) + " from " + peer.address().toStdString() +
                                          ": wrong host token");
        refuse(peer, "error", "Wrong host token", action);
        return nullptr;
    }
    session->touch(clock_.nowMs());
    return session;
}

void QuizService::onPushQuestion(RelayPeer& peer, const Json& frame) {
    constexpr std::string_view action = "push_q";
    QuizSession* session = hostSession(peer, frame, action);
    if (!session) return;
    FrameReader r(frame);
    const auto index = r.integer("question_index", Need::required);
    if (!r.ok()) return refuse(peer, "error", r.error(), action);
    if (*index < 0 || *index >= std::int64_t(session->questions().size())) {
        return refuse(peer, "error", "No question with this index", action);
    }
    // Asking a question again would let its points be earned twice.
    if (*index <= session->questionIndex) return refuse(peer, "error", "This question was already asked", action);
    // Questions may be skipped but not gone back to: once index 4 has been opened after 2, index 3
    // is refused. The host gets no separate reply; the state push shows that the question is open.
    session->open(int(*index), clock_.nowMs());
    logQuizEvent(session->code(), "question " + std::to_string(*index + 1) + " pushed");
    changed(*session);
}

void QuizService::onReveal(RelayPeer& peer, const Json& frame) {
    constexpr std::string_view action = "reveal";
    QuizSession* session = hostSession(peer, frame, action);
    if (!session) return;
    // Refuses a reveal before the first question and a second one for the same question, also when
    // tick() has already revealed it because time ran out.
    if (session->status != QuizStatus::active) return refuse(peer, "error", "No question is open", action);
    session->reveal();
    changed(*session);
}

void QuizService::onEnd(RelayPeer& peer, const Json& frame) {
    QuizSession* session = hostSession(peer, frame, "end");
    if (!session) return;
    endSession(*session, "ended by the host");
}

// Takes a quiz out of every place that knows it: the sockets' entries, the queued pushes, the
// sessions and the registry. The session is destroyed here, so callers must not use their
// reference afterwards.
void QuizService::endSession(QuizSession& session, std::string_view why) {
    // A copy, because the session's own code is gone once it is erased, and the registry and the
    // log still need it.
    const std::string code = session.code();
    if (session.status == QuizStatus::active) session.reveal();
    session.end();
    // The ended state goes out now: the session is gone before a batch would run.
    pushState(session);
    // The members stay connected and only lose their link to the quiz. An entry left behind would
    // point at whichever later quiz draws the same code.
    for (RelayPeer* member : session.members()) sessionOf_.erase(member);
    dirty_.erase(code);
    unsaved(code);
    sessions_.erase(code);
    if (registry_) registry_->release(codeKind(), code);
    logQuizEvent(code, why);
}

std::vector<std::string> QuizService::codes() const {
    std::vector<std::string> out;
    for (const auto& [code, session] : sessions_) out.push_back(code);
    return out;
}

// Ending the quiz also releases the code, but the registry acts on that only while it still names
// this relay, so the new owner keeps it.
void QuizService::codeTaken(const std::string& code) {
    if (QuizSession* session = findSession(code)) {
        endSession(*session, "ended: another relay took its code while this relay could not reach the registry");
    }
}

// Built from the code alone, because the quiz lived on another relay and there is no session here
// to read.
Json QuizService::ownerLostFrame(const std::string& code, OwnerLoss why) const {
    // The ended state a quiz client knows; everything else at its default.
    Json out = Json::object();
    out["type"] = "state";
    out["session_code"] = code;
    out["status"] = "ended";
    out["question_index"] = -1;
    if (why == OwnerLoss::relayStopped) {
        out["reason_code"] = classroom::kClosedRelayStopped;
        out["reason"] = "The relay that held this quiz stopped";
    } else {
        out["reason_code"] = classroom::kClosedRegistryLost;
        out["reason"] = "This relay lost its link to the relay that holds this quiz";
    }
    return out;
}

// Gives a null JSON value when no quiz has the code, for instance because it has ended.
Json QuizService::snapshot(const std::string& code) const {
    const QuizSession* s = session(code);
    return s ? quizSnapshot(*s, clock_.nowMs()) : Json();
}

// Gives false with a reason when the snapshot cannot be used or its code is already taken; of two
// quizzes with one code, the first restored stays. No entry goes into sessionOf_, as no socket is
// in the quiz until someone re-joins.
bool QuizService::restore(const Json& snapshot, std::string* error) {
    std::unique_ptr<QuizSession> restored = quizFromSnapshot(snapshot, clock_.nowMs(), error);
    if (!restored) return false;
    const std::string code = restored->code();
    if (sessions_.count(code)) {
        *error = "two quizzes share the code " + code;
        return false;
    }
    logQuizEvent(code, "restored with " + std::to_string(restored->players().size()) +
                           " players; its host and pupils take their places back with their tokens");
    sessions_.emplace(code, std::move(restored));
    return true;
}

void QuizService::tick() {
    const std::int64_t now = clock_.nowMs();
    // Idle quizzes are collected first and ended after the loop, because endSession erases from
    // sessions_ and would invalidate the iterator in use.
    std::vector<QuizSession*> idle;
    for (auto& [code, session] : sessions_) {
        if (now - session->lastActivityMs() >= settings_.idleQuizMs) {
            idle.push_back(session.get());
            continue;
        }
        // No value means that no countdown is running. At 0 the question is revealed without the
        // host. Otherwise a push is queued only when the number differs from the one last sent:
        // after 12, ticks that still give 12 send nothing, and the first that gives 11 does.
        const auto left = session->countdown(now, settings_.quizQuestionMs);
        if (!left) continue;
        if (*left == 0) {
            session->reveal();
            changed(*session);
        } else if (left != session->pushedCountdown) {
            changed(*session);
        }
    }
    for (QuizSession* session : idle) endSession(*session, "ended after a long time without activity");
}

// ---- helpers ------------------------------------------------------------------

bool QuizService::allowAttempt(RelayPeer& peer, std::string_view replyType, std::string_view action) {
    // Takes from the budgets of both the socket and its address. With 30 attempts per window for
    // an address, one socket has 10 of its own. A refusal is sent here under the caller's reply
    // type, so the caller only returns.
    if (limiter_.allow(peer.address().toStdString(), peer.id(), clock_.nowMs())) return true;
    refuse(peer, replyType, "Too many attempts from this address; wait a moment and try again", action);
    return false;
}

// To be called after each change that members or the store should see. Only the code is
// remembered, not the session, since the quiz may end before the flush.
void QuizService::changed(QuizSession& session) {
    unsaved(session.code());
    dirty_.insert(session.code());
    // One timer serves all quizzes: if three of them change before it fires, their codes gather in
    // dirty_ and one flushStates() handles them.
    if (flushQueued_) return;
    flushQueued_ = true;
    // Runs once the frames that are ready now have all been handled, so a
    // burst of answers costs one state push per quiz, not one each.
    QTimer::singleShot(0, &flushContext_, [this] { flushStates(); });
}

void QuizService::flushStates() {
    // Cleared before the pushes, so a change made while they run queues a flush of its own.
    flushQueued_ = false;
    // The set is moved out so that changes made during the loop go into dirty_ and not into the
    // set being walked. The clear() is needed because a moved-from set has no guaranteed content.
    const auto codes = std::move(dirty_);
    dirty_.clear();
    for (const auto& code : codes) {
        // A quiz that ended since it was marked is no longer found and is passed over.
        if (QuizSession* session = findSession(code)) pushState(*session);
    }
}

void QuizService::pushState(QuizSession& session) {
    const std::int64_t now = clock_.nowMs();
    const std::string text = session.stateText(now, settings_.quizQuestionMs);
    // Remembered for tick(), which compares against it. It uses the same now as the text, so both
    // hold the same number.
    session.pushedCountdown = session.countdown(now, settings_.quizQuestionMs);
    // Members differ only in their own answer, so there are a handful of
    // distinct frames; each is built once and shared by those it fits.
    std::map<int, QString> byAnswer;
    // Thirty pupils and a host on a question with four options need at most five frames, for -1
    // and 0 to 3. The returned reference stays good while others are added, because a std::map
    // does not move its entries.
    auto frameFor = [&](int answerIndex) -> const QString& {
        auto it = byAnswer.find(answerIndex);
        if (it == byAnswer.end()) {
            it = byAnswer.emplace(answerIndex, QString::fromStdString(QuizSession::finishState(text, answerIndex))).first;
        }
        return it->second;
    };
    // Hosts get the frame of someone who has not answered, as they have no answer of their own.
    for (RelayPeer* host : session.hosts()) host->send(frameFor(-1));
    for (const auto& player : session.players()) {
        // A vacant seat has no peer and is skipped; its pupil gets the state after joining again.
        if (player.peer) player.peer->send(frameFor(player.answerIndex));
    }
}

void QuizService::reply(RelayPeer& peer, const Json& frame) { peer.send(QString::fromStdString(encodeFrame(frame))); }

// Returns nothing, which lets the handlers refuse and leave in one return statement.
void QuizService::refuse(RelayPeer& peer, std::string_view type, std::string_view error, std::string_view action) {
    reply(peer, refusal(type, error, action));
}

}  // namespace quillon::relay
