// The analytics collector: POST /v2/<game key>/init and /v2/<game key>/events.
#include "project-service/ServiceContext.h"

#include "engine/json/JsonText.h"

#include "engine/platform/Log.h"
#include "project-service/Crypto.h"
#include "project-service/EventValidator.h"
#include "project-service/Gzip.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace project_service {
namespace {

using Json = nlohmann::json;

// Equals 8,388,608 bytes and applies to gzip bodies alone, as the limit handed to gunzip. The 413
// answer spells it out as 8 MB, so change the two together.
constexpr std::size_t kMaxInflatedBytes = 8u << 20;
constexpr std::size_t kMaxEventsPerBatch = 5000;
// Bounds the answer's list, not the count: with 250 bad events, rejected holds the first 100 while
// rejected_count says 250.
constexpr std::size_t kMaxRejectionsListed = 100;

// The key is the route's first capture, or empty text when the route captured nothing. The result
// points at the list's own element, so it is good only as long as that list is.
const AnalyticsGame* gameOf(const ServiceContext& context, const http::Request& req) {
    const std::string key = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
    for (const AnalyticsGame& game : context.data.analyticsGames()) {
        if (game.gameKey == key) return &game;
    }
    return nullptr;
}

// The request's JSON once its key, signature and encoding check out; null
// with the answer set otherwise.
std::optional<Json> authenticBody(const ServiceContext& context, const http::Request& req, http::Response& res,
                                  const AnalyticsGame*& game) {
    // The game comes first because the signature is checked under that game's own secret. Once a
    // body is returned, game is not null, and both handlers rely on that.
    game = gameOf(context, req);
    if (!game) {
        replyError(res, 401, "unknown game key");
        return std::nullopt;
    }
    // Over the bytes exactly as sent, compressed or not.
    if (req.headerCount("Authorization") != 1 ||
        !constantTimeEquals(req.header("Authorization"), hmacSha256Base64(game->secretKey, req.body))) {
        replyError(res, 401, "Authorization does not match the body");
        return std::nullopt;
    }
    const std::size_t encodings = req.headerCount(kSentContentEncoding);
    const std::string encoding = encodings ? req.header(kSentContentEncoding) : std::string();
    std::string text;
    if (encodings > 1) {
        replyError(res, 400, "more than one Content-Encoding");
        return std::nullopt;
    } else if (encoding.empty() || encoding == "identity") {
        text = req.body;
    } else if (encoding == "gzip") {
        GunzipError error = GunzipError::None;
        auto inflated = gunzip(req.body, kMaxInflatedBytes, error);
        if (!inflated) {
            if (error == GunzipError::TooLarge) replyError(res, 413, "the body inflates past 8 MB");
            else replyError(res, 400, "the body is not gzip");
            return std::nullopt;
        }
        text = std::move(*inflated);
    } else {
        replyError(res, 415, "Content-Encoding must be gzip or none");
        return std::nullopt;
    }
    Json body;
    if (std::string why; !engine::json::parseDocument(text, body, why)) {
        replyError(res, 400, "the body is not JSON we read: " + why);
        return std::nullopt;
    }
    return body;
}

// No store of JSON takes a NUL in a text (PostgreSQL's JSONB refuses
// "\\u0000"): such an event is refused like any other bad one, in both stores.
bool holdsNul(const std::string& json) {
    // Works on dumped JSON, where a NUL appears as a backslash and u0000. Writing the bound as i +
    // 1 < size keeps an empty text from wrapping the unsigned subtraction.
    for (std::size_t i = 0; i + 1 < json.size(); ++i) {
        if (json[i] != '\\') continue;
        if (json.compare(i + 1, 5, "u0000") == 0) return true;
        // Without this step an escaped backslash followed by the plain letters u0000 would be
        // taken for a NUL, since its second backslash would be read as starting an escape.
        ++i; // the escaped character
    }
    return false;
}

} // namespace

