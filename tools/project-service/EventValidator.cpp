/*
 * Judges one analytics event and answers with the first problem found as text, or with empty text
 * when the event is fine. validateEvent checks the version and the fields common to the
 * categories, then hands over to checkCategory for the fields that depend on the category. Both
 * run their checks through a Checker, which looks fields up in the event and keeps the parts of
 * its event_id. Order matters: later steps read a field without testing it again, because an
 * earlier check has already shown that it is there and is text.
 */
#include "project-service/EventValidator.h"

#include "sdk/analytics/EventIds.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace project_service {
namespace {

using Json = nlohmann::json;

// Counted in bytes, so text outside ASCII reaches the limit with fewer characters.
constexpr std::size_t kMaxText = 256;
// Limits an error's message and also the dumped size of impression_data.
constexpr std::size_t kMaxMessage = 8192;

// Empty parts are kept, so "a::b" gives "a", "" and "b", and empty text gives one empty part;
// eventId relies on this to refuse stray colons. The views point into id's characters, which must
// outlive them.
std::vector<std::string_view> split(std::string_view id) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t colon = id.find(':', start);
        parts.push_back(id.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
        if (colon == std::string_view::npos) return parts;
        start = colon + 1;
    }
}

// Checks the 8-4-4-4-12 layout in either letter case. The version and variant digits are not
// looked at.
bool isUuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

// Each check answers empty when fine, else the problem.
class Checker {
public:
    // Keeps a reference, so the event must outlive the Checker.
    explicit Checker(const Json& event) : m_event(event) {}

    // Null means the field is absent. A field holding JSON null gives a pointer and then fails its
    // type check instead.
    const Json* field(const char* name) const {
        auto it = m_event.find(name);
        return it == m_event.end() ? nullptr : &*it;
    }
    // An empty answer proves that the field exists and is a string; callers then dereference
    // field(name) with no further test.
    std::string text(const char* name, std::size_t maxBytes = kMaxText, bool allowEmpty = false) const {
        const Json* f = field(name);
        if (!f) return std::string("missing ") + name;
        if (!f->is_string()) return std::string(name) + " is not text";
        const auto& s = f->get_ref<const std::string&>();
        if ((!allowEmpty && s.empty()) || s.size() > maxBytes) {
            return std::string(name) + " must be 1 to " + std::to_string(maxBytes) + " bytes";
        }
        return {};
    }
    std::string integer(const char* name, std::int64_t min, bool required = true) const {
        const Json* f = field(name);
        if (!f) return required ? std::string("missing ") + name : std::string();
        if (!f->is_number_integer()) return std::string(name) + " is not a whole number";
        // Unsigned values are compared as unsigned: 9223372036854775808 read as a signed number
        // would turn negative and fail a minimum of 0. The min > 0 test comes first because a
        // negative minimum cast to unsigned would become huge and refuse good values.
        const bool below = f->is_number_unsigned() ? (min > 0 && f->get<std::uint64_t>() < std::uint64_t(min))
                                                   : f->get<std::int64_t>() < min;
        if (below) {
            return std::string(name) + " must be at least " + std::to_string(min);
        }
        return {};
    }
    std::string number(const char* name, bool required = true) const {
        const Json* f = field(name);
        if (!f) return required ? std::string("missing ") + name : std::string();
        // Whole numbers pass as well as fractions.
        if (!f->is_number() || !std::isfinite(f->get<double>())) return std::string(name) + " is not a number";
        return {};
    }
    std::string idPart(const char* name) const {
        if (std::string e = text(name, 64); !e.empty()) return e;
        return sdk::analytics::IsValidIdPart(field(name)->get_ref<const std::string&>()) ? std::string() : std::string(name) + " has characters outside letters, digits, space and -_.()!?";
    }
    // event_id split into parts, each a valid id part; `first` lists what the
    // first part may be (empty: anything).
    std::string eventId(std::size_t minParts, std::size_t maxParts, std::vector<std::string_view> first = {}) {
        if (std::string e = text("event_id"); !e.empty()) return e;
        // The parts are views into the event's own string. "Start:w1:l2" gives three, which part()
        // can read once this check has passed.
        m_parts = split(field("event_id")->get_ref<const std::string&>());
        if (m_parts.size() < minParts || m_parts.size() > maxParts) {
            return "event_id must have " + std::to_string(minParts) + " to " + std::to_string(maxParts) +
                   " parts joined by ':'";
        }
        for (std::string_view part : m_parts) {
            if (!sdk::analytics::IsValidIdPart(part)) return "event_id part '" + std::string(part) + "' is empty or has characters outside letters, digits, space and -_.()!?";
        }
        if (!first.empty() && std::find(first.begin(), first.end(), m_parts[0]) == first.end()) {
            return "event_id starts with '" + std::string(m_parts[0]) + "'";
        }
        return {};
    }
    // Does no range check: call it only after eventId has passed, with i below the minParts given
    // there.
    std::string_view part(std::size_t i) const { return m_parts[i]; }

private:
    const Json& m_event;
    std::vector<std::string_view> m_parts;
};

