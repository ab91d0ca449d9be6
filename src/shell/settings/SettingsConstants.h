#pragma once
// Where the settings asset lives for the editor, and the build pipeline's
// output roots. Nothing here is read at run time.

#include <string_view>

namespace shell {

struct SettingsConstants {
    static constexpr std::string_view AssetName = "PFMSettings";
    static constexpr std::string_view AssetFolder = "Resources/VeltoGames/Playframe";
    static constexpr std::string_view AssetExtension = ".asset";
    static constexpr std::string_view TestingFolder = "/Testing/";
    static constexpr std::string_view ProductionFolder = "/Production/";
    static constexpr std::string_view BuildsTestingFolder = "/Builds/Testing/";
    static constexpr std::string_view BuildsProductionFolder = "/Builds/Production/";
    static constexpr std::string_view BuildServerRootWindows = "Q:";
    static constexpr std::string_view BuildServerRootMac = "/Volumes/Builds";
};

} // namespace shell
