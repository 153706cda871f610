// Local races on the in-process race host, in virtual time: a local duel search and an easy
// match each play to the finish against the host's race and the manager then ends the match;
// an easy match scales each side by its phase's modifiers, and one that cannot be built leaves
// nothing behind; a track test races the layout and seed it is given.

#include <gtest/gtest.h>

#include "base/DeepCopy.h"
#include "base/Guid.h"
#include "race/live/SimDataEnums.h"
#include "race/live/SimDataManager.h"
#include "race/live/local/FakeServer.h"
#include "race/live/matchmaking/MatchMakingManager.h"
#include "race/live/scene/ClientTrack.h"
#include "race/live/testing/DesignContent.h"
#include "sim/race/JsonDataProvider.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace QZSimulation {
namespace {

const std::string k_design = std::string(PITLUNE_SOURCE_DIR) + "/data/design/";
const std::string k_trackList = std::string(PITLUNE_SOURCE_DIR) + "/data/client/FullTrackList.json";
const std::string k_track = "9904b912-613f-4009-8d19-a506d02c8594";

pitlune::TeamLoadoutData Cards() {
    pitlune::TeamLoadoutData loadout;
    for (auto* card : {&loadout.m_driver1Component, &loadout.m_driver2Component, &loadout.m_frontWingComponent,
                       &loadout.m_rearWingComponent, &loadout.m_suspensionComponent, &loadout.m_brakesComponent,
                       &loadout.m_engineComponent, &loadout.m_gearboxComponent})
        *card = pitlune::CardIdentifier(base::Guid::NewGuid().ToString(), 1);
    return loadout;
}

// What the race of a local feature race handed its feature race.
struct LocalFeatureRaceSeen final : IClientRaceFeatureRace {
    void RpcInitFeatureRace(const FeatureRaces::Messages::MsgFeatureRaceInit& msg) override {
        initCounts.push_back(msg.RaceChallenges.size());
    }
    void RpcUpdateRaceChallenges(const FeatureRaces::Messages::MsgRaceChallengesUpdate&) override {}
    int32_t GetNextDriverRankTarget(int32_t) const override { return -1; }
    void OnRaceFinished() override { ++finishes; }
    std::vector<std::size_t> initCounts;
    int32_t finishes = 0;
};

// The design data's simulation content, a local race host over it and a manager that uses it,
// with `Game.Race` and the log kept here.
struct LocalStand {
    // Without a loadout given the player holds a full team and the series its own rival; with
    // one, the rival races the player's loadout (as the game's does without a series list).
    explicit LocalStand(std::optional<pitlune::TeamLoadoutData> playerLoadout = std::nullopt)
        : sim(FullTrackList::Load(k_trackList), LocalSimData::LoadFromDesign(k_design), std::make_shared<pitlune::GameRules>(),
              [](ClientRaceLogLevel, std::string_view, std::string_view) {}) {
        testing::LoadDesignContent(sim, *sim.GetLocalSimData());
        FakeServer::Services services;
        services.layoutFor = [](const std::string& guid) { return pitlune::JsonDataProvider(k_design).GetTrack(guid); };
        services.seriesTracks = [] { return std::vector<std::string>{k_track}; };
        const auto player = playerLoadout.value_or(Cards());
        services.activeLoadout = [player] { return player; };
        if (!playerLoadout) services.seriesRivalLoadout = [] { return Cards(); };
        services.seriesAiLoadouts = [] { return std::vector<pitlune::TeamLoadoutData>(5, Cards()); };
        // Every team's cards give the season's strongest car: the modifiers' effect shows on it.
        services.loadoutStats = [this](const pitlune::TeamLoadoutData& loadout) {
            return statsOf ? statsOf(loadout) : sim.DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
        };
        services.designLoadout = [this](const std::string& name) -> std::optional<pitlune::TeamLoadoutData> {
            const auto found = designLoadouts.find(name);
            if (found == designLoadouts.end()) return std::nullopt;
            return found->second;
        };
        services.easyRaceIndex = [] { return 0; };
        services.log = [this](ClientRaceLogLevel level, std::string_view text) {
            if (level == ClientRaceLogLevel::Error) errors.emplace_back(text);
        };
        services.raceServices.log = [](ClientRaceLogLevel, std::string_view) {};
        auto save = std::make_shared<ClientRaceSaveFields>();
        save->m_hasStartedFirstEasyRace = false;
        services.raceServices.save = save;
        host = std::make_unique<FakeServer>(services);
        host->ForceLoadout = FakeServer::LoadoutOverride::Max;

        MatchMakingServices mm;
        mm.router = &router;
        mm.wager = [this](MatchmakeType) {
            ++wagers;
            return std::optional<int64_t>(100);
        };
        mm.setGameRace = [this](std::shared_ptr<ClientRace> race) { gameRace = std::move(race); };
        mm.localFeatureRace = [this](const FeatureRaceSelection& selection, FeatureRaceDifficultyType difficulty) {
            return localFeatureRace ? localFeatureRace(selection, difficulty) : std::nullopt;
        };
        mm.makeFeatureRace = [this](ClientRace&, const FeatureRaceSelection&, FeatureRaceDifficultyType) {
            featureRaces.push_back(std::make_shared<LocalFeatureRaceSeen>());
            return std::shared_ptr<IClientRaceFeatureRace>(featureRaces.back());
        };
        mm.setupRivalMedals = [this](const pitlune::PlayerMedalData* medals) { rivalMedalsSetUp.push_back(medals != nullptr); };
        mm.log = [this](ClientRaceLogLevel level, std::string_view text) {
            if (level == ClientRaceLogLevel::Error) errors.emplace_back(text);
        };
        manager = std::make_unique<MatchMakingManager>(mm);
        manager->SetFakeServer(host.get());
        manager->SetSimData(&sim);
    }

