// Whole races of a full field: the player, a bot rival and ten AI teams on the road circuit,
// run by a local race on the in-process link from the first mode to the last; and the same
// race replayed from its initialisation object and seed.

#include "net/realtime/race/SetPitState.h"
#include "race/instance/LocalRace.h"
#include "race/instance/testing/RaceTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace QZSimulation::testing {
namespace {

using pitlune::RaceMode;

SampleRaceOptions FullField() {
    SampleRaceOptions options;
    options.laps = 3;
    options.aiTeams = 10;
    options.botRival = true;
    return options;
}

struct RaceRun {
    std::vector<RaceMode> modes;
    std::vector<std::vector<uint8_t>> ticks;
    int32_t winningTeam = -2;
    // Race ticks in which some car had its drag reduction open, or was in a duel.
    int32_t ticksWithDrsOpen = 0;
    int32_t ticksWithDuels = 0;
    // Race ticks the player's called car spent in the pit lane.
    int32_t ticksCalledCarInPitLane = 0;
};

// Runs the race to its end. The player calls its first car in for hard tyres once it is on
// its second lap, as a phone would.
RaceRun RunFullRace(RaceStand<LocalRace>& stand) {
    RaceRun run;
    run.modes.push_back(stand.Race->Mode());
    bool pitCalled = false;
    auto steps = stand.Race->RunNextUpdate();
    for (int32_t i = 0; i < 100000 && steps.MoveNext(); ++i) {
        if (stand.Race->Mode() != run.modes.back()) run.modes.push_back(stand.Race->Mode());
        if (stand.Race->Mode() != RaceMode::Race) continue;
        const auto& cars = stand.Race->Cars->FastServerCars();
        bool drsOpen = false;
        bool dueling = false;
        for (const ServerCar* car : cars) {
            drsOpen = drsOpen || car->IsDrsOpen();
            dueling = dueling || car->IsDueling();
        }
        run.ticksWithDrsOpen += drsOpen ? 1 : 0;
        run.ticksWithDuels += dueling ? 1 : 0;
        run.ticksCalledCarInPitLane += pitCalled && cars[1]->InPitLane ? 1 : 0;
        if (!pitCalled && cars[1]->CurrentLap() == 2) {
            auto message = RaceStand<LocalRace>::From<Messages::SetPitState>(0, uint8_t{0}, pitlune::ETyreType::Hard);
            message->Nonce = 100;
            stand.Race->HandleNetworkMessage(message);
            EXPECT_EQ(cars[1]->NextPitTyres(), pitlune::ETyreType::Hard);
            pitCalled = true;
        }
    }
    run.ticks = stand.Recorder->Messages;
    run.winningTeam = stand.Race->WinningTeam();
    return run;
}

TEST(WholeRaceTest, AFullFieldRacesThroughEveryModeAndEveryCarFinishesOrRetiresForANamedReason) {
    RaceStand<LocalRace> stand(FullField(), 4321, true, false);
    const auto& cars = *stand.Race->Cars;
    ASSERT_EQ(cars.NumCars(), 25);  // the safety car and twelve teams of two
    EXPECT_EQ(cars.GetSafetyCar()->CarIndex(), 0);

    const RaceRun run = RunFullRace(stand);

    const std::vector<RaceMode> expected{RaceMode::None,          RaceMode::WaitingForConnection,
                                         RaceMode::Qualifying,    RaceMode::QualifyingEndCountdown,
                                         RaceMode::RaceCountdown, RaceMode::Race,
                                         RaceMode::Finished};
    EXPECT_EQ(run.modes, expected);
    EXPECT_EQ(stand.Race->GetState(), AbstractRace::InstanceState::ReadyToQuit);

    std::vector<int32_t> finalRanks;
    for (const auto& car : cars) {
        if (car->IsSafetyCar()) continue;
        SCOPED_TRACE(car->ToString());
        if (car->FinishedRace()) {
            EXPECT_GT(car->CurrentLap(), stand.Race->LapCount());
            finalRanks.push_back(car->FinalRaceRank);
            continue;
        }
        // A car that did not finish was taken out of the race, and the log says why.
        EXPECT_TRUE(car->Retired());
        EXPECT_TRUE(stand.Logger->Contains("[Car Crash] " + car->ToString()));
    }
    // Final ranks go to the finishers in order, without gaps or repeats.
    std::sort(finalRanks.begin(), finalRanks.end());
    for (std::size_t i = 0; i < finalRanks.size(); ++i) EXPECT_EQ(finalRanks[i], static_cast<int32_t>(i) + 1);
    EXPECT_GE(finalRanks.size(), 20u);

    EXPECT_TRUE(run.winningTeam == 0 || run.winningTeam == 1);

    // The player's called car took the pit lane and stopped once for its hard tyres; drag
    // reduction opened and duels were fought.
    EXPECT_GT(run.ticksCalledCarInPitLane, 0);
    const auto& called = stand.Race->Cars->FastServerCars()[1];
    EXPECT_EQ(called->NumPitStops(), 1);
    EXPECT_EQ(called->CurrentTyres, pitlune::ETyreType::Hard);
    ASSERT_EQ(called->TyreChangeRecords().size(), 2u);
    EXPECT_GT(run.ticksWithDrsOpen, 0);
    EXPECT_GT(run.ticksWithDuels, 0);
    EXPECT_TRUE(stand.Logger->Contains("[Crash Scheduler] Number of crashes = "));
    EXPECT_EQ(stand.Logger->Contains("[Crash Scheduler] Number of breakdowns = "), stand.Race->Rules->IsBreakdownEnabled);
}

TEST(WholeRaceTest, TheSameInitialisationAndSeedGiveTheSameTickBytesAndResultAnotherSeedDoesNot) {
    auto run = [](int32_t seed) {
        RaceStand<LocalRace> stand(FullField(), seed, true, false);
        return RunFullRace(stand);
    };
    const RaceRun first = run(99);
    const RaceRun second = run(99);
    ASSERT_GT(first.ticks.size(), 3000u);
    ASSERT_EQ(first.ticks.size(), second.ticks.size());
    for (std::size_t i = 0; i < first.ticks.size(); ++i) {
        ASSERT_EQ(first.ticks[i], second.ticks[i]) << "tick message " << i << " differs";
    }
    EXPECT_EQ(first.winningTeam, second.winningTeam);
    EXPECT_NE(run(100).ticks, first.ticks);
}

}  // namespace
}  // namespace QZSimulation::testing
