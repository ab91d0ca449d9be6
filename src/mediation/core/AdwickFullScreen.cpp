// Adwick: app-open, interstitial and rewarded ads, their retries, the
// app-open loader and the first requests.

#include "mediation/core/Adwick.h"

#include "engine/core/SceneObject.h"
#include "engine/time/Time.h"

#include <cstdio>
#include "mediation/adapters/AW_AdMob.h"
#include "mediation/adapters/AW_IronSource.h"
#include "mediation/analytics/AsciiLower.h"
#include "mediation/core/AdwickInternal.h"
#include "mediation/crosspromo/CrossPromoNetwork.h"
#include "mediation/core/BackgroundAds.h"
#include "mediation/settings/AWSettings.h"

namespace mediation {

using namespace adwick;
using shared::Networks;

namespace {

// Formats a duration for log texts with one decimal: 12.34 becomes 12.3 s.
std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}


// The parameters are taken by value because the coroutine outlives the call that starts it.
// realTime picks a wait that ignores game time scaling.
engine::Routine waitThen(float seconds, bool realTime, std::function<void()> then) {
    if (realTime)
        co_await engine::WaitForSecondsRealtime(seconds);
    else
        co_await engine::WaitForSeconds(seconds);
    then();
}

} // namespace

void Adwick::ScheduleRetry(AdFormat format, Networks network, float seconds, bool realTime,
                           std::function<void()> then) {
    // The due time must be on the same clock as the wait below. At a game time of 100 with a delay
    // of 8, the retry is entered as due at 108.
    const double now = realTime ? engine::Time::unscaledTime() : engine::Time::time();
    // When the entry is refused no routine starts, so then is never run for this call.
    if (!retries.begin(format, network, now + seconds, realTime)) return;
    startRoutine(waitThen(seconds, realTime, [this, format, network, then = std::move(then)] {
        // The entry is removed before then runs, because then may fail at once and schedule the
        // next retry for the same format and network, which an entry still pending would block.
        retries.end(format, network);
        then();
    }));
}

void Adwick::SkipNetwork(AdFormat format, int i, Networks network, const std::string& why) {
    // Position 0 opens a new walk record, so skips at later positions are added to the walk they
    // belong to. Callers that begin afresh pass 0 themselves.
    if (i == 0) walks.start(format);
    walks.skip(format, network, why);
    info(std::string("Skipping ") + net(network) + " for " + ToString(format) + ": " + why + ".");
}

std::string Adwick::FullScreenUpReason() const {
    // Meaningful just after RefuseOverFullScreen has returned true: with nothing on screen it
    // would still name the spotlight.
    return fullScreen != FullScreen::None ? "another full-screen ad is on screen" : "the spotlight is on screen";
}

// The comparison ignores ASCII case, so levelend matches LevelEnd. The first matching name
// decides, and a name outside the table counts as enabled.
bool Adwick::PlacementDisabled(const std::string& placementName) {
    // Only the game's own placements have a switch; other names (the demo's) have none.
    for (const auto& n : shared::kPlacementNames)
        if (ToLowerAscii(std::string(n.name)) == ToLowerAscii(placementName))
            return !AWSettings::IsPlacementEnabled(shared::PlacementNames(n.value));
    return false;
}

// Shared gate of the show methods: it logs the reason and returns true when the caller must stop.
// The caller does its own clean-up, such as hiding the loader or noting the refusal in walks.
bool Adwick::RefuseOverFullScreen(const char* format) {
    if (fullScreen != FullScreen::None) {
        info(std::string("Cannot show ") + format + ": another full-screen ad is on screen.");
        return true;
    }
    if (IsSpotlightAdActive()) {
        info(std::string("Cannot show ") + format + ": the spotlight is on screen.");
        return true;
    }
    return false;
}

