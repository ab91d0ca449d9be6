// The project record and review endpoints.
#include "project-service/ProjectQuery.h"
#include "project-service/ServiceContext.h"

#include "project-service/Crypto.h"
#include "project-service/http/ByteRanges.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace project_service {
namespace {

// Counted in bytes after form decoding, so a review in accented or non-Latin text reaches the
// limit with fewer characters. The 400 answer in handleReviewAdd spells out the same number, so
// change both together.
constexpr std::size_t kMaxReviewBytes = 4000;
constexpr std::size_t kMaxUserIdBytes = 64;

// Compares against ASCII ranges, so the locale has no say and any byte of a multi-byte character
// is refused. An id of 64 bytes passes; an empty one or one of 65 does not.
bool isPlainId(std::string_view id) {
    if (id.empty() || id.size() > kMaxUserIdBytes) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

// The query, checked; answers 400 and returns empty when it is bad.
std::optional<ProjectQuery> queryOf(const http::Request& req, http::Response& res) {
    std::string error;
    auto query = parseProjectQuery(req.target, error);
    // The response is already filled in at this point, so a caller that gets an empty result only
    // has to return.
    if (!query) replyError(res, 400, error);
    return query;
}

} // namespace

void replyError(http::Response& res, int status, const std::string& detail) {
    res.status = status;
    // Going through the JSON library escapes quotes and backslashes in the detail. dump throws on
    // text that is not valid UTF-8, so the detail must be.
    res.setContent(nlohmann::json{{"detail", detail}}.dump(), "application/json");
}

// Callers must test the optional, not the string: an empty string is a valid result and means the
// request carries no key, while nullopt means the 400 is already written.
std::optional<std::string> idempotencyKeyOf(const http::Request& req, http::Response& res) {
    const std::size_t count = req.headerCount(kIdempotencyKey);
    if (count == 0) return std::string();
    if (count == 1 && isPlainId(req.header(kIdempotencyKey))) return std::string(req.header(kIdempotencyKey));
    replyError(res, 400, std::string(kIdempotencyKey) + " must be given once, as 1 to 64 letters, digits, '-' or '_'");
    return std::nullopt;
}

bool checkSignature(const ServiceContext& context, const http::Request& req, http::Response& res) {
    // The count comes first, so a request with two signature headers gets 401 even if one of them
    // is right.
    if (req.headerCount("signature") == 1 &&
        constantTimeEquals(req.header("signature"), context.data.signature())) {
        return true;
    }
    replyError(res, 401, "missing or wrong signature");
    return false;
}

void handleProjectRecord(const ServiceContext& context, const http::Request& req, http::Response& res) {
    if (!checkSignature(context, req, res)) return;
    const auto query = queryOf(req, res);
    if (!query) return;
    const std::string* record = context.data.record(query->pid, query->platform);
    if (!record) {
        replyError(res, 404, "no project " + std::to_string(query->pid) + " on " + shared::ToString(query->platform));
        return;
    }
    res.status = 200;
    res.setContent(*record, "application/json");
}

// Each check answers and returns on its own, and nothing reaches the store until all have passed.
void handleReviewAdd(const ServiceContext& context, const http::Request& req, http::Response& res) {
    if (!checkSignature(context, req, res)) return;
    const auto query = queryOf(req, res);
    if (!query) return;
    // Only the existence of the record matters here: a review for a project and platform the data
    // file lacks gets 404.
    if (!context.data.record(query->pid, query->platform)) {
        replyError(res, 404, "no project " + std::to_string(query->pid) + " on " + shared::ToString(query->platform));
        return;
    }
    if (req.headerCount("userid") != 1 || !isPlainId(req.header("userid"))) {
        replyError(res, 400, "userid must be 1 to 64 letters, digits, '-' or '_'");
        return;
    }
    const std::string contentType = req.header("Content-Type");
    // A prefix test, so a value with parameters such as "application/x-www-form-urlencoded;
    // charset=UTF-8" passes too.
    if (contentType.rfind("application/x-www-form-urlencoded", 0) != 0) {
        replyError(res, 400, "the body must be a URL-encoded form");
        return;
    }
    const auto form = parseFormText(req.body);
    const auto ratingText = singleValue(form, "rating");
    const auto review = singleValue(form, "review");
    // -1 stands for no usable rating, so an absent, repeated, empty or malformed value ends in the
    // same range check below.
    int rating = -1;
    if (ratingText && !ratingText->empty()) {
        // The whole text must be consumed: "4" gives 4, while "4.5" stops at the dot and falls
        // back to -1. A leading '+' or space does not parse at all.
        const auto [end, ec] = std::from_chars(ratingText->data(), ratingText->data() + ratingText->size(), rating);
        if (ec != std::errc() || end != ratingText->data() + ratingText->size()) rating = -1;
    }
    if (rating < 0 || rating > 5) {
        replyError(res, 400, "rating must be a whole number from 0 to 5, given once");
        return;
    }
    if (!review || review->size() > kMaxReviewBytes || !isCleanText(*review)) {
        replyError(res, 400, "review must be given once, as UTF-8 text of at most 4000 bytes");
        return;
    }
    const auto requestId = idempotencyKeyOf(req, res);
    if (!requestId) return;
    Review r;
    r.requestId = *requestId;
    r.projectId = query->pid;
    r.platform = shared::ToString(query->platform);
    r.version = query->version;
    r.userId = req.header("userid");
    r.rating = rating;
    r.text = *review;
    // A repeat of a stored request is answered as the first was.
    if (!context.store || context.store->addReview(std::move(r)) == WriteResult::Failed) {
        // 503 rather than 400: the request itself was valid, and a client that repeats it with the
        // same idempotency key still leaves one copy.
        replyError(res, 503, "the review couldn't be stored; try again later");
        return;
    }
    res.status = 200;
    res.setContent(nlohmann::json{{"message", "Review added"}, {"detail", ""}}.dump(), "application/json");
}

void handleVideo(const ServiceContext& context, const http::Request& req, http::Response& res) {
    // The name is the route's first capture; without one, the lookup runs on an empty name.
    const std::string name = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
    const auto video = context.videos.find(name);
    if (!video) {
        replyError(res, 404, "no such video");
        return;
    }
    http::answerWithRanges(req, res, *video, videoContentType(name));
}

} // namespace project_service
