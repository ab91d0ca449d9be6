#include "sdk/consent/GppString.h"

#include "sdk/consent/BitWriter.h"

namespace sdk::consent {
namespace {

// The header: type 3, version 1, then the section ids as a Fibonacci range
// (a count of entries, each a flag "is a range" and the id).
std::string header() {
    BitWriter w;
    w.put(3, 6);
    w.put(1, 6);
    w.put(1, 12);
    w.flag(false);
    w.fibonacci(kUsNatSectionId);
    return w.base64url();
}

// usnat v1 core segment. Two-bit fields: 0 not applicable, 1 yes, 2 no.
std::string usNatCore(bool optedOut) {
    constexpr int kYes = 1, kNo = 2, kNotApplicable = 0;
    BitWriter w;
    w.put(1, 6);         // Version
    w.put(kYes, 2);      // SharingNotice
    w.put(kYes, 2);      // SaleOptOutNotice
    w.put(kYes, 2);      // SharingOptOutNotice
    w.put(kYes, 2);      // TargetedAdvertisingOptOutNotice
    w.put(kNotApplicable, 2); // SensitiveDataProcessingOptOutNotice
    w.put(kNotApplicable, 2); // SensitiveDataLimitUseNotice
    const int optOut = optedOut ? kYes : kNo;
    w.put(optOut, 2); // SaleOptOut
    w.put(optOut, 2); // SharingOptOut
    w.put(optOut, 2); // TargetedAdvertisingOptOut
    w.put(0, 12 * 2); // SensitiveDataProcessing: the game collects none
    w.put(0, 2 * 2);  // KnownChildSensitiveDataConsents
    w.put(kNotApplicable, 2); // PersonalDataConsents
    w.put(kNo, 2);    // MspaCoveredTransaction (as the US Privacy string's "N")
    w.put(0, 2);      // MspaOptOutOptionMode
    w.put(0, 2);      // MspaServiceProviderMode
    return w.base64url();
}

// SubsectionType 1 (GPC), Gpc 0: the game has no browser signal to pass on.
std::string gpcSubsection() {
    BitWriter w;
    w.put(1, 2);
    w.flag(false);
    return w.base64url();
}

} // namespace

std::string EncodeUsNatGpp(bool optedOut) { return header() + "~" + usNatCore(optedOut) + "." + gpcSubsection(); }

} // namespace sdk::consent