// True in the gap between asking a network to show and its open event: fullScreen is set just
// before the adapter call, while opened turns true when the ad reports itself displayed.
bool Adwick::IsFullScreenAdOpening() const {
    switch (fullScreen) {
    case FullScreen::Interstitial: return !interstitialShow.opened;
    case FullScreen::Rewarded: return !rewardedShow.opened;
    case FullScreen::AppOpen: return !appOpenShow.opened;
    case FullScreen::None: return false;
    }
    // Reached only by a value outside the enumerators handled above.
    return false;
}

bool Adwick::IsSpotlightAdActive() const { return _VeltoAds && _VeltoAds->IsSpotlightAdActive(); }

double Adwick::InterstitialWait() const {
    // A negative lastInterstitialEnd means no interstitial has ended yet, and an adTimer of zero
    // or less switches the spacing off.
    if (lastInterstitialEnd < 0 || adTimer <= 0) return 0;
    // With adTimer at 30 and the last ad closed at 100, a call at 112 gives 12 elapsed and 18
    // still to wait; from 130 on the result is 0. Real time is used, so game time scaling does not
    // stretch the gap.
    const double since = engine::Time::realtimeSinceStartup() - lastInterstitialEnd;
    return since >= adTimer ? 0 : adTimer - since;
}

void Adwick::InterstitialOpened(Networks network) {
    info(net(network) + " Interstitial Ad Displayed !");
    // The opened flag makes the count and the show event happen once per show, even if the network
    // reports the display twice. A report with no interstitial in progress is not counted either,
    // but listeners are told in both cases.
    if (fullScreen == FullScreen::Interstitial && !interstitialShow.opened) {
        interstitialShow.opened = true;
        ++adwickCounts().interstitialShown;
        InterstitialEvent("show", interstitialShow.placement);
    }
    OnInterstitialAdShownEvent.invoke();
}

void Adwick::RewardedOpened(Networks network) {
    info(net(network) + " rewarded Ad Displayed !");
    if (fullScreen == FullScreen::Rewarded && !rewardedShow.opened) {
        rewardedShow.opened = true;
        ++adwickCounts().rewardedShown;
        RewardedVideoEvent("show", rewardedShow.placement);
    }
    OnRewardedVideoOpenEvent.invoke();
}

void Adwick::AppOpenOpened(Networks network) {
    info(net(network) + " App Open Ad Displayed !");
    // Same once-per-show rule as for interstitials. App-open ads have no placement from the game,
    // so the fixed text background is sent.
    if (fullScreen == FullScreen::AppOpen && !appOpenShow.opened) {
        appOpenShow.opened = true;
        ++adwickCounts().appOpenShown;
        AppOpenEvent("show", "background");
    }
    OnAppOpenShowEvent.invoke();
}

// Frees the screen for the next ad. The show record is separate, so the close handlers reset it
// themselves before calling this.
void Adwick::EndFullScreen() { fullScreen = FullScreen::None; }

// App-open -----------------------------------------------------------------

