#pragma once
// The figures a game's frame benchmark prints: each frame's wall and thread
// CPU time, then the median, p99 and worst of both, with the goal for the
// CPU p99 and whether it was met.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace quillon::bench {

class FrameFigures {
public:
    // Times one frame (the call).
    template <class Frame>
    void measure(Frame&& frame) {
        QElapsedTimer t;
        t.start();
        const double c0 = cpuMs();
        frame();
        wall_.push_back(t.nsecsElapsed() / 1e6);
        cpu_.push_back(cpuMs() - c0);
    }
    size_t frames() const { return cpu_.size(); }
    void print(double goalMs) {
        std::sort(wall_.begin(), wall_.end());
        std::sort(cpu_.begin(), cpu_.end());
        const double p99 = at(cpu_, 0.99);
        std::printf("  wall: median %.2f ms, p99 %.2f ms, worst %.2f ms\n", at(wall_, 0.5), at(wall_, 0.99),
                    wall_.back());
        std::printf("  cpu:  median %.2f ms, p99 %.2f ms (goal < %.0f ms: %s), worst %.2f ms\n", at(cpu_, 0.5), p99,
                    goalMs, p99 < goalMs ? "met" : "missed", cpu_.back());
    }

private:
    static double cpuMs() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    }
    static double at(const std::vector<double>& v, double q) { return v[std::min(v.size() - 1, size_t(q * v.size()))]; }
    std::vector<double> wall_, cpu_;
};

}  // namespace quillon::bench
