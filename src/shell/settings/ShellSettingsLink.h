#pragma once
// Makes the shell's settings visible to the mediation kit through
// shared::ShellSettings. Called once at start-up, before the kit starts.

namespace shell {

void RegisterShellSettingsLink();

} // namespace shell
