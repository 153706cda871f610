// The race instance's lifecycle: the host's step routine, the mode sequence of a whole local
// race on the road circuit, the end of a race and the finish message, and the determinism of
// a race replayed from the same initialisation object and seed.

#include "net/realtime/race/RaceFinished.h"
#include "net/realtime/race/RaceReady.h"
#include "net/realtime/race/RaceTickFast.h"
#include "race/instance/FTUERace.h"
#include "race/instance/LocalRace.h"
#include "race/instance/ServerRace.h"
#include "race/instance/testing/RaceTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace QZSimulation::testing {
namespace {

using pitlune::RaceMode;
using InstanceState = AbstractRace::InstanceState;

// The modes a race passes through, in order, each recorded once when it becomes current.
std::vector<RaceMode> ModesUntilEnd(RaceStand<LocalRace>& stand, int32_t maxSteps = 40000) {
    // The mode before any advance goes in first, so an unstepped stand's list opens with None.
    // Comparing with back() below also needs a non-empty list.
    std::vector<RaceMode> modes{stand.Race->Mode()};
    auto steps = stand.Race->RunNextUpdate();
    // The step limit is tested before MoveNext, so a race that hangs ends the loop and shows up in
    // the caller as a shorter list instead of a stuck test.
    for (int32_t i = 0; i < maxSteps && steps.MoveNext(); ++i) {
        // Modes are sampled once per advance. A mode entered and left within one advance would go
        // unseen, and one that came back later would be listed a second time.
        if (stand.Race->Mode() != modes.back()) modes.push_back(stand.Race->Mode());
    }
    return modes;
}

TEST(RaceLifecycleTest, LocalRaceWithRivalAndAITeamsRunsThroughEveryModeToTheFinishMessage) {
    // The third argument gives the race its rival. The seed 1234 comes back below as the
    // RandomSeed of the RaceReady message.
    RaceStand<LocalRace> stand({}, 1234, true, false);
    int32_t qualifyingFinished = 0;
    int32_t raceFinished = 0;
    // Both subscriptions are held in named locals that last to the end of the test, and the
    // callbacks count so that a second firing fails too.
    auto q = stand.Race->OnQualifyingFinished.Subscribe([&] { ++qualifyingFinished; });
    auto r = stand.Race->OnRaceFinished.Subscribe([&] { ++raceFinished; });

    const std::vector<RaceMode> modes = ModesUntilEnd(stand);

    const std::vector<RaceMode> expected{RaceMode::None,       RaceMode::WaitingForConnection,
                                         RaceMode::Qualifying, RaceMode::QualifyingEndCountdown,
                                         RaceMode::RaceCountdown, RaceMode::Race,
                                         RaceMode::Finished};
    // Comparing whole vectors checks the order and catches a skipped or repeated mode as well as a
    // missing one.
    EXPECT_EQ(modes, expected);
    EXPECT_EQ(stand.Race->GetState(), InstanceState::ReadyToQuit);
    EXPECT_EQ(qualifyingFinished, 1);
    EXPECT_EQ(raceFinished, 1);

    // The player and the rival both finished their laps; the result names a player team.
    const auto& cars = *stand.Race->Cars;
    for (const auto& car : cars.GetTeamCars(0)) {
        // The lap counter runs one past the last lap at the finish, so in a race of N laps a
        // finished car stands at N + 1.
        EXPECT_GT(car->CurrentLap(), stand.Race->LapCount());
        EXPECT_GT(car->BestLapTime(), 30.0f);
    }
    EXPECT_TRUE(stand.Logger->Contains("All player cars have finished or retired"));
    // Which of the two wins is left open, but an AI team must never be named, even if one of its
    // cars crosses the line first.
    EXPECT_TRUE(stand.Race->WinningTeam() == 0 || stand.Race->WinningTeam() == 1);
    // The rival in team 1 is a bot, so it can win the race but is not listed among the players
    // that finished.
    EXPECT_EQ(stand.Race->PlayersThatFinishedRace(), std::vector<int32_t>{0});

    // The client was told about the race and got the finish message.
    DummyClient& client = *stand.Clients[0];
    const auto ready = client.GetReceivedMessagesOfType<Messages::RaceReady>(QZMessageTypes::RaceReady);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0]->RandomSeed, 1234);
    EXPECT_EQ(ready[0]->RivalTeamIndex, 1);
    EXPECT_FALSE(client.GetReceivedMessagesOfType<Messages::RaceFinished>(QZMessageTypes::RaceFinished).empty());
    EXPECT_FALSE(client.GetReceivedMessagesOfType<Quarn::Core::UDP::UDPMessageBase>(QZMessageTypes::QualifyingResults).empty());
    EXPECT_FALSE(client.GetReceivedMessagesOfType<Quarn::Core::UDP::UDPMessageBase>(QZMessageTypes::RaceStarted).empty());
    // The end-of-match request runs into its time-out in this stand, and the race still reaches
    // ReadyToQuit.
    EXPECT_TRUE(stand.Logger->Contains("endmatch request has timed out after"));
}

