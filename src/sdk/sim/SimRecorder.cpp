/*
 * Appends calls and callbacks to one list under a mutex and answers queries by scanning it.
 * Queries return copies, so results stay valid while other threads keep recording. The mutex isn't
 * recursive: code that holds it must not call another method that locks, and functions supplied
 * from outside are copied under the lock and run after it is released.
 */
#include "sdk/sim/SimRecorder.h"

#include <cstdio>

namespace sdk::sim {

std::string RecordedEntry::line() const {
    char time[32];
    // The local buffer hides the member of the same name, hence the explicit this.
    std::snprintf(time, sizeof time, "%.3f", this->time);
    return std::string(time) + " " + network + (kind == Kind::Call ? " call " : " callback ") + name + "(" + args +
           ") [" + (mainThread ? "main" : "worker") + "]";
}

void SimRecorder::add(RecordedEntry::Kind kind, std::string_view network, std::string_view name, std::string_view args) {
    std::function<double()> now;
    {
        std::lock_guard lock(m_mutex);
        // Copied under the lock because setClock() may replace it at the same time.
        now = m_now;
    }
    // Read outside the lock: the clock belongs to the main thread, which
    // waits while a worker delivers, so the reading is stable.
    RecordedEntry e;
    e.kind = kind;
    e.network = network;
    e.name = name;
    e.args = args;
    e.time = now ? now() : 0;
    e.thread = std::this_thread::get_id();
    // Entries are ordered by who gets this second lock first, not by their times. m_main is
    // compared under it too, since setClock() writes it.
    std::lock_guard lock(m_mutex);
    e.mainThread = e.thread == m_main;
    m_entries.push_back(std::move(e));
}

void SimRecorder::call(std::string_view network, std::string_view name, std::string_view args) {
    add(RecordedEntry::Kind::Call, network, name, args);
}

void SimRecorder::callback(std::string_view network, std::string_view name, std::string_view args) {
    add(RecordedEntry::Kind::Callback, network, name, args);
}

std::vector<RecordedEntry> SimRecorder::entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::vector<RecordedEntry> SimRecorder::entries(std::string_view network) const {
    std::lock_guard lock(m_mutex);
    std::vector<RecordedEntry> out;
    for (const auto& e : m_entries) {
        if (e.network == network) out.push_back(e);
    }
    return out;
}

std::vector<std::string> SimRecorder::names(std::string_view network, RecordedEntry::Kind kind) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& e : m_entries) {
        if (e.network == network && e.kind == kind) out.push_back(e.name);
    }
    return out;
}

bool SimRecorder::has(std::string_view network, std::string_view name) const { return count(network, name) > 0; }

// Counts calls and callbacks alike when they share a name.
int SimRecorder::count(std::string_view network, std::string_view name) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const auto& e : m_entries) n += (e.network == network && e.name == name) ? 1 : 0;
    return n;
}

RecordedEntry SimRecorder::last(std::string_view network, std::string_view name) const {
    std::lock_guard lock(m_mutex);
    // Searching from the end finds the newest match first.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->network == network && it->name == name) return *it;
    }
    return {};
}

std::string SimRecorder::trace() const {
    std::lock_guard lock(m_mutex);
    std::string out;
    // line() takes no lock, so it can be used while this one is held.
    for (const auto& e : m_entries) out += e.line() + "\n";
    return out;
}

// Drops the entries only; the clock and the subscriber counters stay registered.
void SimRecorder::clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

void SimRecorder::setSubscriberCount(std::string_view network, SubscriberCount count) {
    std::lock_guard lock(m_mutex);
    // A second registration for the same network replaces the first.
    m_counts[std::string(network)] = std::move(count);
}

std::map<std::string, int> SimRecorder::liveSubscribers(std::string_view network) const {
    SubscriberCount count;
    {
        std::lock_guard lock(m_mutex);
        if (auto it = m_counts.find(network); it != m_counts.end()) count = it->second;
    }
    // Runs unlocked, so a counter may itself use the recorder without deadlock. A network that
    // registered none gives an empty map.
    return count ? count() : std::map<std::string, int>{};
}

int SimRecorder::totalLiveSubscribers() const {
    // The names are collected first because liveSubscribers() takes the lock itself; calling it
    // inside the loop over m_counts would deadlock.
    std::vector<std::string> networks;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [name, fn] : m_counts) networks.push_back(name);
    }
    int total = 0;
    for (const auto& n : networks) {
        for (const auto& [name, live] : liveSubscribers(n)) total += live;
    }
    return total;
}

void SimRecorder::setClock(std::function<double()> now, std::thread::id mainThread) {
    std::lock_guard lock(m_mutex);
    m_now = std::move(now);
    m_main = mainThread;
}

// The length is kept: a text of 10 characters shows 4 and then 6 stars, while one of 8 becomes 8
// stars.
std::string SimRecorder::mask(std::string_view secret) {
    if (secret.size() <= 8) return std::string(secret.size(), '*');
    return std::string(secret.substr(0, 4)) + std::string(secret.size() - 4, '*');
}

} // namespace sdk::sim
