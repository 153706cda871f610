// A server session and a phone session over real UDP sockets on 127.0.0.1: reliable messages
// are acknowledged and resent after an injected loss, unreliable ones arrive newest-only.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "net/realtime/transport/ClientSessionMessageHandler.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/ServerQuarnUDPClient.h"
#include "net/realtime/transport/ServerSessionMessageHandler.h"
#include "net/realtime/transport/testing/SessionTestSupport.h"

using namespace session_test;
using pitlune::ClientSessionMessageHandler;

namespace {

// The race server's host in miniature: routes every packet of its one socket to one session.
class Host final : public IUDPConnectionManager {
public:
    // Null until the test stores its handler. Host only borrows the pointer, so the handler's
    // owner decides how long it may be used.
    std::atomic<ServerSessionMessageHandler*> session{nullptr};
    std::atomic<int> invalid{0};
    void Receive(ReceivedPacket packet) override {
        // A packet that comes while no session is set is dropped without being counted as invalid.
        if (auto* s = session.load()) s->ReceivePacket(std::move(packet));
    }
    void IncrementInvalidMessages() override { ++invalid; }
};

// Real sockets whose outgoing datagrams pass a filter first: a datagram it refuses is lost.
class LossySocketFactory final : public IDatagramSocketFactory {
public:
    using Drop = std::function<bool(std::span<const uint8_t>)>;
    // Each socket gets its own copy of the filter. What the filter captures by reference is shared
    // by those copies and has to outlive the sockets.
    explicit LossySocketFactory(Drop drop) : m_drop(std::move(drop)) {}
    std::unique_ptr<IDatagramSocket> Create() override {
        return std::make_unique<LossySocket>(IDatagramSocketFactory::System()->Create(), m_drop, dropped);
    }
    // Shared with the sockets, so one count covers them all and stays valid for a socket that
    // outlives the factory.
    std::shared_ptr<std::atomic<int>> dropped = std::make_shared<std::atomic<int>>(0);

private:
    class LossySocket final : public IDatagramSocket {
    public:
        LossySocket(std::unique_ptr<IDatagramSocket> inner, Drop drop, std::shared_ptr<std::atomic<int>> dropped)
            : m_inner(std::move(inner)), m_drop(std::move(drop)), m_dropped(std::move(dropped)) {}
        void Bind(const UDPEndpoint& local) override { m_inner->Bind(local); }
        void Connect(const UDPEndpoint& peer) override { m_inner->Connect(peer); }
        std::optional<UDPEndpoint> LocalEndpoint() const override { return m_inner->LocalEndpoint(); }
        std::size_t SendTo(std::span<const uint8_t> d, const UDPEndpoint& to) override {
            // A refused datagram is reported as sent in full, as with a real loss on the network:
            // the sender gets no error and can only notice that no acknowledgement comes.
            if (m_drop(d)) {
                ++*m_dropped;
                return d.size();
            }
            return m_inner->SendTo(d, to);
        }
        ReceiveResult Receive(std::span<uint8_t> buffer, int32_t timeout) override {
            return m_inner->Receive(buffer, timeout);
        }
        void Close() override { m_inner->Close(); }

