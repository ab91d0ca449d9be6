// Adwick: start-up, the network count, foreground and background, the first
// scene change, quit and the consent accessors.

#include "mediation/core/Adwick.h"

#include "engine/Engine.h"
#include "engine/core/Objects.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Preferences.h"
#include "engine/resources/Resources.h"
#include "engine/time/Time.h"
#include "mediation/adapters/AW_AdMob.h"
#include "mediation/adapters/AW_IronSource.h"
#include "mediation/analytics/AW_GameAnalytics.h"
#include "mediation/analytics/AsciiLower.h"
#include "mediation/consent/AW_AppTracking.h"
#include "mediation/consent/AW_PrivacyConsent.h"
#include "mediation/consent/ConsentPreferences.h"
#include "mediation/consent/ConsentStep.h"
#include "mediation/consent/NetworkConsent.h"
#include "mediation/core/AdwickInternal.h"
#include "mediation/core/AppOpenLoader.h"
#include "mediation/core/BackgroundAds.h"
#include "mediation/crosspromo/CrossPromoNetwork.h"
#include "mediation/settings/AWSettings.h"
#include "sdk/ironsource/IronSource.h"

namespace mediation {

using namespace adwick;
using shared::SharedUtils;

namespace {
// Takes the ad facade from creation to its first ad request and keeps it in step with the app
// afterwards. Initialize waits for the consent step, StartMediation applies the settings and picks
// the key, and four routines then start analytics and the ad networks. Every counted network
// reports to NetworkInitialized; once all have reported and no more will be started,
// CompleteNetworkCount announces it and requests the first app-open ad. The flags isInitiated
// (start-up begun) and isInitialized (all networks ready) gate the later handlers for foreground
// and scene changes. A changed consent answer goes again to whatever has been started.
AdCounts counts;
// These events are static, so listeners on them outlive any one facade. This entry drops
// everybody's listeners along with the counts, whereas onDestroy removes only the facade's own.
const engine::ProcessState::Entry kResetsThis{"mediation", [] {
    counts = {};
    Adwick::OnNetworksInitializeEvent.removeAll();
    Adwick::OnNetworksInitializeFailEvent.removeAll();
    Adwick::OnAppOpenLoadSuccessEvent.removeAll();
    Adwick::OnAppOpenShowEvent.removeAll();
    Adwick::OnBannerAdLoadSuccessEvent.removeAll();
    Adwick::OnBannerAdLoadFailedEvent.removeAll();
    Adwick::OnBannerAdShowEvent.removeAll();
    Adwick::OnBannerAdHideEvent.removeAll();
    Adwick::OnBannerAdDestroyEvent.removeAll();
    Adwick::OnMRECBannerAdLoadSuccessEvent.removeAll();
    Adwick::OnMRECBannerAdLoadFailedEvent.removeAll();
    Adwick::OnMRECBannerAdShowEvent.removeAll();
    Adwick::OnMRECBannerAdHideEvent.removeAll();
    Adwick::OnMRECBannerAdClickedEvent.removeAll();
    Adwick::OnMRECBannerAdDestroyEvent.removeAll();
    Adwick::OnInterstitialAdLoadSuccessEvent.removeAll();
    Adwick::OnInterstitialAdLoadFailedEvent.removeAll();
    Adwick::OnInterstitialAdShownEvent.removeAll();
    Adwick::OnInterstitialAdClosedEvent.removeAll();
    Adwick::OnRewardedVideoLoadSuccessEvent.removeAll();
    Adwick::OnRewardedVideoLoadFailedEvent.removeAll();
    Adwick::OnRewardedVideoOpenEvent.removeAll();
    Adwick::OnSpotlightAdLoadSuccessEvent.removeAll();
    Adwick::OnSpotlightAdShownEvent.removeAll();
    Adwick::OnSpotlightAdHideEvent.removeAll();
}};
} // namespace

AdCounts& adwickCounts() { return counts; }
const AdCounts& Adwick::Counts() { return counts; }
void Adwick::ResetCounts() { counts = {}; }

// Calling this again is harmless: the existing instance is returned, and only without one is a
// holder object made. The holder is kept across scene loads because the networks are added as
// components on it.
Adwick* Adwick::Create() {
    if (Adwick* existing = Instance()) return existing;
    engine::SceneObject* holder = engine::createObject(kObjectName);
    engine::dontDestroyOnLoad(holder);
    return holder->addComponent<Adwick>();
}

void Adwick::awake() {
    SingletonPersistent<Adwick>::awake();
    // A duplicate that is not the persistent instance stops here, so it never registers itself as
    // the mediation in place of the real one.
    if (!IsPersistentInstance()) return;
    RegisterAppOpenLoaderTemplates();
    shared::AdMediation::Register(this);
    shared::MediationStart::Register(this);
    AW_NetworkHost::Register(this);
}

void Adwick::onDestroy() {
    shared::AdMediation::Unregister(this);
    shared::MediationStart::Unregister(this);
    AW_NetworkHost::Unregister(this);
    if (listeningForScenes) {
        // The engine may already be gone during shutdown; then there is no scene event left to
        // remove the listener from.
        if (engine::Engine* e = engine::Engine::tryGet()) e->scenes().activeSceneChanged.remove(sceneListener);
        listeningForScenes = false;
    }
    // Our own listeners on the shell's static events go with us.
    removeOwn(OnAppOpenLoadSuccessEvent, this);
    removeOwn(shared::AdMediation::OnAppOpenClosedEvent, this);
    // The lambdas on these static events capture a raw this, so leaving them would let a later
    // consent or tracking answer call into a destroyed object.
    AW_AppTracking::OnAuthorizationRequestCompleted.remove(this);
    AW_PrivacyConsent::OnConsentChanged.remove(this);
}

// Gives the failed-request counter kept for the format; a value outside the enum gives 0.
int Adwick::RetryAttempt(AdFormat format) const {
    switch (format) {
    case AdFormat::AppOpen: return appOpenRetryAttempt;
    case AdFormat::Banner: return bannerRetryAttempt;
    case AdFormat::MREC: return mrecRetryAttempt;
    case AdFormat::Interstitial: return interstitialRetryAttempt;
    case AdFormat::Rewarded: return rewardedRetryAttempt;
    }
    return 0;
}

// Start-up -----------------------------------------------------------------

void Adwick::Initialize(const std::optional<std::vector<shared::AdConfig>>& config,
                        const std::optional<std::vector<shared::CampaignData>>& campaign) {
    info("Initializing Adwick plugin !");
    // Stored before the guard below, so a second call made while consent is still pending replaces
    // the data, and StartMediation then uses the newer values. Once mediation has started, a new
    // config is kept but not applied again here.
    adConfigs = config;
    campaignsData = campaign;
    if (isInitiated || listeningForConsent) return;

    // Set before the step begins, because the callback clears it. If the step finished within the
    // call and the flag were set afterwards, it would stay true and block every later Initialize.
    listeningForConsent = true;
    // The step can outlast this object, so the callback holds a weak reference and does nothing
    // once the facade is gone.
    engine::WeakRef<Adwick> self(this);
    BeginConsentStep([self](ConsentStepState state) {
        Adwick* facade = self.get();
        if (!facade) return;
        // Cleared on success and failure alike. After a failure isInitiated is still false, so
        // another Initialize can run the step again.
        facade->listeningForConsent = false;
        facade->_Privacy = AW_PrivacyConsent::Current();
        if (state == ConsentStepState::Completed) {
            facade->StartMediation();
        } else {
            SharedUtils::Log("The consent step failed: the ad networks stay off for this launch.",
                             SharedUtils::MessageSource::AW, SharedUtils::MessageTypes::Error);
        }
    });
    // Picks up the consent object while the step is still running; the callback reads it again
    // when the step ends.
    if (!_Privacy) _Privacy = AW_PrivacyConsent::Current();
}

void Adwick::StartMediation() {
    if (isInitiated) return;
    engine::Time::setTimeScale(1);
    if (engine::Engine* e = engine::Engine::tryGet()) {
        // The handle is kept because the listener is removed by it, either at the first scene
        // change or in onDestroy.
        sceneListener = e->scenes().activeSceneChanged.add(
            [this](engine::SceneInfo current, engine::SceneInfo next) { OnSceneChanged(current, next); }, this);
        listeningForScenes = true;
    }
    isInitiated = true;
    info("Initializing Mediation !");
    // Listening starts only after the consent step, so answers given during that step do not
    // trigger a resend while nothing has been started.
    AW_PrivacyConsent::OnConsentChanged.add([this] { SendConsentToNetworks(); }, this);

    if (adConfigs) {
        info("Overriding data from server !");
        AWSettings::SetMediationDataFromServer(*adConfigs);
        AWSettings::SetTestMode(SharedUtils::TestAds);
        AWSettings::SetLogs(SharedUtils::EnableLogs);
    } else {
        info("No data present on server. Reverting to default settings !");
        AWSettings::SetTestMode(false);
        AWSettings::SetLogs(false);
    }
    // Validation is off by default, and SetMediationKeys turns it on again for the test suite, so
    // this line must come first.
    AWSettings::SetValidation(false);
    // Must follow the branch above: the choice between test and live key depends on the test mode
    // set there, and the key and ad timer may come from the server data.
    SetMediationKeys();
    adTimer = AWSettings::GetAdTimer();
    StartAppTracking();
}

void Adwick::SetMediationKeys() {
    switch (AWSettings::GetPlatform()) {
    case shared::Platforms::Google:
    case shared::Platforms::Apple:
    case shared::Platforms::Amazon:
    case shared::Platforms::UDP:
        // A missing live key becomes an empty string, which MediationRoutine takes as the sign not
        // to start IronSource.
        MED_KEY = AWSettings::GetTestMode() ? AWSettings::GetTestMediationKey()
                                            : AWSettings::GetMediationKey().value_or(std::string());
        break;
    }
    if (AWSettings::GetTestMode() && AWSettings::GetTestSuite()) {
        AWSettings::SetValidation(true);
        // Set here because IronSource is started later, in MediationRoutine, and the flag has to
        // be in place before that.
        sdk::ironsource::IronSource::setMetaData("is_test_suite", "enable");
    }
}

// On Apple the routines wait for the tracking prompt's answer; on the other platforms they start
// at once.
void Adwick::StartAppTracking() {
    if (AWSettings::GetPlatform() == shared::Platforms::Apple) {
        if (!_AppTracking) {
            _AppTracking = object().addComponent<AW_AppTracking>();
            // Added before Initialize below, so an answer that arrives within that call is still
            // heard.
            AW_AppTracking::OnAuthorizationRequestCompleted.add([this](int state) { OnAppTrackingComplete(state); },
                                                                this);
        }
        _AppTracking->Initialize();
        return;
    }
    info("Platform is Android. AppTracking behavior is not needed !");
    StartInitRoutines();
}

void Adwick::OnAppTrackingComplete(int state) {
    // Removed on the first answer, so a repeated completion cannot start the routines twice.
    AW_AppTracking::OnAuthorizationRequestCompleted.remove(this);
    engine::Time::setTimeScale(1);
    switch (state) {
    case 0: info("User has not yet been asked for AppTracking !"); break;
    case 1: info("User authorized AppTracking !"); break;
    case 2: info("User denied AppTracking !"); break;
    case 3: info("User restricted AppTracking !"); break;
    default: break;
    }
    // Runs for every state: the answer is only logged here, and a denial does not keep the
    // networks from starting.
    StartInitRoutines();
}

void Adwick::StartInitRoutines() {
    // The order matters for the count: NetworksRoutine is started before MediationRoutine, and
    // both wait for one end of frame, so AdMob is counted before MediationRoutine declares the
    // count final.
    startRoutine(AnalyticsRoutine());
    startRoutine(NetworksRoutine());
    startRoutine(MediationRoutine());
    startRoutine(AttributionRoutine());
}

engine::Routine Adwick::AnalyticsRoutine() {
    co_await engine::WaitForEndOfFrame();
    info("Initializing Analytics !");
    // If the component is already on the object, it is neither added nor initialized a second
    // time.
    if (!object().getComponent<AW_GameAnalytics>()) {
        _GameAnalytics = object().addComponent<AW_GameAnalytics>();
        _GameAnalytics->Initialize();
    }
}

// Starts AdMob at the end of the first frame and the cross-promotion network a frame later. Only
// AdMob is added to maxNetworks, so the launch does not wait for cross-promotion.
engine::Routine Adwick::NetworksRoutine() {
    co_await engine::WaitForEndOfFrame();
    info("Initializing Networks !");
    if (!object().getComponent<AW_AdMob>()) {
        _AdMob = object().addComponent<AW_AdMob>();
        // Counted and listened to before Initialize, so a success reported from within that call
        // already finds its place in the count.
        ++maxNetworks;
        _AdMob->OnNetworkInitializeSuccess.add(
            [this] {
                info("AdMob Network Initialized !");
                NetworkInitialized();
            },
            this);
        _AdMob->Initialize();
    }
    // The end of the following frame.
    co_await engine::NextFrame();
    co_await engine::WaitForEndOfFrame();
    if (!AWSettings::IsAdvertisementsEnabled()) {
        info("Cannot initialize VeltoAds. Advertisements enabled: False");
        co_return;
    }
    if (_VeltoAds) co_return;
    const CrossPromoNetwork::Factory& make = CrossPromoNetwork::GetFactory();
    // The factory may be unset, which means no such network is available; that is a normal case,
    // so it is logged as information, while a factory that returns nothing gives a warning.
    if (!make) {
        info("No cross-promotion network is built in; VeltoAds is skipped.");
        co_return;
    }
    _VeltoAds = make(object());
    if (_VeltoAds)
        _VeltoAds->Initialize(campaignsData);
    else
        warning("The cross-promotion network could not be created; VeltoAds is skipped.");
}

// Starts IronSource if there is a key, then closes the count. Without a key _IronSource stays
// null, IsStarted answers false for MEDIATION, and the launch depends on the remaining networks
// alone.
engine::Routine Adwick::MediationRoutine() {
    // Read before the wait, so the stored consent state is known by the time IronSource is
    // created.
    SetGDPRConsentState();
    co_await engine::WaitForEndOfFrame();
    if (MED_KEY.empty()) {
        info("Mediation key is empty. Aborting initialization ! Please check if mediation keys exist on server.");
    } else {
        _IronSource = object().addComponent<AW_IronSource>();
        ++maxNetworks;
        _IronSource->OnNetworkInitializeSuccess.add(
            [this] {
                info("IronSource Network Initialized !");
                NetworkInitialized();
            },
            this);
        _IronSource->Initialize(MED_KEY);
    }
    // Every network that will report has been started: the count is final.
    networksStarted = true;
    // Needed although each network calls it too: AdMob may have reported earlier, while
    // networksStarted was still false. With no key, counter 1 and maximum 1, this call is the one
    // that completes the launch.
    CompleteNetworkCount();
}

engine::Routine Adwick::AttributionRoutine() { co_await engine::WaitForEndOfFrame(); }

void Adwick::NetworkInitialized() {
    ++networkCounter;
    CompleteNetworkCount();
}

void Adwick::CompleteNetworkCount() {
    // Example: AdMob reports first, with counter 1 and maximum 1, but networksStarted is false, so
    // nothing happens. IronSource then raises the maximum to 2, and only its own report, counter
    // 2, gets past this line.
    if (isInitialized || !networksStarted || networkCounter < maxNetworks) return;
    info("All (" + std::to_string(networkCounter) + ") netowrks have been initialized successfully !");
    // Set before the event, so listeners already see the networks as ready and a nested call
    // returns at the guard above.
    isInitialized = true;
    OnNetworksInitializeEvent.invoke();
    // The loader is made before the first request, so it exists by the time an app-open ad can
    // arrive.
    CreateAppOpenLoader();
    RequestAppOpen(0);
}

void Adwick::CreateAppOpenLoader() {
    const std::string path = AppOpenLoaderPath(SharedUtils::GameOrientation);
    std::shared_ptr<engine::Template> tmpl = engine::Resources::loadTemplate(path);
    if (!tmpl) {
        warning("App Open loader resource not found: " + path);
        return;
    }
    appOpenLoader = engine::instantiate(*tmpl, &object());
    // Starts hidden. When the template is missing, no loader is created and the launch goes on
    // without one.
    if (appOpenLoader) appOpenLoader->setActive(false);
}

// Running ------------------------------------------------------------------

void Adwick::OnAppStateChange(sdk::admob::AppState state) {
    const bool foreground = state == sdk::admob::AppState::Foreground;
    GenericDesignEvent(foreground ? "foreground" : "background");
    if (!foreground) {
        // An app-open ad due on the last return would otherwise show in the background.
        if (foregroundRoutine) {
            stopRoutine(foregroundRoutine);
            foregroundRoutine = 0;
            ToggleAppOpenLoader(false);
        }
        return;
    }
    // No app-open ad on return while start-up is unfinished, background ads are paused or another
    // full-screen ad is up; closing such an ad can itself bring the app to the foreground.
    if (!isInitiated || !isInitialized || BackgroundAds::IsPaused() || IsFullScreenAdActive()) return;
    ToggleAppOpenLoader(true);
    // Replaces a wait still running, so two quick returns lead to one ad, not two.
    if (foregroundRoutine) stopRoutine(foregroundRoutine);
    foregroundRoutine = startRoutine(ForegroundAppOpen());
}

engine::Routine Adwick::ForegroundAppOpen() {
    // Real time, so a game paused with a time scale of 0 does not hold the ad back.
    co_await engine::WaitForSecondsRealtime(kForegroundAppOpenDelay);
    // Cleared before the show: from here on, going to the background must not stop this routine as
    // if it were still waiting.
    foregroundRoutine = 0;
    ShowAppOpen(appOpenPriorityIndex, true);
}

void Adwick::PauseBackgroundAds() { BackgroundAds::Pause(); }

void Adwick::ResumeBackgroundAds() { BackgroundAds::ResumeAfterDelay(*this); }

// Handles only the first scene change, since it removes its own listener. The launch app-open ad
// is given up, and banner and other ads are requested if the networks are ready.
void Adwick::OnSceneChanged(const engine::SceneInfo&, const engine::SceneInfo&) {
    if (engine::Engine* e = engine::Engine::tryGet()) e->scenes().activeSceneChanged.remove(sceneListener);
    listeningForScenes = false;
    info("First App Open ad disabled due to scene change event.");
    appOpenShownAtfirstStart = true;
    // A launch request still in flight shows nothing when it loads.
    removeOwn(OnAppOpenLoadSuccessEvent, this);
    if (isInitiated && isInitialized) {
        RequestBanner(0);
        RequestAds();
    }
}

void Adwick::onApplicationQuit() { GenericDesignEvent("app_quit"); }

// Consent ------------------------------------------------------------------

void Adwick::SendConsentToNetworks() {
    // Refreshes ConsentState first, because GetConsentState combines it with the player's answer.
    SetGDPRConsentState();
    info("Consent changed: sending it to every started network.");
    if (_GameAnalytics) _GameAnalytics->ApplyPrivacy();
    const bool child = AWSettings::IsChildDirected();
    if (_AdMob) {
        // ApplyConsent returns which loaded ads it let go, so only those are requested again and
        // untouched ones stay.
        const AW_AdMob::Dropped dropped =
            _AdMob->ApplyConsent(NetworkConsent::Read(AWSettings::GetVendorId(shared::Networks::ADMOB), child));
        // What was let go comes again, served as the answer now allows.
        if (dropped.interstitial) RequestInterstitial();
        if (dropped.rewarded) RequestRewarded(0);
        // Resumes at the current app-open position in the priority list, while rewarded starts
        // again from the top.
        if (dropped.appOpen) RequestAppOpen(appOpenPriorityIndex);
    }
    if (_IronSource)
        _IronSource->ApplyConsent(NetworkConsent::Read(AWSettings::GetVendorId(shared::Networks::MEDIATION), child));
}

// Without a stored value the state is true; a stored 1 is true and a stored 0 is false. A true
// state alone is not enough, as GetConsentState also asks for the ads consent.
void Adwick::SetGDPRConsentState() {
    ConsentState =
        !engine::Preferences::hasKey(kConsentStateKey) || engine::Preferences::getInt(kConsentStateKey) == 1;
}

bool Adwick::GetConsentState() const {
    // The networks are told the player's answer, not merely that the step ran.
    return ConsentState && AW_PrivacyConsent::GetAdsConsent();
}

bool Adwick::IsConsentRequired() const {
    const AW_PrivacyConsent* privacy = AW_PrivacyConsent::Current();
    return privacy && privacy->IsConsentRequired();
}

// No value means there is no consent object to ask.
std::optional<std::string> Adwick::GetTCFConsentString() const {
    const AW_PrivacyConsent* privacy = AW_PrivacyConsent::Current();
    if (!privacy) return std::nullopt;
    return privacy->GetTCFString();
}

void Adwick::ShowConsentDialogue() {
    if (AW_PrivacyConsent* privacy = AW_PrivacyConsent::Current()) privacy->ShowConsent();
}

} // namespace mediation
