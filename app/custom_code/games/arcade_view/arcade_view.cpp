/*
 * Puts a surface on screen and turns Qt's events into the surface's own input calls. Showing the
 * view subscribes it to the frame clock and hiding it unsubscribes; each tick asks the surface
 * which region to update, and Qt then paints that through paintEvent(). Mouse, pen and touch
 * handlers build an ArcadePointer for sendPointer(), which checks it against down_, gives it to
 * the surface and then feeds the gesture recogniser, whose taps and drags come back to the
 * surface. Swapping the surface or hiding the view cancels the pointers still down.
 */
#include "app/custom_code/games/arcade_view/arcade_view.h"

#include <QInputDevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>

namespace quillon {

namespace {

// Mouse events that come from a touch screen or a pen were made by Qt from
// their own events, which the view has handled already.
bool isFromRealMouse(const QMouseEvent* event) {
    const QPointingDevice* device = event->pointingDevice();
    // An event that names no device counts as a real mouse's, so it is not lost.
    if (!device) return true;
    const QInputDevice::DeviceType type = device->type();
    return type != QInputDevice::DeviceType::TouchScreen && type != QInputDevice::DeviceType::Stylus &&
           type != QInputDevice::DeviceType::Airbrush;
}

}  // namespace

ArcadeView::ArcadeView(FrameClock* clock, QWidget* parent) : QWidget(parent), clock_(clock) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Qt does not clear the background first, so the surface has to cover the whole region it is
    // asked to paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    gestures_.onTap = [this](const ArcadeTap& tap) {
        if (surface_) surface_->tapInput(tap);
    };
    gestures_.onDrag = [this](const ArcadeDrag& drag) {
        if (surface_) surface_->dragInput(drag);
    };
}

ArcadeView::~ArcadeView() { unlisten(); }

void ArcadeView::setSurface(ArcadeSurface* surface) {
    if (surface == surface_) return;
    // Runs while surface_ is still the old one, so the surface that saw the pointers go down also
    // gets their cancels.
    cancelPointers(false);
    surface_ = surface;
    if (surface_) surface_->surfaceResized(QSizeF(size()));
    update();
}

void ArcadeView::takeFocus() { setFocus(Qt::OtherFocusReason); }

void ArcadeView::listen() {
    // Subscribing twice would overwrite tick_, and the first subscription could no longer be
    // ended.
    if (tick_ != 0 || !clock_) return;
    tick_ = clock_->subscribe([this](long long) {
        if (!surface_) {
            update();
            return;
        }
        const QRegion region = surface_->frameRegion(size());
        if (!region.isEmpty()) update(region);
    });
}

void ArcadeView::unlisten() {
    if (tick_ != 0 && clock_) clock_->unsubscribe(tick_);
    tick_ = 0;
}

void ArcadeView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    listen();
}

void ArcadeView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    unlisten();
    cancelPointers(false);
}

void ArcadeView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (surface_) surface_->surfaceResized(QSizeF(size()));
}

void ArcadeView::paintEvent(QPaintEvent* event) {
    if (width() <= 0 || height() <= 0) return;
    QPainter painter(this);
    if (!surface_) {
        painter.fillRect(rect(), palette().window());
        return;
    }
    ++paints_;
    surface_->paintSurfaceRegion(painter, event->region());
}

void ArcadeView::keyPressEvent(QKeyEvent* event) { sendKey(event, event->isAutoRepeat() ? KeyPhase::repeat : KeyPhase::down); }

void ArcadeView::keyReleaseEvent(QKeyEvent* event) {
    // Qt sends a release before each repeated press: the key is still held.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    sendKey(event, KeyPhase::up);
}

void ArcadeView::sendKey(QKeyEvent* event, KeyPhase phase) {
    ArcadeKey key;
    key.phase = phase;
    key.key = event->key();
    key.text = event->text();
    if (surface_ && surface_->keyInput(key) == KeyResult::handled) event->accept();
    else event->ignore();
}

void ArcadeView::sendPointer(const ArcadePointer& pointer) {
    switch (pointer.phase) {
        case PointerPhase::down:
            if (!down_.insert(pointer.id).second) return;  // down twice: the first one stands
            break;
        case PointerPhase::move:
            if (down_.count(pointer.id) == 0) return;
            break;
        case PointerPhase::up:
        case PointerPhase::cancel:
            if (down_.erase(pointer.id) == 0) return;
            break;
        // Hover belongs to no press, so it passes without looking at down_ or changing it.
        case PointerPhase::hover: break;
    }
    // The surface sees the raw pointer before any tap or drag that the same pointer completes.
    if (surface_) surface_->pointerInput(pointer);
    gestures_.feed(pointer);
}

