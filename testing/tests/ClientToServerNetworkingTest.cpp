// The phone's live race networking against a bare server socket that speaks for the race
// server with a mirror of the phone's session.

#include "net/realtime/race/ClientToServerNetworking.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <utility>
#include <vector>

#include "base/Exceptions.h"
#include "net/realtime/race/CarFinishedSector.h"
#include "net/realtime/race/QZMessageTypes.h"
#include "net/realtime/transport/DatagramSocket.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/UDPBaseRedirectMessage.h"
#include "testing/Datagrams.h"
#include "testing/RaceLinkRig.h"
#include "net/realtime/codec/testing/RecordingLogger.h"

namespace pitlune::testing {
namespace {

using namespace Quarn::Core::UDP;
using QZSimulation::ClientToServerNetworking;
using QZSimulation::QZMessageTypes;
using QZSimulation::Messages::CarFinishedSector;

constexpr const char* kSecret = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* kServerId = "PITLUNE1";
constexpr auto kWait = std::chrono::milliseconds(2000);

std::shared_ptr<SessionInfo> Session(std::string_view serverId, uint8_t sessionId, uint16_t playerId,
                                     std::shared_ptr<ISessionClock> clock) {
    auto session = std::make_shared<SessionInfo>(ProtocolIds::QZ, 6, ProofOfIdentity::ServerIdFromText(serverId),
                                                 sessionId, playerId, true, std::move(clock));
    session->SetSecret(kSecret);
    return session;
}

// The race server's end as one socket: what it sends carries headers from a mirror of the
// phone's session, as the server's own session would make them.
class ServerPeer {
public:
    ServerPeer() : m_socket(IDatagramSocketFactory::System()->Create()) {
        m_socket->Bind(UDPEndpoint::Loopback(0));
        endpoint = *m_socket->LocalEndpoint();
    }
    ~ServerPeer() { m_socket->Close(); }

    // Returns the bytes sent.
    int64_t Send(SessionInfo& mirror, const UDPMessageBase& message, const UDPEndpoint& to) {
        return static_cast<int64_t>(m_socket->SendTo(DatagramFrom(mirror, message), to));
    }
    // The header of the next datagram from the phone, if one comes.
    std::optional<QuarnUDPProtocolHeader> ReceiveHeader() {
        std::vector<uint8_t> buffer(4096);
        const ReceiveResult r = m_socket->Receive(buffer, 2000);
        if (r.status != ReceiveResult::Status::Datagram) return std::nullopt;
        ByteArrayReader reader(std::span<const uint8_t>(buffer).first(r.size));
        return QuarnUDPProtocolHeader(reader);
    }

    UDPEndpoint endpoint;

private:
    std::unique_ptr<IDatagramSocket> m_socket;
};

class RecordingReceiver final : public IClientNetworkReceiver {
public:
    int32_t PlayerTeamIndex() const override { return 0; }
    void HandleNetworkMessage(const std::shared_ptr<UDPMessageBase>& request) override {
        received.push_back(request);
        if (static_cast<int32_t>(received.size()) == throwOn) throw base::InvalidOperationException("receiver failed");
    }
    std::vector<QZMessageTypes> Types() const {
        std::vector<QZMessageTypes> types;
        for (const auto& m : received) types.push_back(static_cast<QZMessageTypes>(m->GetMessagePayloadType()));
        return types;
    }
    std::vector<std::shared_ptr<UDPMessageBase>> received;
    int32_t throwOn = 0;  // 1-based position of the message that throws; 0: none
};

struct PhoneFixture {
    explicit PhoneFixture(IClientNetworkReceiver* receiver = nullptr) {
        auto session = Session(kServerId, 5, 2, clock);
        session->SetUpdateRequestPerSecond(5);
        session->SetIPAddress(server.endpoint);
        networking = std::make_unique<ClientToServerNetworking>(receiver, session, udp, log,
                                                                [this](const std::string& e) { errors.push_back(e); });
    }
    UDPEndpoint PhoneEndpoint() const { return UDPEndpoint::Loopback(networking->Handler()->Client()->IPEndPoint()->port); }
    // Sends from the server and updates the phone until its session has taken the packet.
    void Deliver(SessionInfo& from, const UDPMessageBase& message) {
        const auto session = networking->GetSessionInfo();
        const int32_t before = session->debugStats.totalPacketsReceived;
        server.Send(from, message, PhoneEndpoint());
        ASSERT_TRUE(WaitUntil(
            [&] {
                networking->Update();
                return session->debugStats.totalPacketsReceived > before;
            },
            kWait));
    }

