/*
 * Runs the life of the project service: it loads the data file, opens the store, binds the port
 * and passes each request to routeRequest. start fills one Impl, and the server's callbacks work
 * on that object's context from the worker threads. The port is held by a listening server or,
 * under the Down fault, by a socket that is bound but never listens, so the base URL can stay the
 * same when the fault changes. setFault and stop exchange or drop these holders under one mutex,
 * and the old holder has to go before the new one can bind.
 */
#include "project-service/ProjectService.h"

#include "engine/platform/DataFolder.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Log.h"
#include "project-service/ServiceContext.h"
#include "shared/SecretText.h"

#include "project-service/http/HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace fs = std::filesystem;

namespace project_service {

namespace {

// The default SQLite layout's folder, made if needed. SQLite opens and
// creates through links; in the game's data folder none may lead out of it.
bool storeFolderUsable(const ServiceOptions& options) {
    // A database given explicitly, as a URI or a file, is the caller's choice of place, so neither
    // the folder nor the links are checked.
    if (!options.database.empty()) return true;
    if (!engine::Folders::create(options.dataDir)) {
        engine::Log::error("Project service: data folder " + options.dataDir.string() + " is not available");
        return false;
    }
    for (const fs::path& store : {reviewsFileIn(options.dataDir), eventsFileIn(options.dataDir)}) {
        // SQLite keeps its write-ahead log, shared memory and rollback journal beside the database
        // under these suffixes. A link at one of them could lead out of the folder just as one at
        // the database itself could, so each name is checked for both stores.
        for (const char* sidecar : {"", "-wal", "-shm", "-journal"}) {
            const fs::path file = store.string() + sidecar;
            if (std::string why; !engine::DataFolder::keepsInside(file, engine::LinkUse::Through, &why)) {
                engine::Log::error("Project service: store " + file.string() + ": " + why);
                return false;
            }
        }
    }
    return true;
}

// A collector path names its game by key; the log names it by its tag.
std::string loggedPath(const std::string& path) {
    // For "/v2/abc/events" the slash is found at 7, the key is "abc" and the rest "/events" is
    // kept after the tag. In "/v2/abc" there is no further slash, so all that follows the prefix
    // is the key.
    if (path.rfind("/v2/", 0) != 0) return path;
    const std::size_t end = path.find('/', 4);
    const std::string key = path.substr(4, end == std::string::npos ? std::string::npos : end - 4);
    return "/v2/" + gameTag(key) + (end == std::string::npos ? "" : path.substr(end));
}

} // namespace

// Lives on the heap and never moves, because the server's callbacks capture its address. start
// passes on the owning pointer, not the object.
struct ProjectService::Impl {
    ServiceOptions options;
    ServiceContext context;
    std::string baseUrl;
    int port = 0;

    std::mutex lifecycle; // serialises setFault and stop
    // Declared after options and context, so it is destroyed before them; its callbacks use both.
    // Null while the service is down or stopped.
    std::unique_ptr<http::HttpServer> server;
    int reservedSocket = -1; // bound, never listening: the port of a "down" service

