/*
 * Turns clock readings into percentiles and prints each figure beside its goal. FrameTimes
 * collects the samples, spreadOf ranks the values of one clock, and the printing functions that
 * have a goal pass their verdict through noteGoal. That adds to two counters shared by the whole
 * process, which finish reads, so finish belongs after the last figure. The counters are plain
 * ints without a lock, so goals are to be noted from one thread at a time.
 */
#include "benchmarks/support/bench_figures.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

namespace quillon::bench {

namespace {

double clockMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

int goalsChecked = 0;
int goalsMissed = 0;

}  // namespace

double wallMs() { return clockMs(CLOCK_MONOTONIC); }
double threadCpuMs() { return clockMs(CLOCK_THREAD_CPUTIME_ID); }
double processCpuMs() { return clockMs(CLOCK_PROCESS_CPUTIME_ID); }

// The averages are the first three space-separated fields of the file; section counts from 0 and
// includes both ends, so 0 to 2 keeps three.
QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("unknown");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Takes its own copy because it sorts. The rank is q times the count, rounded up and counted from
// 1: for 150 values and q 0.99, 148.5 becomes 149, which is index 148. With 60 values the rank is
// 60, so p99 is then simply the worst value. The lower clamp makes q = 0 answer the smallest value
// instead of indexing before the start.
double percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double rank = std::ceil(std::clamp(q, 0.0, 1.0) * double(values.size()));
    return values[size_t(std::clamp(rank, 1.0, double(values.size()))) - 1];
}

Spread spreadOf(const std::vector<double>& values) {
    if (values.empty()) return {};
    return {percentile(values, 0.5), percentile(values, 0.99), *std::max_element(values.begin(), values.end())};
}

const char* clockName(Clock clock) {
    switch (clock) {
    case Clock::wall: return "wall";
    case Clock::thread: return "UI-thread CPU";
    case Clock::process: return "process CPU";
    }
    return "";
}

// The three vectors grow together, so one index means the same sample on every clock, and size()
// can read the wall times alone.
void FrameTimes::add(double wall, double thread, double process) {
    wall_.push_back(wall);
    thread_.push_back(thread);
    process_.push_back(process);
}

const std::vector<double>& FrameTimes::on(Clock clock) const {
    switch (clock) {
    case Clock::wall: return wall_;
    case Clock::thread: return thread_;
    case Clock::process: return process_;
    }
    return wall_;
}

namespace {

void printClocks(const FrameTimes& times, const char* indent, Clock first, const char* goalText) {
    // Puts the goal's clock first and still prints each clock once: process gives process, thread,
    // wall; wall gives wall, process, thread.
    const Clock order[] = {first, first == Clock::process ? Clock::thread : Clock::process,
                           first == Clock::wall ? Clock::thread : Clock::wall};
    for (const Clock c : order) {
        const Spread s = times.spread(c);
        std::printf("%s%-14s p50 %7.3f ms  p99 %7.3f ms  worst %7.3f ms", indent, clockName(c), s.p50, s.p99, s.worst);
        if (c == first && goalText) std::printf("   %s", goalText);
        std::printf("\n");
    }
}

}  // namespace

bool FrameTimes::print(const char* indent, Clock goalClock, double goalMs) const {
    const bool met = this->met(goalClock, goalMs);
    char goal[64];
    std::snprintf(goal, sizeof goal, "goal p99 <= %g ms: %s", goalMs, met ? "met" : "MISSED");
    printClocks(*this, indent, goalClock, goal);
    return noteGoal(met);
}

void FrameTimes::printReference(const char* indent) const { printClocks(*this, indent, Clock::process, nullptr); }

bool printSample(const QString& what, const std::vector<double>& ms, double goalMs) {
    const Spread s = spreadOf(ms);
    const bool met = s.p99 <= goalMs;
    std::printf("%-62s p50 %6.2f ms  p99 %6.2f ms  goal p99 <= %4.1f ms  %s\n", qPrintable(what), s.p50, s.p99, goalMs,
                met ? "met" : "MISSED");
    return noteGoal(met);
}

bool printAgainstGoal(const char* what, double value, double goal, const char* unit) {
    const bool met = value <= goal;
    std::printf("%s: %.3f %s (goal <= %g %s: %s)\n", what, value, unit, goal, unit, met ? "met" : "MISSED");
    return noteGoal(met);
}

bool printAgainstReference(const char* what, double subject, double reference, double goalRatio, const char* unit) {
    const double ratio = reference > 0 ? subject / reference : 0;
    // A reference of 0 sets the ratio to 0, which would pass as a perfect result, so the reference
    // must also be positive for the goal to be met.
    const bool met = reference > 0 && ratio <= goalRatio;
    std::printf("%s: %.3f %s against the reference's %.3f %s, %.2fx (goal <= %.2fx: %s)\n", what, subject, unit,
                reference, unit, ratio, goalRatio, met ? "met" : "MISSED");
    return noteGoal(met);
}

bool isSmokeRun(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("QUILLON_BENCH_SMOKE")) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--smoke") == 0) return true;
    return false;
}

// Hands the verdict back unchanged, so a caller can count it and return or print it in one
// expression.
bool noteGoal(bool met) {
    ++goalsChecked;
    goalsMissed += met ? 0 : 1;
    return met;
}

int finish(const char* program) {
    std::printf("%s: %d of %d goals met (load average %s)\n", program, goalsChecked - goalsMissed, goalsChecked,
                qPrintable(loadAverage()));
    std::fflush(stdout);
    return 0;
}

}  // namespace quillon::bench
