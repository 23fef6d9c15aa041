#pragma once
// The panda that floats over a page: the current pose of the mascot service
// bobbing gently, with a glow in its tier's colour, its tier badge, sparkles
// while it celebrates and a speech bubble with the current line. The child
// drags it anywhere inside the page; its place is kept per page context
// ("mascot_pos_" + context + "_dx" / "_dy"). After 4 s with nothing
// happening it shrinks to a smaller, half-transparent panda and grows back
// on every change of the service, on a tap and on a drag. It only writes one
// thing back to the service: it dismisses the bubble (5 s after a line, or
// when the bubble is tapped), never while a page is reading aloud.
//
// It lies over its whole parent but takes the pointer (and paints) only
// where the panda and its bubble are, so the page beneath stays usable. Its
// animations run on the injected frame clock and its timers on the injected
// delay scheduler, so tests step them.
//
// A page may hold a line of its own in the bubble (holdLine), which leaves
// the service's state alone; the page releases it when its time is up.

#include "app/custom_code/games/mascot/mascot_buddy_service.h"
#include "app/components/mascot/buddy_motion.h"
#include "app/custom_code/games/frame/frame_clock.h"
#include "app/loomwork/controls/delay_scheduler.h"

#include <QHash>
#include <QImage>
#include <QMargins>
#include <QPixmap>
#include <QPointF>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace quillon {

class Preferences;

// What the floating panda takes from the rest of the app.
struct MascotBuddyEnvironment {
    // Drives the animations; none: it stands still and every change shows at once.
    FrameClock* frames = nullptr;
    // Runs the idle and dismiss timers; none: it never shrinks and its bubble stays until tapped.
    DelayScheduler* delays = nullptr;
    // Keeps its place per page context; none: every page starts at the default place.
    std::shared_ptr<Preferences> places;
    // Loads a pose picture at a side in pixels, or answers a null image;
    // empty: only the built-in poses drawn in code.
    std::function<QImage(const MascotImageSource& source, int side)> picture;
    // Tells when a picture that was on its way has arrived; none: never.
    Watchable* pictureArrivals = nullptr;
};

class MascotBuddyWidget : public QWidget {
    Q_OBJECT
public:
    enum class Picture { pose, fallback, emoji };

    // `margin`: only its right and bottom values count, the distance of the
    // default place from the parent's right and bottom edges. `service`
    // none: no panda (nothing is drawn and every click goes through).
    MascotBuddyWidget(int size, QMargins margin, std::function<void()> onTap, PandaPageContext context,
                      QWidget* parent, MascotBuddyService* service, MascotBuddyEnvironment env = {});
    ~MascotBuddyWidget() override;

    int mascotSize() const { return size_; }
    // Moves the default place (a page whose controls move with its layout);
    // a panda the child has moved stays where it is.
    void setMargin(QMargins margin);
    // Without a service it stays hidden.
    void setVisible(bool visible) override;
    PandaPageContext pageContext() const { return context_; }
    // As a tap on the panda.
    void tap();

    // Shows the page's own line in the bubble until releaseLine, without
    // telling the service.
    void holdLine(const QString& text);
    void releaseLine();
    const QString& heldLine() const { return heldLine_; }

    // The top-left corner of the panda's full box, in the parent's coordinates.
    QPointF position() const { return position_; }
    // The full box's side (size times the tier's scale) and the side drawn now.
    double fullSide() const;
    double drawnSide() const;
    // Where the panda (its picture's square) and the bubble are drawn now.
    QRectF pandaRect() const;
    QRectF bubbleRect() const;
    bool bubbleShown() const;
    QString bubbleText() const;
    // The bubble opens to the panda's left (the panda is in the right half).
    bool bubbleOpensLeft() const;
    bool isShrunk() const { return shrunk_; }
    Picture shownPicture() const { return shown_; }
    // What was asked to repaint on the last frame tick that repainted, and its area in square units.
    const QRegion& lastTickRegion() const { return lastTick_; }
    double lastTickArea() const;
    // How many frame ticks asked to repaint: an idle panda's bob and glow
    // repaint only when what they show changes (a whole pixel, a glow step).
    int repaintingTicks() const { return repaintingTicks_; }