    // One frame: the manager's update, the client race's fixed step (with the race scene's part:
    // the track loaded, the qualifying animation over), then the host's tick after it.
    void Frame() {
        manager->UpdateMatchmaking();
        if (ClientRace* race = manager->Race().get()) {
            if (!trackLoaded) {
                trackLoaded = true;
                race->OnTrackLoaded(std::make_shared<ClientTrack>(
                    pitlune::JsonDataProvider(k_design).GetTrack(manager->CurrentMatchRequest()->TrackData->TrackLayoutGuid())));
                race->CmdPlayerReadyForQualifying();
            }
            if (race->GetRaceMode() == pitlune::RaceMode::Qualifying) race->CmdFinishedQualifyingAnim();
            race->FixedUpdate(0.033f);
        }
        host->FixedStep();
    }

    bool FramesUntil(const std::function<bool()>& done, int32_t maxFrames) {
        for (int32_t i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // An easy race's setup, with a rival as the shipped ones have.
    pitlune::LocalRaceConfig Setup() const {
        pitlune::LocalRaceConfig config;
        config.name = "easy-1";
        config.tracks = {k_track};
        config.HasRival = true;
        return config;
    }

    // The host race's cars of one kind, by their speed stat.
    std::vector<float> Speeds(pitlune::ECarType type) const {
        std::vector<float> speeds;
        const auto& cars = host->Race()->Cars;
        for (int32_t i = 0; i < cars->NumCars(); ++i)
            if (cars->GetCar(i)->Type() == type) speeds.push_back(cars->GetCar(i)->CarStats().Speed());
        return speeds;
    }

    SimDataManager sim;
    pitlune::EventRouter router;
    std::unique_ptr<FakeServer> host;
    std::unique_ptr<MatchMakingManager> manager;
    std::shared_ptr<ClientRace> gameRace;
    std::vector<std::string> errors;
    // The design data's loadouts by name (none: the host finds none) and the card stats of a
    // loadout (none: the season's strongest car for every loadout).
    std::map<std::string, pitlune::TeamLoadoutData> designLoadouts;
    std::function<pitlune::CarStats(const pitlune::TeamLoadoutData&)> statsOf;
    int32_t wagers = 0;
    // Each set-up of the rival's medals: true with medals, false emptied.
    std::vector<bool> rivalMedalsSetUp;
    bool trackLoaded = false;
    // The game's feature race for a local search (none: it cannot make one), and the feature
    // races the manager installed in its races.
    std::function<std::optional<FakeServer::LocalFeatureRace>(const FeatureRaceSelection&, FeatureRaceDifficultyType)>
        localFeatureRace;
    std::vector<std::shared_ptr<LocalFeatureRaceSeen>> featureRaces;
};

// The two ways a local race starts: a local duel search and an easy match.
struct LocalStart {
    const char* name;
    std::function<bool(LocalStand&)> start;
    bool easy;
};

std::vector<LocalStart> LocalStarts() {
    return {
        {"local duel",
         [](LocalStand& stand) {
             stand.manager->SwitchMode(MatchMakingManager::Mode::Local);
             std::optional<bool> found;
             stand.manager->FindMatch(MatchmakeType::Duel, [&](bool ok) { found = ok; });
             return stand.FramesUntil([&] { return found.has_value(); }, 100) && *found;
         },
         false},
        {"easy match",
         [](LocalStand& stand) {
             stand.manager->SwitchMode(MatchMakingManager::Mode::Remote);
             const bool made = stand.manager->CreateEasyMatch(stand.Setup(), {});
             EXPECT_TRUE(stand.manager->IsLocalMatch) << "an easy match is a local one";
             return made;
         },
         true},
    };
}

TEST(LocalRacesTest, ALocalDuelAndAnEasyMatchPlayToTheFinishAgainstTheHostAndTheManagerEndsTheMatch) {
    for (const LocalStart& row : LocalStarts()) {
        SCOPED_TRACE(row.name);
        LocalStand stand;
        ASSERT_TRUE(row.start(stand));
        ASSERT_TRUE(stand.gameRace) << "Game.Race is the race made";
        EXPECT_EQ(stand.gameRace, stand.manager->Race());
        ASSERT_TRUE(stand.host->Race());
        EXPECT_EQ(stand.host->Race()->IsEasyRace, row.easy);
        EXPECT_EQ(stand.gameRace->IsFirstEasyRace(), row.easy) << "the first easy race of a player who never started one";
        EXPECT_TRUE(stand.gameRace->LocalRaceHostRunning);
        EXPECT_EQ(stand.rivalMedalsSetUp, std::vector<bool>{false}) << "the rival's medals emptied once";

        ASSERT_TRUE(stand.FramesUntil([&] { return stand.gameRace->GetRaceMode() == pitlune::RaceMode::Finished; }, 200000))
            << pitlune::ToString(stand.gameRace->GetRaceMode());
        ASSERT_TRUE(stand.gameRace->RaceFinished) << "the host's result reached the client race";
        EXPECT_TRUE(stand.host->Race()->IsRaceOver());
        EXPECT_EQ(stand.wagers, 0) << "a local race takes no wager";

        stand.manager->EndMatch({});
        EXPECT_FALSE(stand.gameRace) << "Game.Race is cleared";
        EXPECT_FALSE(stand.manager->Race());
        EXPECT_FALSE(stand.host->Race()) << "ending the match aborts the host's race";
        EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::None);
        stand.host->FixedStep();
        EXPECT_EQ(stand.host->RunningTasks(), 0) << "the ticking task ends with its race";
    }
}

// The race's speed reaches the host's race and what reads the race's speed, and the ambient
// pitch follows it only while the race is racing and the caller asks for it.
TEST(LocalRacesTest, TheRaceSpeedReachesTheHostsRaceTheRaceSpeedReadersAndWhileRacingTheAmbientPitch) {
    LocalStand stand;
    ASSERT_TRUE(LocalStarts()[0].start(stand));
    ASSERT_TRUE(stand.gameRace && stand.host->Race());
    AbstractRace* hostRace = stand.host->Race().get();
    struct Case {
        const char* name;
        bool racing, hostRace, controlAudio;
        float speed;
        std::optional<float> pitch;
        float hostSpeed;
    };
    const Case cases[] = {
        {"before the race: no pitch", false, true, true, 0.5f, std::nullopt, 0.5f},
        {"racing, half speed", true, true, true, 0.5f, 0.65f, 0.5f},
        {"racing, stopped", true, true, true, 0.0f, 0.3f, 0.0f},
        {"racing, reversed", true, true, true, -1.0f, 0.3f, -1.0f},
        {"racing, past full speed", true, true, true, 2.0f, 1.0f, 2.0f},
        {"racing, audio not asked for", true, true, false, 0.25f, std::nullopt, 0.25f},
        {"no race on the host", true, false, true, 0.75f, std::nullopt, 0.25f},
    };
    bool reachedRace = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.racing && !reachedRace) {
            ASSERT_TRUE(stand.FramesUntil([&] { return stand.gameRace->GetRaceMode() == pitlune::RaceMode::Race; }, 200000));
            reachedRace = true;
        }
        std::optional<float> pitch;
        ClientRace::SetSpeed(c.speed, c.controlAudio,
                             {c.hostRace ? hostRace : nullptr, stand.gameRace.get(), [&](float p) { pitch = p; }});
        EXPECT_EQ(ClientRace::RaceSpeed, c.speed);
        EXPECT_EQ(hostRace->Speed(), c.hostSpeed);
        ASSERT_EQ(pitch.has_value(), c.pitch.has_value());
        if (pitch) {
            EXPECT_FLOAT_EQ(*pitch, *c.pitch);
        }
    }
    ClientRace::SetSpeed(1.0f, false, {hostRace, nullptr, {}});
}

