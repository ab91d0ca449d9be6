/*
 * Turns game calls into analytics events, stores them on disk and sends them to a collector in
 * batches. Initialize must come first: it picks the keys, loads the saved state and the queue, and
 * opens a session. The event calls then check their arguments, add the common fields and queue the
 * result. AnalyticsSystem::poll takes in a finished answer and starts the next request through
 * flush, one at a time: an init for the session, then batches of events. Events leave the queue
 * when the collector has accepted them or refused them as invalid, or when the queue overflows.
 */
#include "sdk/analytics/GameAnalytics.h"

#include "engine/json/JsonText.h"

#include "sdk/analytics/AnalyticsSettings.h"
#include "sdk/analytics/CollectorCodec.h"
#include "sdk/analytics/EventQueue.h"

#include "engine/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Log.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace sdk::analytics {
namespace {

// Holds both state.json and events.jsonl, inside the engine's data folder.
constexpr const char* kFolder = "analytics";

// For log lines. Up to eight characters are starred out whole, because showing four would give
// away half the key or more; "abcdefghij" becomes "abcd****".
std::string masked(const std::string& key) {
    return key.size() <= 8 ? std::string(key.size(), '*') : key.substr(0, 4) + "****";
}

// What survives a launch besides the queue: who the player is, how many
// sessions there were, and the attempts at each progression.
struct SavedState {
    std::string userId;
    int sessionNum = 0;
    // Starts counted per progression path, such as "world:level", since that path was last
    // completed.
    std::map<std::string, int> attempts;
    // The batch being sent, until the collector answers for it: retried as
    // it was, under the same id, so the collector stores it once even when an
    // answer was lost (and across a restart).
    struct PendingBatch {
        std::string id;
        // Count and digest together describe the head of the queue; if either no longer fits, the
        // batch cannot be repeated and its id is given up.
        std::size_t count = 0;
        std::string digest; // LinesDigest of its events
    } pending;
};

// The client's whole running state, kept as one engine service and reached through running(). The
// public functions and poll both work on it without locks, so they belong on the same thread.
class AnalyticsSystem final : public engine::EngineSystem {
public:
    bool initialized = false;
    // Stops sending but not queueing. Initialize clears it when both keys are present and the game
    // key is fit for an address.
    bool localOnly = true;
    bool enabled = true; // the collector's answer to init
    std::string gameKey;
    std::string secretKey;
    std::string build;
    SavedState state;
    std::unique_ptr<EventQueue> queue;
    std::string sessionId;
    bool persistentUserId = true;
    double sessionStart = 0;
    bool sessionOpen = false;
    // Cleared at each session start, so that every session sends its own init before its events.
    bool sessionInitDone = false;
    // Collector time minus device time in seconds. If the collector says 1000 while the device
    // says 990, this is 10, and an event stamped 985 is sent as 995.
    std::int64_t clockOffset = 0;

    std::shared_ptr<engine::HttpOperation> inFlight;
    // Tells finished which kind of request the answer belongs to, because the response alone does
    // not say.
    enum class Sending { None, Init, Events } sending = Sending::None;
    std::size_t sendingCount = 0;
    // In unscaled engine time, so slowing or pausing the game's clock does not hold up sending.
    double nextFlush = 0;
    int failures = 0;
    // Makes the next poll flush at once instead of waiting for nextFlush.
    bool drainNow = false;

    ~AnalyticsSystem() override {
        // A transfer in flight is cancelled with the engine; its events stay queued.
        inFlight.reset();
    }

    std::filesystem::path folder() const { return engine::DataFolder::path() / kFolder; }

    std::int64_t now() const {
        const AnalyticsSettings& s = AnalyticsSettings::Get();
        if (s.Clock) return s.Clock();
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }

