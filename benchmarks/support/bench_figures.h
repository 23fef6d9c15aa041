#pragma once
// What every benchmark prints its figures with: the three clocks (the wall,
// the calling thread's CPU time and the whole process's CPU time, which also
// counts the work Qt's raster engine hands to its thread pool), percentiles,
// a sample's times on all three clocks, and a figure printed beside its goal
// with met or missed. The machine's load average goes beside the figures:
// CPU time moves less with the load than the wall does, but it still moves.

#include <QString>

#include <cstdio>
#include <vector>

namespace quillon::bench {

double wallMs();
double threadCpuMs();
double processCpuMs();
// The one-, five- and fifteen-minute load averages, "unknown" where they cannot be read.
QString loadAverage();

// The value at or below which the share q of the values lie (nearest rank); 0 for none.
double percentile(std::vector<double> values, double q);

struct Spread {
    double p50 = 0;
    double p99 = 0;
    double worst = 0;
};
Spread spreadOf(const std::vector<double>& values);

enum class Clock { wall, thread, process };
const char* clockName(Clock clock);

// Samples (frames, builds, ticks) timed on the three clocks at once.
class FrameTimes {
public:
    template <class Work>
    void measure(Work&& work) {
        const double w = wallMs(), t = threadCpuMs(), p = processCpuMs();
        work();
        add(wallMs() - w, threadCpuMs() - t, processCpuMs() - p);
    }
    void add(double wall, double thread, double process);
    size_t size() const { return wall_.size(); }
    bool empty() const { return wall_.empty(); }
    const std::vector<double>& on(Clock clock) const;
    Spread spread(Clock clock) const { return spreadOf(on(clock)); }
    // Whether the p99 on the goal's clock is at or under the goal.
    bool met(Clock goalClock, double goalMs) const { return spread(goalClock).p99 <= goalMs; }
    // One line a clock, the goal's clock first with the goal and met or missed;
    // answers whether it was met.
    bool print(const char* indent, Clock goalClock, double goalMs) const;
    // The same lines for a reference, which has no goal of its own.
    void printReference(const char* indent) const;

private:
    std::vector<double> wall_, thread_, process_;
};

// One line: the sample's p50 and p99 beside the goal for its p99, met or missed.
bool printSample(const QString& what, const std::vector<double>& ms, double goalMs);
// "what: 3.20 ms (goal ≤ 5 ms: met)"; answers whether the value is at or under the goal.
bool printAgainstGoal(const char* what, double value, double goal, const char* unit);
// The subject beside its reference measured in the same run, and their ratio
// beside the goal ratio; answers whether the ratio is at or under it.
bool printAgainstReference(const char* what, double subject, double reference, double goalRatio, const char* unit);

// A short run that only shows the benchmark works: --smoke among the
// arguments, or QUILLON_BENCH_SMOKE set (as CTest runs it).
bool isSmokeRun(int argc, char** argv);

// Every goal a figure was printed beside counts towards the closing line:
// finish prints how many of the program's goals were met, with the load
// average, and answers the program's exit code (0: a missed goal is a
// figure, not a failure).
bool noteGoal(bool met);
int finish(const char* program);

}  // namespace quillon::bench
