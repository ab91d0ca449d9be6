/*
 * Read takes a snapshot of the stored consent keys and derives two decisions from it,
 * `personalised` and `storeNothing`; Basis puts the inputs into words for logs. A later change of
 * the answer does not reach an existing snapshot, so callers have to read again.
 */
#include "mediation/consent/NetworkConsent.h"

#include "engine/platform/Preferences.h"

namespace mediation {
namespace {

// Numbers count from 1: in "1011" purposes 1, 3 and 4 are set. A number below 1 or past the end
// counts as refused, so "101" refuses purpose 4.
bool bitSet(const std::string& bits, int number) {
    return number >= 1 && std::size_t(number) <= bits.size() && bits[std::size_t(number) - 1] == '1';
}

} // namespace

NetworkConsent NetworkConsent::Read(int vendorId, bool childDirected) {
    using engine::Preferences;
    NetworkConsent c;
    c.vendorId = vendorId;
    c.childDirected = childDirected;
    c.known = Preferences::hasKey("IABTCF_gdprApplies");
    c.gdprApplies = Preferences::getInt("IABTCF_gdprApplies", 0) == 1;
    // Without a TC string, leftover purpose or vendor bits count for nothing.
    const bool answered = !Preferences::getString("IABTCF_TCString").empty();
    const std::string purposes = Preferences::getString("IABTCF_PurposeConsents");
    const bool storage = answered && bitSet(purposes, 1);
    c.purposesConsented = storage && bitSet(purposes, 3) && bitSet(purposes, 4);
    c.vendorConsented = answered && bitSet(Preferences::getString("IABTCF_VendorConsents"), vendorId);
    c.usOptedOut = Preferences::getString("IABUSPrivacy_String") == "1YYN";

    if (!c.known) {
        c.personalised = false;
        c.storeNothing = true;
    } else if (c.gdprApplies || answered) {
        // An answer given on the form counts wherever it was given (the
        // Privacy button also offers the form outside the GDPR area).
        c.personalised = c.purposesConsented && c.vendorConsented && !childDirected;
        // Storage hangs on purpose 1 alone: purposes "1000" allow storage while ads stay
        // non-personalised.
        c.storeNothing = !storage;
    } else {
        // No GDPR and no form answer: purpose and vendor bits play no part here.
        c.personalised = !c.usOptedOut && !childDirected;
        c.storeNothing = false;
    }
    return c;
}

std::string NetworkConsent::Basis() const {
    if (!known) return "nothing answered yet";
    return std::string("gdpr=") + (gdprApplies ? "1" : "0") + ", purposes 1/3/4=" + (purposesConsented ? "1" : "0") +
           ", vendor " + std::to_string(vendorId) + "=" + (vendorConsented ? "1" : "0") +
           ", US opt-out=" + (usOptedOut ? "1" : "0") + (childDirected ? ", child-directed" : "");
}

} // namespace mediation
