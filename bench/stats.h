#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// Median and spread (the interquartile range) of a set of samples, and the
// one row format every benchmark of the project prints, so that `make bench`
// shows a single table.
struct TStats {
    double Median = 0;
    double Spread = 0;
};

inline double Quantile(std::vector<double> samples, double q)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const double at = q * double(samples.size() - 1);
    const auto below = static_cast<std::size_t>(at);
    const std::size_t above = std::min(below + 1, samples.size() - 1);
    return samples[below] + (samples[above] - samples[below]) * (at - double(below));
}

inline TStats Summarise(const std::vector<double>& samples)
{
    return {Quantile(samples, 0.5), Quantile(samples, 0.75) - Quantile(samples, 0.25)};
}

// figure, median and spread in `unit`, the floor's median, the ratio to the
// floor, and the target the figure is held to.
inline void PrintRow(const std::string& figure, const TStats& stats, const std::string& unit, double floor,
    double ratio, const std::string& target)
{
    std::printf("%-38s %11.3f %9.3f %-3s %11.3f %8.2fx  %s\n", figure.c_str(), stats.Median, stats.Spread, unit.c_str(),
        floor, ratio, target.c_str());
}
