// `spintops service`: the project service on its own, or what its stores hold.

#include <filesystem>
#include <iostream>
#include <memory>

#include "CommandLine.h"
#include "project-service/ServiceCommands.h"

namespace spintops {

// Binds one set of options for three uses: the handler prints reviews, prints events, or, with
// neither sub-command given, runs the service until it is interrupted.
Command addServiceCommand(CLI::App& parent) {
    struct Options {
        project_service::ServiceOptions service;
        std::string dir, fault = "none", category;
    };
    auto o = std::make_shared<Options>();
    // Set before the option is bound, so 8420 holds unless --port is given. A typed 0 passes the
    // range check and asks for any free port.
    o->service.port = 8420;
    CLI::App* cmd = parent.add_subcommand("service", "Run the local project service, or print what it stored");
    // None or one sub-command may be given; none is the case that runs the service.
    cmd->require_subcommand(0, 1);
    cmd->add_option("--port", o->service.port, "Port on 127.0.0.1 (0: any free port)")->check(wholeNumberIn(0, 65535));
    cmd->add_option("--data-dir", o->dir, "Folder for the service's stores (default: $XDG_DATA_HOME/spintops/project-service)")->check(dataFolder());
    cmd->add_option("--record", o->service.dataFile, "Data file with the signature, projects and campaigns (default: resources/ProjectService/ServiceData.json)")
        ->check(CLI::ExistingFile);
    // The check parses the text only to accept or refuse it. The option stores the text itself,
    // and the handler parses it again when the service is about to run.
    cmd->add_option("--fault", o->fault, "Fault profile: none, down, error[:STATUS], slow[:MS], cut, garbage, "
                                         "oversized[:BYTES]")
        ->check([](const std::string& text) {
            return project_service::FaultProfile::parse(text) ? std::string() : "unknown fault profile '" + text + "'";
        });
    cmd->add_option("--threads", o->service.threads, "Threads that run request handlers (open connections hold none)")
        ->check(wholeNumberIn(1, 1024));
    const char* databaseHelp =
        "Store: a postgresql:// URI (password from PGPASSWORD or ~/.pgpass) or one SQLite file; default: the SQLite "
        "files in the data folder";
    // Refuses a --database that was given but is empty, as an unset shell variable would leave it,
    // so that it isn't mistaken for leaving the option out.
    const auto nonEmpty = [](const std::string& text) { return text.empty() ? "an empty --database" : ""; };
    cmd->add_option("--database", o->service.database, databaseHelp)->check(nonEmpty);
    cmd->add_option("--writes-per-commit", o->service.maxWritesPerCommit,
                    "Most writes committed together (group commit; 1: each alone)")
        ->check(wholeNumberIn(1, 100000));
    CLI::App* reviews = cmd->add_subcommand("reviews", "Print the stored reviews, one JSON object a line");
    CLI::App* events = cmd->add_subcommand("events", "Print the collected analytics events, one JSON object a line");
    // Both sub-commands write to the same fields as the parent's options, so the folder or
    // database may be given before or after the word "reviews" or "events".
    for (CLI::App* c : {reviews, events}) {
        c->add_option("--data-dir", o->dir, "Folder of the service's stores, or a game's data folder (default: $XDG_DATA_HOME/spintops/project-service)")->check(dataFolder());
        c->add_option("--database", o->service.database, databaseHelp)->check(nonEmpty);
    }
    events->add_option("--category", o->category, "Only events of this category (design, progression, ...)");

    return {cmd, [o, reviews, events] {
                const std::filesystem::path dir =
                    o->dir.empty() ? project_service::defaultDataDir() : std::filesystem::path(o->dir);
                // A game's data folder keeps the embedded service's stores in project-service/: either folder will do.
                std::filesystem::path stores = dir;
                // Only a folder that was given is searched, since the default is already the
                // service's own. For --data-dir game, the stores are game/project-service if that
                // is a folder, otherwise game itself. The error-code overload makes a folder that
                // can't be examined count as absent instead of throwing.
                if (std::error_code ec; !o->dir.empty() && std::filesystem::is_directory(dir / "project-service", ec))
                    stores = dir / "project-service";
                const project_service::StoreChoice choice{o->service.database, stores};
                // Printing returns before the running service's options are filled in, so --port,
                // --fault and --threads have no effect on it.
                if (reviews->parsed()) return project_service::printReviews(choice, std::cout);
                if (events->parsed()) return project_service::printEvents(choice, std::cout, o->category);
                // The running service takes the folder exactly as given; the project-service
                // lookup above serves only the printing sub-commands.
                o->service.dataDir = dir;
                // Dereferenced without a test because a typed value has already passed this same
                // parse in the option's check, and otherwise the text is the default "none".
                o->service.fault = *project_service::FaultProfile::parse(o->fault);
                o->service.logRequests = true;
                return project_service::runUntilInterrupted(o->service);
            }};
}

} // namespace spintops
