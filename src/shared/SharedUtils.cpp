/*
 * Keeps the project state that both kits read as plain static members, and builds their logging,
 * sync checks and store links on top of it. Kit messages pass through Log, which shows them to the
 * observer before the EnableLogs switch can drop them. Sync questions run from IsSynced through
 * GetMeta to GetSavePath, so each one reads the project record from disk again and sees its latest
 * content. Store links are chosen by the current Platform and carry the app id in escaped form.
 * The state has no lock, which is why callers stay on the main thread.
 */
#include "shared/SharedUtils.h"

#include "engine/core/ProcessState.h"

#include "engine/platform/AppInfo.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/resources/Resources.h"
#include "shared/ServiceSettings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <vector>

namespace shared {

int SharedUtils::ProjectID = -1;
std::string SharedUtils::Signature;
bool SharedUtils::EnableLogs = true;
bool SharedUtils::TestAds = true;
Brands SharedUtils::Brand = Brands::Aldova;
Platforms SharedUtils::Platform = Platforms::Google;
ProjectCategory SharedUtils::Category = ProjectCategory::Action;
Orientation SharedUtils::GameOrientation = Orientation::Landscape;

// Put back as a fresh process has it (tests): the values above.
const engine::ProcessState::Entry kResetsThis{"shared", [] {
    // These values must match the initialisers above. A field changed there but not here would
    // start one way in a fresh process and another after a reset.
    SharedUtils::ProjectID = -1;
    SharedUtils::Signature.clear();
    SharedUtils::EnableLogs = true;
    SharedUtils::TestAds = true;
    SharedUtils::Brand = Brands::Aldova;
    SharedUtils::Platform = Platforms::Google;
    SharedUtils::Category = ProjectCategory::Action;
    SharedUtils::GameOrientation = Orientation::Landscape;
}};

namespace {

namespace fs = std::filesystem;

std::string_view prefixOf(SharedUtils::MessageSource source) {
    switch (source) {
    case SharedUtils::MessageSource::PFM: return "Playframe: ";
    case SharedUtils::MessageSource::AW: return "Adwick: ";
    case SharedUtils::MessageSource::VELTOADS: return "VeltoAds: ";
    }
    return {};
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    // The unsigned parameter matters: std::tolower is undefined for negative values, which bytes
    // from 128 up would be where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool hasFailureWord(std::string_view query, bool countFailed) {
    const std::string lower = lowerAscii(query);
    auto has = [&](std::string_view word) { return lower.find(word) != std::string::npos; };
    // Plain substring search on the lowered text, so "Signature MISMATCHED" counts as a failure
    // through "mismatch". With countFailed off, "Request failed" passes, while "Failed: invalid
    // id" is still caught by "invalid".
    return (countFailed && has("failed")) || has("sorry") || has("invalid") || has("mismatch");
}

void consoleLine(std::string_view prefix, std::string_view message) {
    if (!SharedUtils::EnableLogs) return;
    std::string text(prefix);
    text += message;
    engine::Log::info(text);
}

// Keeps an id from adding query keys or path segments to a store link.
std::string escapeComponent(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            // High four bits first, then the low four. '&' is 0x26, so it becomes "%26" and can't
            // start a new query key. The unsigned loop variable keeps both indexes within 0 to 15.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// Indexed by the number of the SyncTypes member, so the order must follow that enumeration.
// IsSynced compares these texts with the stored record, so a renamed entry no longer matches steps
// recorded under the old name.
constexpr std::array<const char*, 10> kSyncTypeNames = {
    "Project", "Icon", "Interstitial", "Placements", "IdFetch", "NetworkData", "Video", "CPId", "InterstitialVideo",
    "Spotlight",
};

template <class Entry>
bool listed(const std::optional<std::vector<Entry>>& list, std::string_view type, std::string_view platform) {
    // A record without this list counts as one where nothing is synced.
    if (!list) return false;
    return std::any_of(list->begin(), list->end(),
                       [&](const Entry& e) { return e.SyncType == type && e.Platform == platform; });
}

} // namespace

void SharedUtils::Log(std::string_view message, MessageSource source, MessageTypes type) {
    // The observer gets the bare message and its source separately, before the prefix is added and
    // whatever EnableLogs says.
    if (Observer) Observer(source, type, message);
    if (type != MessageTypes::Error && !EnableLogs) return;
    std::string text(prefixOf(source));
    text += message;
    switch (type) {
    case MessageTypes::Info: engine::Log::info(text); break;
    case MessageTypes::Error: engine::Log::error(text); break;
    case MessageTypes::Warning: engine::Log::warning(text); break;
    }
}

bool SharedUtils::HasError_AW(std::string_view query) { return hasFailureWord(query, true); }

bool SharedUtils::HasError_PFM(std::string_view query, bool ignore) { return hasFailureWord(query, !ignore); }

void SharedUtils::ShowMessage_AW(std::string_view message) { consoleLine("Copperline: ", message); }
void SharedUtils::ShowWarning_AW(std::string_view message) { consoleLine("Copperline: ", message); }
void SharedUtils::ShowError_AW(std::string_view message) { consoleLine("Copperline: ", message); }
void SharedUtils::ShowMessage_PFM(std::string_view message) { consoleLine("Playframe: ", message); }
void SharedUtils::ShowWarning_PFM(std::string_view message) { consoleLine("Playframe: ", message); }
void SharedUtils::ShowError_PFM(std::string_view message) { consoleLine("Playframe: ", message); }

std::string SharedUtils::GetSavePath() {
    std::error_code ec;
    // An absolute path is needed because a relative root such as "Assets" has no parent folder to
    // step up to.
    fs::path resources = fs::absolute(fs::path(engine::Resources::root()), ec).lexically_normal();
    // A trailing separator leaves an empty last element, and parent_path would then strip only
    // that. "/game/Assets/" first becomes "/game/Assets", so the return below yields
    // "/game/ProjectSettings/ProjectMeta.asset" instead of a path inside Assets.
    if (!resources.has_filename()) resources = resources.parent_path();
    return (resources.parent_path() / "ProjectSettings" / "ProjectMeta.asset").string();
}

std::optional<ProjectMeta> SharedUtils::GetMeta() {
    const fs::path path = GetSavePath();
    // A missing file is a normal state and returns quietly; a file that is read but can't be
    // parsed logs a warning below. Callers get nullopt either way, never a half-filled record.
    if (!engine::Files::exists(path)) return std::nullopt;
    std::optional<std::string> text = engine::Files::readAllText(path);
    if (!text) return std::nullopt;
    ProjectMeta meta;
    if (!ReadProjectMeta(*text, meta)) {
        Log("Project meta file is invalid: " + path.string(), MessageSource::PFM, MessageTypes::Warning);
        return std::nullopt;
    }
    return meta;
}

bool SharedUtils::IsSynced(SyncTypes syncType, std::string_view platform, bool isInterstitial) {
    const std::optional<ProjectMeta> meta = GetMeta();
    if (!meta) return false;
    // The record stores step names as text, so the enumerator is turned into its name first: Icon
    // on "Google" matches an entry holding "Icon" and "Google", both compared exactly.
    const std::string type = ToString(syncType);
    return isInterstitial ? listed(meta->AdCompleted, type, platform) : listed(meta->CheckList, type, platform);
}

std::pair<bool, std::string> SharedUtils::IsBundleIdValid(std::string_view bundleId, Brands brand) {
    if (bundleId.empty()) return {false, "Bundle Identifier is empty !"};
    const std::string wrongBrand = "Please choose correct Brand for this project !";
    const int value = static_cast<int>(brand);
    // Without this range check a value outside the enumeration would be turned into its decimal
    // number, and brand 12 would accept any identifier containing "12". The limit has to grow when
    // a brand is added.
    if (value < 0 || value > 10) return {false, wrongBrand};
    auto has = [&](std::string_view word) { return bundleId.find(word) != std::string_view::npos; };
    // Only the brand name is lowered, not the identifier: Brenwick accepts "com.brenwick.run" but
    // not "com.Brenwick.run". The shared:: qualifier is required, since the class's own ToString
    // hides the overloads for the shared enumerations.
    bool valid = has(lowerAscii(shared::ToString(brand)));
    // Identifiers of these two labels may carry these words instead.
    if (brand == Brands::Aldova) valid = valid || has("marrowfin");
    if (brand == Brands::Brenwick) valid = valid || has("pellucida");
    return {valid, wrongBrand};
}

void SharedUtils::OpenAppURL(std::string_view appID) {
    const ServiceSettings& hosts = ServiceSettings::Current();
    const std::string id = escapeComponent(appID);
    switch (Platform) {
    // Takes the raw appID because GooglePlayPage escapes it itself. Passing the escaped id would
    // encode it twice, turning "%26" into "%2526".
    case Platforms::Google: engine::AppInfo::openURL(GooglePlayPage(appID)); break;
    case Platforms::Apple: engine::AppInfo::openURL("itms-apps://" + hosts.AppStoreHost + "/app/id" + id); break;
    case Platforms::Amazon:
        engine::AppInfo::openURL("https://" + hosts.AmazonStoreHost + "/gp/mas/dl/android?p=" + id);
        break;
    case Platforms::UDP: break;
    }
}

std::string SharedUtils::GooglePlayPage(std::string_view appID) {
    return "https://" + ServiceSettings::Current().GooglePlayHost + "/store/apps/details?id=" + escapeComponent(appID);
}

bool SharedUtils::IsStringValid(const std::optional<std::string>& value) { return value && !value->empty(); }

std::string SharedUtils::ToString(SyncTypes value) {
    const int i = static_cast<int>(value);
    // A number outside the table is returned as decimal text, which keeps the array access below
    // in bounds.
    if (i < 0 || i >= int(kSyncTypeNames.size())) return std::to_string(i);
    return kSyncTypeNames[std::size_t(i)];
}

} // namespace shared