void Adwick::RequestAppOpen(int i) {
    if (!AWSettings::IsAdvertisementsEnabled()) {
        info("Cannot request App Open ad. Advertisements enabled: False");
        // Still needed with advertisements off: the banner, MREC and interstitial requests turn
        // themselves away, but RequestRewarded does not test that switch, so rewarded videos still
        // get their first load.
        RequestAds();
        return;
    }
    WalkSteps steps;
    // RequestAds lets itself through once, so later rounds that also run off the list do not
    // repeat the first requests.
    steps.end = [this] {
        // Nothing came for the launch: the other formats need not wait for it.
        if (RetryRequest(AdFormat::AppOpen, appOpenRetryAttempt, [this] { RequestAppOpen(0); })) RequestAds();
    };
    steps.enter = [this](int at) {
        // The walk may enter several entries, and each load failure starts another walk. Dropping
        // the earlier handler first keeps one launch show waiting instead of several.
        removeOwn(OnAppOpenLoadSuccessEvent, this);
        if (!appOpenShownAtfirstStart && AWSettings::IsPlacementEnabled(shared::PlacementNames::AppOpen)) {
            // Waits on the public load event, which the adapter handler in steps.serve raises. A
            // successful load thus leads to the launch show, and the first requests for the other
            // formats are held back until then.
            add(OnAppOpenLoadSuccessEvent, this, [this] {
                removeOwn(OnAppOpenLoadSuccessEvent, this);
                // The launch may have been used up since this handler was added. When an ad
                // closes, RequestAppOpen can add a new handler before OnAppOpenClosedEvent is
                // raised, and the close handler from ShowAppOpen then sets the flag.
                if (appOpenShownAtfirstStart) return;
                // Set before the show is tried, so a refused show also uses up the launch chance.
                // The false argument leaves banners as they are.
                appOpenShownAtfirstStart = true;
                ToggleAppOpenLoader(true);
                ShowAppOpen(0, false);
            });
        } else {
            // Placement off, or the launch chance has passed (a scene change before
            // the networks reported): the first requests need not wait.
            RequestAds();
        }
        appOpenPriorityIndex = at;
    };
    steps.serve = [this](int at, Networks network) {
        replace(_AdMob->OnAppOpenShowEvent, this, [this, network] { AppOpenOpened(network); });
        replace(_AdMob->OnAppOpenLoadSuccessEvent, this, [this, network] {
            info(net(network) + " App Open Ad Loaded !");
            appOpenRetryAttempt = 0;
            OnAppOpenLoadSuccessEvent.invoke();
        });
        // A failure at position 0 goes on with RequestAppOpen(1). Running past the last entry
        // leads to steps.end and its retry from 0.
        replace(_AdMob->OnAppOpenLoadFailedEvent, this, [this, network, at] {
            info(net(network) + " App Open Ad Failed to load !");
            OnAppOpenLoadFailedEvent.invoke();
            RequestAppOpen(at + 1);
        });
        _AdMob->RequestAppOpen();
        return StepEnd::Done;
    };
    Walk(RulesOf(AdFormat::AppOpen, WalkOf::Request), i, steps);
}

bool Adwick::IsAppOpenAvailable(int i) {
    return AvailableAt(RulesOf(AdFormat::AppOpen, WalkOf::Check), i,
                       [this](Networks) { return _AdMob && _AdMob->IsAppOpenAvailable(); });
}

