// A client race against a real server race over loopback UDP, in virtual time: directly (each
// car's changes shown in the order the received ticks carried them), and
// through the impairment proxy's mobile link, where every scripted command (the forfeit
// included) must take effect on the server once.

#include <gtest/gtest.h>

#include "net/realtime/race/RaceTickFast.h"
#include "race/live/testing/LoopbackClientRace.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace QZSimulation::testing {
namespace {

using pitlune::EDrivingStyle;
using pitlune::ETyreType;
using pitlune::RaceMode;

// One car's values as a list of changes.
struct ChangeTrace {
    std::vector<int32_t> laps, tyres, pit, retired, finished;

    static void Push(std::vector<int32_t>& values, int32_t value) {
        if (values.empty() || values.back() != value) values.push_back(value);
    }
    void Add(int32_t lap, ETyreType tyre, pitlune::EPitState pitState, pitlune::ERetiredState retire, bool finish) {
        Push(laps, lap);
        Push(tyres, static_cast<int32_t>(tyre));
        Push(pit, static_cast<int32_t>(pitState));
        Push(retired, static_cast<int32_t>(retire));
        Push(finished, finish ? 1 : 0);
    }
};

TEST(ClientRaceLoopbackTest, TheClientRacesToTheServersResultThroughTheSmoother) {
    pitlune::testing::LiveRaceOptions options;
    options.timeWarp = 4.0f;
    LoopbackClientRace link(options);
    std::vector<RaceMode> modes;
    // Each car's changes as the ticks that reached the phone showed them, and as its client car
    // showed them step by step.
    std::vector<ChangeTrace> received, shown;
    link.Tap = [&](const std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>& message) {
        const auto tick = std::dynamic_pointer_cast<Messages::RaceTickFast>(message);
        if (!tick) return;
        received.resize(std::max(received.size(), tick->TickUpdates->size()));
        for (std::size_t i = 0; i < tick->TickUpdates->size(); ++i) {
            const auto& r = (*tick->TickUpdates)[i];
            received[i].Add(r.ElapsedSectors / 3, r.CurrentTyres, r.PitState, r.RetiredState, r.FinishedRace);
        }
    };
    ASSERT_TRUE(link.StepUntil(
        [&] {
            if (link.client) {
                const RaceMode mode = link.client->GetRaceMode();
                if (modes.empty() || modes.back() != mode) modes.push_back(mode);
                if (link.client->TickCount() > 0) {
                    shown.resize(static_cast<std::size_t>(link.client->Cars.NumCars()));
                    for (const auto& car : link.client->Cars)
                        shown[static_cast<std::size_t>(car->CarIndex())].Add(car->CurrentLap, car->CurrentTyres, car->PitState,
                                                                               car->RetiredState, car->FinishedRace());
                }
            }
            return link.server.Ended() && link.client && link.client->NetworkingStopped();
        },
        25000))
        << "server mode " << pitlune::ToString(link.server.Race().Mode()) << ", client "
        << (link.client ? pitlune::ToString(link.client->GetRaceMode()) : std::string("none")) << ", ended "
        << link.server.Ended() << (link.errors.empty() ? std::string() : ", first error: " + link.errors.front());
    auto& client = *link.client;
    EXPECT_EQ(modes, (std::vector<RaceMode>{RaceMode::None, RaceMode::Qualifying, RaceMode::QualifyingEndCountdown,
                                            RaceMode::RaceCountdown, RaceMode::Race, RaceMode::Finished}));
    ASSERT_TRUE(client.RaceFinished);
    EXPECT_EQ(client.RaceFinished->Winner, link.server.Race().WinningTeam());
    ASSERT_NE(client.GetTickSmoother(), nullptr);
    EXPECT_GT(client.GetTickSmoother()->TotalReal(), 100);
    EXPECT_GT(client.TickCount(), 500);
    // Every car holds the server's standing from the finish message (a byte on the wire). The
    // rank a car shows is its last tick's: the race ends once the players are home, and cars
    // still side by side then are ranked by the server's last step, which that tick can trail;
    // so only the leader, home long before, is held to the server's rank.
    for (const auto& car : client.Cars) {
        if (car->IsSafetyCar()) continue;
        const auto& serverCar = *link.server.Race().Cars->GetCar(car->CarIndex());
        ASSERT_TRUE(car->ServerRaceResult) << car->ObjectName();
        EXPECT_EQ(car->ServerRaceResult->CarFinishRank, static_cast<uint8_t>(serverCar.FinalRaceRank)) << car->ObjectName();
        if (serverCar.FinalRaceRank == 1) {
            EXPECT_EQ(car->RaceRank(), 1) << car->ObjectName();
        }
    }
    // Over UDP and through the smoother, every change the received ticks showed of a car's lap,
    // tyres, pit state, retirement and finish shows on its client car, in the same order.
    ASSERT_EQ(shown.size(), received.size());
    for (std::size_t i = 1; i < received.size(); ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        EXPECT_EQ(shown[i].laps, received[i].laps);
        EXPECT_EQ(shown[i].tyres, received[i].tyres);
        EXPECT_EQ(shown[i].pit, received[i].pit);
        EXPECT_EQ(shown[i].retired, received[i].retired);
        EXPECT_EQ(shown[i].finished, received[i].finished);
    }
    EXPECT_GT(client.ConnectionRetryTimeoutTime(), 3.0f) << "a session's retry time sets the hold-back";
    EXPECT_EQ(link.rig.SettleTimeouts(), 0);
}

class ClientRaceImpairedTest : public ::testing::TestWithParam<uint64_t> {};

// The server lets the forfeiting player's session go at once, so the forfeit's acknowledgement
// may never come: the client keeps its networking up for the retry time-out, and the rig does
// not wait on the session the server has let go.
TEST_P(ClientRaceImpairedTest, EveryScriptedCommandAndTheForfeitTakeEffectOnceOnTheServer) {
    pitlune::testing::LiveRaceOptions options;
    options.timeWarp = 4.0f;
    options.laps = 2;
    LoopbackClientRace link(options, pitlune::testing::ImpairmentSettings::MobileLink(GetParam()));
    auto& server = link.server.Race();
    int32_t scripted = 0;
    link.BeforeClientStep = [&](ClientRace& client) {
        if (client.GetRaceMode() != RaceMode::Race) return;
        const float t = client.RaceTime;
        if (scripted == 0 && t > 8.0f) {
            client.CmdSetDrivingStyle(0, EDrivingStyle::Attack);
            ++scripted;
        } else if (scripted == 1 && t > 12.0f) {
            const auto fitted = client.Cars.GetLocalPlayerCar(1)->CurrentTyres;
            client.CmdSetPitState(1, fitted == ETyreType::Hard ? ETyreType::Medium : ETyreType::Hard);
            ++scripted;
        } else if (scripted == 2 && t > 16.0f) {
            client.CmdSetDrivingStyle(1, EDrivingStyle::Conserve);
            ++scripted;
        } else if (scripted == 3 && t > 30.0f) {
            client.CmdForfeitRace();
            ++scripted;
        }
    };
    // Until the client has stopped and the server has taken the forfeit (a session the server
    // has let go no longer answers, so the rig would wait on it from then on).
    ASSERT_TRUE(link.StepUntil(
        [&] {
            return (link.client && link.client->NetworkingStopped() && server.PlayerForfeitedViaPauseMenu(0)) ||
                   link.server.Ended();
        },
        80000))
        << "server mode " << pitlune::ToString(server.Mode());
    EXPECT_EQ(scripted, 4) << "client mode " << pitlune::ToString(link.client->GetRaceMode()) << " at race time "
                           << link.client->RaceTime << ", server mode " << pitlune::ToString(server.Mode());
    EXPECT_EQ(server.LatestDrivingStyleNonce(0, 0), 1);
    EXPECT_EQ(server.LatestPitStateNonce(0, 1), 2);
    EXPECT_EQ(server.LatestDrivingStyleNonce(0, 1), 3);
    EXPECT_EQ(link.rig.ServerLog()->Count("cmdForfeitRace. Player 0"), 1u) << "the forfeit reached the server once";
    EXPECT_EQ(link.pumped->Stops, 1);
    EXPECT_TRUE(link.client->DidPlayerForfeit);
    EXPECT_EQ(link.rig.SettleTimeouts(), 0) << "no stage waited out its settle";
}

INSTANTIATE_TEST_SUITE_P(Seeds, ClientRaceImpairedTest, ::testing::Values(uint64_t{3}, uint64_t{11}, uint64_t{29}));

}  // namespace
}  // namespace QZSimulation::testing
