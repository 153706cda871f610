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

    CLI11_PARSE(app, argc, argv);
    if (*demo) return pitlune::RunMathDemo(seed);
    if (*race) return pitlune::RunRaceCommand(raceOptions, quiet);
    return 0;
}