void Adwick::ShowAppOpen(int i, bool checkAds) {
    // Each early return switches the loader off, since the launch handler has already put it on
    // screen before calling here.
    if (RefuseOverFullScreen("App Open ad")) {
        ToggleAppOpenLoader(false);
        return;
    }
    const bool enabled = AWSettings::IsAdvertisementsEnabled();
    if (!enabled || BackgroundAds::IsPaused()) {
        ToggleAppOpenLoader(false);
        // No ad will close to trigger the first requests, so they are made here.
        RequestAds();
        info("Cannot show App Open ad. Advertisements enabled: " + boolText(enabled) +
             ", background ads paused: " + boolText(BackgroundAds::IsPaused()));
        return;
    }
    // Set through a reference by steps.enter and read after Walk returns, which works because the
    // walk runs within this call.
    bool walked = false;
    WalkSteps steps;
    steps.end = [this] {
        // One retry at a time is kept under the AUTO key. The wait is in game time and leads to a
        // new request, not directly to a show.
        if (!retries.isPending(AdFormat::AppOpen, Networks::AUTO))
            ScheduleRetry(AdFormat::AppOpen, Networks::AUTO, kAppOpenNoFillDelay, false, [this] { RequestAppOpen(0); });
        ToggleAppOpenLoader(false);
        LogNoFill(AdFormat::AppOpen);
        AppOpenEvent("fail", "background");
    };
    steps.enter = [&walked](int) { walked = true; };
    steps.serve = [this, checkAds](int at, Networks network) {
        if (!IsAppOpenAvailable(at)) {
            LogCannotShow(AdFormat::AppOpen, network);
            return StepEnd::Next;
        }
        replace(_AdMob->OnAppOpenShowEvent, this, [this, network] { AppOpenOpened(network); });
        replace(_AdMob->OnAppOpenClosedEvent, this, [this, network] {
            // The close event also arrives for an ad that never opened; it is then reported as a
            // failure instead of a show.
            if (!appOpenShow.opened) {
                info(net(network) + " App Open Ad failed to open.");
                AppOpenEvent("fail", "background");
            }
            // The record and fullScreen are cleared before the next request and the public event,
            // so a listener that wants to show another ad from its handler is not refused.
            appOpenShow = {};
            EndFullScreen();
            ToggleAppOpenLoader(false);
            ResumeBackgroundAds();
            info(net(network) + " App Open Ad Closed !");
            // Starts from the position last entered by a request, not from the head of the list.
            RequestAppOpen(appOpenPriorityIndex);
            OnAppOpenClosedEvent.invoke();
        });
        // What was visible is hidden for the ad and comes back on close. These handlers are added
        // after the replace above, so they join the main close handler instead of being cleared by
        // it.
        if (checkAds && IsMRECBannerShowing()) {
            HideMRECBanner();
            add(_AdMob->OnAppOpenClosedEvent, this, [this] { ShowMRECBanner(0); });
        }
        if (checkAds && IsBannerShowing()) {
            HideBanner();
            add(_AdMob->OnAppOpenClosedEvent, this, [this] { ShowBanner(0); });
        }
        // Loader, fullScreen and the show record are in place before the adapter is called,
        // because AppOpenOpened counts an ad only when it finds fullScreen at AppOpen.
        ToggleAppOpenLoader(true);
        fullScreen = FullScreen::AppOpen;
        appOpenShow = {"background", false};
        PauseBackgroundAds();
        info("Showing App Open for network: " + net(network));
        _AdMob->ShowAppOpen();
        return StepEnd::Done;
    };
    Walk(RulesOf(AdFormat::AppOpen, WalkOf::Show), i, steps);
    // A walk that reached the list: the launch's first requests follow this ad.
    if (walked && firstStart && !OnAppOpenClosedEvent.contains(this)) {
        // Runs once and then removes itself. The contains test above keeps a second show from
        // adding another copy, and firstStart skips the handler when the first requests have
        // already gone out.
        add(OnAppOpenClosedEvent, this, [this] {
            removeOwn(OnAppOpenClosedEvent, this);
            appOpenShownAtfirstStart = true;
            RequestAds();
        });
    }
}

bool Adwick::IsLoaderShowing() const { return appOpenLoader && appOpenLoader->activeSelf(); }

void Adwick::ToggleAppOpenLoader(bool state) {
    info(std::string("Toggling App Open Loader: ") + boolText(state));
    if (!appOpenLoader) return;
    appOpenLoader->setActive(state);
    // An old timer is stopped first, or it could hide a loader that was switched on later.
    // Switching on twice, as the launch show does, therefore counts the limit from the second
    // call. A loaderLimit of 0 means no timer is running.
    if (loaderLimit) stopRoutine(loaderLimit);
    loaderLimit = 0;
    if (!state) return;
    // The last guard: whatever the ad does, the loader goes.
    loaderLimit = startRoutine(waitThen(kLoaderTimeLimit, true, [this] {
        // The routine is finishing, so its handle is forgotten first and a later toggle does not
        // try to stop it.
        loaderLimit = 0;
        if (!IsLoaderShowing()) return;
        info("App Open Loader hidden after its time limit.");
        appOpenLoader->setActive(false);
    }));
}

