/*
 * Turns calls on the ad facade into lines of text that a test can compare whole. Construction
 * registers the object with the base class and destruction takes it out again, so its scope in a
 * test decides when code under test finds a kit. Calls go to one list and numbered progression and
 * resource events to another, each in the order received. Public flags script the answers, and a
 * test may change them at any time. Completing a video fires the static event of the base class,
 * which carries no placement, so whatever listens at that moment is told.
 */
#pragma once
// A stand-in for the mediation kit's facade: registers itself while it
// lives, records every call it receives, and completes rewarded videos on
// request.

#include <string>
#include <vector>

#include "shared/AdMediation.h"

namespace adstest {

class FakeMediation final : public shared::AdMediation {
public:
    // Registration happens in the body, when the flags already have their values. In the
    // initializer the outer name is the member and the inner one the parameter.
    explicit FakeMediation(bool initialized = true) : initialized(initialized) { Register(this); }
    ~FakeMediation() override { Unregister(this); }

    // Only reported by IsInitialized; calls are recorded the same way when it is false.
    bool initialized;
    // The answer to each availability query. It starts as true, so a test without video offers has
    // to switch it off.
    bool rewardedAvailable = true;
    // Complete each rewarded video inside its show call, as an editor stub might.
    bool completeAtOnce = false;
    // A full-screen ad is opening or on screen, as the test says.
    bool fullScreenActive = false;
    // One line for each call: the method's name, then its arguments with spaces between, such as
    // "ShowInterstitial LevelComplete ADMOB 0". Tests compare these strings exactly, so a change
    // of format breaks them.
    std::vector<std::string> calls;
    // Progression and resource events, apart from the calls (they show nothing).
    std::vector<std::string> events;

    // The player watched the video on screen to the end.
    static void CompleteRewardedVideo() { OnRewardedVideoCompleteEvent.invoke(); }

    bool IsInitialized() const override { return initialized; }
    void ShowInterstitial(const std::string& placementName, shared::Networks network, int index) override {
        note("ShowInterstitial " + placementName + " " + shared::ToString(network) + " " + std::to_string(index));
    }
    void ShowBanner(int index) override { note("ShowBanner " + std::to_string(index)); }
    void HideBanner() override { note("HideBanner"); }
    void ShowMRECBanner(int index) override { note("ShowMRECBanner " + std::to_string(index)); }
    void HideMRECBanner() override { note("HideMRECBanner"); }
    // The query is recorded too, which is why shown() has to filter it out.
    bool IsRewardedVideoAvailable(int index) override {
        note("IsRewardedVideoAvailable " + std::to_string(index));
        return rewardedAvailable;
    }
    void ShowRewardedVideo(const std::string& placementName, int index) override {
        // Recorded before any completion, so a listener that runs inside this call already finds
        // the request in the list.
        note("ShowRewardedVideo " + placementName + " " + std::to_string(index));
        if (completeAtOnce) CompleteRewardedVideo();
    }
    void ShowSpotlightAd() override { note("ShowSpotlightAd"); }
    void HideSpotlightAd() override { note("HideSpotlightAd"); }
    void PauseBackgroundAds() override { note("PauseBackgroundAds"); }
    void ResumeBackgroundAds() override { note("ResumeBackgroundAds"); }
    bool IsFullScreenAdActive() const override { return fullScreenActive; }
    void PlayButtonEvent() override { note("PlayButtonEvent"); }
    void ShopOpenEvent() override { note("ShopOpenEvent"); }
    void ShopExitEvent() override { note("ShopExitEvent"); }
    void GenericDesignEvent(const std::string& eventName) override { note("GenericDesignEvent " + eventName); }
    // The generic progression calls go to the call list, so shown() includes them, unlike the
    // numbered ones below that go to the events.
    void GenericProgressionStart(const std::string& eventName) override {
        note("GenericProgressionStart " + eventName);
    }
    void GenericProgressionComplete(const std::string& eventName) override {
        note("GenericProgressionComplete " + eventName);
    }
    void GenericProgressionFail(const std::string& eventName) override { note("GenericProgressionFail " + eventName); }
    // Becomes an event such as "Start level 4": status, name, number.
    void ProgressionStart(const std::string& name, int index) override { progression("Start", name, index); }
    void ProgressionComplete(const std::string& name, int index) override { progression("Complete", name, index); }
    void ProgressionFail(const std::string& name, int index) override { progression("Fail", name, index); }
    void ResourceAddedEvent(const std::string& currency, float amount, const std::string& type,
                            const std::string& item) override {
        resource("Source", currency, amount, type, item);
    }
    void ResourceSpentEvent(const std::string& currency, float amount, const std::string& type,
                            const std::string& item) override {
        resource("Sink", currency, amount, type, item);
    }

    // The calls that show or hide something, leaving out availability queries.
    std::vector<std::string> shown() const {
        // Builds a new list, so later calls do not change a result already taken.
        std::vector<std::string> out;
        for (const std::string& c : calls) {
            if (!c.starts_with("IsRewardedVideoAvailable")) out.push_back(c);
        }
        return out;
    }

private:
    void note(std::string call) { calls.push_back(std::move(call)); }
    void progression(const char* status, const std::string& name, int index) {
        events.push_back(std::string(status) + " " + name + " " + std::to_string(index));
    }
    void resource(const char* flow, const std::string& currency, float amount, const std::string& type,
                  const std::string& item) {
        // The amount is cut to a whole number: 40.0f gives "Source coins 40 reward level_win",
        // where std::to_string on the float would give "40.000000". A fraction is dropped, so 10.9
        // reads as 10.
        events.push_back(std::string(flow) + " " + currency + " " + std::to_string(int(amount)) + " " + type + " " + item);
    }
};

} // namespace adstest
