#pragma once
// What to ask of a web server: method, address with its query, headers, a
// body (form fields or raw bytes), where the answer goes (memory or a file)
// and the limits that bound the transfer. Plain data; HttpClient::send checks
// it and refuses what it cannot send safely.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpRequest {
    std::string method = "GET";
    // Scheme, host, optional port and path; it may carry a query of its own,
    // already escaped. `query` is escaped and appended in order.
    std::string url;
    std::vector<std::pair<std::string, std::string>> query;
    std::vector<HttpHeader> headers;
    // Sent as application/x-www-form-urlencoded, in this order; ignored when
    // `body` is set.
    std::vector<std::pair<std::string, std::string>> form;
    bool hasBody = false;
    std::string body;
    std::string contentType;
    // Empty: the answer is kept in memory. Otherwise it is streamed to a
    // temporary file in this file's folder and renamed over it only after a
    // complete 2xx transfer; the folder must exist.
    std::filesystem::path downloadTo;
    // The most bytes held in memory, or written to the file.
    std::uint64_t maxBodyBytes = 4u << 20;
    double connectTimeoutSeconds = 10;
    double timeoutSeconds = 30; // the whole transfer
    // Extra certificates to trust (PEM), e.g. a local service's own; the
    // system's store is used as well and verification always stays on.
    std::string caFile;

    static HttpRequest get(std::string url);
    static HttpRequest post(std::string url);

    HttpRequest& addQuery(std::string name, std::string value);
    HttpRequest& addHeader(std::string name, std::string value);
    HttpRequest& addField(std::string name, std::string value);
    HttpRequest& setBody(std::string bytes, std::string type);
    HttpRequest& saveTo(std::filesystem::path file, std::uint64_t maxBytes);
    HttpRequest& setTimeouts(double connectSeconds, double totalSeconds);

    // The address with the escaped query appended.
    std::string fullUrl() const;
    // The bytes to send and their content type (empty when there is no body).
    std::string bodyBytes() const;
    std::string bodyContentType() const;
};

} // namespace engine
