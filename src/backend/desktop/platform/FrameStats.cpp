/*
 * Collects frame times and reports their mean and percentiles.
 */
#include "backend/desktop/platform/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace backend::desktop {

void FrameStats::add(double ms) {
    // NaN, infinite and negative times are dropped and do not count as frames.
    if (std::isfinite(ms) && ms >= 0) m_samples.push_back(ms);
}

double FrameStats::percentile(double p) const {
    if (m_samples.empty()) return 0;
    // Sorts a copy, so the samples keep their order of arrival.
    std::vector<double> sorted = m_samples;
    std::sort(sorted.begin(), sorted.end());
    const double clamped = std::clamp(p, 0.0, 100.0);
    // With 10 samples, p95 gives ceil(9.5) = 10, the last index 9; p 0 gives rank 0, which is
    // taken as the smallest sample.
    const std::size_t rank = std::size_t(std::ceil(clamped / 100.0 * double(sorted.size())));
    return sorted[std::min(sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
}

double FrameStats::mean() const {
    if (m_samples.empty()) return 0;
    return std::accumulate(m_samples.begin(), m_samples.end(), 0.0) / double(m_samples.size());
}

std::string FrameStats::summary(const std::string& label) const {
    char buf[256];
    // A long label is cut off at the buffer's end, not overrun.
    std::snprintf(buf, sizeof buf, "%s: %zu frames, median %.2f ms, p95 %.2f ms, max %.2f ms", label.c_str(), count(),
                  percentile(50), percentile(95), percentile(100));
    return buf;
}

} // namespace backend::desktop
