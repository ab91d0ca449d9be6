#pragma once
// The query every project request carries: pid, platform and version, each
// exactly once. Read from the request target itself, so form fields of a
// POST body can never stand in for them.

#include "shared/SharedEnums.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace project_service {

struct ProjectQuery {
    int pid = 0;
    shared::Platforms platform = shared::Platforms::Google;
    std::string version;
};

// Decoded key/value pairs of "a=1&b=2" (form encoding: '+' is a space). A
// key given twice is kept twice.
std::multimap<std::string, std::string> parseFormText(std::string_view text);

// The one value of `key`; empty when it is absent or repeated.
std::optional<std::string> singleValue(const std::multimap<std::string, std::string>& fields, const std::string& key);

// Valid UTF-8 without control characters other than tab, CR and LF.
bool isCleanText(std::string_view text);

// The query of `target` ("/path?pid=..."); empty with `error` naming the
// fault for a missing, repeated or malformed value.
std::optional<ProjectQuery> parseProjectQuery(std::string_view target, std::string& error);

} // namespace project_service
