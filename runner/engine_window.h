#pragma once
// The top-level window that runs the engine: on creation it starts the view
// controller at the window's client size, registers the plugins, makes the
// engine's view its content and shows itself after the engine's first frame.

#include "engine/desktop/engine_project.h"
#include "engine/desktop/view_controller.h"
#include "runner/win32_window.h"

#include <QElapsedTimer>

#include <memory>

namespace quillon::runner {

class EngineWindow : public Win32Window {
public:
    // sinceStart: running since the process began, for the first-frame log line.
    EngineWindow(const engine::EngineProject& project, QElapsedTimer sinceStart);
    ~EngineWindow() override;

    engine::ViewController* controller() const { return controller_.get(); }

protected:
    bool MessageHandler(QEvent* event) override;
    bool OnCreate() override;
    void OnDestroy() override;

private:
    engine::EngineProject project_;
    std::unique_ptr<engine::ViewController> controller_;
    QElapsedTimer sinceStart_;
};

}  // namespace quillon::runner
