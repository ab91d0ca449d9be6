#pragma once
// PostgreSQL for the service's tests: the suite's throwaway cluster (started
// by scripts/pg-scratch-cluster.sh as a ctest fixture into
// SPINTOPS_TEST_POSTGRES_DIR), a database of one test's own in it, and
// clusters a test starts for itself (to restart them under load).

#include "project-service/store/PgConnection.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace testsupport {

inline std::string readFirstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

inline void skipOrFailWithoutPostgres(const std::string& why) {
    // CI installs the server (scripts/setup.sh): there, no cluster is a failure.
    const char* ci = std::getenv("CI");
    if (ci && *ci) FAIL() << "no PostgreSQL cluster for this test: " << why;
    GTEST_SKIP() << "no PostgreSQL cluster for this test: " << why;
}

// A cluster of a test's own; `uri()` empty with `why()` when none started.
class ScratchCluster {
public:
    ScratchCluster() {
        char pattern[] = "/tmp/spintops-pgtest-XXXXXX";
        if (!::mkdtemp(pattern)) {
            m_why = "no scratch folder";
            return;
        }
        m_dir = pattern;
        run("start");
        m_uri = readFirstLine(m_dir / "uri");
        if (m_uri.empty()) m_why = readFirstLine(m_dir / "why");
    }
    ~ScratchCluster() {
        if (m_dir.empty()) return;
        run("stop");
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::string& uri() const { return m_uri; }
    const std::string& why() const { return m_why; }
    // A fast stop (the server ends its sessions) and a start on the same port.
    bool restart() { return run("restart"); }

private:
    bool run(const char* what) {
        const std::string command = std::string("bash '") + SPINTOPS_SOURCE_DIR + "/scripts/pg-scratch-cluster.sh' " +
                                    what + " '" + m_dir.string() + "' --no-fsync >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    std::filesystem::path m_dir;
    std::string m_uri, m_why;
};

// A database of its own in the suite's cluster, dropped afterwards.
class TestPostgresDatabase {
public:
    TestPostgresDatabase() {
        const char* dir = std::getenv("SPINTOPS_TEST_POSTGRES_DIR");
        if (!dir || !*dir) {
            m_why = "SPINTOPS_TEST_POSTGRES_DIR is not set (ctest sets it)";
            return;
        }
        const std::string cluster = readFirstLine(std::filesystem::path(dir) / "uri");
        if (cluster.empty()) {
            m_why = readFirstLine(std::filesystem::path(dir) / "why");
            if (m_why.empty()) m_why = "the suite's cluster did not start";
            return;
        }
        m_admin = project_service::PgConnection::connect(cluster);
        static std::atomic<int> counter{0};
        m_name = "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        // Our own name, digits and letters: no outside text reaches this SQL.
        if (!m_admin || !m_admin->exec("CREATE DATABASE " + m_name).ok()) {
            m_why = "couldn't make a database in " + cluster;
            m_admin.reset();
            return;
        }
        m_uri = cluster.substr(0, cluster.rfind('/') + 1) + m_name;
    }
    ~TestPostgresDatabase() {
        if (m_admin && m_uri) m_admin->exec("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    }
    const std::optional<std::string>& uri() const { return m_uri; }
    const std::string& why() const { return m_why; }

private:
    std::unique_ptr<project_service::PgConnection> m_admin;
    std::string m_name, m_why;
    std::optional<std::string> m_uri;
};

} // namespace testsupport
