#pragma once
// What the game hub uses of the mascot: its reactions to the hub's events,
// its speaking state and line, its pose and the picture of that pose, and
// its change notifications. The app's hub goes through the program's mascot
// service (ServiceHubMascot); tests give a fake that records the calls.

#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/custom_code/games/mascot/mascot_picture_loader.h"

#include <QPixmap>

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
    // Whether the mascot's line is on show.
    virtual bool isSpeaking() const = 0;
    virtual std::optional<MascotDialogue> currentDialogue() const = 0;
    virtual PandaPose currentPose() const = 0;
    // The picture of the current pose; a null pixmap when there is none.
    virtual QPixmap currentPoseImage() const = 0;
    virtual Watchable& changes() = 0;
};

// The hub's view of a mascot service and the picture loader of its poses,
// which must outlive it.
class ServiceHubMascot : public HubMascot {
public:
    ServiceHubMascot(MascotBuddyService& service, MascotPictureLoader& pictures)
        : service_(service), pictures_(pictures) {}

    void onAppOpen() override { service_.onAppOpen(); }
    void setPageContext(PandaPageContext context) override { service_.setPageContext(context); }
    void onTap() override { service_.onTap(); }
    void onGameStart(const QString& pageName) override { service_.onGameStart(pageName); }
    void onGameComplete(int stars, bool isPerfect) override { service_.onGameComplete(stars, isPerfect); }
    void onLevelUp() override { service_.onLevelUp(); }
    bool isSpeaking() const override { return service_.showSpeech(); }
    std::optional<MascotDialogue> currentDialogue() const override { return service_.currentDialogue(); }
    PandaPose currentPose() const override { return service_.currentPose(); }
    QPixmap currentPoseImage() const override {
        return QPixmap::fromImage(pictures_.picture(service_.currentPoseImageProvider(), kPictureSide));
    }
    Watchable& changes() override { return service_; }

    static constexpr int kPictureSide = 192;

private:
    MascotBuddyService& service_;
    MascotPictureLoader& pictures_;
};

}  // namespace quillon
