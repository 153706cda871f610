// The shared reliability engine of both session ends, in virtual time over a socketless client.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/realtime/transport/UDPBaseAdjustRateMessage.h"
#include "net/realtime/transport/UDPBaseEmptyMessages.h"
#include "net/realtime/transport/UDPBaseRedirectMessage.h"
#include "net/realtime/transport/UDPBaseUnhandledErrorMessage.h"
#include "net/realtime/transport/testing/SessionTestSupport.h"

using namespace session_test;

namespace {

// Concrete handler for these tests. The overrides stub out setup and turn two of the base class's
// decisions into something a test can steer or watch: whether the peer address may follow packets,
// and when Start is called.
class TestHandler final : public DefaultSessionMessageHandler {
public:
    using DefaultSessionMessageHandler::DefaultSessionMessageHandler;
    // Left false, the session keeps the address a test gives it through SetIPAddress, and a packet
    // from elsewhere is dropped. Tests of a moving peer set it to true before the first delivery.
    bool followsAddress = false;
    int starts = 0;
    bool InitSessionHandler(int32_t, ProtocolIds, IUDPConnectionManager*, uint8_t, uint16_t) override { return true; }
    void Start() override { ++starts; }

protected:
    bool ValidateMessage(const UDPMessageBase& m) override { return CheckProof(m, ""); }
    bool ShouldSetRemoteAddress() const override { return followsAddress; }
    // This name becomes the first part of the log prefix, as in "[TestHandler][7,513]", and the
    // rejection logging test matches that text exactly.
    std::string_view ClassName() const override { return "TestHandler"; }
};

const UDPEndpoint kPeer = UDPEndpoint::Loopback(41000);
const UDPEndpoint kOther = UDPEndpoint::Loopback(41999);

// Both ends read one manual clock, so retry times, timeouts and pacing move only when a test
// advances it. The handler is declared last because its initializer uses session, client and
// logger, and members are built in declaration order.
struct Fixture {
    std::shared_ptr<ManualSessionClock> clock = std::make_shared<ManualSessionClock>();
    std::shared_ptr<SessionInfo> session = MakeSession(clock);
    std::shared_ptr<SessionInfo> peer = MakeSession(clock);  // the other end's view, for building packets
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::shared_ptr<FakeUDPClient> client = std::make_shared<FakeUDPClient>();
    TestHandler handler{session, std::make_shared<TestFactory>(), client, logger};

