#include <CLI/CLI.hpp>

#include "apps/pitlune-sim/Demo.h"
#include "apps/pitlune-sim/RaceCli.h"
#include "apps/pitlune-sim/ToolCommands.h"

int main(int argc, char** argv) {
    CLI::App app{"pitlune-sim: runs Pitlune's race simulation headless"};
    app.require_subcommand(1);
    // A bad argument is one line, like every other error of the program.
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        return std::string("pitlune-sim: ") + error.what() + " (see --help)\n";
    });

    int32_t seed = 1234;
    auto* demo = app.add_subcommand("demo", "Print a short demonstration of the simulation maths");
    demo->add_option("--seed", seed, "Seed of the random draws")->capture_default_str();

    QZSimulation::RaceCommandOptions raceOptions;
    bool quiet = false;
    auto* race = pitlune::AddRaceCommand(app, raceOptions, quiet);
    // The balancing tools run from their subcommands' callbacks during the parse.
    pitlune::AddToolCommands(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help is a success; every other stop (bad arguments, a failed tool run) is exit code 1.
        return app.exit(error) == 0 ? 0 : 1;
    }
    if (*demo) return pitlune::RunMathDemo(seed);
    if (*race) return pitlune::RunRaceCommand(raceOptions, quiet);
    return 0;
}
