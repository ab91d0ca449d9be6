#pragma once
// The kit's adapter for the consent-management platform (the InMobi Choice
// stand-in, sdk/consent). It starts the platform with the publisher code,
// records in "ConsentState" that the step is done, and raises OnInitialized
// once per component when consent is settled or not needed. Every answer,
// and every platform error, clears the pause of background ads 2 s of real
// time later.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <optional>
#include <string>

namespace sdk::consent {
struct PingResult;
struct GdprData;
struct NonIabData;
}

namespace mediation {

class AW_InMobiChoice final : public engine::Component {
public:
    static inline engine::Event<> OnInitialized;

    // Subscribes to the platform and starts it.
    void Init();
    // Pauses background ads and shows the platform's form again.
    void ForceShow();
    std::string GetTCString() const;
    bool IsConsentRequired() const { return isConsentRequired; }
    void SetConsentRequired(bool required) { isConsentRequired = required; }
    bool IsInitialized() const { return initialized; }

    void onDestroy() override;

private:
    void SetupDelegates();
    void OnConsentInitialized();
    void OnLoaded(const sdk::consent::PingResult& result);
    void OnError(const std::string& message);
    void OnShown();
    void OnAdditionalConsent();
    void OnCCPAConsent();
    void OnIABVendorConsent();
    void OnNonIABVendorConsent();
    void Answered(bool completes, const char* logText);

    bool initialized = false;
    bool isConsentRequired = false;
    bool subscribed = false;
};

} // namespace mediation
