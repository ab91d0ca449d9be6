#pragma once
// The mediation kit's developer screen, scene "Demo": it fetches a project
// record from the project service, starts the facade with it and offers one
// button per ad operation, each enabled only while the facade reports its
// format ready. The facade's events are listed on screen as they come. One
// instance per process, kept across scene loads with its screen, so the
// reload after an app-open ad finds it working as before.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/WeakRef.h"
#include "shared/ProjectRecord.h"
#include "shared/SharedEnums.h"
#include "shared/SingletonPersistent.h"

namespace engine {
class HttpOperation;
class SceneObject;
namespace ui {
class Button;
class Text;
class Toggle;
} // namespace ui
} // namespace engine

namespace mediation {

class AW_Demo final : public shared::SingletonPersistent<AW_Demo> {
public:
    // What the scene builds the screen with.
    struct View {
        engine::ui::Text *ProductVersion = nullptr, *BundleId = nullptr, *RequestDuration = nullptr;
        engine::ui::Button *InitializeButton = nullptr, *PrivacyButton = nullptr, *ResetConsent = nullptr;
        engine::ui::Toggle* FailMediationToggle = nullptr;
        engine::ui::Button *ShowBannerButton = nullptr, *HideBannerButton = nullptr, *DestroyBannerButton = nullptr;
        engine::ui::Button *ShowInterstitialButton = nullptr, *ShowRewardedButton = nullptr;
        engine::ui::Button *ShowMRECBannerButton = nullptr, *HideMRECBannerButton = nullptr, *DestroyMRECBannerButton = nullptr;
        engine::ui::Button *ShowSpotlightButton = nullptr, *HideSpotlightButton = nullptr;
        engine::SceneObject* RewardPanel = nullptr;
        engine::ui::Text* RewardAmount = nullptr;
        engine::SceneObject* Loader = nullptr;
        engine::ui::Text* EventLog = nullptr;
    };
    // The scene's own values for the project request.
    struct SceneData {
        std::string Signature;
        int ProjectId = 0;
        shared::Platforms Platform = shared::Platforms::Google;
        std::string Version;
    };

    AW_Demo(const View& view, SceneData data);

    std::string Signature;
    int ProjectId = 0;
    shared::Platforms Platform = shared::Platforms::Google;
    std::string Version;
    float requestDuration = 0, startTime = 0, endTime = 0;
    engine::WeakRef<engine::ui::Text> ProductVersion, BundleId, RequestDuration;
    engine::WeakRef<engine::ui::Button> InitializeButton, PrivacyButton, ResetConsent;
    engine::WeakRef<engine::ui::Toggle> FailMediationToggle;
    engine::WeakRef<engine::ui::Button> ShowBannerButton, HideBannerButton, DestroyBannerButton;
    engine::WeakRef<engine::ui::Button> ShowInterstitialButton, ShowRewardedButton;
    engine::WeakRef<engine::ui::Button> ShowMRECBannerButton, HideMRECBannerButton, DestroyMRECBannerButton;
    engine::WeakRef<engine::ui::Button> ShowSpotlightButton, HideSpotlightButton;
    engine::WeakRef<engine::SceneObject> RewardPanel;
    engine::WeakRef<engine::ui::Text> RewardAmount;
    engine::WeakRef<engine::SceneObject> Loader;
    static inline bool FailMediation = false;
    shared::Project projectData;

    // The first placement of the fetched record with that name (any case).
    std::optional<shared::AdPlacement> GetPlacement(shared::PlacementNames name) const;
    // The lines of the on-screen event log, oldest first.
    const std::deque<std::string>& EventLines() const { return eventLines; }

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void Initialize();
    void OnProjectResponse(bool ok, const std::string& body, const std::string& error);
    void OnNetworksInitialized();
    void SubscribeFacadeEvents();
    void UnsubscribeAll();
    void ShowInterstitial();
    void PollRewarded();
    void OnRewardedComplete();
    void OnSpotlightHidden();
    void OnAppOpenReload(const char* line);
    void SetBannerButtons(bool shown);
    void SetMrecButtons(bool shown);
    static void SetEnabled(const engine::WeakRef<engine::ui::Button>& button, bool on);
    void Note(const std::string& event);

    View view;
    std::deque<std::string> eventLines;
    bool subscribed = false;
    bool networksListening = false;
    bool requestSent = false;
    std::shared_ptr<engine::HttpOperation> request;
};

} // namespace mediation