    std::shared_ptr<ManualSessionClock> clock = std::make_shared<ManualSessionClock>();
    std::shared_ptr<RecordingLogger> log = std::make_shared<RecordingLogger>();
    std::shared_ptr<KilnQuarnUDPClient> udp = std::make_shared<KilnQuarnUDPClient>();
    ServerPeer server;
    std::shared_ptr<SessionInfo> mirror = Session(kServerId, 5, 2, clock);
    std::unique_ptr<ClientToServerNetworking> networking;
    std::vector<std::string> errors;
};

CarFinishedSector Sector(float time) { return CarFinishedSector(1, 0, 1, time); }

TEST(ClientToServerNetworkingTest, RefusesASessionItCannotUseBeforeBindingAnything) {
    auto log = std::make_shared<RecordingLogger>();
    auto udp = std::make_shared<KilnQuarnUDPClient>();
    const auto Build = [&](std::shared_ptr<SessionInfo> session, std::shared_ptr<IQuarnUDPClient> client) {
        ClientToServerNetworking networking(nullptr, std::move(session), std::move(client), log, nullptr);
    };
    try {
        Build(nullptr, udp);
        ADD_FAILURE() << "a null session was accepted";
    } catch (const base::ArgumentNullException& e) {
        EXPECT_STREQ(e.what(), "Trying to construct ClientToServerNetworking with a null SessionInfo");
    }
    try {
        Build(Session(kServerId, 5, 2, nullptr), udp);
        ADD_FAILURE() << "a session without a remote address was accepted";
    } catch (const base::ArgumentNullException& e) {
        EXPECT_STREQ(e.what(), "Trying to construct ClientToServerNetworking with a null SessionInfo.remoteAddress");
    }
    EXPECT_FALSE(udp->IsInitialised());
    auto addressed = Session(kServerId, 5, 2, nullptr);
    addressed->SetIPAddress(UDPEndpoint::Loopback(9));
    EXPECT_THROW(Build(addressed, nullptr), base::ArgumentNullException);
}

TEST(ClientToServerNetworkingTest, ConstructionBindsASystemPortWithoutStarting) {
    PhoneFixture phone;
    EXPECT_TRUE(phone.udp->IsInitialised());
    ASSERT_TRUE(phone.udp->IPEndPoint());
    EXPECT_NE(phone.udp->IPEndPoint()->port, 0);
    EXPECT_FALSE(phone.udp->IsAlive());
    EXPECT_EQ(phone.networking->GetSessionInfo()->playerId, 2);
}

// A phone UDP client without a socket: one receive hands out every packet the test queued,
// and what it is given to send is kept.
class QueuedUDPClient final : public IQuarnUDPClient {
public:
    bool Init(int32_t, ProtocolIds protocolId, IUDPConnectionManager*, uint8_t sessionId, uint16_t playerId,
              std::shared_ptr<IQuarnUDPLogger>) override {
        m_protocolId = static_cast<uint8_t>(protocolId);
        m_id = {sessionId, playerId};
        return true;
    }
    bool Start() override { return true; }
    void Stop() override { stopped = true; }
    bool Send(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) override {
        if (stopped) return false;
        session.TrackSent(session.Now(), message);
        sent.push_back(message->GetMessagePayloadType());
        return true;
    }
    std::future<bool> SendAsync(const std::shared_ptr<UDPMessageBase>&, SessionInfo&) override {
        throw base::NotImplementedException();
    }
    std::vector<ReceivedPacket> GetMessages() override { return std::exchange(queued, {}); }
    std::pair<uint8_t, uint16_t> GetId() const override { return m_id; }
    uint8_t ProtocolId() const override { return m_protocolId; }
    std::optional<UDPEndpoint> IPEndPoint() const override { return UDPEndpoint::Loopback(45001); }

