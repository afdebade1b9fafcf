#pragma once
// Small timing helpers for the benchmark programs: each figure is printed as "name: value unit",
// with its goal beside it where it has one.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// CPU time this thread has used, in microseconds: unlike wall time it does not count the time other
// programs on a busy machine take the core away.
inline double ThreadCpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// Per-call times in microseconds, each list sorted.
struct Times {
    std::vector<double> wall, cpu;
};

// Times one call of fn into `into`.
template <class Fn>
void TimeOne(Times& into, Fn&& fn) {
    const double c0 = ThreadCpuUs();
    const auto t0 = Clock::now();
    fn();
    into.wall.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    into.cpu.push_back(ThreadCpuUs() - c0);
}

inline void Sort(Times& t) {
    std::sort(t.wall.begin(), t.wall.end());
    std::sort(t.cpu.begin(), t.cpu.end());
}

// Runs fn() `iterations` times after a short warm-up; wall and thread CPU time per call.
template <class Fn>
Times TimeCallsBoth(int iterations, Fn&& fn) {
    for (int i = 0; i < std::max(1, iterations / 10); ++i) fn();
    Times t;
    t.wall.reserve(iterations);
    t.cpu.reserve(iterations);
    for (int i = 0; i < iterations; ++i) TimeOne(t, fn);
    Sort(t);
    return t;
}

// Runs fn() `iterations` times after a short warm-up and returns the per-call times in microseconds, sorted.
template <class Fn>
std::vector<double> TimeCalls(int iterations, Fn&& fn) {
    return TimeCallsBoth(iterations, fn).wall;
}

inline double Median(const std::vector<double>& sorted) { return sorted.empty() ? 0.0 : sorted[sorted.size() / 2]; }
inline double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    size_t i = std::min(sorted.size() - 1, static_cast<size_t>(p / 100.0 * sorted.size()));
    return sorted[i];
}

inline void Report(const char* name, double value, const char* unit) { std::printf("%s: %.3f %s\n", name, value, unit); }
// The figure and its goal, e.g. "title pass menu median: 0.830 ms (goal <= 1.0 ms)".
inline void Report(const char* name, double value, const char* unit, const char* goal) {
    std::printf("%s: %.3f %s (goal %s)\n", name, value, unit, goal);
}

// Median (and 99th percentile) of wall and thread CPU time, in milliseconds; the goal stands beside
// both medians.
inline void ReportMs(const char* name, const Times& t, const char* goal = nullptr, bool percentiles = true) {
    char line[256];
    auto put = [&](const char* what, double us, bool withGoal) {
        std::snprintf(line, sizeof line, "%s %s", name, what);
        if (withGoal && goal) {
            Report(line, us / 1000.0, "ms", goal);
        } else {
            Report(line, us / 1000.0, "ms");
        }
    };
    put("median", Median(t.wall), true);
    put("median thread CPU", Median(t.cpu), true);
    if (!percentiles) return;
    put("99th percentile", Percentile(t.wall, 99.0), false);
    put("99th percentile thread CPU", Percentile(t.cpu, 99.0), false);
}

}  // namespace bench