// A player without a second driver: the race-ready message carries the rival's copy of his
// loadout with the empty slot, and the race still reaches its finish with the slot empty on the
// client's side.
TEST(LocalRacesTest, ALoadoutWithAnEmptySlotRacesLocallyToTheFinish) {
    pitlune::TeamLoadoutData oneDriver = Cards();
    oneDriver.m_driver2Component = pitlune::CardIdentifier("", 0);
    for (const LocalStart& row : LocalStarts()) {
        SCOPED_TRACE(row.name);
        LocalStand stand(oneDriver);
        ASSERT_TRUE(row.start(stand)) << (stand.errors.empty() ? std::string() : stand.errors.back());
        ASSERT_TRUE(stand.manager->RaceReadyMessage);
        const pitlune::TeamLoadoutData& rival = stand.manager->RaceReadyMessage->Rival.Loadout;
        EXPECT_EQ(rival.m_driver2Component.Guid, "") << "an empty slot reads back as an empty slot";
        EXPECT_EQ(rival.m_driver1Component, oneDriver.m_driver1Component);
        ASSERT_TRUE(stand.FramesUntil([&] { return stand.gameRace->GetRaceMode() == pitlune::RaceMode::Finished; }, 200000))
            << pitlune::ToString(stand.gameRace->GetRaceMode());
        EXPECT_TRUE(stand.gameRace->RaceFinished) << "the host's result reached the client race";
        stand.manager->EndMatch({});
    }
}

