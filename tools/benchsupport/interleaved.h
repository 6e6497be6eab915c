// What the benchmarks share: timings taken in interleaved rounds in one run, summarised by their
// minimum and median, and goals stated as ratios of those figures, each reported as held or not.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Stats {
    double min = 0, median = 0;
};

inline Stats Summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    Stats s;
    if (v.empty()) return s;
    s.min = v.front();
    s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    return s;
}

// Runs every variant `rounds` times, round r starting with variant r mod count, so that none of
// them always runs on what the one before left warm or cold. Each returns its time in ms.
inline std::vector<Stats> Interleaved(const std::vector<std::function<double()>>& variants, int rounds) {
    std::vector<std::vector<double>> times(variants.size());
    for (auto& v : variants) v();  // once untimed: the files in the page cache, the code loaded
    for (int r = 0; r < rounds; ++r)
        for (std::size_t k = 0; k < variants.size(); ++k) {
            std::size_t i = (static_cast<std::size_t>(r) + k) % variants.size();
            times[i].push_back(variants[i]());
        }
    std::vector<Stats> out;
    for (auto& t : times) out.push_back(Summarise(t));
    return out;
}

// The goals of one benchmark program: each a ratio against its bound, printed as it is checked;
// the program's status tells whether all held.
class Goals {
public:
    // Prints "goal: WHAT ratio ≤ bound: held" (or "MISSED") and remembers a miss.
    bool check(const std::string& what, double ratio, double bound) {
        const bool held = ratio <= bound;
        std::printf("  goal: %s %.2f× ≤ %.2f×: %s\n", what.c_str(), ratio, bound, held ? "held" : "MISSED");
        missed_ += held ? 0 : 1;
        return held;
    }
    // A goal on two timings taken in the same rounds, judged by the ratio of the minima: on a
    // shared machine the medians carry the other programs' load, which both sides pay alike and
    // which pulls their ratio towards 1. The ratio of the medians is printed beside it.
    bool check(const std::string& what, const Stats& ours, const Stats& baseline, double bound) {
        const double byMin = ours.min / baseline.min, byMedian = ours.median / baseline.median;
        const bool held = byMin <= bound;
        std::printf("  goal: %s %.2f× ≤ %.2f× by the minima (%.2f× by the medians): %s\n", what.c_str(), byMin, bound,
                    byMedian, held ? "held" : "MISSED");
        missed_ += held ? 0 : 1;
        return held;
    }
    // A goal that is not a ratio (nothing sent when nothing changed, say).
    bool require(const std::string& what, bool held) {
        std::printf("  goal: %s: %s\n", what.c_str(), held ? "held" : "MISSED");
        missed_ += held ? 0 : 1;
        return held;
    }
    // The last line and the status: 0 when every goal held, 2 when one was missed.
    int finish() const {
        if (missed_ == 0) std::printf("all goals held\n");
        else std::printf("%d goal%s missed\n", missed_, missed_ == 1 ? "" : "s");
        return missed_ == 0 ? 0 : 2;
    }

private:
    int missed_ = 0;
};

}  // namespace bench
