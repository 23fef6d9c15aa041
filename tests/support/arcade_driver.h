#pragma once
// Driving an ArcadeView in tests as a pupil would, on the shared pieces'
// manual game time: keys (down, auto-repeat, up), mouse presses, moves,
// hovers and clicks, touch points (each finger by its id) and the pen, and
// frames of the manual time followed by the repaint they ask for.
//
// The view must be shown (touch points travel through its window). Every
// function settles the posted events before it returns.

#include "app/custom_code/games/arcade_view/arcade_view.h"
#include "app/custom_code/games/frame/manual_game_time.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTest>

#include <memory>

namespace quillon::test {

class ArcadeDriver {
public:
    ArcadeDriver(ArcadeView& view, ManualGameTime& time) : view_(view), time_(time) {}

    // Runs n frames of frameMs on the manual time, each followed by its repaint.
    void frames(int n, int frameMs = ManualGameTime::kFrameMs) {
        for (int i = 0; i < n; ++i) {
            time_.step(frameMs);
            settle();
        }
    }

    // Keys go straight to the view, focused or not.
    void keyDown(int key, const QString& text = {}) { sendKey(QEvent::KeyPress, key, text, false); }
    // One auto-repeat, as Qt gives it: a release and a press, both marked.
    void keyRepeat(int key, const QString& text = {}) {
        sendKey(QEvent::KeyRelease, key, text, true);
        sendKey(QEvent::KeyPress, key, text, true);
    }
    void keyUp(int key, const QString& text = {}) { sendKey(QEvent::KeyRelease, key, text, false); }
    // Whether the view let the last key event go on (the game ignored it).
    bool lastKeyAccepted() const { return lastKeyAccepted_; }

    void mouseDown(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(&view_, button, {}, at.toPoint());
        settle();
    }
    // A move with the buttons the last press left held (none: a hover).
    void mouseMove(QPointF at) {
        QTest::mouseMove(&view_, at.toPoint());
        settle();
    }
    void mouseUp(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(&view_, button, {}, at.toPoint());
        settle();
    }
    void click(QPointF at) {
        mouseDown(at);
        mouseUp(at);
    }
    // A press, moves in steps of equal length, and a release.
    void mouseDrag(QPointF from, QPointF to, int steps = 4) {
        mouseDown(from);
        for (int i = 1; i <= steps; ++i) mouseMove(from + (to - from) * (double(i) / steps));
        mouseUp(to);
    }

    void touchDown(int id, QPointF at) { QTest::touchEvent(&view_, touchDevice()).press(id, at.toPoint(), &view_); settle(); }
    void touchMove(int id, QPointF at) { QTest::touchEvent(&view_, touchDevice()).move(id, at.toPoint(), &view_); settle(); }
    void touchUp(int id, QPointF at) { QTest::touchEvent(&view_, touchDevice()).release(id, at.toPoint(), &view_); settle(); }
    void touchTap(int id, QPointF at) {
        touchDown(id, at);
        touchUp(id, at);
    }
    void touchSwipe(int id, QPointF from, QPointF to, int steps = 4) {
        touchDown(id, from);
        for (int i = 1; i <= steps; ++i) touchMove(id, from + (to - from) * (double(i) / steps));
        touchUp(id, to);
    }

    // The pen's tip touching, moving and lifting.
    void penDown(QPointF at) { sendPen(QEvent::TabletPress, at, Qt::LeftButton); }
    void penMove(QPointF at, bool touching = true) { sendPen(QEvent::TabletMove, at, touching ? Qt::LeftButton : Qt::NoButton); }
    void penUp(QPointF at) { sendPen(QEvent::TabletRelease, at, Qt::NoButton); }

    // A mouse event as Qt makes it from a touch (its device the touch screen).
    void mouseFromTouch(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, view_.mapToGlobal(at), Qt::LeftButton, buttons, {}, touchDevice());
        QApplication::sendEvent(&view_, &event);
        settle();
    }

    static QPointingDevice* touchDevice() {
        static QPointingDevice* device = QTest::createTouchDevice();
        return device;
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

private:
    void sendKey(QEvent::Type type, int key, const QString& text, bool repeat) {
        QKeyEvent event(type, key, Qt::NoModifier, text, repeat);
        QApplication::sendEvent(&view_, &event);
        lastKeyAccepted_ = event.isAccepted();
        settle();
    }
    void sendPen(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        static const auto pen = std::make_unique<QPointingDevice>(
            QStringLiteral("test pen"), 4242, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
            QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 2);
        const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
        QTabletEvent event(type, pen.get(), at, view_.mapToGlobal(at), buttons ? 0.5 : 0.0, 0, 0, 0, 0, 0, {}, button,
                           buttons);
        QApplication::sendEvent(&view_, &event);
        settle();
    }

    ArcadeView& view_;
    ManualGameTime& time_;
    bool lastKeyAccepted_ = false;
};

}  // namespace quillon::test
