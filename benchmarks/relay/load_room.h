#pragma once
// One room of the load test, played by its lead and pupils from one client
// thread: the lead loops game start, rounds and game end; every member
// sends shared progress and a score delta twice a second during a round and
// checks what comes back (each round once, the right "from", nothing from
// another room, final scores equal to the sums of its clamped deltas).

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <QObject>
#include <QTimer>
#include <QUrl>

#include "benchmarks/relay/load_socket.h"
#include "benchmarks/relay/load_stats.h"
#include "relay/protocol/frame_reader.h"

namespace quillon::relay::load {

// Where the load is: rooms filling, the steady state, the failover after a relay was killed, closing.
enum LoadPhase : int { kFilling = 0, kSteady = 1, kFailover = 2, kClosing = 3 };

struct LoadPlan {
    QUrl url;                // the one relay, or the first of several
    std::vector<QUrl> urls;  // several relays on one Redis: room i lives on relay i % count
    int killedRelay = -1;    // killed (SIGKILL) mid-game when set
    // When it was killed (nowUs), 0 before; written by the main thread.
    std::atomic<std::int64_t>* killedAtUs = nullptr;

    // The phase now; written by the main thread.
    std::atomic<int>* phase = nullptr;
    int phaseNow() const { return phase ? phase->load(std::memory_order_relaxed) : kSteady; }

    int relayCount() const { return urls.empty() ? 1 : int(urls.size()); }
    const QUrl& urlOf(int relay) const { return urls.empty() ? url : urls[std::size_t(relay % relayCount())]; }
    bool killed(int relay) const { return relay == killedRelay && killedAtUs && killedAtUs->load() != 0; }
    // A relay that stays up: the killed one's members go to the next.
    int liveRelay(int relay) const {
        return killedRelay >= 0 && relay % relayCount() == killedRelay ? (relay + 1) % relayCount()
                                                                       : relay % relayCount();
    }
    int rooms = 40;
    int members = 31;  // the lead and its pupils
    int seconds = 60;
    int roundMs = 3000;
    int roundsPerGame = 2;
    double dropShare = 0.05;  // pupils that drop once and re-join
    int maxScoreDelta = 100;  // the relay's bound
    int closingRoom = 0;      // closes half-way
    int stalledRoom = 1;      // holds the client that never reads
    int quizzes = 10;         // live quizzes beside the rooms
    int quizPupils = 30;
    int quizQuestions = 50;
    int quizAnswerMs = 3000;  // pupils answer within this long of seeing a question
    int quizGapMs = 1500;     // between a question's last swap and the next question
};

class LoadRoom : public QObject {
    Q_OBJECT
public:
    LoadRoom(const LoadPlan& plan, int index, LoadStats& stats, std::uint32_t seed);
    ~LoadRoom() override;

    // Run in the room's thread.
    Q_INVOKABLE void start();
    Q_INVOKABLE void beginPlay();  // the load window opens: games start, drops are planned
    Q_INVOKABLE void closeNow();   // the lead closes the room
    Q_INVOKABLE void shutDown();   // every socket closes

signals:
    void ready(int index, QString code);
    void closed(int index);

private:
    struct Member {
        int index = 0;  // 0: the lead
        int relay = 0;  // the relay its socket is on
        bool moved = false;  // its relay was killed: it re-joins through another, which tells its score
        std::string nickname;
        std::unique_ptr<LoadSocket> socket;
        std::string seatToken;
        std::int64_t connectedSinceUs = 0;
        bool joined = false;
        bool inRound = false;
        bool away = false;
        bool awaitingState = false;
        bool gotClosed = false;
        int game = 0;
        std::int64_t expected = 0;
        std::set<int> rounds;  // game * 1000 + round seen
        QTimer progress;
        int notes = 0;
    };

    void openSocket(Member& m);
    void onFrame(Member& m, const QByteArray& utf8);
    void onEvent(Member& m, const Json& frame);
    void sendProgress(Member& m);
    void send(Member& m, const Json& frame);
    void dropAndRejoin(Member& m);
    void onDisconnected(Member& m);
    int ownerRelay() const { return index_ % plan_.relayCount(); }

    void startGame();
    void sendRound();
    void endRound();
    void awaitDone(std::int64_t sinceUs);
    void endGame();
    Json leadFrame(Json frame) const;

    const LoadPlan& plan_;
    int index_;
    LoadStats& stats_;
    std::mt19937 rng_;
    std::vector<std::unique_ptr<Member>> members_;
    std::string code_;
    std::string hostToken_;
    int joinedCount_ = 0;
    bool playing_ = false;
    bool closing_ = false;
    int game_ = 0;
    int round_ = 0;
    std::set<std::string> doneFrom_;  // members that answered the last round's end
    std::int64_t roundSentAtUs_ = 0;
    QTimer step_;
};

std::int64_t nowUs();

}  // namespace quillon::relay::load
