#pragma once
// What the game hub uses of the mascot: its reactions to the hub's events,
// its speaking state and line, its pose and the picture of that pose, and
// its change notifications. The app's hub goes through the program's mascot
// service (ServiceHubMascot); tests give a fake that records the calls.

#include "app/custom_code/games/mascot/mascot_buddy_service.h"

#include <QPixmap>

#include <functional>
#include <optional>

namespace quillon {

class HubMascot {
public:
    virtual ~HubMascot() = default;
    virtual void onAppOpen() = 0;
    virtual void setPageContext(PandaPageContext context) = 0;
    virtual void onTap() = 0;
    virtual void onGameStart(const QString& pageName) = 0;
    virtual void onGameComplete(int stars, bool isPerfect) = 0;
    virtual void onLevelUp() = 0;
    virtual bool isSpeaking() const = 0;
    virtual std::optional<MascotDialogue> currentDialogue() const = 0;
    virtual PandaPose currentPose() const = 0;
    // The picture of the current pose; a null pixmap when there is none.
    virtual QPixmap currentPoseImage() const = 0;
    virtual Watchable& changes() = 0;
};

// The hub's view of the program's mascot service, which must outlive it.
class ServiceHubMascot : public HubMascot {
public:
    explicit ServiceHubMascot(MascotBuddyService& service) : service_(service) {}
    // The pose pictures of the selected mascot pack, when they are available.
    std::function<QPixmap(PandaPose)> poseImages;

    void onAppOpen() override { service_.onAppOpen(); }
    void setPageContext(PandaPageContext context) override { service_.setPageContext(context); }
    void onTap() override { service_.onTap(); }
    void onGameStart(const QString& pageName) override { service_.onGameStart(pageName); }
    void onGameComplete(int stars, bool isPerfect) override { service_.onGameComplete(stars, isPerfect); }
    void onLevelUp() override { service_.onLevelUp(); }
    bool isSpeaking() const override { return service_.isSpeaking(); }
    std::optional<MascotDialogue> currentDialogue() const override { return service_.currentDialogue(); }
    PandaPose currentPose() const override { return service_.currentPose(); }
    QPixmap currentPoseImage() const override { return poseImages ? poseImages(currentPose()) : QPixmap(); }
    Watchable& changes() override { return service_; }

private:
    MascotBuddyService& service_;
};

}  // namespace quillon
