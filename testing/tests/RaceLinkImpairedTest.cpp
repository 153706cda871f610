// A live race through the impairment proxy: what reliable delivery and the command nonces
// promise the race and the phone on a lossy, duplicating, reordering and slow link.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "net/realtime/race/CarFinishedSector.h"
#include "testing/RaceLinkRig.h"
#include "testing/tests/ScriptedRace.h"

namespace pitlune::testing {
namespace {

using QZSimulation::QZMessageTypes;
using namespace QZSimulation::Messages;

const std::vector<std::string> kSecrets = {"0f8fad5b-d9cb-469f-a165-70867728950e"};
constexpr uint8_t kRaceId = 4;

struct ImpairedRace {
    ImpairedRace(RaceLinkRigSettings settings, RaceScript script)
        : rig(settings), race(kRaceId, rig.ServerLog(), 1, kSecrets, rig.Clock(), script) {
        rig.AttachRace(race.Networking(), [this] { race.Step(); });
        rig.AddPhone(0, kSecrets[0], kRaceId);
    }
    PhoneRaceClient& Phone() { return rig.Phone(0); }
    bool Racing() { return !Phone().Team().Received(QZMessageTypes::RaceStarted).empty(); }

    RaceLinkRig rig;
    ScriptedRace race;
};

using CommandKey = std::tuple<QZMessageTypes, uint8_t>;

class RaceLinkImpairedTest : public ::testing::TestWithParam<uint64_t> {};

TEST_P(RaceLinkImpairedTest, EveryReliableMessageArrivesAndEachCommandAppliesOnce) {
    RaceLinkRigSettings settings;
    settings.impairment = ImpairmentSettings::MobileLink(GetParam());
    RaceScript script;
    script.ticks = 400;
    script.finishSteps = 150;
    script.sectorEvery = 20;
    ImpairedRace link(settings, script);
    PhoneTeamReceiver& team = link.Phone().Team();

    ASSERT_TRUE(link.rig.StepUntil([&] { return link.Racing(); }, 3000));
    ASSERT_EQ(link.Phone().Matchmaking(), PhoneRaceClient::MatchmakingState::Success);

    // A command every 150 ms while the race runs: pit calls and driving styles for both
    // drivers, and starting tyres.
    std::map<uint16_t, CommandKey> sent;
    std::map<CommandKey, uint16_t> newestSent;
    for (int32_t i = 0; i < 24; ++i) {
        const uint8_t driver = static_cast<uint8_t>(i % 2);
        uint16_t nonce = 0;
        QZMessageTypes type{};
        switch (i % 3) {
            case 0: nonce = team.SendPitState(driver, i % 4 == 0 ? ETyreType::Soft : ETyreType::Hard), type = QZMessageTypes::SetPitState; break;
            case 1: nonce = team.SendDrivingStyle(driver, EDrivingStyle::Attack), type = QZMessageTypes::SetDrivingStyle; break;
            default: nonce = team.SendStartingTyres(driver, ETyreType::Wet), type = QZMessageTypes::SetStartingTyres; break;
        }
        sent[nonce] = {type, driver};
        newestSent[{type, driver}] = nonce;
        for (int step = 0; step < 15; ++step) link.rig.Step();
    }
    ASSERT_TRUE(link.rig.StepUntil([&] { return team.RaceFinished(); }, 3000));
    // Resends come every retry time (a second, two once the server has slowed the link down)
    // until acknowledged: give the last ones several tries to land.
    for (int step = 0; step < 1500; ++step) link.rig.Step();

    // The phone got every reliable message the race sent (some perhaps twice).
    EXPECT_FALSE(team.Received(QZMessageTypes::RaceStarted).empty());
    std::set<float> sectorTimes;
    for (const auto& event : team.ReceivedOfType<CarFinishedSector>(QZMessageTypes::CarHasFinishedSector))
        sectorTimes.insert(event->RaceTime);
    EXPECT_EQ(sectorTimes, std::set<float>(link.race.SectorEventTimes().begin(), link.race.SectorEventTimes().end()));

    // The race got every command, each in the sending player's name and with its nonce.
    std::map<uint16_t, int32_t> deliveries;
    for (const auto& received : link.race.ReceivedMessages()) {
        EXPECT_EQ(received.playerId, 0);
        if (received.nonce) ++deliveries[*received.nonce];
    }
    for (const auto& [nonce, key] : sent) EXPECT_GE(deliveries[nonce], 1) << "command with nonce " << nonce;
    EXPECT_FALSE(link.race.ReceivedOfType(QZMessageTypes::PlayerRaceReadyReceived).empty());

    // Applying by nonce never applies a command twice, and the newest of each kind wins.
    std::map<uint16_t, int32_t> applications;
    std::map<CommandKey, uint16_t> newestApplied;
    for (const auto& applied : link.race.Applied()) {
        ++applications[*applied.nonce];
        newestApplied[{applied.type, applied.driver}] = *applied.nonce;
    }
    for (const auto& [nonce, count] : applications) EXPECT_EQ(count, 1) << "nonce " << nonce;
    EXPECT_EQ(newestApplied, newestSent);

    // The link really was impaired both ways.
    for (const ProxyDirection direction : {ProxyDirection::ToServer, ProxyDirection::ToClient}) {
        const auto stats = link.rig.Proxy(0)->Stats(direction);
        EXPECT_GT(stats.dropped, 0);
        EXPECT_GT(stats.duplicated, 0);
        EXPECT_GT(stats.reordered, 0);
    }
    EXPECT_EQ(link.rig.SettleTimeouts(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RaceLinkImpairedTest, ::testing::Values(1u, 17u, 2024u));

TEST(RaceLinkImpairedResendTest, ARepeatedCommandReachesTheRaceWithItsNonceAndAppliesOnce) {
    RaceLinkRigSettings settings;
    settings.impairment = ImpairmentSettings{};  // a clean link, cut by hand below
    RaceScript script;
    script.ticks = 100000;
    ImpairedRace link(settings, script);
    ASSERT_TRUE(link.rig.StepUntil([&] { return link.Racing(); }, 1000));

    // The server's acknowledgements stop reaching the phone, so it resends its command.
    link.rig.Proxy(0)->SetBlocked(ProxyDirection::ToClient, true);
    const uint16_t nonce = link.Phone().Team().SendPitState(0, ETyreType::Medium);
    for (int step = 0; step < 260; ++step) link.rig.Step();
    link.rig.Proxy(0)->SetBlocked(ProxyDirection::ToClient, false);
    for (int step = 0; step < 300; ++step) link.rig.Step();

    const auto deliveries = link.race.ReceivedOfType(QZMessageTypes::SetPitState);
    ASSERT_GE(deliveries.size(), 3u) << "the first transmission and two resends a second apart";
    std::set<uint32_t> sequences;
    for (const auto& delivery : deliveries) {
        EXPECT_EQ(delivery.nonce, nonce);
        EXPECT_EQ(delivery.playerId, 0);
        sequences.insert(delivery.sequence);
    }
    EXPECT_EQ(sequences.size(), deliveries.size()) << "each resend is a new transmission";
    ASSERT_EQ(link.race.Applied().size(), 1u);
    EXPECT_EQ(link.race.Applied()[0].nonce, nonce);

    // Once acknowledged the command is not sent again.
    const std::size_t settled = link.race.ReceivedOfType(QZMessageTypes::SetPitState).size();
    for (int step = 0; step < 300; ++step) link.rig.Step();
    EXPECT_EQ(link.race.ReceivedOfType(QZMessageTypes::SetPitState).size(), settled);
}

}  // namespace
}  // namespace pitlune::testing
