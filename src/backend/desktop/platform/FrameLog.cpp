/*
 * Writes the collected frame times to a CSV file, replacing what the path held, and reports
 * failure through the return value and `error`.
 */
#include "backend/desktop/platform/FrameLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace backend::desktop {

bool FrameLog::write(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        error = "cannot open '" + path + "': " + std::strerror(errno);
        return false;
    }
    out << "frame,logic_ms,submit_ms,swap_ms,frame_ms\n";
    char line[160];
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
        const Frame& f = m_frames[i];
        int n = std::snprintf(line, sizeof line, "%zu,%.3f,%.3f,%.3f,", i, f.logicMs, f.submitMs, f.swapMs);
        // A negative time means unknown: the line then ends at its last comma, so the row still
        // has five columns.
        if (f.frameMs >= 0) std::snprintf(line + n, sizeof line - std::size_t(n), "%.3f", f.frameMs);
        out << line << '\n';
    }
    // Buffered rows may only fail on reaching the disk, so flush before testing the stream.
    out.flush();
    if (!out) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

} // namespace backend::desktop
