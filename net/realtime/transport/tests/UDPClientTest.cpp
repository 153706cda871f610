// The phone's and the server's UDP clients over real loopback sockets, and the phone's
// receive worker over a scripted failing socket.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/ServerQuarnUDPClient.h"
#include "net/realtime/transport/UDPBaseEmptyMessages.h"
#include "net/realtime/transport/testing/SessionTestSupport.h"

using namespace session_test;

namespace {

// Both ways a client hands its results to a manager, as packets or as a count of refused
// datagrams, end up here where the test can read them. The receiver reports from its own thread
// while the test polls, so the packets sit behind a lock and the counter is atomic.
class CountingManager final : public IUDPConnectionManager {
public:
    void Receive(ReceivedPacket packet) override {
        std::lock_guard lock(m_lock);
        m_packets.push_back(std::move(packet));
    }
    void IncrementInvalidMessages() override { ++invalid; }
    // Returns a copy made under the lock, so the caller can look through it while the receiver
    // goes on adding. Each call is a new snapshot: two calls in one test may see different
    // packets.
    std::vector<ReceivedPacket> Packets() {
        std::lock_guard lock(m_lock);
        return m_packets;
    }
    std::atomic<int> invalid{0};

private:
    std::mutex m_lock;
    std::vector<ReceivedPacket> m_packets;
};

// Polls (bounded, in real time) until the condition holds.
bool Eventually(const std::function<bool()>& condition) {
    // At least two seconds of tries, 1 ms apart, and one last check after the final sleep. The
    // condition may run some two thousand times, and several tests drain a queue inside it, so
    // such a condition must add up what it takes across calls instead of looking at one call's
    // result.
    for (int i = 0; i < 2000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// Port 0 lets the system pick a free port, so tests never fight over a fixed one; the chosen port
// is read back with LocalEndpoint.
std::unique_ptr<IDatagramSocket> LoopbackSocket() {
    auto socket = IDatagramSocketFactory::System()->Create();
    socket->Bind(UDPEndpoint::Loopback(0));
    return socket;
}

// A datagram of the 42 header bytes and then the payload, all zero but the protocol in byte 0 and
// the version in byte 1. RawHeader(2, 6, 5) is therefore 47 bytes long.
std::vector<uint8_t> RawHeader(uint8_t protocol, uint8_t version, std::size_t payload = 0) {
    std::vector<uint8_t> d(42 + payload, 0);
    d[0] = protocol;
    d[1] = version;
    return d;
}

// A view, not a copy: the text must outlive the span, as the string literals passed here do. The
// closing zero is not part of it, so "early" is five bytes.
std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A loopback port with nothing bound to it: bound once, then closed.
UDPEndpoint VacantPort() { return *LoopbackSocket()->LocalEndpoint(); }

// What a socket receives next within `wait` ms: the text and its source, or "" when none came.
std::pair<std::string, UDPEndpoint> Next(IDatagramSocket& socket, int32_t wait = 2000) {
    // Every text sent in these tests fits the 64 bytes. A receive that ends with only a peer
    // report also comes back as "", since only the status decides.
    std::array<uint8_t, 64> buffer{};
    const ReceiveResult got = socket.Receive(buffer, wait);
    if (got.status != ReceiveResult::Status::Datagram) return {"", {}};
    return {std::string(buffer.begin(), buffer.begin() + static_cast<long>(got.size)), got.from};
}

// The phone's socket connected to its server: the kernel drops other senders' datagrams, but
// one that was queued before the connection (or before it moved) still names its own sender,
// so the session's own source check sees it as it is.
TEST(DatagramSocket, AConnectedSocketHearsOnlyItsPeerAndNamesEverySourceTruly) {
    auto phone = LoopbackSocket(), server = LoopbackSocket(), stranger = LoopbackSocket();
    const UDPEndpoint phoneAt = *phone->LocalEndpoint(), serverAt = *server->LocalEndpoint(),
                      strangerAt = *stranger->LocalEndpoint();
    // These two are sent before Connect and must already be queued when it runs. That is what
    // separates "early", which is still delivered, from "late", which the same stranger sends
    // after the connection.
    stranger->SendTo(Bytes("early"), phoneAt);
    server->SendTo(Bytes("s1"), phoneAt);
    phone->Connect(serverAt);
    stranger->SendTo(Bytes("late"), phoneAt);
    server->SendTo(Bytes("s2"), phoneAt);
    using Heard = std::pair<std::string, UDPEndpoint>;
    EXPECT_EQ(Next(*phone), Heard("early", strangerAt));
    EXPECT_EQ(Next(*phone), Heard("s1", serverAt));
    EXPECT_EQ(Next(*phone), Heard("s2", serverAt));
    // "s2" was sent after "late" and has already been heard, so a short wait is enough to show
    // that nothing is left; the default would cost two seconds for the same answer.
    EXPECT_EQ(Next(*phone, 20).first, "");  // "late" never arrived

    // It still sends anywhere, from its own address.
    EXPECT_EQ(phone->SendTo(Bytes("to server"), serverAt), 9u);
    // An explicit destination wins over the connected peer, so being connected limits what the
    // socket hears and not where it can send.
    EXPECT_EQ(phone->SendTo(Bytes("to stranger"), strangerAt), 11u);
    EXPECT_EQ(Next(*server), Heard("to server", phoneAt));
    EXPECT_EQ(Next(*stranger), Heard("to stranger", phoneAt));

    // Moved to another peer, it hears only that one, and what the first had queued is named so.
    server->SendTo(Bytes("s3"), phoneAt);
    // Connecting again replaces the peer and keeps the queue: "s3", sent before the move, is still
    // delivered under the server's address, while "s4", sent after it, is dropped.
    phone->Connect(strangerAt);
    server->SendTo(Bytes("s4"), phoneAt);
    stranger->SendTo(Bytes("f1"), phoneAt);
    EXPECT_EQ(Next(*phone), Heard("s3", serverAt));
    EXPECT_EQ(Next(*phone), Heard("f1", strangerAt));
    EXPECT_EQ(Next(*phone, 20).first, "");
    // And back: the first peer's datagrams are heard again, and the stranger's queued one named.
    stranger->SendTo(Bytes("f2"), phoneAt);
    phone->Connect(serverAt);
    server->SendTo(Bytes("s5"), phoneAt);
    EXPECT_EQ(Next(*phone), Heard("f2", strangerAt));
    EXPECT_EQ(Next(*phone), Heard("s5", serverAt));
}

// With no server on the peer's port, its host answers each datagram with "port unreachable".
// A receive gives that as a report and no datagram; a send that finds a report waiting still
// goes out.
TEST(DatagramSocket, AConnectedSocketReportsAVacantPeerPortAndStillSends) {
    auto phone = LoopbackSocket();
    // The phone is bound before this port is picked, so the system cannot give both the same one.
    const UDPEndpoint vacant = VacantPort();
    phone->Connect(vacant);
    ASSERT_EQ(phone->SendTo(Bytes("hello"), vacant), 5u);
    std::array<uint8_t, 64> buffer{};
    // The refusal is no datagram and no exception: the status reads as a timeout and the reason
    // stands in peerReport, so a caller that looks at the status alone would miss it.
    ReceiveResult got = phone->Receive(buffer, 2000);
    EXPECT_EQ(got.status, ReceiveResult::Status::TimedOut);
    EXPECT_EQ(got.peerReport, SocketError::ConnectionRefused);
    // The report is handed over once. This receive, which does not wait, finds nothing more and
    // gives Success.
    got = phone->Receive(buffer, 0);
    EXPECT_EQ(got.status, ReceiveResult::Status::TimedOut);
    EXPECT_EQ(got.peerReport, SocketError::Success);

    ASSERT_EQ(phone->SendTo(Bytes("again"), vacant), 5u);
    // Without the pause the next send might run before the report is in, and the case would go
    // untested. On a connected UDP socket a waiting error makes a plain send fail without sending,
    // so the three bytes of "now" going out show that SendTo gets past it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // its report is waiting now
    auto server = IDatagramSocketFactory::System()->Create();
    // Bound only after "again" has been refused, so the first datagram this server can hear is
    // "now".
    server->Bind(vacant);  // the server comes up
    EXPECT_EQ(phone->SendTo(Bytes("now"), vacant), 3u);
    EXPECT_EQ(Next(*server), std::make_pair(std::string("now"), *phone->LocalEndpoint()));
}

TEST(QuarnUDPClient, TheListenAddressComesFromThePodipSetting) {
    // A null or blank setting listens on every address, and a dotted address on that one alone;
    // the port passes through unchanged. An address of three parts throws instead of falling back
    // to every address.
    EXPECT_EQ(QuarnUDPClientBase::ListenAddress(nullptr, 5), UDPEndpoint::Any(5));
    EXPECT_EQ(QuarnUDPClientBase::ListenAddress("", 5), UDPEndpoint::Any(5));
    EXPECT_EQ(QuarnUDPClientBase::ListenAddress(" \t", 5), UDPEndpoint::Any(5));
    EXPECT_EQ(QuarnUDPClientBase::ListenAddress("127.0.0.1", 10500), UDPEndpoint::Loopback(10500));
    EXPECT_THROW(QuarnUDPClientBase::ListenAddress("127.0.0", 5), base::FormatException);

    KilnQuarnUDPClient client;
    CountingManager manager;
    ASSERT_TRUE(client.Init(0, ProtocolIds::QZ, &manager, 7, 513, std::make_shared<RecordingLogger>()));
    // The endpoint is known after Init, before any Start, so Init is what binds the socket. Other
    // tests rely on this to address the client.
    const auto local = client.IPEndPoint();
    ASSERT_TRUE(local);
    EXPECT_EQ(local->AddressText(), "127.0.0.1");
    EXPECT_NE(local->port, 0);
    // The client is already initialised here, so this also fixes the order of the checks: a
    // missing manager is reported before a repeated Init. The next line, with a valid manager,
    // reaches the second check.
    EXPECT_THROW(client.Init(0, ProtocolIds::QZ, nullptr, 7, 513, nullptr), base::ArgumentNullException);
    EXPECT_THROW(client.Init(0, ProtocolIds::QZ, &manager, 7, 513, nullptr), base::InvalidOperationException);
}

TEST(KilnQuarnUDPClient, AcceptsTheBaseProtocolAndItsOwnAndQueuesInArrivalOrder) {
    struct Case {
        ProtocolIds clientProtocol;
        std::vector<std::vector<uint8_t>> datagrams;
        std::vector<uint8_t> queuedProtocols;
        int invalid;
    };
    // In the first case 20 bytes are too few for a header and count as invalid, while protocols 0
    // and 2 are queued. In the second, protocol 2 passes with version 6 and is refused with
    // version 1. Protocol 0 passes with versions 3 and 9 alike.
    const Case cases[] = {
        {ProtocolIds::QZ, {std::vector<uint8_t>(20, 2), RawHeader(0, 3), RawHeader(2, 6, 5)}, {0, 2}, 1},
        {ProtocolIds::Prototype, {RawHeader(2, 6), RawHeader(2, 1), RawHeader(0, 9)}, {2, 0}, 1},
    };
    for (const auto& c : cases) {
        auto logger = std::make_shared<RecordingLogger>();
        KilnQuarnUDPClient client;
        CountingManager manager;
        ASSERT_TRUE(client.Init(0, c.clientProtocol, &manager, 7, 513, logger));
        ASSERT_TRUE(client.Start());
        EXPECT_TRUE(client.IsAlive());
        auto sender = LoopbackSocket();
        for (const auto& d : c.datagrams) sender->SendTo(d, *client.IPEndPoint());
        std::vector<ReceivedPacket> queued;
        ASSERT_TRUE(Eventually([&] {
            // Each GetMessages call hands over only what has arrived since the last one, so the
            // packets are gathered across polls.
            for (auto& p : client.GetMessages()) queued.push_back(std::move(p));
            // Waits until every datagram is accounted for, queued or refused. Waiting for the
            // queued ones alone could end before a trailing invalid one had been counted.
            return static_cast<int>(queued.size()) + manager.invalid == static_cast<int>(c.datagrams.size());
        }));
        std::vector<uint8_t> protocols;
        for (const auto& p : queued) protocols.push_back(p.header.protocolId);
        EXPECT_EQ(protocols, c.queuedProtocols);
        EXPECT_EQ(manager.invalid, c.invalid);
        EXPECT_EQ(queued.back().bytes.GetBytesRead(), 42);  // the reader stands at the payload
        EXPECT_EQ(queued.back().endpoint, *sender->LocalEndpoint());
        EXPECT_TRUE(client.GetMessages().empty());
        EXPECT_EQ(logger->Count("[KilnQuarnUDPClient][7,513] UDP CLIENT LISTENING"), 1u);
    }
}

TEST(KilnQuarnUDPClient, SendsTrackedPacketsUntilStopped) {
    auto clock = std::make_shared<ManualSessionClock>();
    auto session = MakeSession(clock);
    auto receiver = LoopbackSocket();
    auto logger = std::make_shared<RecordingLogger>();
    KilnQuarnUDPClient client;
    CountingManager manager;
    ASSERT_TRUE(client.Init(0, ProtocolIds::QZ, &manager, 7, 513, logger));
    ASSERT_TRUE(client.Start());
    auto command = std::make_shared<Command>(0x1234);
    // The message needs its header before it is sent; Send does not show itself making one here,
    // and the later comparison serialises this same header and command.
    session->CreateHeaderFor(*command);
    // A send without an address returns false and leaves no trace: the totals below count only the
    // one that succeeded.
    EXPECT_FALSE(client.Send(command, *session));  // no remote address yet
    session->SetIPAddress(*receiver->LocalEndpoint());
    ASSERT_TRUE(client.Send(command, *session));
    std::array<uint8_t, 256> buffer{};
    ReceiveResult got;
    ASSERT_TRUE(Eventually([&] {
        got = receiver->Receive(buffer, 1);
        return got.status == ReceiveResult::Status::Datagram;
    }));
    const auto expected = Datagram(*command);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + static_cast<long>(got.size)), expected);
    EXPECT_EQ(got.from, *client.IPEndPoint());
    // 42 header bytes and the two bytes of the command's value.
    EXPECT_EQ(client.BytesSent(), 44);
    EXPECT_EQ(client.PacketsSent(), 1);
    EXPECT_EQ(session->SentMessageCount(), 1u);

    // Stopping makes Send return false instead of throwing. SendAsync throws on this client in any
    // state shown; the server's client is the other way round, with SendAsync as its way to send.
    client.Stop();
    EXPECT_FALSE(client.IsAlive());
    EXPECT_FALSE(client.Send(command, *session));
    EXPECT_EQ(logger->Count("[KilnQuarnUDPClient][7,513] UDP CLIENT Stopped"), 1u);
    EXPECT_THROW(client.SendAsync(command, *session), base::NotImplementedException);
}

// A socket that plays a script of receive outcomes, then times out.
class ScriptedSocket final : public IDatagramSocket {
public:
    // Steps are taken from the front, one per Receive, and removed before they run, so a step that
    // throws is used up and the next call moves on. The wait passed to Receive is ignored.
    explicit ScriptedSocket(std::deque<std::function<ReceiveResult(std::span<uint8_t>)>> script)
        : m_script(std::move(script)) {}
    void Bind(const UDPEndpoint&) override {}
    std::optional<UDPEndpoint> LocalEndpoint() const override { return UDPEndpoint::Loopback(9); }
    std::size_t SendTo(std::span<const uint8_t> d, const UDPEndpoint&) override { return d.size(); }
    ReceiveResult Receive(std::span<uint8_t> buffer, int32_t) override {
        std::function<ReceiveResult(std::span<uint8_t>)> next;
        {
            std::lock_guard lock(m_lock);
            if (m_script.empty()) {
                // Stands in for the wait of a real socket; returning at once would have the worker
                // spin. Receive must keep returning, since Close does nothing here to wake a
                // blocked one.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return {};
            }
            next = std::move(m_script.front());
            m_script.pop_front();
        }
        return next(buffer);
    }
    void Close() override {}

private:
    std::mutex m_lock;
    std::deque<std::function<ReceiveResult(std::span<uint8_t>)>> m_script;
};

class ScriptedFactory final : public IDatagramSocketFactory {
public:
    explicit ScriptedFactory(std::deque<std::function<ReceiveResult(std::span<uint8_t>)>> script)
        : m_script(std::move(script)) {}
    // Each socket gets its own copy of the script and plays it from the start.
    std::unique_ptr<IDatagramSocket> Create() override { return std::make_unique<ScriptedSocket>(m_script); }

private:
    std::deque<std::function<ReceiveResult(std::span<uint8_t>)>> m_script;
};

ReceiveResult Fail(std::span<uint8_t>) { throw SocketException(SocketError::NetworkDown, "network is down"); }

// The smallest datagram the client queues: a bare 42-byte header of the base protocol. The buffer
// must have room for it, as the copy does not check.
ReceiveResult Ping(std::span<uint8_t> buffer) {
    const auto d = RawHeader(0, 1);
    std::copy(d.begin(), d.end(), buffer.begin());
    return {ReceiveResult::Status::Datagram, d.size(), UDPEndpoint::Loopback(10500)};
}

TEST(KilnQuarnUDPClient, AReceiverThatKeepsFailingReportsItselfDead) {
    struct Case {
        const char* name;
        std::deque<std::function<ReceiveResult(std::span<uint8_t>)>> script;
        bool alive;
        std::size_t queued;
        std::size_t errorLines;
    };
    // Four errors in a row are survived and the fifth ends the receiver. A datagram starts the
    // count again, so the second case logs 4 + 4 = 8 errors and lives. In the third the ping after
    // the fifth error is never read, so nothing is queued.
    const Case cases[] = {
        {"a passing error", {Fail, Ping}, true, 1, 1},
        {"errors between datagrams", {Fail, Fail, Fail, Fail, Ping, Fail, Fail, Fail, Fail, Ping}, true, 2, 8},
        {"a socket that keeps failing", {Fail, Fail, Fail, Fail, Fail, Ping}, false, 0, 5},
    };
    for (const auto& c : cases) {
        auto logger = std::make_shared<RecordingLogger>();
        KilnQuarnUDPClient client(std::make_shared<ScriptedFactory>(c.script));
        CountingManager manager;
        ASSERT_TRUE(client.Init(0, ProtocolIds::QZ, &manager, 7, 513, logger));
        ASSERT_TRUE(client.Start());
        std::size_t queued = 0;
        ASSERT_TRUE(Eventually([&] {
            queued += client.GetMessages().size();
            // A receiver that should live is awaited by its packets, one that should die by its
            // own report. The pause after this catches a packet or a death that comes too late.
            return c.alive ? queued == c.queued : !client.IsAlive();
        })) << c.name;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // nothing more should come
        queued += client.GetMessages().size();
        EXPECT_EQ(client.IsAlive(), c.alive) << c.name;
        EXPECT_EQ(queued, c.queued) << c.name;
        EXPECT_EQ(logger->Count("E [KilnQuarnUDPClient][7,513] - UDP socket exception 10050: network is down | ."),
                  c.errorLines)
            << c.name;
        // The last error is kept even when the receiver recovers, so a non-null exception does not
        // mean that it is dead; IsAlive tells that.
        ASSERT_NE(client.WorkThreadException(), nullptr) << c.name;
        try {
            std::rethrow_exception(client.WorkThreadException());
        } catch (const SocketException& e) {
            EXPECT_EQ(e.SocketErrorCode(), SocketError::NetworkDown);
        }
        if (!c.alive) { EXPECT_TRUE(client.IsStopped()) << c.name; }
    }
}

// The phone sends to a server that is not up yet: each datagram comes back as a report of the
// server's host. More of them than the errors in a row that end the receiver end nothing and
// fail nothing; they are counted and logged as the count doubles, and once the server is up
// the phone hears it.
TEST(KilnQuarnUDPClient, ReportsOfAServerNotUpYetNeitherEndNorFailTheReceiver) {
    auto clock = std::make_shared<ManualSessionClock>();
    auto session = MakeSession(clock);
    auto logger = std::make_shared<RecordingLogger>();
    KilnQuarnUDPClient client;
    CountingManager manager;
    ASSERT_TRUE(client.Init(0, ProtocolIds::QZ, &manager, 7, 513, logger));
    ASSERT_TRUE(client.Start());
    // Taken after the client has its port, so that the two cannot be the same.
    const UDPEndpoint vacant = VacantPort();
    session->SetIPAddress(vacant);
    // Twice the limit, so that reports counted as socket errors would have ended the receiver well
    // before the loop does. Sends are capped at four times this number, which allows for lost
    // reports without looping forever.
    constexpr int64_t k_reports = 2 * KilnQuarnUDPClient::k_maxConsecutiveSocketErrors;
    for (int sends = 0; client.PeerReports() < k_reports && sends < 4 * k_reports; ++sends) {
        const int64_t before = client.PeerReports();
        auto ping = std::make_shared<UDPBasePingMessage>();
        session->CreateHeaderFor(*ping);
        ASSERT_TRUE(client.Send(ping, *session));
        // One at a time, so that the receiver, not the next send, takes each report.
        for (int i = 0; i < 200 && client.PeerReports() == before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(client.PeerReports(), k_reports);
    EXPECT_TRUE(client.IsAlive());
    EXPECT_EQ(client.WorkThreadException(), nullptr);
    const std::string line = "W [KilnQuarnUDPClient][7,513] - The server's host did not take a datagram: "
                             "ConnectionRefused (";
    // The count is matched with its bracket and the words after it, so "1" cannot match a line for
    // 16. Four lines in all holds as long as the count stays below 16, where the next would come.
    for (const char* count : {"1", "2", "4", "8"}) EXPECT_EQ(logger->Count(line + count + " so far)"), 1u) << count;
    EXPECT_EQ(logger->Count(line), 4u);
    EXPECT_EQ(logger->Count("UDP socket exception"), 0u);

    auto server = IDatagramSocketFactory::System()->Create();
    // The server takes the very port that refused the pings, so the client hears it with no new
    // Init or address.
    server->Bind(vacant);
    server->SendTo(RawHeader(0, 1), *client.IPEndPoint());
    std::size_t queued = 0;
    EXPECT_TRUE(Eventually([&] { return (queued += client.GetMessages().size()) == 1; }));
}

TEST(ServerQuarnUDPClient, ForwardsAtOnceAndSendsIntactDatagramsFromManyThreads) {
    auto clock = std::make_shared<ManualSessionClock>();
    auto session = MakeSession(clock);
    auto phone = LoopbackSocket();
    session->SetIPAddress(*phone->LocalEndpoint());
    auto logger = std::make_shared<RecordingLogger>();
    CountingManager manager;
    ServerQuarnUDPClient client;
    ASSERT_TRUE(client.Init(0, ProtocolIds::QZ, &manager, 7, 513, logger));  // receives at once
    EXPECT_EQ(logger->Count("[ServerQuarnUDPClient][7,513] UDP CLIENT LISTENING"), 1u);

    phone->SendTo(RawHeader(2, 6, 2), *client.IPEndPoint());
    phone->SendTo(std::vector<uint8_t>(10, 0), *client.IPEndPoint());
    // The 44-byte datagram is forwarded and the 10-byte one, shorter than a header, only counted.
    // Both must be seen before the packet is inspected.
    ASSERT_TRUE(Eventually([&] { return manager.Packets().size() == 1 && manager.invalid == 1; }));
    EXPECT_EQ(manager.Packets()[0].bytes.GetBytesLeft(), 2);

    // Two threads send at once through the one shared buffer; every datagram arrives whole.
    std::map<uint32_t, std::vector<uint8_t>> expected;
    std::vector<std::shared_ptr<UDPMessageBase>> messages[2];
    for (int t = 0; t < 2; ++t)
        for (uint16_t i = 0; i < 50; ++i) {
            // The values run from 0 to 49 and from 1000 to 1049, so no two messages are alike and
            // bytes mixed between the threads would show.
            auto m = std::make_shared<Command>(static_cast<uint16_t>(t * 1000 + i));
            session->CreateHeaderFor(*m);
            // Keyed by sequence because the order in which two threads' datagrams arrive is not
            // fixed. Headers and expected bytes are all made before the threads start, so only the
            // sending itself runs in parallel.
            expected[m->Header()->sequence] = Datagram(*m);
            messages[t].push_back(m);
        }
    std::atomic<int> succeeded{0};
    std::vector<std::thread> senders;
    // The index is captured by value, since the loop changes it while the thread may not have
    // started yet. Each thread waits for one send to finish before its next, so the contention is
    // between the two threads.
    for (int t = 0; t < 2; ++t)
        senders.emplace_back([&, t] {
            for (const auto& m : messages[t]) succeeded += client.SendAsync(m, *session).get() ? 1 : 0;
        });
    for (auto& s : senders) s.join();
    EXPECT_EQ(succeeded, 100);
    std::array<uint8_t, 256> buffer{};
    std::set<uint32_t> seen;
    ASSERT_TRUE(Eventually([&] {
        const auto got = phone->Receive(buffer, 1);
        if (got.status == ReceiveResult::Status::Datagram) {
            const std::vector<uint8_t> d(buffer.begin(), buffer.begin() + static_cast<long>(got.size));
            // The sequence is read from the received bytes themselves to find what they should be;
            // a set keeps a repeated datagram from counting twice.
            const uint32_t sequence = ReceivedPacket::FromDatagram(d, got.from).header.sequence;
            EXPECT_EQ(d, expected[sequence]);
            seen.insert(sequence);
        }
        return seen.size() == expected.size();
    }));
    EXPECT_EQ(client.PacketsSent(), 100);
    EXPECT_EQ(session->SentMessageCount(), 100u);

    // Caught by hand because the text is checked as well as the type; FAIL covers a call that does
    // not throw.
    try {
        client.Send(messages[0][0], *session);
        FAIL();
    } catch (const base::NotImplementedException& e) {
        EXPECT_STREQ(e.what(), "Call SendAsync from ServerQuarnUDPClient");
    }
    try {
        client.GetMessages();
        FAIL();
    } catch (const base::NotImplementedException& e) {
        EXPECT_STREQ(e.what(),
                     "ServerQuarnUDPClient does not buffer messages but forwards them immediately to the "
                     "UDPConnectionManager");
    }
    client.Stop();
    // The future still completes after Stop, with false, so a caller waiting on it does not hang.
    EXPECT_FALSE(client.SendAsync(messages[0][0], *session).get());
    EXPECT_EQ(logger->Count("[ServerQuarnUDPClient][7,513] Force Quit detected"), 1u);
    EXPECT_EQ(logger->Count("[ServerQuarnUDPClient][7,513] UDP CLIENT Stopped"), 1u);
}

// While the race server's client holds its port, no other socket can bind it, whatever sharing
// option that socket asks for: another process could otherwise take the session's datagrams.
TEST(ServerQuarnUDPClient, KeepsItsPortToItself) {
    CountingManager manager;
    ServerQuarnUDPClient client;
    ASSERT_TRUE(client.Init(0, ProtocolIds::QZ, &manager, 7, 513, std::make_shared<RecordingLogger>()));
    const uint16_t port = client.IPEndPoint()->port;
    // 0 means no option at all. On Linux two UDP sockets share a port only when both have asked
    // for it, so a bind that succeeded here would show that the client's socket had asked too.
    for (const int option : {0, SO_REUSEADDR, SO_REUSEPORT}) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        ASSERT_GE(fd, 0);
        const int on = 1;
        // Must come before the bind, which is when the system looks at the sharing options.
        if (option != 0) { ASSERT_EQ(::setsockopt(fd, SOL_SOCKET, option, &on, sizeof on), 0); }
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_NE(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << "option " << option;
        // Tells a port that is taken from a bind that failed for some other reason; errno is read
        // before close, which could change it.
        EXPECT_EQ(errno, EADDRINUSE);
        ::close(fd);
    }
    client.Stop();
}

}  // namespace
