#pragma once
// The learning-card edition's home for its portrait and landscape layouts:
// a sea map with five tappable islands (the cards, the write pad, the
// reader, the game hub and My World), the top bar with the XP bar, coins,
// streak and settings, the brand title, the daily challenge (a bar across
// the bottom on portrait screens, a narrow card at the right on landscape
// ones), drifting clouds, boats and fish, twinkling sparkles, glowing
// islands and the floating panda. It never navigates: every tap runs one of
// the actions its host gives it.
//
// It shows the progress service's values once its first load has finished
// (before that: an empty XP bar and zeros), follows the service's
// notifications, and loads again whenever the application becomes active.
// A load that fails leaves what was shown and logs a line.
//
// Only the animated parts repaint on the frame clock's ticks: the clouds and
// sea items (a 3 s float, forth and back), the sparkles and island glows (a
// 2 s glow), each only when what it shows changes (a whole pixel, a step of
// its glow), and only while the map is on screen. The still parts (the
// background, waves, rainbow, trail, compass, the islands' pictures and
// pills) are drawn once per layout and theme into layers that each tick only
// copies from.

#include "app/components/mascot/mascot_buddy_widget.h"
#include "app/custom_code/widgets/world_map_home/world_map_actions.h"
#include "app/custom_code/widgets/world_map_home/world_map_bars.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace quillon {

class AccessoryImageSource;
class AvatarCharacterWidget;
class FrameClock;
class GameProgressService;
class MascotBuddyService;
class WorldMapView;

// What the map works with besides its actions.
struct WorldMapEnvironment {
    // The player's progress; none: the values before a load, and no loads.
    GameProgressService* progress = nullptr;
    // The panda's service; none: no panda.
    MascotBuddyService* mascot = nullptr;
    MascotBuddyEnvironment mascotView;
    // Drives the float and glow; none: the map stands still at value 0.
    FrameClock* frames = nullptr;
    // Where a downloaded character's picture comes from for the My World avatar; none: the drawn avatar.
    AccessoryImageSource* avatarImages = nullptr;
    // Gives a map picture (background, clouds, islands) at a size, or a null
    // image when it cannot be loaded; empty: the pictures drawn in code.
    std::function<QImage(const QString& asset, QSize size)> pictures;
};

class WorldMapHome : public QWidget {
    Q_OBJECT
public:
    // `classroomAction` is shown as it is in the map's top-right corner (it becomes the map's child).
    WorldMapHome(WorldMapActions actions, QWidget* classroomAction, WorldMapEnvironment env, QWidget* parent = nullptr);
    ~WorldMapHome() override;

    bool isLoaded() const { return _loaded; }
    const WorldMapValues& values() const { return values_; }
    bool isDark() const;
    bool isCompact() const;
    bool isLandscape() const;

    WorldMapTopBar* topBar() const { return topBar_; }
    WorldMapBrandTitle* brandTitle() const { return brand_; }
    WorldMapView* map() const { return map_; }
    // The bottom bar (portrait screens) or the side card (landscape); the other is hidden.
    DailyChallengeCard* bottomBar() const { return bottomBar_; }
    DailyChallengeCard* sideCard() const { return sideCard_; }
    MascotBuddyWidget* panda() const { return panda_; }
    QWidget* classroomAction() const { return classroom_; }
    AvatarCharacterWidget* avatar() const;

    // The map picture could not be loaded and the gradient stands in for it.
    bool backgroundShowsFallback() { backgroundLayer(); return backgroundFallback_; }

    // Runs a load of the progress as the application's return to the foreground does.
    void didChangeAppLifecycleState(Qt::ApplicationState state);
    // The float and glow values now.
    double floatValue() const;
    double glowValue() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void stopFrames();
    friend class WorldMapView;
    void onProgressChanged();
    void loadProgress();
    void rebuild();
    void relayout();
    void onFrame(long long nowMs);
    void onPandaTap();
    const QImage& backgroundLayer();
    QImage picture(const QString& asset, QSize size) const;

    WorldMapActions actions_;
    WorldMapEnvironment env_;
    bool _loaded = false;
    WorldMapValues values_;
    int progressListener_ = 0;
    int frameId_ = 0;
    long long startedMs_ = -1;
    long long nowMs_ = 0;

    WorldMapTopBar* topBar_ = nullptr;
    WorldMapBrandTitle* brand_ = nullptr;
    WorldMapView* map_ = nullptr;
    DailyChallengeCard* bottomBar_ = nullptr;
    DailyChallengeCard* sideCard_ = nullptr;
    MascotBuddyWidget* panda_ = nullptr;
    QPointer<QWidget> classroom_;

    QImage background_;
    QSize backgroundSize_;
    bool backgroundDark_ = false;
    bool backgroundFallback_ = false;
};

}  // namespace quillon
