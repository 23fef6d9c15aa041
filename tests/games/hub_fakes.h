#pragma once
// Fakes of the game hub's room client and mascot: the room's information is
// set by the test, starts and ends are recorded, and a start goes out only
// while the fake holds a host token; the mascot records every call and
// speaks the lines the test gives it.

#include "app/backend/config/deployment_settings.h"
#include "app/backend/timers/manual_timer_source.h"
#include "app/custom_code/games/room/classroom_session_service.h"
#include "app/pages/card/game/game_hub/hub_mascot.h"
#include "app/pages/card/game/game_hub/hub_room.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace quillon::test {

class FakeHubRoom : public HubRoom {
public:
    WatchedValue<std::optional<ClassroomInfo>>& classroomInfo() override { return info; }
    bool startGame(const nlohmann::ordered_json& config, const QString& gameType) override {
        starts.push_back({gameType, config});
        return hostToken;
    }
    void endGame() override { ++ends; }
    // A room client with no relay set up, for the room game page the hub opens.
    ClassroomSessionService* session() override { return &client; }

    void becomeTeacher(const QString& code) { info.setValue(ClassroomInfo{ClassroomRole::teacher, code}); }
    void becomePupil(const QString& code) { info.setValue(ClassroomInfo{ClassroomRole::student, code}); }

    struct Start {
        QString gameType;
        nlohmann::ordered_json config;
    };
    WatchedValue<std::optional<ClassroomInfo>> info;
    ManualTimerSource timers;
    config::DeploymentSettings noRelay;
    ClassroomSessionService client{timers, noRelay};
    bool hostToken = true;
    std::vector<Start> starts;
    int ends = 0;
};

class FakeHubMascot : public HubMascot {
public:
    void onAppOpen() override { calls << QStringLiteral("appOpen"); }
    void setPageContext(PandaPageContext context) override {
        calls << QStringLiteral("pageContext");
        page = context;
    }
    void onTap() override { calls << QStringLiteral("tap"); }
    void onGameStart(const QString& pageName) override { calls << QStringLiteral("gameStart:") + pageName; }
    void onGameComplete(int stars, bool) override { calls << QStringLiteral("gameComplete:%1").arg(stars); }
    void onLevelUp() override { calls << QStringLiteral("levelUp"); }
    bool isSpeaking() const override { return speaking; }
    std::optional<MascotDialogue> currentDialogue() const override { return line; }
    PandaPose currentPose() const override { return PandaPose::neutral; }
    QPixmap currentPoseImage() const override { return poseImage; }
    Watchable& changes() override { return notifier; }

    void speak(const QString& en, const QString& zh) {
        speaking = true;
        line = MascotDialogue{en, zh, MascotMood::encouragement};
        notifier.announceChange();
    }
    int count(const QString& call) const { return int(calls.count(call)); }
    bool calledStartingWith(const QString& prefix) const {
        for (const QString& c : calls)
            if (c.startsWith(prefix)) return true;
        return false;
    }

    QStringList calls;
    PandaPageContext page = PandaPageContext::home;
    bool speaking = false;
    std::optional<MascotDialogue> line;
    QPixmap poseImage;
    Watchable notifier;
};

}  // namespace quillon::test
