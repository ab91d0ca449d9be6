#include "shell/ads/RewardedVideoRequest.h"

#include "shared/AdMediation.h"
#include "shell/ads/AdsManager.h"

namespace shell {

using shared::AdMediation;

RewardedVideoRequest::~RewardedVideoRequest() { Cancel(); }

bool RewardedVideoRequest::Show(const std::string& placementName, std::function<void()> onCompleted) {
    Cancel();
    const std::uint64_t before = AdsManager::LastRewardedVideoRequest();
    // Set up before asking: the facade may complete the video before it returns.
    m_ticket = before + 1;
    m_onCompleted = std::move(onCompleted);
    AdMediation::OnRewardedVideoCompleteEvent.add([this] { videoCompleted(); }, this);
    AdsManager::ShowRewardedVideo(placementName);
    if (AdsManager::LastRewardedVideoRequest() == before) {
        Cancel(); // not handed to a facade, so no completion will come
        return false;
    }
    return true;
}

void RewardedVideoRequest::Cancel() {
    AdMediation::OnRewardedVideoCompleteEvent.removeAll(static_cast<const void*>(this));
    m_ticket = 0;
    m_onCompleted = nullptr;
}

void RewardedVideoRequest::videoCompleted() {
    // A later request replaced ours on screen, so the completed video is not ours.
    const bool ours = m_ticket != 0 && AdsManager::LastRewardedVideoRequest() == m_ticket;
    std::function<void()> pay = std::move(m_onCompleted);
    Cancel();
    if (ours && pay) pay();
}

} // namespace shell
