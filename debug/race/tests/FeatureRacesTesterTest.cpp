/*
 * Checks that FeatureRacesTester turns a configured feature race into a debug race, names both
 * drivers and loads the track, or throws before doing any of it. The stand replaces the tester's
 * services with callbacks that record their arguments, so a test sets the tester's fields, calls
 * Init and reads the records. The final test is separate and runs a scene component in a headless
 * engine.
 */
#include "debug/race/FeatureRacesTester.h"

#include "base/Exceptions.h"
#include "debug/race/TestSceneComponents.h"
#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using QZSimulation::FeatureRaceDifficultyType;

// A tier of the set-up with one race challenge.
ClientFeatureRaceSetup::Difficulty Tier(pitlune::FeatureRaceDifficultyType type) {
    ClientFeatureRaceSetup::Difficulty tier;
    tier.DifficultyType = type;
    tier.ClientRaceChallengeSetups.resize(1);
    return tier;
}

struct TesterStand {
    // The callbacks capture this, so the stand has to stay where it was built for as long as the
    // tester is used.
    TesterStand() {
        FeatureRacesTesterServices services;
        services.tryCreateLocalServerFeatureRace = [this](const std::shared_ptr<FeatureRaceDebug>& race, FeatureRaceDifficultyType d,
                                                          bool debug) {
            created.push_back(race);
            difficulties.push_back(d);
            debugFlags.push_back(debug);
            // Creation is reported as successful, so Init goes on to the names and the track.
            return true;
        };
        services.setPlayerUserName = [this](const std::string& name) { player = name; };
        services.setRivalUserName = [this](const std::string& name) { rival = name; };
        services.raceSceneOf = [](const std::string& track) { return track + "_RaceScene"; };
        // The ready callback is kept instead of being called, which leaves the test to decide when
        // the load finishes.
        services.loadTrack = [this](const std::string& scene, std::function<void()> ready) {
            loading.push_back(scene);
            onReady = std::move(ready);
        };
        tester = std::make_unique<FeatureRacesTester>(services);
    }
    std::vector<std::shared_ptr<FeatureRaceDebug>> created;
    std::vector<FeatureRaceDifficultyType> difficulties;
    std::vector<bool> debugFlags;
    std::string player, rival;
    std::vector<std::string> loading;
    std::function<void()> onReady;
    std::unique_ptr<FeatureRacesTester> tester;
};

// Returns the message of the InvalidOperationException that Init throws, or an empty string when
// it throws nothing. Other exception types are not caught here and fail the test.
std::string ErrorOf(FeatureRacesTester& tester) {
    try {
        tester.Init([] {});
    } catch (const base::InvalidOperationException& e) {
        return e.what();
    }
    return "";
}

TEST(FeatureRacesTesterTest, BothErrorsCreateNothingThenAJuniorRaceLoadsItsTrack) {
    TesterStand stand;
    // rfind with position 0 can match only at the start, so this is a prefix test and the message
    // may go on after it.
    EXPECT_EQ(ErrorOf(*stand.tester).rfind("TRACK TESTER: Feature Race Config Data is null!", 0), 0u);
    auto setup = std::make_shared<ClientFeatureRaceSetup>();
    setup->Track = "S01_CrescentPark";
    // Champion is left out on purpose of the check below: with only Junior and Open present,
    // selecting it reaches the second error. The tiers take pitlune's enum, while the unqualified
    // name here means the QZSimulation one.
    setup->DificultyTiersSetup = {Tier(pitlune::FeatureRaceDifficultyType::Junior), Tier(pitlune::FeatureRaceDifficultyType::Open)};
    stand.tester->m_featureRaceConfig = setup;
    stand.tester->m_featureRaceDifficulty = FeatureRaceDifficultyType::Champion;
    EXPECT_EQ(ErrorOf(*stand.tester), "TRACK TESTER: Feature Race Config Data doesn't have selected difficulty Champion!");
    // Neither failed Init may have touched a service, so the config checks have to come before the
    // race is created, the names are set or the track is loaded.
    EXPECT_TRUE(stand.created.empty());
    EXPECT_TRUE(stand.loading.empty());
    EXPECT_TRUE(stand.player.empty());

    stand.tester->m_featureRaceDifficulty = FeatureRaceDifficultyType::Junior;
    bool loaded = false;
    stand.tester->Init([&loaded] { loaded = true; });
    ASSERT_EQ(stand.created.size(), 1u);
    EXPECT_EQ(stand.created[0]->Id, "trackTesting");
    EXPECT_TRUE(stand.created[0]->IsDebug());
    EXPECT_EQ(stand.created[0]->TrackId, "S01_CrescentPark");
    EXPECT_FALSE(stand.created[0]->TrackTestingPlayerLoadout.has_value());
    EXPECT_FALSE(stand.created[0]->TrackTestingAiStats.has_value());
    EXPECT_EQ(stand.difficulties, std::vector<FeatureRaceDifficultyType>{FeatureRaceDifficultyType::Junior});
    // The flag passed to the service is false although the race itself answers true to IsDebug();
    // the two are separate.
    EXPECT_EQ(stand.debugFlags, std::vector<bool>{false});
    EXPECT_EQ(stand.player, "Tester");
    EXPECT_EQ(stand.rival, "Opponent");
    EXPECT_EQ(stand.loading, std::vector<std::string>{"S01_CrescentPark_RaceScene"});
    ASSERT_TRUE(stand.onReady);
    // Plays the end of the track load, after which the caller's callback must have run.
    stand.onReady();
    EXPECT_TRUE(loaded);
}

TEST(FeatureRacesTesterTest, OverridesBecomeTheDebugRacesTrackTestingData) {
    TesterStand stand;
    auto setup = std::make_shared<ClientFeatureRaceSetup>();
    setup->DificultyTiersSetup = {Tier(pitlune::FeatureRaceDifficultyType::Open)};
    stand.tester->m_featureRaceConfig = setup;
    stand.tester->m_featureRaceDifficulty = FeatureRaceDifficultyType::Open;
    // A default loadout still counts as an override: the test looks at whether a value is present,
    // not at what it holds.
    stand.tester->m_playerLoadoutOverride = TeamLoadoutData{};
    stand.tester->m_aiStatsOverride = "AiStatsHard";
    // An empty callback is enough because this test never fires onReady.
    stand.tester->Init({});
    ASSERT_EQ(stand.created.size(), 1u);
    EXPECT_TRUE(stand.created[0]->TrackTestingPlayerLoadout.has_value());
    EXPECT_EQ(stand.created[0]->TrackTestingAiStats, "AiStatsHard");
}

TEST(TestSceneComponentsTest, DevelopmentOnlyObjectsHideThemselvesEachTimeTheyAreEnabled) {
    kiln::HeadlessHost host;
    kiln::GameObject& object = host.GetEngine().CreateGameObject("dev only");
    object.AddComponent<OnlyEnabledDuringDevelopment>();
    host.RunFrames(1, 30);
    EXPECT_FALSE(object.IsActiveSelf());
    // The second activation shows that the component reacts to each enabling and not just to the
    // first one.
    object.SetActive(true);
    host.RunFrames(1, 30);
    EXPECT_FALSE(object.IsActiveSelf());
}

}  // namespace
}  // namespace pitlune
