#pragma once
// Small timing helpers for the benchmark programs: each figure is printed as "name: value unit".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// Runs fn() `iterations` times after a short warm-up and returns the per-call times in microseconds, sorted.
template <class Fn>
std::vector<double> TimeCalls(int iterations, Fn&& fn) {
    for (int i = 0; i < std::max(1, iterations / 10); ++i) fn();
    std::vector<double> us;
    us.reserve(iterations);
    for (int i = 0; i < iterations; ++i) {
        auto t0 = Clock::now();
        fn();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    return us;
}

inline double Median(const std::vector<double>& sorted) { return sorted.empty() ? 0.0 : sorted[sorted.size() / 2]; }
inline double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    size_t i = std::min(sorted.size() - 1, static_cast<size_t>(p / 100.0 * sorted.size()));
    return sorted[i];
}

inline void Report(const char* name, double value, const char* unit) { std::printf("%s: %.3f %s\n", name, value, unit); }

}  // namespace bench
