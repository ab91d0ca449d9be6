#pragma once
// One client connection of the HTTP server: reads a request within its
// deadlines, hands it to the worker pool, writes the answer, and goes on
// with the next one (already buffered when the client pipelines). Internal
// to the server.

#include "project-service/http/HttpServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <atomic>
#include <optional>

namespace project_service::http {

// What connections share with the server; outlives every connection.
struct ConnectionContext {
    ServerSettings settings;
    Handler handler;
    boost::asio::thread_pool* workers = nullptr;
    std::atomic<bool> stopping{false};
};

class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
public:
    HttpConnection(ConnectionContext& context, boost::asio::ip::tcp::socket socket);
    void run();

private:
    void awaitRequest();
    void readHeader();
    void onHeader(boost::beast::error_code ec);
    void readBody();
    void onBody(boost::beast::error_code ec);
    void dispatch();
    Response handle(Request& req);
    void answer(Response res, bool head);
    void writeStream(std::shared_ptr<Response> res, std::size_t offset);
    void afterAnswer();
    // Answers a request that could not be read, then closes.
    void refuse(int status, const char* detail);
    // Stops sending, then reads what the client still sends for a moment
    // before closing, so the client reads the answer instead of a reset.
    void closeGracefully();
    void drain();
    void closeNow();

    ConnectionContext& m_context;
    boost::beast::tcp_stream m_stream;
    boost::beast::flat_buffer m_buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
    bool m_keepAlive = false;
    int m_served = 0;
    std::string m_scratch; // what a write in flight holds: a header, a piece of a stream
    std::string m_body;
};

} // namespace project_service::http