    private:
        std::unique_ptr<IDatagramSocket> m_inner;
        Drop m_drop;
        std::shared_ptr<std::atomic<int>> m_dropped;
    };
    Drop m_drop;
};

// A command is 44 bytes: the 42-byte header, then a 2-byte value, low byte first. For 500 (0x01F4)
// bytes 42 and 43 are 0xF4 and 0x01. The size is compared first, so the indexing below stays
// inside the datagram.
bool IsCommand(std::span<const uint8_t> d, uint16_t value) {
    return d.size() == 44 && d[0] == 2 && d[2] == Command::k_type && d[42] == (value & 0xFF) && d[43] == (value >> 8);
}

// One thread plays both sides in turn: each pass of the loop does the server's work, then the
// phone's, until both commands are confirmed and enough ticks have come.
TEST(UDPLoopbackSession, ReliableAndUnreliableMessagesCrossBetweenRealSockets) {
    auto logger = std::make_shared<RecordingLogger>();
    auto factory = std::make_shared<TestFactory>();

    Host host;
    auto serverSession = MakeSession(ISessionClock::System());
    serverSession->retryTimeout = 150;
    auto serverClient = std::make_shared<ServerQuarnUDPClient>();
    auto server = std::make_unique<ServerSessionMessageHandler>(serverSession, factory, serverClient, logger);
    // Stored before InitSessionHandler is given the host, so packets routed through it from then
    // on find their session.
    host.session = server.get();
    ASSERT_TRUE(server->InitSessionHandler(0, ProtocolIds::QZ, &host, 7, 513));
    const UDPEndpoint serverAddress = *serverClient->IPEndPoint();

    // The phone loses the first transmission of its command 77.
    std::atomic<bool> lostOnce{false};
    // The order inside the filter matters: exchange runs only for command 77, so other datagrams
    // can't use up the one loss. The first match reads false and is dropped; the resend reads true
    // and passes.
    auto lossy = std::make_shared<LossySocketFactory>(
        [&](std::span<const uint8_t> d) { return IsCommand(d, 77) && !lostOnce.exchange(true); });
    auto phoneSession = MakeSession(ISessionClock::System());
    phoneSession->SetUpdateRequestPerSecond(50);
    phoneSession->retryTimeout = 150;
    phoneSession->SetIPAddress(serverAddress);
    auto phone = std::make_unique<ClientSessionMessageHandler>(phoneSession, factory,
                                                               std::make_shared<KilnQuarnUDPClient>(lossy), logger);
    ASSERT_TRUE(phone->Init(0, ProtocolIds::QZ));
    phone->Start();

    // The handle is how the test later learns that the command was acknowledged, although its
    // first datagram is lost.
    const auto phoneCommand = phone->QueueSendMessageWithHandle(std::make_shared<Command>(77));
    std::shared_ptr<MessageHandle> serverCommand;
    int serverGot77 = 0, phoneGot500 = 0;
    std::vector<int> ticksSeen;
    int nextTick = 0;
    auto tick = std::make_shared<Tick>();
    bool done = false;
    // With a sleep of 2 ms a pass, 3000 passes give the exchange at least 6 seconds. If an
    // acknowledgement never comes, the test ends in a failed assertion and does not hang.
    for (int i = 0; i < 3000 && !done; ++i) {
        // The race thread's side: take what arrived, queue a fresh tick each time round.
        for (const auto& m : server->GetReceivedMessages())
            if (auto* c = dynamic_cast<Command*>(m.get()); c && c->value == 77) ++serverGot77;
        // The server has nowhere to send until it has learned the phone's address, so nothing is
        // queued before that. The null check below queues command 500 once, while a tick is queued
        // on each pass.
        if (serverSession->RemoteAddress()) {
            if (!serverCommand) serverCommand = server->QueueSendMessageWithHandle(std::make_shared<Command>(500));
            ++nextTick;
            // The counter goes out low byte first and is put together again in the phone's part.
            // Tick 300 is stored as 0x2C, 0x01 and read back as 44 | (1 << 8) = 300.
            tick->samples->assign({static_cast<uint8_t>(nextTick & 0xFF), static_cast<uint8_t>(nextTick >> 8)});
            server->QueueSendMessage(tick);
        }
        // The phone's main thread.
        phone->Receive();
        int ticksInDrain = 0;
        for (const auto& m : phone->GetReceivedMessages()) {
            if (auto* c = dynamic_cast<Command*>(m.get()); c && c->value == 500) ++phoneGot500;
            if (auto* t = dynamic_cast<Tick*>(m.get())) {
                ++ticksInDrain;
                ticksSeen.push_back(t->samples->at(0) | (t->samples->at(1) << 8));
            }
        }
        // Ticks are unreliable, and a session keeps just the latest of such a type, so one drain
        // may give none or one but not a backlog.
        EXPECT_LE(ticksInDrain, 1);
        phone->Send();
        // Five ticks give four neighbouring pairs for the ordering check after the loop.
        done = phoneCommand->WasReceived() && serverCommand && serverCommand->WasReceived() && ticksSeen.size() >= 5;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(done) << "ticks " << ticksSeen.size();
    EXPECT_TRUE(lostOnce);
    // Exactly one: the resend of command 77 went through the same filter and was let pass.
    EXPECT_EQ(*lossy->dropped, 1);
    // At least once, not exactly once, so a repeated delivery of a resent command does not fail
    // the test.
    EXPECT_GE(serverGot77, 1);  // through the resend
    EXPECT_GE(phoneGot500, 1);
    // The server learned the phone's address from its proved make-connection message.
    EXPECT_EQ(serverSession->RemoteAddress()->port, phone->Client()->IPEndPoint()->port);
    EXPECT_TRUE(server->SendLoopStarted());
    // Only the newest tick of each pass travels: values only grow, and many were never sent.
    for (std::size_t k = 1; k < ticksSeen.size(); ++k) EXPECT_GT(ticksSeen[k], ticksSeen[k - 1]);
    // nextTick counts the ticks queued, so fewer seen than queued means that some were replaced by
    // newer ones or lost on the way.
    EXPECT_LT(ticksSeen.size(), static_cast<std::size_t>(nextTick));
    EXPECT_EQ(host.invalid, 0);
    EXPECT_EQ(serverSession->debugStats.packetsDroppedWrongSourceAddress, 0);
    // Both handlers write to this one logger, so a count of zero covers the secret on either side.
    EXPECT_EQ(logger->Count(kSecret), 0u);

    // The handlers end here, the phone first, while the host and the captured lostOnce flag they
    // reach by pointer or reference still exist.
    phone.reset();
    server.reset();
}

}  // namespace
