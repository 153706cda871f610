// The phone's session handler over a socketless client in virtual time, and its wrong-server
// recovery over real loopback sockets.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/realtime/transport/ClientSessionMessageHandler.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/UDPBaseAdjustRateMessage.h"
#include "net/realtime/transport/UDPBaseEmptyMessages.h"
#include "net/realtime/transport/UDPBaseRedirectMessage.h"
#include "net/realtime/transport/UDPBaseUnhandledErrorMessage.h"
#include "net/realtime/transport/testing/SessionTestSupport.h"

using namespace session_test;
using pitlune::ClientSessionMessageHandler;

namespace {

// The session is tied to this address, so a packet must name it as its source to be heard.
const UDPEndpoint kServer = UDPEndpoint::Loopback(10500);

// Members are initialised in declaration order: the clock must precede both sessions, and the
// handler comes last because it takes the session, client and logger. Its callbacks capture this,
// so a fixture must stay where it was built.
struct Fixture {
    std::shared_ptr<ManualSessionClock> clock = std::make_shared<ManualSessionClock>();
    std::shared_ptr<SessionInfo> session = [this] {
        auto s = MakeSession(clock);
        s->SetUpdateRequestPerSecond(5);  // the phone's 200 ms
        s->SetIPAddress(kServer);
        return s;
    }();
    // It shares the phone session's ids and secret, so its packets pass the id and proof checks,
    // while its sequence numbers are its own.
    std::shared_ptr<SessionInfo> server = MakeSession(clock);  // the server's view, for building packets
    std::shared_ptr<RecordingLogger> logger = std::make_shared<RecordingLogger>();
    std::shared_ptr<FakeUDPClient> client = std::make_shared<FakeUDPClient>();
    int redirects = 0;
    std::vector<std::string> errors;
    std::unique_ptr<ClientSessionMessageHandler> handler = std::make_unique<ClientSessionMessageHandler>(
        session, std::make_shared<TestFactory>(), client, logger, [this] { ++redirects; },
        [this](const std::string& e) { errors.push_back(e); });

