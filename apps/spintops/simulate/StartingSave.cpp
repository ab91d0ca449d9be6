/*
 * Checks a save file to start from, and builds the emptied data folder that matches play in.
 * readStartingSave hands back the file's own bytes, not the parsed save, so enterFreshFolder can
 * write an exact copy and startingSaveDigest can hash the same content; to both of these an empty
 * string means a fresh start. enterFreshFolder switches state of the whole process (the data
 * folder, the preferences, the loaded save), so a process can play in only one such folder at a
 * time.
 */
#include "simulate/StartingSave.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "shared/SharedUtils.h"
#include "shell/save/PFM_SaveSystem.h"
#include "shell/save/SaveData.h"
#include "shell/save/SaveFileReader.h"
#include "shell/settings/PFMSettings.h"

namespace simulate {

namespace fs = std::filesystem;
using engine::Log;

namespace {

// A folder that is a link out of the data folder would send the saves
// elsewhere: the link itself is moved aside.
bool insideDataRoot(const fs::path& folder, const fs::path& dataRoot) {
    std::error_code ec;
    // Looks at the link itself, not its target; a plain folder or a path that doesn't exist yet
    // passes here.
    if (!fs::is_symlink(fs::symlink_status(folder, ec))) return true;
    const fs::path resolved = fs::weakly_canonical(folder, ec);
    const fs::path root = fs::weakly_canonical(dataRoot, ec);
    // Compares whole path components, so /data/run-2 is not taken to lie inside /data/run. A link
    // to the root itself doesn't count as inside either.
    const auto [rootEnd, _] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    if (rootEnd == root.end() && resolved != root) return true;
    Log::warning("Simulation: " + folder.string() + " links out of the data folder (to " + resolved.string() +
                 "); it is not used");
    if (const auto aside = engine::Files::keepAside(folder, ".corrupt")) {
        Log::warning("Simulation: the link was kept as " + aside->string());
        // With the link moved aside its name is free, and the caller can make a real folder there.
        return true;
    }
    return false;
}

} // namespace

std::optional<std::string> readStartingSave(const fs::path& path, std::string& why) {
    const engine::FileRead file = engine::Files::readRegular(path, shell::PFM_SaveSystem::kMaxFileBytes);
    if (!file.ok()) {
        why = file.missing() ? "no such file" : file.reason;
        return std::nullopt;
    }
    // Read under the key the game saves under, as a launch sets it.
    const auto keptId = shared::SharedUtils::ProjectID;
    shared::SharedUtils::ProjectID = shell::PFMSettings::Instance().ProjectID;
    shell::SaveData loaded;
    const bool readable = shell::PFM_SaveSystem::ReadStoredText(file.text, loaded);
    // Put back before the result is looked at, so a refused file leaves the process's ProjectID as
    // it was too.
    shared::SharedUtils::ProjectID = keptId;
    if (!readable) {
        why = "not a save file of this game";
        return std::nullopt;
    }
    std::vector<std::string> problems;
    shell::ValidateLoaded(loaded, shell::SaveData{}, problems);
    if (!problems.empty()) {
        why = "it holds values no play can reach (" + problems.front() + ")";
        return std::nullopt;
    }
    return file.text;
}

std::string startingSaveDigest(const std::string& bytes) {
    if (bytes.empty()) return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        // Two digits and the terminator. The padding matters: byte 10 becomes "0a", so 32 bytes
        // always give 64 characters.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

bool enterFreshFolder(const fs::path& folder, const fs::path& dataRoot, const std::string& startSave) {
    std::error_code ec;
    if (!insideDataRoot(folder, dataRoot)) {
        Log::error("Simulation: " + folder.string() + " cannot be used as a data folder");
        return false;
    }
    fs::remove_all(folder, ec);
    // create_directories also returns false when the folder already exists, so going on means it
    // was made just now and is empty.
    if (ec || !fs::create_directories(folder, ec)) {
        Log::error("Simulation: the data folder " + folder.string() + " couldn't be made afresh: " + ec.message());
        return false;
    }
    engine::DataFolder::setPath(folder);
    if (!startSave.empty()) {
        std::ofstream out(shell::PFM_SaveSystem::SavePath(), std::ios::binary);
        out << startSave;
        // Closed by hand so that a failure to write the last buffered bytes still shows in fail().
        out.close();
        if (out.fail()) {
            Log::error("Simulation: the starting save couldn't be copied to " + folder.string());
            return false;
        }
    }
    // Whatever was loaded belongs to the folder before.
    engine::Preferences::reload();
    shell::SaveData::Instance.reset();
    return true;
}

} // namespace simulate
