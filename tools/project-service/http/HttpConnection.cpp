#include "project-service/http/HttpConnection.h"

#include "engine/net/UrlEscape.h"

#include "engine/platform/Log.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/status.hpp>

#include <array>
#include <cctype>

namespace project_service::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;

namespace {

constexpr std::chrono::seconds kLingerTime{2};
constexpr std::size_t kStreamPiece = 64 * 1024;

bool isHeaderSafe(std::string_view s) {
    return s.find_first_of("\r\n") == std::string_view::npos && s.find('\0') == std::string_view::npos;
}

// Status line and header fields of an answer, Content-Length included.
std::string headerText(const Response& res, std::size_t length, bool keepAlive) {
    const auto reason = bhttp::obsolete_reason(bhttp::int_to_status(unsigned(res.status)));
    std::string out = "HTTP/1.1 " + std::to_string(res.status) + " " + std::string(reason.data(), reason.size()) + "\r\n";
    for (const auto& [name, value] : res.headers) {
        if (equalsIgnoringCase(name, "Content-Length") || equalsIgnoringCase(name, "Connection")) continue;
        if (!isHeaderSafe(name) || !isHeaderSafe(value) || name.empty()) {
            engine::Log::error("HTTP server: dropped an answer header that would break the message: " + name);
            continue;
        }
        out += name + ": " + value + "\r\n";
    }
    out += "Content-Length: " + std::to_string(length) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    return out;
}

} // namespace

HttpConnection::HttpConnection(ConnectionContext& context, asio::ip::tcp::socket socket)
    : m_context(context), m_stream(std::move(socket)) {}

void HttpConnection::run() {
    asio::dispatch(m_stream.get_executor(), [self = shared_from_this()] { self->awaitRequest(); });
}

void HttpConnection::awaitRequest() {
    if (m_context.stopping) return closeNow();
    if (m_buffer.size() > 0) return readHeader(); // pipelined: already here
    // The idle wait between requests is short and apart from the header's
    // own deadline, so a keep-alive client that went quiet is let go soon.
    m_stream.expires_after(m_served == 0 ? m_context.settings.headerDeadline : m_context.settings.keepAliveIdle);
    m_stream.async_read_some(m_buffer.prepare(8192), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
        if (ec) return self->closeNow();
        self->m_buffer.commit(n);
        self->readHeader();
    });
}

