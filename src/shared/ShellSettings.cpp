/*
 * Keeps one unowned pointer to the registered settings, null until Register is called; a later
 * registration replaces the earlier one.
 */
#include "shared/ShellSettings.h"

namespace shared {
namespace {
const ShellSettings* registered = nullptr;
} // namespace

const ShellSettings* ShellSettings::Instance() { return registered; }

void ShellSettings::Register(const ShellSettings* settings) { registered = settings; }

void ShellSettings::Unregister(const ShellSettings* settings) {
    // An older object that leaves after its replacement has registered must not clear the newer
    // pointer.
    if (registered == settings) registered = nullptr;
}

} // namespace shared
