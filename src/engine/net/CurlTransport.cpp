/*
 * Runs each HTTP request as a libcurl easy handle inside one multi handle, advanced by poll() and
 * idle() on the caller's thread. start() fills an Easy and adds it to the set; while curl
 * performs, its callbacks pass status, headers and body to the request's sink. drainFinished()
 * then takes ended transfers out of m_easies and reports their outcome. A request that cannot
 * start waits in m_failedToStart, so its sink hears of it from poll() and not from inside start().
 * A sink must stay alive until it has been told the outcome or its transfer is cancelled.
 */
#include "engine/net/CurlTransport.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <curl/curl.h>
#include <strings.h>
#include <sys/socket.h>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// libcurl's global set-up has to come before its other calls, and call_once runs it a single time
// however many transports are made. A failure is logged and construction goes on.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Log::error("HTTP: libcurl could not be initialised");
    });
}

std::string trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

// A download's socket holds this much while the game's frame keeps the
// client from reading, so the sender does not stall until the next wait.
constexpr int kDownloadReceiveBuffer = 4 << 20;

// Setting SO_RCVBUF turns off the kernel's own tuning of the buffer, so it
// is set only where the system allows the whole size; below that (or where
// the limit cannot be read) the kernel's tuning does better.
bool receiveBufferAllowed() {
    // Read once and kept for the life of the process. The size asked for is 4 << 20 = 4194304
    // bytes, so a limit of 212992 gives false.
    static const bool allowed = [] {
        std::ifstream in("/proc/sys/net/core/rmem_max");
        long limit = 0;
        return bool(in >> limit) && limit >= kDownloadReceiveBuffer;
    }();
    return allowed;
}

// curl calls this on a new socket before connecting it. A failed setting is logged and the
// connection still goes ahead.
int onDownloadSocket(void*, curl_socket_t fd, curlsocktype purpose) {
    if (purpose == CURLSOCKTYPE_IPCXN) {
        const int size = kDownloadReceiveBuffer;
        if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size) != 0)
            Log::warning("HTTP: could not enlarge a download's receive buffer; it goes on with the default");
    }
    return CURL_SOCKOPT_OK;
}

// At least 1, because curl takes 0 to mean no limit for the transfer, or its default for
// connecting: 2.5 s gives 2500, and 0.0004 s gives 1 instead of 0.
long millis(double seconds) { return std::max(1L, long(seconds * 1000.0)); }

// "scheme://host:port" of an address, `relative` resolved against `base`
// first; empty when it cannot be parsed. Never a path or query: it is logged.
std::string originOf(const char* base, const std::string& relative = {}) {
    CURLU* u = curl_url();
    std::string origin;
    // Setting CURLUPART_URL a second time resolves it against the URL already held, so a Location
    // of "/login" keeps the base's scheme, host and port.
    if (u && curl_url_set(u, CURLUPART_URL, base, 0) == CURLUE_OK &&
        (relative.empty() || curl_url_set(u, CURLUPART_URL, relative.c_str(), 0) == CURLUE_OK)) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        // CURLU_DEFAULT_PORT fills in the scheme's port when the URL names none, so under https a
        // host with :443 and one without compare equal. The host is lower-cased for the same
        // reason.
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            std::string h = host;
            std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            origin = std::string(scheme) + "://" + h + ":" + port;
        }
        curl_free(scheme);
        curl_free(host);
        curl_free(port);
    }
    curl_url_cleanup(u);
    return origin;
}

} // namespace

// State of one transfer. curl holds raw pointers to this object, to `errors` and to the bytes of
// `body`, so it must keep its heap address until the handle has left the multi handle.
struct CurlTransport::Easy {
    TransferId id = 0;
    CURL* handle = nullptr;
    curl_slist* headers = nullptr;
    std::string body; // curl reads it in place while the transfer runs
    TransferSink* sink = nullptr;
    bool refused = false; // the sink stopped the transfer
    bool sameOriginOnly = false;
    long status = 0;
    std::string crossOrigin; // where a refused redirect led
    char errors[CURL_ERROR_SIZE] = {};

    // The handle goes first, because curl uses the header list for as long as the handle does.
    ~Easy() {
        if (handle) curl_easy_cleanup(handle);
        if (headers) curl_slist_free_all(headers);
    }