    // Takes over each value only if it has the expected type; otherwise that value keeps its
    // default and the rest still loads. A missing file gives a new user without a warning.
    void loadState() {
        state = {};
        // A few hundred bytes; a megabyte is no state of ours.
        const std::optional<std::string> text = engine::Files::readAllText(folder() / "state.json", 1u << 20);
        if (text) {
            nlohmann::json doc;
            std::string why;
            if (engine::json::parseDocument(*text, doc, why) && doc.is_object()) {
                if (auto it = doc.find("user_id"); it != doc.end() && it->is_string()) state.userId = *it;
                if (auto it = doc.find("session_num"); it != doc.end() && it->is_number_integer())
                    state.sessionNum = std::max(0, it->get<int>());
                if (auto it = doc.find("attempts"); it != doc.end() && it->is_object())
                    for (auto a = it->begin(); a != it->end(); ++a)
                        if (a->is_number_integer()) state.attempts[a.key()] = a->get<int>();
                if (auto it = doc.find("pending_batch"); it != doc.end() && it->is_object()) {
                    const nlohmann::json& p = *it;
                    // All three values or none: an id without a matching count and digest could
                    // not be tied to any events. A negative count is not unsigned and is refused
                    // as well.
                    if (p.value("id", nlohmann::json()).is_string() && p.value("digest", nlohmann::json()).is_string() &&
                        p.value("count", nlohmann::json()).is_number_unsigned()) {
                        state.pending = {p["id"], p["count"].get<std::size_t>(), p["digest"]};
                    }
                }
            } else {
                engine::Log::warning("Analytics: '" + (folder() / "state.json").string() +
                                     "' is damaged; starting as a new user");
            }
        }
        // Exists in memory only at this point; the saveState in beginSession puts it on disk.
        if (state.userId.empty() && persistentUserId) state.userId = RandomUuid();
    }

    // Without a persistent id the session id stands in, so events can be grouped within a session
    // but not across sessions.
    std::string userId() const { return persistentUserId ? state.userId : sessionId; }

    void saveState() {
        nlohmann::json doc = {{"session_num", state.sessionNum}};
        // While a persistent id is not allowed the key is left out, so this write also removes an
        // id stored earlier.
        if (persistentUserId && !state.userId.empty()) doc["user_id"] = state.userId;
        doc["attempts"] = nlohmann::json::object();
        for (const auto& [key, n] : state.attempts) doc["attempts"][key] = n;
        if (!state.pending.id.empty()) {
            doc["pending_batch"] = {
                {"id", state.pending.id}, {"count", state.pending.count}, {"digest", state.pending.digest}};
        }
        if (!engine::Folders::create(folder())) return;
        engine::Files::writeAllText(folder() / "state.json", doc.dump(2) + "\n");
    }

    // Reads the values at the moment of the event, not of the send, so an event that waits through
    // a restart keeps its own time, session and build.
    Annotations annotations() const {
        Annotations a;
        a.userId = userId();
        // Device time; the server's offset is added when the event is sent.
        a.clientTs = now();
        a.osVersion = RuntimeOsVersion();
        a.platform = RuntimePlatformName();
        a.sessionId = sessionId;
        a.sessionNum = state.sessionNum;
        a.build = build;
        return a;
    }

    // The result of push is not needed: an event that could not be written is still held in memory
    // and can be sent from there.
    void enqueue(nlohmann::json event) {
        if (!queue) return;
        queue->push(event.dump());
    }

    // The raised number is saved before the session queues anything, so a crash during the session
    // does not make the next launch use it again. The new session id must be set before
    // annotations() runs, because the "user" event carries it.
    void beginSession() {
        ++state.sessionNum;
        saveState();
        sessionId = RandomUuid();
        sessionStart = engine::Time::unscaledTime();
        sessionOpen = true;
        sessionInitDone = false;
        enqueue(AnnotatedEvent(annotations(), "user"));
    }

    // Does nothing when no session is open, so a pause followed by a quit queues one session_end.
    // The session id is left in place, because the event still needs it.
    void endSession() {
        if (!sessionOpen) return;
        sessionOpen = false;
        nlohmann::json e = AnnotatedEvent(annotations(), "session_end");
        // Whole seconds, rounded: 12.6 becomes 13. A negative difference counts as 0.
        e["length"] = std::int64_t(std::llround(std::max(0.0, engine::Time::unscaledTime() - sessionStart)));
        enqueue(std::move(e));
    }

    // Asked afresh for each send, so changing CollectorUrl in the settings takes effect without
    // another Initialize.
    bool canSend() const {
        return initialized && !localOnly && enabled && !AnalyticsSettings::Get().CollectorUrl.empty();
    }

    engine::HttpRequest post(const std::string& what, const std::string& json) {
        const AnalyticsSettings& s = AnalyticsSettings::Get();
        engine::HttpRequest r = engine::HttpRequest::post(s.CollectorUrl + "/v2/" + gameKey + "/" + what);
        const std::string body = Gzip(json).value_or(std::string());
        r.setBody(body, "application/json");
        r.addHeader("Content-Encoding", "gzip");
        // Signs the compressed body and not json: the signature has to match the bytes that
        // travel, and compressing again could give different ones.
        r.addHeader("Authorization", Authorization(secretKey, body));
        r.setTimeouts(10, 30);
        r.maxBodyBytes = 64u << 10;
        r.caFile = s.CollectorCaFile;
        return r;
    }

