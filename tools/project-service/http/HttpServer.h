#pragma once
// The service's HTTP/1.1 server (Boost.Beast over Asio). Connections are
// read and written by a few I/O threads without holding a worker, so idle
// keep-alive clients, slow senders and open sockets cost no handler thread;
// handlers run on a pool of their own. Every phase of a request has a
// deadline: the wait for its first byte, its whole header, its whole body,
// each write of the answer. A body longer than the limit is refused (413) as
// soon as its length is read, and pipelined requests are answered in order.

#include "project-service/http/HttpMessage.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace project_service::http {

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 0; // 0: any free port
    int workers = 16;   // threads that run handlers
    int ioThreads = 2;  // threads that read and write connections
    int backlog = 1024; // connections the kernel holds before they are accepted
    std::chrono::milliseconds keepAliveIdle{5000};  // for the next request's first byte
    std::chrono::milliseconds headerDeadline{10000}; // for the whole header, from its first byte
    std::chrono::milliseconds bodyDeadline{10000};   // for the whole body
    std::chrono::milliseconds writeDeadline{10000};  // for each piece of an answer
    std::size_t maxHeaderBytes = 64 * 1024;
    std::size_t maxBodyBytes = 1u << 20;
    int maxRequestsPerConnection = 10000;
    // Requests this holds true for are handled on the I/O thread that read
    // them, saving two thread hops: only for handlers that never wait.
    std::function<bool(const Request&)> handleInline;
};

// Runs on a worker thread (or inline, see handleInline); an exception
// becomes a 500 answer.
using Handler = std::function<void(Request&, Response&)>;

class HttpServer {
public:
    // Listening when it returns; null with `error` set when it cannot bind.
    static std::unique_ptr<HttpServer> start(const ServerSettings& settings, Handler handler, std::string& error);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    int port() const;
    // Closes the port and every connection, and waits for running handlers.
    void stop();

    struct Impl;

private:
    explicit HttpServer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace project_service::http
