/*
 * Turns a save file into a record in stages, each of which can stop the read: fetch, unscramble if
 * needed, parse; validation then repairs single values. The work happens on a copy that replaces
 * the caller's record only at the end, so a failed read changes nothing there.
 */
#include "shell/save/SaveFileReader.h"

#include "engine/json/JsonRecord.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Files.h"
#include "shell/save/PFM_SaveSystem.h"

namespace shell {

// A Coins of -5 over a previous 100 is put back to 100 and reported as "Coins: -5 is below 0".
void ValidateLoaded(SaveData& loaded, const SaveData& before, std::vector<std::string>& problems) {
    auto check = [&](const char* name, int& field, int previous, int lowest) {
        if (field >= lowest) return;
        problems.push_back(std::string(name) + ": " + std::to_string(field) + " is below " + std::to_string(lowest));
        field = previous;
    };
    check("Level", loaded.Level, before.Level, 1);
    check("Coins", loaded.Coins, before.Coins, 0);
    check("HighScore", loaded.HighScore, before.HighScore, 0);
    check("OtherCurrency", loaded.OtherCurrency, before.OtherCurrency, 0);
}

StoredSave ReadSaveFile(const std::filesystem::path& path, SaveFormat format, SaveData& into) {
    StoredSave out;
    engine::FileRead file = engine::Files::readRegular(path, PFM_SaveSystem::kMaxFileBytes, engine::DataFolder::path());
    if (file.missing()) return out;
    // Damaged until proven otherwise: the early returns below only need to add a reason.
    out.status = StoredSave::Status::Damaged;
    if (!file.ok()) {
        out.reason = file.reason;
        return out;
    }
    if (format == SaveFormat::Scrambled) {
        std::optional<std::string> json = PFM_SaveSystem::Unscramble(file.text);
        if (!json) {
            out.reason = "it does not unscramble to text";
            return out;
        }
        out.json = std::move(*json);
    } else {
        out.json = std::move(file.text);
    }
    SaveData loaded = into;
    engine::json::ReadReport report;
    if (!engine::json::fromJsonOverwrite(out.json, loaded, &report)) {
        out.reason = "it is not a JSON object";
        return out;
    }
    out.status = StoredSave::Status::Loaded;
    out.unreadFields = std::move(report.unreadFields);
    // `into` still holds the old values here, so it serves as `before`; moving `loaded` in first
    // would compare the record with itself.
    ValidateLoaded(loaded, into, out.unreadFields);
    into = std::move(loaded);
    return out;
}

} // namespace shell
