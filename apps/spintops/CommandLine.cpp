/*
 * Wraps the plain check functions of OptionChecks.h in CLI11 validators, which read an empty text
 * as acceptance and any other text as the reason for refusing the value.
 */
#include "CommandLine.h"

#include <iostream>

namespace spintops {

CLI::Validator numberIn(double min, double max) {
    // The limits are captured by value, so the validator stays usable after this call returns.
    return CLI::Validator([=](std::string& v) { return checkNumber(v, min, max); }, "NUMBER");
}
CLI::Validator wholeNumberIn(std::int64_t min, std::int64_t max) {
    return CLI::Validator([=](std::string& v) { return checkInteger(v, min, max); }, "INT");
}
CLI::Validator seedValue() { return CLI::Validator([](std::string& v) { return checkSeed(v); }, "SEED"); }
CLI::Validator fileInExistingFolder() {
    return CLI::Validator([](std::string& v) { return checkFileInExistingFolder(v); }, "FILE");
}
CLI::Validator dataFolder() { return CLI::Validator([](std::string& v) { return checkDataFolder(v); }, "DIR"); }

int refuse(const CLI::App& command, const std::string& message) {
    std::cerr << "spintops " << command.get_name() << ": " << message << "\n";
    return 2;
}

} // namespace spintops
