#pragma once
// Lets the game shell write the mediation settings it owns at launch (store
// platform, log switch, brand) through shared::MediationSettings. Called once
// at start-up, before the shell copies its settings.

namespace mediation {

void RegisterAWSettingsLink();

} // namespace mediation
