/*
 * Ties the engine's lifetime to the platform window. Creation builds the controller, registers the
 * plugins and then attaches the view, while the window stays hidden until the first-frame callback
 * shows it. Closing releases the controller before the host widget is deleted.
 */
#include "runner/engine_window.h"

#include "runner/plugin_registrant.h"

#include <QEvent>

#include <cstdio>

namespace quillon::runner {

EngineWindow::EngineWindow(const engine::EngineProject& project, QElapsedTimer sinceStart)
    : project_(project), sinceStart_(sinceStart) {}

// The base destructor's call to OnDestroy can no longer reach this class's override, so the
// controller is released here, while the host widget still exists.
EngineWindow::~EngineWindow() { controller_.reset(); }

bool EngineWindow::OnCreate() {
    if (!Win32Window::OnCreate()) return false;
    const QRect frame = GetClientArea();
    controller_ = std::make_unique<engine::ViewController>(frame.width(), frame.height(), project_);
    if (!controller_->engine() || !controller_->view()) return false;
    RegisterPlugins(controller_->engine());
    SetChildContent(controller_->view());
    controller_->engine()->setNextFrameCallback([this] {
        Show();
        std::fprintf(stderr, "[Runner] first frame after %lld ms\n", static_cast<long long>(sinceStart_.elapsed()));
    });
    // A frame is pending from now on, so the callback is sure to run.
    controller_->forceRedraw();
    return true;
}

void EngineWindow::OnDestroy() {
    // Moving the pointer out first leaves controller_ null during the controller's destruction, so
    // MessageHandler skips the engine for events that arrive meanwhile.
    if (controller_) {
        auto released = std::move(controller_);
        released.reset();
    }
    Win32Window::OnDestroy();
}

bool EngineWindow::MessageHandler(QEvent* event) {
    if (controller_ && controller_->engine() &&
        (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange)) {
        controller_->engine()->reloadSystemFonts();
    }
    return Win32Window::MessageHandler(event);
}

}  // namespace quillon::runner
