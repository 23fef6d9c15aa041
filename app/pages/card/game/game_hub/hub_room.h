#pragma once
// What the game hub uses of the room client: the local member's room
// information as a listenable value, and the lead's start and end of a room
// game. The app's hub goes through the program's room client
// (SessionHubRoom); tests give a fake.

#include "app/custom_code/games/room/classroom_types.h"
#include "app/loomwork/notify/watchable.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

class ClassroomSessionService;

class HubRoom {
public:
    virtual ~HubRoom() = default;
    // The local member's role and room code; none outside a room.
    virtual WatchedValue<std::optional<ClassroomInfo>>& classroomInfo() = 0;
    // Sends the start of a room game; answers whether it went out (it does
    // not without a room code and host token).
    virtual bool startGame(const nlohmann::ordered_json& config, const QString& gameType) = 0;
    virtual void endGame() = 0;
    // The client the room game page is given; none for a fake.
    virtual ClassroomSessionService* session() { return nullptr; }
};

// The hub's view of a real room client, which must outlive it.
class SessionHubRoom : public HubRoom {
public:
    explicit SessionHubRoom(ClassroomSessionService& session) : session_(session) {}
    WatchedValue<std::optional<ClassroomInfo>>& classroomInfo() override;
    bool startGame(const nlohmann::ordered_json& config, const QString& gameType) override;
    void endGame() override;
    ClassroomSessionService* session() override { return &session_; }

private:
    ClassroomSessionService& session_;
};

}  // namespace quillon
