#pragma once
// The top-level window that runs the engine: on creation it starts the view
// controller at the window's client size, registers the plugins, makes the
// engine's view its content and shows itself after the engine's first frame.

#include "engine/desktop/engine_project.h"
#include "engine/desktop/view_controller.h"
#include "runner/win32_window.h"

#include <memory>

namespace quillon::runner {

class EngineWindow : public Win32Window {
public:
    explicit EngineWindow(const engine::EngineProject& project);
    ~EngineWindow() override;

    engine::ViewController* controller() const { return controller_.get(); }

protected:
    bool MessageHandler(QEvent* event) override;
    bool OnCreate() override;
    void OnDestroy() override;

private:
    engine::EngineProject project_;
    std::unique_ptr<engine::ViewController> controller_;
};

}  // namespace quillon::runner