// The fold runs the checks from left to right and stops calling them once one reports a problem,
// so a check may rely on those before it.
template <class... Checks>
std::string firstProblem(Checks&&... checks) {
    std::string out;
    ((out.empty() ? (void)(out = checks()) : (void)0), ...);
    return out;
}

std::string checkCategory(Checker& c, std::string_view category) {
    if (category == "user") return {};
    // A length of 0 is accepted.
    if (category == "session_end") return c.integer("length", 0);
    if (category == "design") {
        return firstProblem([&] { return c.eventId(1, 5); }, [&] { return c.number("value", false); });
    }
    if (category == "progression") {
        if (std::string e = c.eventId(2, 4, {"Start", "Complete", "Fail"}); !e.empty()) return e;
        // Complete and Fail need attempt_num. Start may leave it out, but a value that is sent
        // must still be at least 1.
        const bool ended = c.part(0) != "Start";
        // INT64_MIN as the minimum lets every whole number through, so only the type of score is
        // tested.
        return firstProblem([&] { return c.integer("attempt_num", 1, ended); },
                            [&] { return c.integer("score", INT64_MIN, false); });
    }
    if (category == "resource") {
        return firstProblem([&] { return c.eventId(4, 4, {"Source", "Sink"}); }, [&] { return c.number("amount"); });
    }
    if (category == "business") {
        // amount must be a whole number, so 9.99 is refused while 999 and 0 pass.
        return firstProblem([&] { return c.eventId(2, 2); }, [&] { return c.integer("amount", 0); },
                            [&]() -> std::string {
                                const Json* f = c.field("currency");
                                if (!f) return "missing currency";
                                const bool ok = f->is_string() && f->get_ref<const std::string&>().size() == 3 &&
                                                std::all_of(f->get_ref<const std::string&>().begin(),
                                                            f->get_ref<const std::string&>().end(),
                                                            [](char ch) { return ch >= 'A' && ch <= 'Z'; });
                                return ok ? std::string() : "currency must be 3 capital letters";
                            },
                            [&] { return c.integer("transaction_num", 1); });
    }
    if (category == "error") {
        return firstProblem(
            [&]() -> std::string {
                if (std::string e = c.text("severity"); !e.empty()) return e;
                // Safe to dereference because the text check above has passed.
                const auto& s = c.field("severity")->get_ref<const std::string&>();
                for (const char* known : {"debug", "info", "warning", "error", "critical"}) {
                    if (s == known) return {};
                }
                return "severity '" + s + "' is not debug, info, warning, error or critical";
            },
            [&] { return c.text("message", kMaxMessage); });
    }
    if (category == "ads") {
        return firstProblem([&] { return c.idPart("ad_action"); }, [&] { return c.idPart("ad_type"); },
                            [&] { return c.idPart("ad_sdk_name"); }, [&] { return c.idPart("ad_placement"); });
    }
    if (category == "impression") {
        return firstProblem([&] { return c.text("ad_network_name"); }, [&] { return c.text("ad_network_version"); },
                            [&]() -> std::string {
                                const Json* f = c.field("impression_data");
                                if (!f) return "missing impression_data";
                                if (!f->is_object()) return "impression_data is not a JSON object";
                                // The network's own record, stored as it came; a bound keeps it a record.
                                if (f->size() > 64 || f->dump().size() > kMaxMessage)
                                    return "impression_data is larger than " + std::to_string(kMaxMessage) + " bytes";
                                return {};
                            });
    }
    return "category '" + std::string(category) + "' is not one the collector knows";
}

} // namespace

std::string validateEvent(const Json& event) {
    if (!event.is_object()) return "not a JSON object";
    Checker c(event);
    const Json* v = c.field("v");
    if (!v) return "missing v";
    // A version written as 2.0 is refused, since the parser holds it as a floating-point number.
    if (!v->is_number_integer() || v->get<std::int64_t>() != 2) return "v must be 2";
    // category is checked here so that the last line can read it as text. build must be present
    // but may be empty.
    std::string problem = firstProblem(
        [&] { return c.text("user_id"); }, [&] { return c.integer("client_ts", 1); },
        [&] { return c.text("sdk_version"); }, [&] { return c.text("os_version"); },
        [&] { return c.text("manufacturer"); }, [&] { return c.text("device"); }, [&] { return c.text("platform"); },
        [&]() -> std::string {
            if (std::string e = c.text("session_id"); !e.empty()) return e;
            return isUuid(c.field("session_id")->get_ref<const std::string&>()) ? std::string()
                                                                                 : "session_id is not a UUID";
        },
        [&] { return c.integer("session_num", 1); }, [&] { return c.text("build", kMaxText, true); },
        [&] { return c.text("category"); });
    if (!problem.empty()) return problem;
    return checkCategory(c, c.field("category")->get_ref<const std::string&>());
}

} // namespace project_service
