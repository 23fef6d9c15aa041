#pragma once
// A room session without a relay, for the round controller and the lesson
// sync: it records what a game sends and delivers the frames and room
// states a test scripts, shaped as the relay shapes them (game events
// stamped with their sender, and "from_host" set for the lead's).

#include "app/custom_code/games/room/room_game_session.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <vector>

namespace quillon::test {

class ScriptedRoomSession : public RoomGameSession {
public:
    using Json = nlohmann::ordered_json;

    struct Sent {
        QString event;
        Json data;
        QString target;
    };

    bool sendGameEvent(const QString& event, const Json& data, const QString& target) override {
        sent.push_back({event, data, target});
        return inRoom;
    }
    bool submitScoreDelta(qint64 delta) override {
        if (inRoom) scores.push_back(delta);
        return inRoom;
    }
    bool pushGameState(const Json& state) override {
        gameStates.push_back(state);
        return inRoom;
    }
    bool endGame() override {
        ++endGames;
        return inRoom;
    }
    const std::optional<ClassroomState>& lastState() const override { return state_; }

    // A game event as the relay relays it.
    static Json gameFrame(const std::string& event, const Json& data, const std::string& from, bool fromHost) {
        return Json{{"type", "classroom_game_event"}, {"event", event}, {"data", data},
                    {"from", from},                   {"from_host", fromHost}, {"to", "all"}};
    }
    void deliver(const Json& frame) { emit events(frame); }
    void fromLead(const std::string& event, const Json& data = Json::object()) {
        deliver(gameFrame(event, data, leadName, true));
    }
    void fromPupil(const std::string& pupil, const std::string& event, const Json& data = Json::object()) {
        deliver(gameFrame(event, data, pupil, false));
    }
    // Brings back, as the relay would, every game event sent since the last echo.
    void echoSent(bool fromHost = true) {
        while (echoed_ < sent.size()) {
            const Sent s = sent[echoed_++];
            deliver(gameFrame(s.event.toStdString(), s.data, leadName, fromHost));
        }
    }
    void setState(const ClassroomState& state) {
        state_ = state;
        emit states(state);
    }
    // A room state whose game players are the lead (when it plays) and the pupils.
    static ClassroomState roomOf(const QStringList& pupils, bool leadPlays = true, const Json& sharedState = {}) {
        ClassroomState s;
        s.classroomCode = QStringLiteral("482913");
        s.lead = ClassroomLead{QString::fromStdString(kLead), QStringLiteral("panda"), std::nullopt, 0};
        s.leadIsPlayer = leadPlays;
        for (const QString& p : pupils) s.students.append(ClassroomStudent{p, QStringLiteral("fox"), std::nullopt, 0});
        s.currentGame.type = QStringLiteral("pinyin_rain");
        s.currentGame.status = QStringLiteral("active");
        if (sharedState.is_object()) s.currentGame.state = sharedState;
        return s;
    }
    std::vector<Sent> sentEvents(const QString& event) const {
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (s.event == event) out.push_back(s);
        return out;
    }

    static constexpr char kLead[] = "Ms Chen";
    std::string leadName = kLead;
    bool inRoom = true;
    std::vector<Sent> sent;
    std::vector<qint64> scores;
    std::vector<Json> gameStates;
    int endGames = 0;

private:
    std::optional<ClassroomState> state_;
    std::size_t echoed_ = 0;
};

}  // namespace quillon::test
