#pragma once
// Consent profiles from a data file: named presets in
// "sdk/consent-profiles" of the resources, or a JSON file of one profile:
//
//   { "inConsentArea": true, "inUsPrivacyArea": false, "loadSeconds": 0.5,
//     "failToLoad": false, "failureMessage": "…", "showSeconds": 0.2,
//     "interactive": false, "answer": "accept|reject|some|none",
//     "answerSeconds": 1, "customPurposes": [1, 7], "customVendors": [28],
//     "publisherCC": "IE" }
//
// Absent fields keep the defaults; a field of the wrong type or out of range
// refuses the whole profile, naming the field.

#include "sdk/consent/ConsentProfile.h"

#include <optional>
#include <string>
#include <string_view>

namespace sdk::consent {

// A preset's name, else a path to a profile file. None with `error` set.
std::optional<ConsentProfile> LoadConsentProfile(std::string_view nameOrPath, std::string& error);
// One profile from its JSON text.
std::optional<ConsentProfile> ParseConsentProfile(std::string_view json, std::string& error);

} // namespace sdk::consent
