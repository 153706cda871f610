// A real server race over loopback: the race server's host steps the race and runs its
// sessions, phones play their teams through the live client networking, all in virtual time.

#include <gtest/gtest.h>

#include "net/realtime/race/RaceFinished.h"
#include "net/realtime/race/RaceReady.h"
#include "net/realtime/race/RaceTickFast.h"
#include "testing/tests/LiveRaceSupport.h"

namespace pitlune::testing {
namespace {

using QZSimulation::QZMessageTypes;
using namespace QZSimulation::Messages;

// One row of the parameter table. The player count decides how many phones the rig gets, and the
// name becomes the test's suffix, so it must be unique and hold only what gtest allows in a test
// name.
struct LiveRaceCase {
    const char* name;
    int32_t players;
};

class LiveRaceLoopbackTest : public ::testing::TestWithParam<LiveRaceCase> {};

// Runs the whole race first, then compares the recording networking's sent messages with what each
// phone received. With one player only phone 0 exists, and the result must say that player 1 did
// not join.
TEST_P(LiveRaceLoopbackTest, PhonesPlayTheRaceToItsResultAndSeeTheServersTicksAndResult) {
    LiveRaceOptions options;
    options.players = GetParam().players;
    options.timeWarp = 4.0f;
    LiveLink link(options);
    // The limit counts rig steps of 11 ms, so 60000 steps allow 660 s of virtual time.
    ASSERT_TRUE(link.RunToEnd(60000)) << "race mode " << ToString(link.race.Race().Mode());

    auto& race = link.race.Race();
    EXPECT_EQ(race.GetState(), QZSimulation::AbstractRace::InstanceState::ReadyToQuit);
    EXPECT_EQ(race.GetForfeits(), std::vector<int32_t>{});
    const auto serverTicks = ServerSent(link.race.Networking(), QZMessageTypes::RaceTickFast);
    const auto serverResults = ServerSent(link.race.Networking(), QZMessageTypes::RaceFinished);
    // ServerSent returns a set of byte strings, so identical repeats collapse into one entry. A
    // size of 1 therefore means that every copy sent was the same, not that one message was sent.
    ASSERT_EQ(serverResults.size(), 1u) << "the race repeats one result while it winds down";
    const auto serverResult = link.race.Networking().DecodedOfType<RaceFinished>(QZMessageTypes::RaceFinished).back();
    EXPECT_EQ(serverResult->Winner, race.WinningTeam());
    EXPECT_TRUE(serverResult->player0JoinedMatch);
    EXPECT_EQ(serverResult->player1JoinedMatch, options.players == 2);

    for (int32_t player = 0; player < options.players; ++player) {
        SCOPED_TRACE("player " + std::to_string(player));
        PhoneTeamReceiver& team = link.Phone(player).Team();
        ASSERT_EQ(link.Phone(player).Matchmaking(), PhoneRaceClient::MatchmakingState::Success);
        EXPECT_EQ(team.RaceReadyMessage()->RandomSeed, race.RaceState()->LookupTable->Seed());
        EXPECT_EQ(team.RaceReadyMessage()->PlayerTeamIndex, player);

        const auto results = team.Received(QZMessageTypes::RaceFinished);
        ASSERT_FALSE(results.empty());
        for (const auto& result : results)
            EXPECT_TRUE(serverResults.contains(RecordingNetworkingServer::Bytes(*result)));

        // Every tick the phone took is one the server sent, newest only and in race order.
        const auto ticks = team.ReceivedOfType<RaceTickFast>(QZMessageTypes::RaceTickFast);
        // Keeps the loop below from passing on an empty or very short list.
        ASSERT_GT(ticks.size(), 500u);
        // Starts below zero so that a first tick at race time 0 passes. Equal neighbouring times
        // pass too; only a step back fails.
        float last = -1.0f;
        for (const auto& tick : ticks) {
            // Both sides are encoded again after decoding, so quantisation cannot make a genuine
            // tick look foreign.
            ASSERT_TRUE(serverTicks.contains(RecordingNetworkingServer::Bytes(*tick)));
            EXPECT_GE(tick->RaceTime, last);
            last = tick->RaceTime;
        }
        EXPECT_TRUE(link.Phone(player).Errors().empty());
    }
    EXPECT_EQ(link.rig.SettleTimeouts(), 0);
    RecordProperty("race_steps", link.race.StepsRun());
}

INSTANTIATE_TEST_SUITE_P(Teams, LiveRaceLoopbackTest,
                         ::testing::Values(LiveRaceCase{"PhoneAndBotRival", 1}, LiveRaceCase{"TwoPhones", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LiveRacePitCallTest, APitCallFromThePhoneShowsInTheTicksThatFollow) {
    LiveRaceOptions options;
    options.timeWarp = 4.0f;
    LiveLink link(options);
    ASSERT_TRUE(link.rig.StepUntil([&] { return link.InMode(RaceMode::Race); }, 40000));
    // About 990 ms of virtual time, so that ticks from before the call exist to compare with.
    for (int i = 0; i < 90; ++i) link.rig.Step();

    const auto& car = link.race.Car(0, 1);
    const ETyreType fitted = car.CurrentTyres;
    // Must differ from the fitted tyres, or CurrentTyres == call would hold before any stop.
    // Fitted Hard gives Medium; anything else gives Hard.
    const ETyreType call = fitted == ETyreType::Hard ? ETyreType::Medium : ETyreType::Hard;
    PhoneTeamReceiver& team = link.Phone(0).Team();
    // Taken before the send with no step between, so it splits the received ticks into those
    // before the call and those after.
    const std::size_t before = team.Received(QZMessageTypes::RaceTickFast).size();
    const uint16_t nonce = team.SendPitState(1, call);
    ASSERT_TRUE(link.RunToEnd(60000));

    EXPECT_EQ(link.race.Race().LatestPitStateNonce(0, 1), nonce);
    const auto ticks = team.ReceivedOfType<RaceTickFast>(QZMessageTypes::RaceTickFast);
    const auto carIndex = static_cast<std::size_t>(car.CarIndex());
    // 0 stands for "not shown yet". That works because indexes below before never set it, provided
    // before is above 0.
    std::size_t firstShown = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const auto& record = ticks[i]->TickUpdates->at(carIndex);
        if (i < before) {
            EXPECT_EQ(record.NextTyres, ETyreType::None) << "no pit call before the phone's";
        } else if (firstShown == 0 && record.NextTyres == call) {
            // Ticks from before up to this one may still lack the call; no branch checks them.
            firstShown = i;
        } else if (firstShown != 0) {
            // The call stays until the car has pitted onto those tyres.
            EXPECT_TRUE(record.NextTyres == call || record.CurrentTyres == call) << "tick " << i;
        }
    }
    // Has to stop the test here, as index 0 would make the delay below meaningless. That delay is
    // in race time: 0.3 s at a warp of 4 allows 1.2.
    ASSERT_NE(firstShown, 0u) << "the call shows as the car's next tyres";
    // Sent with the phone's next 200 ms pass, taken by the race's next step, shown in its next tick.
    EXPECT_LE(ticks[firstShown]->RaceTime - ticks[before]->RaceTime, 0.3f * options.timeWarp);
}

}  // namespace
}  // namespace pitlune::testing