    // Starts one request at most and returns without waiting; the answer is handled in a later
    // poll. Calling it while a request is in flight changes nothing.
    void flush() {
        if (!canSend() || inFlight) return;
        // The init answer supplies the clock offset and the on/off switch, so events wait for it.
        // Once it succeeds, finished sets drainNow and the next flush gets past this point.
        if (!sessionInitDone) {
            nlohmann::json init = {{"platform", RuntimePlatformName()},
                                   {"os_version", RuntimeOsVersion()},
                                   {"sdk_version", "rest api v2"}};
            inFlight = engine::HttpClient::get().send(post("init", init.dump()));
            sending = Sending::Init;
            return;
        }
        if (!queue || queue->size() == 0) return;
        const AnalyticsSettings& s = AnalyticsSettings::Get();
        std::vector<std::string> batch = queue->front(s.BatchEvents, s.BatchBytes);
        if (!state.pending.id.empty()) {
            // Asks for the old count with no byte limit, so changed batch settings cannot alter a
            // retry. With a pending count of 40, the 40 oldest lines are taken and must give the
            // stored digest.
            std::vector<std::string> same = queue->front(state.pending.count, SIZE_MAX);
            if (same.size() == state.pending.count && LinesDigest(same) == state.pending.digest) batch = std::move(same);
            else state.pending = {}; // its events are gone (dropped past the cap): a new batch
        }
        if (state.pending.id.empty()) {
            // The id is saved before the request goes out, so after a crash the next launch finds
            // it and repeats the batch under it. The digest covers the lines as queued, without
            // the clock offset, so a different offset later does not break the match.
            state.pending = {RandomUuid(), batch.size(), LinesDigest(batch)};
            saveState();
        }
        nlohmann::json events = nlohmann::json::array();
        for (const std::string& line : batch) {
            nlohmann::json e;
            // The queue keeps only lines that parsed, so this holds unless the file changed under it.
            if (std::string why; !engine::json::parseDocument(line, e, why)) continue;
            if (auto ts = e.find("client_ts"); ts != e.end() && ts->is_number_integer())
                *ts = ts->get<std::int64_t>() + clockOffset;
            events.push_back(std::move(e));
        }
        const std::string json = events.dump();
        engine::HttpRequest request = post("events", json);
        request.addHeader("Idempotency-Key", state.pending.id);
        inFlight = engine::HttpClient::get().send(request);
        sending = Sending::Events;
        // Counts the lines taken from the queue, including any skipped above, so those leave the
        // queue with the rest of the batch.
        sendingCount = batch.size();
    }

    // Before the events leave the queue: a crash in between sends them again
    // under a new id (stored twice) rather than a later batch under this one.
    void forgetPending() {
        state.pending = {};
        saveState();
    }

    // Doubles the wait with each failure in a row. With FlushSeconds 5 and MaxRetrySeconds 60 the
    // waits are 10, 20, 40 and then 60, since 80 is over the limit. The exponent stops at 10 to
    // keep the product in range however long the outage lasts.
    void retryLater(const std::string& why) {
        ++failures;
        const AnalyticsSettings& s = AnalyticsSettings::Get();
        const double wait = std::min(s.MaxRetrySeconds, s.FlushSeconds * std::pow(2.0, std::min(failures, 10)));
        nextFlush = engine::Time::unscaledTime() + wait;
        engine::Log::warning("Analytics: " + why + "; " + std::to_string(queue ? queue->size() : 0) +
                             " event(s) stay queued, next try in " + std::to_string(int(wait)) + " s");
    }