void HttpConnection::readHeader() {
    m_parser.emplace();
    m_parser->header_limit(std::uint32_t(m_context.settings.maxHeaderBytes));
    m_parser->body_limit(std::uint64_t(m_context.settings.maxBodyBytes));
    m_stream.expires_after(m_context.settings.headerDeadline);
    bhttp::async_read_header(m_stream, m_buffer, *m_parser,
                             [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
}

void HttpConnection::onHeader(beast::error_code ec) {
    if (ec == bhttp::error::body_limit) return refuse(413, "request body too large");
    if (ec == bhttp::error::header_limit) return refuse(431, "request header too large");
    // A deadline that passed has closed the socket already: nothing to answer on.
    if (ec == beast::error::timeout) return;
    if (ec == bhttp::error::end_of_stream || ec == asio::error::eof || ec == asio::error::connection_reset ||
        ec == asio::error::operation_aborted) {
        return closeNow();
    }
    if (ec) return refuse(400, "malformed request");
    auto& header = m_parser->get();
    const auto expect = header[bhttp::field::expect];
    if (!m_parser->is_done() && equalsIgnoringCase(std::string_view(expect.data(), expect.size()), "100-continue")) {
        m_scratch = "HTTP/1.1 100 Continue\r\n\r\n";
        m_stream.expires_after(m_context.settings.writeDeadline);
        asio::async_write(m_stream, asio::buffer(m_scratch),
                          [self = shared_from_this()](beast::error_code wec, std::size_t) {
                              if (wec) return self->closeNow();
                              self->readBody();
                          });
        return;
    }
    readBody();
}

void HttpConnection::readBody() {
    if (m_parser->is_done()) return dispatch();
    m_stream.expires_after(m_context.settings.bodyDeadline);
    bhttp::async_read(m_stream, m_buffer, *m_parser,
                      [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onBody(ec); });
}

void HttpConnection::onBody(beast::error_code ec) {
    if (ec == bhttp::error::body_limit) return refuse(413, "request body too large");
    if (ec == beast::error::timeout) return;
    if (ec == bhttp::error::end_of_stream || ec == bhttp::error::partial_message || ec == asio::error::eof ||
        ec == asio::error::connection_reset || ec == asio::error::operation_aborted) {
        return closeNow();
    }
    if (ec) return refuse(400, "malformed request body");
    dispatch();
}

void HttpConnection::dispatch() {
    auto message = m_parser->release();
    m_keepAlive = message.keep_alive() && ++m_served < m_context.settings.maxRequestsPerConnection;
    Request req;
    req.method = std::string(message.method_string());
    const bool head = req.method == "HEAD";
    if (head) req.method = "GET";
    req.target = std::string(message.target());
    req.path = engine::decodePathEscapes(std::string_view(req.target).substr(0, req.target.find('?')));
    for (const auto& field : message) {
        req.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    req.body = std::move(message.body());

    if (m_context.settings.handleInline && m_context.settings.handleInline(req)) {
        answer(handle(req), head);
        return;
    }
    asio::post(*m_context.workers, [self = shared_from_this(), req = std::move(req), head]() mutable {
        Response res = self->handle(req);
        asio::post(self->m_stream.get_executor(),
                   [self, res = std::move(res), head]() mutable { self->answer(std::move(res), head); });
    });
}

Response HttpConnection::handle(Request& req) {
    Response res;
    try {
        m_context.handler(req, res);
    } catch (const std::exception& e) {
        engine::Log::error("HTTP server: " + req.method + " " + req.path + " failed: " + e.what());
        res = Response{};
        res.status = 500;
        res.setContent(R"({"detail": "internal error"})", "application/json");
    }
    return res;
}

void HttpConnection::answer(Response res, bool head) {
    if (res.close || m_context.stopping) m_keepAlive = false;
    m_stream.expires_after(m_context.settings.writeDeadline);
    if (res.stream && !head) {
        auto shared = std::make_shared<Response>(std::move(res));
        m_scratch = headerText(*shared, shared->streamLength, m_keepAlive);
        asio::async_write(m_stream, asio::buffer(m_scratch),
                          [self = shared_from_this(), shared](beast::error_code ec, std::size_t) {
                              if (ec) return self->closeNow();
                              self->writeStream(shared, 0);
                          });
        return;
    }
    const std::size_t length = res.stream ? res.streamLength : res.body.size();
    m_scratch = headerText(res, length, m_keepAlive);
    m_body = head ? std::string() : std::move(res.body);
    const std::array<asio::const_buffer, 2> pieces{asio::buffer(m_scratch), asio::buffer(m_body)};
    asio::async_write(m_stream, pieces, [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return self->closeNow();
        self->afterAnswer();
    });
}

void HttpConnection::writeStream(std::shared_ptr<Response> res, std::size_t offset) {
    if (offset >= res->streamLength) return afterAnswer();
    m_scratch.clear();
    // The producer decides where the body ends short: the connection drops
    // there, so the client sees less than was announced.
    if (!res->stream(offset, m_scratch) || m_scratch.empty()) return closeNow();
    if (m_scratch.size() > res->streamLength - offset) m_scratch.resize(res->streamLength - offset);
    if (m_scratch.size() > kStreamPiece * 16) m_scratch.resize(kStreamPiece * 16);
    const std::size_t next = offset + m_scratch.size();
    m_stream.expires_after(m_context.settings.writeDeadline);
    asio::async_write(m_stream, asio::buffer(m_scratch),
                      [self = shared_from_this(), res, next](beast::error_code ec, std::size_t) {
                          if (ec) return self->closeNow();
                          self->writeStream(res, next);
                      });
}

void HttpConnection::afterAnswer() {
    if (m_keepAlive) return awaitRequest();
    closeGracefully();
}

void HttpConnection::refuse(int status, const char* detail) {
    Response res;
    res.status = status;
    res.setContent(std::string(R"({"detail": ")") + detail + "\"}", "application/json");
    m_keepAlive = false;
    m_stream.expires_after(m_context.settings.writeDeadline);
    m_scratch = headerText(res, res.body.size(), false) + res.body;
    asio::async_write(m_stream, asio::buffer(m_scratch), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return self->closeNow();
        self->closeGracefully();
    });
}

void HttpConnection::closeGracefully() {
    beast::error_code ignored;
    m_stream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    m_stream.expires_after(kLingerTime);
    drain();
}

void HttpConnection::drain() {
    m_buffer.clear();
    m_stream.async_read_some(m_buffer.prepare(16 * 1024), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) return self->closeNow();
        self->drain();
    });
}

void HttpConnection::closeNow() {
    beast::error_code ignored;
    m_stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    m_stream.close();
}

} // namespace project_service::http
