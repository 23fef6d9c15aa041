#pragma once
// The home's small panda: the mascot's current pose standing on a coloured
// pedestal. A tap says a line in a bubble above it for 3 s (each tap starts
// the time again); a drag nudges the whole banner about, within limits set
// by the window's size. It redraws on every change of the mascot service but
// shows a bubble only after its own tap. Its dark look follows the app's
// theme.
//
// Whoever places it moves it to its spot; the banner keeps its top-right
// corner there and adds the drag offset, which is not stored.

#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/loomwork/controls/delay_scheduler.h"

#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <functional>

namespace quillon {

struct AvatarMascotBannerEnvironment {
    // None: the program's mascot service.
    MascotBuddyService* mascot = nullptr;
    // Hides the bubble; none: the program's timers.
    DelayScheduler* delays = nullptr;
    // Loads a pose picture at a side in pixels; empty: the program's picture loader.
    std::function<QImage(const MascotImageSource& source, int side)> picture;
    // Tells when a picture on its way has arrived; none with `picture` empty: the program's loader.
    Watchable* pictureArrivals = nullptr;
};

class AvatarMascotBanner : public QWidget {
    Q_OBJECT
public:
    AvatarMascotBanner(bool compact, std::function<void()> onTap, QWidget* parent = nullptr,
                       AvatarMascotBannerEnvironment env = {});
    ~AvatarMascotBanner() override;

    bool compact() const { return compact_; }
    int pictureSide() const { return compact_ ? 38 : 46; }
    QPointF dragOffset() const { return offset_; }
    bool bubbleShown() const { return bubbleShown_; }
    const QString& bubbleText() const { return bubbleText_; }
    // The tap area (the pedestal and the picture) in the banner's coordinates.
    QRect tapArea() const;
    // Whether the pose picture failed and the "🐼" stands in for it.
    bool showsFallback() const { return picture_.isNull(); }
    // The pose the picture shows.
    QString shownPose() const { return poseKey_; }
    // Moves the banner by a drag of `delta`, within the window's limits.
    void dragBy(QPointF delta);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void onMascotPressed();
    void onMascotChanged();
    void hideBubble();
    bool dark() const;
    QSize contentSize() const;
    QSizeF bubbleBox() const;
    void refit();
    void place();

    bool compact_;
    std::function<void()> onTap_;
    AvatarMascotBannerEnvironment env_;
    int listener_ = 0;
    int pictureListener_ = 0;
    DelayScheduler::Id bubbleTimer_ = 0;
    QPointF offset_;
    QString bubbleText_;
    bool bubbleShown_ = false;
    QString poseKey_;
    QPixmap picture_;
    QPoint anchorTopRight_;
    bool anchored_ = false;
    bool selfMoving_ = false;
    bool pressed_ = false;
    bool dragging_ = false;
    QPointF pressAt_;
    QPointF lastAt_;
};

}  // namespace quillon