TEST(RaceLifecycleTest, SameInitialisationAndSeedGiveTheSameTickBytesAndResult) {
    // Each run builds its own stand, so the two races share only the options and the seed. The
    // pair copies the recorded messages out before the stand is destroyed.
    auto run = [](int32_t seed) {
        RaceStand<LocalRace> stand({}, seed, true, false);
        stand.RunToEnd();
        return std::make_pair(stand.Recorder->Messages, stand.Race->WinningTeam());
    };
    const auto first = run(77);
    const auto second = run(77);
    // The lower bound keeps two empty or broken-off recordings from passing as equal. The equal
    // sizes checked next keep the index into the second recording in range.
    ASSERT_GT(first.first.size(), 1000u);
    ASSERT_EQ(first.first.size(), second.first.size());
    for (std::size_t i = 0; i < first.first.size(); ++i) {
        // The assertion stops at the first differing message, which is where the races parted;
        // later differences would only follow from it.
        ASSERT_EQ(first.first[i], second.first[i]) << "tick message " << i << " differs";
    }
    EXPECT_EQ(first.second, second.second);
    // The bytes' fingerprint, for comparing builds of other compilers and levels.
    uint64_t fingerprint = 1469598103934665603ull;
    // Each byte is XORed in before the multiplication, which wraps modulo 2^64, so a byte's
    // position counts as well as its value. Message boundaries do not enter the sum.
    for (const auto& message : first.first) {
        for (uint8_t byte : message) fingerprint = (fingerprint ^ byte) * 1099511628211ull;
    }
    // The value is stored in the test report and not asserted. It goes in as text because a 64-bit
    // number does not fit the integer form of RecordProperty.
    RecordProperty("tick_bytes_fingerprint", std::to_string(fingerprint));

    // Another seed is another race.
    const auto other = run(78);
    // Without this check a race that ignored its seed would also pass the comparison above.
    EXPECT_NE(first.first, other.first);
}

TEST(RaceLifecycleTest, StepRoutineStartsTheRaceOnTheThirdAdvance) {
    RaceStand<LocalRace> stand({}, 1, true, false);
    EXPECT_EQ(stand.Race->GetState(), InstanceState::ReadyToStart);
    EXPECT_EQ(stand.Race->Mode(), RaceMode::None);
    auto steps = stand.Race->RunNextUpdate();
    // The first advance only changes the state to Starting. The second starts the race, which
    // leaves it Running in WaitingForConnection, and the third runs the first tick.
    ASSERT_TRUE(steps.MoveNext());
    EXPECT_EQ(stand.Race->GetState(), InstanceState::Starting);
    ASSERT_TRUE(steps.MoveNext());
    EXPECT_EQ(stand.Race->GetState(), InstanceState::Running);
    EXPECT_EQ(stand.Race->Mode(), RaceMode::WaitingForConnection);
    EXPECT_TRUE(stand.Logger->Contains("STATE CHANGE: ReadyToStart => Starting"));
    EXPECT_TRUE(stand.Logger->Contains("STATE CHANGE: Starting => Running"));
    // The client confirmed inside the start mode's Enter; the first tick moves on.
    ASSERT_TRUE(steps.MoveNext());
    EXPECT_EQ(stand.Race->Mode(), RaceMode::Qualifying);
    // The routine goes one way only. To step again a caller asks RunNextUpdate for a new one.
    EXPECT_THROW(steps.Reset(), base::InvalidOperationException);
}

