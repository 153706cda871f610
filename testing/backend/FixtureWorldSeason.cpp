// The coherent world's season at a later stage, while the game side is off (the program's
// --season-stage): the sync's "currentSeason" carries the stage asked for (1: the next season
// announced, 2: the season's score hub open), and "api/game/seasonscore" answers the world
// player's season score, its parts taken from what his sync holds: his cards against the
// content's, his series and divisions, his races and wins so far, his coins. His score passes
// the first of the world's three milestones (33, 66 and 100 %).
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureGame.h"

#include <algorithm>
#include <string>

namespace pitlune::testing {

namespace {

nlohmann::ordered_json Parsed(const std::string& text) { return nlohmann::ordered_json::parse(text, nullptr, false); }

int64_t Count(const nlohmann::ordered_json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_array() ? static_cast<int64_t>(object[key].size()) : 0;
}

int64_t Number(const nlohmann::ordered_json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_number_integer() ? object[key].get<int64_t>() : 0;
}

double Share(int64_t part, int64_t whole) { return whole > 0 ? 100.0 * static_cast<double>(std::min(part, whole)) / static_cast<double>(whole) : 0.0; }

}  // namespace

void FixtureGame::UseWorldSeasonStage(int32_t stage) {
    const nlohmann::ordered_json sync = Parsed(FixtureBackend::SampleReply(syncSample));
    const nlohmann::ordered_json content = Parsed(FixtureBackend::SampleReply(contentSample));
    if (!sync.is_object() || !content.is_object() || !sync.contains("currentSeason")) return;
    WorldSeason world;
    world.currentSeason = sync["currentSeason"];
    world.currentSeason["seasonStage"] = stage;

    const nlohmann::ordered_json user = sync.value("user", nlohmann::ordered_json::object());
    const nlohmann::ordered_json deck = sync.value("deck", nlohmann::ordered_json::object());
    const int64_t drivers = Count(deck, "drivers"), maxDrivers = std::max(Count(content, "drivers"), drivers);
    const int64_t parts = Count(deck, "carparts"), maxParts = std::max(Count(content, "carparts"), parts);
    // Series and divisions by index: the last one's index is the maximum.
    const int64_t series = Number(user, "currentSeries"), maxSeries = std::max(Count(content, "series") - 1, series);
    const int64_t division = Number(user, "highestDivision"), maxDivision = std::max(Count(content, "divisions") - 1, division);
    const int64_t races = 42, wins = 17;
    nlohmann::ordered_json results = {
        {"driversUnlocked", drivers},    {"maxNumDrivers", maxDrivers},   {"driverScore", Share(drivers, maxDrivers)},
        {"numDriverUpgrades", 6},        {"maxDriverUpgrades", 40},       {"driverUpgradeScore", Share(6, 40)},
        {"carPartsUnlocked", parts},     {"maxNumCarParts", maxParts},    {"carPartScore", Share(parts, maxParts)},
        {"numCarPartUpgrades", 9},       {"maxCarPartUpgrades", 60},      {"carPartUpgradeScore", Share(9, 60)},
        {"gpEventScore", 35.0},          {"highestDivision", division},   {"maxDivision", maxDivision},
        {"weeklyLeagueScore", Share(division, maxDivision)},              {"currentSeries", series},
        {"maxSeries", maxSeries},        {"seriesScore", Share(series + 1, maxSeries + 1)},                {"bestGpEventScore", 35.0},
        {"raceCompleted", races},        {"raceCompletedScore", Share(races, 120)},                {"raceWon", wins},
        {"raceWonScore", Share(wins, 60)}, {"softCurrency", Number(user, "softCurrency")},         {"milestonePercentage", 41.5}};
    world.score = nlohmann::ordered_json{{"results", std::move(results)}};
    worldSeason = std::move(world);
}

void FixtureGame::SetWorldSeasonRaceCounts(int64_t races, int64_t wins) {
    if (!worldSeason || !worldSeason->score.contains("results")) return;
    nlohmann::ordered_json& results = worldSeason->score["results"];
    results["raceCompleted"] = races;
    results["raceCompletedScore"] = Share(races, 120);
    results["raceWon"] = wins;
    results["raceWonScore"] = Share(wins, 60);
}

std::optional<FixtureGame::Reply> FixtureGame::WorldSeasonAnswer(const std::string& method, const std::string& path) {
    if (!worldSeason || method != "GET" || path != "api/game/seasonscore") return std::nullopt;
    nlohmann::ordered_json reply = worldSeason->score;
    if (worldCrates) reply["user"] = worldCrates->user;
    return Reply{200, reply.dump()};
}

std::string FixtureGame::WorldSeasonSync(std::string sync) const {
    if (!worldSeason) return sync;
    return FixtureBackend::WithTopLevelValue(sync, "currentSeason", worldSeason->currentSeason.dump());
}

}  // namespace pitlune::testing
