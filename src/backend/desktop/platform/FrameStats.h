#pragma once
// Frame-time samples in milliseconds, summarised as percentiles for the log.

#include <string>
#include <vector>

namespace backend::desktop {

class FrameStats {
public:
    void add(double milliseconds);
    std::size_t count() const { return m_samples.size(); }
    // Nearest-rank percentile, p in [0, 100]; 0 without samples.
    double percentile(double p) const;
    double mean() const;
    // "label: n frames, median x ms, p95 y ms, max z ms".
    std::string summary(const std::string& label) const;

private:
    std::vector<double> m_samples;
};

} // namespace backend::desktop
