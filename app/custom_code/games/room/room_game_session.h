#pragma once
// What a room game needs of the room client: the game frames it sends, the
// room's last state, and the two signals it listens to (every room event
// frame and every parsed room state). The room client is the one real
// implementation; tests give the round controller and the lesson sync a
// scripted one.

#include "app/custom_code/games/room/classroom_state.h"

#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quillon {

class RoomGameSession : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~RoomGameSession() override = default;

    // Each answers whether the frame went out.
    virtual bool sendGameEvent(const QString& event, const nlohmann::ordered_json& data,
                               const QString& target = QStringLiteral("all")) = 0;
    virtual bool submitScoreDelta(qint64 delta) = 0;
    virtual bool pushGameState(const nlohmann::ordered_json& state) = 0;
    virtual bool endGame() = 0;
    // The last usable room state, none before the first.
    virtual const std::optional<ClassroomState>& lastState() const = 0;

signals:
    // Game start and end, game events, bunny frames, room closed.
    void events(const nlohmann::ordered_json& frame);
    // One per usable "classroom_state".
    void states(const quillon::ClassroomState& state);
};

}  // namespace quillon