void Adwick::RequestAds() {
    if (!firstStart) return;
    // Cleared before the requests, so a path that leads back here during one of them returns at
    // once. RequestAppOpen, ShowAppOpen and the close handler can thus all call this freely.
    firstStart = false;
    RequestBanner(0);
    RequestMRECBanner(0);
    RequestInterstitial();
    RequestRewarded(0);
}

// Interstitial -------------------------------------------------------------

void Adwick::WireInterstitial(Networks network) {
    // The event pointers are chosen once so both networks share the wiring below. Any network
    // other than MEDIATION means AdMob, and the chosen adapter must exist; RequestInterstitial
    // checks that first.
    engine::Event<>* shown = nullptr;
    engine::Event<>* loaded = nullptr;
    engine::Event<>* failed = nullptr;
    if (network == Networks::MEDIATION) {
        shown = &_IronSource->OnInterstitialShowEvent;
        loaded = &_IronSource->OnInterstitialLoadSuccessEvent;
        failed = &_IronSource->OnInterstitialLoadFailedEvent;
    } else {
        shown = &_AdMob->OnInterstitialShowEvent;
        loaded = &_AdMob->OnInterstitialLoadSuccessEvent;
        failed = &_AdMob->OnInterstitialLoadFailedEvent;
    }
    // Each handler captures its own network, so loads at both networks can be under way together
    // and still be told apart.
    replace(*shown, this, [this, network] { InterstitialOpened(network); });
    replace(*loaded, this, [this, network] {
        info(net(network) + " Interstitial Ad Loaded !");
        interstitialRetryAttempt = 0;
        OnInterstitialAdLoadSuccessEvent.invoke();
    });
    replace(*failed, this, [this, network] { InterstitialLoadFailed(network); });
}

void Adwick::InterstitialLoadFailed(Networks network) {
    info(net(network) + " Interstitial Ad Failed to load !");
    OnInterstitialAdLoadFailedEvent.invoke();
    StartInterstitialRetry(network);
}

void Adwick::StartInterstitialRetry(Networks network) {
    // Tested before the counter goes up, so a failure reported while a retry is already waiting
    // does not lengthen the next delay.
    if (retries.isPending(AdFormat::Interstitial, network)) return;
    // Both networks share the counter: if one fails and then the other, they wait as attempts 1
    // and 2. A successful load at either sets it back to 0.
    const float delay = RetryChains::DelayFor(++interstitialRetryAttempt);
    info("Retrying interstitial ad request in " + std::to_string(int(delay)) + " seconds for " + net(network) + ".");
    // The retry is keyed by network but runs the whole RequestInterstitial, which passes over a
    // network that already has an ad. The wait is in real time.
    ScheduleRetry(AdFormat::Interstitial, network, delay, true, [this] { RequestInterstitial(); });
}

void Adwick::RequestInterstitial() {
    if (!AWSettings::IsAdvertisementsEnabled()) {
        info("Cannot request interstitial ad. Advertisements enabled: False");
        return;
    }
    // There is no priority walk here: both networks are asked side by side, so ShowInterstitial
    // can choose among what has loaded. A missing adapter or an ad already loaded just moves on to
    // the other network.
    for (Networks network : {Networks::MEDIATION, Networks::ADMOB}) {
        const bool present = network == Networks::MEDIATION ? _IronSource != nullptr : _AdMob != nullptr;
        if (!present) continue;
        if (IsInterstitialAvailable(network)) {
            info("Interstitial already loaded for network: " + net(network));
            continue;
        }
        WireInterstitial(network);
        if (network == Networks::MEDIATION)
            _IronSource->RequestInterstitial();
        else
            _AdMob->RequestInterstitial();
        info("Requesting interstitial for network: " + net(network));
    }
}

bool Adwick::IsInterstitialAvailable(Networks network) {
    info("Checking availability of interstitial for network: " + net(network));
    if (network == Networks::MEDIATION) return _IronSource && _IronSource->isInterstitialAvailable;
    if (network == Networks::ADMOB) return _AdMob && _AdMob->IsInterstitialAvailable();
    // AUTO ends here too, so callers must have settled on a real network before asking.
    warning("Invalid network value (" + net(network) + ") for interstitial ad.");
    return false;
}

