#pragma once
// The data folder of a run without --data-dir: a fresh folder in TMPDIR,
// "spintops-sim-<pid>-XXXXXX", gone when the run ends however it ends.
// A normal end removes it; for SIGINT, SIGTERM or a kill -9 a small keeper
// process, forked before anything else starts, waits until the run and its
// workers are all gone (the end of a pipe only they hold) and removes it
// then. A folder whose keeper was killed too is swept by the next run, as
// is any whose process no longer exists.

#include <filesystem>
#include <optional>

namespace simulate {

class ScratchFolder {
public:
    // Sweeps stale folders, then makes a new one and starts its keeper. None
    // (logged) when no folder could be made.
    static std::optional<ScratchFolder> create();
    // Removes the folders in `parent` left by processes that no longer run;
    // how many.
    static int sweepStale(const std::filesystem::path& parent);

    ScratchFolder(ScratchFolder&& other) noexcept;
    ScratchFolder& operator=(ScratchFolder&&) = delete;
    ~ScratchFolder(); // removes the folder

    const std::filesystem::path& path() const { return m_path; }

private:
    ScratchFolder(std::filesystem::path path, int keeperPipe) : m_path(std::move(path)), m_keeperPipe(keeperPipe) {}

    std::filesystem::path m_path;
    int m_keeperPipe = -1; // the write end; the keeper sees it close when every holder is gone
};

} // namespace simulate
