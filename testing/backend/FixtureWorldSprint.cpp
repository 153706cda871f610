// The coherent world with its sprint open on the fixture backend (FixtureWorldSprint.h): the
// content's sprint flag switched on, the world's running sprint event with a prize step for every
// series and the player's bucket in his series, last event's prize waiting for him, and his
// claim, registration and races kept here, so the sync after them (and a client booting again)
// reads them back.
#include "testing/backend/FixtureWorldSprint.h"

#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureGame.h"

#include <string_view>

namespace pitlune::testing {

namespace {

constexpr std::string_view kWorldSprintCrates[] = {"5e2b8c14-3f6a-4d71-9b05-c8a1e7d3f202", "5e2b8c14-3f6a-4d71-9b05-c8a1e7d3f203",
                                                   "5e2b8c14-3f6a-4d71-9b05-c8a1e7d3f204"};
// Sets how many prize steps are built, with indexes 0 to 11.
constexpr int64_t kWorldSprintSeriesCount = 12;
// Last week's event and the bucket the world player finished it in.
constexpr const char* kWorldSprintPastEvent = "3b8e1f20-7c4d-4a19-b6e2-5d0f9a7c1e80";
// The claim route compares the request with this bucket and the event above, so the pending prize
// must be sent with the same two ids.
constexpr const char* kWorldSprintPastBucket = "9d4c2b71-0e5a-4f38-8c16-7a2e3b9f0d50";

nlohmann::ordered_json Parsed(const std::string& text) { return nlohmann::ordered_json::parse(text, nullptr, false); }

// The prize of the past event in the form the wheels and crates also use; a coin reward has no
// item, so its id is null.
nlohmann::ordered_json CoinReward(int64_t amount) {
    return {{"itemGUID", nullptr}, {"type", 0}, {"amount", amount}, {"displayIcon", nullptr}};
}

// Every step offers the same three crates; only the goal grows with the series. Series 0 needs one
// kWorldSprintGoalStep, series 11 needs twelve.
nlohmann::ordered_json PrizeSteps() {
    nlohmann::ordered_json steps = nlohmann::ordered_json::array();
    for (int64_t series = 0; series < kWorldSprintSeriesCount; ++series) {
        nlohmann::ordered_json rewards = nlohmann::ordered_json::array();
        for (std::string_view crate : kWorldSprintCrates)
            rewards.push_back({{"itemGUID", std::string(crate)}, {"type", 6}, {"amount", 1}, {"displayIcon", nullptr}});
        steps.push_back({{"index", series},
                         {"dataVersion", 1},
                         {"requiredSprintRacePoints", kWorldSprintGoalStep * (series + 1)},
                         {"sprintRaceRewards", std::move(rewards)}});
    }
    return steps;
}

// The status is repeated inside the body, so the caller has to pass the same number here and as
// the reply's own status.
nlohmann::ordered_json Refused(int status, const std::string& message) { return {{"status", status}, {"message", message}}; }

// A missing or non-text field gives an empty text, so the routes can compare ids without testing
// the body's shape first.
std::string TextOf(const nlohmann::json& body, const char* key) {
    return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
}

}  // namespace

// Needs the crate state for the player's id, series and balance, and a sync sample with sprint
// info; otherwise the earlier sprint state stays. The series is copied once here, so a later
// change of his current series does not move him to another bucket.
void FixtureGame::UseWorldSprint() {
    if (!worldCrates) return;
    const nlohmann::ordered_json sync = Parsed(FixtureBackend::SampleReply(syncSample));
    if (!sync.is_object() || !sync.contains("sprintRaceInfo") || !sync["sprintRaceInfo"].is_object()) return;
    WorldSprint sprint;
    sprint.info = sync["sprintRaceInfo"];
    sprint.quarnId = worldCrates->quarnId;
    sprint.series = worldCrates->user.value("currentSeries", int64_t{0});
    if (sprint.info.contains("sprintRace") && sprint.info["sprintRace"].is_object())
        sprint.info["sprintRace"]["prizeDefinitions"] = PrizeSteps();
    worldSprint = std::move(sprint);
}

// Call it only when worldSprint is set, as it is dereferenced unchecked; the callers test that
// first. The info is built anew from the stored sample on each call and nothing is written back,
// so sync, routes and race replies show the same state.
nlohmann::ordered_json FixtureGame::WorldSprintInfo() const {
    const WorldSprint& sprint = *worldSprint;
    nlohmann::ordered_json info = sprint.info;
    // Taken before the branches below, since the one for a player who has not entered overwrites
    // this field with null.
    const nlohmann::ordered_json playerData = info.value("sprintRacePlayerData", nlohmann::ordered_json());
    info["sprintRaceBucketSeriesIndex"] = sprint.series;
    if (sprint.entered) {
        // His bucket: the sample's three others with their points, then him with his.
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        std::size_t rival = 0;
        for (auto row : info.value("sprintRaceLeaderboardEntries", nlohmann::ordered_json::array())) {
            // Skips the player's own sample row, which is added below with his live points, and
            // any row beyond the points table, which keeps the index in range.
            if (row.value("quarnId", std::string()) == sprint.quarnId || rival >= std::size(kWorldSprintRivalPoints)) continue;
            row["eventScore"] = kWorldSprintRivalPoints[rival++];
            rows.push_back(std::move(row));
        }
        // He is appended last whatever his points, so the row order is not a ranking.
        rows.push_back({{"quarnId", sprint.quarnId},
                        {"bucketId", playerData.value("bucketId", std::string())},
                        {"eventScore", sprint.points},
                        {"socialName", playerData.value("displayName", std::string())},
                        {"isFake", false}});
        info["sprintRaceLeaderboardEntries"] = std::move(rows);
        // The running event is the only one listed, with the same player data as the single field.
        info["sprintRaceAllEventPlayerData"] = nlohmann::ordered_json::array({playerData});
    } else {
        // A player who has not entered has null data and empty lists. The sample's rows must be
        // cleared, or he would appear in a bucket before registering.
        info["sprintRacePlayerData"] = nullptr;
        info["sprintRaceLeaderboardEntries"] = nlohmann::ordered_json::array();
        info["sprintRaceAllEventPlayerData"] = nlohmann::ordered_json::array();
    }
    nlohmann::ordered_json pending = nlohmann::ordered_json::array();
    // The list is empty once the prize was claimed, so a client that boots again is not offered it
    // a second time.
    if (sprint.prizePending) {
        pending.push_back({{"bucketId", kWorldSprintPastBucket},
                           {"userId", sprint.quarnId},
                           {"eventId", kWorldSprintPastEvent},
                           {"finalScore", 420},
                           {"leaderboardPosition", kWorldSprintPrizePosition},
                           {"numEntrants", 20},
                           {"prizes", nlohmann::ordered_json::array({CoinReward(kWorldSprintPrizeCoins)})}});
    }
    info["sprintRacePendingEventPrizes"] = std::move(pending);
    return info;
}

// Only the sprint flag's default changes. Content that does not parse or has no flag list is
// returned as it came.
std::string FixtureGame::WorldSprintContent(std::string content) const {
    if (!worldSprint) return content;
    const nlohmann::ordered_json parsed = Parsed(content);
    if (!parsed.is_object() || !parsed.contains("featureFlagsDatabase") || !parsed["featureFlagsDatabase"].is_array()) return content;
    nlohmann::ordered_json flags = parsed["featureFlagsDatabase"];
    for (auto& flag : flags)
        if (flag.value("analyticsName", std::string()) == "SprintRacesEnabled") flag["defaultValue"] = true;
    return FixtureBackend::WithTopLevelValue(content, "featureFlagsDatabase", flags.dump());
}

std::string FixtureGame::WorldSprintSync(std::string sync) const {
    if (!worldSprint) return sync;
    // The value is given as JSON text, so the sync gets the number 1 and not a string.
    sync = FixtureBackend::WithTopLevelValue(sync, "sprintRacesUnlocked", "1");
    return FixtureBackend::WithTopLevelValue(sync, "sprintRaceInfo", WorldSprintInfo().dump());
}

// Answers the sprint's sync, registration and prize claim; an empty result leaves other paths to
// whoever asks next. Only the sync looks at the method. Changes go to the sprint state and the
// shared profile, and the replies are built after them.
std::optional<FixtureGame::Reply> FixtureGame::WorldSprintAnswer(const std::string& method, const std::string& path,
                                                                 const nlohmann::json& body) {
    if (!worldSprint || !worldCrates) return std::nullopt;
    WorldSprint& sprint = *worldSprint;
    nlohmann::ordered_json& user = worldCrates->user;
    const auto refused = [](int status, const std::string& message) { return Reply{status, Refused(status, message).dump()}; };
    // The id of the running event, taken from the sample. Registration accepts only this one, so
    // last week's id gets 404.
    const std::string eventId = sprint.info.contains("sprintRace") && sprint.info["sprintRace"].is_object()
                                    ? sprint.info["sprintRace"].value("id", std::string())
                                    : std::string();
    if (method == "GET" && path == "api/game/sprintrace/player/sync_v2") {
        return Reply{200, nlohmann::ordered_json{{"sprintRaceInfo", WorldSprintInfo()}, {"user", user}}.dump()};
    }
    if (path == "api/game/sprintrace/register") {
        if (TextOf(body, "eventId") != eventId) return refused(404, "No running sprint event " + TextOf(body, "eventId") + ".");
        // Also met by a player who raced without registering, because WorldSprintRaced marks him
        // as entered.
        if (sprint.entered) return refused(400, "Already registered for the sprint event " + eventId + ".");
        // Has to be set before the info is built; otherwise the reply would carry null player data
        // and an empty leaderboard.
        sprint.entered = true;
        const nlohmann::ordered_json info = WorldSprintInfo();
        return Reply{200, nlohmann::ordered_json{{"playerData", info["sprintRacePlayerData"]},
                                                 {"bucketSeries", sprint.series},
                                                 {"leaderboardEntries", info["sprintRaceLeaderboardEntries"]},
                                                 {"user", user}}
                              .dump()};
    }
    if (path == "api/game/sprintrace/claimprize") {
        // Event and bucket must both match and the prize must still be pending. A second claim
        // therefore gets 404 and the coins are paid once.
        if (!sprint.prizePending || TextOf(body, "eventId") != kWorldSprintPastEvent ||
            TextOf(body, "bucketId") != kWorldSprintPastBucket) {
            return refused(404, "No pending sprint prize of event " + TextOf(body, "eventId") + ".");
        }
        // Copied while the prize is still pending: once the flag is cleared, the list is empty and
        // has no first entry.
        const nlohmann::ordered_json prize = WorldSprintInfo()["sprintRacePendingEventPrizes"][0];
        sprint.prizePending = false;
        // Added to the balance the crate routes also keep, so the profile in this reply and in
        // later syncs includes the prize.
        user["softCurrency"] = user.value("softCurrency", int64_t{0}) + kWorldSprintPrizeCoins;
        return Reply{200, nlohmann::ordered_json{{"prize", prize},
                                                 {"rewards", prize["prizes"]},
                                                 {"crateRewards", nlohmann::ordered_json::array()},
                                                 {"cardRecords", nlohmann::ordered_json::array()},
                                                 {"sprintRacePendingEventPrizes", nlohmann::ordered_json::array()},
                                                 {"user", user}}
                              .dump()};
    }
    return std::nullopt;
}

// A race enters him without a registration, so his row appears on the leaderboard from the first
// race. Both outcomes change the total, by kWorldSprintWinPoints or kWorldSprintLossPoints.
void FixtureGame::WorldSprintRaced(bool won) {
    if (!worldSprint) return;
    worldSprint->entered = true;
    worldSprint->points += won ? kWorldSprintWinPoints : kWorldSprintLossPoints;
}

// Call it after WorldSprintRaced, so the sprint info put into the body already counts the race.
// Without a sprint the body is left untouched.
void FixtureGame::WorldSprintRoundup(nlohmann::ordered_json& body) const {
    if (!worldSprint) return;
    body["sprintRaceInfo"] = WorldSprintInfo();
}

}  // namespace pitlune::testing
