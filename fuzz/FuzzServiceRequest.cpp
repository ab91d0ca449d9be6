// What the project service reads from a request: the query of the target,
// form bodies, the text checks, gzip bodies and the collector's events.

#include "FuzzSupport.h"

#include "project-service/EventValidator.h"
#include "project-service/Gzip.h"
#include "project-service/ProjectQuery.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Runs once, before the first input, so rejected requests do not flood the console during the run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::string error;
    // Both outcomes are held to a rule: an accepted query has a version of 1 to 64 bytes of clean
    // text, a refused one must fill error.
    if (const auto query = project_service::parseProjectQuery(text, error)) {
        fuzz::check(!query->version.empty() && query->version.size() <= 64, "version within its bounds");
        fuzz::check(project_service::isCleanText(query->version), "version is clean text");
    } else {
        fuzz::check(!error.empty(), "a refused query says why");
    }
    for (const auto& [key, value] : project_service::parseFormText(text)) {
        // Whatever passes the check is stored and later printed as JSON.
        if (project_service::isCleanText(value)) {
            // dump() throws on a string that is not valid UTF-8, which turns a gap in isCleanText
            // into a broken invariant.
            try {
                (void)nlohmann::json(value).dump();
            } catch (const nlohmann::json::exception&) {
                fuzz::check(false, "clean text is valid UTF-8");
            }
        }
    }

    project_service::GunzipError gz = project_service::GunzipError::None;
    // The limit is 1 << 20 = 1,048,576 bytes of output. A result must come with None, and a
    // missing result with some other error.
    const auto inflated = project_service::gunzip(text, 1u << 20, gz);
    fuzz::check(inflated ? inflated->size() <= (1u << 20) && gz == project_service::GunzipError::None
                         : gz != project_service::GunzipError::None,
                "gunzip keeps its bound and reports its failures");

    // Input that does not inflate is parsed as plain JSON, so both kinds of body reach the
    // validator. With exceptions off, malformed text gives a discarded value, which is no array
    // and goes to validateEvent below.
    const nlohmann::json body = nlohmann::json::parse(inflated ? *inflated : std::string(text), nullptr, false);
    if (body.is_array()) {
        for (const nlohmann::json& event : body) {
            if (project_service::validateEvent(event).empty()) {
                fuzz::check(event.is_object() && event.contains("category"), "a valid event has its category");
            }
        }
    } else {
        project_service::validateEvent(body);
    }
    return 0;
}