// The first-run flow's practice race: the player's team alone against the AI field for the laps
// the flow asks, on the host's first-run race (its modes are the tutorial's to move); ending the
// match clears both sides.
TEST(LocalRacesTest, ThePracticeMatchHoldsTheFirstRunRaceWithItsLapsAndNoRival) {
    LocalStand stand;
    pitlune::LocalRaceConfig practice = stand.Setup();
    practice.HasRival = false;
    practice.name = "practice-1";
    practice.playerLoadout = "Starter";
    ASSERT_TRUE(stand.manager->CreateFTUEMatch(practice, 2)) << (stand.errors.empty() ? std::string() : stand.errors.back());
    ASSERT_TRUE(stand.gameRace) << "Game.Race is the practice race";
    EXPECT_EQ(stand.gameRace, stand.manager->Race());
    EXPECT_TRUE(stand.gameRace->LocalRaceHostRunning);
    ASSERT_TRUE(stand.host->Race());
    EXPECT_TRUE(stand.host->Race()->IsFtue());
    EXPECT_FALSE(stand.host->Race()->IsEasyRace);
    EXPECT_EQ(stand.host->Race()->LapCount(), 2);
    ASSERT_TRUE(stand.manager->RaceReadyMessage);
    EXPECT_EQ(stand.manager->RaceReadyMessage->LapCount, 2);
    EXPECT_FALSE(stand.manager->RaceReadyMessage->HasRival()) << "the practice race has no rival";
    EXPECT_EQ(stand.rivalMedalsSetUp, std::vector<bool>{false}) << "the rival's medals emptied";
    EXPECT_EQ(stand.Speeds(pitlune::ECarType::Player).size(), 2u);
    EXPECT_TRUE(stand.Speeds(pitlune::ECarType::AIBot).empty());
    EXPECT_FALSE(stand.Speeds(pitlune::ECarType::AI).empty());
    for (int32_t i = 0; i < 30; ++i) stand.Frame();
    EXPECT_EQ(stand.wagers, 0);

    stand.manager->EndMatch({});
    EXPECT_FALSE(stand.gameRace);
    EXPECT_FALSE(stand.host->Race());
    stand.host->FixedStep();
    EXPECT_EQ(stand.host->RunningTasks(), 0);

    // No laps, or a setup without a track, makes no practice race.
    EXPECT_FALSE(stand.manager->CreateFTUEMatch(practice, 0));
    practice.tracks.clear();
    EXPECT_FALSE(stand.manager->CreateFTUEMatch(practice, 2));
    EXPECT_FALSE(stand.gameRace);
}

// The practice race's script: the race holds no mode until the set-up step puts it on the grid
// and holds it at the countdown; the start step lets it run, and it plays to its finish on the
// host with the result on the client. A step shown again, or a script on a race that is not the
// first-run race, moves nothing.
TEST(LocalRacesTest, ThePracticeRaceMovesOnlyByItsScriptAndPlaysToItsFinish) {
    LocalStand stand;
    pitlune::LocalRaceConfig practice = stand.Setup();
    practice.HasRival = false;
    ASSERT_TRUE(stand.manager->CreateFTUEMatch(practice, 1)) << (stand.errors.empty() ? std::string() : stand.errors.back());
    AbstractRace& race = *stand.host->Race();
    for (int32_t i = 0; i < 60; ++i) stand.Frame();
    EXPECT_EQ(race.Mode(), pitlune::RaceMode::None) << "the first-run race waits for its script";

    ASSERT_TRUE(stand.host->SetUpTutorialRace());
    EXPECT_TRUE(stand.host->DebugPause);
    ASSERT_EQ(race.Mode(), pitlune::RaceMode::RaceCountdown);
    EXPECT_FALSE(stand.host->SetUpTutorialRace()) << "a second set-up never restarts the countdown";
    std::vector<int32_t> ranks;
    for (int32_t car = 1; car < race.Cars->NumCars(); ++car) ranks.push_back(race.Cars->GetCar(car)->QualifyingRank());
    std::vector<int32_t> inOrder(ranks.size());
    std::iota(inOrder.begin(), inOrder.end(), 1);
    EXPECT_EQ(ranks, inOrder) << "the grid is the cars in car order";

    const int64_t ticks = stand.host->TickUpdatesRun;
    for (int32_t i = 0; i < 300; ++i) stand.Frame();
    EXPECT_EQ(race.Mode(), pitlune::RaceMode::RaceCountdown) << "held at the countdown while the guide talks";
    EXPECT_EQ(stand.host->TickUpdatesRun, ticks);

    ASSERT_TRUE(stand.host->StartTutorialRace());
    ASSERT_TRUE(stand.FramesUntil([&] { return stand.gameRace->GetRaceMode() == pitlune::RaceMode::Finished; }, 200000))
        << pitlune::ToString(stand.gameRace->GetRaceMode());
    EXPECT_TRUE(stand.gameRace->RaceFinished) << "the host's result reached the client race";
    EXPECT_FALSE(stand.host->SetUpTutorialRace());
    stand.manager->EndMatch({});

    // A start with no set-up before it (a step list without one) still puts the race on the grid
    // and lets it go, instead of leaving it without a mode for ever.
    ASSERT_TRUE(stand.manager->CreateFTUEMatch(practice, 1));
    ASSERT_TRUE(stand.host->StartTutorialRace());
    EXPECT_EQ(stand.host->Race()->Mode(), pitlune::RaceMode::RaceCountdown);
    EXPECT_FALSE(stand.host->DebugPause);
    ASSERT_TRUE(stand.FramesUntil([&] { return stand.host->Race()->Mode() == pitlune::RaceMode::Race; }, 1000));
    stand.manager->EndMatch({});

    // An easy race has modes of its own: the script leaves it alone.
    ASSERT_TRUE(stand.manager->CreateEasyMatch(stand.Setup(), {}));
    stand.errors.clear();
    EXPECT_FALSE(stand.host->SetUpTutorialRace());
    EXPECT_FALSE(stand.host->StartTutorialRace());
    EXPECT_FALSE(stand.host->DebugPause);
    EXPECT_EQ(stand.errors.size(), 2u) << "each refusal is logged";
    stand.manager->EndMatch({});
}

