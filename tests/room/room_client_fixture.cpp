#include "tests/room/room_client_fixture.h"

namespace quillon::test {

RoomDevice::RoomDevice(const config::DeploymentSettings& deployment)
    : room(std::make_unique<ClassroomSessionService>(timers, deployment)) {
    QObject::connect(room.get(), &ClassroomSessionService::messages, [this](const Json& f) { messages.push_back(f); });
    QObject::connect(room.get(), &ClassroomSessionService::events, [this](const Json& f) { events.push_back(f); });
    QObject::connect(room.get(), &ClassroomSessionService::states,
                     [this](const ClassroomState& s) { states.push_back(s); });
}

RoomDevice::~RoomDevice() { room.reset(); }

std::optional<Json> RoomDevice::lastEvent(const std::string& type, const std::string& event) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->value("type", "") == type && (event.empty() || it->value("event", "") == event)) return *it;
    }
    return std::nullopt;
}

bool RoomDevice::seesStudents(const QStringList& names) const {
    if (!room->lastState()) return false;
    QStringList seen;
    for (const ClassroomStudent& s : room->lastState()->students) seen.append(s.name);
    return seen == names;
}

void RoomClientTest::SetUp() { log_.emplace(); }

bool RoomClientTest::passedThroughRelay(RoomDevice& from, std::initializer_list<RoomDevice*> to) {
    static int sent = 0;
    const int mark = ++sent;
    Json data = Json::object();
    data["mark"] = mark;
    if (!from.room->sendGameEvent(QStringLiteral("test_mark"), data)) return false;
    return waitUntil([&] {
        for (RoomDevice* device : to) {
            const std::optional<Json> seen = device->lastEvent("classroom_game_event", "test_mark");
            if (!seen || seen->value("data", Json::object()).value("mark", 0) != mark) return false;
        }
        return true;
    });
}

void RoomClientTest::TearDown() {
    rooms.reset();
    relayServer.reset();
    log_.reset();
}

void RoomClientTest::startRelay() {
    relaySettings.address = QHostAddress::LocalHost;
    relaySettings.port = relayPort;
    relaySettings.handshakeTimeoutMs = kTestRelayHandshakeMs;
    relayServer = std::make_unique<relay::RelayServer>(relaySettings, relayClock);
    rooms = std::make_unique<relay::RoomService>(relayServer->settings(), relayClock, secrets);
    relayServer->addService(*rooms);
    if (!storePath.isEmpty()) {
        store = std::make_unique<relay::FileRelayStore>(storePath);
        persistence = std::make_unique<relay::RelayPersistence>(*store, relayServer->services(), relayClock);
        persistence->restore();
    }
    QString error;
    ASSERT_TRUE(relayServer->start(&error)) << error.toStdString();
    relayPort = relayServer->port();
    const QString scheme = relayServer->secure() ? QStringLiteral("wss") : QStringLiteral("ws");
    pointClientsAt(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(relayPort));
}

void RoomClientTest::stopRelay() {
    if (persistence) persistence->saveAll();
    persistence.reset();
    store.reset();
    rooms.reset();
    relayServer.reset();
}

int RoomClientTest::logged(const QString& part) const {
    int n = 0;
    for (const QString& line : logs()) n += line.contains(part) ? 1 : 0;
    return n;
}

}  // namespace quillon::test
