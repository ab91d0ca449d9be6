/*
 * Forwards platform, log switch and brand writes made through shared::MediationSettings straight
 * to AWSettings, by registering a writer object that holds no data itself.
 */
#include "mediation/settings/AWSettingsLink.h"

#include "mediation/settings/AWSettings.h"
#include "shared/MediationSettings.h"

namespace mediation {
namespace {

class AWSettingsWriter final : public shared::MediationSettings {
public:
    void SetPlatform(shared::Platforms platform) override { AWSettings::SetPlatform(platform); }
    void SetLogs(bool logs) override { AWSettings::SetLogs(logs); }
    void SetBrand(shared::Brands brand) override { AWSettings::SetBrand(brand); }
};

} // namespace

void RegisterAWSettingsLink() {
    // Static, because Register is handed a bare pointer to it.
    static AWSettingsWriter writer;
    shared::MediationSettings::Register(&writer);
}

} // namespace mediation