TEST(LocalRacesTest, AnEasyMatchScalesEachSideByItsModifiersAndKeepsTheTracksSharedRules) {
    std::shared_ptr<ClientTrackData> track;
    std::vector<float> fullAi, fullPlayer;
    {
        LocalStand stand;
        ASSERT_TRUE(stand.sim.TryGetTrackData(k_track, track));
        ASSERT_TRUE(stand.manager->CreateEasyMatch(stand.Setup(), {}));
        fullAi = stand.Speeds(pitlune::ECarType::AI);
        fullPlayer = stand.Speeds(pitlune::ECarType::Player);
        EXPECT_NE(stand.gameRace->Rules().get(), track->GameRules.get()) << "the race's own copy of the rules";
        std::shared_ptr<const pitlune::GameRules> easy;
        if (stand.sim.TryGetBaseGameRules(pitlune::GameRules::RulesType::EasyRaces, easy) && easy) {
            EXPECT_EQ(stand.gameRace->Rules()->BotBehaviourSettings, easy->BotBehaviourSettings);
        } else {
            EXPECT_NE(std::find(stand.errors.begin(), stand.errors.end(),
                                "Couldn't load EasyRaces GameRules! Not using easy bot settings"),
                      stand.errors.end());
        }
    }
    ASSERT_FALSE(fullAi.empty());
    ASSERT_EQ(fullPlayer.size(), 2u) << "two drivers per team";
    LocalStand stand;
    pitlune::LocalRaceConfig::Modifiers modifiers;
    modifiers.AiDriverStatsModifier = 0.5f;
    modifiers.AiComponentsStatsModifier = 0.5f;
    modifiers.PlayerDriverStatsModifier = 1.0f;
    modifiers.PlayerComponentsStatsModifier = 1.0f;
    ASSERT_TRUE(stand.manager->CreateEasyMatch(stand.Setup(), modifiers));
    const std::vector<float> halfAi = stand.Speeds(pitlune::ECarType::AI);
    ASSERT_EQ(halfAi.size(), fullAi.size());
    for (std::size_t i = 0; i < halfAi.size(); ++i) EXPECT_LT(halfAi[i], fullAi[i]) << "AI car " << i;
    EXPECT_EQ(stand.Speeds(pitlune::ECarType::Player), fullPlayer) << "a modifier of 1 leaves the player's stats";
}

