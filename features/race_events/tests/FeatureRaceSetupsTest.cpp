// The designers' feature race set-ups: the file the race debug tools play from, the debug races
// it gives (named by position, the player's loadout by precedence) and the export to the
// server's feature race record, which the client's own reader must take back as the same race.

#include "features/race_events/feature_races/FeatureRaceSetups.h"

#include "base/Exceptions.h"
#include "base/DurableFile.h"
#include "base/JsonWireReader.h"
#include "race/live/ClientRaceTeamsData.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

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
    const FeatureRaceLocalCollection file = ReadFeatureRaceLocalCollection(*text, "feature_race_setups.json");
    ASSERT_EQ(file.Races.size(), 3u);
    EXPECT_FALSE(file.Races[1].has_value());
    EXPECT_EQ(file.SetupCount(), 2u);

    std::vector<std::string> errors;
    const auto races = file.GetFeatureRaceEntries([&](const std::string& e) { errors.push_back(e); });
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
    EXPECT_EQ(twoTiers.TryGetDifficulty(FT::Junior)->SuggestedTeamScore, 300);
    const FeatureRaceDebug& oneDriver = *races[1];
    EXPECT_TRUE(oneDriver.IsSingleDriverRace);
    EXPECT_TRUE(oneDriver.HasRival());
    EXPECT_EQ(oneDriver.DifficultyTiers(), std::vector<FT>{FT::Open});

    // The player's loadout: track testing over everything, then the tier's test loadout when
    // custom loadouts are on and the tier has one, else the active loadout.
    const TeamLoadoutData active = Loadout("active"), testing = Loadout("track-testing");
    const TeamLoadoutData juniorTest = file.Races[0]->Data->DificultyTiersSetup[0].DebugTeamLoadout.value();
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

CarStats Marked(int32_t speed) {
    CarStats stats;
    stats.m_engine.Speed = speed;
    return stats;
}

std::vector<CarStats> Table(int32_t speed) { return std::vector<CarStats>(3, Marked(speed)); }

