/*
 * Finds headers by a linear scan that ignores case, and switches a response between a ready body
 * and a streamed one. Requests and responses share the same first-match lookup. Both body setters
 * replace Content-Type and clear what the other left, so the later call decides which kind is
 * sent.
 */
#include "project-service/http/HttpMessage.h"

#include <algorithm>
#include <cctype>

namespace project_service::http {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, so a char above 127
               // must become unsigned first.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::size_t Request::headerCount(std::string_view name) const {
    return std::size_t(std::count_if(headers.begin(), headers.end(),
                                     [name](const auto& h) { return equalsIgnoringCase(h.first, name); }));
}

namespace {
std::string firstValue(const Headers& headers, std::string_view name) {
    for (const auto& [n, v] : headers) {
        if (equalsIgnoringCase(n, name)) return v;
    }
    return {};
}
} // namespace

std::string Request::header(std::string_view name) const { return firstValue(headers, name); }

std::string Response::header(std::string_view name) const { return firstValue(headers, name); }

// Removes each spelling of the name before appending, so setting "content-type" over
// "Content-Type" leaves one header, now last. The lambda reads name by reference, so the move has
// to come after the erase.
void Response::setHeader(std::string name, std::string value) {
    headers.erase(std::remove_if(headers.begin(), headers.end(),
                                 [&name](const auto& h) { return equalsIgnoringCase(h.first, name); }),
                  headers.end());
    headers.emplace_back(std::move(name), std::move(value));
}

void Response::setContent(std::string content, std::string contentType) {
    body = std::move(content);
    stream = nullptr;
    streamLength = 0;
    setHeader("Content-Type", std::move(contentType));
}

void Response::setStream(std::size_t length, std::string contentType,
                         std::function<bool(std::size_t offset, std::string& out)> producer) {
    body.clear();
    streamLength = length;
    stream = std::move(producer);
    setHeader("Content-Type", std::move(contentType));
}

} // namespace project_service::http
