#pragma once
// The IAB Global Privacy Platform string as this platform writes it for a
// US player: the header section, then the US national section (id 7,
// "usnat", version 1) with its Global Privacy Control subsection, joined by
// "~". Notice of sale, sharing and targeted advertising is given; an opt-out
// covers all three.

#include <string>

namespace sdk::consent {

inline constexpr int kUsNatSectionId = 7;

// "DBABLA~BVQqAAAAAgA.QA" before an opt-out; "DBABLA~BVQVAAAAAgA.QA" after.
std::string EncodeUsNatGpp(bool optedOut);

} // namespace sdk::consent
