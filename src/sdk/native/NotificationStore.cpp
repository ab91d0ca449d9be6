/*
 * Turns the notification state into JSON text and back, and keeps that text in the data folder.
 * Saving goes through toJson and loading through fromJson, so both must agree on the key names.
 * Reading is forgiving: a bad entry is skipped while the good ones stay, and text that isn't a
 * JSON object yields a default state. Problems go to an optional string that keeps just the first
 * one.
 */
#include "sdk/native/NotificationStore.h"

#include "engine/json/JsonText.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"

namespace sdk::native {
namespace {

using Json = nlohmann::json;

// The limit counts bytes, not characters, and a string of exactly 4096 still passes. On failure
// `out` is left as it was.
bool text(const Json& entry, const char* key, std::string& out) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_string() || it->get_ref<const std::string&>().size() > NotificationStore::kMaxTextBytes)
        return false;
    out = it->get<std::string>();
    return true;
}

// `out` may already hold the rejected value when this returns false, so use it only after true.
bool number(const Json& entry, const char* key, double& out) {
    auto it = entry.find(key);
    if (it == entry.end() || !it->is_number()) return false;
    out = it->get<double>();
    return std::isfinite(out);
}

std::optional<PendingNotification> readEntry(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    PendingNotification p;
    LocalNotification& n = p.notification;
    auto repeats = entry.find("repeats");
    // All six keys are required, and one bad field refuses the entry. Title and body may be empty;
    // the identifier may not, as fromJson matches entries by it. The next fire time may be any
    // finite number.
    if (!text(entry, "identifier", n.identifier) || n.identifier.empty() || !text(entry, "title", n.title) ||
        !text(entry, "body", n.body) || !number(entry, "interval", n.intervalSeconds) || n.intervalSeconds <= 0 ||
        !number(entry, "next", p.nextFireTime) || repeats == entry.end() || !repeats->is_boolean())
        return std::nullopt;
    n.repeats = repeats->get<bool>();
    return p;
}

// The caller's string must start empty, or nothing is recorded.
void note(std::string* problem, const std::string& what) {
    if (problem && problem->empty()) *problem = what;
}

} // namespace

std::filesystem::path NotificationStore::path() { return engine::DataFolder::file(kFileName); }

std::string NotificationStore::toJson(const NotificationState& state) {
    Json pending = Json::array();
    for (const PendingNotification& p : state.pending) {
        pending.push_back({{"identifier", p.notification.identifier},
                           {"title", p.notification.title},
                           {"body", p.notification.body},
                           {"interval", p.notification.intervalSeconds},
                           {"repeats", p.notification.repeats},
                           {"next", p.nextFireTime}});
    }
    const Json doc = {{"authorization", ToString(state.status)}, {"pending", pending}};
    // Invalid UTF-8 in a title or body is replaced rather than refused: the rest still stores.
    return doc.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

NotificationState NotificationStore::fromJson(const std::string& textIn, std::string* problem) {
    NotificationState state;
    Json doc;
    if (std::string why; !engine::json::parseDocument(textIn, doc, why)) {
        note(problem, "it is not JSON we read: " + why);
        return state;
    }
    if (!doc.is_object()) {
        note(problem, "it is not a JSON object");
        return state;
    }
    auto status = doc.find("authorization");
    if (status != doc.end() && status->is_string()) {
        // An unknown status leaves NotDetermined in place, and the pending list is still read.
        if (auto s = AuthorizationStatusFromString(status->get_ref<const std::string&>())) state.status = *s;
        else note(problem, "its permission status is unknown");
    }
    auto pending = doc.find("pending");
    if (pending == doc.end() || !pending->is_array()) {
        if (pending != doc.end()) note(problem, "its pending list is not a list");
        return state;
    }
    for (const Json& entry : *pending) {
        std::optional<PendingNotification> p = readEntry(entry);
        if (!p) {
            note(problem, "a pending notification is incomplete or out of range");
            continue;
        }
        bool replaced = false;
        // A repeated identifier overwrites the earlier entry in its place: A, B, A becomes the
        // second A, then B. That works on a full list too, while a new identifier after the 64th
        // is dropped without a note.
        for (PendingNotification& have : state.pending) {
            if (have.notification.identifier == p->notification.identifier) {
                have = *p;
                replaced = true;
            }
        }
        if (!replaced && state.pending.size() < kMaxPending) state.pending.push_back(std::move(*p));
    }
    return state;
}

NotificationState NotificationStore::load(std::string* problem) {
    const engine::FileRead file = engine::Files::readRegular(path(), kMaxFileBytes, engine::DataFolder::path());
    // Having no file is normal, so it reports no problem, unlike a file that can't be read.
    if (file.missing()) return {};
    if (!file.ok()) {
        note(problem, file.reason);
        return {};
    }
    return fromJson(file.text, problem);
}

bool NotificationStore::save(const NotificationState& state, std::string* why) {
    if (!engine::DataFolder::ensureExists()) {
        if (why) *why = "the data folder could not be made";
        return false;
    }
    return engine::Files::writeAllText(path(), toJson(state), why);
}

} // namespace sdk::native
