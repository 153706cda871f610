/*
 * Binds the race subcommand's options to the caller's variables, then runs the race with what the
 * parse left in them. The variables are held by reference, so they must outlive the parse, and
 * RunRaceCommand belongs after it.
 */
#include "apps/pitlune-sim/RaceCli.h"

#include <iostream>

namespace pitlune {

CLI::App* AddRaceCommand(CLI::App& app, QZSimulation::RaceCommandOptions& options, bool& quiet) {
    auto* race = app.add_subcommand("race", "Run one race headless from the design data and print its classification");
    // No default is captured for the help here, because the folder is chosen later from the
    // candidates set in RunRaceCommand.
    race->add_option("--data", options.DataFolder, "Design data folder (default: data/design)");
    race->add_option("--series", options.Series, "Series number, from 1")->capture_default_str();
    race->add_option("--track", options.Track, "Track: position in the series (from 1), track data id or circuit name")
        ->capture_default_str();
    race->add_option("--seed", options.Seed, "Seed of the race's random table")->capture_default_str();
    race->add_option("--laps", options.Laps, "Laps, 1 to " + std::to_string(QZSimulation::RaceCommand::k_maxLaps) + " (default: the track's)");
    // The delimiter lets one argument carry several names: "A,B" fills two entries.
    race->add_option("--loadouts", options.Loadouts, "Test loadouts of the player and the rival (default: the series' bot)")
        ->delimiter(',');
    race->add_option("--field", options.Field, "AI teams: auto, duels, junior, challenger, contender or champion")
        ->capture_default_str();
    race->add_flag("--json", options.Json, "Print the classification as JSON");
    race->add_flag("--quiet", quiet, "No progress lines on stderr");
    race->add_flag("--verbose", options.Verbose, "The race's log on stderr");
    return race;
}

// The options come by value, so the changes below stay out of the caller's copy.
int RunRaceCommand(QZSimulation::RaceCommandOptions options, bool quiet) {
    options.DataFolderCandidates = {"data/design", std::string(PITLUNE_SOURCE_DIR) + "/data/design"};
    options.ShowProgress = !quiet;
    return QZSimulation::RaceCommand::Run(options, std::cout, std::cerr);
}

}  // namespace pitlune
