// A live race over loopback: the scripted race on the server networking and phones on the
// client networking, in virtual time.

#include <gtest/gtest.h>

#include "net/realtime/race/RaceTickFast.h"
#include "testing/RaceLinkRig.h"
#include "testing/tests/ScriptedRace.h"

namespace pitlune::testing {
namespace {

using QZSimulation::QZMessageTypes;
using namespace QZSimulation::Messages;

// Indexed by player id, on the race's side and on the phones'. With two entries, LoopbackRace can
// be built for at most two players.
const std::vector<std::string> kSecrets = {"0f8fad5b-d9cb-469f-a165-70867728950e",
                                           "7c9e6679-7425-40de-944b-e07fc1f90ae7"};
constexpr uint8_t kRaceId = 9;

struct LoopbackRace {
    // Phone i gets player id i and secret i, the same pairing the race's networking is built with.
    // The step callback holds this, so the object must stay where it was constructed.
    explicit LoopbackRace(int32_t players, RaceLinkRigSettings settings = {}, RaceScript script = {})
        : rig(settings), race(kRaceId, rig.ServerLog(), players, kSecrets, rig.Clock(), script) {
        rig.AttachRace(race.Networking(), [this] { race.Step(); });
        for (int32_t player = 0; player < players; ++player)
            rig.AddPhone(static_cast<uint16_t>(player), kSecrets[static_cast<std::size_t>(player)], kRaceId);
    }

    // RaceStarted goes out only after every player has confirmed RaceReady, so true here means the
    // whole set-up exchange is over for all phones.
    bool AllRacing() {
        for (std::size_t player = 0; player < rig.Host().PlayerCount(); ++player)
            if (rig.Phone(static_cast<uint16_t>(player)).Team().Received(QZMessageTypes::RaceStarted).empty())
                return false;
        return true;
    }

    // The rig must be declared before the race, whose initializer takes the rig's log and clock.
    RaceLinkRig rig;
    ScriptedRace race;
};

TEST(RaceLinkLoopbackTest, OnePhonePlaysSetUpTicksAndFinish) {
    LoopbackRace link(1);
    PhoneRaceClient& phone = link.rig.Phone(0);

    // Waiting for any state other than Waiting, not for Success, ends the loop early on a refusal
    // and lets the next assertion show which state was reached.
    ASSERT_TRUE(link.rig.StepUntil([&] { return phone.Matchmaking() != PhoneRaceClient::MatchmakingState::Waiting; }, 500));
    ASSERT_EQ(phone.Matchmaking(), PhoneRaceClient::MatchmakingState::Success);
    const auto& ready = phone.Team().RaceReadyMessage();
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->RandomSeed, ScriptedRace::k_seed);
    EXPECT_EQ(ready->PlayerTeamIndex, 0);
    EXPECT_EQ(ready->TrackDataGUID.ToString(), ScriptedRace::k_trackGuid);

    ASSERT_TRUE(link.rig.StepUntil([&] { return link.AllRacing(); }, 500));
    // Sent while the default script still has ticks to run, so the command travels alongside the
    // tick stream.
    const uint16_t nonce = phone.Team().SendPitState(1, ETyreType::Medium);
    ASSERT_TRUE(link.rig.StepUntil([&] { return phone.Team().RaceFinished(); }, 1000));
    // A few more steps: anything still in flight would show as a second delivery.
    for (int i = 0; i < 200; ++i) link.rig.Step();

    const auto commands = link.race.ReceivedOfType(QZMessageTypes::SetPitState);
    // Exactly one, after the extra steps: a command delivered twice would be recorded twice,
    // because the race records before it applies its nonce rule.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].playerId, 0);
    EXPECT_EQ(commands[0].nonce, nonce);
    EXPECT_EQ(commands[0].driver, 1);
    EXPECT_EQ(link.race.ReceivedOfType(QZMessageTypes::PlayerRaceReadyReceived).size(), 1u);
    EXPECT_EQ(link.race.ReceivedOfType(QZMessageTypes::QualifyingPlayerLoaded).size(), 1u);

    // Every tick the phone saw is the one the race sent, never the records it refilled after.
    const auto ticks = phone.Team().ReceivedOfType<RaceTickFast>(QZMessageTypes::RaceTickFast);
    ASSERT_FALSE(ticks.empty());
    float lastTime = 0.0f;
    // In tick 7 the race time, each span and each X position are all 7. Refilled records hold -1
    // in both fields, which is at least 2 away from any real tick and far outside the 0.05
    // tolerance.
    for (const auto& tick : ticks) {
        ASSERT_EQ(tick->TickUpdates->size(), static_cast<std::size_t>(ScriptedRace::k_cars));
        for (const auto& record : *tick->TickUpdates) {
            EXPECT_EQ(record.NextSpan, static_cast<int16_t>(tick->RaceTime));
            EXPECT_NEAR(record.WorldPosX, tick->RaceTime, 0.05f);
        }
        // The first tick sent is 1, so starting from 0 is valid. The strict comparison also fails
        // on a repeated tick.
        EXPECT_GT(tick->RaceTime, lastTime) << "ticks are delivered newest-only, in order on loopback";
        lastTime = tick->RaceTime;
    }
    EXPECT_FALSE(phone.Team().Received(QZMessageTypes::RaceFinished).empty());
    EXPECT_EQ(link.rig.SettleTimeouts(), 0);
}

TEST(RaceLinkLoopbackTest, EachPlayersMessagesCarryItsOwnPlayerId) {
    LoopbackRace link(2);
    ASSERT_TRUE(link.rig.StepUntil([&] { return link.AllRacing(); }, 1000));
    // Each phone names the driver whose index equals its own player id. The loop below can then
    // tie a command's content to the id in its header, even if both phones happen to use the same
    // nonce.
    const uint16_t first = link.rig.Phone(0).Team().SendDrivingStyle(0, EDrivingStyle::Attack);
    const uint16_t second = link.rig.Phone(1).Team().SendDrivingStyle(1, EDrivingStyle::Conserve);
    ASSERT_TRUE(link.rig.StepUntil(
        [&] { return link.race.ReceivedOfType(QZMessageTypes::SetDrivingStyle).size() == 2; }, 500));

    EXPECT_EQ(link.rig.Phone(1).Team().RaceReadyMessage()->PlayerTeamIndex, 1);
    for (const auto& command : link.race.ReceivedOfType(QZMessageTypes::SetDrivingStyle)) {
        const uint16_t expectedNonce = command.playerId == 0 ? first : second;
        EXPECT_EQ(command.nonce, expectedNonce);
        EXPECT_EQ(command.driver, command.playerId);
    }
    for (const auto& ready : link.race.ReceivedOfType(QZMessageTypes::PlayerRaceReadyReceived))
        EXPECT_LT(ready.playerId, 2);
    EXPECT_EQ(link.race.ReceivedOfType(QZMessageTypes::PlayerRaceReadyReceived).size(), 2u);
}

}  // namespace
}  // namespace pitlune::testing