    static QString placeKey(PandaPageContext context, bool y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    long long now() const;
    bool chinese() const;
    void restorePosition();
    void savePosition();
    // Places (the default place once), clamps and stores a pulled-in place, and updates the mask.
    void relayout();
    QPointF clampToViewport(QPointF at) const;
    void onMascotChanged();
    void onTap();
    void resetIdleTimer();
    void onIdle();
    void startDismissTimer();
    void cancelTimer(DelayScheduler::Id& id);
    void onFrame();
    void startFrames();
    void stopFrames();
    void watchPose();
    QPixmap pictureFor(const QString& key);
    QRectF pandaRectAt(double bounce) const;
    // The bob's offset as drawn (whole device pixels) and the glow's strength
    // as drawn (in steps the eye cannot tell apart), at time t: both step on
    // the frame clock's slow grid.
    double shownBounce(long long t) const;
    double shownGlow(long long t) const;
    // The first frame after t at which the bob or the glow shows something new
    // (or a while later, if neither does soon).
    long long nextShownChange(long long t) const;
    // Wakes the frame clock for the next frame: something started to move.
    void wakeFrames();
    QRegion pandaPaintRegion(bool wholeBounce) const;
    // Nothing but the bob and the glow moves.
    bool isStill(long long t) const;
    // The still panda at no bob, drawn once per glow step, look and place (and
    // kept); its top-left corner is stillOrigin_.
    const QPixmap& stillPicture(long long t);
    // Draws the panda (glow, picture, badge, sparkles) with its picture's square at area.
    void paintPanda(QPainter& p, long long t, const QRectF& area);
    QRegion bubblePaintRegion() const;
    void updateMask();

    int size_;
    QMargins margin_;
    std::function<void()> onTap_;
    PandaPageContext context_;
    MascotBuddyService* service_;
    MascotBuddyEnvironment env_;
    int serviceListener_ = 0;
    int pictureListener_ = 0;
    FrameClock::Id frameId_ = 0;

    QPointF position_;
    bool positionSet_ = false;
    bool defaultPlace_ = false;  // the place is the default one, never moved or restored
    bool shrunk_ = false;
    DelayScheduler::Id idleTimer_ = 0;
    DelayScheduler::Id dismissTimer_ = 0;

    BuddyMotion sizeAnim_;
    BuddyMotion bounceAnim_;
    BuddyMotion glowAnim_;
    BuddyMotion speechAnim_;
    BuddyMotion reactionAnim_;
    BuddyMotion wiggleAnim_;
    BuddyMotion fadeAnim_;  // the cross-fade of a new pose picture

    QString heldLine_;
    QString bubbleText_;  // the text on show, kept while the bubble pops out
    MascotMood bubbleMood_ = MascotMood::idle;
    QString poseKey_;
    QPixmap pose_;
    QPixmap previousPose_;
    Picture shown_ = Picture::pose;

    bool pressedPanda_ = false;
    bool pressedBubble_ = false;
    bool dragging_ = false;
    QPointF pressAt_;
    QPointF lastMoveAt_;

    // The bubble's box for the text last asked for: laying out text on every frame costs.
    mutable QString sizedText_;
    mutable QSizeF sizedBox_;
    // The bubble drawn once per line (its shadow included), scaled as it pops in.
    QPixmap bubblePicture_;
    QString bubblePictureKey_;
    QHash<QString, QPixmap> stills_;
    QPointF stillOrigin_;
    QRegion mask_;
    QRegion lastPainted_;
    QRegion lastTick_;
    // What the last repainting tick showed: the bob and the glow; a tick that
    // would show the same asks for nothing.
    double tickBounce_ = -1;
    double tickGlow_ = -1;
    bool tickMoving_ = false;
    int repaintingTicks_ = 0;
};

}  // namespace quillon
