#pragma once
// The figures the room benchmarks print: a sample's percentiles beside its
// goal, with met or missed.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace quillon::bench {

inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

inline void report(const std::string& what, const std::vector<double>& ms, double goal) {
    const double p99 = percentile(ms, 0.99);
    std::printf("%-62s p50 %6.2f ms  p99 %6.2f ms  goal p99 < %4.1f ms  %s\n", what.c_str(), percentile(ms, 0.5), p99,
                goal, p99 < goal ? "met" : "missed");
}

}  // namespace quillon::bench
