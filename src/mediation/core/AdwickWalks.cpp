// Adwick: the walk of the network priority list that every format's request
// and show uses, and each format's rules for it.

#include "mediation/core/Adwick.h"

#include <algorithm>
#include <utility>

#include "mediation/core/AdwickInternal.h"

namespace mediation {

using namespace adwick;
using shared::Networks;
using Then = PassOver::Then;

namespace {

// How a format is named in the walks' lines.
struct FormatText {
    // Walks the network priority list for a format, leaving the differences between formats to
    // data. RulesOf picks the WalkRules for a format and kind of walk, passOver decides whether an
    // entry is skipped, and Walk logs, records and steps on until an entry is served or the list
    // ends. The caller's WalkSteps do the actual request, show or check. AvailableAt wraps a walk
    // as a yes-or-no question, and RetryRequest schedules another try after a failure.
    const char* ad;      // "Invalid network value (X) for <ad>.", "Retrying <ad> request in …"
    const char* show;    // "<show> Failed to show: No Fill !"
    bool retryLogged;    // the request's retry is logged
};

const FormatText& textOf(AdFormat format) {
    static const FormatText appOpen{"App Open ad", "App Open Ad", true};
    static const FormatText banner{"banner", "Banner", false};
    static const FormatText mrec{"MREC banner", "MREC Banner", false};
    static const FormatText interstitial{"interstitial ad", "Interstitial Ad", true};
    static const FormatText rewarded{"rewarded ad", "Rewarded Ad", true};
    switch (format) {
    case AdFormat::AppOpen: return appOpen;
    case AdFormat::Banner: return banner;
    case AdFormat::MREC: return mrec;
    case AdFormat::Interstitial: return interstitial;
    case AdFormat::Rewarded: return rewarded;
    }
    // Reached only by a value outside the enum, so callers always get a usable text.
    return appOpen;
}

// Fills the first {} with the network's name; a line without the mark comes back unchanged.
std::string withEntry(const std::string& line, Networks network) {
    std::string out = line;
    if (const auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, net(network));
    return out;
}

// With recorded set, the reason is not empty and Walk passes it to SkipNetwork; otherwise the
// entry is only logged. Then::Stop ends the walk at this entry instead of trying the next one.
PassOver invalidEntry(AdFormat format, bool recorded, Then then = Then::Next) {
    return {"Invalid network value ({}) for " + std::string(textOf(format).ad) + ".", true,
            recorded ? "not a network" : "", then};
}
const PassOver kSilent{};
const PassOver kSilentStop{"", false, "", Then::Stop};
// No line but a reason: the skip is recorded without being logged.
const PassOver kNotStarted{"", false, "not started"};

constexpr Networks ADMOB = Networks::ADMOB;
constexpr Networks MEDIATION = Networks::MEDIATION;

} // namespace

// The tests run from general to specific, and the first match wins. A banner request that meets
// ADMOB passes the first test, is not in the serving list and gets the unsupported answer, whether
// or not AdMob is started. Null means the entry is to be served. The pointer refers into the
// rules, so they must outlive its use.
const PassOver* WalkRules::passOver(Networks network, bool started) const {
    if (network != ADMOB && network != MEDIATION) return &invalid;
    if (std::find(serving.begin(), serving.end(), network) == serving.end()) return &unsupported;
    // Rules without a notStarted value let an unstarted network through, so the step that serves
    // it must cope with that.
    if (!started && notStarted) return &*notStarted;
    return nullptr;
}

// The rules are function statics, built on first use, so the returned reference stays valid and
// nothing is rebuilt for each walk.
const WalkRules& Adwick::RulesOf(AdFormat format, WalkOf walk) {
    using F = AdFormat;
    // Requests and interstitial shows record every entry they pass over; the
    // other shows and the checks only log.
    static const WalkRules appOpenRequest{F::AppOpen, {ADMOB}, "Requesting app open for network: {}",
                                          {"{} App Open Ad Support not available!", false, "no app-open ads"},
                                          invalidEntry(F::AppOpen, true), kNotStarted};
    static const WalkRules appOpenShow{F::AppOpen, {ADMOB}, "", {"{} App Open Ad Support not available!"},
                                       invalidEntry(F::AppOpen, false), std::nullopt};
    // The empty braces are the unsupported case, which cannot occur here: the format serves both
    // networks that passOver accepts.
    static const WalkRules rewardedRequest{
        F::Rewarded, {MEDIATION, ADMOB}, "Requesting rewarded for network: {}", {}, invalidEntry(F::Rewarded, true),
        PassOver{"{} is not started; trying the next network for rewarded.", false, "not started"}};
    static const WalkRules rewardedShow{F::Rewarded, {MEDIATION, ADMOB}, "", {}, invalidEntry(F::Rewarded, false),
                                        std::nullopt};
    static const WalkRules rewardedCheck{F::Rewarded, {MEDIATION, ADMOB},
                                         "Checking availability of rewarded for network: {}", {},
                                         invalidEntry(F::Rewarded, false), std::nullopt};
    static const WalkRules interstitialShow{F::Interstitial, {MEDIATION, ADMOB},
                                            "Trying to show Interstitial for network: {}", {},
                                            invalidEntry(F::Interstitial, true), std::nullopt};
    static const WalkRules bannerRequest{F::Banner, {MEDIATION}, "Requesting Banner for network: {}",
                                         {"{} Banner Support not available!", false, "no banners"},
                                         invalidEntry(F::Banner, true), kNotStarted};
    static const WalkRules bannerShow{F::Banner, {MEDIATION}, "Showing Banner for network: {}", kSilent, kSilent,
                                      std::nullopt};
    // The rectangle is loaded by its show: the request only looks at the first entry.
    static const WalkRules mrecRequest{F::MREC, {ADMOB}, "Requesting MREC Banner for network: {}",
                                       {"{} MREC Banner Support not available in IronSource!", false, "", Then::Stop},
                                       invalidEntry(F::MREC, false, Then::Stop), std::nullopt};
    static const WalkRules mrecShow{F::MREC, {ADMOB}, "Requesting MREC Banner for network: {}",
                                    {"{} MREC Support not available in IronSource!"}, kSilent, kSilent};
    // The checks of one entry: the other networks have none; an entry that is no network is named.
    const auto namedStop = [](const char* ad) {
        return PassOver{"Invalid network value ({}) for " + std::string(ad) + ".", true, "", Then::Stop};
    };
    static const WalkRules appOpenCheck{F::AppOpen, {ADMOB}, "Checking availability of App Open for network: {}",
                                        kSilentStop, namedStop("app open ad"), std::nullopt};
    static const WalkRules bannerCheck{F::Banner, {MEDIATION}, "Checking availability of Banner for network: {}",
                                       kSilentStop, namedStop("Banner ad"), std::nullopt};
    static const WalkRules mrecCheck{F::MREC, {ADMOB}, "Checking availability of MREC Banner for network: {}",
                                     kSilentStop, namedStop("MREC Banner ad"), std::nullopt};
    const auto pick = [walk](const WalkRules& request, const WalkRules& show,
                             const WalkRules& check) -> const WalkRules& {
        return walk == WalkOf::Request ? request : walk == WalkOf::Show ? show : check;
    };
    switch (format) {
    case F::AppOpen: return pick(appOpenRequest, appOpenShow, appOpenCheck);
    case F::Rewarded: return pick(rewardedRequest, rewardedShow, rewardedCheck);
    // Interstitials are requested from every network at once, not by the list.
    case F::Interstitial: return interstitialShow;
    case F::Banner: return pick(bannerRequest, bannerShow, bannerCheck);
    case F::MREC: return pick(mrecRequest, mrecShow, mrecCheck);
    }
    return appOpenRequest;
}

// Tells whether the network's component was created, not whether it has reported success.
bool Adwick::IsStarted(Networks network) const {
    if (network == MEDIATION) return _IronSource != nullptr;
    if (network == ADMOB) return _AdMob != nullptr;
    return false;
}

// Runs to its end within the call. The end step is called when the list runs out or a step answers
// NoFill, but not after Done or a rule that stops the walk.
void Adwick::Walk(const WalkRules& rules, int i, const WalkSteps& steps) {
    Networks first = steps.first;
    for (;; ++i) {
        // Tested before the entry is read, and a negative index counts as past the end. An empty
        // list therefore goes straight to the end step, even if a first network was given.
        if (pastEnd(i)) {
            if (steps.end) steps.end();
            return;
        }
        // A given first network stands in for one entry only, then resets to AUTO. With i = 0,
        // first = ADMOB and a list starting with MEDIATION, step 0 serves ADMOB; if that answers
        // Next, step 1 reads list entry 1, and the MEDIATION at 0 is not tried.
        const Networks network = first != Networks::AUTO ? std::exchange(first, Networks::AUTO) : entryAt(i);
        // Called before the rules are applied, so the caller also hears of entries that are then
        // passed over.
        if (steps.enter) steps.enter(i);
        if (!rules.entered.empty()) info(withEntry(rules.entered, network));
        if (const PassOver* pass = rules.passOver(network, IsStarted(network))) {
            if (!pass->line.empty()) (pass->warn ? warning : info)(withEntry(pass->line, network));
            if (!pass->why.empty()) SkipNetwork(rules.format, i, network, pass->why);
            if (pass->then == Then::Stop) return;
            continue;
        }
        // Called without a check, unlike enter and end, so every walk must set serve; an empty
        // std::function would throw here.
        switch (steps.serve(i, network)) {
        case StepEnd::Done: return;
        case StepEnd::Next: continue;
        case StepEnd::NoFill:
            if (steps.end) steps.end();
            return;
        }
    }
}

// Answers false when no entry is served. Because the step returns Done, has is asked at most once,
// about the first entry the rules let through; with rules that stop, that can only be entry i.
// Capturing locals by reference is fine, as Walk finishes before this returns.
bool Adwick::AvailableAt(const WalkRules& rules, int i, const std::function<bool(Networks)>& has) {
    bool found = false;
    WalkSteps steps;
    steps.serve = [&found, &has](int, Networks network) {
        found = has(network);
        return StepEnd::Done;
    };
    Walk(rules, i, steps);
    return found;
}

bool Adwick::RetryRequest(AdFormat format, int& attempt, std::function<void()> request) {
    // Checked before the counter goes up, so several failures during one wait neither add a second
    // retry nor lengthen the delay.
    if (retries.isPending(format, Networks::AUTO)) return false;
    // Raised before use: the first failure, with the counter at 0, asks for the delay of attempt
    // 1. The caller's counter changes, as it is passed by reference.
    const float delay = RetryChains::DelayFor(++attempt);
    if (textOf(format).retryLogged)
        info(std::string("Retrying ") + textOf(format).ad + " request in " + std::to_string(int(delay)) + " seconds.");
    ScheduleRetry(format, Networks::AUTO, delay, false, std::move(request));
    return true;
}

void Adwick::LogNoFill(AdFormat format) { info(std::string(textOf(format).show) + " Failed to show: No Fill !"); }

void Adwick::LogCannotShow(AdFormat format, Networks network) {
    warning("Cannot show " + net(network) + " " + textOf(format).ad + ".");
}

} // namespace mediation