void Adwick::ShowInterstitial(const std::string& placementName, Networks placementNetwork, int i) {
    if (!AWSettings::IsAdvertisementsEnabled()) {
        info("Cannot show interstitial ad. Advertisements enabled: False");
        walks.refuse(AdFormat::Interstitial, "advertisements off");
        return;
    }
    // The placement switch is tested only for a show that starts at the head of the list.
    if (i == 0 && PlacementDisabled(placementName)) {
        info("Cannot show interstitial ad: placement " + placementName + " is disabled.");
        walks.refuse(AdFormat::Interstitial, "placement " + placementName + " disabled");
        return;
    }
    if (RefuseOverFullScreen("interstitial ad")) {
        walks.refuse(AdFormat::Interstitial, FullScreenUpReason());
        return;
    }
    // Checked before the walk, so an ad held back by the timer counts as refused and starts no
    // retry.
    if (const double wait = InterstitialWait(); wait > 0) {
        info("Cannot show interstitial ad for placement " + placementName + ": AdTimer (" + seconds(adTimer) +
             ") holds the next one back for " + seconds(wait) + " more.");
        walks.refuse(AdFormat::Interstitial, "capped: AdTimer (" + seconds(adTimer) + ") holds it back " +
                                                 seconds(wait) + " more");
        return;
    }
    WalkSteps steps;
    // The placement's network is tried first; AUTO leaves the choice to the priority list.
    steps.first = placementNetwork;
    // Capturing placementName by reference is enough, because the steps are used only while this
    // call is running.
    steps.end = [this, &placementName] {
        StartInterstitialRetry(Networks::AUTO);
        LogNoFill(AdFormat::Interstitial);
        InterstitialEvent("fail", placementName);
    };
    steps.serve = [this, &placementName, placementNetwork](int at, Networks network) {
        if (!IsInterstitialAvailable(network)) {
            LogCannotShow(AdFormat::Interstitial, network);
            if (placementNetwork == Networks::AUTO) {
                SkipNetwork(AdFormat::Interstitial, at, network, "nothing loaded");
                return StepEnd::Next;
            }
            // The placement's own network is only the first choice: with nothing
            // loaded there, the priority list decides, so a loaded ad is not left unused.
            SkipNetwork(AdFormat::Interstitial, 0, network,
                        "forced by placement " + placementName + ", nothing loaded");
            info("Placement " + placementName + " falls back to the network priority list.");
            // The nested call uses AUTO, which takes the other branch on a miss, so the fallback
            // cannot repeat itself. Done then stops the outer walk, and its end step does not
            // report a second failure.
            ShowInterstitial(placementName, Networks::AUTO, 0);
            return StepEnd::Done;
        }
        const bool mediation = network == Networks::MEDIATION;
        engine::Event<>& closed = mediation ? _IronSource->OnInterstitialCloseEvent : _AdMob->OnInterstitialCloseEvent;
        engine::Event<>& shown = mediation ? _IronSource->OnInterstitialShowEvent : _AdMob->OnInterstitialShowEvent;
        replace(closed, this, [this, network] { InterstitialClosed(network); });
        replace(shown, this, [this, network] { InterstitialOpened(network); });
        info("Showing Interstitial for network: " + net(network));
        // State comes before the adapter call, because InterstitialOpened and InterstitialClosed
        // read it.
        fullScreen = FullScreen::Interstitial;
        interstitialShow = {placementName, false};
        PauseBackgroundAds();
        if (mediation)
            _IronSource->ShowInterstitial();
        else
            _AdMob->ShowInterstitial();
        return StepEnd::Done;
    };
    Walk(RulesOf(AdFormat::Interstitial, WalkOf::Show), i, steps);
}

