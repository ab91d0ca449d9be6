#pragma once
// The demo screen's "Project Data: " log line: the fetched record as JSON
// with every key and secret in it masked (shared::MaskSecret), so a log
// shared for support carries none of them.

#include <string>
#include <string_view>

namespace mediation::demo {

// Members whose name holds "key", "secret", "signature" or "token" (any
// case), and the application id members, have their text values masked at
// any depth. A body that is no JSON is described, never copied.
std::string MaskedProjectData(std::string_view body);

} // namespace mediation::demo