    // curl calls this for each header line, status lines included. Returning anything but the byte
    // count makes curl fail the transfer, which is how a redirect is refused below.
    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto& e = *static_cast<Easy*>(self);
        const size_t n = size * count;
        std::string_view line(data, n);
        // Each answer of a redirect chain opens with its own status line, so onStatus can come
        // more than once per transfer.
        if (line.rfind("HTTP/", 0) == 0) {
            // "HTTP/1.1 200 OK": the code, then the reason phrase.
            std::string_view rest = line.substr(std::min(line.find(' '), line.size()));
            // "HTTP/2 404" leaves "404" here: the code is 404 and, with no space found, the reason
            // is empty. A line without a space gives an empty text and code 0.
            std::string status = trim(rest);
            long code = std::strtol(status.c_str(), nullptr, 10);
            e.status = code;
            std::size_t space = status.find(' ');
            e.sink->onStatus(code, space == std::string::npos ? std::string() : trim(std::string_view(status).substr(space)));
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            std::string name = trim(line.substr(0, colon));
            std::string value = trim(line.substr(colon + 1));
            // Stopped here, before curl follows it with the request's headers.
            if (e.sameOriginOnly && e.status >= 300 && e.status < 400 && strcasecmp(name.c_str(), "Location") == 0) {
                char* current = nullptr;
                curl_easy_getinfo(e.handle, CURLINFO_EFFECTIVE_URL, &current);
                const std::string from = current ? originOf(current) : std::string();
                const std::string to = current ? originOf(current, value) : std::string();
                // An origin that cannot be worked out counts as foreign: the redirect is followed
                // only when both sides are known and equal.
                if (from.empty() || to != from) {
                    e.crossOrigin = to.empty() ? "an address that cannot be read" : to;
                    Log::warning("HTTP: not following a redirect from " + (from.empty() ? "?" : from) + " to " +
                                 e.crossOrigin + ": the request carries credentials");
                    return 0;
                }
            }
            e.sink->onHeader(std::move(name), std::move(value));
        }
        return n;
    }

    static size_t onData(char* data, size_t size, size_t count, void* self) {
        auto& e = *static_cast<Easy*>(self);
        const size_t n = size * count;
        if (!e.sink->onData(std::string_view(data, n))) {
            e.refused = true;
            return 0; // curl ends the transfer with a write error
        }
        return n;
    }
};

CurlTransport::CurlTransport() {
    globalInit();
    m_multi = curl_multi_init();
    if (!m_multi) Log::error("HTTP: libcurl could not create its transfer set");
}

// libcurl asks for this order: handles leave the multi handle, then they are cleaned up, and the
// multi handle goes last. The sinks are not told.
CurlTransport::~CurlTransport() {
    for (auto& [id, e] : m_easies) curl_multi_remove_handle(static_cast<CURLM*>(m_multi), e->handle);
    m_easies.clear();
    if (m_multi) curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

// Only prepares the transfer; the network work begins when the multi handle is next performed.
// curl copies the string options but not the post data, the error buffer or the header list, so
// those live in the Easy and `r` is not needed after the return.
void CurlTransport::start(TransferId id, const WireRequest& r, TransferSink& sink) {
    auto e = std::make_unique<Easy>();
    e->id = id;
    e->sink = &sink;
    e->handle = curl_easy_init();
    if (!e->handle || !m_multi) {
        m_failedToStart[id] = {&sink, "libcurl could not start the transfer"};
        return;
    }
    CURL* h = e->handle;
    e->body = r.body;
    e->sameOriginOnly = r.carriesCredentials;
    curl_easy_setopt(h, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, e->errors);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, r.caFile.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, millis(r.connectTimeoutSeconds));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, millis(r.timeoutSeconds));
    // Past this size curl ends the transfer with CURLE_FILESIZE_EXCEEDED, which drainFinished()
    // reports as Aborted.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.maxBodyBytes));
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Easy::onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, e.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Easy::onData);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, e.get());
    if (r.toFile && receiveBufferAllowed()) curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, &onDownloadSocket);

    if (r.method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (r.method == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else {
        // The post fields below make curl send a POST, and CUSTOMREQUEST replaces the method's
        // name, for a PUT for instance. A DELETE without a body gets the name alone.
        if (r.method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        if (!e->body.empty() || r.method == "POST" || r.method == "PUT" || r.method == "PATCH") {
            // The size is given explicitly, so a NUL byte does not end the body; an empty POST
            // comes here too, with size 0.
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, e->body.data());
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(e->body.size()));
        }
    }
    for (const auto& header : r.headers) {
        // "Name;" sends a header with an empty value; "Name:" would drop it.
        std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
        e->headers = curl_slist_append(e->headers, line.c_str());
    }
    // No "Expect: 100-continue" round trip before larger bodies.
    e->headers = curl_slist_append(e->headers, "Expect:");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, e->headers);

    // On failure `e` is destroyed on return, with its handle and header list; the sink and the
    // message stay for poll().
    if (curl_multi_add_handle(static_cast<CURLM*>(m_multi), h) != CURLM_OK) {
        m_failedToStart[id] = {&sink, "libcurl could not queue the transfer"};
        return;
    }
    m_easies.emplace(id, std::move(e));
}

