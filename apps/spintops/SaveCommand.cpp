// `spintops save show|reset`: the stored progress, printed or started afresh.

#include <iostream>
#include <memory>

#include "CommandLine.h"
#include "engine/platform/DataFolder.h"
#include "shell/tools/SaveTool.h"

namespace spintops {

Command addSaveCommand(CLI::App& parent) {
    // One string serves both sub-commands, and the handler shares ownership of it so that it's
    // still there after parsing.
    auto dir = std::make_shared<std::string>();
    CLI::App* cmd = parent.add_subcommand("save", "Look at or reset the stored progress");
    // Exactly one of show and reset must be given, which lets the handler treat "not show" as
    // reset.
    cmd->require_subcommand(1);
    CLI::App* show = cmd->add_subcommand("show", "Print the stored progress as JSON");
    CLI::App* reset = cmd->add_subcommand("reset", "Reset the stored progress to a fresh start");
    for (CLI::App* c : {show, reset}) {
        c->add_option("--data-dir", *dir, "Folder for saves and preferences (default: $XDG_DATA_HOME/spintops)")
            ->check(dataFolder());
    }
    return {cmd, [dir, show] {
                // The folder has to be set before either tool runs; an empty text leaves the
                // default in place.
                if (!dir->empty()) engine::DataFolder::setPath(*dir);
                return show->parsed() ? shell::saveShow(std::cout) : shell::saveReset(std::cout);
            }};
}

} // namespace spintops
