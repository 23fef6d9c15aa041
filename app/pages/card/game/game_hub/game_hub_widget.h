#pragma once
// The game hub: the pupil's entry to every game of the game list, in six
// zones of three, with the level and coins, the music switch and the lesson
// the games draw from; for a room's teacher also the room code and a cast badge on
// every game. A tile opens its game alone; a badge starts it for the room.
// When the game's page closes the hub rereads the progress and shows what
// the game earned (reward toast, level-up overlay, a mascot reaction).
//
// It lays itself out as a portrait phone, a landscape phone or a tablet
// (hubLayoutFor), decided again on every resize. Phones float a mascot
// corner and a decoration strip over the zone list.
//
// Every step after a wait or a delay first checks that the hub still
// exists; the timers and animations come from the services' game context.

#include "app/pages/card/game/game_hub/game_hub_rules.h"
#include "app/pages/card/game/game_hub/game_hub_services.h"
#include "app/pages/shells/page_frame.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace quillon {

class GameHubModel;
class HubDecorationStrip;
class HubHeader;
class HubLessonControl;
class HubLevelUpOverlay;
class HubMascotCorner;
class HubMotion;
class HubRewardToast;
class HubRoomBanner;
class HubZoneCard;
class LessonPickerSheet;

class GameHubWidget : public PageFrame {
    Q_OBJECT
public:
    explicit GameHubWidget(GameHubServices services, QWidget* parent = nullptr);
    ~GameHubWidget() override;

    // ---- what the hub shows (tests and the gallery read these) ----
    HubLayout layoutClass() const { return layout_; }
    bool progressLoaded() const { return _progressLoaded; }
    bool isSwitchingLesson() const { return _isSwitchingLesson; }
    bool isZh() const;
    HubHeader* header() const { return header_; }
    HubRoomBanner* roomBanner() const { return banner_; }
    // The indicator bar (portrait phones) or the chip (landscape phones); none on tablets.
    HubLessonControl* lessonControl() const;
    const std::vector<HubZoneCard*>& zoneCards() const { return cards_; }
    HubZoneCard* cardWithGame(const QString& hubKey) const;
    HubMascotCorner* mascotCorner() const { return mascotCorner_; }
    HubDecorationStrip* decorationStrip() const { return decorations_; }
    HubRewardToast* rewardToast() const { return toast_; }
    HubLevelUpOverlay* levelUpOverlay() const { return levelUp_; }
    bool showsRewardToast() const { return _showRewardToast; }
    bool showsLevelUp() const { return _showLevelUp; }
    int xpGained() const { return _xpGained; }
    int coinsGained() const { return _coinsGained; }
    bool showsMascotBubble() const { return _showMascotBubble; }
    QString mascotBubbleText() const { return _mascotBubbleText; }
    // The failure of the last room start, empty when it went out.
    QString lastRoomStartError() const { return roomError_; }
    // The entrance value of zone card k.
    qreal entranceValue(int k) const;
    // Whether entrance animation i has started.
    bool entranceStarted(int i) const;

    // ---- what the hub does ----
    // A tile: opens the game alone (nothing while a lesson is loading).
    void onTapGameCard(const QString& hubKey);
    // A cast badge: starts the game for the room and opens the room game page.
    void onTapCastingBadge(const QString& hubKey);
    // Opens `page` with the transition, waits until it is closed, runs
    // onReturn and shows what the game earned. Refused while a lesson loads.
    QCoro::Task<void> navigateTo(QWidget* page, std::function<void()> onReturn = {});
    // The lesson picker (nothing when the book or the level has no lessons).
    QCoro::Task<void> showLessonPicker();
    // The open picker, if any.
    LessonPickerSheet* lessonPicker() const;

    static constexpr int kEntranceCount = 15;
    static constexpr int kEntranceMs = 600;
    static constexpr int kEntranceStepMs = 100;
    static constexpr int kToastMs = 3000;
    static constexpr int kBubbleMs = 4000;
    static constexpr const char* kCastingHintKey = "gamehub_casting_hint_shown_v1";

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> loadProgress();
    QCoro::Task<void> maybeShowCastingHintIfNeeded();
    void onClassroomInfoChanged();
    void onMascotChanged();
    void onPandaTap();
    void onLessonControlTapped();
    void onMusicTapped();
    void onBannerTapped();
    void startEntrance(int i);
    void haptic(HubHaptic pulse);

    void buildLayout();
    void placeFloating();
    // The width of each card of the landscape row, so that the row width shows whole cards only.
    int landscapeCardWidth(int rowWidth) const;
    void refresh();
    void refreshRoom();
    void refreshLesson();
    void refreshMascotPicture();
    int lessonCharacterCount() const;
    bool isTeacher() const;
    bool teacherWithCode() const;

    GameHubServices s_;
    std::shared_ptr<GameHubModel> _model;
    HubLayout layout_ = HubLayout::tablet;
    bool built_ = false;

    bool _progressLoaded = false;
    bool _isSwitchingLesson = false;
    bool _showLevelUp = false;
    int _levelUpLevel = 1;
    int _xpGained = 0;
    int _coinsGained = 0;
    bool _showRewardToast = false;
    bool _showMascotBubble = false;
    QString _mascotBubbleText;
    bool _castingHintBusy = false;
    QString roomError_;

    std::array<std::unique_ptr<HubMotion>, kEntranceCount> _cardEntranceControllers;

    QVBoxLayout* column_ = nullptr;
    HubHeader* header_ = nullptr;
    HubRoomBanner* banner_ = nullptr;
    HubLessonControl* indicator_ = nullptr;
    HubLessonControl* chip_ = nullptr;
    QWidget* zoneArea_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    std::vector<HubZoneCard*> cards_;
    HubMascotCorner* mascotCorner_ = nullptr;
    HubDecorationStrip* decorations_ = nullptr;
    HubRewardToast* toast_ = nullptr;
    HubLevelUpOverlay* levelUp_ = nullptr;
    QPointer<LessonPickerSheet> picker_;

    int roomListener_ = 0;
    int mascotListener_ = 0;
    int progressListener_ = 0;
    int appStateListener_ = 0;
    // Shared with the waits and delays the hub starts: false once it is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quillon
