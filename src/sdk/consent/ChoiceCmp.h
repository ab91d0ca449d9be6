#pragma once
// Stand-in of the consent-management platform (InMobi Choice as the kit
// sees it). Started with the publisher code, it loads after the profile's
// latency and reports whether the privacy regulation applies; in the consent
// area it then shows its form until the player answers, unless an answer is
// already stored; a US player is shown the US form once (an opt-out of sale,
// sharing and targeted advertising) and may reopen it. Answers are kept as an IAB TCF v2.2 TC string and the
// standard in-app keys in the preferences, a US answer as the US Privacy
// string and the GPP string (saved at once).
//
// Every callback arrives on the main thread on a later frame than the call
// that caused it, at the engine's step 2, timed in unscaled engine time.
// State and events belong to the running engine.

#include "sdk/consent/ConsentAnswerRecord.h"
#include "sdk/consent/ConsentProfile.h"

#include "engine/core/Event.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace sdk::consent {

struct PingResult {
    bool gdprApplies = false;
    bool cmpLoaded = false;
    // "PingResult(gdprApplies: true, cmpLoaded: true)".
    std::string ToString() const;
};

struct GdprData {
    bool gdprApplies = false;
    std::string tcString;
    // "0"/"1" per purpose and vendor, number 1 first.
    std::string purposeConsents;
    std::string vendorConsents;
};

struct NonIabData {
    bool gdprApplies = false;
    // Ad partner id -> consented.
    std::map<int, bool> nonIabVendorConsents;
};

struct ChoiceCmpEvents {
    engine::Event<const PingResult&> cmpDidLoad;
    engine::Event<const std::string&> cmpDidError;
    engine::Event<> cmpDidShow;
    engine::Event<const GdprData&> didReceiveIABVendorConsent;
    engine::Event<const NonIabData&> didReceiveNonIABVendorConsent;
    engine::Event<const std::string&> didReceiveAdditionalConsent;
    engine::Event<const std::string&> didReceiveCCPAConsent;
};

class ChoiceCmp {
public:
    static void SetProfile(ConsentProfile profile);
    static const ConsentProfile& Profile();
    static ChoiceCmpEvents& Events();

    // "p-", eight letters or digits, "-", four letters or digits.
    static bool IsValidPublisherCode(std::string_view code);
    // A bad code, or a second start, is reported through cmpDidError.
    static void StartChoice(std::string_view publisherCode, bool shouldShowIdfaPrompt);
    // Shows the form again (loaded platforms only; otherwise cmpDidError).
    static void ForceDisplayUI();
    // The stored TC string; empty before any answer.
    static std::string GetTCString();
    static bool IsLoaded();
    static bool IsFormShown();

    // The form went away without an answer (destroyed from outside): reported
    // through cmpDidError, so nothing waits for an answer that cannot come.
    static void FormDestroyed();

    // The form's answers (its buttons call these). Ignored while no form is
    // shown. For a US player the form is the US one: RejectAll is "Do not sell
    // or share my personal information", AcceptAll keeps ads personalised.
    static void AcceptAll();
    static void RejectAll();
    // The platform found the player in the US (outside the GDPR area).
    static bool IsUsPrivacyForm();
    static void SaveChoices(std::set<int> purposes, std::set<int> vendors);
};

} // namespace sdk::consent
