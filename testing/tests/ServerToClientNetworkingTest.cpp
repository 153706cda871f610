// The race server's live networking: its sessions, where its sends are queued, disconnection,
// and what Update hands the race.

#include "net/realtime/race/ServerToClientNetworking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "net/realtime/race/CarFinishedSector.h"
#include "net/realtime/race/QZUDPMessageFactory.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/SetPitState.h"
#include "net/realtime/transport/SerializedMessage.h"
#include "testing/Datagrams.h"
#include "net/realtime/codec/testing/RecordingLogger.h"
#include "testing/SteppedSessionClock.h"

namespace pitlune::testing {
namespace {

using namespace Quarn::Core::UDP;
using QZSimulation::QZMessageTypes;
using QZSimulation::ServerToClientNetworking;
using namespace QZSimulation::Messages;
using ConnectionState = SessionInfo::SessionConnectionState;

// Indexed by player id. Two entries fit the fixture's two players, and one test asks for three to
// overrun the list.
const std::vector<std::string> kSecrets = {"0f8fad5b-d9cb-469f-a165-70867728950e",
                                           "7c9e6679-7425-40de-944b-e07fc1f90ae7"};
constexpr uint8_t kRaceId = 21;
// The networking hands this to its sessions as an update interval in milliseconds, both as the
// current and as the maximum value.
constexpr int32_t kTickRate = 40;

// Stands in for the race and keeps every message it is handed. The message is stored before the
// throw, so a failing one is still counted. throwOn counts from 1, and its default 0 never matches
// because the list already holds a message when it is compared.
class RecordingRace final : public IServerNetworkingReceiver {
public:
    uint8_t GetId() const override { return kRaceId; }
    void HandleNetworkMessage(const std::shared_ptr<UDPMessageBase>& request) override {
        received.push_back(request);
        if (static_cast<int32_t>(received.size()) == throwOn) throw base::InvalidOperationException("race failed");
    }
    std::vector<std::shared_ptr<UDPMessageBase>> received;
    int32_t throwOn = 0;
};

// This process's server id, as the host sets it before the race builds its sessions.
struct HostServerId {
    // ServerId is static and so shared by the whole process. Server and phone sessions both read
    // it, which makes them agree on the id.
    HostServerId() { SessionInfo::ServerId = ProofOfIdentity::ServerIdFromText("PITLUNE1"); }
};

struct ServerFixture {

    // The session's send pass once it knows where the phone is (no socket, so nothing leaves).
    DefaultSessionMessageHandler::MessageList Pass(std::size_t player) {
        // Players 0 and 1 get ports 50000 and 50001, so the two sessions never share a remote
        // address.
        const auto handler = networking->GetSessions()->at(player);
        handler->GetSessionInfo()->SetIPAddress(UDPEndpoint::Loopback(static_cast<uint16_t>(50000 + player)));
        return handler->GetMessagesToSend();
    }
    static std::vector<int32_t> Types(const DefaultSessionMessageHandler::MessageList& pass) {
        std::vector<int32_t> types;
        for (const auto& m : pass) types.push_back(m->GetMessagePayloadType());
        return types;
    }
    // A packet from player `player`'s phone, built as its session would build it.
    static ReceivedPacket FromPhone(SessionInfo& phone, const UDPMessageBase& message) {
        // The message is turned into datagram bytes and parsed back, so the handler gets a packet
        // as if it came from the network. The source address is the same whichever player's
        // session built it.
        return ReceivedPacket::FromDatagram(DatagramFrom(phone, message), UDPEndpoint::Loopback(47000));
    }
    // Mirrors the server's session for this player: same protocol, version, server id, race id,
    // player id and secret. A difference in any of these would stand for a different phone.
    std::shared_ptr<SessionInfo> PhoneSession(uint16_t player) {
        auto s = std::make_shared<SessionInfo>(ProtocolIds::QZ, 6, SessionInfo::ServerId, kRaceId, player, true, clock);
        s->SetSecret(kSecrets[player]);
        return s;
    }

