/*
 * Gives each result class a printable name and finds response headers through the shared
 * findHeader lookup.
 */
#include "engine/net/HttpResponse.h"

#include "engine/net/HeaderNames.h"

namespace engine {

const char* httpResultName(HttpResult result) {
    switch (result) {
    case HttpResult::InProgress: return "InProgress";
    case HttpResult::Success: return "Success";
    case HttpResult::ConnectionError: return "ConnectionError";
    case HttpResult::ProtocolError: return "ProtocolError";
    case HttpResult::DataProcessingError: return "DataProcessingError";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

std::string HttpResponse::header(std::string_view name) const {
    return findHeader(headers, name);
}

} // namespace engine