void ArcadeView::cancelPointers(bool touchesOnly) {
    // A copy, because sendPointer() erases each cancelled id from down_ while this loop runs.
    const std::set<int> down = down_;
    for (const int id : down) {
        // Negative ids stay down when only touches are cancelled, so a lost touch does not end a
        // mouse or pen press.
        if (touchesOnly && id < 0) continue;
        ArcadePointer pointer;
        pointer.phase = PointerPhase::cancel;
        pointer.id = id;
        pointer.kind = id == kMousePointerId ? PointerKind::mouse : id == kPenPointerId ? PointerKind::pen : PointerKind::touch;
        sendPointer(pointer);
    }
}

void ArcadeView::sendMouse(QMouseEvent* event, PointerPhase phase) {
    // Accepted even when the event is dropped below, so it does not travel on to the parent
    // widget.
    event->accept();
    if (!isFromRealMouse(event)) return;
    ArcadePointer pointer;
    pointer.phase = phase;
    pointer.id = kMousePointerId;
    pointer.kind = PointerKind::mouse;
    pointer.position = event->position();
    pointer.primaryHeld = event->buttons().testFlag(Qt::LeftButton);
    sendPointer(pointer);
}

// A button pressed or let go while another is held is a move of the same pointer.
void ArcadeView::mousePressEvent(QMouseEvent* event) {
    sendMouse(event, down_.count(kMousePointerId) ? PointerPhase::move : PointerPhase::down);
}

void ArcadeView::mouseMoveEvent(QMouseEvent* event) {
    sendMouse(event, down_.count(kMousePointerId) ? PointerPhase::move : PointerPhase::hover);
}

void ArcadeView::mouseReleaseEvent(QMouseEvent* event) {
    // On a release, buttons() holds what is still pressed: with left and right down, letting go of
    // right leaves LeftButton, so a move is sent and the pointer stays down.
    sendMouse(event, event->buttons() == Qt::NoButton ? PointerPhase::up : PointerPhase::move);
}

void ArcadeView::tabletEvent(QTabletEvent* event) {
    // Accepted, so Qt makes no mouse events of it.
    event->accept();
    ArcadePointer pointer;
    pointer.id = kPenPointerId;
    pointer.kind = PointerKind::pen;
    pointer.position = event->position();
    switch (event->type()) {
        case QEvent::TabletPress:
            pointer.phase = PointerPhase::down;
            pointer.primaryHeld = true;
            break;
        case QEvent::TabletMove:
            // The pen reports movement both on and above the surface; only a press recorded in
            // down_ makes it a move with the primary button held.
            pointer.phase = down_.count(kPenPointerId) ? PointerPhase::move : PointerPhase::hover;
            pointer.primaryHeld = down_.count(kPenPointerId) > 0;
            break;
        case QEvent::TabletRelease: pointer.phase = PointerPhase::up; break;
        default: return;
    }
    sendPointer(pointer);
}

bool ArcadeView::handleTouch(QEvent* event) {
    auto* touch = static_cast<QTouchEvent*>(event);
    touch->accept();
    if (event->type() == QEvent::TouchCancel) {
        // Every touch is gone, listed in the cancel or not.
        cancelPointers(true);
        return true;
    }
    for (const QEventPoint& point : touch->points()) {
        ArcadePointer pointer;
        pointer.id = point.id();
        pointer.kind = PointerKind::touch;
        pointer.position = point.position();
        pointer.primaryHeld = true;
        switch (point.state()) {
            case QEventPoint::Pressed: pointer.phase = PointerPhase::down; break;
            case QEventPoint::Updated: pointer.phase = PointerPhase::move; break;
            case QEventPoint::Released:
                pointer.phase = PointerPhase::up;
                pointer.primaryHeld = false;
                break;
            default: continue;  // stationary points did not move
        }
        sendPointer(pointer);
    }
    return true;
}

// QWidget has no separate handler for touch, so touch is caught here; returning true marks it as
// dealt with. The other events take the usual way to the handlers above.
bool ArcadeView::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: return handleTouch(event);
        default: return QWidget::event(event);
    }
}

}  // namespace quillon
