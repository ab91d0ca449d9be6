/*
 * Posts analytics batches to the service over HTTP and checks both the answer and what reaches the
 * store. Events come from annotated() and with(), are printed as JSON, usually compressed by
 * gzip(), signed over the exact bytes sent and posted by post() or postBatch(); stored() then
 * reads back what was kept. Tests that need a spoiled header or body build the request by hand
 * instead. Many cases pick events from everyCategory() by position, so its order is shared by the
 * tests. Two plain tests check the signature function and the shipped keys without sending a
 * request.
 */
#include "ServiceFixture.h"

#include "engine/json/JsonText.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "project-service/Crypto.h"
#include "project-service/ServiceCommands.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <sstream>

using namespace pstest;
using Json = nlohmann::json;

namespace {

// The service must know these two as a pair: the game key goes into the request path, the secret
// key signs the body and is never sent.
constexpr const char* kGameKey = "35ce5495e30c6ed5d5d3480baf9bd062";
constexpr const char* kSecretKey = "006d9622a3015b6ba5f5e1bee58edce133f6aabe";

std::string gzip(const std::string& text) {
    // Zeroed, so that zalloc, zfree and opaque are null and deflateInit2 takes zlib's own
    // allocators.
    z_stream z{};
    // Adding 16 to the window bits selects a gzip header and trailer instead of the zlib ones, as
    // "Content-Encoding: gzip" requires.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the settings above, so it is asked for after the init. With that much
    // room a single deflate call with Z_FINISH completes the stream.
    std::string out(deflateBound(&z, uLong(text.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // The bound is an upper limit; cutting to total_out drops the unused zero bytes, which would
    // otherwise be sent and signed as part of the body.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The fields shared by all categories. They make a complete event for "user" only; session_end,
// for one, is refused without its length, so the others get their own fields through with().
Json annotated(const char* category) {
    return {{"v", 2},
            {"user_id", "player-7"},
            {"client_ts", 1798200000},
            {"sdk_version", "rest api v2"},
            {"os_version", "linux 6.1"},
            {"manufacturer", "unknown"},
            {"device", "unknown"},
            {"platform", "linux"},
            {"session_id", "0f8fad5b-d9cb-469f-a165-70867728950e"},
            {"session_num", 1},
            {"build", "0.1.0"},
            {"category", category}};
}

// Takes the event by value, so the caller's copy stays intact. A field already present is
// overwritten, which lets the same helper complete an event or spoil it: {"v", 1} replaces the 2
// set by annotated().
Json with(Json event, const Json& fields) {
    event.update(fields);
    return event;
}

// One valid event of every category.
Json everyCategory() {
    // Tests index into this list: 0 user, 1 session_end, 2-3 design, 4-6 progression, 7-8
    // resource, 9 business, 10 error, 11 ads. Inserting in the middle shifts those cases, and
    // another progression event changes the line count expected from printEvents.
    return Json::array({
        annotated("user"),
        with(annotated("session_end"), {{"length", 42}}),
        with(annotated("design"), {{"event_id", "rateus_open"}}),
        with(annotated("design"), {{"event_id", "banner_show:mainmenu"}, {"value", 1.5}}),
        with(annotated("progression"), {{"event_id", "Start:level"}, {"score", 3}}),
        with(annotated("progression"), {{"event_id", "Complete:level:3"}, {"attempt_num", 1}}),
        with(annotated("progression"), {{"event_id", "Fail:level:3"}, {"attempt_num", 2}}),
        with(annotated("resource"), {{"event_id", "Source:Coins:Reward:LevelComplete"}, {"amount", 100.0}}),
        with(annotated("resource"), {{"event_id", "Sink:Coins:Skin:Blaze"}, {"amount", -250.0}}),
        with(annotated("business"), {{"event_id", "Skins:Blaze"}, {"amount", 99}, {"currency", "USD"},
                                     {"transaction_num", 1}}),
        with(annotated("error"), {{"severity", "warning"}, {"message", "texture missing"}}),
        with(annotated("ads"), {{"ad_action", "show"}, {"ad_type", "video"}, {"ad_sdk_name", "VeltoAd"},
                                {"ad_placement", "Marble Rush"}}),
    });
}

// A batch of one valid event whose extra field nests `depth` arrays, so the
// whole text nests depth + 2 levels.
std::string nested(int depth) {
    // Spliced as text, so no Json value of that depth is built here: the event's closing brace is
    // removed, the extra field added and the brace put back. A depth of 2 gives
    // [{...,"extra":[[]]}], four levels.
    std::string event = with(annotated("design"), {{"event_id", "deep"}}).dump();
    event.pop_back();
    return "[" + event + ",\"extra\":" + std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']') +
           "}]";
}

} // namespace

class CollectorTest : public StoreTest {
protected:
    // The signature covers the bytes as sent, after compression. A given authorization replaces
    // the computed one, and another gameKey changes the path only, as the signing key stays
    // kSecretKey.
    httplib::Result post(const std::string& what, const std::string& body, bool gzipped = true,
                         const std::string& gameKey = kGameKey, std::optional<std::string> authorization = {}) {
        const std::string sent = gzipped ? gzip(body) : body;
        httplib::Headers headers{{"Authorization", authorization.value_or(project_service::hmacSha256Base64(kSecretKey, sent))}};
        if (gzipped) headers.emplace("Content-Encoding", "gzip");
        return client()->Post(("/v2/" + gameKey + "/" + what).c_str(), headers, sent, "application/json");
    }

    std::vector<project_service::StoredEvent> stored() { return storedEvents(); }

    // Like post() for events, but with a batch id. The signature covers the body alone, so the id
    // can change while body and signature stay the same.
    httplib::Result postBatch(const Json& batch, const std::string& batchId) {
        const std::string sent = gzip(batch.dump());
        httplib::Headers headers{{"Authorization", project_service::hmacSha256Base64(kSecretKey, sent)},
                                 {"Content-Encoding", "gzip"},
                                 {"Idempotency-Key", batchId}};
        return client()->Post(("/v2/" + std::string(kGameKey) + "/events").c_str(), headers, sent, "application/json");
    }
};

PSTEST_FOR_EACH_STORE(CollectorTest);

// The other tests sign with this same function, so only a fixed published vector ties it to the
// standard. The digest is 32 bytes, hence 44 base64 characters ending in one '='.
TEST(CollectorCrypto, AuthorizationIsBase64OfHmacSha256) {
    // RFC 4231, test case 2.
    EXPECT_EQ(project_service::hmacSha256Base64("Jefe", "what do ya want for nothing?"),
              "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
}

TEST(CollectorKeys, TheGamesShippedAnalyticsKeysAreOnesTheCollectorTakes) {
    std::ifstream in(std::filesystem::path(engine::Resources::root()) / "VeltoGames/Adwick/AWSettings.json");
    // With exceptions off, a missing or malformed file yields a discarded value, which is no
    // object, and the next line ends the test.
    const Json settings = Json::parse(in, nullptr, false);
    ASSERT_TRUE(settings.is_object());
    std::string error;
    const auto data = project_service::ServiceData::load(project_service::ServiceData::shippedFile(), error);
    ASSERT_TRUE(data) << error;
    int checked = 0;
    for (const char* ids : {"Google_IDs", "Apple_IDs", "Amazon_IDs"}) {
        SCOPED_TRACE(ids);
        ASSERT_TRUE(settings.contains(ids));
        // An absent key reads as an empty string and then has to match a game like any other
        // value.
        const std::string key = settings[ids].value("GAGameKey", "");
        const auto& games = data->analyticsGames();
        auto it = std::find_if(games.begin(), games.end(), [&](const auto& g) { return g.gameKey == key; });
        // Must be an ASSERT: the iterator is dereferenced on the next line.
        ASSERT_NE(it, games.end()) << key;
        EXPECT_EQ(it->secretKey, settings[ids].value("GASecretKey", ""));
        ++checked;
    }
    EXPECT_EQ(checked, 3);
}

TEST_P(CollectorTest, InitAnswersEnabledAndTheServerTime) {
    const Json init{{"platform", "linux"}, {"os_version", "linux 6.1"}, {"sdk_version", "rest api v2"}};
    auto res = post("init", init.dump());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    const Json answer = Json::parse(res->body);
    EXPECT_EQ(answer["enabled"], true);
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // The minute of tolerance covers whole-second rounding and the time the request takes.
    EXPECT_LE(std::abs(answer["server_ts"].get<std::int64_t>() - now), 60);

    EXPECT_EQ(post("init", init.dump(), false)->status, 200);
    // Both refusals are about one thing each: "[]" is signed correctly but is no object, while the
    // last request has a good body and a signature that does not belong to it.
    EXPECT_EQ(post("init", "[]")->status, 400);
    EXPECT_EQ(post("init", init.dump(), true, kGameKey, "bm90IHRoZSBtYWM=")->status, 401);
}

TEST_P(CollectorTest, AGoodBatchIsStoredAsSent) {
    const Json batch = everyCategory();
    auto res = post("events", batch.dump());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;

    const auto events = stored();
    // Stops here on a mismatch, since the loop indexes events by the batch's positions and so also
    // checks that the order is kept.
    ASSERT_EQ(events.size(), batch.size());
    for (std::size_t i = 0; i < batch.size(); ++i) {
        // Compared as parsed JSON, so key order and spacing in the stored text do not matter.
        EXPECT_EQ(Json::parse(events[i].json), batch[i]);
        EXPECT_EQ(events[i].category, batch[i]["category"]);
        EXPECT_EQ(events[i].game, project_service::gameTag(kGameKey));
    }

    std::ostringstream out;
    EXPECT_EQ(project_service::printEvents({database, scratch.path() / "store"}, out, "progression"), 0);
    const std::string lines = out.str();
    // One line for each of the three progression events in the batch; the other nine are filtered
    // out.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 3);
    EXPECT_NE(lines.find(R"("event_id":"Complete:level:3")"), std::string::npos) << lines;
}

TEST_P(CollectorTest, UncompressedBatchesAreTakenToo) {
    // post() signs the plain text here, because that is what goes over the wire.
    ASSERT_EQ(post("events", everyCategory().dump(), false)->status, 200);
    EXPECT_EQ(stored().size(), everyCategory().size());
}

TEST_P(CollectorTest, ABodyThatIsNotWhatWasSignedIsRefusedAndNothingStored) {
    const std::string sent = gzip(everyCategory().dump());
    const std::string signature = project_service::hmacSha256Base64(kSecretKey, sent);
    std::string tampered = sent;
    // Flips a single bit and keeps the length, so nothing but the signature gives the change away
    // before inflating.
    tampered[tampered.size() / 2] ^= 0x01;
    struct Case {
        const char* what;
        std::string body;
        std::string authorization;
        std::string gameKey;
    };
    // All of these expect 401, not the 400 that unreadable gzip gets in the next test, so the
    // signature decides before the content does. Signing the inflated text fails too: only the
    // compressed bytes count.
    const Case cases[] = {
        {"tampered body", tampered, signature, kGameKey},
        {"extra byte", sent + " ", signature, kGameKey},
        {"signed with another secret", sent, project_service::hmacSha256Base64("not the secret", sent), kGameKey},
        {"signature of the inflated text", sent, project_service::hmacSha256Base64(kSecretKey, everyCategory().dump()),
         kGameKey},
        {"no signature", sent, "", kGameKey},
        {"unknown game", sent, signature, "00000000000000000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        httplib::Headers headers{{"Content-Encoding", "gzip"}};
        // An empty entry leaves the header out altogether, so "no signature" tests an absent
        // header and not a blank one.
        if (!c.authorization.empty()) headers.emplace("Authorization", c.authorization);
        auto res = client()->Post(("/v2/" + c.gameKey + "/events").c_str(), headers, c.body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 401);
    }
    EXPECT_TRUE(stored().empty());
}

TEST_P(CollectorTest, BodiesThatAreNoBatchAreRefused) {
    struct Case {
        const char* what;
        std::string body; // sent as given, signed
        const char* encoding;
        int status;
    };
    // Every body is signed correctly, so the refusal comes from encoding or content. 9u << 20 is
    // 9,437,184 blanks, over the limit only once inflated. nested(kMaxDepth - 1) has kMaxDepth + 1
    // levels, one too many.
    const Case cases[] = {
        {"not gzip", "plainly not gzip", "gzip", 400},
        {"truncated gzip", gzip(everyCategory().dump()).substr(0, 40), "gzip", 400},
        {"gzip that inflates past 8 MB", gzip(std::string(9u << 20, ' ')), "gzip", 413},
        {"not JSON", gzip("[{\"v\":2,"), "gzip", 400},
        {"an object, not an array", gzip(R"({"v":2})"), "gzip", 400},
        {"brotli", gzip("[]"), "br", 415},
        // Printing it again for the store would recurse once per level.
        {"an event nested 100,000 deep", gzip(nested(100000)), "gzip", 400},
        {"an event nested one level too deep", gzip(nested(engine::json::kMaxDepth - 1)), "gzip", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        httplib::Headers headers{{"Content-Encoding", c.encoding},
                                 {"Authorization", project_service::hmacSha256Base64(kSecretKey, c.body)}};
        auto res = client()->Post((std::string("/v2/") + kGameKey + "/events").c_str(), headers, c.body,
                                  "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << res->body;
    }
    EXPECT_TRUE(stored().empty());
}

TEST_P(CollectorTest, AnEventLackingARequiredFieldIsRejectedAndNamedWhileTheValidOnesAreStored) {
    struct Case {
        Json event;
        std::string problem;
    };
    // Works on a copy, so one list of valid events serves every case.
    auto without = [](Json e, const char* field) {
        e.erase(field);
        return e;
    };
    const Json all = everyCategory();
    // Apart from the bare string at the end, each case takes a valid event and spoils one field,
    // so the problem named can only be that one. The text is the start of the message, not always
    // all of it.
    const Case cases[] = {
        {without(all[0], "session_id"), "missing session_id"},
        {without(all[0], "v"), "missing v"},
        {with(all[0], {{"v", 1}}), "v must be 2"},
        {without(all[0], "build"), "missing build"},
        {with(all[0], {{"client_ts", "yesterday"}}), "client_ts is not a whole number"},
        {with(all[0], {{"session_num", 0}}), "session_num must be at least 1"},
        {with(all[0], {{"session_id", "not-a-uuid"}}), "session_id is not a UUID"},
        {with(all[0], {{"category", "telemetry"}}), "category 'telemetry' is not one the collector knows"},
        {without(all[1], "length"), "missing length"},
        {without(all[2], "event_id"), "missing event_id"},
        {with(all[2], {{"event_id", "a:b:c:d:e:f"}}), "event_id must have 1 to 5 parts joined by ':'"},
        {with(all[2], {{"event_id", "a::b"}}), "event_id part '' is empty"},
        {with(all[3], {{"value", "1.5"}}), "value is not a number"},
        {without(all[5], "attempt_num"), "missing attempt_num"},
        {with(all[4], {{"event_id", "Begin:level"}}), "event_id starts with 'Begin'"},
        {with(all[4], {{"event_id", "Start"}}), "event_id must have 2 to 4 parts"},
        {without(all[7], "amount"), "missing amount"},
        {with(all[7], {{"event_id", "Source:Coins:Reward"}}), "event_id must have 4 to 4 parts"},
        {with(all[8], {{"event_id", "Spend:Coins:Skin:Blaze"}}), "event_id starts with 'Spend'"},
        {without(all[9], "transaction_num"), "missing transaction_num"},
        {with(all[9], {{"currency", "usd"}}), "currency must be 3 capital letters"},
        {without(all[10], "message"), "missing message"},
        {with(all[10], {{"severity", "fatal"}}), "severity 'fatal' is not"},
        {without(all[11], "ad_placement"), "missing ad_placement"},
        {with(all[11], {{"ad_sdk_name", "velto/ad"}}), "ad_sdk_name has characters outside"},
        {Json("design"), "not a JSON object"},
    };
    // The store is not emptied between cases, so the total grows by two each time: 26 cases leave
    // 52 events. The two valid ones are identical in every batch and still count, as no batch id
    // is sent.
    std::size_t expectedStored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event.dump());
        // A valid event on either side of the bad one.
        const Json batch = Json::array({all[2], c.event, all[4]});
        auto res = post("events", batch.dump());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
        const Json answer = Json::parse(res->body, nullptr, false);
        ASSERT_TRUE(answer.is_object()) << res->body;
        // rfind with position 0 can match only at the start, so this is a prefix test; the index
        // in the message counts from 0.
        EXPECT_EQ(answer["detail"].get<std::string>().rfind("event 1: " + c.problem, 0), 0u) << answer["detail"];
        EXPECT_EQ(answer["accepted"], 2);
        // The error text is copied from the answer, so this line checks the shape: exactly one
        // entry, with index 1 and no further fields. The wording is checked through detail above.
        EXPECT_EQ(answer["rejected"], Json::array({{{"index", 1}, {"error", answer["rejected"][0]["error"]}}}));
        expectedStored += 2;
    }
    EXPECT_EQ(stored().size(), expectedStored);
}

TEST_P(CollectorTest, TheSecretKeyNeverReachesTheLog) {
    // Created before the service is started again, so that lines from its start are captured as
    // well.
    engine::LogCapture log;
    project_service::ServiceOptions options;
    options.logRequests = true;
    startService(options);
    // Three paths that log differently if at all: an accepted batch, one with an empty event, and
    // one with a wrong signature.
    post("events", everyCategory().dump());
    post("events", Json::array({Json::object()}).dump());
    post("events", "[]", true, kGameKey, "wrong");
    // Request lines are written after the answer: the workers must be done.
    service->stop();
    // Without this the two checks below would also pass on an empty log.
    EXPECT_FALSE(log.entries().empty());
    EXPECT_FALSE(log.contains(kSecretKey));
    // The first eight characters of kSecretKey, to catch a shortened key too; change both
    // together.
    EXPECT_FALSE(log.contains("00285b94"));
}

// A client sends a batch again when the answer was lost; the collector keeps
// one copy and answers the repeat as it answered the first.
TEST_P(CollectorTest, ARepeatedBatchIdStoresNothingAndIsAnsweredAsTheFirst) {
    const Json good = everyCategory();
    for (int i = 0; i < 3; ++i) {
        auto res = postBatch(good, "batch-7f3a");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200) << res->body;
    }
    // Three sends, one copy: 12 events.
    EXPECT_EQ(stored().size(), good.size());

    Json partly = Json::array({annotated("user"), with(annotated("design"), {{"event_id", ""}})});
    auto first = postBatch(partly, "batch-partly");
    auto again = postBatch(partly, "batch-partly");
    ASSERT_TRUE(first && again);
    EXPECT_EQ(first->status, 400);
    EXPECT_EQ(again->status, 400);
    // The repeat gets the same body, although its valid event was already stored. A batch with
    // rejected events is therefore remembered by its id too.
    EXPECT_EQ(again->body, first->body);
    EXPECT_EQ(stored().size(), good.size() + 1);

    // A new id, or none (older clients), is a new batch.
    EXPECT_EQ(postBatch(good, "batch-8c01")->status, 200);
    EXPECT_EQ(post("events", good.dump())->status, 200);
    // 12 from the first batch, 1 from the partly valid one, then 12 each for the new id and for no
    // id: 37.
    EXPECT_EQ(stored().size(), 3 * good.size() + 1);

    // Empty, too long, with a blank, with a semicolon. The batch itself is valid, so only the id
    // can cause the 400.
    for (const std::string bad : {std::string(""), std::string(65, 'b'), std::string("a b"), std::string("a;b")}) {
        SCOPED_TRACE(bad);
        auto res = postBatch(good, bad);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400);
    }
    EXPECT_EQ(stored().size(), 3 * good.size() + 1);
}

// No store of JSON takes a NUL character in a text; the event is refused
// like any other bad one and the rest of its batch stored.
TEST_P(CollectorTest, AnEventWithANulInATextIsRefused) {
    // The explicit length 3 keeps the NUL; without it the string would end at "a". The third event
    // holds a backslash followed by u0000 as six ordinary characters, which must pass, so
    // searching the raw JSON for that sequence would refuse too much.
    const Json batch = Json::array({with(annotated("design"), {{"event_id", "fine"}}),
                                    with(annotated("design"), {{"event_id", "nul"}, {"note", std::string("a\0b", 3)}}),
                                    with(annotated("design"), {{"event_id", "backslash"}, {"note", "\\u0000"}})});
    auto res = post("events", batch.dump());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400) << res->body;
    EXPECT_EQ(Json::parse(res->body)["rejected"], Json::array({{{"index", 1}, {"error", "a text holds a NUL character"}}}));
    const auto events = stored();
    ASSERT_EQ(events.size(), 2u);
    // Position 1 in the store is the third event sent, since the second was refused.
    EXPECT_EQ(Json::parse(events[1].json)["note"], "\\u0000");
}
