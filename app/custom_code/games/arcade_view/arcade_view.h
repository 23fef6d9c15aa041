#pragma once
// ArcadeView: the widget an arcade game is shown in. It hosts an
// ArcadeSurface (a scene, or a game that paints itself; not owned), and:
//
// - repaints it (the region the surface names) on every frame of the given frame clock while the view is
//   shown (the game's StepLoop steps it on the same clock), and not at all
//   while hidden; a view of zero width or height paints nothing;
// - tells the surface its size when it is set and on every resize;
// - takes the keyboard focus when asked (takeFocus) and hands keys on as
//   down, repeat and up (auto-repeat told apart; the releases Qt sends
//   between repeats are dropped); a key the surface answers ignored goes on
//   to the parent widget;
// - hands on pointers from the mouse, touch and the pen, each with its id,
//   kind and whether its primary button is held (down, move, up, cancel,
//   and hover for a mouse moving with no button held). Mouse events that Qt
//   makes from touch are dropped, so a touch counts once; a move, up or
//   cancel of a pointer that is not down is dropped too;
// - tells taps from drags for the first primary pointer (PointerGestures).
//
// The surface must outlive the view, or be taken out with setSurface(nullptr).

#include "app/custom_code/games/arcade/arcade_surface.h"
#include "app/custom_code/games/arcade/pointer_gestures.h"
#include "app/custom_code/games/frame/frame_clock.h"

#include <QWidget>

#include <set>

namespace quillon {

class ArcadeView : public QWidget {
    Q_OBJECT
public:
    // No clock: the view repaints only when Qt asks it to.
    explicit ArcadeView(FrameClock* clock, QWidget* parent = nullptr);
    ~ArcadeView() override;

    void setSurface(ArcadeSurface* surface);
    ArcadeSurface* surface() const { return surface_; }

    // Gives the view the keyboard focus (a game screen calls it when play starts).
    void takeFocus();

    // Frames the view was repainted on (for tests and measurements).
    long long framePaintCount() const { return paints_; }
    bool isListeningToFrames() const { return tick_ != 0; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;

private:
    void listen();
    void unlisten();
    void sendKey(QKeyEvent* event, KeyPhase phase);
    void sendMouse(QMouseEvent* event, PointerPhase phase);
    void sendPointer(const ArcadePointer& pointer);
    // Cancels every pointer that is down (only the touches: touchesOnly).
    void cancelPointers(bool touchesOnly);
    bool handleTouch(QEvent* event);

    FrameClock* clock_;
    FrameClock::Id tick_ = 0;
    ArcadeSurface* surface_ = nullptr;
    PointerGestures gestures_;
    std::set<int> down_;  // pointers that are down
    long long paints_ = 0;
};

}  // namespace quillon