    // Decides what an answer means for the queue: success or a 400 removes the batch, a 413 splits
    // it, and other failures keep it and set a later try.
    void finished(const engine::HttpResponse& r) {
        const Sending was = sending;
        sending = Sending::None;
        if (!r.succeeded()) {
            // No return here: it goes on to retryLater, so the events stay queued while the keys
            // are refused.
            if (r.status == 401) {
                engine::Log::error("Analytics: the collector refused this game's keys (401)");
            } else if (was == Sending::Events && r.status == 400) {
                // The collector will never take this batch; holding it would block every later event.
                engine::Log::error("Analytics: the collector rejected a batch of " + std::to_string(sendingCount) +
                                   " event(s) as invalid (400); dropping it");
                forgetPending();
                queue->removeFront(sendingCount);
                drainNow = true;
                return;
            } else if (was == Sending::Events && r.status == 413 && sendingCount > 1) {
                // Halves from the size actually sent: 100 becomes 50, then 25 if that is refused
                // too. The smaller limit stays in the settings, so later batches keep to it.
                AnalyticsSettings::Get().BatchEvents = std::max<std::size_t>(1, sendingCount / 2);
                state.pending = {}; // not stored: sent again smaller, under a new id
                drainNow = true;
                return;
            }
            retryLater(std::string("sending failed (") + engine::httpResultName(r.result) +
                       (r.status ? ", status " + std::to_string(r.status) : std::string()) + ")");
            return;
        }
        failures = 0;
        if (was == Sending::Init) {
            nlohmann::json doc;
            std::string why;
            // An init answer that cannot be read leaves the switch and the offset as they were,
            // and the session still goes on to send events.
            if (engine::json::parseDocument(r.body, doc, why) && doc.is_object()) {
                if (auto it = doc.find("enabled"); it != doc.end() && it->is_boolean()) enabled = *it;
                if (auto it = doc.find("server_ts"); it != doc.end() && it->is_number_integer())
                    clockOffset = it->get<std::int64_t>() - now();
            }
            sessionInitDone = true;
            if (!enabled) engine::Log::warning("Analytics: the collector has switched this game off; events stay queued");
            drainNow = true;
            return;
        }
        forgetPending();
        queue->removeFront(sendingCount);
        engine::Log::info("Analytics: sent " + std::to_string(sendingCount) + " event(s)");
        // A backlog goes out batch after batch instead of one batch per interval.
        drainNow = queue->size() > 0;
    }

    // Collects a finished answer first, then may start the next request in the same call.
    void poll() override {
        if (inFlight && inFlight->isDone()) {
            const engine::HttpResponse response = inFlight->response();
            // Cleared before the answer is handled; otherwise the check below would still see a
            // request and put off the next one.
            inFlight.reset();
            finished(response);
        }
        if (!initialized || inFlight) return;
        if (drainNow || engine::Time::unscaledTime() >= nextFlush) {
            drainNow = false;
            // The interval starts again only when it has run out. A flush asked for by drainNow
            // before then leaves the regular time alone.
            if (engine::Time::unscaledTime() >= nextFlush)
                nextFlush = engine::Time::unscaledTime() + AnalyticsSettings::Get().FlushSeconds;
            flush();
        }
    }
};

// Null when there is no engine, which each public function has to allow for.
AnalyticsSystem* running() {
    engine::Engine* e = engine::Engine::tryGet();
    return e ? &e->service<AnalyticsSystem>() : nullptr;
}

// The running SDK, or null (with a warning) before Initialize.
AnalyticsSystem* ready(const char* what) {
    AnalyticsSystem* s = running();
    if (s && s->initialized) return s;
    engine::Log::warning(std::string("Analytics: ") + what + " before Initialize is ignored");
    return nullptr;
}

} // namespace

// Runs once per engine; a second call keeps the first keys. State and queue are loaded before
// beginSession, which carries on the session count and needs a queue for its first event.
void GameAnalytics::Initialize(int platformEntry) {
    AnalyticsSystem* s = running();
    if (!s) return;
    if (s->initialized) {
        engine::Log::warning("Analytics: already initialised; the second Initialize is ignored");
        return;
    }
    const AnalyticsSettings& settings = AnalyticsSettings::Get();
    const PlatformKeys* keys = settings.Entry(platformEntry);
    // An index without an entry gives empty keys, which leads to local-only mode below and not to
    // a failure.
    s->gameKey = keys ? keys->GameKey : "";
    s->secretKey = keys ? keys->SecretKey : "";
    s->build = settings.EffectiveBuild();
    s->localOnly = s->gameKey.empty() || s->secretKey.empty();
    if (s->localOnly) {
        // Events are still recorded in this mode, so a later launch with valid keys sends them.
        engine::Log::warning("Analytics: no game key or secret key for this build; events are kept on this device only");
    } else if (!IsValidIdPart(s->gameKey) || s->gameKey.find(' ') != std::string::npos) {
        // The key becomes part of the collector's address.
        engine::Log::warning("Analytics: the game key is not a plain key; events are kept on this device only");
        s->localOnly = true;
    }
    s->loadState();
    s->queue = std::make_unique<EventQueue>(s->folder() / "events.jsonl", settings.QueueCapacity);
    s->queue->load();
    // Set before beginSession, though the log line below comes first, so the count it shows is
    // what earlier launches left behind.
    s->initialized = true;
    s->nextFlush = engine::Time::unscaledTime() + settings.FlushSeconds;
    engine::Log::info("Analytics: initialised (game key " + masked(s->gameKey) + ", build " + s->build + ", " +
                      std::to_string(s->queue->size()) + " event(s) waiting)");
    s->beginSession();
    // Whatever a previous launch left behind goes out now.
    s->drainNow = true;
}