void handleCollectorInit(const ServiceContext& context, const http::Request& req, http::Response& res) {
    const AnalyticsGame* game = nullptr;
    const auto body = authenticBody(context, req, res, game);
    if (!body) return;
    for (const char* field : {"platform", "os_version", "sdk_version"}) {
        // A body that is not an object fails on the first field, so an array is answered with
        // "init needs platform as text". The iterator is read only after the object and end tests.
        // Empty text passes.
        auto it = body->is_object() ? body->find(field) : body->end();
        if (!body->is_object() || it == body->end() || !it->is_string()) {
            replyError(res, 400, std::string("init needs ") + field + " as text");
            return;
        }
    }
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    res.status = 200;
    res.setContent(Json{{"enabled", true}, {"server_ts", std::int64_t(now)}, {"flags", Json::array()}}.dump(),
                    "application/json");
}

// Events are judged one by one, so a batch can be partly stored: the good ones are kept even when
// the answer is 400 for the others.
void handleCollectorEvents(const ServiceContext& context, const http::Request& req, http::Response& res) {
    const AnalyticsGame* game = nullptr;
    const auto body = authenticBody(context, req, res, game);
    if (!body) return;
    // Nothing is written to res here when there is no key, so the client sees whatever
    // idempotencyKeyOf left in it.
    const auto batchId = idempotencyKeyOf(req, res);
    if (!batchId) return;
    if (!body->is_array()) {
        replyError(res, 400, "events must be a JSON array");
        return;
    }
    if (body->size() > kMaxEventsPerBatch) {
        replyError(res, 413, "at most 5000 events per batch");
        return;
    }
    std::vector<std::pair<std::string, std::string>> accepted;
    Json rejected = Json::array();
    std::string first;
    for (std::size_t i = 0; i < body->size(); ++i) {
        const Json& event = (*body)[i];
        std::string problem = validateEvent(event);
        if (problem.empty()) {
            // The replace handler writes U+FFFD for bytes that are not valid UTF-8, where dump's
            // default would throw.
            std::string text = event.dump(-1, ' ', false, Json::error_handler_t::replace);
            if (!holdsNul(text)) {
                accepted.emplace_back(event["category"].get<std::string>(), std::move(text));
                continue;
            }
            problem = "a text holds a NUL character";
        }
        // Also serves as the flag that something was refused: it stays empty exactly when no event
        // was.
        if (first.empty()) first = "event " + std::to_string(i) + ": " + problem;
        if (rejected.size() < kMaxRejectionsListed) rejected.push_back(Json{{"index", i}, {"error", problem}});
    }
    // Counted before the vector is moved into the store, as its size afterwards can't be relied
    // on.
    const std::size_t acceptedCount = accepted.size();
    // A repeated batch stores nothing and is answered as the first was.
    if (!accepted.empty() &&
        (!context.store ||
         context.store->addEvents({gameTag(game->gameKey), *batchId, std::move(accepted)}) == WriteResult::Failed)) {
        replyError(res, 503, "the events couldn't be stored; try again later");
        return;
    }
    // An empty array ends here too: nothing to store, nothing refused, so 200.
    if (first.empty()) {
        res.status = 200;
        res.setContent("{}", "application/json");
        return;
    }
    // Each event was either accepted or refused, so the difference is exact: 10 sent and 7
    // accepted gives 3, however many are listed.
    const std::size_t rejectedCount = body->size() - acceptedCount;
    engine::Log::warning("Project service: collector took " + std::to_string(acceptedCount) + " of " +
                         std::to_string(body->size()) + " events for game " + gameTag(game->gameKey) +
                         "; first rejected: " + first);
    res.status = 400;
    res.setContent(Json{{"detail", first},
                         {"accepted", acceptedCount},
                         {"rejected_count", rejectedCount},
                         {"rejected", std::move(rejected)}}
                        .dump(),
                    "application/json");
}

} // namespace project_service