    // Members are built in this order. The server id must be set before the networking creates its
    // sessions, and the clock, log and race must exist before they are passed to it.
    HostServerId serverId;
    std::shared_ptr<SteppedSessionClock> clock = std::make_shared<SteppedSessionClock>();
    std::shared_ptr<RecordingLogger> log = std::make_shared<RecordingLogger>();
    RecordingRace race;
    std::unique_ptr<ServerToClientNetworking> networking =
        std::make_unique<ServerToClientNetworking>(race, log, 2, kTickRate, kSecrets, clock);
};

TEST(ServerToClientNetworkingTest, BuildsOneRaceSessionPerPlayer) {
    ServerFixture f;
    const auto sessions = f.networking->GetSessions();
    ASSERT_EQ(sessions->size(), 2u);
    for (std::size_t player = 0; player < 2; ++player) {
        const auto session = (*sessions)[player]->GetSessionInfo();
        EXPECT_EQ(session->playerId, player);
        EXPECT_EQ(session->sessionID, kRaceId);
        EXPECT_EQ(session->requiredProtocolId, ProtocolIds::QZ);
        EXPECT_EQ(session->version, 6);
        EXPECT_EQ(session->sessionServerId, SessionInfo::ServerId);
        EXPECT_EQ(session->updateFrequencyInMilliseconds, kTickRate);
        EXPECT_EQ(session->maxUpdateFrequencyInMilliseconds, kTickRate);
        EXPECT_EQ(session->Secret(), kSecrets[player]);
    }
    // The list is a fresh copy on each call, but the handlers in it are the same objects. Changing
    // a returned list therefore can't alter the networking, while acting on a handler does.
    EXPECT_NE(f.networking->GetSessions(), sessions) << "a new list on each call";
    EXPECT_EQ((*f.networking->GetSessions())[1], (*sessions)[1]);
    EXPECT_EQ(*f.networking->GetConnectionState(), (std::vector{ConnectionState::Waiting, ConnectionState::Waiting}));
    // Secrets must stay out of the log, even while the sessions that use them are being set up.
    EXPECT_FALSE(f.log->Contains(kSecrets[0]));
    EXPECT_FALSE(f.log->Contains(kSecrets[1]));
}

TEST(ServerToClientNetworkingTest, NeedsASecretForEveryPlayer) {
    RecordingRace race;
    auto log = std::make_shared<RecordingLogger>();
    // Players 0 and 1 have secrets; player 2 would read past the end of the list. The constructor
    // throws and leaves no half-built networking behind.
    EXPECT_THROW(ServerToClientNetworking(race, log, 3, kTickRate, kSecrets), base::IndexOutOfRangeException);
}

TEST(ServerToClientNetworkingTest, QueuesEachSendOnTheSessionsItNames) {
    ServerFixture f;
    const auto pit = std::make_shared<SetPitState>(0, pitlune::ETyreType::Soft);
    // Ids run from 0 to 1, so 2 is the first one out of range. The send is dropped without an
    // exception, and the pit command appears in neither pass below.
    f.networking->SendMessageToClient(pit, 2);  // no such player
    f.networking->SendMessageToClient(std::make_shared<CarFinishedSector>(1, 0, 1, 4.0f), 1);
    const auto handles = f.networking->SendMessageToClientsWithHandle(std::make_shared<CarFinishedSector>(2, 0, 2, 5.0f));

    const int32_t sector = static_cast<int32_t>(QZMessageTypes::CarHasFinishedSector);
    const auto first = f.Pass(0);
    const auto second = f.Pass(1);
    EXPECT_EQ(ServerFixture::Types(first), std::vector{sector});
    // Player 1 has the direct message first and then the one sent to everybody, in the order of
    // the calls. Player 0 has only the latter.
    EXPECT_EQ(ServerFixture::Types(second), (std::vector{sector, sector}));
    // One handle per player, in player order, each tracking that session's transmission.
    ASSERT_EQ(handles.size(), 2u);
    ASSERT_TRUE(handles[0] && handles[1]);
    // The sequences are compared after both passes, once the messages have headers. Player 1's
    // handle belongs to the second entry, because the first is the direct message, which was sent
    // without a handle.
    EXPECT_EQ(handles[0]->MessageSequence(), first[0]->Header()->sequence);
    EXPECT_EQ(handles[1]->MessageSequence(), second[1]->Header()->sequence);
    // Being put in a send pass does not count as received; no acknowledgement has come from a
    // phone.
    EXPECT_FALSE(handles[0]->WasReceived());
}

TEST(ServerToClientNetworkingTest, RefusesAMissingMessageWithOneErrorLine) {
    ServerFixture f;
    f.networking->SendMessageToClient(nullptr, 0);
    f.networking->SendMessageToClients(nullptr);
    EXPECT_TRUE(f.networking->SendMessageToClientsWithHandle(nullptr).empty());
    // Three calls give three lines. The two calls addressed to everybody log once each, not once
    // per player.
    EXPECT_EQ(f.log->Count(RecordingLogger::Level::Error, "Tried to send null packet to clients \n"), 3u);
    // Only the keep-alive ping goes out: nothing was queued.
    EXPECT_EQ(ServerFixture::Types(f.Pass(0)), std::vector<int32_t>{0});
}

TEST(ServerToClientNetworkingTest, ATickRefilledAfterSendingGoesOutAsSent) {
    ServerFixture f;
    auto records = std::make_shared<RaceTickFast::Records>(2);
    (*records)[0].NextSpan = 11;
    (*records)[1].index = 1;
    (*records)[1].NextSpan = 12;
    // The tick lives on the stack and is shared through a pointer whose deleter does nothing, as
    // the scripted race does with its own tick. The networking must take what it needs during the
    // call, because the caller changes the object straight afterwards.
    RaceTickFast tick(records, 3.5f);
    f.networking->SendMessageToClients(std::shared_ptr<UDPMessageBase>(&tick, [](UDPMessageBase*) {}));
    for (auto& record : *records) record.NextSpan = -1;  // the race fills the next tick
    tick.RaceTime = 3.6f;

    const auto pass = f.Pass(1);
    ASSERT_EQ(pass.size(), 1u);
    // What is queued is the serialized bytes, not the tick object. Decoding them with the race's
    // message factory shows the values at the time of the send: 3.5, 11 and 12, not 3.6 and -1.
    const auto* queued = dynamic_cast<const SerializedMessage*>(pass[0].get());
    ASSERT_NE(queued, nullptr);
    ByteArrayReader reader(queued->Payload());
    const auto sent = std::dynamic_pointer_cast<RaceTickFast>(
        QZSimulation::QZUDPMessageFactory().DeserializeMessage(queued->GetMessagePayloadType(), reader));
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->RaceTime, 3.5f);
    EXPECT_EQ((*sent->TickUpdates)[0].NextSpan, 11);
    EXPECT_EQ((*sent->TickUpdates)[1].NextSpan, 12);
}

TEST(ServerToClientNetworkingTest, DisconnectsOnePlayerAndReportsItAtTheNextUpdate) {
    ServerFixture f;
    f.networking->DisconnectPlayer(1);
    EXPECT_EQ(f.log->Count(RecordingLogger::Level::Information, "Attempting to force disconnect 1"), 1u);
    EXPECT_EQ(f.log->Count(RecordingLogger::Level::Information, "Force disconnected 1"), 1u);
    // Fetched before Update on purpose. The same list is read again afterwards and shows the
    // change, so a caller may keep it, unlike the list from GetSessions.
    const auto states = f.networking->GetConnectionState();
    EXPECT_EQ((*states)[1], ConnectionState::Waiting) << "the list changes only in Update";
    f.networking->Update();
    EXPECT_EQ((*states)[0], ConnectionState::Waiting);
    EXPECT_EQ((*states)[1], ConnectionState::ForceDisconnected);
    EXPECT_EQ(f.networking->GetConnectionState(), states) << "the live list";
}

TEST(ServerToClientNetworkingTest, UpdateHandsTheRaceEveryMessageInOrderEvenPastAFailure) {
    ServerFixture f;
    // The second of three messages makes the race throw. Update has to log that and still deliver
    // the third, or one bad message would cost the race those queued behind it.
    f.race.throwOn = 2;
    auto phone = f.PhoneSession(0);
    const auto handler = f.networking->GetSessions()->at(0);
    // All three packets are received before the single Update, so they wait in the session
    // together and their order is put to the test.
    for (uint16_t nonce = 1; nonce <= 3; ++nonce) {
        SetPitState command(0, pitlune::ETyreType::Hard);
        command.Nonce = nonce;
        handler->ReceivePacket(f.FromPhone(*phone, command));
    }

    f.networking->Update();

    ASSERT_EQ(f.race.received.size(), 3u);
    for (uint16_t i = 0; i < 3; ++i) {
        const auto& command = dynamic_cast<const SetPitState&>(*f.race.received[i]);
        EXPECT_EQ(command.Nonce, i + 1);
        EXPECT_EQ(command.Header()->playerId, 0);
    }
    EXPECT_EQ(f.log->Count(RecordingLogger::Level::Error, "race failed"), 1u);
    // Receiving a packet from the phone moved this session on from Waiting, and the race's
    // exception did not undo that.
    EXPECT_EQ((*f.networking->GetConnectionState())[0], ConnectionState::Connected);
    f.networking->Update();
    EXPECT_EQ(f.race.received.size(), 3u) << "each message once";
}

TEST(ServerToClientNetworkingTest, NeverHandsTheRaceAMessageInAnotherPlayersName) {
    ServerFixture f;
    auto phone = f.PhoneSession(0);
    const auto handler = f.networking->GetSessions()->at(0);
    // Proved by player 0's phone, but naming player 1, and given to the session past its
    // packet checks.
    auto command = std::make_shared<SetPitState>(0, pitlune::ETyreType::Soft);
    phone->CreateHeaderFor(*command);
    // The header is made for player 0 and then renamed, so only the player id is out of place.
    // ReceiveMessage takes the ready-made message directly, which leaves the check in Update as
    // the one to catch it.
    command->Header()->playerId = 1;
    handler->ReceiveMessage(command, UDPEndpoint::Loopback(47000));
    SetPitState honest(1, pitlune::ETyreType::Hard);
    handler->ReceivePacket(f.FromPhone(*phone, honest));

    f.networking->Update();

    ASSERT_EQ(f.race.received.size(), 1u);
    EXPECT_EQ(dynamic_cast<const SetPitState&>(*f.race.received[0]).DriverIndex, 1);
    // The rejection is counted against the session that delivered the message, player 0, and not
    // against player 1, whom it names.
    EXPECT_EQ(f.networking->RejectedMessages(0), 1);
    EXPECT_EQ(f.networking->RejectedMessages(1), 0);
    EXPECT_EQ(f.log->Count(RecordingLogger::Level::Warning, "names another player"), 1u);
}

}  // namespace
}  // namespace pitlune::testing
