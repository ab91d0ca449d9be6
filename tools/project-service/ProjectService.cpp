/*
 * Runs the HTTP server's life: loads the data, opens the stores, binds a port, publishes the
 * records with that address and only then starts the listener thread. While running, Impl holds
 * either a live server with its listener or a bare bound socket that refuses connections, and
 * setFault switches between the two on the same port. The routes refer to the shared context, so
 * it has to outlive the server. setFault and stop take the same lock, since both replace the
 * server, the thread and the socket.
 */
#include "project-service/ProjectService.h"

#include "engine/platform/Log.h"
#include "project-service/ServiceContext.h"
#include "shared/SecretText.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace fs = std::filesystem;

namespace project_service {

// Members are destroyed in reverse order, so the server goes before the context its routes refer
// to. The listener must be joined by then, because destroying a joinable std::thread ends the
// program.
struct ProjectService::Impl {
    ServiceOptions options;
    ServiceContext context;
    std::string baseUrl;
    int port = 0;

    std::mutex lifecycle; // serialises setFault and stop
    std::unique_ptr<httplib::Server> server;
    std::thread listener;
    int reservedSocket = -1; // bound, never listening: the port of a "down" service

    bool openServer(int wantedPort);
    void startListening();
    void closeServer();
    bool reservePort(int wantedPort);
    void releasePort();
};

bool ProjectService::Impl::openServer(int wantedPort) {
    auto s = std::make_unique<httplib::Server>();
    configureServer(*s, options.threads);
    installRoutes(*s, context, options.logRequests);
    // Both branches end as a port number or -1: bind_to_any_port reports the port it got, while
    // bind_to_port only says whether it worked.
    const int bound = wantedPort == 0 ? s->bind_to_any_port(options.host) : (s->bind_to_port(options.host, wantedPort)
                                                                                 ? wantedPort
                                                                                 : -1);
    if (bound <= 0) {
        engine::Log::error("Project service: couldn't listen on " + options.host + ":" + std::to_string(wantedPort));
        return false;
    }
    // Changed only after a successful bind, so a failed attempt leaves the old port number in
    // place.
    port = bound;
    server = std::move(s);
    return true;
}

void ProjectService::Impl::startListening() {
    // Under the "down" profile there is no server, so start() can call this either way.
    if (!server) return;
    listener = std::thread([srv = server.get()] { srv->listen_after_bind(); });
    // httplib's stop() does nothing to a server whose loop has not begun, so a
    // stop right after start would leave the loop running: wait for it.
    for (int i = 0; i < 2000 && !server->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void ProjectService::Impl::closeServer() {
    if (!server) return;
    // Raised before stop() so that a slow answer gives up its wait and the join doesn't have to
    // sit it out. The thread uses a raw pointer to the server, so it is joined before reset(). The
    // flag is cleared again for a server opened later.
    context.stopping = true;
    server->stop();
    if (listener.joinable()) listener.join();
    server.reset();
    context.stopping = false;
}

bool ProjectService::Impl::reservePort(int wantedPort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(wantedPort));
    socklen_t length = sizeof addr;
    // inet_pton takes only a numeric IPv4 address, so a host name such as "localhost" fails here.
    // getsockname then fills in the real port, which matters when wantedPort is 0.
    if (::inet_pton(AF_INET, options.host.c_str(), &addr.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        ::close(fd);
        engine::Log::error("Project service: couldn't hold " + options.host + ":" + std::to_string(wantedPort));
        return false;
    }
    reservedSocket = fd;
    port = ntohs(addr.sin_port);
    return true;
}

void ProjectService::Impl::releasePort() {
    if (reservedSocket >= 0) ::close(reservedSocket);
    // Back to -1 so that a second call can't close a descriptor number that has since been given
    // to something else.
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
    std::error_code ec;
    fs::create_directories(options.dataDir, ec);
    if (ec) {
        engine::Log::error("Project service: data folder " + options.dataDir.string() + ": " + ec.message());
        return nullptr;
    }
    impl->context.reviews = ReviewStore::open(options.dataDir);
    if (!impl->context.reviews) return nullptr;
    impl->context.events = EventStore::open(options.dataDir);
    if (!impl->context.events) return nullptr;
    // The folder is read from data before the next line moves data away.
    impl->context.videos = VideoLibrary::load(data->videoFolder());
    impl->context.data = std::move(*data);
    impl->context.fault.set(options.fault);
    impl->options = std::move(options);

    // The failure returns all come before startListening, so a half-built Impl is never destroyed
    // with a running thread.
    const bool down = impl->options.fault.kind == FaultKind::Down;
    if (!(down ? impl->reservePort(impl->options.port) : impl->openServer(impl->options.port))) return nullptr;
    impl->baseUrl = "http://" + impl->options.host + ":" + std::to_string(impl->port);
    // The port is known only once bound, and the records address their
    // videos on it: they are built before the first request is taken.
    impl->context.data.publish(impl->baseUrl, [&videos = impl->context.videos](const std::string& name) {
        return videos.find(name) != nullptr;
    });
    impl->startListening();

    engine::Log::info("Project service " + std::string(down ? "refusing connections (fault 'down') at " : "listening on ") +
                      impl->baseUrl + " (records from " + dataFile.string() + ", stores in " +
                      impl->options.dataDir.string() + ", " + std::to_string(impl->context.videos.size()) +
                      " videos, " + std::to_string(impl->context.data.analyticsGames().size()) +
                      " analytics game(s), signature " + shared::MaskSecret(impl->context.data.signature()) + ")");
    if (!down && impl->options.fault.kind != FaultKind::None) {
        engine::Log::info("Project service: fault profile '" + impl->options.fault.describe() + "'");
    }
    return std::unique_ptr<ProjectService>(new ProjectService(std::move(impl)));
}

ProjectService::ProjectService(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

ProjectService::~ProjectService() { stop(); }

const std::string& ProjectService::baseUrl() const { return m_impl->baseUrl; }

int ProjectService::port() const { return m_impl->port; }

FaultProfile ProjectService::fault() const { return m_impl->context.fault.get(); }

void ProjectService::setFault(const FaultProfile& fault) {
    std::lock_guard lock(m_impl->lifecycle);
    const bool wasDown = m_impl->context.fault.get().kind == FaultKind::Down;
    const bool down = fault.kind == FaultKind::Down;
    m_impl->context.fault.set(fault);
    // The port changes hands only when "down" begins or ends; other changes just leave the new
    // profile for later requests to read. On the way back the held socket is released before the
    // server binds the same port.
    if (down && !wasDown) {
        m_impl->closeServer();
        m_impl->reservePort(m_impl->port);
    } else if (!down && wasDown) {
        m_impl->releasePort();
        if (m_impl->openServer(m_impl->port)) m_impl->startListening();
    }
    engine::Log::info("Project service: fault profile '" + fault.describe() + "'");
}

void ProjectService::stop() {
    std::lock_guard lock(m_impl->lifecycle);
    // Both calls do nothing when there is nothing to close, so the destructor can follow an
    // explicit stop().
    m_impl->closeServer();
    m_impl->releasePort();
}

} // namespace project_service
