// The designers' feature race set-ups: the file the race debug tools play from, the debug races
// it gives (named by position, the player's loadout by precedence) and the export to the
// server's feature race record, which the client's own reader must take back as the same race.

#include "features/race_events/feature_races/FeatureRaceSetups.h"

#include "base/Exceptions.h"
#include "base/DurableFile.h"
#include "base/JsonWireReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune {
namespace {

using FT = FeatureRaceDifficultyType;
using CT = QZSimulation::FeatureRaces::RaceChallenges::RaceChallengeType;

TeamLoadoutData Loadout(const std::string& driver) {
    TeamLoadoutData l;
    l.m_driver1Component = CardIdentifier(driver, 2);
    return l;
}

ClientRaceChallengeSetup Goal(CT type, int32_t amount, int64_t coins) {
    ClientRaceChallengeSetup c;
    c.RaceChallengeSetup.Type = type;
    c.RaceChallengeSetup.Amount = amount;
    c.RaceChallengeSetup.Index = 7;  // what the file says of the index is not what counts
    c.RewardSetup = {0, "", coins};
    return c;
}

ClientFeatureRaceSetup::Difficulty Tier(FT type, std::vector<ClientRaceChallengeSetup> goals) {
    ClientFeatureRaceSetup::Difficulty t;
    t.DifficultyType = type;
    t.RaceTitle = "title " + std::to_string(static_cast<int32_t>(type));
    t.NarrativeDialog = {"narrative", "Race Control", 2};
    t.ClientRaceChallengeSetups = std::move(goals);
    t.CompletionBonusSettings = {1, "", 25};
    return t;
}

TEST(FeatureRaceSetups, TheShippedFileGivesDebugRacesNamedByPositionWithLoadoutsByPrecedence) {
    const auto text = base::ReadWholeFile(std::string(PITLUNE_SOURCE_DIR) + "/data/client/feature_race_setups.json");
    ASSERT_TRUE(text.has_value());
    const FeatureRaceSetupFile file = ReadFeatureRaceSetups(*text, "feature_race_setups.json");
    ASSERT_EQ(file.Races.size(), 3u);
    EXPECT_FALSE(file.Races[1].has_value());

    std::vector<std::string> errors;
    const auto races = GetFeatureRaceEntries(file, [&](const std::string& e) { errors.push_back(e); });
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(races.size(), 2u);
    EXPECT_EQ(races[0]->Id, "Debug Feature Race 0");
    EXPECT_EQ(races[1]->Id, "Debug Feature Race 2");  // the empty entry keeps its number
    for (const auto& race : races) {
        EXPECT_TRUE(race->IsDebug());
        EXPECT_TRUE(race->IsAvailable(base::DateTime::MinValue));
        EXPECT_TRUE(race->IsAvailable(base::DateTime::MaxValue));
    }
    const FeatureRaceDebug& twoTiers = *races[0];
    EXPECT_FALSE(twoTiers.HasRival());
    EXPECT_EQ(twoTiers.DifficultyTiers(), (std::vector<FT>{FT::Junior, FT::Champion}));
    ASSERT_EQ(twoTiers.TryGetDifficulty(FT::Junior)->RaceChallenges->size(), 3u);
    EXPECT_EQ(twoTiers.TryGetDifficulty(FT::Junior)->RaceTitleKey, "Copse Hollow Sprint");
    EXPECT_EQ(twoTiers.TryGetDifficulty(FT::Junior)->CompletionBonus->amount, 1500);
    const FeatureRaceDebug& oneDriver = *races[1];
    EXPECT_TRUE(oneDriver.IsSingleDriverRace);
    EXPECT_TRUE(oneDriver.HasRival());
    EXPECT_EQ(oneDriver.DifficultyTiers(), std::vector<FT>{FT::Open});

    // The player's loadout: track testing over everything, then the tier's test loadout when
    // custom loadouts are on and the tier has one, else the active loadout.
    const TeamLoadoutData active = Loadout("active"), testing = Loadout("track-testing");
    const TeamLoadoutData juniorTest = file.Races[0]->DificultyTiersSetup[0].DebugTeamLoadout.value();
    struct Case {
        bool custom;
        bool trackTesting;
        FT tier;
        const TeamLoadoutData* expected;
    };
    const Case cases[] = {
        {false, false, FT::Junior, &active},      {true, false, FT::Junior, &juniorTest},
        {true, false, FT::Champion, &active},     {false, true, FT::Junior, &testing},
        {true, true, FT::Junior, &testing},
    };
    EXPECT_TRUE(twoTiers.HasCustomPlayerLoadout(FT::Junior));
    EXPECT_FALSE(twoTiers.HasCustomPlayerLoadout(FT::Champion));
    for (const Case& c : cases) {
        FeatureRaceDebug race = twoTiers;
        race.UseCustomPlayerLoadout = c.custom;
        if (c.trackTesting) race.TrackTestingPlayerLoadout = testing;
        EXPECT_EQ(race.GetPlayerLoadout(c.tier, active), *c.expected)
            << "custom " << c.custom << ", track testing " << c.trackTesting << ", tier " << static_cast<int>(c.tier);
    }
}

// The export of three tiers: each challenge carries its own position as its index (the client
// reads its place in the tier and in the race messages from it), none spans several races, the
// open tier keeps its type, and the end is two calendar months after the start.
TEST(FeatureRaceSetups, TheExportIsAServerRecordTheClientReadsBackAsTheSameRace) {
    ClientFeatureRaceSetup setup;
    setup.Track = "track-a";
    setup.DificultyTiersSetup = {Tier(FT::Junior, {Goal(CT::FinishInTopXPlace, 1, 100), Goal(CT::PerformXOvertakes, 3, 200)}),
                                 Tier(FT::Challenger, {Goal(CT::WinRace, 1, 300), Goal(CT::AchieveFastestLap, 1, 400),
                                                       Goal(CT::PerformXDefenses, 2, 500)}),
                                 Tier(FT::Open, {Goal(CT::FinishOnThePodium, 1, 600)})};
    const base::DateTime now(2026, 12, 31, 18, 0, 0, base::DateTimeKind::Local);
    const auto json = SerialiseFeatureRaceSetup(setup, "6f1c2a9e-0d4b-4c1e-9a57-2b8f3e1d4c60", now);

    ASSERT_EQ(json["difficulties"].size(), 3u);
    const std::vector<size_t> counts = {2, 3, 1};
    const std::vector<int> minSeries = {0, 3, -1};
    for (size_t t = 0; t < 3; ++t) {
        const auto& tier = json["difficulties"][t];
        EXPECT_EQ(tier["minSeries"].get<int>(), minSeries[t]);
        EXPECT_EQ(tier["entryFee"].get<int>(), 0);
        EXPECT_TRUE(tier["rewards"].empty());
        ASSERT_EQ(tier["raceChallenges"].size(), counts[t]);
        for (size_t c = 0; c < counts[t]; ++c) {
            EXPECT_EQ(tier["raceChallenges"][c]["index"].get<size_t>(), c) << "tier " << t;
            EXPECT_FALSE(tier["raceChallenges"][c]["multipleRaces"].get<bool>());
            EXPECT_EQ(tier["raceChallenges"][c]["rewards"].size(), 1u);
        }
    }
    EXPECT_EQ(json["version"].get<int>(), 1);
    EXPECT_EQ(json["startDate"].get<std::string>().substr(0, 19), "2026-12-31T18:00:00");
    EXPECT_EQ(json["endDate"].get<std::string>().substr(0, 19), "2027-02-28T18:00:00");  // the month's last day

    // Through the client's own reader of the server's record, as the sync would bring it.
    const auto dto = base::ReadWire<FeatureRaceDTO>(json.dump(), "featureRace");
    std::vector<std::string> errors;
    FeatureRace::BuildServices services;
    services.trackExists = [](const std::string& id) { return id == "track-a"; };
    services.logError = [&](const std::string& e) { errors.push_back(e); };
    const auto race = FeatureRace::TryCreateFromDto(*dto, nullptr, services);
    ASSERT_NE(race, nullptr) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(race->Id, "6f1c2a9e-0d4b-4c1e-9a57-2b8f3e1d4c60");
    EXPECT_EQ(race->DifficultyTiers(), (std::vector<FT>{FT::Open, FT::Junior, FT::Challenger}));
    const auto challenger = race->TryGetDifficulty(FT::Challenger);
    ASSERT_EQ(challenger->RaceChallenges->size(), 3u);
    EXPECT_EQ((*challenger->RaceChallenges)[2].Type, CT::PerformXDefenses);
    EXPECT_EQ((*challenger->RaceChallenges)[2].Reward->amount, 500);
    EXPECT_EQ(challenger->RaceTitleKey, "title 1");
    EXPECT_TRUE(race->IsAvailable(dto->startDate.AddDays(30)));
    EXPECT_FALSE(race->IsAvailable(dto->endDate));

    // Calendar months, not a count of days.
    const base::DateTime mid(2027, 1, 15, 9, 30, 0, base::DateTimeKind::Local);
    EXPECT_EQ(SerialiseFeatureRaceSetup(setup, "x", mid)["endDate"].get<std::string>().substr(0, 19), "2027-03-15T09:30:00");

    // A server record never reads back into a set-up.
    EXPECT_THROW(DeserialiseFeatureRaceSetup(json), base::NotImplementedException);
}

// The server's progress entry i is that of its tier i, repeats included: after a repeated tier was
// dropped, each entry still reaches the tier of its own type and the repeat's reaches none.
TEST(FeatureRaceSetups, ServerProgressReachesTheTierOfItsTypeAfterARepeatWasDropped) {
    ClientFeatureRaceSetup setup;
    setup.Track = "track-a";
    setup.DificultyTiersSetup = {Tier(FT::Junior, {Goal(CT::PerformXOvertakes, 9, 100)}),
                                 Tier(FT::Junior, {Goal(CT::PerformXOvertakes, 9, 100)}),
                                 Tier(FT::Challenger, {Goal(CT::PerformXOvertakes, 9, 300)})};
    const auto json = SerialiseFeatureRaceSetup(setup, "race-1", base::DateTime(2026, 12, 31, 18, 0, 0, base::DateTimeKind::Local));
    const auto dto = base::ReadWire<FeatureRaceDTO>(json.dump(), "featureRace");
    FeatureRace::BuildServices services;
    services.trackExists = [](const std::string&) { return true; };
    const auto race = FeatureRace::TryCreateFromDto(*dto, nullptr, services);
    ASSERT_NE(race, nullptr);
    ASSERT_EQ(race->TiersInAddedOrder().size(), 2u);

    const auto entry = [](int progress) {
        return nlohmann::json{{"completed", false}, {"claimed", false}, {"progress", {{{"type", 0}, {"progress", progress}}}},
                              {"completedChallenges", nlohmann::json::array()}, {"claimedRewards", nlohmann::json::array()}};
    };
    const nlohmann::json progress = {{"quarnId", "p"}, {"featureRaceId", "race-1"}, {"difficulties", {entry(2), entry(7), entry(4)}}};
    const auto user = base::ReadWire<FeatureRaceUserProgressDTO>(progress.dump(), "progress");
    race->UpdateRaceChallengeProgress(user->difficulties, nullptr);
    EXPECT_EQ((*race->TryGetDifficulty(FT::Junior)->RaceChallenges)[0].Progress, 2);
    EXPECT_EQ((*race->TryGetDifficulty(FT::Challenger)->RaceChallenges)[0].Progress, 4);
}

TEST(FeatureRaceSetups, AMalformedFileIsRefusedNamingTheField) {
    const std::string goal = R"({"RaceChallengeSetup": {"Type": 1, "Amount": 1}})";
    const auto race = [&](const std::string& tierType, const std::string& goals) {
        return R"({"Races": [null, {"Track": "t", "DificultyTiersSetup": [{"DifficultyType": )" + tierType +
               R"(, "ClientRaceChallengeSetups": [)" + goals + "]}]}]}";
    };
    struct Case {
        std::string text;
        std::string names;
    };
    const Case cases[] = {
        {R"({"Races": [{"DificultyTiersSetup": []}]})", "Races[0].Track"},
        {R"({"Races": [{"Track": "t", "DificultyTiersSetup": []}]})", "Races[0].DificultyTiersSetup"},
        {race("5", goal), "Races[1].DificultyTiersSetup[0].DifficultyType"},
        {race("0", ""), "Races[1].DificultyTiersSetup[0].ClientRaceChallengeSetups"},
        {race("0", R"({"RaceChallengeSetup": {"Type": 12}})"), "ClientRaceChallengeSetups[0].RaceChallengeSetup.Type"},
        {race("0", goal + R"(, {"RaceChallengeSetup": {"Type": 6, "TargetTeam": 12}})"),
         "ClientRaceChallengeSetups[1].RaceChallengeSetup.TargetTeam"},
        {R"({"Races": [{"Track": "t", "IsOneDriverRace": "yes"}]})", "IsOneDriverRace"},
    };
    for (const Case& c : cases) {
        try {
            ReadFeatureRaceSetups(c.text, "setups.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const base::FormatException& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("setups.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.names), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace pitlune
