#pragma once
// The median of a series of timings (0 for none): one slow run on a shared
// machine moves it less than it moves a mean.

#include <algorithm>
#include <vector>

inline double Mediana(std::vector<double> t) {
    if (t.empty()) return 0;
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}
