#pragma once
// Small helpers every benchmark uses to time its runs and print its headline figures.

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace bench {

inline double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The middle value (the upper one of an even count; 0 for none).
inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One "SUMMARY <name> <value> <unit> <target>" line on stdout, as bench/run expects.
inline void summary(const char* name, double value, const char* unit, const char* target) {
    std::printf("SUMMARY %s %.2f %s %s\n", name, value, unit, target);
    std::fflush(stdout);
}

} // namespace bench