// Taking the handle out of the set ends its callbacks, so the caller may destroy the sink
// afterwards. An unknown or already finished id is ignored.
void CurlTransport::cancel(TransferId id) {
    m_failedToStart.erase(id);
    auto it = m_easies.find(id);
    if (it == m_easies.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), it->second->handle);
    m_easies.erase(it);
}

void CurlTransport::poll() {
    // Moved to a local first, so a sink that starts or cancels a transfer does not change the map
    // being walked.
    auto failed = std::move(m_failedToStart);
    m_failedToStart.clear();
    for (auto& [id, entry] : failed) entry.first->onFinished({TransportOutcome::Kind::Network, entry.second});
    // Covers a missing multi handle too, since start() then adds nothing to m_easies.
    if (m_easies.empty()) return;

    auto* multi = static_cast<CURLM*>(m_multi);
    int running = 0;
    if (CURLMcode code = curl_multi_perform(multi, &running); code != CURLM_OK)
        Log::error(std::string("HTTP: libcurl could not advance its transfers: ") + curl_multi_strerror(code));
    drainFinished();
    // Waits at most once per poll and less when a socket becomes active. The second round delivers
    // in this same poll what the wait brought in.
    if (m_waitMs > 0 && !m_easies.empty()) {
        curl_multi_poll(multi, nullptr, 0, m_waitMs, nullptr);
        curl_multi_perform(multi, &running);
        drainFinished();
    }
}

bool CurlTransport::idle(std::chrono::steady_clock::time_point until) {
    if (m_easies.empty() || !m_multi) return false;
    // The cast cuts to whole milliseconds, so 0.8 ms left counts as 0 and returns false without a
    // wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    auto* multi = static_cast<CURLM*>(m_multi);
    // Wakes as soon as a socket has data, so the wait becomes transfer time.
    curl_multi_poll(multi, nullptr, 0, int(left.count()), nullptr);
    int running = 0;
    curl_multi_perform(multi, &running);
    drainFinished();
    return true;
}

void CurlTransport::drainFinished() {
    auto* multi = static_cast<CURLM*>(m_multi);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = std::find_if(m_easies.begin(), m_easies.end(),
                               [&](const auto& kv) { return kv.second->handle == msg->easy_handle; });
        if (it == m_easies.end()) continue;
        // Taken out of the map before the sink is called; `e` lives until the end of this pass, so
        // its texts can still be used for the outcome.
        std::unique_ptr<Easy> e = std::move(it->second);
        m_easies.erase(it);
        // Copied before the handle is removed, because the removal invalidates `msg`.
        const CURLcode code = msg->data.result;
        curl_multi_remove_handle(multi, e->handle);

        TransportOutcome outcome;
        // A redirect refused in onHeader and a stop in onData both arrive as a curl write error,
        // so the marks left in the Easy are looked at before the general network case.
        if (!e->crossOrigin.empty()) {
            outcome.kind = TransportOutcome::Kind::Network;
            outcome.error = "redirected to another origin (" + e->crossOrigin +
                            "), not followed: the request carries credentials";
        } else if (code == CURLE_OK) {
            outcome.kind = TransportOutcome::Kind::Completed;
        } else if (e->refused) {
            outcome.kind = TransportOutcome::Kind::Aborted;
        } else if (code == CURLE_FILESIZE_EXCEEDED) {
            outcome.kind = TransportOutcome::Kind::Aborted;
            outcome.error = "the answer is larger than the limit of its request";
        } else {
            outcome.kind = TransportOutcome::Kind::Network;
            // curl can leave the error buffer empty; the general text for the code is used then.
            outcome.error = e->errors[0] ? std::string(e->errors) : std::string(curl_easy_strerror(code));
        }
        e->sink->onFinished(std::move(outcome));
    }
}

} // namespace engine
