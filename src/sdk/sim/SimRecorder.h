#pragma once
// What the ad-network stand-ins were asked and what they answered: every SDK
// call (name and arguments, application keys masked) and every callback
// delivered (name, arguments, engine time, thread). Tests assert orders on
// it; two runs with the same seed and profile give the same trace(). It also
// reports the live subscribers of each network's callbacks, for the checks
// that an app that went away left nothing subscribed. Thread-safe.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace sdk::sim {

struct RecordedEntry {
    enum class Kind { Call, Callback };
    Kind kind = Kind::Call;
    std::string network; // "admob", "ironsource"
    std::string name;
    std::string args;
    double time = 0; // engine unscaled seconds
    std::thread::id thread;
    bool mainThread = true;

    // "12.350 admob callback interstitial.loaded(...) [main]"
    std::string line() const;
};

class SimRecorder {
public:
    void call(std::string_view network, std::string_view name, std::string_view args = {});
    void callback(std::string_view network, std::string_view name, std::string_view args = {});

    std::vector<RecordedEntry> entries() const;
    std::vector<RecordedEntry> entries(std::string_view network) const;
    // Names of the entries of one network and kind, in order.
    std::vector<std::string> names(std::string_view network, RecordedEntry::Kind kind) const;
    // Whether the named call or callback was recorded (any arguments).
    bool has(std::string_view network, std::string_view name) const;
    int count(std::string_view network, std::string_view name) const;
    // The last recorded entry of that name; empty name when none.
    RecordedEntry last(std::string_view network, std::string_view name) const;
    // Every entry's line, one per line: the determinism check compares these.
    std::string trace() const;
    void clear();

    // A network registers how to count the listeners on its callbacks.
    using SubscriberCount = std::function<std::map<std::string, int>()>;
    void setSubscriberCount(std::string_view network, SubscriberCount count);
    // Callback name → live listeners, for one network.
    std::map<std::string, int> liveSubscribers(std::string_view network) const;
    int totalLiveSubscribers() const;

    // Set by the engine's sim system: where times come from and which thread is main.
    void setClock(std::function<double()> now, std::thread::id mainThread);

    // Application keys, signatures: the first four characters of longer
    // texts, then stars; short ones are hidden whole.
    static std::string mask(std::string_view secret);

private:
    void add(RecordedEntry::Kind kind, std::string_view network, std::string_view name, std::string_view args);

    mutable std::mutex m_mutex;
    std::vector<RecordedEntry> m_entries;
    std::map<std::string, SubscriberCount, std::less<>> m_counts;
    std::function<double()> m_now;
    std::thread::id m_main = std::this_thread::get_id();
};

} // namespace sdk::sim