bool GameAnalytics::IsInitialized() {
    AnalyticsSystem* s = running();
    return s && s->initialized;
}

// May be called before Initialize: then only the flag changes, and loadState and saveState follow
// it when they run.
void GameAnalytics::SetPersistentUserId(bool allowed) {
    AnalyticsSystem* s = running();
    if (!s || s->persistentUserId == allowed) return;
    s->persistentUserId = allowed;
    if (allowed) {
        engine::Log::info("Analytics: the player's id is kept across sessions");
    } else {
        engine::Log::info("Analytics: no persistent user id (storage refused or opted out): each session sends its "
                          "own id, and no advertising id");
    }
    if (!s->initialized) return;
    // A refusal forgets the stored id; a later consent starts a new one, unlinked to the sessions between.
    s->state.userId = allowed ? RandomUuid() : std::string();
    s->saveState();
}

// Without an engine the answer is true, the same as the field's default.
bool GameAnalytics::PersistentUserId() {
    AnalyticsSystem* s = running();
    return !s || s->persistentUserId;
}

std::string GameAnalytics::CurrentUserId() {
    AnalyticsSystem* s = running();
    return s && s->initialized ? s->userId() : std::string();
}

void GameAnalytics::NewDesignEvent(std::string_view eventId) {
    AnalyticsSystem* s = ready("a design event");
    if (!s) return;
    if (!IsValidEventId(eventId)) {
        engine::Log::warning("Analytics: design event id '" + std::string(eventId) + "' is not valid; not sent");
        return;
    }
    nlohmann::json e = AnnotatedEvent(s->annotations(), "design");
    e["event_id"] = std::string(eventId);
    s->enqueue(std::move(e));
}

// JSON has no form for infinity or NaN, and the library would write null in their place, so such
// values are refused along with bad ids.
void GameAnalytics::NewDesignEvent(std::string_view eventId, float value) {
    AnalyticsSystem* s = ready("a design event");
    if (!s) return;
    if (!IsValidEventId(eventId) || !std::isfinite(value)) {
        engine::Log::warning("Analytics: design event '" + std::string(eventId) + "' is not valid; not sent");
        return;
    }
    nlohmann::json e = AnnotatedEvent(s->annotations(), "design");
    e["event_id"] = std::string(eventId);
    e["value"] = double(value);
    s->enqueue(std::move(e));
}

namespace {

// Shared by both public overloads. A path started twice gives attempt_num 2 on the next event with
// another status; Complete then removes the count, so the next Start begins again from 1.
void progression(ProgressionStatus status, std::string_view p1, std::optional<std::string_view> p2,
                 std::optional<int> score) {
    AnalyticsSystem* s = ready("a progression event");
    if (!s) return;
    if (!IsValidIdPart(p1) || (p2 && !IsValidIdPart(*p2))) {
        engine::Log::warning("Analytics: progression '" + std::string(p1) + "' is not valid; not sent");
        return;
    }
    std::string path(p1);
    if (p2) path += ":" + std::string(*p2);
    nlohmann::json e = AnnotatedEvent(s->annotations(), "progression");
    e["event_id"] = std::string(ToText(status)) + ":" + path;
    // Adds the path with 0 if it is new, so an ending without a Start reports attempt 1 through
    // the max below. The reference must not be used after the erase.
    int& attempts = s->state.attempts[path];
    if (status == ProgressionStatus::Start) {
        ++attempts;
    } else {
        e["attempt_num"] = std::max(1, attempts);
        if (status == ProgressionStatus::Complete) s->state.attempts.erase(path);
    }
    if (score) e["score"] = *score;
    // Saves the new count before the event is queued, so the attempts survive a restart.
    s->saveState();
    s->enqueue(std::move(e));
}

} // namespace

void GameAnalytics::NewProgressionEvent(ProgressionStatus status, std::string_view progression01, int score) {
    progression(status, progression01, std::nullopt, score);
}

void GameAnalytics::NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                        std::string_view progression02) {
    progression(status, progression01, progression02, std::nullopt);
}

