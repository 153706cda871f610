/*
 * Validates the inputs of a test and turns its settings, and those of a single race, into readable
 * text. The two shorter constructors wrap a lone loadout or track in a vector and delegate, so the
 * checks in the first constructor cover all three. ToTable takes one of its rows from
 * RaceDuration, and both read the public fields when called, so values changed after construction
 * show up in the text.
 */
#include "sim/tools/TestSettings.h"

#include "base/Exceptions.h"
#include "base/FloatToInt.h"
#include "base/Format.h"
#include "sim/tools/Table.h"

#include <limits>

namespace QZSimulation::MetricsTool {

TestSettings::TestSettings(std::string testName, RulesPtr gameRules, std::vector<LoadoutInfo> loadouts,
                           std::vector<TrackDataPtr> tracks)
    : TestName(std::move(testName)), GameRules(std::move(gameRules)), TestLoadouts(std::move(loadouts)),
      Tracks(std::move(tracks)) {
    // The checks read the members because the parameters have already been moved from in the
    // initializer list.
    if (TestLoadouts.empty()) throw base::ArgumentException("[Test settings] Player loadouts is null or empty");
    if (Tracks.empty()) throw base::ArgumentException("[Test settings] Track list is null or empty");
    for (const auto& track : Tracks) {
        if (!track) throw base::ArgumentException("[Test settings] Track list is null or empty");
    }
}

TestSettings::TestSettings(std::string testName, RulesPtr gameRules, LoadoutInfo loadout,
                           std::vector<TrackDataPtr> tracks)
    : TestSettings(std::move(testName), std::move(gameRules), std::vector<LoadoutInfo>{std::move(loadout)},
                   std::move(tracks)) {}

TestSettings::TestSettings(std::string testName, RulesPtr gameRules, LoadoutInfo loadout, TrackDataPtr track)
    : TestSettings(std::move(testName), std::move(gameRules), std::move(loadout),
                   std::vector<TrackDataPtr>{std::move(track)}) {}

std::string TestSettings::RaceDuration() const {
    // Infinity is tested first, so the short circuit keeps it away from the integer conversion.
    const bool noSeconds = RunForSeconds == std::numeric_limits<float>::infinity() ||
                           base::FloatToInt32(RunForSeconds) < 1;
    if (noSeconds && RunForLaps < 1) return "Entire Race";
    // Seconds take precedence over laps: 90 s together with 3 laps reads "90s", and the lap count
    // is not shown.
    if (RunForSeconds > 0.0f) return base::Format("{0}s", RunForSeconds);
    return base::Format("{0} Laps", RunForLaps);
}

Table TestSettings::ToTable() const {
    Table table(2);
    table.AddRow({"Setting", "Value"});
    const auto flag = [](bool value) { return std::string(value ? "True" : "False"); };
    table.AddRow({"Runs per Race", std::to_string(NumberOfRuns)});
    table.AddRow({"Starting Seed", std::to_string(StartingSeed)});
    table.AddRow({"Starting Grid Position", pitlune::ToString(GridPosition)});
    table.AddRow({"Override Weather", pitlune::ToString(OverrideWeather)});
    table.AddRow({"Use Rival Ai", flag(UseBotAiForPlayer)});
    table.AddRow({"Infinite Power Unit Battery", flag(InfinitePowerUnitBattery)});
    table.AddRow({"Infinite Reliability", flag(InfiniteReliability)});
    table.AddRow({"Infinite Tyres", flag(InfiniteTyres)});
    table.AddRow({"Disable Car Crashes", flag(DisableCarCrashes)});
    table.AddRow({"Race Duration", RaceDuration()});
    // Forced choices are appended last and only when switched on, so the rows above keep fixed
    // positions: the header is row 0 and the race duration row 10.
    if (ForceTestLoadoutTyres) table.AddRow({"Force Tyres For Test Loadouts", pitlune::ToString(TestLoadoutTyres)});
    if (ForceAiTyres) table.AddRow({"Force Tyres For AI", pitlune::ToString(AITyres)});
    if (ForceAIDrivingStyle) table.AddRow({"Force AI Driving Style", pitlune::ToString(AIDrivingStyle)});
    return table;
}

std::string RaceSettings::Describe() const {
    // TrackData may be null here, since this text must also work for a race whose track was never
    // set.
    const std::string track = TrackData ? TrackData->id : std::string("no track");
    return base::Format("loadout '{0}' on track '{1}' (track {2}, series {3}, {4} AI) seed {5}", TestLoadout.LoadoutName,
                        track, TrackIndex, SeriesIndex, pitlune::ToString(AiType), Seed);
}

}  // namespace QZSimulation::MetricsTool
