#include "shell/save/PFM_SaveSystem.h"

#include "engine/json/JsonRecord.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "shared/SharedUtils.h"
#include "shell/save/GeneralisedUtf8.h"
#include "shell/save/SaveKey.h"

#include <system_error>

namespace shell {
namespace {

namespace fs = std::filesystem;
using shared::SharedUtils;

void log(const std::string& message, SharedUtils::MessageTypes type) {
    SharedUtils::Log(message, SharedUtils::MessageSource::PFM, type);
}

// A file too large to be a save is not read into memory at all.
std::optional<std::string> readBounded(const fs::path& path) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        log("Game save file couldn't be read: " + path.string() + ": " + ec.message(), SharedUtils::MessageTypes::Error);
        return std::nullopt;
    }
    if (size > PFM_SaveSystem::kMaxFileBytes) {
        log("Game save file is too large to be read (" + std::to_string(size) + " bytes): " + path.string(),
            SharedUtils::MessageTypes::Error);
        return std::nullopt;
    }
    return engine::Files::readAllText(path);
}

// Renames a damaged file to the first free "<name>.corrupt", "<name>.corrupt.2", ...
// so no earlier damaged file is replaced either.
std::optional<fs::path> keepAside(const fs::path& path) {
    constexpr int kMaxKept = 1000;
    for (int n = 1; n <= kMaxKept; ++n) {
        fs::path aside = path;
        aside += n == 1 ? std::string(".corrupt") : ".corrupt." + std::to_string(n);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        if (engine::Files::move(path, aside)) return aside;
        break;
    }
    log("The damaged save file couldn't be moved aside; it is left as it is: " + path.string(),
        SharedUtils::MessageTypes::Error);
    return std::nullopt;
}

bool loadLegacy(SaveData& into) {
    const fs::path legacy = PFM_SaveSystem::LegacySavePath();
    const std::optional<std::string> text = readBounded(legacy);
    if (text && engine::json::fromJsonOverwrite(*text, into)) {
        // The legacy file goes only once its values are safely in the new one.
        if (PFM_SaveSystem::SaveProgress()) {
            engine::Files::remove(legacy);
            log("Legacy save file loaded and converted to new format.", SharedUtils::MessageTypes::Info);
        } else {
            log("Legacy save file kept; it is converted again at the next launch.", SharedUtils::MessageTypes::Warning);
        }
        return true;
    }
    log("Legacy save file is invalid: " + legacy.string(), SharedUtils::MessageTypes::Error);
    if (std::optional<fs::path> aside = keepAside(legacy)) {
        log("The invalid legacy save file was kept as: " + aside->string(), SharedUtils::MessageTypes::Warning);
    }
    return false;
}

} // namespace

fs::path PFM_SaveSystem::SavePath() { return engine::DataFolder::file(kSaveFileName); }

fs::path PFM_SaveSystem::LegacySavePath() { return engine::DataFolder::file(kLegacyFileName); }

std::uint16_t PFM_SaveSystem::GetIntegerValue() { return SaveKeyFor(SharedUtils::ProjectID); }

std::u16string PFM_SaveSystem::EncryptDecryptData(std::u16string_view text) {
    const char16_t key = char16_t(GetIntegerValue());
    std::u16string out(text);
    for (char16_t& unit : out) unit = char16_t(unit ^ key);
    return out;
}

std::optional<std::string> PFM_SaveSystem::Scramble(std::string_view json) {
    const std::optional<std::u16string> units = DecodeGeneralisedUtf8(json);
    if (!units) return std::nullopt;
    return EncodeGeneralisedUtf8(EncryptDecryptData(*units));
}

std::optional<std::string> PFM_SaveSystem::Unscramble(std::string_view fileBytes) {
    const std::optional<std::u16string> units = DecodeGeneralisedUtf8(fileBytes);
    if (!units) return std::nullopt;
    return EncodeUtf8(EncryptDecryptData(*units));
}

bool PFM_SaveSystem::ReadStoredText(std::string_view fileBytes, SaveData& into) {
    const std::optional<std::string> json = Unscramble(fileBytes);
    return json && engine::json::fromJsonOverwrite(*json, into);
}

std::string PFM_SaveSystem::ToJson(const SaveData& data) { return engine::json::toJson(data, false); }

void PFM_SaveSystem::LoadProgress() {
    if (!SaveData::Instance) {
        log("No save record to load into; starting from the defaults.", SharedUtils::MessageTypes::Warning);
        SaveData::Instance = std::make_shared<SaveData>();
    }
    SaveData& data = *SaveData::Instance;
    if (engine::Files::exists(LegacySavePath()) && loadLegacy(data)) return;

    const fs::path path = SavePath();
    if (engine::Files::exists(path)) {
        const std::optional<std::string> bytes = readBounded(path);
        if (bytes && ReadStoredText(*bytes, data)) {
            log("Game save file successfully loaded from: " + path.string(), SharedUtils::MessageTypes::Info);
            return;
        }
        log("Game save file is invalid or has been modified !", SharedUtils::MessageTypes::Error);
        const std::optional<fs::path> aside = keepAside(path);
        // Nothing is written over a damaged file that could not be kept.
        if (!aside) return;
        log("Deleting current save file and resetting !", SharedUtils::MessageTypes::Error);
        log("The damaged save file was kept as: " + aside->string(), SharedUtils::MessageTypes::Warning);
    }
    SaveProgress();
}

bool PFM_SaveSystem::SaveProgress() {
    const fs::path path = SavePath();
    if (!SaveData::Instance) {
        log("There is no save record to save at: " + path.string(), SharedUtils::MessageTypes::Error);
        return false;
    }
    const std::optional<std::string> bytes = Scramble(ToJson(*SaveData::Instance));
    if (!bytes || !engine::DataFolder::ensureExists() || !engine::Files::writeAllText(path, *bytes)) {
        log("Game save file couldn't be saved at: " + path.string() + "; the progress is kept in memory.",
            SharedUtils::MessageTypes::Error);
        return false;
    }
    log("Game save file successfully saved at: " + path.string(), SharedUtils::MessageTypes::Info);
    return true;
}

void PFM_SaveSystem::DeleteProgress() {
    const fs::path path = SavePath();
    if (engine::Files::exists(path)) engine::Files::remove(path);
}

void PFM_SaveSystem::ResetProgress() {
    SaveData::Instance.reset();
    DeleteProgress();
    SaveData::Instance = std::make_shared<SaveData>();
    LoadProgress();
}

} // namespace shell