// A local race's teams come from its setup. The practice race: the AI slots the setup names race
// their design loadouts' card stats, the rest the series' AI field; a player loadout the design
// data lacks falls back to the active one (logged as a warning, not an error). An easy race: the
// player's active loadout against the series' AI loadouts, the field after them; the setup's
// rival flag decides whether the series' rival races.
TEST(LocalRacesTest, ALocalRacesTeamsComeFromItsSetupAndTheSeriesFieldFillsTheSlotsItLeaves) {
    struct Row {
        const char* name;
        bool practice;
        bool hasRival;
        std::vector<std::string> aiLoadouts;
        std::size_t rookieTeams;  // AI teams on the rookie loadout's stats, the first ones
        std::size_t rivalCars;
    };
    const std::vector<Row> rows = {
        {"practice, two AI slots named", true, false, {"Rookie", "Rookie"}, 2, 0},
        {"practice, no AI named", true, false, {}, 0, 0},
        {"practice, with a rival", true, true, {"Rookie"}, 1, 2},
        {"easy, a rival", false, true, {}, 0, 2},
        {"easy, no rival", false, false, {}, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LocalStand stand;
        const pitlune::CarStats strongest = stand.sim.DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
        pitlune::TeamLoadoutData rookie = Cards();
        pitlune::CarStats rookieStats = strongest;
        rookieStats.ApplyDriversModifier(0.5f, stand.sim.DefaultGameRules()->MinMaxStats);
        rookieStats.ApplyComponentsModifier(0.5f, stand.sim.DefaultGameRules()->MinMaxStats);
        stand.designLoadouts["Rookie"] = rookie;
        stand.statsOf = [&](const pitlune::TeamLoadoutData& loadout) { return loadout == rookie ? rookieStats : strongest; };
        pitlune::LocalRaceConfig setup = stand.Setup();
        setup.HasRival = row.hasRival;
        setup.playerLoadout = "Missing";
        setup.aiLoadouts = row.aiLoadouts;
        ASSERT_TRUE(row.practice ? stand.manager->CreateFTUEMatch(setup, 1) : stand.manager->CreateEasyMatch(setup, {}))
            << (stand.errors.empty() ? std::string() : stand.errors.back());
        EXPECT_TRUE(stand.errors.empty()) << stand.errors.front();
        EXPECT_EQ(stand.Speeds(pitlune::ECarType::AIBot).size(), row.rivalCars);
        EXPECT_EQ(stand.manager->RaceReadyMessage->HasRival(), row.hasRival);
        EXPECT_EQ(stand.Speeds(pitlune::ECarType::Player), std::vector<float>(2, strongest.Speed())) << "the active loadout";
        std::shared_ptr<ClientTrackData> track;
        ASSERT_TRUE(stand.sim.TryGetTrackData(k_track, track));
        const std::vector<pitlune::CarStats> field =
            row.practice ? stand.sim.GetAIStatsForDuelMatch(0, *track)
                         : stand.sim.GetAIStatsForRaceWeekendMatch(RaceWeekendEventDifficultyTierIndex::Difficulty1, *track);
        const std::vector<float> ai = stand.Speeds(pitlune::ECarType::AI);
        // The easy race's AI race the series' five loadouts (the stand's), the practice race's the
        // setup's named ones; the slots after them race the field.
        const std::size_t seriesTeams = row.practice ? 0 : 5;
        ASSERT_EQ(ai.size(), 2 * std::max({field.size(), row.rookieTeams, seriesTeams})) << "the field's slots, or the named ones";
        for (std::size_t car = 0; car < ai.size(); ++car) {
            const std::size_t slot = car / 2;
            if (slot < row.rookieTeams)
                EXPECT_EQ(ai[car], rookieStats.Speed()) << "AI car " << car << " races its named loadout";
            else if (slot < seriesTeams)
                EXPECT_EQ(ai[car], strongest.Speed()) << "AI car " << car << " races the series' loadout";
            else
                EXPECT_EQ(ai[car], field[slot].Speed()) << "AI car " << car << " races its slot of the field";
        }
        // The client race holds the same teams as the host.
        EXPECT_EQ(stand.gameRace->TeamsData()->Count(), static_cast<int32_t>(1 + (row.hasRival ? 1 : 0) + ai.size() / 2));
        stand.manager->EndMatch({});
    }
}

TEST(LocalRacesTest, AnEasyMatchThatCannotBeBuiltIsLoggedAndLeavesNoRace) {
    struct Row {
        const char* name;
        std::function<void(pitlune::LocalRaceConfig&, pitlune::LocalRaceConfig::Modifiers&)> change;
        const char* error;
    };
    const std::vector<Row> rows = {
        {"no track", [](auto& config, auto&) { config.tracks.clear(); },
         "Exception: The local race setup 'easy-1' names no track."},
        {"unknown track", [](auto& config, auto&) { config.tracks = {"00000000-0000-0000-0000-00000000dead"}; },
         "Exception: Could not find baked TrackData with GUID: 00000000-0000-0000-0000-00000000dead"},
        {"a modifier of 0", [](auto&, auto& modifiers) { modifiers.RivalDriverStatsModifier = 0.0f; },
         "Exception: The easy race's stat modifiers must be above 0."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LocalStand stand;
        pitlune::LocalRaceConfig config = stand.Setup();
        pitlune::LocalRaceConfig::Modifiers modifiers;
        row.change(config, modifiers);
        EXPECT_FALSE(stand.manager->CreateEasyMatch(config, modifiers));
        EXPECT_EQ(stand.errors.back(), row.error);
        EXPECT_FALSE(stand.gameRace);
        EXPECT_FALSE(stand.host->Race());
        EXPECT_EQ(stand.manager->GetMatchmakingState(), MatchMakingManager::State::None);
    }
}

// What a track test left at its finish: each host car's final rank and where it stood.
struct TrackTestRun {
    std::vector<int32_t> ranks;
    std::vector<float> positions;
    bool operator==(const TrackTestRun&) const = default;
};

// Plays a track test on the road circuit's design layout with the seed, to the finish.
void PlayTrackTest(int32_t seed, bool hasRival, TrackTestRun& run) {
    LocalStand stand;
    std::shared_ptr<ClientTrackData> track;
    ASSERT_TRUE(stand.sim.TryGetTrackData(k_track, track) && track);
    const auto layout = pitlune::JsonDataProvider(k_design).GetTrack(track->TrackLayoutGuid());
    ASSERT_TRUE(layout);
    const pitlune::CarStats stats = stand.sim.DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
    auto teams = std::make_shared<ClientRaceTeamsData>();
    teams->AddTeam(pitlune::Team::Player, Cards(), stats);
    if (hasRival) teams->AddTeam(pitlune::Team::Rival, Cards(), stats);
    teams->AddAiTeams(std::vector<pitlune::TeamLoadoutData>(3, Cards()), std::vector<pitlune::CarStats>(3, stats));
    FakeServer::TrackTest test;
    test.layout = layout;
    test.rules = std::make_shared<pitlune::GameRules>(base::DeepCopy(*track->GameRules));
    test.teams = teams;
    test.track = track;
    test.hasRival = hasRival;
    test.seed = seed;
    ASSERT_TRUE(stand.manager->CreateTrackTestingMatch(test)) << (stand.errors.empty() ? std::string() : stand.errors.back());
    ASSERT_TRUE(stand.gameRace) << "Game.Race is the track test";
    EXPECT_TRUE(stand.gameRace->IsTrackTestingRace);
    ASSERT_TRUE(stand.host->Race());
    const AbstractRace& hostRace = *stand.host->Race();
    EXPECT_EQ(hostRace.GetTrackLayout(), layout) << "the host races the layout given, not the track's own";
    EXPECT_EQ(stand.host->LastSeed(), seed);
    EXPECT_TRUE(hostRace.IsDebugRace());
    EXPECT_TRUE(hostRace.AllowDebugCommands());
    ASSERT_TRUE(stand.manager->RaceReadyMessage);
    EXPECT_EQ(stand.manager->RaceReadyMessage->RivalTeamIndex, hasRival ? 1 : Messages::RaceReady::k_noRival);
    EXPECT_EQ(stand.rivalMedalsSetUp, std::vector<bool>{false}) << "a track test shows the rival no medals";
    ASSERT_TRUE(stand.FramesUntil([&] { return stand.gameRace->GetRaceMode() == pitlune::RaceMode::Finished; }, 200000))
        << pitlune::ToString(stand.gameRace->GetRaceMode());
    EXPECT_TRUE(stand.gameRace->RaceFinished) << "the host's result reached the client race";
    const auto& cars = hostRace.Cars;
    for (int32_t i = 0; i < cars->NumCars(); ++i) {
        const auto& car = cars->GetCar(i);
        run.ranks.push_back(car->FinalRaceRank);
        run.positions.push_back(car->Transform.Position().x);
        run.positions.push_back(car->Transform.Position().y);
    }
    stand.manager->EndMatch({});
    EXPECT_FALSE(stand.gameRace);
    EXPECT_FALSE(stand.host->Race());
}

TEST(LocalRacesTest, ASeededTrackTestRacesTheGivenLayoutAndItsSeedDecidesTheRace) {
    for (const bool hasRival : {true, false}) {
        SCOPED_TRACE(hasRival ? "with a rival" : "without a rival");
        TrackTestRun first, again, other;
        PlayTrackTest(1234, hasRival, first);
        PlayTrackTest(1234, hasRival, again);
        PlayTrackTest(98765, hasRival, other);
        ASSERT_FALSE(first.ranks.empty());
        EXPECT_EQ(first, again) << "the same seed races the same race";
        EXPECT_NE(first.positions, other.positions) << "another seed races another";
    }
}

// A local feature race search (the race debug tools' debug races) plays on the host as a debug
// feature race: the tier's challenges reach the host as the race's payload and come back in the
// init the client race's feature race receives; the race has no rival slot in a feature race, so
// a rival's team takes the first AI slot on both sides and the two fields stay one (else the
// qualifying results do not fit the phone's cars and the race never starts); the race plays to
// its finish. A race the game cannot make fails the search and leaves nothing behind.
TEST(LocalRacesTest, ALocalFeatureRaceSearchPlaysOnTheHostWithTheTiersChallengesAndOneField) {
    using Challenge = FeatureRaces::RaceChallenges::RaceChallengeSetup;
    using ChallengeType = FeatureRaces::RaceChallenges::RaceChallengeType;
    for (const bool rival : {false, true}) {
        SCOPED_TRACE(rival ? "with a rival" : "without a rival");
        LocalStand stand;
        std::shared_ptr<ClientTrackData> track;
        ASSERT_TRUE(stand.sim.TryGetTrackData(k_track, track) && track);
        const pitlune::CarStats stats = stand.sim.DefaultGameRules()->CreateMaximumLoadoutForSeason(false);
        const pitlune::TeamLoadoutData rivalLoadout = Cards();
        auto teams = std::make_shared<ClientRaceTeamsData>();
        teams->AddTeam(pitlune::Team::Player, Cards(), stats);
        if (rival) teams->AddTeam(pitlune::Team::Rival, rivalLoadout, stats);
        teams->AddAiTeams(std::vector<pitlune::TeamLoadoutData>(3, Cards()), std::vector<pitlune::CarStats>(3, stats));
        Challenge win, overtakes;
        win.Type = ChallengeType::WinRace;
        win.Amount = 1;
        overtakes.Index = 1;
        overtakes.Type = ChallengeType::PerformXOvertakes;
        overtakes.Amount = 3;
        std::vector<std::string> asked;
        stand.localFeatureRace = [&](const FeatureRaceSelection& selection, FeatureRaceDifficultyType difficulty) {
            asked.push_back(selection.id + " " + std::to_string(static_cast<int32_t>(difficulty)));
            FakeServer::LocalFeatureRace race;
            race.teams = teams;
            race.track = track;
            race.challenges = {win, overtakes};
            return std::optional<FakeServer::LocalFeatureRace>(race);
        };
        FeatureRaceSelection selection;
        selection.id = "Debug Feature Race 0";
        selection.difficultyTierTypes = {FeatureRaceDifficultyType::Junior};
        stand.manager->SwitchMode(MatchMakingManager::Mode::Local);
        std::optional<bool> found;
        stand.manager->FindFeatureRaceMatch(selection, FeatureRaceDifficultyType::Junior, [&](bool ok) { found = ok; });
        ASSERT_EQ(found, std::optional<bool>(true)) << (stand.errors.empty() ? std::string() : stand.errors.back());
        EXPECT_EQ(asked, std::vector<std::string>{"Debug Feature Race 0 0"});
        ASSERT_TRUE(stand.gameRace && stand.host->Race());
        EXPECT_EQ(stand.gameRace->RaceType, pitlune::RaceType::FeatureRace);
        EXPECT_EQ(stand.host->Race()->RaceType, pitlune::RaceType::FeatureRace);
        EXPECT_TRUE(stand.host->Race()->IsDebugRace());
        ASSERT_NE(stand.manager->CurrentMatchRequest(), nullptr);
        EXPECT_EQ(stand.manager->CurrentMatchRequest()->Type, MatchmakeType::FeatureRace);
        EXPECT_EQ(stand.manager->RaceReadyMessage->RivalTeamIndex, Messages::RaceReady::k_noRival);
        EXPECT_EQ(stand.wagers, 0) << "a debug race takes no wager";
        ASSERT_EQ(stand.featureRaces.size(), 1u);
        EXPECT_EQ(stand.gameRace->FeatureRace(), stand.featureRaces[0].get());

        // One field: the phone's teams after the player's are the host's AI teams, in order.
        const auto& field = *stand.gameRace->TeamsData();
        EXPECT_EQ(field.TryGetTeam(pitlune::Team::Rival), nullptr);
        EXPECT_EQ(field.Count(), rival ? 5 : 4);
        if (rival) {
            EXPECT_EQ(field.TryGetTeam(pitlune::Team::AITeam1)->LoadoutData, rivalLoadout);
        }
        EXPECT_EQ(stand.Speeds(pitlune::ECarType::AI).size(), static_cast<size_t>(2 * (field.Count() - 1)));

        ASSERT_TRUE(stand.FramesUntil([&] { return stand.gameRace->GetRaceMode() == pitlune::RaceMode::Finished; }, 200000))
            << pitlune::ToString(stand.gameRace->GetRaceMode());
        EXPECT_EQ(stand.featureRaces[0]->initCounts, std::vector<std::size_t>{2}) << "the tier's two challenges";
        EXPECT_TRUE(stand.gameRace->RaceFinished) << "the host's result reached the client race";
    }

    LocalStand stand;
    stand.manager->SwitchMode(MatchMakingManager::Mode::Local);
    std::optional<bool> found;
    stand.manager->FindFeatureRaceMatch(FeatureRaceSelection{}, FeatureRaceDifficultyType::Open, [&](bool ok) { found = ok; });
    EXPECT_EQ(found, std::optional<bool>(false));
    ASSERT_FALSE(stand.errors.empty());
    EXPECT_EQ(stand.errors.back(), "Couldn't create Client Feature race, aborting local matchmaking.");
    EXPECT_FALSE(stand.gameRace);
    EXPECT_FALSE(stand.host->Race());
    EXPECT_EQ(stand.manager->CurrentMatchRequest(), nullptr);
}

}  // namespace
}  // namespace QZSimulation
