// A live session's steady traffic over the real clients and sockets, counted allocation by
// allocation: the server streams an unreliable state message and the phone answers each with a
// reliable command (each side's message acknowledges the other's). Once the pools and lists
// have their room, every packet allocates only what the session layer must make anew: the
// queued copy of a message, its fresh header, the received datagram and the decoded message
// with its header. The drains reuse the lists they are given.
#include <gtest/gtest.h>

#include <thread>

#include "base/testing/AllocationCounter.h"
#include "net/realtime/transport/ClientSessionMessageHandler.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/ServerQuarnUDPClient.h"
#include "net/realtime/transport/ServerSessionMessageHandler.h"
#include "net/realtime/transport/UDPBaseMessageFactory.h"
#include "net/realtime/transport/testing/SessionTestSupport.h"

using namespace session_test;
using pitlune::ClientSessionMessageHandler;

namespace {

// The server's handler with its send passes stepped by the test instead of its send loop.
class SteppedServerHandler final : public ServerSessionMessageHandler {
public:
    using ServerSessionMessageHandler::ServerSessionMessageHandler;
    void Start() override {}
};

class Host final : public IUDPConnectionManager {
public:
    explicit Host(ServerSessionMessageHandler& handler) : m_handler(handler) {}
    void Receive(ReceivedPacket packet) override { m_handler.ReceivePacket(std::move(packet)); }
    void IncrementInvalidMessages() override {}

private:
    ServerSessionMessageHandler& m_handler;
};

struct Link {
    std::shared_ptr<ManualSessionClock> clock = std::make_shared<ManualSessionClock>();
    std::shared_ptr<SessionInfo> serverSession = MakeSession(clock);
    std::shared_ptr<SessionInfo> phoneSession = MakeSession(clock);
    std::shared_ptr<ServerQuarnUDPClient> serverClient = std::make_shared<ServerQuarnUDPClient>();
    SteppedServerHandler server{serverSession, std::make_shared<TestFactory>(), serverClient,
                                std::make_shared<RecordingLogger>()};
    Host host{server};
    ClientSessionMessageHandler phone{phoneSession, std::make_shared<TestFactory>(), std::make_shared<KilnQuarnUDPClient>(),
                                      std::make_shared<RecordingLogger>()};
    std::shared_ptr<Position> position = std::make_shared<Position>();
    std::shared_ptr<Command> command = std::make_shared<Command>();
    std::vector<std::shared_ptr<UDPMessageBase>> pass, drained;

    Link() {
        serverClient->Init(0, ProtocolIds::QZ, &host, 7, 513, std::make_shared<RecordingLogger>());
        phoneSession->SetIPAddress(*serverClient->IPEndPoint());
        phone.Init(0, ProtocolIds::QZ);
        phone.Start();  // announces the phone with a proved make-connection message
        phone.QueueSendMessage(command);
        clock->Advance(40);
        phone.Send();
        AwaitServer();
    }
    ~Link() { phone.Stop(); }

    // One exchange: the server's state message out, the phone's command back.
    void Exchange(uint32_t n) {
        position->x = n;
        server.QueueSendMessage(position);
        clock->Advance(40);
        server.GetMessagesToSend(pass);
        for (const auto& message : pass) serverClient->SendAndWait(message, *serverSession);
        pass.clear();
        while (phone.Receive() == 0) std::this_thread::yield();
        phone.GetReceivedMessages(drained);
        command->value = static_cast<uint16_t>(n);
        phone.QueueSendMessage(command);
        phone.Send();
        AwaitServer();
    }
    void AwaitServer() {
        for (server.GetReceivedMessages(drained); drained.empty(); server.GetReceivedMessages(drained))
            std::this_thread::yield();
    }
};

TEST(SteadyPath, AnExchangeAllocatesOnlyWhatTheSessionMustMakeAnew) {
    if (!base::testing::IsCountingAllocations()) GTEST_SKIP() << "the sanitizers count allocations themselves";
    Link link;
    for (uint32_t i = 0; i < 64; ++i) link.Exchange(i);  // pools, queues and lists find their room

    // Per packet sent: the queued copy (the message and its payload bytes, one allocation)
    // and the header it is given. Per packet received: the datagram, the decoded message and its
    // header. The drains (the phone's client's queue, each handler's received messages) hand
    // over lists that keep their room, and allocate nothing.
    constexpr long long kSent = 1 + 1;
    constexpr long long kReceived = 1 + 1 + 1;
    constexpr long long kPerExchange = 2 * kSent + 2 * kReceived;

    constexpr int kExchanges = 200;
    const long long before = base::testing::AllocationCount();
    for (uint32_t i = 0; i < kExchanges; ++i) link.Exchange(100 + i);
    const long long allocations = base::testing::AllocationCount() - before;
    EXPECT_LE(allocations, kExchanges * kPerExchange) << allocations / kExchanges << " per exchange";
    // Both sides' sent tables empty out as the other side's messages acknowledge them.
    EXPECT_LE(link.serverSession->SentMessageCount(), 2u);
    EXPECT_LE(link.phoneSession->SentMessageCount(), 2u);
}

TEST(SteadyPath, HeadersShareTheAllocationsOfTheirMessagesAndDatagrams) {
    if (!base::testing::IsCountingAllocations()) GTEST_SKIP() << "the sanitizers count allocations themselves";
    Link link;
    for (uint32_t i = 0; i < 64; ++i) link.Exchange(i);

    // A queued copy carries the room of its first header, and a received datagram's copy the
    // room of its message's header: per packet sent, one allocation; per packet received, two.
    // The phone's receive worker runs on its own thread: on a busy machine a kept list may still
    // grow a few times when more datagrams wait at once than in the warm-up, which is room kept,
    // not a per-packet cost.
    constexpr long long kPerExchange = 2 * 1 + 2 * 2;
    constexpr long long kListGrowth = 8;
    constexpr int kExchanges = 200;
    const long long before = base::testing::AllocationCount();
    for (uint32_t i = 0; i < kExchanges; ++i) link.Exchange(300 + i);
    const long long allocations = base::testing::AllocationCount() - before;
    EXPECT_LE(allocations, kExchanges * kPerExchange + kListGrowth) << allocations / kExchanges << " per exchange";
}

// A session waiting for its race hears only the server's pings at first. The thread that makes
// the phone's handler reads them (the game's frame), and it has its two pings by then: neither
// the first ping nor one that arrives while the session still holds the first allocates.
TEST(SteadyPath, TheFirstPingsOnTheThreadThatMadeTheHandlerAllocateNothing) {
    if (!base::testing::IsCountingAllocations()) GTEST_SKIP() << "the sanitizers count allocations themselves";
    long long allocations = -1;
    bool read = false;
    // A fresh thread: no ping was ever read on it.
    std::thread([&] {
        auto clock = std::make_shared<ManualSessionClock>();
        ClientSessionMessageHandler phone{MakeSession(clock), std::make_shared<TestFactory>(),
                                          std::make_shared<KilnQuarnUDPClient>(), std::make_shared<RecordingLogger>()};
        ByteArrayReader none(std::vector<uint8_t>{});
        const long long before = base::testing::AllocationCount();
        auto first = UDPBaseMessageFactory::StaticDeserializeMessage(0, none);
        auto second = UDPBaseMessageFactory::StaticDeserializeMessage(0, none);
        allocations = base::testing::AllocationCount() - before;
        read = first != nullptr && second != nullptr && first != second;
    }).join();
    EXPECT_TRUE(read);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
