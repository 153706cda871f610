// The race server's host races a search on the feature race path as a feature race: no rival
// on the grid (the phone's field is its team and the AI teams), the challenges of the tier the
// backend handed over, with the player's progress in each. A search that names no tier the
// backend knows gets no race rather than a regular race with a rival the phone does not expect.

#include <gtest/gtest.h>

#include "sim/race/FeatureRacePayloadExtensions.h"
#include "sim/race/QZServerRaceTypePayload.h"
#include "testing/MatchedRaceHost.h"

#include <nlohmann/json.hpp>

namespace {

using QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType;

const std::string k_design = std::string(PITLUNE_SOURCE_DIR) + "/data/design/";

// A tier as the backend hands it over: two challenges in the sync's spelling (kinds and teams
// by name or by number), the player's progress in each.
nlohmann::json HandOff(bool oneDriver) {
    const nlohmann::json podium = {{"type", "FinishOnThePodium"}, {"amount", 1}, {"target", 0}, {"index", 0},
                                   {"requiredDrivers", nlohmann::json::array()}, {"targetTeam", "Player"}, {"targetDriverIndex", 0}};
    const nlohmann::json ahead = {{"type", 6}, {"amount", 1}, {"target", 0}, {"index", 1},
                                  {"requiredDrivers", {"driver-b"}}, {"targetTeam", "AITeam3"}, {"targetDriverIndex", 1}};
    return {{"featureRaceId", "race-1"},
            {"featureRace",
             {{"isSingleDriver", oneDriver}, {"secondDriverId", "driver-b"}, {"raceChallenges", {podium, ahead}}, {"progress", {0, 1}}}}};
}

pitlune::testing::MatchedRaceHostSettings Settings() {
    pitlune::testing::MatchedRaceHostSettings settings;
    settings.designFolder = k_design;
    settings.clock = std::make_shared<pitlune::testing::SteppedSessionClock>();
    return settings;
}

TEST(MatchedRaceHostFeatureRaceTest, TheHandedOverTierBecomesTheRacesChallengesInTheRacesSpelling) {
    for (const bool oneDriver : {false, true}) {
        SCOPED_TRACE(oneDriver ? "one driver" : "two drivers");
        const auto text = pitlune::testing::MatchedRaceHost::FeatureRacePayloadOf(HandOff(oneDriver));
        ASSERT_TRUE(text.has_value());
        const auto payload = std::dynamic_pointer_cast<QZSimulation::FeatureRacePayload>(
            QZSimulation::FeatureRacePayloadExtensions::SetExtraPayload(pitlune::RaceType::FeatureRace, *text));
        ASSERT_NE(payload, nullptr) << *text;
        EXPECT_EQ(payload->IsOneDriverRace, oneDriver);
        ASSERT_EQ(payload->Challenges.size(), 2u);
        EXPECT_EQ(payload->Challenges[0].Type, RaceChallengeType::FinishOnThePodium);
        EXPECT_EQ(payload->Challenges[0].Progress, 0);
        EXPECT_EQ(payload->Challenges[1].Type, RaceChallengeType::FinishAheadOfDriverX);
        EXPECT_EQ(payload->Challenges[1].TargetTeam, pitlune::Team::AITeam3);
        EXPECT_EQ(payload->Challenges[1].TargetDriverIndex, 1);
        EXPECT_EQ(payload->Challenges[1].Progress, 1) << "the player's progress so far";
        ASSERT_TRUE(payload->Challenges[1].RequiredDrivers.has_value());
        EXPECT_EQ(payload->Challenges[1].RequiredDrivers->size(), 1u);
        EXPECT_EQ(payload->Challenges[1].SecondDriverId.value_or(""), oneDriver ? "driver-b" : "");
    }
    // What the race cannot race is no payload.
    nlohmann::json unknownKind = HandOff(false);
    unknownKind["featureRace"]["raceChallenges"][0]["type"] = "WinTheLottery";
    nlohmann::json unknownTeam = HandOff(false);
    unknownTeam["featureRace"]["raceChallenges"][1]["targetTeam"] = "Spectators";
    for (const nlohmann::json& handOff : {unknownKind, unknownTeam, nlohmann::json{{"featureRaceId", "race-1"}}}) {
        EXPECT_FALSE(pitlune::testing::MatchedRaceHost::FeatureRacePayloadOf(handOff).has_value()) << handOff.dump();
    }
}

// The grid by what the search asked for: a series race puts the bot rival beside the player and
// the AI teams, a feature race only the player and the AI teams (as the phone builds it).
TEST(MatchedRaceHostFeatureRaceTest, AFeatureRaceSearchRacesWithoutARivalAndOneWithoutATierGetsNoRace) {
    struct Case {
        const char* what;
        const char* path;
        nlohmann::json handOff;
        std::string settingsPayload;
        bool allocated;
        pitlune::RaceType type;
        int32_t cars;  // without the safety car
    };
    const std::string testPayload =
        R"({"Challenges":[{"Index":0,"Type":7,"Amount":1,"Progress":0,"Target":0,"TargetTeam":0,"TargetDriverIndex":0,"RequiredDrivers":null}],"IsOneDriverRace":false})";
    const Case cases[] = {
        {"a series race", "api/game/matchmake", {{"seriesIndex", 0}}, "", true, pitlune::RaceType::Regular, 8},
        {"a feature race with its tier", "api/game/featureraces/matchmake", HandOff(false), "", true, pitlune::RaceType::FeatureRace, 6},
        {"a feature race the backend knows no tier of", "api/game/featureraces/matchmake", {{"featureRaceId", "none"}}, "", false,
         pitlune::RaceType::Regular, 0},
        {"a test's own payload", "api/game/featureraces/matchmake", {{"featureRaceId", "none"}}, testPayload, true,
         pitlune::RaceType::FeatureRace, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pitlune::testing::MatchedRaceHostSettings settings = Settings();
        settings.featureRacePayload = c.settingsPayload;
        pitlune::testing::MatchedRaceHost host(settings);
        const auto allocation = host.Allocate("player-1", c.path, c.handOff);
        ASSERT_EQ(allocation.has_value(), c.allocated);
        if (!c.allocated) {
            EXPECT_EQ(host.RaceCount(), 0u);
            EXPECT_GT(host.Log()->Count(pitlune::testing::RecordingLogger::Level::Error, "no race is allocated"), 0u);
            continue;
        }
        auto& race = host.Race(0).Race();
        EXPECT_EQ(race.RaceType, c.type);
        EXPECT_EQ(race.Cars->NumCarsExceptSafety(), c.cars);
    }
}

}  // namespace
