/*
 * Drives a test screen in stages, each opening the next: start wires the buttons, the first press
 * of Initialize sends one project request, its answer starts the facade, and the facade's ready
 * event enables further buttons. From then on the facade's events decide which buttons can be
 * pressed, while clicks just forward to the facade. A failed request still starts the facade, with
 * an empty record. The handlers on the facade's static events capture this component and are
 * registered with its address as key, which is how they are taken off again when it is destroyed.
 */
#include "mediation/demo/AW_Demo.h"

#include <cstdio>

#include "engine/core/Objects.h"
#include "engine/core/SceneObject.h"
#include "engine/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "mediation/core/Adwick.h"
#include "mediation/demo/ProjectDataLog.h"
#include "mediation/inspector/KitJournal.h"
#include "mediation/settings/AWSettings.h"
#include "shared/ServiceSettings.h"
#include "shared/SharedUtils.h"

namespace mediation {
using shared::Networks;
using shared::PlacementNames;
using shared::SharedUtils;

namespace {

// The on-screen log holds this many lines; a fifteenth pushes out the oldest.
constexpr std::size_t kEventLines = 14;

// The cast to unsigned char is needed because tolower is undefined for negative char values, which
// bytes above 127 can be.
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// The view's raw pointers are copied into weak references, so code that uses a widget tests it
// first; a null entry means that the scene has no such widget. The view itself is kept too, as the
// event log text is reached only through it.
AW_Demo::AW_Demo(const View& v, SceneData data)
    : Signature(std::move(data.Signature)), ProjectId(data.ProjectId), Platform(data.Platform), Version(std::move(data.Version)),
      ProductVersion(v.ProductVersion), BundleId(v.BundleId), RequestDuration(v.RequestDuration),
      InitializeButton(v.InitializeButton), PrivacyButton(v.PrivacyButton), ResetConsent(v.ResetConsent),
      FailMediationToggle(v.FailMediationToggle), ShowBannerButton(v.ShowBannerButton), HideBannerButton(v.HideBannerButton),
      DestroyBannerButton(v.DestroyBannerButton), ShowInterstitialButton(v.ShowInterstitialButton),
      ShowRewardedButton(v.ShowRewardedButton), ShowMRECBannerButton(v.ShowMRECBannerButton),
      HideMRECBannerButton(v.HideMRECBannerButton), DestroyMRECBannerButton(v.DestroyMRECBannerButton),
      ShowSpotlightButton(v.ShowSpotlightButton), HideSpotlightButton(v.HideSpotlightButton), RewardPanel(v.RewardPanel),
      RewardAmount(v.RewardAmount), Loader(v.Loader), view(v) {}

void AW_Demo::awake() {
    SingletonPersistent<AW_Demo>::awake();
    // The inspector opened from this screen then shows the session's lines from its start.
    KitJournal::Install();
}

// Does nothing for a button that is absent, so callers need not test for it.
void AW_Demo::SetEnabled(const engine::WeakRef<engine::ui::Button>& button, bool on) {
    if (button) button->setInteractable(on);
}

// Lines are kept even when the screen has no log widget, so EventLines still returns them. The
// whole text is rebuilt for each event, with a line break only between lines.
void AW_Demo::Note(const std::string& event) {
    eventLines.push_back(event);
    while (eventLines.size() > kEventLines) eventLines.pop_front();
    if (view.EventLog) {
        std::string text;
        for (const auto& line : eventLines) text += (text.empty() ? "" : "\n") + line;
        view.EventLog->setText(text);
    }
}

void AW_Demo::start() {
    // A duplicate, such as the one a reload of the scene may build, stops here: it wires no button
    // and sets none of the shared values.
    if (!IsPersistentInstance()) return;
    engine::Time::setTargetFrameRate(120);
    SharedUtils::ProjectID = 37;
    // The shared values come from the kit's settings, whereas the project request in Initialize
    // uses this component's own signature and platform from the scene.
    SharedUtils::Signature = AWSettings::GetSignature();
    SharedUtils::Platform = AWSettings::GetPlatform();
    SharedUtils::Brand = AWSettings::GetBrand();

    if (Loader) Loader->setActive(false);
    if (RewardPanel) RewardPanel->setActive(false);
    // Every button but Initialize starts disabled, since the others need a running facade.
    for (auto* b : {&PrivacyButton, &ResetConsent, &ShowBannerButton, &HideBannerButton, &DestroyBannerButton,
                    &ShowInterstitialButton, &ShowRewardedButton, &ShowMRECBannerButton, &HideMRECBannerButton,
                    &DestroyMRECBannerButton, &ShowSpotlightButton, &HideSpotlightButton})
        SetEnabled(*b, false);
    if (ProductVersion) ProductVersion->setText("v" + std::string(AWSettings::AW_Version));
    if (BundleId) BundleId->setText(std::string(engine::AppInfo::identifier()));

    // Registers a click action under this component as key and skips absent buttons. The actions
    // look the facade up at each click instead of holding a pointer, because it may not exist yet
    // when they are wired.
    auto wire = [this](const engine::WeakRef<engine::ui::Button>& button, std::function<void()> action) {
        if (button) button->onClick.add(std::move(action), this);
    };
    wire(InitializeButton, [this] { Initialize(); });
    wire(PrivacyButton, [] {
        if (Adwick* f = Adwick::Instance()) f->ShowConsentDialogue();
    });
    wire(ResetConsent, [] {});
    wire(ShowBannerButton, [] {
        if (Adwick* f = Adwick::Instance()) f->ShowBanner(0);
    });
    wire(HideBannerButton, [] {
        if (Adwick* f = Adwick::Instance()) f->HideBanner();
    });
    wire(DestroyBannerButton, [] {
        if (Adwick* f = Adwick::Instance()) f->DestroyBanner();
    });
    wire(ShowInterstitialButton, [this] { ShowInterstitial(); });
    wire(ShowRewardedButton, [] {
        if (Adwick* f = Adwick::Instance()) f->ShowRewardedVideo(shared::ToString(PlacementNames::MainMenu), 0);
    });
    wire(ShowMRECBannerButton, [] {
        if (Adwick* f = Adwick::Instance()) f->ShowMRECBanner(0);
    });
    wire(HideMRECBannerButton, [] {
        if (Adwick* f = Adwick::Instance()) f->HideMRECBanner();
    });
    wire(DestroyMRECBannerButton, [] {
        if (Adwick* f = Adwick::Instance()) f->DestroyMRECBanner();
    });
    wire(ShowSpotlightButton, [] {
        if (Adwick* f = Adwick::Instance()) f->ShowSpotlightAd();
    });
    wire(HideSpotlightButton, [] {
        if (Adwick* f = Adwick::Instance()) f->HideSpotlightAd();
    });
    if (FailMediationToggle)
        FailMediationToggle->onValueChanged.add(
            [](bool on) {
                // The flag is static, so it belongs to the process and not to one instance of the
                // screen.
                FailMediation = on;
                engine::Log::info(std::string("Fail Mediation: ") + (on ? "True" : "False"));
            },
            this);
    Note("Ready: press Initialize");
}

void AW_Demo::Initialize() {
    // One request per instance: the latch is not released after a failure, so a second press does
    // nothing. This also keeps the subscriptions below from being added twice.
    if (requestSent) return;
    requestSent = true;
    SetEnabled(InitializeButton, false);
    if (Loader) Loader->setActive(true);
    // Spotlight handlers are added before the request goes out and apart from the other facade
    // events, so a spotlight that loads before the networks report ready still enables its button.
    Adwick::OnSpotlightAdLoadSuccessEvent.add(
        [this] {
            Note("Spotlight loaded");
            SetEnabled(ShowSpotlightButton, true);
        },
        this);
    Adwick::OnSpotlightAdShownEvent.add(
        [this] {
            Note("Spotlight shown");
            SetEnabled(ShowSpotlightButton, false);
            SetEnabled(HideSpotlightButton, true);
        },
        this);
    Adwick::OnSpotlightAdHideEvent.add([this] { OnSpotlightHidden(); }, this);
    subscribed = true;

    // Real time is used so that the measured duration does not depend on the game's time scale.
    startTime = float(engine::Time::realtimeSinceStartup());
    engine::HttpRequest r = engine::HttpRequest::get(shared::ServiceSettings::Current().CoreUrl + "/pfm/project");
    r.addQuery("pid", std::to_string(ProjectId)).addQuery("platform", shared::ToString(Platform)).addQuery("version", Version);
    r.addHeader("signature", Signature);
    Note("Fetching the project record");
    // The handle is kept while the request runs and dropped first thing in OnProjectResponse.
    request = engine::HttpClient::get().send(std::move(r), *this, [this](const engine::HttpResponse& response) {
        OnProjectResponse(response.succeeded(), response.body, response.error);
    });
}

// Handles both outcomes of the request and then starts the facade in either case. An answer counts
// as a success only if the transfer succeeded and the body could be read as a project record.
void AW_Demo::OnProjectResponse(bool ok, const std::string& body, const std::string& error) {
    request.reset();
    if (ok && shared::ReadProject(body, projectData)) {
        // Both flags are set before the facade is initialised further down. A record without a
        // config leaves them at their earlier values.
        if (projectData.ProjectConfig) {
            SharedUtils::TestAds = projectData.ProjectConfig->IsTestAdsEnabled;
            SharedUtils::EnableLogs = projectData.ProjectConfig->IsLogsEnabled;
        }
        endTime = float(engine::Time::realtimeSinceStartup());
        // A request begun at 3.20 and answered at 4.45 shows as "1.25s".
        requestDuration = endTime - startTime;
        char text[32];
        std::snprintf(text, sizeof text, "%.2fs", double(requestDuration));
        if (RequestDuration) RequestDuration->setText(text);
        // The body is logged only through the masking function; keep it that way when changing
        // this line.
        engine::Log::info("Project Data: " + demo::MaskedProjectData(body));
        // The buttons follow the record this screen fetched, as the game follows its own.
        if (projectData.AdPlacements) AWSettings::SetPlacementsFromRecord(*projectData.AdPlacements);
        Note(std::string("Project record fetched in ") + text);
    } else {
        const std::string why = ok ? "the answer is no project record" : error;
        engine::Log::error(why);
        // A failed read may have filled part of the record, so it is emptied before it is passed
        // on to the facade.
        projectData = {};
        Note("Project record failed: " + why);
    }

    Adwick* facade = Adwick::Create();
    if (!facade) return;
    // With the networks already up there is no start to wait for, so the handler is called
    // directly.
    if (facade->IsInitialized()) {
        // Started before this screen asked (by the game, or an earlier visit).
        OnNetworksInitialized();
        return;
    }
    // The listener is added before the call to Initialize, so the event is caught even if it is
    // raised inside that call.
    Adwick::OnNetworksInitializeEvent.add([this] { OnNetworksInitialized(); }, this);
    networksListening = true;
    facade->Initialize(projectData.AdConfigs, projectData.CampaignsData);
}

// Reached once per instance, either from the event or directly from OnProjectResponse. The flag
// tells the two apart, as only the first has a listener to remove. The banner buttons stay
// disabled here until the first banner event arrives, while MREC can be shown at once.
void AW_Demo::OnNetworksInitialized() {
    if (networksListening) {
        Adwick::OnNetworksInitializeEvent.remove(static_cast<const void*>(this));
        networksListening = false;
    }
    if (Loader) Loader->setActive(false);
    SetEnabled(InitializeButton, false);
    SetEnabled(PrivacyButton, true);
    SetEnabled(ResetConsent, true);
    Note("Networks initialised");
    SubscribeFacadeEvents();
    SetMrecButtons(false);
    invokeRepeating([this] { PollRewarded(); }, 5, 3);
}

// Must run once per instance, or each event would be handled twice. An event added here also
// belongs in the list in UnsubscribeAll.
void AW_Demo::SubscribeFacadeEvents() {
    auto on = [this](engine::Event<>& event, std::function<void()> fn) { event.add(std::move(fn), this); };
    on(Adwick::OnBannerAdShowEvent, [this] { Note("Banner shown"); SetBannerButtons(true); });
    on(Adwick::OnBannerAdHideEvent, [this] { Note("Banner hidden"); SetBannerButtons(false); });
    on(Adwick::OnBannerAdDestroyEvent, [this] { Note("Banner destroyed"); SetBannerButtons(false); });
    on(Adwick::OnMRECBannerAdShowEvent, [this] { Note("MREC shown"); SetMrecButtons(true); });
    on(Adwick::OnMRECBannerAdHideEvent, [this] { Note("MREC hidden"); SetMrecButtons(false); });
    on(Adwick::OnMRECBannerAdDestroyEvent, [this] { Note("MREC destroyed"); SetMrecButtons(false); });
    on(Adwick::OnInterstitialAdLoadSuccessEvent, [this] { Note("Interstitial loaded"); SetEnabled(ShowInterstitialButton, true); });
    on(Adwick::OnInterstitialAdShownEvent, [this] { Note("Interstitial shown"); SetEnabled(ShowInterstitialButton, false); });
    on(Adwick::OnRewardedVideoLoadSuccessEvent, [this] { Note("Rewarded loaded"); SetEnabled(ShowRewardedButton, true); });
    on(Adwick::OnRewardedVideoOpenEvent, [this] { Note("Rewarded opened"); SetEnabled(ShowRewardedButton, false); });
    on(shared::AdMediation::OnRewardedVideoCompleteEvent, [this] { OnRewardedComplete(); });
    on(shared::AdMediation::OnAppOpenLoadFailedEvent,
       [this] { OnAppOpenReload("********************App Open Ad Failed. Reloading Scene"); });
    on(shared::AdMediation::OnAppOpenClosedEvent,
       [this] { OnAppOpenReload("********************App Open Ad Closed. Reloading Scene"); });
}

// Both ways an app-open ad can end lead here. The line must begin with exactly 20 characters of
// decoration, because the on-screen note skips that many.
void AW_Demo::OnAppOpenReload(const char* line) {
    engine::Log::info(line);
    Note(line + 20); // without the row of stars
    engine::Engine::get().scenes().loadScene("Demo");
}

// Show is the opposite of Hide and Destroy: a hidden banner can be shown again but not destroyed
// from this screen.
void AW_Demo::SetBannerButtons(bool shown) {
    SetEnabled(ShowBannerButton, !shown);
    SetEnabled(HideBannerButton, shown);
    SetEnabled(DestroyBannerButton, shown);
}

void AW_Demo::SetMrecButtons(bool shown) {
    SetEnabled(ShowMRECBannerButton, !shown);
    SetEnabled(HideMRECBannerButton, shown);
    SetEnabled(DestroyMRECBannerButton, shown);
}

// Returns a copy, or nothing when the record has no placements or no match. With duplicate names
// the earliest entry wins.
std::optional<shared::AdPlacement> AW_Demo::GetPlacement(PlacementNames name) const {
    if (!projectData.AdPlacements) return std::nullopt;
    const std::string wanted = lower(shared::ToString(name));
    for (const auto& p : *projectData.AdPlacements)
        if (lower(p.PlacementName) == wanted) return p;
    return std::nullopt;
}

void AW_Demo::ShowInterstitial() {
    Adwick* facade = Adwick::Instance();
    if (!facade) return;
    // Without a MainMenu placement (a failed fetch, say) the facade picks the network.
    const auto placement = GetPlacement(PlacementNames::MainMenu);
    const Networks network = placement ? Networks(placement->PlacementNetwork) : Networks::AUTO;
    facade->ShowInterstitial(shared::ToString(PlacementNames::MainMenu), network, 0);
}

// Only ever enables the button; the rewarded open event is what disables it. This catches an ad
// that is available without a load event having been seen here.
void AW_Demo::PollRewarded() {
    if (Adwick* f = Adwick::Instance(); f && f->IsRewardedVideoAvailable(0)) SetEnabled(ShowRewardedButton, true);
}

// The amount is made up for display and is credited nowhere in this method.
void AW_Demo::OnRewardedComplete() {
    const int coins = engine::Random::range(5, 50); // 5 to 49
    char text[64];
    std::snprintf(text, sizeof text, "You got %d coins for watching the ad.", coins);
    if (RewardAmount) RewardAmount->setText(text);
    if (RewardPanel) RewardPanel->setActive(true);
    Note("Rewarded completed");
}

void AW_Demo::OnSpotlightHidden() {
    Note("Spotlight hidden");
    Adwick* f = Adwick::Instance();
    // Show comes back only if another spotlight is ready by now; otherwise the next load event
    // enables it.
    SetEnabled(ShowSpotlightButton, f && f->IsSpotlightAdAvailable());
    SetEnabled(HideSpotlightButton, false);
}

// Removes by key, so it may run whether or not a given event was subscribed, and a duplicate that
// is destroyed does not take away the surviving instance's handlers.
void AW_Demo::UnsubscribeAll() {
    const void* key = this;
    for (engine::Event<>* e :
         {&Adwick::OnSpotlightAdLoadSuccessEvent, &Adwick::OnSpotlightAdShownEvent, &Adwick::OnSpotlightAdHideEvent,
          &Adwick::OnNetworksInitializeEvent, &Adwick::OnBannerAdShowEvent, &Adwick::OnBannerAdHideEvent,
          &Adwick::OnBannerAdDestroyEvent, &Adwick::OnMRECBannerAdShowEvent, &Adwick::OnMRECBannerAdHideEvent,
          &Adwick::OnMRECBannerAdDestroyEvent, &Adwick::OnInterstitialAdLoadSuccessEvent, &Adwick::OnInterstitialAdShownEvent,
          &Adwick::OnRewardedVideoLoadSuccessEvent, &Adwick::OnRewardedVideoOpenEvent,
          &shared::AdMediation::OnRewardedVideoCompleteEvent, &shared::AdMediation::OnAppOpenLoadFailedEvent,
          &shared::AdMediation::OnAppOpenClosedEvent}) {
        e->removeAll(key);
    }
}

// The events are static and outlive this component; a handler left behind would call into a
// destroyed object.
void AW_Demo::onDestroy() { UnsubscribeAll(); }

} // namespace mediation
