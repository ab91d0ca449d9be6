#pragma once
// How a request ended. The result classes follow what callers must tell
// apart: the server could not be reached or the transfer broke (connection),
// the server answered with an error status (protocol), or the answer could
// not be taken as asked (data processing: too large, short of its announced
// length, a file that could not be written, a request refused before sending).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

const char* httpResultName(HttpResult result);

struct HttpResponse {
    HttpResult result = HttpResult::InProgress;
    long status = 0; // 0 when no answer arrived
    std::string error; // empty on success
    std::vector<HttpHeader> headers; // of the final answer, in arrival order
    std::string body; // memory targets, also for error statuses
    std::filesystem::path file; // file targets, set only on success
    std::uint64_t bytesReceived = 0;

    bool succeeded() const { return result == HttpResult::Success; }
    // The first header of that name (any letter case); empty when absent.
    std::string header(std::string_view name) const;
};

} // namespace engine
