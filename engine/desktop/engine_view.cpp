/*
 * Hosts one root widget and turns paint events and queued timer shots into frames. Both routes
 * meet in drawFrame, which lays the root out, counts the frame, emits frameDrawn and then runs the
 * waiting callbacks.
 */
#include "engine/desktop/engine_view.h"

#include <QLayout>
#include <QPaintEvent>
#include <QTimer>

namespace quillon::engine {

EngineView::EngineView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void EngineView::setRoot(QWidget* root) {
    if (root_ == root) return;
    // Deletion waits for the event loop, since the old root may still have code on the call stack.
    if (root_) root_->deleteLater();
    root_ = root;
    if (root_) {
        root_->setParent(this);
        root_->setGeometry(rect());
        root_->show();
        scheduleFrame();
    }
}

void EngineView::scheduleFrame() {
    // Requests made before the timer fires share one frame.
    if (framePending_) return;
    framePending_ = true;
    QTimer::singleShot(0, this, [this] {
        framePending_ = false;
        // Nothing to draw yet: the frame happens once a root arrives.
        if (root_) drawFrame();
    });
}

void EngineView::addNextFrameCallback(std::function<void()> callback) { nextFrame_.push_back(std::move(callback)); }

void EngineView::reloadFonts() {
    Q_EMIT fontsReloaded();
    if (root_) root_->update();
}

void EngineView::drawFrame() {
    if (root_) {
        root_->ensurePolished();
        if (root_->layout()) root_->layout()->activate();
    }
    ++frames_;
    // Taken out first, so a callback that adds another one queues it for the next frame and leaves
    // this loop's vector alone.
    auto callbacks = std::move(nextFrame_);
    nextFrame_.clear();
    Q_EMIT frameDrawn();
    for (auto& cb : callbacks) cb();
}

void EngineView::paintEvent(QPaintEvent*) {
    if (root_) drawFrame();
}

void EngineView::resizeEvent(QResizeEvent*) {
    if (root_) root_->setGeometry(rect());
}

}  // namespace quillon::engine

#include "moc_engine_view.cpp"
