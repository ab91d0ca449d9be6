#pragma once
// What one ad network may do with this player, read from the consent
// platform's standard keys (IAB TCF v2.2, US Privacy string) and the
// network's id in the IAB's global vendor list (AWSettings). The facade sends
// it to every started network at start and at every change of the answer.
//
// Personalised ads need, under the GDPR, consent to purposes 1, 3 and 4 and
// the network's vendor consent; in the US, no opt-out of sale and sharing;
// never for a child-directed app. An answer given on the TCF form counts
// outside the GDPR area too. Purpose 1 refused means nothing may be
// stored on or read from the device. Nothing known yet counts as a refusal.

#include <string>

namespace mediation {

struct NetworkConsent {
    int vendorId = 0;
    bool known = false;
    bool gdprApplies = false;
    bool purposesConsented = false; // purposes 1, 3 and 4
    bool vendorConsented = false;
    bool usOptedOut = false;
    bool childDirected = false;

    bool personalised = false;
    bool storeNothing = true;

    // The keys as they stand now, for the network with `vendorId`.
    static NetworkConsent Read(int vendorId, bool childDirected);
    // "gdpr=1, purposes 1/3/4=0, vendor 755=1, US opt-out=0": no personal data.
    std::string Basis() const;
};

} // namespace mediation
