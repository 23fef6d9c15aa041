#pragma once
// One live quiz of the load test, played by its host and pupils from one
// client thread: the host pushes a question, every pupil answers after a
// short pause, the host reveals once every answer is acknowledged, a few
// pupils holding swap cards play them one after another, and the next
// question follows. The quiz keeps its own account of every score, streak
// and card, so each acknowledgement, each swap and the final ranking can be
// checked against what the answers and swaps make them.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QObject>

#include "benchmarks/relay/load_room.h"
#include "benchmarks/relay/load_socket.h"
#include "benchmarks/relay/load_stats.h"
#include "relay/protocol/frame_reader.h"

namespace quillon::relay::load {

class LoadQuiz : public QObject {
    Q_OBJECT
public:
    LoadQuiz(const LoadPlan& plan, int index, LoadStats& stats, std::uint32_t seed);
    ~LoadQuiz() override;

    // Run in the quiz's thread.
    Q_INVOKABLE void start();
    Q_INVOKABLE void beginPlay();
    Q_INVOKABLE void finish();  // the host ends the quiz (once)
    Q_INVOKABLE void shutDown();

signals:
    void ready(int index);
    void ended(int index);

private:
    struct Member {
        int index = 0;  // 0: the host
        std::string nickname;
        std::unique_ptr<LoadSocket> socket;
        bool joined = false;
        int seenQuestion = -1;
        int answeredQuestion = -1;
        int ackedQuestion = -1;
        bool answeredRight = false;
        // The account the relay's figures are checked against.
        std::int64_t score = 0;
        int streak = 0;
        int cards = 0;
    };

    void openSocket(Member& m);
    void onFrame(Member& m, const QByteArray& utf8);
    void onState(Member& m, const Json& f);
    void onAck(Member& m, const Json& f);
    void onCardUsed(Member& m, const Json& f);
    void send(Member& m, const Json& frame);
    Json hostFrame(const char* action) const;

    void pushNext();
    void answer(Member& m);
    void reveal();
    void nextSwap();
    // The pupil a swap would exchange with: the nearest ranked above with a higher score; null when none.
    Member* swapPartner(const Member& m);
    std::vector<Member*> ranking() const;
    void checkFinal(const Json& state);
    // Ends the quiz once no answer or swap is in flight, after finish().
    void maybeEnd();

    const LoadPlan& plan_;
    int index_;
    LoadStats& stats_;
    std::mt19937 rng_;
    std::vector<std::unique_ptr<Member>> members_;
    std::string code_;
    std::string hostToken_;
    int joinedCount_ = 0;
    bool playing_ = false;
    bool finishing_ = false;
    bool endSent_ = false;
    int outstanding_ = 0;  // answers sent and not yet acknowledged
    bool done_ = false;
    int question_ = -1;
    int acks_ = 0;
    int seen_ = 0;
    std::int64_t pushedAtUs_ = 0;
    std::int64_t receivedUs_ = 0;
    std::vector<Member*> joinOrder_;  // the pupils in the relay's joining order, which breaks ties
    std::vector<Member*> swapQueue_;
    Member* swapping_ = nullptr;
};

}  // namespace quillon::relay::load