void Adwick::InterstitialClosed(Networks network) {
    // The spacing timer starts from an ad that really opened. One that failed to open is reported
    // as a failure and does not hold back the next attempt.
    if (interstitialShow.opened) {
        lastInterstitialEnd = engine::Time::realtimeSinceStartup();
    } else {
        info(net(network) + " Interstitial Ad failed to open.");
        InterstitialEvent("fail", interstitialShow.placement);
    }
    // Cleared after the fail event, which still needs the placement, and before listeners are
    // told, so they find the screen free and the next request already made.
    interstitialShow = {};
    EndFullScreen();
    info(net(network) + " Interstitial Ad Closed !");
    ResumeBackgroundAds();
    RequestInterstitial();
    OnInterstitialAdClosedEvent.invoke();
}

// Rewarded -----------------------------------------------------------------

void Adwick::RequestRewarded(int i) {
    // Unlike the other requests, this has no test of the advertisements switch, so rewarded videos
    // keep loading when it is off.
    WalkSteps steps;
    steps.end = [this] { RetryRequest(AdFormat::Rewarded, rewardedRetryAttempt, [this] { RequestRewarded(0); }); };
    steps.enter = [this](int at) { rewardedPriorityIndex = at; };
    steps.serve = [this](int at, Networks network) {
        const bool mediation = network == Networks::MEDIATION;
        engine::Event<>& shown = mediation ? _IronSource->OnRewardedShowEvent : _AdMob->OnRewardedShowEvent;
        engine::Event<>& loaded =
            mediation ? _IronSource->OnRewardedLoadSuccessEvent : _AdMob->OnRewardedLoadSuccessEvent;
        engine::Event<>& failed =
            mediation ? _IronSource->OnRewardedLoadFailedEvent : _AdMob->OnRewardedLoadFailedEvent;
        replace(shown, this, [this, network] { RewardedOpened(network); });
        replace(loaded, this, [this, network] {
            info(net(network) + " rewarded Ad Loaded !");
            rewardedRetryAttempt = 0;
            OnRewardedVideoLoadSuccessEvent.invoke();
        });
        // With IronSource at 0 and AdMob at 1, a miss at the first moves on to the second; if that
        // load fails, RequestRewarded(2) runs past the end and the retry starts again from 0.
        replace(failed, this, [this, network, at] {
            info(net(network) + " rewarded Ad Failed to load !");
            OnRewardedVideoLoadFailedEvent.invoke();
            RequestRewarded(at + 1);
        });
        if (!mediation) {
            _AdMob->RequestRewarded();
            return StepEnd::Done;
        }
        // The SDK loads its videos by itself and reports a failure only when
        // availability changes: while it has none the walk goes on, to the
        // next network or, from the last entry, to the retry; otherwise a
        // shortage at IronSource would end rewarded videos for the session.
        if (!_IronSource->IsRewardedAvailable()) {
            SkipNetwork(AdFormat::Rewarded, at, network, "no video loaded (the SDK loads its own)");
            return StepEnd::Next;
        }
        // The video was there already, so no load event need follow; listeners are told here
        // instead.
        OnRewardedVideoLoadSuccessEvent.invoke();
        return StepEnd::Done;
    };
    Walk(RulesOf(AdFormat::Rewarded, WalkOf::Request), i, steps);
}

bool Adwick::HasRewarded(Networks network) const {
    // Every value other than MEDIATION asks AdMob, and a missing adapter counts as having no
    // video.
    return network == Networks::MEDIATION ? _IronSource && _IronSource->IsRewardedAvailable()
                                          : _AdMob && _AdMob->IsRewardedAvailable();
}