    // Each call draws a fresh header from the server session, so sending the same message twice
    // gives two packets with different sequence numbers.
    ReceivedPacket FromServer(const UDPMessageBase& msg, const UDPEndpoint& from = kServer) {
        return PacketFrom(*server, msg, from);
    }
};

TEST(ClientSessionMessageHandler, ReceiveTakesEveryQueuedPacketAndDeliversThoseOfItsSession) {
    Fixture f;
    f.client->Queue(f.FromServer(Command(1)));
    auto otherPlayer = MakeSession(f.clock, 7, 514);
    // Only the player id differs, 514 against 513, so the drop below can be put down to that
    // check.
    f.client->Queue(PacketFrom(*otherPlayer, Command(2), kServer));
    f.client->Queue(f.FromServer(Command(3)));
    // The result counts packets taken from the client, dropped ones included: three taken, two
    // delivered.
    EXPECT_EQ(f.handler->Receive(), 3);
    EXPECT_EQ(f.handler->GetReceivedMessages().size(), 2u);
    EXPECT_EQ(f.session->debugStats.packetsDroppedIncorrectPlayerId, 1);

    // This session gets no secret. A ping asks for no proof, so the server id is what gets the
    // packet dropped.
    auto otherServer = std::make_shared<SessionInfo>(ProtocolIds::QZ, 6, ProofOfIdentity::ServerIdFromText("SRV00002"),
                                                     7, 513, true, f.clock);
    f.client->Queue(PacketFrom(*otherServer, UDPBasePingMessage(), kServer));
    EXPECT_EQ(f.handler->Receive(), 1);
    EXPECT_EQ(f.session->debugStats.packetsDroppedIncorrectServerId, 1);
    EXPECT_EQ(f.handler->Receive(), 0);
}

// The first packet differs from the server's address in its port, the second in its IP address,
// and either difference is enough. The zero total shows that the source is checked before a packet
// is counted, and the disconnect message has no effect.
TEST(ClientSessionMessageHandler, OnlyTheServersAddressIsHeard) {
    Fixture f;
    f.client->Queue(f.FromServer(Command(1), UDPEndpoint::Loopback(10501)));
    f.client->Queue(f.FromServer(UDPBaseDisconnectMessage(), UDPEndpoint::IPv4({10, 0, 0, 9}, 10500)));
    f.handler->Receive();
    EXPECT_TRUE(f.handler->GetReceivedMessages().empty());
    EXPECT_EQ(f.session->debugStats.packetsDroppedWrongSourceAddress, 2);
    EXPECT_EQ(f.session->debugStats.totalPacketsReceived, 0);
    EXPECT_FALSE(f.session->forceDisconnect);
    EXPECT_EQ(*f.session->RemoteAddress(), kServer);
}

TEST(ClientSessionMessageHandler, TheServerCanSlowThePhoneButNeverSpeedItPastItsDefault) {
    struct Case {
        uint32_t rate, retry, timeout;
        std::string line;
    };
    // The expected interval is max(200, rate): 66 and 100 are raised to 200, while 500 is slower
    // than the default and stands. Retry delay and timeout are taken as sent in each case.
    const Case cases[] = {
        {66, 2000, 40000, "Adjusting send rate to 200ms, retry delay to 2000, timeout to 40000"},
        {100, 2000, 40000, "Adjusting send rate to 200ms, retry delay to 2000, timeout to 40000"},
        {500, 4000, 80000, "Adjusting send rate to 500ms, retry delay to 4000, timeout to 80000"},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.handler->Receive(f.FromServer(UDPBaseAdjustRateMessage(c.rate, c.retry, c.timeout)));
        EXPECT_EQ(f.logger->Count(c.line), 1u) << c.rate;
        EXPECT_EQ(f.session->updateFrequencyInMilliseconds, std::max<int32_t>(200, static_cast<int32_t>(c.rate)));
        EXPECT_EQ(f.session->retryTimeout, c.retry);
        EXPECT_EQ(f.session->timeoutMilliseconds, c.timeout);
    }
    // A redirect's send rate is held to the same floor.
    Fixture g;
    // The requested 33 ms would be faster than the phone's 200 ms, so 200 remains.
    g.handler->Receive(g.FromServer(UDPBaseRedirectMessage(513, 8, "SRV00002", 33)));
    EXPECT_EQ(g.handler->GetSessionInfo()->updateFrequencyInMilliseconds, 200);
}

TEST(ClientSessionMessageHandler, ErrorsReachTheOwnerWithTheirText) {
    Fixture f;
    f.handler->Receive(f.FromServer(UDPBaseUnhandledErrorMessage("race 12 is full")));
    EXPECT_EQ(f.errors, std::vector<std::string>{"race 12 is full"});
    EXPECT_EQ(f.logger->Count("E race 12 is full"), 1u);

    auto logger = std::make_shared<RecordingLogger>();
    // This handler has no callbacks: an absent error callback must be skipped, while the text
    // still reaches the log.
    ClientSessionMessageHandler silent(f.session, std::make_shared<TestFactory>(), f.client, logger);
    silent.Receive(f.FromServer(UDPBaseUnhandledErrorMessage("again")));
    EXPECT_EQ(logger->Count("E again"), 1u);
}

TEST(ClientSessionMessageHandler, AFailingCallbackIsLoggedAndTheOthersStillRun) {
    Fixture f;
    std::vector<std::string> heard;
    ClientSessionMessageHandler handler(f.session, std::make_shared<TestFactory>(), f.client, f.logger, {},
                                        [&](const std::string& e) {
                                            heard.push_back(e);
                                            // The text is recorded before the throw, so heard
                                            // shows that the callback ran for both errors.
                                            if (e == "first") throw std::runtime_error("owner broke");
                                        });
    f.client->Queue(f.FromServer(UDPBaseUnhandledErrorMessage("first")));
    f.client->Queue(f.FromServer(UDPBaseUnhandledErrorMessage("second")));
    f.client->Queue(f.FromServer(Command(1)));
    // The exception must not escape Receive. The second error and the command behind it are still
    // handled in the same call, and all three packets count.
    EXPECT_EQ(handler.Receive(), 3);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(f.logger->Count("A session callback failed: owner broke"), 1u);
    EXPECT_EQ(handler.GetReceivedMessages().size(), 1u);
}

// The callback destroys the handler while its Receive is still on the stack. Receive must
// therefore run the callback last and use no member afterwards, returning a count kept in a local.
TEST(ClientSessionMessageHandler, TheRedirectCallbackRunsOnceTheHandlerIsDoneAndMayDropIt) {
    Fixture f;
    std::unique_ptr<ClientSessionMessageHandler> owned;
    int calls = 0;
    auto handler = std::make_unique<ClientSessionMessageHandler>(f.session, std::make_shared<TestFactory>(), f.client,
                                                                 f.logger, [&] {
                                                                     ++calls;
                                                                     owned.reset();  // the owner replaces it
                                                                 });
    f.client->Queue(f.FromServer(UDPBaseRedirectMessage(513, 8, "SRV00002", 200)));
    f.client->Queue(f.FromServer(Command(1)));  // handled (and dropped: the session moved) before the callback
    // Ownership moves here, before Receive, because the callback resets owned; left in the other
    // pointer, the handler would survive and the test would show nothing.
    owned = std::move(handler);
    // Two packets are reported although the handler no longer exists when the call returns.
    EXPECT_EQ(owned->Receive(), 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(owned, nullptr);

    // Without a callback the redirect is applied and nothing else happens.
    Fixture g;
    auto quiet = std::make_unique<ClientSessionMessageHandler>(g.session, std::make_shared<TestFactory>(), g.client,
                                                               g.logger);
    quiet->Receive(g.FromServer(UDPBaseRedirectMessage(513, 8, "SRV00002", 200)));
    // The session began with id 7 and takes the redirect's 8 even when nobody is told.
    EXPECT_EQ(quiet->GetSessionInfo()->sessionID, 8);
    // A resent redirect is a new message to the session layer: the owner hears it again.
    Fixture h;
    h.handler->Receive(h.FromServer(UDPBaseRedirectMessage(513, 8, "SRV00002", 200)));
    // After the first redirect the phone expects server SRV00002 and session id 8, so the repeat
    // has to come from a session with those values. It also needs the secret, since a redirect is
    // reliable and carries a proof.
    auto newServer = std::make_shared<SessionInfo>(ProtocolIds::QZ, 6, ProofOfIdentity::ServerIdFromText("SRV00002"), 8,
                                                   513, true, h.clock);
    newServer->SetSecret(kSecret);
    h.handler->Receive(PacketFrom(*newServer, UDPBaseRedirectMessage(513, 8, "SRV00002", 200), kServer));
    EXPECT_EQ(h.redirects, 2);
}

TEST(ClientSessionMessageHandler, StartAnnouncesThePhoneWithAProvedMessageAndSendsOnlyWhenDue) {
    Fixture f;
    f.handler->Start();
    EXPECT_TRUE(f.client->started);
    EXPECT_EQ(f.handler->Send(), 1);
    const auto sent = f.client->TakeSent();
    // Types adds 1000 to base-protocol types, so make-connection, type 2, shows as 1002.
    ASSERT_EQ(Types(sent), std::vector<int>{1002});  // make-connection
    const auto packet = ReceivedPacket::FromDatagram(sent[0], kServer);
    // The proof is checked on the header parsed back from the sent bytes, which covers its
    // serialisation too.
    EXPECT_TRUE(ProofOfIdentity::Check(kSecret, f.session->sessionServerId, packet.header));
    EXPECT_EQ(f.handler->Send(), 0);
    // Five updates a second make a pass due each 200 ms: at 199 nothing goes out, and one more
    // millisecond brings the next message.
    f.clock->Advance(199);
    EXPECT_EQ(f.handler->Send(), 0);
    f.clock->Advance(1);
    EXPECT_EQ(f.handler->Send(), 1);  // a ping
}

TEST(ClientSessionMessageHandler, LongerPacketsAreReportedAndStillProcessed) {
    Fixture f;
    auto copy = std::make_shared<Command>(4);
    f.server->CreateHeaderFor(*copy);
    auto bytes = Datagram(*copy);
    // The 42-byte header and the 2-byte payload make the 44 bytes read; this extra one is the
    // single byte remaining.
    bytes.push_back(0xEE);
    f.handler->Receive(ReceivedPacket::FromDatagram(bytes, kServer));
    EXPECT_EQ(f.logger->Count("Received bigger message than expected! Packet type 4 for ProtocolId 2 - Remaining "
                              "bytes: 1, Read Bytes: 44"),
              1u);
    EXPECT_EQ(f.handler->GetReceivedMessages().size(), 1u);
}

TEST(ClientSessionMessageHandler, ProofFailuresAreLoggedWithoutTheSecretAndDropped) {
    Fixture f;
    auto copy = std::make_shared<Command>(4);
    f.server->CreateHeaderFor(*copy);
    auto bytes = Datagram(*copy);
    // Flipping the lowest bit turns sequence 1 into 0 in the header, while the proof still
    // deciphers to 1, as the expected log line says.
    bytes[14] ^= 0x01;  // the sequence no longer matches its proof
    f.handler->Receive(ReceivedPacket::FromDatagram(bytes, kServer));
    // This byte lies in the proof itself, so deciphering yields nothing. That failure has its own
    // counter and log line, and the earlier change to the sequence stays in place.
    bytes[30] ^= 0xFF;  // nor deciphers at all
    f.handler->Receive(ReceivedPacket::FromDatagram(bytes, kServer));
    EXPECT_EQ(f.logger->Count("E AES Decryption calculated decryptSequence 1 but expected 0 for proof "), 1u);
    EXPECT_EQ(f.logger->Count("E AES Decryption produced 0 length byte array for proof "), 1u);
    EXPECT_EQ(f.session->debugStats.packetsDroppedAESProofFailure, 1);
    EXPECT_EQ(f.session->debugStats.packetsDroppedAESZeroLength, 1);
    EXPECT_TRUE(f.handler->GetReceivedMessages().empty());
    // The secret is looked for both as written and with its hyphens removed, so neither form may
    // appear in a log line.
    for (const auto& line : f.logger->Formatted()) {
        EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
        EXPECT_EQ(line.find("0f8fad5bd9cb469fa16570867728950e"), std::string::npos) << line;
    }
}

// The fake client has no receive thread, so the handler reports itself as not alive and has no
// thread exception to hand on.
TEST(ClientSessionMessageHandler, WithoutAPhoneClientThereIsNoReceiverToReport) {
    Fixture f;
    EXPECT_FALSE(f.handler->IsAlive());
    EXPECT_EQ(f.handler->ReceiveThreadException(), nullptr);
    // Three calls raise the counter to 3 but leave two log lines: the logging is thinned, the
    // counting is not. The bracketed numbers in the line are the session id and player id.
    for (int i = 0; i < 3; ++i) f.handler->IncrementInvalidMessages();
    EXPECT_EQ(f.handler->InvalidMessages(), 3);
    EXPECT_EQ(f.logger->Count("[ClientSessionMessageHandler][7,513] Dropped packet: no readable header"), 2u);
}

TEST(ClientSessionMessageHandler, AWrongServerNoticeMovesThePhoneToANewSocket) {
    auto clock = std::make_shared<ManualSessionClock>();
    auto session = MakeSession(clock);
    session->SetIPAddress(kServer);
    auto logger = std::make_shared<RecordingLogger>();
    auto first = std::make_shared<KilnQuarnUDPClient>();
    ClientSessionMessageHandler handler(session, std::make_shared<TestFactory>(), first, logger);
    ASSERT_TRUE(handler.Init(0, ProtocolIds::QZ));
    handler.Start();
    EXPECT_TRUE(handler.IsAlive());
    // The old port is read while the first client is still running, because the notice below stops
    // that client.
    const auto oldPort = first->IPEndPoint()->port;

    auto server = MakeSession(clock);
    // The notice is handed straight to the handler, so the switch of clients has finished when
    // this call returns.
    handler.Receive(PacketFrom(*server, UDPBaseWrongServerMessage(), kServer));
    // The handler now owns a different client, so it has to be asked for again; first still points
    // to the stopped one.
    const auto now = std::dynamic_pointer_cast<KilnQuarnUDPClient>(handler.Client());
    ASSERT_NE(now, first);
    EXPECT_TRUE(first->IsStopped());
    EXPECT_TRUE(handler.IsAlive());
    const auto newPort = now->IPEndPoint()->port;
    EXPECT_NE(newPort, oldPort);
    EXPECT_EQ(logger->Count("Recreating KilnQuarnUDPClient as current one has a cached session to the wrong server"), 1u);
    EXPECT_EQ(logger->Count("Started new UDP client listening on port " + std::to_string(newPort) +
                            ", stopping old UDP client listening on port " + std::to_string(oldPort)),
              1u);
    EXPECT_EQ(logger->Count("Listen port has not changed"), 0u);
}

// The passes before and after the move, over a real server socket: every send goes out of
// the socket the phone has at the time, and a datagram to the new socket is received. The new
// socket is connected to the server as the first was: another sender's datagram to it never
// reaches the session (the session's own source check is shown over the socketless client
// above).
TEST(ClientSessionMessageHandler, AfterAWrongServerNoticeThePhoneSendsAndReceivesThroughItsNewSocket) {
    auto serverSocket = IDatagramSocketFactory::System()->Create();
    // Port 0 lets the system pick a free port, which is read back on the next line for the session
    // to use.
    serverSocket->Bind(UDPEndpoint::Loopback(0));
    const UDPEndpoint serverAddress = *serverSocket->LocalEndpoint();
    auto clock = std::make_shared<ManualSessionClock>();
    auto session = MakeSession(clock);
    session->SetIPAddress(serverAddress);
    auto first = std::make_shared<KilnQuarnUDPClient>();
    ClientSessionMessageHandler handler(session, std::make_shared<TestFactory>(), first,
                                        std::make_shared<RecordingLogger>());
    ASSERT_TRUE(handler.Init(0, ProtocolIds::QZ));
    handler.Start();
    std::vector<uint8_t> buffer(4096);
    // Each pass is due a second after the last; returns the port its first datagram came from.
    const auto passFrom = [&] {
        clock->Advance(1000);
        EXPECT_GE(handler.Send(), 1);
        // The session runs on virtual time but the socket does not, so this waits up to two real
        // seconds for the datagram.
        const ReceiveResult got = serverSocket->Receive(buffer, 2000);
        EXPECT_EQ(got.status, ReceiveResult::Status::Datagram);
        // A pass may send several datagrams. Draining the rest without waiting keeps them from
        // being taken for the first datagram of the next pass.
        while (serverSocket->Receive(buffer, 0).status == ReceiveResult::Status::Datagram) {
        }
        return got.from.port;
    };
    const uint16_t oldPort = first->IPEndPoint()->port;
    // Two passes before the notice and two after show that the port changes with the notice and
    // otherwise stays put.
    EXPECT_EQ(passFrom(), oldPort);
    EXPECT_EQ(passFrom(), oldPort);

    auto server = MakeSession(clock);
    handler.Receive(PacketFrom(*server, UDPBaseWrongServerMessage(), serverAddress));
    const auto now = std::dynamic_pointer_cast<KilnQuarnUDPClient>(handler.Client());
    ASSERT_NE(now, first);
    const uint16_t newPort = now->IPEndPoint()->port;
    EXPECT_EQ(passFrom(), newPort);
    EXPECT_EQ(passFrom(), newPort);

    auto stranger = IDatagramSocketFactory::System()->Create();
    stranger->Bind(UDPEndpoint::Loopback(0));
    // This command has valid ids and a valid proof from the server's session; its sending socket
    // is what sets it apart from the one sent next.
    auto forged = std::make_shared<Command>(41);
    server->CreateHeaderFor(*forged);
    stranger->SendTo(Datagram(*forged), UDPEndpoint::Loopback(newPort));
    auto command = std::make_shared<Command>(42);
    server->CreateHeaderFor(*command);
    serverSocket->SendTo(Datagram(*command), UDPEndpoint::Loopback(newPort));
    int32_t taken = 0;
    // The datagram crosses a real socket and takes some time to arrive, so the loop polls for up
    // to about two seconds (200 tries of 10 ms) and stops at the first packet.
    for (int attempt = 0; attempt < 200 && taken == 0; ++attempt) {
        taken = handler.Receive();
        if (taken == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(taken, 1);
    // Zero here means the stranger's datagram was not even offered to the session: had it come
    // through the socket, the session's source check would have counted it.
    EXPECT_EQ(session->debugStats.packetsDroppedWrongSourceAddress, 0);
    const auto received = handler.GetReceivedMessages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]->GetMessagePayloadType(), command->GetMessagePayloadType());
}

}  // namespace
