#include "project-service/http/HttpServer.h"

#include "project-service/http/HttpConnection.h"

#include "engine/platform/Log.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <thread>
#include <vector>

namespace project_service::http {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Members in this order: the pool's pending tasks and the context's pending
// operations hold connections, which use the context and the settings.
struct HttpServer::Impl {
    ConnectionContext context;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer retry{io};
    std::unique_ptr<asio::thread_pool> workers;
    std::vector<std::thread> ioThreads;
    int port = 0;
    bool stopped = false;
    std::chrono::steady_clock::time_point lastAcceptError{};

    void accept();
};

void HttpServer::Impl::accept() {
    acceptor.async_accept(asio::make_strand(io), [self = this](boost::system::error_code ec, tcp::socket socket) {
        if (self->context.stopping || !self->acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors, most likely: the kernel keeps the
            // connection queued while open ones finish. Said once a minute
            // at most, or a flood of connections floods the log too.
            const auto now = std::chrono::steady_clock::now();
            if (now - self->lastAcceptError > std::chrono::minutes(1)) {
                self->lastAcceptError = now;
                engine::Log::error("HTTP server: couldn't accept a connection: " + ec.message());
            }
            self->retry.expires_after(std::chrono::milliseconds(100));
            self->retry.async_wait([self](boost::system::error_code) { self->accept(); });
            return;
        }
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        std::make_shared<HttpConnection>(self->context, std::move(socket))->run();
        self->accept();
    });
}

std::unique_ptr<HttpServer> HttpServer::start(const ServerSettings& settings, Handler handler, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->context.settings = settings;
    impl->context.handler = std::move(handler);
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(settings.host, ec);
    if (ec) {
        error = "bad address " + settings.host;
        return nullptr;
    }
    const tcp::endpoint endpoint(address, std::uint16_t(settings.port));
    impl->acceptor.open(endpoint.protocol(), ec);
    if (!ec) impl->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl->acceptor.bind(endpoint, ec);
    if (!ec) impl->acceptor.listen(std::max(1, settings.backlog), ec);
    if (ec) {
        error = "couldn't listen on " + settings.host + ":" + std::to_string(settings.port) + ": " + ec.message();
        return nullptr;
    }
    impl->port = impl->acceptor.local_endpoint().port();
    impl->workers = std::make_unique<asio::thread_pool>(std::size_t(std::max(1, settings.workers)));
    impl->context.workers = impl->workers.get();
    impl->accept();
    for (int i = 0; i < std::max(1, settings.ioThreads); ++i) {
        impl->ioThreads.emplace_back([io = &impl->io] { io->run(); });
    }
    return std::unique_ptr<HttpServer>(new HttpServer(std::move(impl)));
}

HttpServer::HttpServer(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

HttpServer::~HttpServer() { stop(); }

int HttpServer::port() const { return m_impl->port; }

void HttpServer::stop() {
    Impl& impl = *m_impl;
    if (impl.stopped) return;
    impl.stopped = true;
    impl.context.stopping = true;
    asio::post(impl.io, [&impl] {
        boost::system::error_code ignored;
        impl.acceptor.close(ignored);
        impl.retry.cancel();
    });
    // Handlers finish first (a slow one gives up its wait when its owner
    // says it is stopping); their answers then go nowhere.
    impl.workers->join();
    impl.io.stop();
    for (auto& t : impl.ioThreads) t.join();
    // What is still pending holds connections: they close when the Impl goes.
}

} // namespace project_service::http
