// spintops: the game's command line. Each sub-command lives in a file of its
// own (play, run, simulate and merge, save, service); this only dispatches.

#include <string>
#include <vector>

#include "CommandLine.h"
#include "engine/platform/AppInfo.h"

int main(int argc, char** argv) {
    const std::string version(engine::AppInfo::version());
    CLI::App app{std::string(engine::AppInfo::productName()) + " " + version, "spintops"};
    app.require_subcommand(1);
    app.set_version_flag("--version", version);
    // Every option's help shows its default; sub-commands take this from here.
    app.option_defaults()->always_capture_default();

    std::vector<spintops::Command> commands = {
        spintops::addPlayCommand(app),     spintops::addRunCommand(app),  spintops::addSimulateCommand(app),
        spintops::addMergeCommand(app),    spintops::addSaveCommand(app), spintops::addServiceCommand(app)};
    // Every command answers --version, the nested ones (save show, service events, ...) too.
    std::vector<CLI::App*> open = {&app};
    while (!open.empty()) {
        CLI::App* command = open.back();
        open.pop_back();
        if (command != &app) command->set_version_flag("--version", version);
        for (CLI::App* sub : command->get_subcommands({})) open.push_back(sub);
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here too, successfully; a bad command line is status 2.
        app.exit(e);
        return e.get_exit_code() == 0 ? 0 : 2;
    }
    for (spintops::Command& c : commands) {
        if (c.app->parsed()) return c.run();
    }
    return 0;
}
