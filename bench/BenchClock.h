#pragma once
// Time and the median of repeated rounds, for the benchmark programs.
#include <windows.h>

#include <algorithm>
#include <vector>

namespace orlbench {

// Seconds on the performance counter.
inline double Now() {
    static const LARGE_INTEGER freq = [] { LARGE_INTEGER f; ::QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace orlbench
