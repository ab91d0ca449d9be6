#pragma once
// The local project service: a real HTTP server on a loopback port that
// serves project records, takes reviews, hands out campaign videos (with byte
// ranges) and collects analytics events, standing in for the publisher's
// services. The game embeds it when no service address is given; the
// `spintops service` command runs it alone.
//
//   GET  /pfm/project?pid=&platform=&version=   header signature -> the project record
//   POST /review/add?pid=&platform=&version=    headers signature, userid; form rating, review
//   GET  /videos/<name>                         a campaign video
//   POST /v2/<game key>/init, /v2/<game key>/events   the analytics collector
//
// Requests run on the server's own worker threads; nothing here touches game
// state, so the game's main thread is never involved.

#include "project-service/FaultProfile.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace project_service {

struct ServiceOptions {
    std::string host = "127.0.0.1";
    int port = 0; // 0: any free port
    // Where the stores live (created if needed) when `database` is empty.
    std::filesystem::path dataDir;
    // A "postgresql://" URI or a SQLite file for both stores; empty: the
    // SQLite files "reviews.db" and "events.db" in `dataDir`.
    std::string database;
    // Writes the store commits together at most (group commit); 1 commits
    // each alone, as a baseline to measure against.
    std::size_t maxWritesPerCommit = 512;
    // Empty: the shipped resources/ProjectService/ServiceData.json.
    std::filesystem::path dataFile;
    FaultProfile fault;
    // Threads that run request handlers; open connections hold none.
    int threads = 16;
    // One Info line per request (method, path, status); never headers.
    bool logRequests = false;
};

class ProjectService {
public:
    // Listening (or, with the "down" profile, holding its port closed) when
    // it returns; null with an Error logged when it cannot start.
    static std::unique_ptr<ProjectService> start(ServiceOptions options);
    ~ProjectService();
    ProjectService(const ProjectService&) = delete;
    ProjectService& operator=(const ProjectService&) = delete;

    // "http://127.0.0.1:PORT", no trailing slash. Stays the same across
    // fault changes, "down" included.
    const std::string& baseUrl() const;
    int port() const;

    // Takes effect for the next request; "down" closes the port to new
    // connections and any other profile opens it again.
    void setFault(const FaultProfile& fault);
    FaultProfile fault() const;

    // Stops serving and waits for the workers; also done by the destructor.
    void stop();

    struct Impl;

private:
    explicit ProjectService(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace project_service
