#pragma once
// What the sub-commands share on the command line: the checks every value
// goes through (OptionChecks.h, as CLI11 validators) and the shape of a
// sub-command. Only the command line's own files include this (and CLI11).

#include <cstdint>
#include <functional>
#include <string>

#include <CLI/CLI.hpp>

#include "OptionChecks.h"

namespace spintops {

// A sub-command: its options added to the command line, and what runs when
// it was given (after parsing; the process's exit code).
struct Command {
    CLI::App* app = nullptr;
    std::function<int()> run;
};

Command addPlayCommand(CLI::App& parent);
Command addRunCommand(CLI::App& parent);
Command addSimulateCommand(CLI::App& parent);
Command addMergeCommand(CLI::App& parent);
Command addSaveCommand(CLI::App& parent);
Command addServiceCommand(CLI::App& parent);

// Every numeric and path option goes through one of these, so all refuse the
// same things with the same short messages.
CLI::Validator numberIn(double min, double max);
CLI::Validator wholeNumberIn(std::int64_t min, std::int64_t max);
CLI::Validator seedValue();
CLI::Validator fileInExistingFolder();
CLI::Validator dataFolder();

// "spintops <command>: <message>" on stderr; the exit code of a refused command line (2).
int refuse(const CLI::App& command, const std::string& message);

} // namespace spintops