    // One send pass, sent through the client as a session owner does.
    std::vector<std::vector<uint8_t>> Pass() {
        // The session is read from the handler for each message instead of using the fixture's own
        // pointer, since a redirect replaces the handler's session object. TakeSent also empties
        // the record, so one pass never sees the datagrams of the one before.
        for (const auto& m : handler.GetMessagesToSend()) client->Send(m, *handler.GetSessionInfo());
        return client->TakeSent();
    }
    // Each call builds a new packet from the peer's state, with its own header. To send the same
    // datagram twice, build it once with PacketFrom and hand it to ReceivePacket directly. The
    // from argument changes only the claimed source, not the header.
    void Deliver(const UDPMessageBase& msg, const UDPEndpoint& from = kPeer) {
        handler.ReceivePacket(PacketFrom(*peer, msg, from));
    }
    // The peer takes in what we sent, so that its next packet acknowledges it.
    void PeerReceives(const std::vector<uint8_t>& datagram) {
        // Only the header is tracked; the payload goes to no handler. The peer needs nothing more
        // to acknowledge the datagram in the next header it creates.
        peer->TrackReceive(clock->UnixTimeMilliseconds(), ReceivedPacket::FromDatagram(datagram, kPeer).header);
    }
};

uint32_t SequenceOf(const std::vector<uint8_t>& datagram) {
    return ReceivedPacket::FromDatagram(datagram, kPeer).header.sequence;
}

// Pacing is probed at its edge: with the 33 ms interval, nothing goes 32 ms after a pass, and one
// more millisecond releases the next.
TEST(DefaultSessionMessageHandler, PassesArePacedAndAnIdleSessionPings) {
    Fixture f;
    EXPECT_TRUE(f.Pass().empty());  // no remote address yet
    f.session->SetIPAddress(kPeer);
    EXPECT_EQ(Types(f.Pass()), (std::vector<int>{1000}));  // the first pass goes at once: one ping
    EXPECT_TRUE(f.Pass().empty());
    f.clock->Advance(32);
    EXPECT_TRUE(f.Pass().empty());
    f.clock->Advance(1);
    EXPECT_EQ(Types(f.Pass()), (std::vector<int>{1000}));

    // After a long stall the session catches up by one pass, not by a burst of them.
    f.clock->Advance(10000);
    EXPECT_EQ(f.Pass().size(), 1u);
    int passes = 0;
    for (int i = 0; i < 40; ++i) {
        f.clock->Advance(1);
        passes += f.Pass().empty() ? 0 : 1;
    }
    // Plain 33 ms spacing would allow one pass in these 40 ms; the second is the single catch-up
    // pass. Working off the whole 10000 ms stall, about 303 intervals, would instead produce a
    // pass at each of the 40 steps.
    EXPECT_EQ(passes, 2);
}

TEST(DefaultSessionMessageHandler, ReliableMessagesAreResentUntilAnyTransmissionIsAcknowledged) {
    Fixture f;
    f.session->SetIPAddress(kPeer);
    const int64_t t0 = f.clock->UnixTimeMilliseconds();
    const auto handle = f.handler.QueueSendMessageWithHandle(std::make_shared<Command>(5));
    ASSERT_NE(handle, nullptr);
    std::vector<std::pair<int64_t, uint32_t>> transmissions;  // (time after t0, sequence)
    std::vector<uint8_t> last;
    // The 64 steps cover 0 to 2079 ms, enough for two resends. A third would not be due before
    // 3046 ms, so exactly three transmissions are expected.
    for (int step = 0; step <= 63; ++step) {
        for (const auto& d : f.Pass()) {
            // Passes with no command due send a ping, which has to be filtered out here or it
            // would be recorded as a transmission.
            if (Types({d}) == std::vector<int>{Command::k_type}) {
                transmissions.emplace_back(f.clock->UnixTimeMilliseconds() - t0, SequenceOf(d));
                last = d;
            }
        }
        f.clock->Advance(33);
    }
    // First at once, then in the first pass after each retry time of 1000 ms.
    ASSERT_EQ(transmissions.size(), 3u);
    EXPECT_EQ(transmissions[0].first, 0);
    // Retry times are rounded up to a pass. 1000 ms falls between pass 30 (990 ms) and pass 31
    // (1023 ms). The next wait counts from that actual send, so 2023 ms becomes pass 62 at 2046
    // ms.
    EXPECT_EQ(transmissions[1].first, 33 * 31);
    EXPECT_EQ(transmissions[2].first, 33 * 62);
    EXPECT_NE(transmissions[0].second, transmissions[1].second);
    EXPECT_NE(transmissions[1].second, transmissions[2].second);
    // The handle goes on reporting the sequence of the first transmission, although each resend
    // gets a new one. Acknowledgement therefore can't be decided by comparing with this number
    // alone, as the steps below show.
    EXPECT_EQ(handle->MessageSequence(), transmissions[0].second);

    EXPECT_FALSE(handle->WasReceived());
    // The peer must take in the datagram before Deliver builds the ping, because the
    // acknowledgement travels in that ping's header. In the other order the ping would acknowledge
    // nothing.
    f.PeerReceives(last);  // only the third transmission gets through
    f.Deliver(UDPBasePingMessage());
    EXPECT_TRUE(handle->WasReceived());
    EXPECT_EQ(f.handler.PendingHandleCount(), 0u);
}

TEST(DefaultSessionMessageHandler, OnlyTheNewestUnreliableMessageOfATypeIsSent) {
    Fixture f;
    f.session->SetIPAddress(kPeer);
    auto older = std::make_shared<Tick>();
    *older->samples = {1};
    auto newer = std::make_shared<Tick>();
    *newer->samples = {2};
    const auto h1 = f.handler.QueueSendMessageWithHandle(older);
    // The second tick takes the place of the first while both are still unsent, but the first
    // handle stays in use and is tied to the packet that replaced it.
    const auto h2 = f.handler.QueueSendMessageWithHandle(newer);
    f.handler.QueueSendMessage(std::make_shared<Command>(1));
    const auto sent = f.Pass();
    EXPECT_EQ(Types(sent), (std::vector<int>{Command::k_type, Tick::k_type}));  // reliable first
    auto packet = ReceivedPacket::FromDatagram(sent[1], kPeer);
    // A tick's payload is a count byte followed by its samples, so 1 and then 2 means one sample,
    // taken from the newer tick.
    EXPECT_EQ(packet.bytes.ReadByte(), 1);
    EXPECT_EQ(packet.bytes.ReadByte(), 2);
    EXPECT_EQ(h1->MessageSequence(), packet.header.sequence);
    EXPECT_EQ(h2->MessageSequence(), packet.header.sequence);
}

TEST(DefaultSessionMessageHandler, AQueuedMessageKeepsThePayloadItHadWhenQueued) {
    Fixture f;
    f.session->SetIPAddress(kPeer);
    auto tick = std::make_shared<Tick>();
    *tick->samples = {1, 2, 3};
    ASSERT_TRUE(f.handler.QueueSendMessage(tick));
    // The caller still owns and may change the message after queueing. The expected bytes 3, 1, 2,
    // 3 hold only if the payload was captured inside QueueSendMessage, not when the pass runs.
    tick->samples->assign({9});  // the race loop refills its tick at once
    const auto sent = f.Pass();
    ASSERT_EQ(sent.size(), 1u);
    auto packet = ReceivedPacket::FromDatagram(sent[0], kPeer);
    EXPECT_EQ(packet.bytes.ReadByte(), 3);
    EXPECT_EQ(packet.bytes.ReadBytes(3), (std::vector<uint8_t>{1, 2, 3}));

    // A payload no packet can carry is refused at once, not failed on the send thread.
    const auto huge = std::make_shared<UDPBaseUnhandledErrorMessage>(std::string(5000, 'x'));
    EXPECT_FALSE(f.handler.QueueSendMessage(huge));
    EXPECT_EQ(f.handler.QueueSendMessageWithHandle(huge), nullptr);
    // One entry for each of the two queueing calls: both forms refuse the message, one by
    // returning false and the other by returning a null handle.
    EXPECT_EQ(f.logger->Count("does not fit one packet"), 2u);
    EXPECT_FALSE(f.handler.QueueSendMessage(nullptr));
}

TEST(DefaultSessionMessageHandler, ReceivedMessagesAreDeduplicatedAndUnreliableOnesKeptNewestOnly) {
    Fixture f;
    f.session->SetIPAddress(kPeer);
    Tick t1, t2, t3;
    *t1.samples = {1};
    *t2.samples = {2};
    *t3.samples = {3};
    // Both ticks get their headers here, p1 before p2, so p1 has the lower sequence whatever order
    // they are handed over in.
    const auto p1 = PacketFrom(*f.peer, t1, kPeer);
    const auto p2 = PacketFrom(*f.peer, t2, kPeer);
    f.Deliver(Command(10));
    f.handler.ReceivePacket(p2);
    f.handler.ReceivePacket(p1);  // older than the one held: dropped
    // Built once and submitted twice, so that both carry the same sequence. Two calls to Deliver
    // would give two sequences and nothing to deduplicate.
    const auto repeated = PacketFrom(*f.peer, Command(11), kPeer);
    f.handler.ReceivePacket(repeated);
    f.handler.ReceivePacket(repeated);  // the same datagram twice
    EXPECT_EQ(f.logger->Count("Deduplicated message with sqn: " + std::to_string(repeated.header.sequence)), 1u);

    auto got = f.handler.GetReceivedMessages();
    // Commands come out first in order of arrival, then the one tick held, even though that tick
    // arrived between the two commands.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(dynamic_cast<Command&>(*got[0]).value, 10);
    EXPECT_EQ(dynamic_cast<Command&>(*got[1]).value, 11);
    EXPECT_EQ(*dynamic_cast<Tick&>(*got[2]).samples, std::vector<uint8_t>{2});
    EXPECT_TRUE(f.handler.GetReceivedMessages().empty());

    // The recency memory covers one drain: after it, the older tick is accepted.
    f.handler.ReceivePacket(p1);
    got = f.handler.GetReceivedMessages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(*dynamic_cast<Tick&>(*got[0]).samples, std::vector<uint8_t>{1});
}

TEST(DefaultSessionMessageHandler, AFailingReceiverDoesNotLoseTheRestOfTheDrain) {
    Fixture f;
    f.session->SetIPAddress(kPeer);
    for (uint16_t v : {1, 2, 3}) f.Deliver(Command(v));
    std::vector<uint16_t> seen;
    // The exception from message 2 is caught per message and its text logged, so message 3 still
    // reaches the receiver. The returned count covers messages taken from the queue, including the
    // one that failed.
    const std::size_t drained = f.handler.DeliverReceivedMessages([&](const std::shared_ptr<UDPMessageBase>& m) {
        const uint16_t v = dynamic_cast<Command&>(*m).value;
        if (v == 2) throw std::runtime_error("receiver broke");
        seen.push_back(v);
    });
    EXPECT_EQ(drained, 3u);
    EXPECT_EQ(seen, (std::vector<uint16_t>{1, 3}));
    EXPECT_EQ(f.logger->Count("receiver broke"), 1u);
}

// Byte offsets of header fields on the wire.
namespace at {
// The tampering below writes to these raw positions, so they must follow the header layout. The
// server id fills bytes 4 to 11, the player id 12 and 13, the sequence 14 to 17, and the proof the
// 16 bytes from 26.
constexpr std::size_t version = 1, type = 2, sessionId = 3, serverId = 4, playerId = 12, sequence = 14, proof = 26;
}

TEST(DefaultSessionMessageHandler, RejectedPacketsAreCountedAndChangeNothing) {
    using Counter = NetworkStats::Counter NetworkStats::*;
    // One way to spoil a good packet. The tamper function may edit the bytes or the source
    // address, and the member pointer names the one statistic that has to rise.
    struct Case {
        const char* name;
        std::function<void(Fixture&, std::vector<uint8_t>&, UDPEndpoint&)> tamper;
        Counter counter;
    };
    const Case cases[] = {
        {"wrong version", [](Fixture&, auto& d, auto&) { d[at::version] = 5; }, &NetworkStats::packetsDroppedInvalidVersion},
        {"unknown type", [](Fixture&, auto& d, auto&) { d[at::type] = 99; }, &NetworkStats::packetsDroppedFailedDeserialize},
        {"truncated payload", [](Fixture&, auto& d, auto&) { d.pop_back(); },
         &NetworkStats::packetsDroppedFailedDeserialize},
        {"wrong session id", [](Fixture&, auto& d, auto&) { d[at::sessionId] = 8; },
         &NetworkStats::packetsDroppedIncorrectSessionId},
        {"wrong player id", [](Fixture&, auto& d, auto&) { d[at::playerId] ^= 1; },
         &NetworkStats::packetsDroppedIncorrectPlayerId},
        {"wrong server id", [](Fixture&, auto& d, auto&) { d[at::serverId + 7] = '2'; },
         &NetworkStats::packetsDroppedIncorrectServerId},
        {"proof of another sequence", [](Fixture&, auto& d, auto&) { d[at::sequence] += 1; },
         &NetworkStats::packetsDroppedAESProofFailure},
        {"wrong key",
         [](Fixture& f, auto& d, auto&) {
             auto other = MakeSession(f.clock, 7, 513, "11111111-2222-3333-4444-555555555555");
             // The lambda's shared pointer is a temporary that lives until the end of this full
             // expression, so the command still exists while Datagram serializes it.
             const auto forged = Datagram(*[&] {
                 auto c = std::make_shared<Command>(1);
                 other->CreateHeaderFor(*c);
                 return c;
             }());
             std::memcpy(d.data() + at::proof, forged.data() + at::proof, 16);
             // The proof is bound to its sequence, as the case before this one shows. Copying both
             // keeps them consistent, which leaves the key as the only thing wrong.
             std::memcpy(d.data() + at::sequence, forged.data() + at::sequence, 4);
         },
         &NetworkStats::packetsDroppedAESZeroLength},
        {"spoofed source address", [](Fixture&, auto&, auto& from) { from = kOther; },
         &NetworkStats::packetsDroppedWrongSourceAddress},
    };
    for (const auto& c : cases) {
        // A new fixture for each case starts the counters at zero and keeps one rejection from
        // affecting the next.
        Fixture f;
        f.session->SetIPAddress(kPeer);
        // The packet is assembled by hand so that its bytes can be altered after the header and
        // proof are made but before they are parsed.
        auto copy = std::make_shared<Command>(7);
        f.peer->CreateHeaderFor(*copy);
        auto bytes = Datagram(*copy);
        UDPEndpoint from = kPeer;
        c.tamper(f, bytes, from);
        f.handler.ReceivePacket(ReceivedPacket::FromDatagram(bytes, from));
        EXPECT_EQ(f.session->debugStats.*(c.counter), 1) << c.name;
        EXPECT_EQ(f.session->debugStats.totalPacketsReceived, 0) << c.name;
        // The remote sequence must not move on a rejected packet, because whether a later packet
        // counts as newer is judged against what the session has already accepted.
        EXPECT_EQ(f.session->remoteSequenceNumber, 0u) << c.name;
        EXPECT_TRUE(f.handler.GetReceivedMessages().empty()) << c.name;
        // Failures to verify a proof are logged too, and those lines must not reveal the session
        // secret.
        EXPECT_EQ(f.logger->Count(kSecret), 0u) << c.name;
        EXPECT_EQ(f.logger->Count("0f8fad5bd9cb469fa16570867728950e"), 0u) << c.name;
    }
}

TEST(DefaultSessionMessageHandler, RejectionsAreLoggedAsTheirCountDoubles) {
    Fixture f;
    f.session->SetIPAddress(kPeer);
    // The statistic counts all 20 packets while the log gets a line only when the count reaches a
    // power of two; the next one would come at 32.
    for (int i = 0; i < 20; ++i) f.Deliver(UDPBasePingMessage(), kOther);
    EXPECT_EQ(f.session->debugStats.packetsDroppedWrongSourceAddress, 20);
    EXPECT_EQ(f.logger->Count("Dropped packet"), 5u);  // 1, 2, 4, 8, 16
    EXPECT_EQ(f.logger->Count("[TestHandler][7,513] Dropped packet: from 127.0.0.1:41999"), 5u);
}

TEST(DefaultSessionMessageHandler, OnlyAProvedPacketSetsOrMovesThePeerAddress) {
    Fixture f;
    f.handler.followsAddress = true;
    const auto a = UDPEndpoint::Loopback(42001);
    const auto b = UDPEndpoint::Loopback(42002);
    f.Deliver(UDPBasePingMessage(), a);  // no proof: cannot claim the session
    EXPECT_FALSE(f.session->RemoteAddress());
    EXPECT_EQ(f.handler.starts, 0);
    // Unlike the ping, a Command carries a proof, so this one both sets the address and triggers
    // Start.
    f.Deliver(Command(1), a);
    EXPECT_EQ(f.session->RemoteAddress(), a);
    EXPECT_EQ(f.handler.starts, 1);
    f.Deliver(UDPBasePingMessage(), b);  // an unproved hijack attempt
    EXPECT_EQ(f.session->RemoteAddress(), a);
    std::array<uint8_t, 16> mapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 127, 0, 0, 1};
    f.Deliver(UDPBasePingMessage(), UDPEndpoint::IPv6(mapped, 42001));  // a, as IPv4-mapped IPv6
    // This command is proved as well, yet the session does not follow it to a native IPv6 source.
    // The mapped address above is different: it equals the IPv4 address already set and is
    // accepted.
    f.Deliver(Command(2), UDPEndpoint::IPv6({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 42003));
    // The three drops are the first ping from a, the ping from b and the command from the IPv6
    // loopback. The three packets accepted by the end of this part are command 1, the mapped ping
    // and command 3.
    EXPECT_EQ(f.session->debugStats.packetsDroppedWrongSourceAddress, 3);
    f.Deliver(Command(3), b);  // the phone really moved
    EXPECT_EQ(f.session->RemoteAddress(), b);
    EXPECT_EQ(f.session->NumIPEndpointSwitches(), 1);
    EXPECT_EQ(f.handler.GetReceivedMessages().size(), 2u);  // commands 1 and 3
    EXPECT_EQ(f.session->debugStats.totalPacketsReceived, 3);

    // A proved packet captured on the way and replayed from elsewhere still checks, but it is
    // older than what the session has had, so it cannot take the session away.
    auto captured = PacketFrom(*f.peer, Command(4), b);
    f.Deliver(Command(5), b);
    captured.endpoint = a;
    f.handler.ReceivePacket(captured);
    EXPECT_EQ(f.session->RemoteAddress(), b);
    EXPECT_EQ(f.session->NumIPEndpointSwitches(), 1);
    EXPECT_EQ(f.session->debugStats.packetsDroppedWrongSourceAddress, 4);

    // With no secret nothing can be proved, so any valid packet may set the address.
    Fixture open;
    open.session->SetSecret("");
    open.peer->SetSecret("");
    open.handler.followsAddress = true;
    open.Deliver(UDPBasePingMessage(), a);
    EXPECT_EQ(open.session->RemoteAddress(), a);
}

TEST(DefaultSessionMessageHandler, AForceDisconnectedSessionRefusesAndIgnoresButStillPasses) {
    Fixture f;
    f.session->SetIPAddress(kPeer);
    f.session->ForceDisconnect();
    EXPECT_FALSE(f.handler.QueueSendMessage(std::make_shared<Command>(1)));
    EXPECT_EQ(f.handler.QueueSendMessageWithHandle(std::make_shared<Command>(1)), nullptr);
    f.Deliver(Command(2));
    EXPECT_TRUE(f.handler.GetReceivedMessages().empty());
    EXPECT_EQ(f.session->debugStats.totalPacketsReceived, 0);
    // The ping shows that sending goes on in this state, and its being alone shows that neither
    // refused command was queued.
    EXPECT_EQ(Types(f.Pass()), (std::vector<int>{1000}));
}

TEST(DefaultSessionMessageHandler, BaseCommandsRedirectAdjustAndDisconnect) {
    Fixture f;
    f.session->SetIPAddress(kPeer);
    f.handler.QueueSendMessage(std::make_shared<Command>(1));
    // The arguments are player id, then session id, the reverse of the "[7,513]" order in the log
    // prefix.
    f.Deliver(UDPBaseRedirectMessage(513, 7, kServerId, 200));  // names this session: nothing
    EXPECT_EQ(f.handler.GetSessionInfo(), f.session);

    f.Deliver(UDPBaseRedirectMessage(9, 3, "SRV00002", 100));
    const auto moved = f.handler.GetSessionInfo();
    // A redirect installs a new session object instead of changing the old one. Peer address and
    // secret carry over, the interval comes from the message and the sequence restarts at 0. Code
    // holding the old pointer has to ask the handler again.
    ASSERT_NE(moved, f.session);
    EXPECT_TRUE(SessionInfo::ServerIdEquals(moved->sessionServerId, "SRV00002"));
    EXPECT_EQ(moved->sessionID, 3);
    EXPECT_EQ(moved->playerId, 9);
    EXPECT_EQ(moved->RemoteAddress(), kPeer);
    EXPECT_EQ(moved->Secret(), kSecret);
    EXPECT_EQ(moved->updateFrequencyInMilliseconds, 100);
    EXPECT_EQ(moved->localSequenceNumber, 0u);
    const auto sent = f.Pass();  // the queued command went with its first session's header
    ASSERT_EQ(Types(sent), (std::vector<int>{Command::k_type}));

    // The values as sent are unsigned 32-bit, and the applied ones are signed. 4000000000 is above
    // the int32 maximum of 2147483647, so narrowing it before the limits are applied would give a
    // negative interval and the floor of 1 instead of 1000.
    struct Adjust {
        uint32_t rate, retry, timeout;
        int32_t interval;
        int64_t retryApplied, timeoutApplied;
    };
    const Adjust adjusts[] = {
        {66, 2000, 40000, 66, 2000, 40000},
        {0, 0, 0, 1, 1000, 20000},                       // nonsense is held to the floors
        {4000000000u, 4000000000u, 4000000000u, 1000, 8000, 80000},  // and to the ceilings
    };
    for (const auto& a : adjusts) {
        Fixture g;
        g.session->SetIPAddress(kPeer);
        g.Deliver(UDPBaseAdjustRateMessage(a.rate, a.retry, a.timeout));
        EXPECT_EQ(g.session->updateFrequencyInMilliseconds, a.interval) << a.rate;
        EXPECT_EQ(g.session->retryTimeout, a.retryApplied) << a.retry;
        EXPECT_EQ(g.session->timeoutMilliseconds, a.timeoutApplied) << a.timeout;
    }

    Fixture d;
    d.session->SetIPAddress(kPeer);
    d.Deliver(UDPBaseWrongServerMessage());
    EXPECT_EQ(d.logger->Count("WrongServer message received."), 1u);
    // The same session still acts on this message, so the wrong-server notice before it has not
    // ended the session.
    d.Deliver(UDPBaseDisconnectMessage());
    EXPECT_EQ(d.logger->Count("Remote disconnection message"), 1u);
    EXPECT_EQ(d.session->GetState(), SessionInfo::SessionConnectionState::ForceDisconnected);
}

TEST(DefaultSessionMessageHandler, HandlesOfLostUnreliableMessagesAreForgotten) {
    Fixture f;
    f.session->SetIPAddress(kPeer);
    const auto handle = f.handler.QueueSendMessageWithHandle(std::make_shared<Tick>());
    f.Pass();
    EXPECT_EQ(f.handler.PendingHandleCount(), 1u);
    // One millisecond beyond the timeout, so the result doesn't depend on whether the limit itself
    // counts as expired.
    f.clock->Advance(f.session->timeoutMilliseconds + 1);
    f.Pass();
    EXPECT_EQ(f.handler.PendingHandleCount(), 0u);
    // Being forgotten is not the same as being acknowledged: a caller still holding the handle
    // sees that the message was never confirmed.
    EXPECT_FALSE(handle->WasReceived());
    EXPECT_EQ(f.session->SentMessageCount(), 1u);  // only the newest ping waits
}

}  // namespace
