/*
 * Checks the link that joins a race and its clients inside one process, and the networking that
 * does nothing. The link encodes a message and rebuilds it before delivery, so receivers get a
 * different object with the precision of the encoded form. Delivery happens inside the sending
 * call, so the recorders can be read straight afterwards. How a client was added and which send
 * method is used decide who receives a message, whether it has a header and whether a handle comes
 * back.
 */
#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "net/realtime/race/ClientToLocalServerNetworking.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/NullNetworking.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/SendEmote.h"
#include "net/realtime/race/UpdateOpponentBoosts.h"
#include "net/realtime/race/tests/TestSupport.h"

#include <memory>
#include <vector>

using namespace QZSimulation;
using namespace QZSimulation::Messages;
using namespace pitlune::testing;
using Quarn::Core::UDP::UDPMessageBase;
using State = Quarn::Core::UDP::SessionInfo::SessionConnectionState;

namespace {

// The single record keeps its default position of 0, a value that encoding visibly shifts.
std::shared_ptr<RaceTickFast> TickAtOrigin() {
    auto records = std::make_shared<RaceTickFast::Records>(1);
    return std::make_shared<RaceTickFast>(records, 3.0f);
}

// The clients are created but not joined; each test adds those it needs and picks their connection
// state. Race and clients are declared before the link, so they outlive it.
class LocalLink : public ::testing::Test {
protected:
    RecordingRace race;
    RecordingClient first{0};
    RecordingClient second{1};
    RecordingClient third{2};
    ClientToLocalServerNetworking link{race};
};

TEST_F(LocalLink, MessagesArriveAsTheWireWouldCarryThem) {
    link.AddClient(first);
    auto tick = TickAtOrigin();
    link.SendMessageToClients(tick);
    ASSERT_EQ(first.received.size(), 1u);
    auto arrived = std::dynamic_pointer_cast<RaceTickFast>(first.received[0]);
    ASSERT_NE(arrived, nullptr);
    EXPECT_NE(arrived, tick);
    EXPECT_NE(arrived->TickUpdates, tick->TickUpdates);
    // The position goes through a lossy encoding: 0.0 comes back as about -0.0153. The next check
    // shows that the sender's own record is left untouched.
    EXPECT_NEAR((*arrived->TickUpdates)[0].WorldPosX, -0.0153f, 1e-4f);
    EXPECT_EQ((*tick->TickUpdates)[0].WorldPosX, 0.0f);
}

TEST_F(LocalLink, ClientSendsShareOneSequenceCounter) {
    link.AddClient(first);
    link.AddClient(second);
    // The three sends take sequence numbers 0, 1 and 2 across the whole link. A client therefore
    // sees gaps: first receives 1 and 2, because 0 went to second.
    link.SendMessageToClient(std::make_shared<SendEmote>(1), 1);
    link.SendMessageToClients(std::make_shared<SendEmote>(2));
    link.SendMessageToClient(std::make_shared<SendEmote>(3), 0);
    ASSERT_EQ(first.received.size(), 2u);
    ASSERT_EQ(second.received.size(), 2u);
    EXPECT_EQ(second.received[0]->Header()->sequence, 0u);
    EXPECT_EQ(second.received[1]->Header()->sequence, 1u);
    EXPECT_EQ(first.received[0], second.received[1]);  // one rebuilt object for everybody
    EXPECT_EQ(first.received[1]->Header()->sequence, 2u);
}

TEST_F(LocalLink, HandlesOnlyForConnectedClientsAndCopiesWithoutHeader) {
    link.AddClient(first);
    link.AddNotConnectedClient(second);
    link.AddClient(third);
    auto handles = link.SendMessageToClientsWithHandle(std::make_shared<RaceStarted>());
    // The result has one slot per client in the order they were added. A client that is not
    // connected keeps its slot as null, so positions still match clients.
    ASSERT_EQ(handles.size(), 3u);
    ASSERT_NE(handles[0], nullptr);
    // The handle already reports receipt when the call returns, because delivery is complete by
    // then.
    EXPECT_TRUE(handles[0]->WasReceived());
    EXPECT_EQ(handles[1], nullptr);
    ASSERT_NE(handles[2], nullptr);
    EXPECT_TRUE(second.received.empty());
    ASSERT_EQ(third.received.size(), 1u);
    // Copies sent with handles arrive with no header, so a receiver has to check for null before
    // reading a sequence number.
    EXPECT_EQ(third.received[0]->Header(), nullptr);

    // A waiting client still gets what is addressed to it.
    link.SendMessageToClient(std::make_shared<RaceStarted>(), 1);
    EXPECT_EQ(second.received.size(), 1u);
}

TEST_F(LocalLink, TheLocalPlayerIsPlayerZeroToTheRace) {
    // This client's own number is 1, yet the race must see player 0 in the header, with or without
    // a handle.
    link.SetClient(second);
    link.SendMessageToServer(std::make_shared<SendEmote>(5));
    auto handle = link.SendMessageToServerWithHandle(std::make_shared<ForfeitRace>());
    ASSERT_EQ(race.messages.size(), 2u);
    for (const auto& message : race.messages) {
        ASSERT_NE(message->Header(), nullptr);
        EXPECT_EQ(message->Header()->playerId, 0);
    }
    EXPECT_EQ(std::dynamic_pointer_cast<SendEmote>(race.messages[0])->EmoteId, 5);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->WasReceived());
}

