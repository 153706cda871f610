/*
 * Answers the two first-run paths by checking the request and then writing, or only reading, the
 * player's flags and easy race counts. RegisterFtueRoutes adds a lambda to the routes, and
 * FixtureGame::Answer also calls FtueAnswer directly while worldEasyRaces is set, so both ways
 * work on the same Player. An accepted request ends in ProgressReply, which reads the state back
 * through FixtureFtueProgress, so a flag must be written before it runs.
 */
#include "testing/backend/FixtureFtueRoutes.h"

#include <array>
#include <string>
#include <string_view>

namespace pitlune::testing {
namespace {

// The server flags the client knows, by member name: the server refuses any other.
constexpr std::array<std::string_view, 17> kFlagNames = {
    "TrainingRaceReward", "StarterCardsAwarded", "FTUEDriverUpgraded", "ExtendedFTUELastStepCompleted",
    "SocialLoginRewardClaimed", "EasyRace1Reward", "EasyRace2Reward", "EasyRaces", "HasBeenInClub",
    "TrackProfileOnboarding", "HasSeenLegendaryDrivers2024WhatsNewPopup", "HasSeenLegendaryDriversOnboarding",
    "HasSeenCollectionMilestoneOnboarding", "HasSeenCollectionMilestoneOnboarding2", "ObjectivesFTUECompleted",
    "HasSeenDrsTutorial", "HasSeenDrsSeriesTutorial"};

FixtureGame::Reply FtueRoutesRefused(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

std::string TextField(const nlohmann::json& body, const char* key) {
    return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
}

// The extra members are written last, so one named ftueProgress or cardRecords would replace the
// default set above it.
FixtureGame::Reply ProgressReply(const FixtureGame::Player& player, nlohmann::ordered_json extra = nlohmann::ordered_json::object()) {
    nlohmann::ordered_json reply = nlohmann::ordered_json::object();
    reply["ftueProgress"] = FixtureFtueProgress(player);
    reply["cardRecords"] = nlohmann::json::array();
    for (auto& [key, value] : extra.items()) reply[key] = value;
    return {200, reply.dump()};
}

}  // namespace

nlohmann::ordered_json FixtureFtueProgress(const FixtureGame::Player& player) {
    nlohmann::ordered_json flags = nlohmann::ordered_json::object();
    for (const auto& [name, state] : player.ftueFlags) flags[name] = state;
    return {{"ftueFlags", flags}, {"easyRacesCount", player.easyRaces}, {"easyRacesWinCount", player.easyRacesWon}};
}

void FixtureGame::RegisterFtueRoutes() {
    routes.push_back([this](const std::string&, const std::string& path, const std::string& bearer, const nlohmann::json& body,
                            const nlohmann::json& claims) { return FtueAnswer(path, bearer, body, claims); });
}

// Gives nullopt for a path it does not own, which lets the caller try its next route; a value,
// even a 400, ends the search.
std::optional<FixtureGame::Reply> FixtureGame::FtueAnswer(const std::string& path, const std::string& bearer,
                                                          const nlohmann::json& body, const nlohmann::json& claims) {
    {
        if (path != "api/user/setftueflag" && path != "api/game/startftuematch_v2") return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        if (path == "api/game/startftuematch_v2") {
            if (!body.is_object() || !body.contains("series") || !body["series"].is_number_integer())
                return FtueRoutesRefused(400, "The easy race start needs an integer series.");
            return ProgressReply(player);
        }
        const std::string name = TextField(body, "flagName");
        const std::string state = TextField(body, "flagState");
        bool known = false;
        // The match is exact and case-sensitive. TextField turns a missing or non-string name into
        // empty text, which is not in the list, so that is refused here too.
        for (std::string_view flag : kFlagNames) known = known || flag == name;
        if (!known) return FtueRoutesRefused(400, "Unknown FTUE flag \"" + name + "\".");
        if (state != "Started" && state != "Completed") return FtueRoutesRefused(400, "Unknown FTUE flag state \"" + state + "\".");
        // The new state overwrites the stored one whichever it was, so Started after Completed
        // takes the flag from 2 back to 1.
        player.ftueFlags[name] = state == "Started" ? 1 : 2;
        return ProgressReply(player);
    }
}

}  // namespace pitlune::testing
