#pragma once
// Room clients on manual timers against a relay on 127.0.0.1: the project's
// own relay (started and restarted by the test on a fixed free port) or the
// scripted fake. Every log line is kept, so a test can check that no secret
// reached one.

#include "app/backend/config/deployment_settings.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "relay/server/file_relay_store.h"
#include "relay/server/manual_relay_clock.h"
#include "relay/server/relay_persistence.h"
#include "relay/server/relay_server.h"
#include "relay/server/room_service.h"
#include "relay/server/secret_source.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_helpers.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace quillon::test {

using Json = nlohmann::ordered_json;

// Waits (on real events, not on the client's timers) for a task to finish and gives its value.
template <class T>
std::optional<T> finish(QCoro::Task<T>& task, int timeoutMs = 5000) {
    if (!waitUntil([&] { return task.isReady(); }, timeoutMs)) return std::nullopt;
    return QCoro::waitFor(task);
}

// One device: a room client on its own manual timers and the given
// deployment settings (which must outlive it), with what it has seen.
struct RoomDevice {
    explicit RoomDevice(const config::DeploymentSettings& deployment);
    ~RoomDevice();
    void advance(int ms) { timers.advance(std::chrono::milliseconds(ms)); }
    // The last event of the type (and, for game events, the event name) seen so far.
    std::optional<Json> lastEvent(const std::string& type, const std::string& event = {}) const;
    bool seesStudents(const QStringList& names) const;

    ManualTimerSource timers;
    std::unique_ptr<ClassroomSessionService> room;
    std::vector<Json> messages;
    std::vector<Json> events;
    std::vector<ClassroomState> states;
};

class RoomClientTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The project's relay on `relayPort` (a free port on the first start).
    // With `storePath` set it keeps its rooms in that file through a stop
    // and a start, as the relay program does in its data folder.
    void startRelay();
    void stopRelay();
    void pointClientsAt(const QString& url) { deployment.set(QStringLiteral("relayUrl"), url); }
    int logged(const QString& part) const;
    // Whether everything `from` sent so far has reached each of `to`: a game
    // event of its own, sent now, has reached them (the relay keeps each
    // socket's frames in order). Before a check that nothing more came.
    static bool passedThroughRelay(RoomDevice& from, std::initializer_list<RoomDevice*> to);
    QString allLogs() const { return logs().join(u'\n'); }
    QStringList logs() const { return log_->lines(); }

    // What the test's room clients read the relay and the status host from.
    config::DeploymentSettings deployment;
    relay::RelaySettings relaySettings;
    relay::ManualRelayClock relayClock;
    relay::SecretSource secrets;
    std::unique_ptr<relay::RelayServer> relayServer;
    std::unique_ptr<relay::RoomService> rooms;
    quint16 relayPort = 0;
    QString storePath;
    std::unique_ptr<relay::FileRelayStore> store;
    std::unique_ptr<relay::RelayPersistence> persistence;

private:
    std::optional<LogCapture> log_;
};

}  // namespace quillon::test
