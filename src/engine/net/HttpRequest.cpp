/*
 * Builds a request through chained setters and turns it into the address and body to send. The
 * setters only store what they are given, without checking it; each returns the same object, so
 * calls can follow one another. The address and body are worked out anew on each call of
 * fullUrl(), bodyBytes() and bodyContentType(), which leave the request unchanged.
 */
#include "engine/net/HttpRequest.h"

#include "engine/net/UrlEscape.h"

namespace engine {

HttpRequest HttpRequest::get(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    return r;
}

HttpRequest HttpRequest::post(std::string url) {
    HttpRequest r;
    r.method = "POST";
    r.url = std::move(url);
    return r;
}

HttpRequest& HttpRequest::addQuery(std::string name, std::string value) {
    query.emplace_back(std::move(name), std::move(value));
    return *this;
}

HttpRequest& HttpRequest::addHeader(std::string name, std::string value) {
    headers.push_back({std::move(name), std::move(value)});
    return *this;
}

HttpRequest& HttpRequest::addField(std::string name, std::string value) {
    form.emplace_back(std::move(name), std::move(value));
    return *this;
}

HttpRequest& HttpRequest::setBody(std::string bytes, std::string type) {
    // The flag, not the content, marks the body as set: an empty string still overrides the form
    // fields and keeps its content type.
    hasBody = true;
    body = std::move(bytes);
    contentType = std::move(type);
    return *this;
}

HttpRequest& HttpRequest::saveTo(std::filesystem::path file, std::uint64_t maxBytes) {
    downloadTo = std::move(file);
    maxBodyBytes = maxBytes;
    return *this;
}

HttpRequest& HttpRequest::setTimeouts(double connectSeconds, double totalSeconds) {
    connectTimeoutSeconds = connectSeconds;
    timeoutSeconds = totalSeconds;
    return *this;
}

std::string HttpRequest::fullUrl() const {
    if (query.empty()) return url;
    std::string out = url;
    // A fragment would swallow the query; it never reaches the server anyway.
    if (auto hash = out.find('#'); hash != std::string::npos) out.resize(hash);
    // Tested after the fragment is cut, so a "?" inside it does not count. With b=2 to add,
    // "/a?x=1#top" becomes "/a?x=1&b=2", while "/a?" already ends in a separator and gets none.
    char sep = out.find('?') == std::string::npos ? '?' : '&';
    if (!out.empty() && (out.back() == '?' || out.back() == '&')) sep = 0;
    if (sep) out += sep;
    out += encodeForm(query);
    return out;
}

std::string HttpRequest::bodyBytes() const {
    if (hasBody) return body;
    if (!form.empty()) return encodeForm(form);
    return {};
}

std::string HttpRequest::bodyContentType() const {
    if (hasBody) return contentType;
    if (!form.empty()) return "application/x-www-form-urlencoded";
    return {};
}

} // namespace engine
