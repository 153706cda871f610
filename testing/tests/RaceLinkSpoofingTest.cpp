// Datagrams that try to act in a player's name without being that player's phone: sent to a
// race server session from another address, with another player's id, with no proof or
// another player's proof. None reaches the race; each is counted; the real phone
// keeps its session.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/realtime/race/SetPitState.h"
#include "net/realtime/transport/DatagramSocket.h"
#include "net/realtime/transport/QuarnUDPProtocolHeader.h"
#include "net/realtime/transport/SessionInfo.h"
#include "net/realtime/transport/UDPBaseEmptyMessages.h"
#include "testing/Datagrams.h"
#include "testing/RaceLinkRig.h"
#include "testing/tests/ScriptedRace.h"

namespace pitlune::testing {
namespace {

using namespace Quarn::Core::UDP;
using QZSimulation::QZMessageTypes;
using QZSimulation::Messages::SetPitState;

// Indexed by player id. Forge picks from the same list, so a forged proof can be made with a
// genuine secret.
const std::vector<std::string> kSecrets = {"0f8fad5b-d9cb-469f-a165-70867728950e",
                                           "7c9e6679-7425-40de-944b-e07fc1f90ae7"};
constexpr uint8_t kRaceId = 12;
// Each case builds its datagram once and sends it three times, so all three copies carry this one
// sequence.
constexpr uint32_t kForgedSequence = 5000;

// Whose secret makes the proof, chosen independently of the player id written in the header so
// that the two can disagree.
enum class ProofKind { None, Player0, Player1 };

// A datagram as a sender that knows the race's ids would build it.
std::vector<uint8_t> Forge(const UDPMessageBase& message, uint16_t playerId, ProofKind proof) {
    // Protocol 0, which the ping case uses, goes out as version 1 and the race protocol as version
    // 6. With those right, a case is turned away for the field it falsifies and not for its
    // version.
    QuarnUDPProtocolHeader header;
    header.protocolId = static_cast<uint8_t>(message.GetProtocolId());
    header.version = message.GetProtocolId() == 0 ? 1 : 6;
    header.messageType = static_cast<uint8_t>(message.GetMessagePayloadType());
    header.sessionID = kRaceId;
    header.playerId = playerId;
    header.sequence = kForgedSequence;
    header.serverId = ProofOfIdentity::ServerIdFromText(RaceLinkRig::k_serverId);
    // The proof is computed from the server id and the sequence, so both must already be in the
    // header.
    if (proof != ProofKind::None)
        header.proof = ProofOfIdentity::Make(kSecrets[proof == ProofKind::Player0 ? 0 : 1], header.serverId,
                                             header.sequence);
    // The header goes on a clone, which leaves the caller's const message untouched.
    auto copy = message.Clone();
    copy->SetHeader(std::make_shared<QuarnUDPProtocolHeader>(header));
    return DatagramOf(*copy);
}

// The counters are pointers to members, so the table can name them before any session exists. The
// test applies them to player 0's session.
struct SpoofCase {
    const char* name;
    std::function<std::vector<uint8_t>()> datagram;
    // The counter of player 0's session that must grow by one per datagram.
    NetworkStats::Counter NetworkStats::*counter;
    NetworkStats::Counter NetworkStats::*alsoCounter;  // a second counter whose growth also counts, or null
};

// Nonce 900 marks the forged command. The test ends by checking that no recorded pit command
// carries it.
std::vector<uint8_t> PitCall(uint16_t playerId, ProofKind proof) {
    SetPitState command(0, pitlune::ETyreType::Wet);
    command.Nonce = 900;
    return Forge(command, playerId, proof);
}

// All of these are sent to player 0's endpoint. Where a second counter is named, a drop may be
// counted in either one, and the test looks only at their sum.
const SpoofCase kCases[] = {
    {"another player's id, proved with that player's secret",
     [] { return PitCall(1, ProofKind::Player1); }, &NetworkStats::packetsDroppedIncorrectPlayerId,
     nullptr},
    {"the player's id proved with another player's secret",
     [] { return PitCall(0, ProofKind::Player1); }, &NetworkStats::packetsDroppedAESProofFailure,
     &NetworkStats::packetsDroppedAESZeroLength},
    {"the player's id without a proof", [] { return PitCall(0, ProofKind::None); },
     &NetworkStats::packetsDroppedAESProofFailure, &NetworkStats::packetsDroppedAESZeroLength},
    {"an unproved ping from another address",
     [] { return Forge(UDPBasePingMessage(), 0, ProofKind::None); },
     &NetworkStats::packetsDroppedWrongSourceAddress, nullptr},
    {"a wrong session id", [] {
         // Built as a fully valid datagram for player 0, then byte 3, the session id, is changed
         // from 12 to 13. Nothing else in it is wrong.
         auto bytes = PitCall(0, ProofKind::Player0);
         bytes[3] = kRaceId + 1;
         return bytes;
     },
     &NetworkStats::packetsDroppedIncorrectSessionId, nullptr},
};

class RaceLinkSpoofingTest : public ::testing::TestWithParam<SpoofCase> {};

TEST_P(RaceLinkSpoofingTest, IsRejectedCountedAndNeverDelivered) {
    RaceLinkRig rig;
    RaceScript script;
    // Enough ticks to keep the race in its Racing phase for the whole test, since the default 30
    // would run out during the 50 steps below.
    script.ticks = 100000;
    ScriptedRace race(kRaceId, rig.ServerLog(), 2, kSecrets, rig.Clock(), script);
    rig.AttachRace(race.Networking(), [&] { race.Step(); });
    rig.AddPhone(0, kSecrets[0], kRaceId);
    rig.AddPhone(1, kSecrets[1], kRaceId);
    ASSERT_TRUE(rig.StepUntil([&] { return race.CurrentPhase() == ScriptedRace::Phase::Racing; }, 1000));
    // One genuine command first: it shows the phone's session working and sets the baseline of one
    // recorded pit command.
    rig.Phone(0).Team().SendPitState(1, pitlune::ETyreType::Soft);
    ASSERT_TRUE(rig.StepUntil([&] { return race.ReceivedOfType(QZMessageTypes::SetPitState).size() == 1; }, 500));

    SessionInfo& session = *rig.Host().Session(0)->GetSessionInfo();
    const auto phoneAddress = session.RemoteAddress();
    // Reads the counters afresh on each call, so the same lambda serves for the baseline, the wait
    // and the final check.
    const auto Count = [&] {
        return (session.debugStats.*GetParam().counter).load() +
               (GetParam().alsoCounter ? (session.debugStats.*GetParam().alsoCounter).load() : 0);
    };
    const int32_t before = Count();
    const std::size_t delivered = race.ReceivedMessages().size();

    const auto datagram = GetParam().datagram();
    // Port 0 lets the system choose a free port, so these datagrams come from an address other
    // than the phone's.
    auto rogue = IDatagramSocketFactory::System()->Create();
    rogue->Bind(UDPEndpoint::Loopback(0));
    for (int i = 0; i < 3; ++i) rogue->SendTo(datagram, rig.Host().PlayerEndpoint(0));
    // This wait runs in real time without stepping the rig. The 50 steps after it give the race
    // the chance to pick up anything that had been queued by mistake.
    ASSERT_TRUE(WaitUntil([&] { return Count() >= before + 3; }, std::chrono::milliseconds(2000)));
    for (int step = 0; step < 50; ++step) rig.Step();
    rogue->Close();

    // Exactly three: a datagram counted in both counters, or twice in one, would overshoot.
    EXPECT_EQ(Count(), before + 3);
    EXPECT_EQ(race.ReceivedMessages().size(), delivered) << "the race received a spoofed message";
    EXPECT_EQ(session.RemoteAddress(), phoneAddress) << "the session now sends to the spoofer";

    // The real phones keep their sessions.
    rig.Phone(0).Team().SendPitState(0, pitlune::ETyreType::Hard);
    rig.Phone(1).Team().SendPitState(0, pitlune::ETyreType::Hard);
    // One command from before the forgeries plus one from each phone now makes three. A forged one
    // getting through would break this count or the nonce check below.
    ASSERT_TRUE(rig.StepUntil([&] { return race.ReceivedOfType(QZMessageTypes::SetPitState).size() == 3; }, 500));
    for (const auto& received : race.ReceivedOfType(QZMessageTypes::SetPitState)) EXPECT_NE(received.nonce, 900);
    // The forgeries were dropped by the session, so none got as far as the networking's own check
    // on player names.
    EXPECT_EQ(race.Networking().RejectedMessages(0), 0);
}

// Test names may not contain the spaces and apostrophes of the case names, so the index is used:
// Case0 to Case4.
INSTANTIATE_TEST_SUITE_P(Spoofs, RaceLinkSpoofingTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace pitlune::testing
