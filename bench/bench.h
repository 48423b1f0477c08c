// A small benchmark harness: times a call with QueryPerformanceCounter over
// several runs and keeps the median, so one disturbed run does not move the
// figure. Each benchmark compares a figure with a reference measured in the
// same run and prints one line:
//   NAME: RATIO× REFERENCE (FIGURE vs FIGURE)
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Options {
    int runs = 31;              // the median of these is kept
    long iterations = 1000000;  // calls per run
};

// Nanoseconds per call of each function, measured in alternating runs so
// both see the same conditions; answers the median of each.
inline std::vector<double> compare(const std::vector<std::function<void(long)>>& loops, Options options = {}) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // A high priority keeps preemption out of the runs where the system allows it.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    std::vector<std::vector<double>> samples(loops.size());
    for (auto& loop : loops) loop(options.iterations / 10);  // warm caches and branch predictors
    for (int run = 0; run < options.runs; ++run) {
        for (size_t k = 0; k < loops.size(); ++k) {
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            loops[k](options.iterations);
            QueryPerformanceCounter(&end);
            double seconds = static_cast<double>(end.QuadPart - start.QuadPart) /
                             static_cast<double>(frequency.QuadPart);
            samples[k].push_back(seconds * 1e9 / static_cast<double>(options.iterations));
        }
    }
    std::vector<double> medians;
    for (auto& s : samples) {
        std::sort(s.begin(), s.end());
        medians.push_back(s[s.size() / 2]);
    }
    return medians;
}

// Prints the comparison line; answers false when the ratio exceeds `goal`
// (0: no goal).
inline bool report(const std::string& name, const std::string& reference, double figure, double referenceFigure,
                   double goal = 0) {
    double ratio = referenceFigure > 0 ? figure / referenceFigure : 0;
    std::printf("%s: %.1f\xC3\x97 %s (%.1f ns vs %.1f ns)%s\n", name.c_str(), ratio, reference.c_str(), figure,
                referenceFigure, goal > 0 && ratio > goal ? "  -- above the goal" : "");
    std::fflush(stdout);
    return goal <= 0 || ratio <= goal;
}

}  // namespace bench
