/*
 * Plays one quiz against the relays as load, with a host and its pupils on separate sockets, and
 * checks the replies against its own tally of scores and cards. start() connects the host; the
 * "created" reply supplies the code with which the pupils join, and beginPlay() pushes the first
 * question. Each question then goes from push to states, delayed answers, acks, reveal and card
 * swaps, played one at a time, before the next push. finish() lets unacknowledged answers and a
 * pending swap settle before "end" is sent, and the final leaderboard is compared with the tally.
 */
#include "benchmarks/relay/load_quiz.h"

#include <algorithm>

#include <QTimer>

#include "relay/protocol/frame_writer.h"

namespace quillon::relay::load {

namespace {
std::string quizNumber(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
// Both the questions and the answers use this, so a pupil knows the right option without being
// told: question 5 has option 1.
int rightOption(int question) { return question % 4; }
}  // namespace

LoadQuiz::LoadQuiz(const LoadPlan& plan, int index, LoadStats& stats, std::uint32_t seed)
    : plan_(plan), index_(index), stats_(stats), rng_(seed) {}

LoadQuiz::~LoadQuiz() = default;

void LoadQuiz::start() {
    // Runs to quizPupils inclusive, as member 0 is the host. Members sit behind unique_ptr, so the
    // pointers kept by handlers and joinOrder_ stay valid while the vector grows.
    for (int i = 0; i <= plan_.quizPupils; ++i) {
        auto m = std::make_unique<Member>();
        m->index = i;
        m->nickname = i == 0 ? "Host q" + quizNumber(index_) : "q" + quizNumber(index_) + "-p" + quizNumber(i);
        members_.push_back(std::move(m));
    }
    openSocket(*members_[0]);
}

void LoadQuiz::openSocket(Member& m) {
    m.socket = std::make_unique<LoadSocket>();
    LoadSocket* socket = m.socket.get();
    Member* member = &m;
    connect(socket, &LoadSocket::textReceived, this, [this, member](const QByteArray& utf8) { onFrame(*member, utf8); });
    connect(socket, &LoadSocket::connected, this, [this, member] {
        if (member->index > 0) {
            send(*member, {{"action", "join"},
                           {"session_code", code_},
                           {"nickname", member->nickname},
                           {"mascot_pack_id", nullptr}});
            return;
        }
        Json questions = Json::array();
        for (int q = 0; q < plan_.quizQuestions; ++q) {
            questions.push_back({{"zi", "妈"},
                                 {"pinyin", "ma1"},
                                 {"translation", "mother"},
                                 {"type", "toneSelect"},
                                 {"options", {"1", "2", "3", "4"}},
                                 {"correct_index", rightOption(q)}});
        }
        send(*member, {{"action", "create"},
                       {"title", "Load " + quizNumber(index_)},
                       {"host_name", member->nickname},
                       {"questions", std::move(questions)}});
    });
    // Over the relays that stay up: the host on one, its pupils over them all.
    const int live = plan_.killedRelay >= 0 ? plan_.relayCount() - 1 : plan_.relayCount();
    const QUrl& url = plan_.urlOf((index_ + m.index) % std::max(1, live));
    socket->open(url.host(), quint16(url.port()));
}

void LoadQuiz::send(Member& m, const Json& frame) {
    if (!m.socket) return;
    m.socket->sendText(encodeFrame(frame));
    ++stats_.framesSent;
}

Json LoadQuiz::hostFrame(const char* action) const {
    return {{"action", action}, {"session_code", code_}, {"host_token", hostToken_}};
}

namespace {
// The value after `"key":` in a compact frame, up to the next comma or brace.
QByteArray peek(const QByteArray& utf8, const char* key) {
    // Text values come back with their quotes still on, so a status has to be compared with a
    // quoted literal. A missing key yields an empty array.
    const QByteArray needle = QByteArray("\"") + key + "\":";
    const qsizetype at = utf8.indexOf(needle);
    if (at < 0) return {};
    const qsizetype from = at + needle.size();
    qsizetype to = from;
    while (to < utf8.size() && utf8[to] != ',' && utf8[to] != '}') ++to;
    return utf8.mid(from, to - from);
}
}  // namespace

void LoadQuiz::onFrame(Member& m, const QByteArray& utf8) {
    ++stats_.framesReceived;
    if (plan_.phaseNow() == kSteady) ++stats_.steadyFramesReceived;
    // The time the frame reached this client, before reading it costs anything.
    receivedUs_ = nowUs();
    // States are the bulk of the traffic: only the first of each question and the last are read whole.
    if (utf8.startsWith(R"({"type":"state")")) {
        const QByteArray status = peek(utf8, "status");
        const bool fresh = status == R"("active")" && peek(utf8, "question_index").toInt() == question_ &&
                           m.seenQuestion < question_;
        // The host's states are also let through until joinOrder_ is filled, because onState()
        // takes the order from them.
        if (!fresh && status != R"("ended")" && !(m.index == 0 && joinOrder_.empty())) return;
    }
    auto decoded = decodeFrame(std::string_view(utf8.constData(), std::size_t(utf8.size())));
    if (!decoded.object) return;
    const Json& f = *decoded.object;
    const std::string type = f.value("type", "");
    if (f.value("ok", true) == false) {
        stats_.refused(m.nickname, f.dump());
        // A refused card must still reach onCardUsed(), or swapping_ would stay set and neither
        // the next question nor the end would be sent.
        if (type == "card_used") onCardUsed(m, f);
        return;
    }
    if (type == "created") {
        code_ = f.value("session_code", "");
        hostToken_ = f.value("host_token", "");
        m.joined = true;
        for (std::size_t i = 1; i < members_.size(); ++i) openSocket(*members_[i]);
    } else if (type == "joined") {
        m.joined = true;
        if (++joinedCount_ == plan_.quizPupils) emit ready(index_);
    } else if (type == "state") {
        onState(m, f);
    } else if (type == "answer_ack") {
        onAck(m, f);
    } else if (type == "card_used") {
        onCardUsed(m, f);
    }
}

void LoadQuiz::onState(Member& m, const Json& f) {
    const std::string status = f.value("status", "");
    // Taken once, when the host first sees the full list. The relay's order matters because it
    // settles ties in ranking().
    if (m.index == 0 && joinOrder_.empty() && f["player_names"].size() == std::size_t(plan_.quizPupils)) {
        for (const auto& name : f["player_names"]) {
            for (std::size_t i = 1; i < members_.size(); ++i) {
                if (members_[i]->nickname == name) joinOrder_.push_back(members_[i].get());
            }
        }
    }
    if (status == "ended") {
        if (m.index == 0 && !done_) {
            done_ = true;
            checkFinal(f);
            emit ended(index_);
        }
        return;
    }
    const int index = f.value("question_index", -1);
    // While a question is active its correct_index must read -1. A missing field defaults to 0 and
    // so counts as a leak as well.
    if (status == "active" && f.contains("question") && f["question"].is_object() &&
        f["question"].value("correct_index", 0) != -1) {
        ++stats_.quizLeaks;
    }
    if (status != "active" || index != question_ || m.seenQuestion >= index) return;
    m.seenQuestion = index;
    const std::int64_t latency = receivedUs_ - pushedAtUs_;
    stats_.quizStateLatencyUs.push_back(std::int32_t(latency));
    if (++seen_ == int(members_.size())) stats_.quizPushLatencyUs.push_back(std::int32_t(latency));
    if (m.index == 0) return;
    Member* member = &m;
    QTimer::singleShot(std::uniform_int_distribution<int>(0, plan_.quizAnswerMs)(rng_), this,
                       [this, member] { answer(*member); });
}

void LoadQuiz::answer(Member& m) {
    if (!playing_ || finishing_ || m.answeredQuestion >= question_) return;
    m.answeredQuestion = question_;
    ++outstanding_;
    // Seven in ten answers are meant to be right. The wrong choice, (question_ + 1) % 4, can't
    // meet the right one: for question 3 they are 0 and 3.
    m.answeredRight = std::bernoulli_distribution(0.7)(rng_);
    ++stats_.quizAnswers;
    send(m, {{"action", "answer"},
             {"session_code", code_},
             {"nickname", m.nickname},
             {"answer_index", m.answeredRight ? rightOption(question_) : (question_ + 1) % 4}});
}

void LoadQuiz::onAck(Member& m, const Json& f) {
    // Checked before the scores change, so a repeated ack can't add points or lower outstanding_
    // twice.
    if (m.answeredQuestion != question_ || m.ackedQuestion == question_) {
        ++stats_.quizAckDuplicates;
        return;
    }
    m.ackedQuestion = question_;
    ++stats_.quizAcks;
    --outstanding_;
    if (m.answeredRight) {
        m.score += 10;
        // Each third right answer in a row earns a card, up to two in hand; a streak reaching 6
        // with two cards held adds none.
        if (++m.streak % 3 == 0 && m.cards < 2) ++m.cards;
    } else {
        m.streak = 0;
    }
    // The defaults are values that can't match, so a missing field counts as a wrong ack.
    if (f.value("correct", !m.answeredRight) != m.answeredRight || f.value("swap_cards", -1) != m.cards) {
        ++stats_.quizAckWrong;
    }
    if (f.value("correct_index", 0) != -1) ++stats_.quizLeaks;
    if (++acks_ == plan_.quizPupils) reveal();
    maybeEnd();
}

void LoadQuiz::reveal() {
    send(*members_[0], hostFrame("reveal"));
    // A few of those holding a card play it, one after another.
    swapQueue_.clear();
    for (auto& m : members_) {
        if (m->index > 0 && m->cards > 0) swapQueue_.push_back(m.get());
    }
    std::shuffle(swapQueue_.begin(), swapQueue_.end(), rng_);
    // At most two cards are played per question, and none if the quiz is already finishing.
    if (swapQueue_.size() > 2 || finishing_) swapQueue_.resize(finishing_ ? 0 : 2);
    nextSwap();
}

void LoadQuiz::nextSwap() {
    // Cleared first, since maybeEnd() holds back the end while a swap is pending. Partners are
    // looked up only now, as the previous swap may have moved scores.
    swapping_ = nullptr;
    while (!swapQueue_.empty()) {
        Member* m = swapQueue_.back();
        swapQueue_.pop_back();
        if (!swapPartner(*m)) continue;  // nobody above with more: the card would be refused
        swapping_ = m;
        send(*m, {{"action", "use_card"}, {"session_code", code_}, {"nickname", m->nickname}, {"card_type", "swap"}});
        return;
    }
    if (finishing_) return maybeEnd();
    QTimer::singleShot(plan_.quizGapMs, this, [this] { pushNext(); });
}

std::vector<LoadQuiz::Member*> LoadQuiz::ranking() const {
    std::vector<Member*> out = joinOrder_;
    std::stable_sort(out.begin(), out.end(), [](Member* a, Member* b) { return a->score > b->score; });
    return out;
}

// Finds the nearest pupil above with a strictly higher score. With 30, 20, 20 the last pupil
// passes over the equal 20 and gets the 30.
LoadQuiz::Member* LoadQuiz::swapPartner(const Member& m) {
    const std::vector<Member*> ranking = this->ranking();
    const auto at = std::find(ranking.begin(), ranking.end(), &m);
    for (auto it = at; it != ranking.begin();) {
        --it;
        if ((*it)->score > m.score) return *it;
    }
    return nullptr;
}

void LoadQuiz::onCardUsed(Member& m, const Json& f) {
    if (&m != swapping_) {
        ++stats_.quizSwapWrong;
        return;
    }
    ++stats_.quizSwaps;
    // Looked up before the scores move: with 10 against the partner's 20, the reply must report 20
    // as the new score, and then the two are exchanged.
    Member* partner = swapPartner(m);
    if (!partner || f.value("ok", false) != true || f.value("swapped_with", "") != partner->nickname ||
        f.value("my_new_score", std::int64_t(-1)) != partner->score) {
        ++stats_.quizSwapWrong;
    }
    if (partner) {
        std::swap(m.score, partner->score);
        --m.cards;
    }
    nextSwap();
}

void LoadQuiz::pushNext() {
    if (!playing_ || finishing_) return;
    if (question_ + 1 >= plan_.quizQuestions) return finish();
    ++question_;
    ++stats_.quizQuestions;
    acks_ = 0;
    seen_ = 0;
    // Set before sending, so latencies include the host's own trip to the relay.
    pushedAtUs_ = nowUs();
    Json frame = hostFrame("push_q");
    frame["question_index"] = question_;
    send(*members_[0], frame);
}

void LoadQuiz::beginPlay() {
    playing_ = true;
    if (joinOrder_.size() != std::size_t(plan_.quizPupils)) ++stats_.quizFinalWrong;
    pushNext();
}

void LoadQuiz::finish() {
    finishing_ = true;
    maybeEnd();
}

void LoadQuiz::maybeEnd() {
    // Reached from acks, swaps and finish(), so endSent_ keeps the frame to one. An unacknowledged
    // answer or a pending swap could still change scores, so both must clear first.
    if (!finishing_ || endSent_ || outstanding_ > 0 || swapping_) return;
    endSent_ = true;
    send(*members_[0], hostFrame("end"));
}

void LoadQuiz::checkFinal(const Json& state) {
    const std::vector<Member*> ranking = this->ranking();
    const Json& board = state["leaderboard"];
    ++stats_.quizFinalChecks;
    bool same = board.is_array() && board.size() == ranking.size();
    // The flag leads the condition, so a size mismatch skips the loop and board isn't indexed out
    // of range.
    for (std::size_t k = 0; same && k < ranking.size(); ++k) {
        same = board[k].value("nickname", "") == ranking[k]->nickname &&
               board[k].value("score", std::int64_t(-1)) == ranking[k]->score;
    }
    if (!same) ++stats_.quizFinalWrong;
}

void LoadQuiz::shutDown() {
    // Answers and pushes still waiting on timers find playing_ false and return without sending.
    playing_ = false;
    for (auto& m : members_) {
        if (m->socket) m->socket->close();
    }
}

}  // namespace quillon::relay::load