TEST_F(LocalLink, DisconnectedClientsStillGetWhatIsAddressedToThem) {
    link.AddClient(first);
    link.AddClient(second);
    LogCapture log;
    link.DisconnectPlayer(1);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, "Player 1 disconnected from local match");
    EXPECT_EQ((*link.GetConnectionState())[1], State::Disconnected);

    // A broadcast skips the disconnected client, while a send addressed to index 1 still reaches
    // it.
    link.SendMessageToClients(std::make_shared<RaceStarted>());
    EXPECT_EQ(first.received.size(), 1u);
    EXPECT_TRUE(second.received.empty());
    link.SendMessageToClient(std::make_shared<RaceStarted>(), 1);
    EXPECT_EQ(second.received.size(), 1u);

    // Indexes outside the client list are ignored without an exception, and the states stay as
    // they were.
    link.DisconnectPlayer(7);
    link.DisconnectPlayer(-1);
    EXPECT_EQ(*link.GetConnectionState(), (std::vector<State>{State::Connected, State::Disconnected}));
}

TEST_F(LocalLink, UndecodableMessagesReachNoOne) {
    link.AddClient(first);
    LogCapture log;
    link.SendMessageToServer(std::make_shared<DebugDisableReliabilityBreakdowns>());
    link.SendMessageToClients(std::make_shared<DebugDisableReliabilityBreakdowns>());
    // The list is empty even though a client is connected: a message that cannot be rebuilt yields
    // no slots, not a null slot.
    EXPECT_TRUE(link.SendMessageToClientsWithHandle(std::make_shared<MatchmakeRedirect>()).empty());
    EXPECT_EQ(link.SendMessageToServerWithHandle(std::make_shared<MatchmakeRedirect>()), nullptr);
    EXPECT_TRUE(race.messages.empty());
    EXPECT_TRUE(first.received.empty());
    // One log entry for each of the four sends, in both directions and with or without a handle.
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[0].text, "Ignoring undefined message type 99");
    EXPECT_EQ(log.entries[0].level, HDebugLevel::Error);
    // Nothing was delivered, so no sequence number was used.
    link.SendMessageToClients(std::make_shared<RaceStarted>());
    EXPECT_EQ(first.received[0]->Header()->sequence, 0u);
}

