/*
 * Registers the shared launch options on a sub-command and turns their parsed values into a
 * content::Launch. The two add functions bind CLI11 to the fields of the caller's LaunchOptions,
 * so that object must outlive parsing. Once parsing has filled the fields, makeLaunch builds the
 * launch and applyProcessSettings puts it into effect.
 */
#include "LaunchOptions.h"

#include <iterator>
#include <vector>

#include "CommandLine.h"
#include "content/GameScenes.h"
#include "engine/platform/Log.h"
#include "sdk/consent/ConsentProfileFile.h"
#include "sdk/sim/AdProfile.h"

namespace spintops {
namespace {

// Loads the whole profile only to learn whether it can be used, so the parser refuses a bad one
// with the loader's own reason. The result is dropped here; makeLaunch loads the profile again to
// keep it.
const CLI::Validator kAdProfile(
    [](std::string& v) {
        std::string error;
        return sdk::sim::loadAdProfile(v, &error) ? std::string() : error;
    },
    "NAME|FILE");
// Loaded once to check it: an empty value, a FIFO or a huge file is refused here, not at start.
const CLI::Validator kConsentProfile(
    [](std::string& v) {
        std::string error;
        return sdk::consent::LoadConsentProfile(v, error) ? std::string() : error;
    },
    "NAME|FILE");

// Any text other than "deny" and "ask" grants. The IsMember check on --notification-permission
// limits what can be typed, and a command without that option, such as simulate, keeps the field's
// default "grant".
sdk::native::PermissionAnswer permissionAnswer(const std::string& text) {
    if (text == "deny") return sdk::native::PermissionAnswer::Deny;
    if (text == "ask") return sdk::native::PermissionAnswer::Ask;
    return sdk::native::PermissionAnswer::Grant;
}

} // namespace

void addProcessOptions(CLI::App& cmd, LaunchOptions& o) {
    cmd.add_option("--seed", o.seed, "Seed for every random draw (reproducible runs; default: from the clock)")
        ->check(seedValue());
    cmd.add_option("--data-dir", o.dataDir, "Folder for saves and preferences (default: $XDG_DATA_HOME/spintops)")
        ->check(dataFolder());
    cmd.add_flag("--log-file", o.logToFile, "Also write the log to spintops.log in the data folder");
    cmd.add_option("--ad-profile", o.adProfile,
                   "How the ad networks' stand-ins behave: fill, flaky, nofill, offline, slow, expiring, hostile, "
                   "or a profile file (default: fill; simulate: no ads)")
        ->check(kAdProfile);
    CLI::Option* url = cmd.add_option("--service", o.service.url, "Project service address (default: start one embedded)");
    // The exclusion makes the parser refuse --service and --offline together, so
    // connectProjectService never has to choose between them.
    cmd.add_flag("--offline", o.service.offline, "Start no project service: every fetch fails and retries")->excludes(url);
}

void addGameOptions(CLI::App& cmd, LaunchOptions& o, const char* answerHelp) {
    cmd.add_option("--consent-profile", o.consent.profile,
                   "The consent platform's profile: a preset of resources/sdk/consent-profiles.json, or a JSON file "
                   "(default: none: the consent area)")
        ->check(kConsentProfile);
    cmd.add_option("--consent-region", o.consent.region, "Where the player is: in the consent area, out of it, or in the US (default: the profile's; in)")
        ->check(CLI::IsMember(std::vector<std::string>(std::begin(kConsentRegions), std::end(kConsentRegions))));
    cmd.add_option("--consent-answer", o.consent.answer, answerHelp)
        ->check(CLI::IsMember(std::vector<std::string>(std::begin(kConsentAnswers), std::end(kConsentAnswers))));
    cmd.add_option("--scene", o.scene, "Open on a developer scene instead of the splash screen (default: the splash screen)")
        ->check(CLI::IsMember(content::developerSceneOptions()));
    cmd.add_option("--notification-permission", o.notificationPermission,
                   "How the platform answers the reminder's permission request (ask: a dialog)")
        ->check(CLI::IsMember({"grant", "deny", "ask"}));
}

std::optional<content::Launch> makeLaunch(const LaunchOptions& o, const std::string& defaultAnswer, std::string& error) {
    content::Launch launch;
    launch.seed = o.seed;
    launch.dataFolder = o.dataDir;
    launch.logToFile = o.logToFile;
    if (!o.adProfile.empty()) {
        std::optional<sdk::sim::AdProfile> profile = sdk::sim::loadAdProfile(o.adProfile, &error);
        if (!profile) return std::nullopt;
        launch.standIns.profile = std::move(*profile);
    }
    // An empty defaultAnswer, which simulate passes, means no consent profile is built and
    // launch.consent stays as it was. Otherwise a failure here ends the launch as a bad ad profile
    // does.
    if (!defaultAnswer.empty()) {
        launch.consent = consentProfile(o.consent, defaultAnswer, error);
        if (!launch.consent) return std::nullopt;
    }
    // A name that developerScene doesn't know gives an empty firstScene instead of an error; the
    // check on --scene has already refused such names at the parser.
    if (!o.scene.empty()) launch.firstScene = content::developerScene(o.scene).value_or(std::string());
    launch.notificationPermission = permissionAnswer(o.notificationPermission);
    return launch;
}

void applyProcessSettings(content::Launch& launch, const LaunchOptions& o) {
    launch.applyProcessSettings();
    // Logged after the settings are applied, so the chosen log destination is already in place.
    // The name comes from the loaded profile, not from the text that was typed.
    if (!o.adProfile.empty()) engine::Log::info("Ad profile: " + launch.standIns.profile.name);
}

} // namespace spintops
