#pragma once
// A request as the service's handlers see it, and the answer they fill in.
// The server reads and writes the wire; handlers never touch a socket.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace project_service::http {

using Headers = std::vector<std::pair<std::string, std::string>>;

bool equalsIgnoringCase(std::string_view a, std::string_view b);

struct Request {
    std::string method; // HEAD is routed as GET and answered without its body
    std::string target; // as sent: path and query, still encoded
    std::string path;   // the target's path, percent-decoded
    Headers headers;    // in the order sent; names compare without case
    std::string body;
    std::vector<std::string> matches; // the route's capture groups, [0] the whole path

    std::size_t headerCount(std::string_view name) const;
    bool hasHeader(std::string_view name) const { return headerCount(name) > 0; }
    // The first value given for the name; empty when there is none.
    std::string header(std::string_view name) const;
};

struct Response {
    int status = 200;
    Headers headers;
    std::string body;

    // A body made while it is sent, for answers too large to hold: `stream`
    // appends the bytes from `offset` on (any amount) and returns false to
    // drop the connection there, short of `streamLength`.
    std::size_t streamLength = 0;
    std::function<bool(std::size_t offset, std::string& out)> stream;

    // Close the connection after this answer.
    bool close = false;

    void setHeader(std::string name, std::string value);
    std::string header(std::string_view name) const;
    void setContent(std::string content, std::string contentType);
    void setStream(std::size_t length, std::string contentType,
                   std::function<bool(std::size_t offset, std::string& out)> producer);
};

} // namespace project_service::http