TEST(RaceLifecycleTest, ChangeModeToTheRunningModeDoesNothingAndFinishedEndsTheModeObject) {
    RaceStand<LocalRace> stand({}, 1, true, false);
    ASSERT_TRUE(stand.StepUntil(RaceMode::Qualifying));
    // Getting to Qualifying has already logged mode changes, so the test compares with this count
    // and not with zero.
    const int32_t changes = stand.Logger->Count("RACE MODE CHANGE");
    stand.Race->ChangeMode(RaceMode::Qualifying);
    EXPECT_EQ(stand.Logger->Count("RACE MODE CHANGE"), changes);

    int32_t qualifyingFinished = 0;
    auto q = stand.Race->OnQualifyingFinished.Subscribe([&] { ++qualifyingFinished; });
    stand.Race->ChangeMode(RaceMode::Finished);
    // Jumping to Finished still leaves qualifying properly: its finished event fires although the
    // session was cut short.
    EXPECT_EQ(qualifyingFinished, 1);
    EXPECT_EQ(stand.Race->Mode(), RaceMode::Finished);
    // Finished has no mode object, so code that uses CurrentMode must allow for null once the race
    // is over.
    EXPECT_EQ(stand.Race->CurrentMode(), nullptr);
    EXPECT_EQ(stand.Race->GetState(), InstanceState::ReadyToStop);
}

TEST(RaceLifecycleTest, StopSendsTheFinishMessageForTenSecondsOfSteps) {
    RaceStand<LocalRace> stand({}, 1, true, false);
    ASSERT_TRUE(stand.StepUntil(RaceMode::Qualifying));
    stand.Race->ChangeMode(RaceMode::Finished);
    // Setting the state by hand lets the test call Stop directly, without the step routine making
    // calls of its own that would upset the count.
    stand.Race->SetState(InstanceState::Stopping);
    // At 0.033 s a step, 303 steps make 9.999 s, just short of ten seconds. The 304th makes 10.032
    // s and ends the stopping phase.
    for (int32_t i = 0; i < 303; ++i) stand.Race->Stop();
    EXPECT_EQ(stand.Race->GetState(), InstanceState::Stopping);
    stand.Race->Stop();
    EXPECT_EQ(stand.Race->GetState(), InstanceState::ReadyToQuit);
    int32_t finishes = 0;
    // The first byte of a message is its type. The recording also holds the qualifying traffic, so
    // only matching messages add one.
    for (const auto& bytes : stand.Recorder->Messages) finishes += bytes[0] == static_cast<uint8_t>(QZMessageTypes::RaceFinished);
    // The call that ends the phase sends its message too, hence 304 and not 303.
    EXPECT_EQ(finishes, 304);
}

TEST(RaceLifecycleTest, RunUntilStopsAtTheModeOrWhenTheInstanceIsDone) {
    RaceStand<LocalRace> stand({}, 1, true, false);
    stand.Race->RunUntil(RaceMode::QualifyingEndCountdown);
    EXPECT_EQ(stand.Race->Mode(), RaceMode::QualifyingEndCountdown);

    // With the instance done, RunUntil must return although the mode asked for is never reached;
    // otherwise it would loop forever.
    stand.Race->SetState(InstanceState::ReadyToQuit);
    stand.Race->RunUntil(RaceMode::Race);
    EXPECT_EQ(stand.Race->Mode(), RaceMode::QualifyingEndCountdown);
    stand.Race->RunImmediate();
    // Even a new step routine has nothing left to do, so its first advance reports the end.
    EXPECT_FALSE(stand.Race->RunNextUpdate().MoveNext());
}

TEST(RaceLifecycleTest, AbortForfeitsEveryCarAndFinishesTheRace) {
    RaceStand<LocalRace> stand({}, 1, true, false);
    ASSERT_TRUE(stand.StepUntil(RaceMode::Qualifying));
    stand.Race->Abort();
    EXPECT_EQ(stand.Race->Mode(), RaceMode::Finished);
    EXPECT_EQ(stand.Race->GetState(), InstanceState::ReadyToStop);
    // The loop includes the safety car. One lap past the race distance is the lap a finished car
    // stands on, so no car is left racing.
    for (const auto& car : *stand.Race->Cars) EXPECT_EQ(car->CurrentLap(), stand.Race->LapCount() + 1);
    EXPECT_TRUE(stand.Logger->Contains("Server Abort was called."));
}

TEST(RaceLifecycleTest, SpeedScalesTheRulesTimeWarp) {
    RaceStand<LocalRace> stand({}, 1, true, false);
    stand.Race->Rules->TimeWarp = 3.0f;
    stand.Race->SetSpeed(2.0f);
    // The time scale is the product of warp and speed, 3 x 2 = 6, while Speed keeps the bare
    // factor.
    EXPECT_EQ(stand.Race->RaceTimeScale(), 6.0f);
    EXPECT_EQ(stand.Race->Speed(), 2.0f);
}

