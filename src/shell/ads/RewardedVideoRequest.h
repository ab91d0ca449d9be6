#pragma once
// One reward that waits for a rewarded video: subscribes to the facade's
// completion event before asking for the video and pays at most once, and
// only for the video it asked for. The completion event carries no argument,
// so a listener left behind (an earlier request, a second tap, a video that
// was closed early) would otherwise pay for whichever video completes next.
// Hold one per reward as a member of the component that pays it, so the
// listener goes with the component.

#include <cstdint>
#include <functional>
#include <string>

namespace shell {

class RewardedVideoRequest {
public:
    RewardedVideoRequest() = default;
    ~RewardedVideoRequest();
    RewardedVideoRequest(const RewardedVideoRequest&) = delete;
    RewardedVideoRequest& operator=(const RewardedVideoRequest&) = delete;

    // Replaces any open request of this holder. False when the video could
    // not be asked for (no initialised facade): nothing is left listening.
    bool Show(const std::string& placementName, std::function<void()> onCompleted);
    // Stops listening; a video still playing then pays nothing.
    void Cancel();
    bool IsPending() const { return m_ticket != 0; }

private:
    void videoCompleted();

    std::uint64_t m_ticket = 0;
    std::function<void()> m_onCompleted;
};

} // namespace shell
