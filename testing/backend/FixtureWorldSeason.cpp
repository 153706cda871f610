// The coherent world's season at a later stage, while the game side is off (the program's
// --season-stage): the sync's "currentSeason" carries the stage asked for (1: the next season
// announced, 2: the season's score hub open), and "api/game/seasonscore" answers the world
// player's season score, its parts taken from what his sync holds: his cards against the
// content's, his series and divisions, his races and wins so far, his coins. His score passes
// the first of the world's three milestones (33, 66 and 100 %). A season that ends during the
// session (EndWorldSeason) holds every game path at 442 from then on until the player's
// change-over ran.
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureGame.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

namespace pitlune::testing {

namespace {

// Parsing with exceptions off turns malformed text into a discarded value, for which is_object()
// is false. Callers therefore test the shape of the result and need no try block.
nlohmann::ordered_json Parsed(const std::string& text) { return nlohmann::ordered_json::parse(text, nullptr, false); }

// Gives 0 for a missing key, a non-array or a non-object. The contains test has to come before the
// subscript, because a const json may not be indexed by a key it lacks.
int64_t Count(const nlohmann::ordered_json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_array() ? static_cast<int64_t>(object[key].size()) : 0;
}

// Only whole numbers are read: a balance written as 12.0 or as text counts as 0.
int64_t Number(const nlohmann::ordered_json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_number_integer() ? object[key].get<int64_t>() : 0;
}

// A time of the server's clock (Unix seconds) as the server writes times.
std::string IsoAt(int64_t seconds) {
    // The broken-down time is UTC, so the literal Z is true whatever the machine's time zone.
    // Fractions are not carried and the milliseconds always read 000: 0 gives
    // 1970-01-01T00:00:00.000Z.
    const std::time_t at = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&at, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
    return text;
}

// A percentage from 0 to 100 for counts that are not negative. The part is capped at the whole,
// and a whole of 0 gives 0 instead of a division by zero: Share(6, 40) is 15, Share(150, 120) is
// 100.
double Share(int64_t part, int64_t whole) { return whole > 0 ? 100.0 * static_cast<double>(std::min(part, whole)) / static_cast<double>(whole) : 0.0; }

}  // namespace

// Builds the season from the samples and replaces worldSeason as a whole, so race counts set
// earlier and a pending season end are dropped by another call. If a sample does not parse to an
// object or the sync has no currentSeason, the previous state stays as it was.
void FixtureGame::UseWorldSeasonStage(int32_t stage) {
    const nlohmann::ordered_json sync = Parsed(FixtureBackend::SampleReply(syncSample));
    const nlohmann::ordered_json content = Parsed(FixtureBackend::SampleReply(contentSample));
    if (!sync.is_object() || !content.is_object() || !sync.contains("currentSeason")) return;
    WorldSeason world;
    world.currentSeason = sync["currentSeason"];
    // Only the stage is overwritten; index, dates and the rest stay those of the sample sync.
    world.currentSeason["seasonStage"] = stage;

    const nlohmann::ordered_json user = sync.value("user", nlohmann::ordered_json::object());
    const nlohmann::ordered_json deck = sync.value("deck", nlohmann::ordered_json::object());
    // The maximum is raised to what he holds when the content lists fewer, so the reply never
    // shows more cards than exist. With no driver list in the content and 5 drivers held, it reads
    // 5 of 5.
    const int64_t drivers = Count(deck, "drivers"), maxDrivers = std::max(Count(content, "drivers"), drivers);
    const int64_t parts = Count(deck, "carparts"), maxParts = std::max(Count(content, "carparts"), parts);
    // Series and divisions by index: the last one's index is the maximum.
    const int64_t series = Number(user, "currentSeries"), maxSeries = std::max(Count(content, "series") - 1, series);
    const int64_t division = Number(user, "highestDivision"), maxDivision = std::max(Count(content, "divisions") - 1, division);
    // Fixed starting counts, giving 35 % of 120 races and about 28.3 % of 60 wins.
    // SetWorldSeasonRaceCounts can replace them and uses the same two targets.
    const int64_t races = 42, wins = 17;
    // The series share adds 1 to both indexes, so the first of twelve series already counts as
    // 1/12, about 8.3 %. The division share uses the bare indexes, so division 0 scores 0. The
    // milestone percentage is a fixed 41.5, not a sum of the parts: past 33, short of 66.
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

// Has an effect only after UseWorldSeasonStage or EndWorldSeason has built a score. Each count is
// written with its share so the two agree; the milestone percentage is left alone, so racing here
// does not move him to another milestone.
void FixtureGame::SetWorldSeasonRaceCounts(int64_t races, int64_t wins) {
    if (!worldSeason || !worldSeason->score.contains("results")) return;
    nlohmann::ordered_json& results = worldSeason->score["results"];
    results["raceCompleted"] = races;
    results["raceCompletedScore"] = Share(races, 120);
    results["raceWon"] = wins;
    results["raceWonScore"] = Share(wins, 60);
}

// Arms the season's end but starts no timer: the delay runs from the first sync that
// WorldSeasonEndAnswer sees. The stage call rebuilds the season first, so race counts have to be
// set after this call, not before it.
void FixtureGame::EndWorldSeason(int64_t secondsAfterFirstSync, int64_t milestoneCrateCoins) {
    UseWorldSeasonStage(0);
    if (!worldSeason) return;
    const nlohmann::ordered_json& index = worldSeason->currentSeason["index"];
    WorldSeason::End end;
    end.secondsAfterFirstSync = secondsAfterFirstSync;
    const nlohmann::ordered_json content = Parsed(FixtureBackend::SampleReply(contentSample));
    // The crate id comes from the first milestone, the one his 41.5 % has passed. Without such a
    // list the id keeps its default and the season still ends.
    if (content.is_object() && content.contains("seasonRefreshConfig")) {
        const nlohmann::ordered_json& milestones = content["seasonRefreshConfig"].value("SeasonMilestoneList", nlohmann::ordered_json());
        if (milestones.is_array() && !milestones.empty() && milestones[0].is_object())
            end.milestoneCrateId = milestones[0].value("crateId", std::string());
    }
    // The season that follows the running one: index 4 makes it 5. An index that is missing or not
    // a whole number counts as 0, which makes it 1.
    end.season = (index.is_number_integer() ? index.get<int32_t>() : 0) + 1;
    end.milestoneCrateCoins = milestoneCrateCoins;
    worldSeason->end = end;
}

// Runs through four states: waiting for the first sync, counting down, holding, and released. An
// empty result lets the request through to its usual answer. While holding, only the clean-up and
// the refresh get through, in that order, and every other game path gets 442. The release is the
// player's own season number reaching the new one.
std::optional<FixtureGame::Reply> FixtureGame::WorldSeasonEndAnswer(const std::string& path) {
    if (!worldSeason || !worldSeason->end || !worldCrates || path.rfind("api/game/", 0) != 0) return std::nullopt;
    WorldSeason::End& end = *worldSeason->end;
    // The fixture's own clock is used when one is set, so a test can move past the deadline
    // without waiting. Both sources count in Unix seconds.
    const int64_t now = clock ? clock()
                              : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Other game paths before the first sync pass and leave the countdown unstarted. The sync that
    // starts it is itself let through, even with a delay of 0.
    if (!end.firstSyncAt) {
        if (path == "api/game/sync_v2") end.firstSyncAt = now;
        return std::nullopt;
    }
    // The deadline itself already counts as ended: with a first sync at 1000 and a delay of 60, a
    // request at 1059 passes and one at 1060 is held.
    if (now < *end.firstSyncAt + end.secondsAfterFirstSync) return std::nullopt;
    nlohmann::ordered_json& user = worldCrates->user;
    // A profile without a season number counts as season 0, and so as behind any new season from 1
    // on.
    const int64_t held = user["season"].is_number_integer() ? user["season"].get<int64_t>() : 0;
    if (held >= end.season) return std::nullopt;
    // The profile is held by reference and copied into the body at the call, so a route must
    // finish its changes to the user before calling this.
    const auto withUser = [&user](nlohmann::ordered_json body) {
        body["user"] = user;
        return Reply{200, body.dump()};
    };
    // Cleaning up only sets the flag that the refresh asks for. The player's season is not raised,
    // so other paths still get 442 afterwards, and a repeated clean-up gets the same answer.
    if (path == "api/game/cleanupseason") {
        end.cleanedUp = true;
        return withUser({{"cardRecords", nlohmann::ordered_json::array()}, {"crateRecords", nlohmann::ordered_json::array()}});
    }
    if (path == "api/game/refreshseason") {
        if (!end.cleanedUp) return Reply{400, nlohmann::ordered_json{{"message", "The player's season has not been cleaned up."}}.dump()};
        end.refreshed = true;
        // This assignment ends the hold: from the next request on, the comparison above finds him
        // in the new season and lets his paths through.
        user["season"] = end.season;
        // The balance is set, not added to, so coins from the ended season do not carry over. The
        // milestone crate's coins are already included here.
        user["softCurrency"] = end.coinReward + end.milestoneCrateCoins;
        // The new season, in progress from now on, is the one the sync names.
        worldSeason->currentSeason["index"] = end.season;
        worldSeason->currentSeason["startDate"] = IsoAt(now);
        worldSeason->currentSeason["seasonStage"] = 0;
        // The ended season's score, as the clean-up left it.
        nlohmann::ordered_json results = worldSeason->score.value("results", nlohmann::ordered_json::object());
        // Starts with empty crate rewards and no milestone entry, which is the whole answer for a
        // player who gets no milestone crate.
        nlohmann::ordered_json body = {{"season", end.season},
                                       {"results", std::move(results)},
                                       {"awardedCards", nlohmann::ordered_json::array()},
                                       {"crateRewards", nlohmann::ordered_json::array()}};
        if (end.milestoneCrateCoins > 0) {
            body["milestone"] = {{"portraitFrame", "season-frame"}, {"crateTimeReduction", 10}, {"ccPoints", 50}};
            // Reports the crate's contents for display only; crediting them here as well would pay
            // the coins twice. The outer array holds one crate, and its rewards hold one coin
            // entry.
            body["crateRewards"] = nlohmann::ordered_json::array(
                {{{"crateId", end.milestoneCrateId},
                  {"rewards", nlohmann::ordered_json::array({{{"itemGUID", ""}, {"type", 0}, {"amount", end.milestoneCrateCoins}}})},
                  {"rareCardCount", 0},
                  {"epicCardCount", 0}}});
        }
        return withUser(std::move(body));
    }
    // The refusal names the new season's number. A later sync gets it too, so the change-over
    // cannot be skipped by syncing again.
    return Reply{442, nlohmann::ordered_json{{"message", "A new season has begun."},
                                             {"responseData", {{"currentGlobalSeason", end.season}}}}.dump()};
}

// Extends the content so that lookups by the new season's number find something. It applies from
// the moment an end is armed, before the deadline has passed. Content that does not parse is
// handed back unchanged.
std::string FixtureGame::WorldSeasonContent(std::string content) const {
    if (!worldSeason || !worldSeason->end) return content;
    const int32_t next = worldSeason->end->season;
    const nlohmann::ordered_json parsed = Parsed(content);
    if (!parsed.is_object()) return content;
    // The default loadouts by season index: the last one stands for the seasons after it.
    if (parsed.contains("perSeasonDefaultLoadouts") && parsed["perSeasonDefaultLoadouts"].is_array() && !parsed["perSeasonDefaultLoadouts"].empty()) {
        nlohmann::ordered_json loadouts = parsed["perSeasonDefaultLoadouts"];
        while (static_cast<int64_t>(loadouts.size()) <= next) loadouts.push_back(loadouts.back());
        // Padding runs until the new season is a valid index: for season 5 and four loadouts, two
        // copies of the last are added, giving indexes 0 to 5. An empty list is skipped, as it has
        // no last entry to copy.
        content = FixtureBackend::WithTopLevelValue(content, "perSeasonDefaultLoadouts", loadouts.dump());
    }
    for (const char* key : {"collectionPoints", "collectionMilestones"}) {
        if (!parsed.contains(key) || !parsed[key].is_array()) continue;
        nlohmann::ordered_json entries = parsed[key];
        // Walks the parsed original while appending to the copy; appending to the list being
        // walked could invalidate the loop's iterators.
        for (const auto& entry : parsed[key]) {
            // Only the ended season's entries are copied. When season 5 follows 4, each entry of
            // season 4 stays and gains a twin marked 5.
            if (!entry.is_object() || entry.value("season", -1) != next - 1) continue;
            nlohmann::ordered_json copy = entry;
            copy["season"] = next;
            entries.push_back(std::move(copy));
        }
        content = FixtureBackend::WithTopLevelValue(content, key, entries.dump());
    }
    return content;
}

std::optional<FixtureGame::Reply> FixtureGame::WorldSeasonAnswer(const std::string& method, const std::string& path) {
    if (!worldSeason || method != "GET" || path != "api/game/seasonscore") return std::nullopt;
    nlohmann::ordered_json reply = worldSeason->score;
    // The score is copied before the profile is put in, so the stored score never holds an old
    // balance and each reply shows the current one.
    if (worldCrates) reply["user"] = worldCrates->user;
    return Reply{200, reply.dump()};
}

// After the refresh, the stored season carries the new index and start date, so the next sync
// names the new season with no further step.
std::string FixtureGame::WorldSeasonSync(std::string sync) const {
    if (!worldSeason) return sync;
    return FixtureBackend::WithTopLevelValue(sync, "currentSeason", worldSeason->currentSeason.dump());
}

}  // namespace pitlune::testing
