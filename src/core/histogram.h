// SPDX-License-Identifier: GPL-3.0-or-later
// A histogram of a measured quantity and the normal curve fitted to it (mean
// and standard deviation of the same values), scaled to the bars so that
// both can be drawn on one count axis.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct HistogramLayout {
    double start; // lower edge of the first bin
    double width;
    int bins;
    double edge(int bin) const { return start + bin * width; }
    double centre(int bin) const { return start + (bin + 0.5) * width; }
};

// Bins over low .. high for count values measured in whole steps of
// resolution (1 for pixels and micrometres; a resolution that is not
// positive is taken as 1): about the square root of the count, 5 to 50,
// each a whole number of steps wide and with its edges half a step off the
// values, so that no bin catches one step more than its neighbour and no
// value lies on an edge.
HistogramLayout histogramLayout(double low, double high, int64_t count, double resolution);

class Histogram {
  public:
    explicit Histogram(const HistogramLayout& layout);
    void add(double value);

    const HistogramLayout& layout() const { return bins; }
    const std::vector<int64_t>& counts() const { return binCounts; }
    // Values outside the bins.
    int64_t below() const { return under; }
    int64_t above() const { return over; }

  private:
    HistogramLayout bins;
    std::vector<int64_t> binCounts;
    int64_t under = 0;
    int64_t over = 0;
};

// The normal density of mean and deviation times count x bin width, at
// points evenly spaced from `from` to `to` (both included): the height a bar
// of that width would have. Empty for fewer than two points or a deviation
// that is not positive.
std::vector<std::pair<double, double>> normalCurve(double mean, double deviation, int64_t count,
                                                   double binWidth, double from, double to,
                                                   int points);