TEST_F(LocalLink, PayloadsBeyondTheBufferFailAtTheSender) {
    link.AddClient(first);
    // 61 entries are too many and 60 still fit, as the last send of this test shows, so the pair
    // pins the limit. The exception reaches the caller before any client is handed something.
    auto big = std::make_shared<UpdateOpponentBoosts>(std::vector<UpdateOpponentBoosts::BoostGuidAndCount>(61));
    EXPECT_THROW(link.SendMessageToClients(big), base::IndexOutOfRangeException);
    EXPECT_TRUE(first.received.empty());
    EXPECT_THROW(link.SendMessageToClients(nullptr), base::ArgumentNullException);
    // The link stays usable.
    link.SendMessageToClients(std::make_shared<UpdateOpponentBoosts>(std::vector<UpdateOpponentBoosts::BoostGuidAndCount>(60)));
    EXPECT_EQ(first.received.size(), 1u);
}

TEST_F(LocalLink, OtherClientsAreTheConnectedOnesOfAnotherTeam) {
    link.AddClient(first);
    link.AddClient(second);
    link.AddNotConnectedClient(third);
    // The 0 names the team to leave out, so first gets nothing. Third belongs to another team but
    // is not connected, so it is skipped too.
    link.SendMessageToOtherClients(0, std::make_shared<SendEmote>(9));
    EXPECT_TRUE(first.received.empty());
    ASSERT_EQ(second.received.size(), 1u);
    EXPECT_EQ(second.received[0]->Header(), nullptr);
    EXPECT_TRUE(third.received.empty());
}

TEST_F(LocalLink, AReceiverThatSendsBackRunsInsideTheSend) {
    // A client answering the race, and the race answering all clients, inside one send.
    struct EchoClient final : pitlune::IClientNetworkReceiver {
        ClientToLocalServerNetworking* link = nullptr;
        int32_t seen = 0;
        int32_t PlayerTeamIndex() const override { return 0; }
        void HandleNetworkMessage(const std::shared_ptr<UDPMessageBase>& m) override {
            // The counter is raised before the test, so the nested delivery sees 2 and sends no
            // answer. Without this guard, client and race would answer one another without end.
            if (++seen == 1) link->SendMessageToServer(std::make_shared<SendEmote>(m->GetMessagePayloadType()));
        }
    } echo;
    struct EchoRace final : pitlune::IServerNetworkingReceiver {
        ClientToLocalServerNetworking* link = nullptr;
        void HandleNetworkMessage(const std::shared_ptr<UDPMessageBase>&) override {
            link->SendMessageToClients(std::make_shared<RaceStarted>());
        }
        uint8_t GetId() const override { return 0; }
    } echoRace;
    // A separate link is needed because the fixture's race records messages and does not answer.
    // Both link pointers must be set before the first send, since the handlers dereference them.
    ClientToLocalServerNetworking nested(echoRace);
    echo.link = &nested;
    echoRace.link = &nested;
    nested.AddClient(echo);
    nested.SendMessageToClients(std::make_shared<SendEmote>(1));
    // The emote is the first message; the client's answer makes the race broadcast RaceStarted,
    // which is the second. Both arrive before the outer send returns.
    EXPECT_EQ(echo.seen, 2);
}

TEST(NullNetworking, SendsNothingAndHandsOutFreshLists) {
    NullNetworking none;
    none.SendMessageToClients(std::make_shared<RaceStarted>());
    none.SendMessageToClient(std::make_shared<RaceStarted>(), 0);
    // There are no players, but disconnecting number 3 must still pass without an exception.
    none.DisconnectPlayer(3);
    none.Update();
    EXPECT_TRUE(none.SendMessageToClientsWithHandle(std::make_shared<RaceStarted>()).empty());
    auto a = none.GetConnectionState();
    auto b = none.GetConnectionState();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->empty());
    // Separate lists mean that a caller changing one cannot affect what the next caller gets.
    EXPECT_NE(a, b);
    EXPECT_TRUE(none.GetSessions()->empty());
}

}  // namespace
