#pragma once
// Helpers shared by the source files of the facade (Adwick*.cpp).

#include <string>
#include <utility>

#include "engine/core/Event.h"
#include "shared/SharedEnums.h"
#include "mediation/core/AdCounts.h"
#include "mediation/settings/AWSettings.h"
#include "shared/SharedUtils.h"

namespace mediation {
// The process's ad counts (AdwickLifecycle.cpp).
AdCounts& adwickCounts();
}

namespace mediation::adwick {

inline void info(const std::string& text) {
    shared::SharedUtils::Log(text, shared::SharedUtils::MessageSource::AW, shared::SharedUtils::MessageTypes::Info);
}
inline void warning(const std::string& text) {
    shared::SharedUtils::Log(text, shared::SharedUtils::MessageSource::AW, shared::SharedUtils::MessageTypes::Warning);
}

// The network priority list, indexed from 0.
inline int listSize() { return int(AWSettings::GetNetworkPriority().size()); }
inline shared::Networks entryAt(int i) { return AWSettings::GetNetworkPriority()[std::size_t(i)]; }
inline bool pastEnd(int i) { return i < 0 || i >= listSize(); }

inline std::string net(shared::Networks network) { return shared::ToString(network); }
inline std::string boolText(bool value) { return value ? "True" : "False"; }

// Replaces the listeners `owner` added to `event` with `fn`; listeners that
// others added stay.
template <class F>
void replace(engine::Event<>& event, const void* owner, F&& fn) {
    event.removeAll(owner);
    event.add(std::forward<F>(fn), owner);
}
template <class F>
void add(engine::Event<>& event, const void* owner, F&& fn) {
    event.add(std::forward<F>(fn), owner);
}
inline void removeOwn(engine::Event<>& event, const void* owner) {
    event.removeAll(owner);
}

} // namespace mediation::adwick
