// A real server race through the impairment proxy (20 % loss, 10 % duplication, reordering,
// 100 ± 50 ms of delay each way): the race still completes, every reliable event reaches the
// phone, and every command the phone sends with a nonce takes effect exactly once, in order.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "net/realtime/race/CarFinishedSector.h"
#include "net/realtime/race/RaceFinished.h"
#include "testing/tests/LiveRaceSupport.h"

namespace pitlune::testing {
namespace {

using QZSimulation::QZMessageTypes;
using namespace QZSimulation::Messages;

// The newest nonces the race has accepted for one driver, watched after every race step.
struct DriverWatch {
    int32_t driver;
    uint16_t lastStyleNonce = 0;
    uint16_t lastPitNonce = 0;
    int32_t styleNonceRegressions = 0;
    int32_t pitNonceRegressions = 0;
};

std::set<std::tuple<int32_t, int32_t, int32_t, float>> SectorEvents(const std::vector<std::shared_ptr<CarFinishedSector>>& events) {
    std::set<std::tuple<int32_t, int32_t, int32_t, float>> keys;
    for (const auto& event : events) keys.insert({event->CarIndex, event->Lap, event->Sector, event->RaceTime});
    return keys;
}

class LiveRaceImpairedTest : public ::testing::TestWithParam<uint64_t> {};

TEST_P(LiveRaceImpairedTest, TheRaceCompletesAndEveryNonceCommandTakesEffectOnceInOrder) {
    LiveRaceOptions options;
    options.timeWarp = 4.0f;
    RaceLinkRigSettings settings = LiveLink::Settings();
    settings.impairment = ImpairmentSettings::MobileLink(GetParam());
    LiveLink link(options, settings);
    PhoneTeamReceiver& team = link.Phone(0).Team();
    auto& race = link.race.Race();

    std::vector<DriverWatch> watches{{0}, {1}};
    link.race.AfterStep = [&] {
        for (DriverWatch& watch : watches) {
            const uint16_t style = race.LatestDrivingStyleNonce(0, watch.driver);
            const uint16_t pit = race.LatestPitStateNonce(0, watch.driver);
            watch.styleNonceRegressions += style < watch.lastStyleNonce ? 1 : 0;
            watch.pitNonceRegressions += pit < watch.lastPitNonce ? 1 : 0;
            watch.lastStyleNonce = style;
            watch.lastPitNonce = pit;
        }
    };

    ASSERT_TRUE(link.rig.StepUntil([&] { return link.InMode(RaceMode::Race); }, 40000));
    // Commands every 165 ms while the race runs: styles cycling for both drivers, and pit calls.
    const EDrivingStyle styles[] = {EDrivingStyle::Attack, EDrivingStyle::Conserve, EDrivingStyle::Neutral};
    std::map<int32_t, uint16_t> newestStyle;
    std::map<int32_t, uint16_t> newestPit;
    for (int32_t i = 0; i < 30 && link.InMode(RaceMode::Race); ++i) {
        const int32_t driver = i % 2;
        if (i % 5 == 4) {
            newestPit[driver] = team.SendPitState(static_cast<uint8_t>(driver), i % 10 == 4 ? ETyreType::Hard : ETyreType::Medium);
        } else {
            const EDrivingStyle style = styles[(i / 2) % 3];
            const uint16_t nonce = team.SendDrivingStyle(static_cast<uint8_t>(driver), style);
            newestStyle[driver] = nonce;

        }
        for (int step = 0; step < 15; ++step) link.rig.Step();
    }
    ASSERT_TRUE(link.RunToEnd(80000)) << "race mode " << ToString(race.Mode());
    // A phone whose acknowledgement of the race-ready message was lost still raced: no forfeit.
    EXPECT_EQ(race.GetForfeits(), std::vector<int32_t>{});

    // The race took each command once: its accepted nonces only ever moved forward, and ended
    // on the newest sent.
    for (const DriverWatch& watch : watches) {
        SCOPED_TRACE("driver " + std::to_string(watch.driver));
        EXPECT_EQ(watch.styleNonceRegressions, 0);
        EXPECT_EQ(watch.pitNonceRegressions, 0);
        EXPECT_EQ(race.LatestDrivingStyleNonce(0, watch.driver), newestStyle[watch.driver]) << "the newest style arrived";
        EXPECT_EQ(race.LatestPitStateNonce(0, watch.driver), newestPit[watch.driver]) << "the newest pit call arrived";
    }

    // Every reliable sector event the race sent reached the phone; its result is the server's.
    // The phone can hold its result while the race is still resending a sector event whose
    // first copies were lost: the sessions keep running after the race's end, so the test
    // waits (a bounded time, well within the session timeout) for those resends to land.
    const auto sent = SectorEvents(link.race.Networking().DecodedOfType<CarFinishedSector>(QZMessageTypes::CarHasFinishedSector));
    ASSERT_FALSE(sent.empty());
    const auto received = [&] { return SectorEvents(team.ReceivedOfType<CarFinishedSector>(QZMessageTypes::CarHasFinishedSector)); };
    link.rig.StepUntil([&] { return received() == sent; }, 2000);
    EXPECT_EQ(received(), sent);
    const auto results = ServerSent(link.race.Networking(), QZMessageTypes::RaceFinished);
    for (const auto& result : team.Received(QZMessageTypes::RaceFinished))
        EXPECT_TRUE(results.contains(RecordingNetworkingServer::Bytes(*result)));
    for (const ProxyDirection direction : {ProxyDirection::ToServer, ProxyDirection::ToClient}) {
        const auto stats = link.rig.Proxy(0)->Stats(direction);
        EXPECT_GT(stats.dropped, 0);
        EXPECT_GT(stats.duplicated, 0);
        EXPECT_GT(stats.reordered, 0);
    }
    EXPECT_EQ(link.rig.SettleTimeouts(), 0);
}

// 141 once lost a sector event resent just before the end; the rest widen the range.
INSTANTIATE_TEST_SUITE_P(Seeds, LiveRaceImpairedTest, ::testing::Values(3u, 41u, 141u, 7u, 99u, 256u));

}  // namespace
}  // namespace pitlune::testing
