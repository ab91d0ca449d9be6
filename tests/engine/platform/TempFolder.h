/*
 * Ties a directory to an object's lifetime: the constructor creates it and the destructor removes
 * it. The name joins the process id, a per-process counter and a random number, so parallel runs
 * and several instances in one test stay apart.
 */
#pragma once
// A fresh folder under the system's temporary folder, deleted with everything
// in it when the test ends.

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include <unistd.h>

namespace engine::test {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        std::error_code ec;
        m_path = std::filesystem::temp_directory_path(ec) /
                 ("spintops-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                  std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_path, ec);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would delete the same directory a second time, possibly while the other owner still
    // uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace engine::test
