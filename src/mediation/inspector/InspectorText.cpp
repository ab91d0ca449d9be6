/*
 * Turns the mediation state's JSON into the plain text of the three inspector panels, without
 * keeping anything between calls. The document is const, so indexing does not create a missing
 * member: members read directly must be there, and the optional ones are tested with contains
 * first. The member names are those MediationState writes, so a change to one has to be made on
 * both sides.
 */
#include "mediation/inspector/InspectorText.h"

#include <cstdio>

namespace mediation {
namespace {

using Json = nlohmann::ordered_json;

// Prints a value for a reader: text without its quotes, null as "-", fractions with one decimal
// and anything else as JSON. So 12.34 gives "12.3", while the integer 5 stays "5".
std::string str(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_null()) return "-";
    if (j.is_number_float()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", j.get<double>());
        return text;
    }
    return j.dump();
}

// Anything that is not a boolean reads as "no"; get<bool> alone would throw on it.
std::string yes(const Json& j) { return j.is_boolean() && j.get<bool>() ? "yes" : "no"; }

} // namespace

std::string NetworksPanel(const Json& s) {
    std::string out;
    // ordered_json keeps the order of insertion, so the networks are listed in the order the state
    // added them.
    for (const auto& [name, n] : s["networks"].items()) {
        out += name + ": " + (n["started"].get<bool>() ? "started" : "not started") + " (" + str(n["why"]) + ")\n";
        const Json& c = n["consent"];
        out += "  consent: " + std::string(c["personalised"].get<bool>() ? "personalised" : "non-personalised") +
               (c["store_nothing"].get<bool>() ? ", store nothing" : "") + "\n";
        out += "  TC purposes " + str(c["tc_purposes"]) + ", vendor " + str(c["vendor_id"]) + "=" +
               yes(c["vendor_consent"]) + ", US " + str(c["us_privacy"]) + "\n";
        // The state carries formats only for a network whose adapter exists; before that the lines
        // above are all there is to show.
        if (n.contains("formats")) {
            for (const auto& [format, f] : n["formats"].items()) {
                out += "  " + format + ": " + str(f["state"]);
                // An age is present only for some states, for example "rewarded: loaded 12.3 s".
                if (f.contains("age_seconds")) out += " " + str(f["age_seconds"]) + " s";
                out += "  [" + str(f["ad_unit"]) + "]\n";
            }
        }
        for (const Json& r : n["retries"])
            out += "  retry " + str(r["format"]) + " in " + str(r["seconds_left"]) + " s\n";
        // The error is null when the journal holds no failure of this network, and a null must not
        // be indexed by name.
        if (!n["last_error"].is_null()) out += "  last error: " + str(n["last_error"]["text"]) + "\n";
        if (!str(n["next_load"]).empty()) out += "  TEST next load: " + str(n["next_load"]) + "\n";
        out += "\n";
    }
    const Json& a = s["analytics"];
    out += "Analytics: user id " + str(a["user_id"]) + ", advertising id " + str(a["advertising_id"]) + "\n";
    out += "Paid events: " + str(s["revenue"]["paid_events"]) + " (" + str(s["revenue"]["micros"]) + " micros)";
    return out;
}

std::string ShowsPanel(const Json& s) {
    std::string out = "Priority: ";
    for (const Json& n : s["priority"]) out += str(n) + " ";
    out += "\n\nLast walk per format:\n";
    for (const auto& [format, skips] : s["last_walks"].items()) {
        out += "  " + format + ":";
        // A dash stands for a walk that skipped no network, or for no recorded walk; the text does
        // not tell the two apart.
        if (skips.empty()) out += " -";
        for (const Json& k : skips) out += "\n    " + str(k["network"]) + " skipped: " + str(k["why"]);
        // A format has an entry here only if the journal still holds a line of its show, so this
        // part can be missing below a walk.
        if (s["last_shows"].contains(format))
            out += "\n    shown by " + str(s["last_shows"][format]["network"]) + " at " +
                   str(s["last_shows"][format]["time"]) + " s";
        out += "\n";
    }
    out += "\nRetries pending:";
    if (s["retries"].empty()) out += " none";
    for (const Json& r : s["retries"])
        out += "\n  " + str(r["format"]) + " (" + str(r["network"]) + ") in " + str(r["seconds_left"]) + " s";
    out += "\n\nAdTimer " + str(s["ad_timer"]["seconds"]) + " s, cooldown " + str(s["ad_timer"]["cooldown_left"]) +
           " s left\nBanner " + str(s["banner_position"]) + ", MREC " + str(s["mrec_position"]) + "\n\nPlacements:\n";
    for (const Json& p : s["placements"])
        out += "  " + str(p["name"]) + ": " + (p["enabled"].get<bool>() ? "on" : "OFF") + ", " + str(p["network"]) + "\n";
    return out;
}

std::string EventsPanel(const Json& s, std::size_t lines) {
    const Json& events = s["events"];
    std::string out;
    // The comparison comes first because the sizes are unsigned and a plain subtraction could
    // wrap. With 50 events and 42 lines the list starts at 8, with 10 events at 0.
    const std::size_t from = events.size() > lines ? events.size() - lines : 0;
    for (std::size_t i = from; i < events.size(); ++i) {
        const Json& e = events[i];
        out += str(e["time"]) + " " + str(e["text"]) + "\n";
    }
    // Covers both an empty log and a filter that lets nothing through.
    return out.empty() ? "(no events)" : out;
}

} // namespace mediation
