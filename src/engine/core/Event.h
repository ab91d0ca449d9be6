#pragma once
// Multicast event: an ordered list of listeners invoked together.
// Listeners may add or remove listeners (themselves included) while the event
// runs: a removed listener that has not run yet is skipped, one added during
// the invoke first runs on the next invoke.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;

template <class... Args>
class Event {
public:
    using Callback = std::function<void(Args...)>;

    // `key` identifies the listener for remove(key), like removing a bound
    // method by identity; adding the same key twice adds two listeners.
    ListenerId add(Callback fn, const void* key = nullptr) {
        ListenerId id = ++m_nextId;
        m_listeners.push_back({id, key, std::move(fn), false});
        return id;
    }

    bool remove(ListenerId id) {
        for (auto& l : m_listeners) {
            if (l.id == id && !l.removed) return markRemoved(l);
        }
        return false;
    }

    // Removes the most recently added listener registered with `key`.
    bool remove(const void* key) {
        for (auto it = m_listeners.rbegin(); it != m_listeners.rend(); ++it) {
            if (it->key == key && !it->removed) return markRemoved(*it);
        }
        return false;
    }

    // Removes every listener registered with `key`; how many there were.
    int removeAll(const void* key) {
        int n = 0;
        for (auto& l : m_listeners) {
            if (l.key != key || l.removed) continue;
            l.removed = true;
            ++n;
        }
        if (n > 0 && m_depth == 0) compact();
        return n;
    }

    void removeAll() {
        if (m_depth == 0) {
            m_listeners.clear();
            return;
        }
        for (auto& l : m_listeners) l.removed = true;
    }

    bool contains(const void* key) const {
        for (const auto& l : m_listeners) {
            if (l.key == key && !l.removed) return true;
        }
        return false;
    }

    int listenerCount() const {
        int n = 0;
        for (const auto& l : m_listeners) n += l.removed ? 0 : 1;
        return n;
    }
    bool empty() const { return listenerCount() == 0; }

    void invoke(Args... args) {
        ++m_depth;
        const std::size_t count = m_listeners.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (m_listeners[i].removed) continue;
            // Copy: the listener may remove itself, and a later add may reallocate.
            Callback fn = m_listeners[i].fn;
            fn(args...);
        }
        if (--m_depth == 0) compact();
    }

private:
    struct Listener {
        ListenerId id;
        const void* key;
        Callback fn;
        bool removed;
    };

    bool markRemoved(Listener& l) {
        l.removed = true;
        if (m_depth == 0) compact();
        return true;
    }

    void compact() {
        std::erase_if(m_listeners, [](const Listener& l) { return l.removed; });
    }

    std::vector<Listener> m_listeners;
    ListenerId m_nextId = 0;
    int m_depth = 0;
};

} // namespace engine