bool Adwick::IsRewardedVideoAvailable(int i) {
    bool found = false;
    WalkSteps steps;
    steps.serve = [this, &found](int, Networks network) {
        found = HasRewarded(network);
        return found ? StepEnd::Done : StepEnd::Next;
    };
    // A negative start is raised to 0. Without an enter step, the query leaves
    // rewardedPriorityIndex unchanged.
    Walk(RulesOf(AdFormat::Rewarded, WalkOf::Check), std::max(i, 0), steps);
    return found;
}

void Adwick::ShowRewardedVideo(const std::string& placementName, int i) {
    // Only another full-screen ad or the spotlight refuses a rewarded show; neither the
    // advertisements switch nor the placement switch is consulted.
    if (RefuseOverFullScreen("rewarded ad")) {
        walks.refuse(AdFormat::Rewarded, FullScreenUpReason());
        return;
    }
    WalkSteps steps;
    steps.end = [this, &placementName] {
        if (!retries.isPending(AdFormat::Rewarded, Networks::AUTO))
            ScheduleRetry(AdFormat::Rewarded, Networks::AUTO, kRewardedNoFillDelay, false,
                          [this] { RequestRewarded(0); });
        LogNoFill(AdFormat::Rewarded);
        RewardedVideoEvent("fail", placementName);
    };
    steps.serve = [this, &placementName](int, Networks network) {
        const bool available = HasRewarded(network);
        info("Checking availability of rewarded for network: " + net(network));
        if (!available) {
            LogCannotShow(AdFormat::Rewarded, network);
            return StepEnd::Next;
        }
        const bool mediation = network == Networks::MEDIATION;
        engine::Event<>& completed =
            mediation ? _IronSource->OnRewardedCompleteEvent : _AdMob->OnRewardedCompleteEvent;
        engine::Event<>& closed = mediation ? _IronSource->OnRewardedCloseEvent : _AdMob->OnRewardedCloseEvent;
        // The reward moment only pays; the close (with or without a reward)
        // resumes background ads and asks for the next video. The networks send
        // the reward before or after the close.
        engine::Event<>& shown = mediation ? _IronSource->OnRewardedShowEvent : _AdMob->OnRewardedShowEvent;
        replace(completed, this, [this, network] { RewardedCompleted(network); });
        replace(closed, this, [this, network] { RewardedClosed(network); });
        replace(shown, this, [this, network] { RewardedOpened(network); });
        info("Showing rewarded for network: " + net(network));
        fullScreen = FullScreen::Rewarded;
        rewardedShow = {placementName, false};
        // Opens one payment for this show. It is set before the adapter call so that a reward
        // reported early is not turned away.
        rewardOwed = true;
        PauseBackgroundAds();
        if (mediation)
            _IronSource->ShowRewardedVideo();
        else
            _AdMob->ShowRewarded();
        return StepEnd::Done;
    };
    Walk(RulesOf(AdFormat::Rewarded, WalkOf::Show), i, steps);
}

void Adwick::RewardedCompleted(Networks network) {
    // A second report for the same show finds rewardOwed false and pays nothing. The next
    // ShowRewardedVideo sets it again.
    if (!rewardOwed) {
        warning(net(network) + " reported a reward for a video already paid; nothing is paid again.");
        return;
    }
    rewardOwed = false;
    info(net(network) + " Rewarded Ad complete !");
    ++adwickCounts().rewardedCompleted;
    OnRewardedVideoCompleteEvent.invoke();
}

void Adwick::RewardedClosed(Networks network) {
    if (!rewardedShow.opened) {
        info(net(network) + " Rewarded Ad failed to open.");
        RewardedVideoEvent("fail", rewardedShow.placement);
    }
    // rewardOwed is left alone on purpose here: a reward that arrives after the close must still
    // be paid.
    rewardedShow = {};
    EndFullScreen();
    info(net(network) + " Rewarded Ad Closed !");
    ResumeBackgroundAds();
    // Asks for the next video from the position the last request reached, so the list is not
    // walked from the start after each show.
    RequestRewarded(rewardedPriorityIndex);
}

} // namespace mediation
