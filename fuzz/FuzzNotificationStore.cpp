// The local-notifications record as the platform stand-in reads it back:
// whatever the file holds, it loads without a crash into a state the
// platform could have written (identifiers unique and non-empty, intervals
// positive, at most the platform's limit), and that state round-trips.

#include "FuzzSupport.h"

#include "sdk/native/NotificationStore.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

using sdk::native::NotificationState;
using sdk::native::NotificationStore;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const NotificationState state = NotificationStore::fromJson(text);
    fuzz::check(state.pending.size() <= NotificationStore::kMaxPending, "at most the platform's limit");
    std::set<std::string> ids;
    for (const auto& p : state.pending) {
        fuzz::check(!p.notification.identifier.empty(), "identifiers are not empty");
        fuzz::check(ids.insert(p.notification.identifier).second, "identifiers are unique");
        fuzz::check(std::isfinite(p.notification.intervalSeconds) && p.notification.intervalSeconds > 0,
                    "intervals are positive");
        fuzz::check(std::isfinite(p.nextFireTime), "fire times are numbers");
    }
    const NotificationState back = NotificationStore::fromJson(NotificationStore::toJson(state));
    fuzz::check(back.status == state.status && back.pending.size() == state.pending.size(), "the state round-trips");
    for (std::size_t i = 0; i < back.pending.size(); ++i) {
        fuzz::check(back.pending[i].notification.identifier == state.pending[i].notification.identifier &&
                        back.pending[i].nextFireTime == state.pending[i].nextFireTime,
                    "each notification round-trips");
    }
    return 0;
}
