#pragma once
// Stand-in of the analytics service's SDK. It stamps design, progression,
// resource and ad events with the service's default annotations, keeps them
// in an on-disk queue in the data folder ("analytics/events.jsonl") that
// survives a crash, and sends them in batches to the collector in its public
// REST API v2: POST <collector>/v2/<game key>/init once per session, then
// /v2/<game key>/events with a gzipped JSON array and an Authorization header
// (base64 HMAC-SHA256 of the sent bytes under the secret key). Sends happen
// every few seconds, at pause and at quit; a failed send keeps the events
// and retries later. Without keys the events stay on this device.
//
// The secret key never reaches a log or a file. Main thread only; the state
// belongs to the running engine.

#include "sdk/analytics/AnalyticsEvents.h"

#include "engine/core/Component.h"

#include <string>

namespace sdk::analytics {

class GameAnalytics {
public:
    // Starts the SDK with the keys of the settings' entry `platformEntry`
    // (AnalyticsSettings) and begins a session. A second call is ignored.
    static void Initialize(int platformEntry);
    static bool IsInitialized();
    // Whether the player's id may be kept on the device and sent across
    // sessions (the default). Without it the events carry the session's id as
    // the user id and no id is stored; a stored one is removed. Applies
    // before or after Initialize, to every later event; logged when it changes.
    static void SetPersistentUserId(bool allowed);
    static bool PersistentUserId();
    // The user id later events carry (empty before Initialize).
    static std::string CurrentUserId();

    static void NewDesignEvent(std::string_view eventId);
    static void NewDesignEvent(std::string_view eventId, float value);
    static void NewProgressionEvent(ProgressionStatus status, std::string_view progression01, int score);
    static void NewProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                    std::string_view progression02);
    static void NewResourceEvent(ResourceFlow flow, std::string_view currency, float amount,
                                 std::string_view itemType, std::string_view itemId);
    static void NewAdEvent(AdAction action, AdType type, std::string_view sdkName, std::string_view placement);
    // An impression-level revenue event (category "impression"): the
    // network's name and version and its impression record as it reports it.
    static void NewImpressionEvent(std::string_view networkName, std::string_view networkVersion,
                                   const nlohmann::json& impressionData);

    // Pausing ends the session and sends what is queued; resuming begins a new one.
    static void OnApplicationPause(bool paused);
    // Ends the session and sends what is queued (what does not leave in time
    // is sent at the next launch).
    static void OnApplicationQuit();
    // Sends now (unless a send is in flight).
    static void Flush();

    // Events waiting in the queue, and dropped past its cap this launch.
    static std::size_t QueuedCount();
    static std::uint64_t DroppedCount();
    static bool IsSending();
    // A send is in flight or due at once (after a quit's flush, say): false
    // once everything has gone, or a failure put the next try off.
    static bool HasPendingSend();
};

// The SDK's main component: relays the application's pause and quit.
class GameAnalyticsComponent final : public engine::Component {
public:
    void onApplicationPause(bool paused) override { GameAnalytics::OnApplicationPause(paused); }
    void onApplicationQuit() override { GameAnalytics::OnApplicationQuit(); }
};

// The SDK's special-events component (sessions of the service's own kind); nothing to do here.
class GameAnalyticsSpecialEvents final : public engine::Component {};

} // namespace sdk::analytics