    std::vector<ReceivedPacket> queued;
    std::vector<int32_t> sent;
    bool stopped = false;

private:
    std::pair<uint8_t, uint16_t> m_id;
    uint8_t m_protocolId = 0;
};

struct QueuedPhone {
    explicit QueuedPhone(IClientNetworkReceiver* receiver) {
        auto session = Session(kServerId, 5, 2, clock);
        session->SetIPAddress(kServer);
        networking = std::make_unique<ClientToServerNetworking>(receiver, session, udp, log, nullptr);
        networking->Start();
    }
    // The server's next packet, waiting for the phone's next receive.
    void Queue(const UDPMessageBase& message) {
        udp->queued.push_back(ReceivedPacket::FromDatagram(DatagramFrom(*mirror, message), kServer));
    }

    static inline const UDPEndpoint kServer = UDPEndpoint::Loopback(45002);
    std::shared_ptr<ManualSessionClock> clock = std::make_shared<ManualSessionClock>();
    std::shared_ptr<RecordingLogger> log = std::make_shared<RecordingLogger>();
    std::shared_ptr<QueuedUDPClient> udp = std::make_shared<QueuedUDPClient>();
    std::shared_ptr<SessionInfo> mirror = Session(kServerId, 5, 2, clock);
    std::unique_ptr<ClientToServerNetworking> networking;
};

TEST(ClientToServerNetworkingTest, AThrowingReceiverStillGetsTheRestAndTheUpdateStillSends) {
    RecordingReceiver receiver;
    receiver.throwOn = 2;
    QueuedPhone phone(&receiver);
    for (float time : {1.0f, 2.0f, 3.0f}) phone.Queue(Sector(time));

    phone.networking->Update();

    ASSERT_EQ(receiver.received.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(dynamic_cast<const CarFinishedSector&>(*receiver.received[i]).RaceTime, static_cast<float>(i + 1));
    EXPECT_EQ(phone.log->Count(RecordingLogger::Level::Error, "receiver failed"), 1u);
    EXPECT_FALSE(phone.udp->sent.empty()) << "the update sent nothing";
}

TEST(ClientToServerNetworkingTest, WithoutAReceiverMessagesAreDroppedUntilOneIsSet) {
    QueuedPhone phone(nullptr);
    phone.Queue(Sector(1.0f));
    phone.networking->Update();
    EXPECT_FALSE(phone.udp->sent.empty()) << "the update sent nothing";

    RecordingReceiver receiver;
    phone.networking->SetClient(receiver);
    phone.Queue(Sector(2.0f));
    phone.networking->Update();
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(dynamic_cast<const CarFinishedSector&>(*receiver.received[0]).RaceTime, 2.0f);
}

TEST(ClientToServerNetworkingTest, FollowsOneRedirectOnANewSocketAndTellsTheReceiverOnce) {
    RecordingReceiver receiver;
    PhoneFixture phone(&receiver);
    phone.networking->Start();
    const auto oldHandler = phone.networking->Handler();
    const uint16_t oldPort = phone.PhoneEndpoint().port;

    phone.Deliver(*phone.mirror, UDPBaseRedirectMessage(7, 3, "NEWSRV01", 200));

    EXPECT_EQ(receiver.Types(), std::vector<QZMessageTypes>{QZMessageTypes::Redirect});
    ASSERT_NE(phone.networking->Handler(), oldHandler);
    const auto session = phone.networking->GetSessionInfo();
    EXPECT_TRUE(SessionInfo::ServerIdEquals(session->sessionServerId, std::string_view("NEWSRV01")));
    EXPECT_EQ(session->sessionID, 3);
    EXPECT_EQ(session->playerId, 7);
    EXPECT_EQ(session->Secret(), kSecret);
    EXPECT_NE(phone.PhoneEndpoint().port, oldPort);
    EXPECT_TRUE(phone.udp->IsStopped()) << "the old socket stays open";

    // The new session announces itself to the same server address under its new identity.
    std::optional<QuarnUDPProtocolHeader> header;
    for (int i = 0; i < 5 && !(header && header->playerId == 7); ++i) header = phone.server.ReceiveHeader();
    ASSERT_TRUE(header && header->playerId == 7);
    EXPECT_EQ(header->sessionID, 3);

    // A second redirect is not followed: no notice, same handler, same socket.
    auto mirror = Session("NEWSRV01", 3, 7, phone.clock);
    const uint16_t newPort = phone.PhoneEndpoint().port;
    const auto handler = phone.networking->Handler();
    phone.Deliver(*mirror, UDPBaseRedirectMessage(8, 4, "THIRDSV1", 200));
    EXPECT_EQ(receiver.Types(), std::vector<QZMessageTypes>{QZMessageTypes::Redirect});
    EXPECT_EQ(phone.networking->Handler(), handler);
    EXPECT_EQ(phone.PhoneEndpoint().port, newPort);
}

// Sockets that bind and send but fail every receive with one error.
class FailingSockets final : public IDatagramSocketFactory {
public:
    explicit FailingSockets(SocketError error) : m_error(error) {}
    std::unique_ptr<IDatagramSocket> Create() override { return std::make_unique<Socket>(m_error); }

private:
    class Socket final : public IDatagramSocket {
    public:
        explicit Socket(SocketError error) : m_error(error) {}
        void Bind(const UDPEndpoint&) override {}
        std::optional<UDPEndpoint> LocalEndpoint() const override { return UDPEndpoint::Loopback(45000); }
        std::size_t SendTo(std::span<const uint8_t> datagram, const UDPEndpoint&) override { return datagram.size(); }
        ReceiveResult Receive(std::span<uint8_t>, int32_t) override { throw SocketException(m_error, "receive failed"); }
        void Close() override {}

    private:
        SocketError m_error;
    };
    SocketError m_error;
};

struct StopCase {
    SocketError error;
    const char* line;
};

class ClientToServerNetworkingStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(ClientToServerNetworkingStopTest, ReportsWhatEndedTheReceiveThreadAndStops) {
    auto log = std::make_shared<RecordingLogger>();
    auto udp = std::make_shared<KilnQuarnUDPClient>(std::make_shared<FailingSockets>(GetParam().error));
    auto session = Session(kServerId, 5, 2, nullptr);
    session->SetIPAddress(UDPEndpoint::Loopback(9));
    ClientToServerNetworking networking(nullptr, session, udp, log, nullptr);
    networking.Start();
    ASSERT_TRUE(WaitUntil([&] { return networking.Handler()->ReceiveThreadException() != nullptr; }, kWait));

    networking.Stop();

    EXPECT_EQ(log->Count(RecordingLogger::Level::Error, GetParam().line), 1u);
    EXPECT_TRUE(udp->IsStopped());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ClientToServerNetworkingStopTest,
    ::testing::Values(StopCase{SocketError::NotConnected, "Socket Exception handled with socket error code NotConnected."},
                      StopCase{SocketError::Shutdown, "Socket Exception handled with socket error code Shutdown."},
                      StopCase{SocketError::NetworkDown, "Socket Exception handled with socket error code NetworkDown."},
                      StopCase{SocketError::ConnectionReset, "SocketException: receive failed"}));

TEST(ClientToServerNetworkingStopTest, AQuietStopOnlyStops) {
    PhoneFixture phone;
    phone.networking->Start();
    phone.networking->Stop();
    EXPECT_TRUE(phone.udp->IsStopped());
    EXPECT_EQ(phone.log->Count(RecordingLogger::Level::Error, ""), 0u);
}

}  // namespace
}  // namespace pitlune::testing