// A debug race's field, as the local race host builds it: the player's loadout and the AI
// field's statistics each by their order of precedence, a rival only where the set-up names one,
// and a server race's field from the feature race loadout and the track's own tables.
TEST(FeatureRaceSetups, ADebugRacesFieldTakesItsLoadoutAndAiStatsByPrecedence) {
    ClientFeatureRaceSetup setup;
    setup.Track = "track-a";
    setup.DificultyTiersSetup = {Tier(FT::Junior, {Goal(CT::WinRace, 1, 100)}), Tier(FT::Champion, {Goal(CT::WinRace, 1, 100)}),
                                 Tier(FT::Open, {Goal(CT::WinRace, 1, 100)})};
    setup.DificultyTiersSetup[0].DebugTeamLoadout = Loadout("junior-test");
    setup.DificultyTiersSetup[0].DebugAiStats = "Junior Table";
    setup.DificultyTiersSetup[1].DebugAiStats = "No Such Table";

    FeatureRaceTeamsServices services;
    // The track's tables: the tier's value plus one, so each tier's own is told apart.
    services.trackAiStats = [](FT type) { return Table(static_cast<int32_t>(type) + 1); };
    services.namedAiStats = [](const std::string& name) -> std::optional<std::vector<CarStats>> {
        if (name == "Junior Table") return Table(50);
        if (name == "Testing Table") return Table(70);
        return std::nullopt;
    };
    services.featureRaceLoadout = [] { return Loadout("feature"); };
    services.activeLoadout = [] { return Loadout("active"); };
    services.seriesAiLoadouts = [] { return std::vector<TeamLoadoutData>{Loadout("ai1"), Loadout("ai2"), Loadout("ai3")}; };

    struct Case {
        bool custom;
        bool trackTestingLoadout;
        bool trackTestingStats;
        FT tier;
        std::string player;
        int32_t aiSpeed;
        size_t errors;
    };
    const Case cases[] = {
        {false, false, false, FT::Junior, "active", 50, 0},         // the tier's table even with custom loadouts off
        {true, false, false, FT::Junior, "junior-test", 50, 0},
        {true, false, false, FT::Open, "active", 5, 0},             // no test loadout, no table: the track's
        {true, false, false, FT::Champion, "active", 4, 1},         // an unknown table is logged and passed over
        {true, true, false, FT::Junior, "track-testing", 50, 0},
        {false, false, true, FT::Champion, "active", 70, 0},        // the track-testing table over the tier's
        {true, true, true, FT::Junior, "track-testing", 70, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        FeatureRaceDebug race("Debug Feature Race 0", setup, [&](const std::string& e) { errors.push_back(e); });
        race.UseCustomPlayerLoadout = c.custom;
        if (c.trackTestingLoadout) race.TrackTestingPlayerLoadout = Loadout("track-testing");
        if (c.trackTestingStats) race.TrackTestingAiStats = "Testing Table";
        const auto teams = race.GetTeamsData(c.tier, services);
        const std::string label = "custom " + std::to_string(c.custom) + ", tier " + std::to_string(static_cast<int>(c.tier));
        ASSERT_NE(teams->TryGetTeam(Team::Player), nullptr) << label;
        EXPECT_EQ(teams->TryGetTeam(Team::Player)->LoadoutData.m_driver1Component.Guid, c.player) << label;
        EXPECT_EQ(teams->TryGetTeam(Team::Rival), nullptr) << label;
        EXPECT_EQ(teams->Count(), 4) << label;
        ASSERT_NE(teams->TryGetTeam(Team::AITeam3), nullptr) << label;
        EXPECT_EQ(teams->TryGetTeam(Team::AITeam3)->LoadoutData.m_driver1Component.Guid, "ai3") << label;
        EXPECT_EQ(teams->TryGetTeam(Team::AITeam3)->GetCarStats().m_engine.Speed, c.aiSpeed) << label;
        EXPECT_EQ(errors.size(), c.errors) << label;
    }

    // A rival loadout brings the rival's team.
    setup.RivalLoadout = Loadout("rival");
    const FeatureRaceDebug withRival("Debug Feature Race 1", setup);
    const auto rivalTeams = withRival.GetTeamsData(FT::Open, services);
    ASSERT_NE(rivalTeams->TryGetTeam(Team::Rival), nullptr);
    EXPECT_EQ(rivalTeams->TryGetTeam(Team::Rival)->LoadoutData.m_driver1Component.Guid, "rival");
    EXPECT_EQ(rivalTeams->Count(), 5);

    // A server race: the feature race loadout, no rival, the track's tables.
    const auto json = SerialiseFeatureRaceSetup(setup, "server-race", base::DateTime(2027, 1, 4, 9, 0, 0, base::DateTimeKind::Local));
    FeatureRace::BuildServices build;
    build.trackExists = [](const std::string&) { return true; };
    const auto server = FeatureRace::TryCreateFromDto(*base::ReadWire<FeatureRaceDTO>(json.dump(), "featureRace"), nullptr, build);
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(server->HasRival());
    const auto serverTeams = server->GetTeamsData(FT::Junior, services);
    EXPECT_EQ(serverTeams->TryGetTeam(Team::Player)->LoadoutData.m_driver1Component.Guid, "feature");
    EXPECT_EQ(serverTeams->TryGetTeam(Team::Rival), nullptr);
    EXPECT_EQ(serverTeams->TryGetTeam(Team::AITeam1)->GetCarStats().m_engine.Speed, 1);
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
    EXPECT_THROW(ClientFeatureRaceSetupAsset::Deserialise(json), base::NotImplementedException);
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

// A one-driver race's challenges know it, whether the race comes from a set-up (the debug race)
// or from the server's record (the set-up's export read back): a challenge that only the
// player's second driver may complete cannot be completed there, and can in a two-driver race;
// one his first driver may complete can in both.
TEST(FeatureRaceSetups, AChallengeForTheSecondDriverIsOutOfAOneDriverRaceFromASetUpAndFromTheServer) {
    TeamLoadoutData loadout;
    loadout.m_driver1Component = CardIdentifier("driver-one", 2);
    loadout.m_driver2Component = CardIdentifier("driver-two", 2);
    const auto requiring = [](const std::string& driver) {
        ClientRaceChallengeSetup goal = Goal(CT::FinishOnThePodium, 1, 100);
        goal.RaceChallengeSetup.RequiredDrivers = std::vector<std::optional<std::string>>{driver};
        return goal;
    };
    for (const bool oneDriver : {false, true}) {
        ClientFeatureRaceSetup setup;
        setup.Track = "track-a";
        setup.IsOneDriverRace = oneDriver;
        setup.DificultyTiersSetup = {Tier(FT::Junior, {requiring("driver-two"), requiring("driver-one")})};
        const FeatureRaceDebug debugRace("Debug Feature Race 0", setup, nullptr);
        const auto dto = base::ReadWire<FeatureRaceDTO>(
            SerialiseFeatureRaceSetup(setup, "race-1", base::DateTime(2026, 12, 31, 18, 0, 0, base::DateTimeKind::Local)).dump(),
            "featureRace");
        FeatureRace::BuildServices services;
        services.trackExists = [](const std::string&) { return true; };
        const auto serverRace = FeatureRace::TryCreateFromDto(*dto, nullptr, services);
        ASSERT_NE(serverRace, nullptr);
        for (const FeatureRace* race : std::vector<const FeatureRace*>{&debugRace, serverRace.get()}) {
            SCOPED_TRACE(std::string(oneDriver ? "one-driver " : "two-driver ") + (race->IsDebug() ? "set-up" : "server record"));
            const auto tier = race->TryGetDifficulty(FT::Junior);
            ASSERT_NE(tier, nullptr);
            ASSERT_EQ(tier->RaceChallenges->size(), 2u);
            const ClientRaceChallenge& second = (*tier->RaceChallenges)[0];
            const ClientRaceChallenge& first = (*tier->RaceChallenges)[1];
            EXPECT_EQ(second.IsPartOfSingleDriverRace, oneDriver);
            EXPECT_EQ(first.IsPartOfSingleDriverRace, oneDriver);
            EXPECT_EQ(second.IsAvailableWithLoadout(loadout), !oneDriver);
            EXPECT_TRUE(first.IsAvailableWithLoadout(loadout));
        }
    }
}

TEST(FeatureRaceSetups, AMalformedFileIsRefusedNamingTheField) {
    const std::string goal = R"({"RaceChallengeSetup": {"Type": 1, "Amount": 1}})";
    const auto asset = [](const std::string& data) { return R"({"Name": "a", "Data": )" + data + "}"; };
    const auto race = [&](const std::string& tierType, const std::string& goals) {
        return R"({"Races": [null, )" +
               asset(R"({"Track": "t", "DificultyTiersSetup": [{"DifficultyType": )" + tierType +
                     R"(, "ClientRaceChallengeSetups": [)" + goals + "]}]}") +
               "]}";
    };
    struct Case {
        std::string text;
        std::string names;
    };
    const Case cases[] = {
        {R"({"Races": [)" + asset(R"({"DificultyTiersSetup": []})") + "]}", "Races[0].Data.Track"},
        {R"({"Races": [)" + asset(R"({"Track": "t", "DificultyTiersSetup": []})") + "]}", "Races[0].Data.DificultyTiersSetup"},
        {race("5", goal), "Races[1].Data.DificultyTiersSetup[0].DifficultyType"},
        {race("0", ""), "Races[1].Data.DificultyTiersSetup[0].ClientRaceChallengeSetups"},
        {race("0", R"({"RaceChallengeSetup": {"Type": 12}})"), "ClientRaceChallengeSetups[0].RaceChallengeSetup.Type"},
        {race("0", goal + R"(, {"RaceChallengeSetup": {"Type": 6, "TargetTeam": 12}})"),
         "ClientRaceChallengeSetups[1].RaceChallengeSetup.TargetTeam"},
        {R"({"Races": [)" + asset(R"({"Track": "t", "IsOneDriverRace": "yes"})") + "]}", "IsOneDriverRace"},
        // The name is the export's file name: there must be one, and no path.
        {R"({"Races": [{"Data": null}]})", "Races[0].Name"},
        {R"({"Races": [null, {"Name": "../races", "Data": null}]})", "Races[1].Name"},
    };
    for (const Case& c : cases) {
        try {
            ReadFeatureRaceLocalCollection(c.text, "setups.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const base::FormatException& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("setups.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.names), std::string::npos) << message;
        }
    }
}

// A collection of [asset, empty entry, asset without its set-up, asset]: debug races for the two
// set-ups, numbered by place; each asset exports its set-up under its own name as the server's
// record, and one without a set-up refuses to.
TEST(FeatureRaceSetups, ACollectionsDebugRacesKeepTheirPlacesAndEachAssetExportsUnderItsName) {
    const std::string setup =
        R"({"Track": "track-a", "DificultyTiersSetup": [{"DifficultyType": 4, "RaceTitle": "Open",
            "ClientRaceChallengeSetups": [{"RaceChallengeSetup": {"Type": 1, "Amount": 1}}]}]})";
    const FeatureRaceLocalCollection collection = ReadFeatureRaceLocalCollection(
        R"({"Races": [{"Name": "First", "Data": )" + setup + R"(}, null, {"Name": "Unfinished", "exportToSpreadsheet": true},
                      {"Name": "Fourth", "Data": )" + setup + "}]}",
        "collection.json");
    ASSERT_EQ(collection.Races.size(), 4u);
    EXPECT_TRUE(collection.Races[2]->exportToSpreadsheet);
    EXPECT_EQ(collection.SetupCount(), 2u);
    std::vector<std::string> ids;
    for (const auto& race : collection.GetFeatureRaceEntries()) ids.push_back(race->Id);
    EXPECT_EQ(ids, (std::vector<std::string>{"Debug Feature Race 0", "Debug Feature Race 3"}));

    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("feature-race-export-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const base::DateTime now(2027, 1, 4, 9, 0, 0, base::DateTimeKind::Local);
    const std::filesystem::path written = collection.Races[3]->Export(root, "id-4", now);
    EXPECT_EQ(written, root / "JSON" / "ClientFeatureRaceSetupAsset" / "Fourth.json");
    const auto text = base::ReadWholeFile(written);
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("\n  \"version\": 1"), std::string::npos) << "indented JSON: " << *text;
    const auto dto = base::ReadWire<FeatureRaceDTO>(*text, "Fourth.json");
    EXPECT_EQ(dto->id, "id-4");
    EXPECT_EQ(dto->trackId, "track-a");
    EXPECT_THROW(collection.Races[2]->Export(root, "id-2", now), base::InvalidOperationException);
    EXPECT_FALSE(std::filesystem::exists(root / "JSON" / "ClientFeatureRaceSetupAsset" / "Unfinished.json"));
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace pitlune
