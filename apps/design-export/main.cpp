// design-export: the designers' exports of their own files into the server's formats.
//
//     design-export series data/client/series_list.json OUT
//
// writes OUT/JSON/Series/Series.json, the series table the backend and the simulation's design
// data read (card levels counted from 0, as the design tables count them).
//
//     design-export feature-races data/client/feature_race_setups.json OUT
//
// writes OUT/JSON/ClientFeatureRaceSetupAsset/<name>.json, one server feature race record per
// set-up asset of the collection (its name the asset's), each with a newly made id, starting now
// (local time) and ending two calendar months later.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/DurableFile.h"
#include "base/Guid.h"
#include "features/race_events/feature_races/FeatureRaceSetups.h"
#include "features/season/SeriesList.h"

namespace {

// Reads and parses the set-up file, checks the requested positions, then lets each chosen asset
// write its own record through Export. Failures leave as exceptions, which main turns into a
// message and exit code 1.
int ExportFeatureRaces(const std::string& setups, const std::string& output, const std::vector<int>& only,
                       const std::string& startText, bool quiet) {
    const auto text = base::ReadWholeFile(setups);
    if (!text) throw std::runtime_error("cannot read " + setups);
    const pitlune::FeatureRaceLocalCollection file = pitlune::ReadFeatureRaceLocalCollection(*text, setups);
    // The positions are all checked before the first record is written, so a wrong --race leaves
    // no partial export. The range tests come before the indexing, and an entry that is null or
    // has no Data is refused like a position past the end.
    for (const int n : only) {
        if (n < 0 || static_cast<size_t>(n) >= file.Races.size() || !file.Races[static_cast<size_t>(n)] ||
            !file.Races[static_cast<size_t>(n)]->Data) {
            throw std::runtime_error("the set-up file has no race at position " + std::to_string(n));
        }
    }
    // Taken once, outside the loop, so the records of one run share the same start however long
    // the writing takes.
    const base::DateTime start = startText.empty() ? base::DateTime::Now() : base::DateTime::ParseIso(startText);
    int written = 0;
    for (size_t i = 0; i < file.Races.size(); ++i) {
        // An empty list means all races. The loop goes over the file and not over the list, so
        // --race 2 --race 2 still writes position 2 once, and the output follows the file's order.
        const bool wanted = only.empty() || std::find(only.begin(), only.end(), static_cast<int>(i)) != only.end();
        // Reached for an empty entry only when no --race was given: such entries are then passed
        // over quietly and are not counted.
        if (!wanted || !file.Races[i] || !file.Races[i]->Data) continue;
        const std::string id = base::Guid::NewGuid().ToString();
        const std::filesystem::path path = file.Races[i]->Export(output, id, start);
        if (!quiet) std::printf("%s  %s\n", path.string().c_str(), id.c_str());
        ++written;
    }
    if (!quiet) std::printf("%d feature race%s written\n", written, written == 1 ? "" : "s");
    return 0;
}

// Reads the series list, builds the SeriesList from its series alone (the other two arguments are
// empty) and has it write the table together with the file's track ids.
int ExportSeries(const std::string& seriesList, const std::string& output, bool quiet) {
    const auto text = base::ReadWholeFile(seriesList);
    if (!text) throw std::runtime_error("cannot read " + seriesList);
    const pitlune::SeriesListFile file = pitlune::ReadSeriesListFile(*text, seriesList);
    const pitlune::SeriesList list(file.ToSeries(), {}, {});
    std::string error;
    // Export reports failure by returning false and filling error; throwing here gives it the same
    // path to stderr and exit code 1 as an unreadable file.
    if (!list.Export(output, file.TrackIds(), error)) throw std::runtime_error(error);
    if (!quiet) {
        std::printf("%s  %zu series\n", (std::filesystem::path(output) / "JSON" / "Series" / "Series.json").string().c_str(),
                    file.m_series.size());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Exports the designers' files into the server's formats."};
    // Exactly one subcommand must be given, otherwise parsing fails and neither export runs.
    app.require_subcommand(1);

    CLI::App* races = app.add_subcommand(
        "feature-races", "Writes each feature race set-up as a server feature race record, under OUTPUT/JSON/ClientFeatureRaceSetupAsset.");
    // CLI11 keeps references to these variables and fills them during parsing, so they must live
    // until CLI11_PARSE is done. Each subcommand has its own set.
    std::string setups, output, start;
    std::vector<int> only;
    bool quiet = false;
    races->add_option("setups", setups, "the set-up file (data/client/feature_race_setups.json)")->required();
    races->add_option("output", output, "the folder to write under")->required();
    races->add_option("--race", only, "export only the set-up at this position (repeatable)");
    // Left empty when not given, which ExportFeatureRaces takes as the current time.
    races->add_option("--start", start, "the start date-time (ISO 8601) instead of now");
    races->add_flag("--quiet", quiet, "print nothing on success");

    CLI::App* series = app.add_subcommand(
        "series", "Writes the series list as the series table (OUTPUT/JSON/Series/Series.json), card levels counted from 0.");
    std::string seriesList, seriesOutput;
    bool seriesQuiet = false;
    series->add_option("series-list", seriesList, "the series-list file (data/client/series_list.json)")->required();
    series->add_option("output", seriesOutput, "the folder to write under")->required();
    series->add_flag("--quiet", seriesQuiet, "print nothing on success");

    CLI11_PARSE(app, argc, argv);
    try {
        if (races->parsed()) return ExportFeatureRaces(setups, output, only, start, quiet);
        if (series->parsed()) return ExportSeries(seriesList, seriesOutput, seriesQuiet);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "design-export: %s\n", e.what());
        return 1;
    }
}