void GameAnalytics::NewResourceEvent(ResourceFlow flow, std::string_view currency, float amount,
                                     std::string_view itemType, std::string_view itemId) {
    AnalyticsSystem* s = ready("a resource event");
    if (!s) return;
    // Checked one by one because they are joined with ':' below; a ':' inside one of them would
    // shift the parts of the id. The sign of amount is not checked: it comes from flow, so 5 and
    // -5 both become -5 for a Sink.
    if (!IsValidIdPart(currency) || !IsValidIdPart(itemType) || !IsValidIdPart(itemId) || !std::isfinite(amount)) {
        engine::Log::warning("Analytics: resource event for '" + std::string(currency) + "' is not valid; not sent");
        return;
    }
    nlohmann::json e = AnnotatedEvent(s->annotations(), "resource");
    e["event_id"] = std::string(ToText(flow)) + ":" + std::string(currency) + ":" + std::string(itemType) + ":" +
                    std::string(itemId);
    // Spending is negative on the service's side.
    e["amount"] = double(flow == ResourceFlow::Sink ? -std::abs(amount) : std::abs(amount));
    s->enqueue(std::move(e));
}

void GameAnalytics::NewAdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement) {
    AnalyticsSystem* s = ready("an ad event");
    if (!s) return;
    // These two are sent as separate fields, not as an id, but they keep to the same character
    // rule.
    if (!IsValidIdPart(sdkName) || !IsValidIdPart(placement)) {
        engine::Log::warning("Analytics: ad event for '" + std::string(placement) + "' is not valid; not sent");
        return;
    }
    nlohmann::json e = AnnotatedEvent(s->annotations(), "ads");
    e["ad_action"] = ToText(action);
    e["ad_type"] = ToText(type);
    e["ad_sdk_name"] = std::string(sdkName);
    e["ad_placement"] = std::string(placement);
    s->enqueue(std::move(e));
}

void GameAnalytics::NewImpressionEvent(std::string_view networkName, std::string_view networkVersion,
                                       const nlohmann::json& impressionData) {
    AnalyticsSystem* s = ready("an impression event");
    if (!s) return;
    // Name and version need only be non-empty, and the data any JSON object; its contents are
    // passed on as given.
    if (networkName.empty() || networkVersion.empty() || !impressionData.is_object()) {
        engine::Log::warning("Analytics: impression event of '" + std::string(networkName) + "' is not valid; not sent");
        return;
    }
    nlohmann::json e = AnnotatedEvent(s->annotations(), "impression");
    e["ad_network_name"] = std::string(networkName);
    e["ad_network_version"] = std::string(networkVersion);
    e["impression_data"] = impressionData;
    s->enqueue(std::move(e));
}

// A pause ends the session and a return starts a new one with its own id and number. session_end
// is queued before the flush so that it can go with that batch. A return without an earlier pause
// finds the session open and does nothing.
void GameAnalytics::OnApplicationPause(bool paused) {
    AnalyticsSystem* s = running();
    if (!s || !s->initialized) return;
    if (paused) {
        s->endSession();
        s->flush();
    } else if (!s->sessionOpen) {
        s->beginSession();
        s->drainNow = true;
    }
}

// The flush only starts a request and does not wait for it; events not confirmed by then stay in
// the journal for the next launch.
void GameAnalytics::OnApplicationQuit() {
    AnalyticsSystem* s = running();
    if (!s || !s->initialized) return;
    s->endSession();
    s->flush();
}

// Skips the wait for nextFlush, including a longer one set after a failure, but still obeys the
// conditions in canSend.
void GameAnalytics::Flush() {
    if (AnalyticsSystem* s = running(); s && s->initialized) s->flush();
}

std::size_t GameAnalytics::QueuedCount() {
    AnalyticsSystem* s = running();
    return s && s->queue ? s->queue->size() : 0;
}

std::uint64_t GameAnalytics::DroppedCount() {
    AnalyticsSystem* s = running();
    return s && s->queue ? s->queue->droppedCount() : 0;
}

bool GameAnalytics::IsSending() {
    AnalyticsSystem* s = running();
    return s && s->inFlight;
}

// True while a request is in flight or the next poll is due to start one. Events that merely wait
// for the regular interval do not count, so a caller can wait on this without waiting for an empty
// queue.
bool GameAnalytics::HasPendingSend() {
    AnalyticsSystem* s = running();
    return s && s->initialized && s->canSend() && (s->inFlight || s->drainNow);
}

} // namespace sdk::analytics