    bool openServer(int wantedPort);
    void serve(http::Request& req, http::Response& res);
    void closeServer();
    bool reservePort(int wantedPort);
    void releasePort();
};

// Leaves port and server as they were when the start fails. With 0 wanted, the real port is known
// only from the started server, so it is read back from there.
bool ProjectService::Impl::openServer(int wantedPort) {
    http::ServerSettings settings;
    settings.host = options.host;
    settings.port = wantedPort;
    settings.workers = options.threads;
    // Lets the server answer on its own thread what needs no waiting. The answer depends on the
    // fault in force, so it is asked per request.
    settings.handleInline = [this](const http::Request& req) { return answersAtOnce(context, req); };
    std::string error;
    auto s = http::HttpServer::start(settings, [this](http::Request& req, http::Response& res) { serve(req, res); },
                                     error);
    if (!s) {
        engine::Log::error("Project service: " + error);
        return false;
    }
    port = s->port();
    server = std::move(s);
    return true;
}

void ProjectService::Impl::serve(http::Request& req, http::Response& res) {
    try {
        routeRequest(context, req, res);
    } catch (const std::exception& e) {
        engine::Log::error("Project service: " + req.method + " " + loggedPath(req.path) + " failed: " + e.what());
        // Drops whatever the handler had already set, so no half-built body or header goes out
        // with the 500.
        res = http::Response{};
        replyError(res, 500, "internal error");
    }
    if (options.logRequests) {
        engine::Log::info("Project service: " + req.method + " " + loggedPath(req.path) + " " +
                          std::to_string(res.status));
    }
}

// Does nothing without a server, so stop can run twice or on a service that is down.
void ProjectService::Impl::closeServer() {
    if (!server) return;
    // Must be set before the stop: a handler waiting out a Slow fault checks this flag about every
    // 10 ms, and stopping would otherwise last as long as the delay.
    context.stopping = true;
    server->stop();
    server.reset();
    // Cleared again because setFault may open a new server on the same context; left set, its Slow
    // answers would not wait at all.
    context.stopping = false;
}

// Binds without calling listen, so the system refuses connections while no other program can bind
// the port in the ordinary way.
bool ProjectService::Impl::reservePort(int wantedPort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // Lets the bind succeed while connections of the server just closed still linger in TIME_WAIT.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(wantedPort));
    socklen_t length = sizeof addr;
    // The host must be a numeric IPv4 address, since inet_pton resolves no names. getsockname then
    // replaces a wanted port of 0 with the one the system chose.
    if (::inet_pton(AF_INET, options.host.c_str(), &addr.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        ::close(fd);
        engine::Log::error("Project service: couldn't hold " + options.host + ":" + std::to_string(wantedPort));
        return false;
    }
    // From here releasePort owns the descriptor; the failure path above closes it itself.
    reservedSocket = fd;
    port = ntohs(addr.sin_port);
    return true;
}

void ProjectService::Impl::releasePort() {
    if (reservedSocket >= 0) ::close(reservedSocket);
    reservedSocket = -1;
}

std::unique_ptr<ProjectService> ProjectService::start(ServiceOptions options) {
    auto impl = std::make_unique<Impl>();
    const fs::path dataFile = options.dataFile.empty() ? ServiceData::shippedFile() : options.dataFile;
    std::string error;
    auto data = ServiceData::load(dataFile, error);
    if (!data) {
        engine::Log::error("Project service: " + error);
        return nullptr;
    }
    // Read now because options is moved into the Impl further down.
    const bool down = options.fault.kind == FaultKind::Down;
    if (storeFolderUsable(options)) {
        impl->context.store =
            openStore(options.database, options.dataDir, OpenMode::Create, options.maxWritesPerCommit);
    }
    if (!impl->context.store) {
        // A service that answers nothing needs no store: the game plays on without one.
        if (!down) return nullptr;
        engine::Log::warning("Project service: no store could be opened; it stays down");
    }
    // The folder comes from data, so the videos are loaded before data is moved into the context.
    impl->context.videos = VideoLibrary::load(data->videoFolder());
    impl->context.data = std::move(*data);
    impl->context.fault.set(options.fault);
    impl->options = std::move(options);

    if (!(down ? impl->reservePort(impl->options.port) : impl->openServer(impl->options.port))) return nullptr;
    impl->baseUrl = "http://" + impl->options.host + ":" + std::to_string(impl->port);
    // The port is known only once bound, and the records address their
    // videos on it: they are built before the first request is taken.
    impl->context.data.publish(impl->baseUrl, [&videos = impl->context.videos](const std::string& name) {
        return videos.find(name) != nullptr;
    });

    // The signature is written masked, so the log doesn't reveal it in full.
    engine::Log::info("Project service " + std::string(down ? "refusing connections (fault 'down') at " : "listening on ") +
                      impl->baseUrl + " (records from " + dataFile.string() + ", store " +
                      (impl->context.store ? impl->context.store->describe() : std::string("none")) + ", " + std::to_string(impl->context.videos.size()) +
                      " videos, " + std::to_string(impl->context.data.analyticsGames().size()) +
                      " analytics game(s), signature " + shared::MaskSecret(impl->context.data.signature()) + ")");
    if (!down && impl->options.fault.kind != FaultKind::None) {
        engine::Log::info("Project service: fault profile '" + impl->options.fault.describe() + "'");
    }
    // The constructor is private, which make_unique cannot reach, hence the plain new.
    return std::unique_ptr<ProjectService>(new ProjectService(std::move(impl)));
}

ProjectService::ProjectService(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

ProjectService::~ProjectService() { stop(); }

const std::string& ProjectService::baseUrl() const { return m_impl->baseUrl; }

int ProjectService::port() const { return m_impl->port; }

FaultProfile ProjectService::fault() const { return m_impl->context.fault.get(); }

// Moves between four cases: into down, out of down, out of down without a store, and no change of
// port use. In the last, storing the new fault is enough, as it is read per request.
void ProjectService::setFault(const FaultProfile& fault) {
    std::lock_guard lock(m_impl->lifecycle);
    const bool wasDown = m_impl->context.fault.get().kind == FaultKind::Down;
    const bool down = fault.kind == FaultKind::Down;
    m_impl->context.fault.set(fault);
    if (down && !wasDown) {
        // The server has to let go of the port before it can be bound again. m_impl->port is the
        // real number by now, not the 0 that may have been asked for.
        m_impl->closeServer();
        m_impl->reservePort(m_impl->port);
    } else if (!down && wasDown && !m_impl->context.store) {
        engine::Log::error("Project service: it has no store, so it stays down");
        // Puts the Down fault back, so fault() reports the state the service is really in.
        m_impl->context.fault.set(FaultProfile::parse("down").value());
        return;
    } else if (!down && wasDown) {
        m_impl->releasePort();
        m_impl->openServer(m_impl->port);
    }
    engine::Log::info("Project service: fault profile '" + fault.describe() + "'");
}

void ProjectService::stop() {
    std::lock_guard lock(m_impl->lifecycle);
    m_impl->closeServer();
    m_impl->releasePort();
}

} // namespace project_service
