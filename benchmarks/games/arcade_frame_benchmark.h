#pragma once
// The arcade games' frame benchmark: times N frames at 1280 x 800, each one
// frame of the game's step (on a manual game time) plus its paint into an
// image on the software rasteriser, and prints the median and p99 of the
// step and of the whole frame in thread CPU time (so other work on the
// machine counts less) beside the goal, met or missed. Each arcade game adds
// its scene: a benchmark program makes the scene, then calls runArcadeFrames.

#include "app/custom_code/games/arcade/arcade_scene.h"
#include "app/custom_code/games/arcade/step_loop.h"
#include "app/custom_code/games/frame/manual_game_time.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace quillon::bench {

struct ArcadeFrameFigures {
    double stepP50 = 0;
    double stepP99 = 0;
    double frameP50 = 0;
    double frameP99 = 0;
};

inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

inline double percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(q * double(values.size())))];
}

// Runs the scene on a fixed-step loop for frames frames of 16 ms after it
// has loaded; afterFrame (if given) runs after each frame, untimed.
inline ArcadeFrameFigures runArcadeFrames(ArcadeScene& scene, int frames, const std::function<void(int)>& afterFrame = {},
                                          QSize size = QSize(1280, 800)) {
    ManualGameTime time;
    StepLoop loop(&time.frames, StepLoop::Mode::fixed, StepLoop::kFrameSeconds);
    loop.start([&scene](double dt) { scene.stepFrame(dt); });
    scene.resize(QSizeF(size));
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> steps;
    std::vector<double> whole;
    for (int i = 0; i < frames; ++i) {
        const double t0 = threadCpuMs();
        time.step(ManualGameTime::kFrameMs);
        const double t1 = threadCpuMs();
        {
            QPainter painter(&target);
            scene.paintFrame(painter);
        }
        const double t2 = threadCpuMs();
        steps.push_back(t1 - t0);
        whole.push_back(t2 - t0);
        if (afterFrame) afterFrame(i);
    }
    return ArcadeFrameFigures{percentile(steps, 0.5), percentile(steps, 0.99), percentile(whole, 0.5),
                              percentile(whole, 0.99)};
}

inline void printArcadeFrames(const char* name, int frames, const ArcadeFrameFigures& f, double frameGoalMs) {
    std::printf("%s, 1280x800, %d frames (thread CPU time)\n", name, frames);
    std::printf("  step:  p50 %.3f ms, p99 %.3f ms\n", f.stepP50, f.stepP99);
    std::printf("  frame: p50 %.3f ms, p99 %.3f ms (goal p99 < %.0f ms: %s)\n", f.frameP50, f.frameP99, frameGoalMs,
                f.frameP99 < frameGoalMs ? "met" : "missed");
}

}  // namespace quillon::bench
