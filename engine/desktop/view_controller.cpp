/*
 * Brings up an engine and its view in a fixed order: load, create and size the view, attach it,
 * run the entry. A failed load returns before engine_ and view_ are set, leaving just the error
 * text.
 */
#include "engine/desktop/view_controller.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

namespace quillon::engine {

ViewController::ViewController(int width, int height, EngineProject project) {
    auto engine = std::make_unique<Engine>(std::move(project));
    if (!engine->load()) {
        error_ = engine->lastError();
        std::fprintf(stderr, "Failed to start engine: %s\n", qPrintable(error_));
        std::fprintf(stderr, "Failed to create view controller.\n");
        return;
    }
    engine_ = std::move(engine);
    view_ = new EngineView();
    qreal ratio = view_->devicePixelRatioF();
    if (ratio <= 0) ratio = 1;
    // At a ratio of 2, 1280 physical pixels become 640 logical ones.
    view_->resize(int(width / ratio), int(height / ratio));
    engine_->attachView(view_);
    engine_->runEntry();
}

ViewController::~ViewController() {
    if (engine_) engine_->shutdown();
    delete view_;  // the app's root widgets go before the messenger does
    engine_.reset();
}

void ViewController::forceRedraw() {
    if (view_) view_->scheduleFrame();
}

}  // namespace quillon::engine
