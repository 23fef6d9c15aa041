#pragma once
// Creates the engine from a project, starts it (loading the application
// library and running its entry) and owns its view. A controller whose
// engine cannot start has neither engine nor view.

#include "engine/desktop/engine.h"
#include "engine/desktop/engine_view.h"

#include <memory>

namespace quillon::engine {

class ViewController {
public:
    // width and height in physical pixels.
    ViewController(int width, int height, EngineProject project);
    ~ViewController();

    Engine* engine() const { return engine_.get(); }
    EngineView* view() const { return view_; }
    QString error() const { return error_; }

    // Schedules a frame, so that the next-frame callback is sure to run.
    void forceRedraw();

private:
    std::unique_ptr<Engine> engine_;
    EngineView* view_ = nullptr;  // owned; reparented into the window by the runner
    QString error_;
};

}  // namespace quillon::engine
