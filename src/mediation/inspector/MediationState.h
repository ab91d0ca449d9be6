#pragma once
// Everything the inspector shows, as one JSON document for bug reports: per
// network its start, the consent it was given, each format's ad unit and
// state, its last error and pending retries; the last walk of each format
// with why each network was passed over; the placements, the AdTimer
// cooldown and the banner positions; what analytics identifies the player
// by; the test modes in force; the kit's event log.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace mediation {

// Filters of the event log; empty: all.
struct JournalFilter {
    std::string network, format;
};

nlohmann::ordered_json MediationState(const JournalFilter& filter = {});
// Writes the document (pretty-printed); false, logged, when it cannot.
bool WriteMediationState(const std::filesystem::path& file);

} // namespace mediation