TEST(RaceLifecycleTest, OverrideGridPositionsDropsTheSafetyCar) {
    RaceStand<LocalRace> stand({}, 1, true, false);
    // This stand is never stepped, so the cars have to be set up by hand before their grid can be
    // overridden.
    stand.Race->Cars->SetupRace();
    std::vector<int32_t> grid{0, 5, 3};
    for (int32_t i = 1; i < stand.Race->Cars->NumCars(); ++i) {
        // The remaining cars follow in index order, which gives 0, 5, 3, 1, 2, 4, 6 and so on,
        // with each car listed once.
        if (i != 5 && i != 3) grid.push_back(i);
    }
    stand.Race->OverrideGridPositions(grid);
    // Car 0 leads the list but takes no grid slot, so car 5 gets rank 1 and not 2. The safety car
    // itself stays at rank 0.
    EXPECT_EQ(stand.Race->Cars->CarAtIndex(5).QualifyingRank(), 1);
    EXPECT_EQ(stand.Race->Cars->CarAtIndex(3).QualifyingRank(), 2);
    EXPECT_EQ(stand.Race->Cars->CarAtIndex(1).QualifyingRank(), 3);
    EXPECT_EQ(stand.Race->Cars->CarAtIndex(0).RaceRank(), 0);
    // The grid order is the track order: the pole car is furthest along.
    EXPECT_GT(stand.Race->Cars->CarAtIndex(5).TrackDistance(), stand.Race->Cars->CarAtIndex(3).TrackDistance());
}

TEST(RaceLifecycleTest, TutorialStartOnlyReplacesTheSeed) {
    auto logger = std::make_shared<RecordingLogger>();
    FTUERace race(SampleInit({}, logger));
    race.Init();
    race.Start();
    // Here Start leaves both state and mode where they were, unlike the start made by the step
    // routine. What it changes is the seed of the lookup table.
    EXPECT_EQ(race.GetState(), InstanceState::ReadyToStart);
    EXPECT_EQ(race.Mode(), RaceMode::None);
    EXPECT_EQ(race.RaceState()->LookupTable->Seed(), 7);
    for (const auto& car : *race.Cars) EXPECT_TRUE(car->DisableBreakdownsAndCollisions);
}

TEST(RaceLifecycleTest, VariantsReportTheirPlayerAndRivalCounts) {
    auto logger = std::make_shared<RecordingLogger>();
    // The three races are const and neither initialised nor started, so these values must be
    // readable straight after construction.
    const LocalRace withRival(SampleInit({}, logger), true, false);
    const LocalRace alone(SampleInit({}, logger), false, false);
    const ServerRace server(SampleInit({}, logger));
    EXPECT_EQ(withRival.PlayerAndRivalCount(), 2);
    EXPECT_EQ(alone.PlayerAndRivalCount(), 1);
    EXPECT_EQ(server.PlayerAndRivalCount(), 2);
    EXPECT_FALSE(withRival.LiveMatch());
    EXPECT_TRUE(server.LiveMatch());
    EXPECT_EQ(server.EndMatchTimeOut(), 30.0f);
}

TEST(RaceLifecycleTest, LocalRaceWithoutRivalSendsARegularRaceReadyWithoutRival) {
    RaceStand<LocalRace> stand({}, 5, false, false);
    ASSERT_TRUE(stand.StepUntil(RaceMode::Qualifying));
    const auto ready = stand.Clients[0]->GetReceivedMessagesOfType<Messages::RaceReady>(QZMessageTypes::RaceReady);
    ASSERT_EQ(ready.size(), 1u);
    // Without a rival the index is -1, where the race with one sends team 1.
    EXPECT_EQ(ready[0]->RivalTeamIndex, -1);
    EXPECT_EQ(ready[0]->RaceType, pitlune::RaceType::Regular);
    EXPECT_EQ(ready[0]->BotStatImprovement, 0);
    EXPECT_EQ(ready[0]->RandomSeed, 5);
}

TEST(RaceLifecycleTest, SetIdTagsTheDebugLog) {
    RaceStand<LocalRace> stand({}, 1, true, false);
    stand.Race->SetId(12);
    EXPECT_EQ(stand.Race->GetId(), 12);
    // The trailing space belongs to the tag and keeps it apart from the log text behind it.
    EXPECT_EQ(HDebug::SessionID(), "[#12] ");
}

}  // namespace
}  // namespace QZSimulation::testing
