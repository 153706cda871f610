// A live race's traffic on loopback, three ways in one run: our session layer (proved
// reliable commands acknowledged through the 32-bit history, newest-only unreliable ticks),
// plain UDP sendto/recvfrom echoing the same datagrams, and ENet doing the same exchange.
// Both ends run on the benchmark's one thread over real sockets, so the time and CPU counted
// are those of both ends together. Send pacing is taken out: the sessions' virtual clock is
// moved past the send interval before each pass, so a round trip is the layer's cost alone.
//
// Each benchmark reports packets per second, round-trip percentiles (the request/ack
// exchanges) and CPU per packet. After them the exchanges run again in many short interleaved
// rounds, and the summary gives their medians and the ratios from those (a single run swings
// with the host's moments; the medians of interleaved rounds do not), the threaded clients'
// delivery delays, the cost of one race step and of one session's tick, and from those how
// many live races one core can step at 30 Hz.

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ctime>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/realtime/race/ClientToLocalServerNetworking.h"
#include "net/realtime/race/DummyClient.h"
#include "net/realtime/race/QZUDPMessageFactory.h"
#include "net/realtime/race/RaceTickFast.h"
#include "net/realtime/race/SetPitState.h"
#include "net/realtime/codec/ByteWriter.h"
#include "net/realtime/transport/DatagramSocket.h"
#include "net/realtime/transport/IQuarnUDPClient.h"
#include "net/realtime/codec/NullLogger.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/ServerQuarnUDPClient.h"
#include "net/realtime/transport/ServerSessionMessageHandler.h"
#include "net/realtime/transport/SessionClock.h"
#include "race/instance/ServerRace.h"
#include "testing/LiveRaceInit.h"

namespace {

using namespace Quarn::Core::UDP;
using Clock = std::chrono::steady_clock;

constexpr int kCars = 24;
constexpr const char* kSecret = "0f8fad5b-d9cb-469f-a165-70867728950e";

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What one benchmark measured, for the summary.
struct Result {
    double packetsPerSecond = 0.0;
    double cpuMicrosPerPacket = 0.0;
    // With every datagram counted, the peer's own (a keep-alive) included; 0 when it sends none.
    double cpuMicrosPerDatagram = 0.0;
    double p50 = 0.0, p90 = 0.0, p99 = 0.0;  // round trips, microseconds
};
std::map<std::string, Result> g_results;

// Counts, times and CPU of one benchmark run; `packets` datagrams per iteration.
class Meter {
public:
    explicit Meter(int packetsPerIteration) : m_packets(packetsPerIteration) { m_rtts.reserve(1 << 16); }
    void Begin() { m_wall = Clock::now(), m_cpu = CpuSeconds(); }
    // Datagrams sent besides the `packets` of each iteration.
    void Extra(int64_t datagrams) { m_extra += datagrams; }
    void RoundTrip(Clock::time_point from) {
        m_rtts.push_back(std::chrono::duration<double, std::micro>(Clock::now() - from).count());
    }
    void End(benchmark::State& state, const std::string& name) {
        const Result r = Finish(static_cast<double>(state.iterations()));
        if (r.cpuMicrosPerDatagram > 0.0) state.counters["cpu_us/datagram"] = r.cpuMicrosPerDatagram;
        if (r.p50 > 0.0) {
            state.counters["rtt_p50_us"] = r.p50;
            state.counters["rtt_p90_us"] = r.p90;
            state.counters["rtt_p99_us"] = r.p99;
        }
        state.counters["packets/s"] = r.packetsPerSecond;
        state.counters["cpu_us/packet"] = r.cpuMicrosPerPacket;
        g_results[name] = r;
    }
    // The figures of `iterations` iterations since Begin; the meter can then begin again.
    Result Finish(double iterations, double (*cpuSeconds)() = CpuSeconds) {
        const double wall = std::chrono::duration<double>(Clock::now() - m_wall).count();
        const double cpu = cpuSeconds() - m_cpu;
        const double packets = iterations * m_packets;
        Result r;
        r.packetsPerSecond = packets / wall;
        r.cpuMicrosPerPacket = cpu * 1e6 / packets;
        if (m_extra > 0) r.cpuMicrosPerDatagram = cpu * 1e6 / (packets + static_cast<double>(m_extra));
        if (!m_rtts.empty()) {
            std::sort(m_rtts.begin(), m_rtts.end());
            const auto at = [&](double q) { return m_rtts[static_cast<std::size_t>(q * static_cast<double>(m_rtts.size() - 1))]; };
            r.p50 = at(0.50), r.p90 = at(0.90), r.p99 = at(0.99);
        }
        m_rtts.clear();
        m_extra = 0;
        return r;
    }
    // The same as Begin with the thread's own CPU clock, for the interleaved rounds.
    void BeginWith(double (*cpuSeconds)()) { m_wall = Clock::now(), m_cpu = cpuSeconds(); }

private:
    int m_packets;
    int64_t m_extra = 0;
    std::vector<double> m_rtts;
    Clock::time_point m_wall;
    double m_cpu = 0.0;
};

std::shared_ptr<QZSimulation::Messages::RaceTickFast> FullTick() {
    auto records = std::make_shared<QZSimulation::Messages::RaceTickFast::Records>();
    for (int i = 0; i < kCars; ++i) {
        QZSimulation::Messages::CarTickFast car;
        car.index = static_cast<uint8_t>(i);
        car.Yaw = -3.0f + 0.25f * static_cast<float>(i);
        car.NextSpan = static_cast<int16_t>(100 + 7 * i);
        car.WorldPosX = -800.0f + 65.0f * static_cast<float>(i);
        car.WorldPosY = 420.0f - 31.0f * static_cast<float>(i);
        car.VelocityX = 55.0f - 2.5f * static_cast<float>(i);
        car.RaceRank = static_cast<uint8_t>(i + 1);
        records->push_back(car);
    }
    return std::make_shared<QZSimulation::Messages::RaceTickFast>(records, 123.25f);
}


// A session's socket, sent on and read by the benchmark's thread. In memory (a port given),
// there is no socket: each datagram is copied straight into the peer's inbox, so that what is
// timed is the session layer alone.
class SocketClient final : public IQuarnUDPClient {
public:
    explicit SocketClient(uint16_t memoryPort = 0) : m_memoryEndpoint(UDPEndpoint::Loopback(memoryPort)) {
        if (memoryPort != 0) return;
        m_socket = IDatagramSocketFactory::System()->Create();
        m_socket->Bind(UDPEndpoint::Loopback(0));
    }
    void ConnectInMemory(SocketClient& peer) { m_peer = &peer; }
    // The phone's side: its socket is connected to the session's address before it sends
    // there, as the phone's client connects its own (the server's side serves many phones and
    // is not connected).
    void ConnectToRemote() { m_connectsToRemote = true; }
    bool Init(int32_t, ProtocolIds, IUDPConnectionManager*, uint8_t, uint16_t, std::shared_ptr<IQuarnUDPLogger>) override { return true; }
    bool Start() override { return true; }
    void Stop() override {}
    bool Send(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) override {
        // The address as the real clients read it: through the session's pointer, no copy.
        const UDPEndpoint* to = session.RemoteAddressPointer();
        if (!to) return false;
        if (m_connectsToRemote && m_socket && !(m_connectedTo == *to)) {
            m_socket->Connect(*to);
            m_connectedTo = *to;
        }
        session.TrackSent(session.Now(), message);
        pitlune::ByteWriter writer(m_out);
        message->SerializeHeader(writer);
        message->Serialize(writer);
        const auto datagram = std::span<const uint8_t>(m_out.data(), static_cast<std::size_t>(writer.Count()));
        if (m_peer)
            m_peer->Deliver(datagram, m_memoryEndpoint);
        else
            m_socket->SendTo(datagram, *to);
        return true;
    }
    std::future<bool> SendAsync(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) override {
        std::promise<bool> sent;
        sent.set_value(Send(message, session));
        return sent.get_future();
    }
    std::vector<ReceivedPacket> GetMessages() override { return {}; }
    std::pair<uint8_t, uint16_t> GetId() const override { return {3, 1}; }
    uint8_t ProtocolId() const override { return 2; }
    std::optional<UDPEndpoint> IPEndPoint() const override {
        return m_socket ? m_socket->LocalEndpoint() : std::optional<UDPEndpoint>(m_memoryEndpoint);
    }

    // Waits for one datagram and hands it to the handler.
    bool ReceiveInto(DefaultSessionMessageHandler& handler, int32_t timeoutMilliseconds = 1000) {
        if (!m_socket) {
            if (m_inboxTaken == m_inboxCount) return false;
            const Inbox& in = m_inbox[m_inboxTaken++ % m_inbox.size()];
            handler.ReceivePacket(ReceivedPacket::FromDatagram(std::span<const uint8_t>(in.bytes).first(in.size), in.from));
            return true;
        }
        const ReceiveResult got = m_socket->Receive(m_in, timeoutMilliseconds);
        if (got.status != ReceiveResult::Status::Datagram) return false;
        handler.ReceivePacket(ReceivedPacket::FromDatagram(std::span<const uint8_t>(m_in).first(got.size), got.from));
        return true;
    }

private:
    struct Inbox {
        std::vector<uint8_t> bytes = std::vector<uint8_t>(4096);
        std::size_t size = 0;
        UDPEndpoint from;
    };
    void Deliver(std::span<const uint8_t> datagram, const UDPEndpoint& from) {
        Inbox& in = m_inbox[m_inboxCount++ % m_inbox.size()];
        std::copy(datagram.begin(), datagram.end(), in.bytes.begin());
        in.size = datagram.size();
        in.from = from;
    }

    std::unique_ptr<IDatagramSocket> m_socket;
    std::vector<uint8_t> m_out = std::vector<uint8_t>(4096);
    std::vector<uint8_t> m_in = std::vector<uint8_t>(4096);
    UDPEndpoint m_memoryEndpoint;
    SocketClient* m_peer = nullptr;
    bool m_connectsToRemote = false;
    UDPEndpoint m_connectedTo;
    std::vector<Inbox> m_inbox = std::vector<Inbox>(8);
    std::size_t m_inboxCount = 0, m_inboxTaken = 0;
};

// The session handler with its send passes driven by the benchmark instead of a thread.
class SteppedHandler final : public ServerSessionMessageHandler {
public:
    using ServerSessionMessageHandler::ServerSessionMessageHandler;
    void Start() override {}
    // The session a pass sends for, read as the phone's and the server's send passes read it
    // (no lock, no reference count).
    using ServerSessionMessageHandler::CurrentSession;
};

// A payload the session layer carries as it is, the size of a full tick: the session's own
// cost without the race's coding of its 24 car records (ENet and plain UDP carry opaque bytes).
class OpaqueTick final : public ClonableMessage<OpaqueTick, UDPUnreliableMessageBase> {
public:
    static constexpr int32_t k_type = 200;
    std::vector<uint8_t> bytes;
    int32_t GetMessagePayloadType() const override { return k_type; }
    int32_t GetProtocolId() const override { return 2; }
    int32_t GetMessageSizeBytes() const override { return static_cast<int32_t>(bytes.size()); }
    void Serialize(pitlune::ByteWriter& writer) const override { writer.Write(std::span<const uint8_t>(bytes)); }
    void Deserialize(ByteArrayReader& reader) override { bytes = reader.ReadBytes(reader.GetBytesLeft()); }
};

// The race protocol's factory, and the opaque tick besides.
class BenchFactory final : public UDPMessageFactory {
public:
    std::shared_ptr<UDPMessageBase> DeserializeMessage(int32_t type, ByteArrayReader& reader) const override {
        if (type != OpaqueTick::k_type) return m_race.DeserializeMessage(type, reader);
        auto tick = std::make_shared<OpaqueTick>();
        tick->Deserialize(reader);
        return tick;
    }

private:
    QZSimulation::QZUDPMessageFactory m_race;
};

// A phone's session and the server's, each over its own socket, on one virtual clock.
struct SessionPair {
    explicit SessionPair(bool inMemory = false) {
        for (auto* side : {&phone, &server}) {
            auto info = std::make_shared<SessionInfo>(ProtocolIds::QZ, QZSimulation::QZUDPMessageFactory::c_ProtocolVersion,
                                                      ProofOfIdentity::ServerIdFromText("RACE0042"), 3, 1, true, clock);
            info->SetSecret(kSecret);
            auto client = std::make_shared<SocketClient>(inMemory ? (side == &phone ? 47001 : 47002) : 0);
            (side == &phone ? phoneSocket : serverSocket) = client;
            *side = std::make_shared<SteppedHandler>(info, std::make_shared<BenchFactory>(), client,
                                                     std::make_shared<NullLogger>());
        }
        if (inMemory) phoneSocket->ConnectInMemory(*serverSocket), serverSocket->ConnectInMemory(*phoneSocket);
        phoneSocket->ConnectToRemote();
        // The phone knows the server's address; the server learns the phone's from its first
        // proved command.
        phone->GetSessionInfo()->SetIPAddress(*serverSocket->IPEndPoint());
        auto hello = std::make_shared<QZSimulation::Messages::SetPitState>(0, pitlune::ETyreType::Soft);
        const auto handle = phone->QueueSendMessageWithHandle(hello);
        Pass(*phone, *phoneSocket);
        serverSocket->ReceiveInto(*server);
        server->GetReceivedMessages();
        Pass(*server, *serverSocket);
        while (!handle->WasReceived() && phoneSocket->ReceiveInto(*phone)) {
        }
        if (!handle->WasReceived()) throw std::runtime_error("the sessions did not connect");
    }
    // One send pass, due at once, into a list kept from pass to pass as the clients keep theirs.
    int Pass(SteppedHandler& side, SocketClient& socket) {
        clock->Advance(40);
        SessionInfo& session = side.CurrentSession();
        side.GetMessagesToSend(pass);
        int sent = 0;
        for (const auto& message : pass) sent += socket.Send(message, session) ? 1 : 0;
        pass.clear();
        return sent;
    }
    // What arrived, into a list kept from drain to drain as the race's networking keeps its own.
    const DefaultSessionMessageHandler::MessageList& Drain(DefaultSessionMessageHandler& side) {
        side.GetReceivedMessages(received);
        return received;
    }

    DefaultSessionMessageHandler::MessageList pass, received;

    std::shared_ptr<ManualSessionClock> clock = std::make_shared<ManualSessionClock>();
    std::shared_ptr<SteppedHandler> phone, server;
    std::shared_ptr<SocketClient> phoneSocket, serverSocket;
};

// Each exchange is set up once and stepped: one iteration of a benchmark, or of a round of the
// interleaved summary. A step that returns false lost a datagram.
struct SessionReliableExchange {
    static constexpr int k_packets = 2;
    explicit SessionReliableExchange(bool inMemory) : pair(inMemory) {}
    bool Step(Meter& meter) {
        const auto start = Clock::now();
        const auto handle = pair.phone->QueueSendMessageWithHandle(command);
        pair.Pass(*pair.phone, *pair.phoneSocket);
        pair.serverSocket->ReceiveInto(*pair.server);
        benchmark::DoNotOptimize(pair.Drain(*pair.server));
        // The server's next pass carries the acknowledgement (in its keep-alive when idle).
        pair.Pass(*pair.server, *pair.serverSocket);
        while (!handle->WasReceived())
            if (!pair.phoneSocket->ReceiveInto(*pair.phone)) return false;
        meter.RoundTrip(start);
        return true;
    }
    SessionPair pair;
    std::shared_ptr<UDPMessageBase> command = std::make_shared<QZSimulation::Messages::SetPitState>(1, pitlune::ETyreType::Hard);
};

template <typename Exchange, typename... Args>
void RunExchange(benchmark::State& state, const std::string& name, Args&&... args) {
    Exchange exchange(std::forward<Args>(args)...);
    Meter meter(Exchange::k_packets);
    meter.Begin();
    for (auto _ : state)
        if (!exchange.Step(meter)) state.SkipWithError("a datagram was lost");
    meter.End(state, name);
}

void SessionReliableCommand(benchmark::State& state, bool inMemory, const std::string& name) {
    RunExchange<SessionReliableExchange>(state, name, inMemory);
}

void BM_Session_ReliableCommand(benchmark::State& state) { SessionReliableCommand(state, false, "session reliable"); }
// The session layer's own share: the same exchange with the datagrams handed over in memory.
void BM_Session_ReliableCommand_InMemory(benchmark::State& state) {
    SessionReliableCommand(state, true, "session reliable in memory");
}

std::size_t TickDatagramSize();

struct SessionTickExchange {
    static constexpr int k_packets = 1;
    SessionTickExchange(std::shared_ptr<UDPMessageBase> message, bool inMemory) : pair(inMemory), tick(std::move(message)) {}
    bool Step(Meter& meter) {
        pair.server->QueueSendMessage(tick);
        pair.Pass(*pair.server, *pair.serverSocket);
        const bool arrived = pair.phoneSocket->ReceiveInto(*pair.phone);
        benchmark::DoNotOptimize(pair.Drain(*pair.phone));
        // The phone's keep-alive, so the server's session does not time out.
        if (++n % 16 == 0) {
            meter.Extra(pair.Pass(*pair.phone, *pair.phoneSocket));
            pair.serverSocket->ReceiveInto(*pair.server);
            pair.Drain(*pair.server);
        }
        return arrived;
    }
    SessionPair pair;
    std::shared_ptr<UDPMessageBase> tick;
    int64_t n = 0;
};

void SessionTickStream(benchmark::State& state, const std::shared_ptr<UDPMessageBase>& tick, const std::string& name,
                       bool inMemory = false) {
    RunExchange<SessionTickExchange>(state, name, tick, inMemory);
}

void BM_Session_TickStream(benchmark::State& state) { SessionTickStream(state, FullTick(), "session ticks"); }

std::shared_ptr<UDPMessageBase> OpaqueFullTick() {
    auto tick = std::make_shared<OpaqueTick>();
    tick->bytes.assign(TickDatagramSize() - 42, 0x5a);
    return tick;
}

void BM_Session_OpaqueTickStream(benchmark::State& state) { SessionTickStream(state, OpaqueFullTick(), "session opaque ticks"); }

void BM_Session_OpaqueTickStream_InMemory(benchmark::State& state) {
    SessionTickStream(state, OpaqueFullTick(), "session opaque ticks in memory", true);
}

// The same datagram sizes as the session layer puts on the wire.
std::size_t CommandDatagramSize() { return 42 + 4; }
std::size_t TickDatagramSize() {
    std::vector<uint8_t> buffer(4096);
    pitlune::ByteWriter writer(buffer);
    FullTick()->Serialize(writer);
    return 42 + static_cast<std::size_t>(writer.Count());
}

struct PlainPair {
    PlainPair() {
        for (int* fd : {&a, &b}) {
            *fd = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in any{};
            any.sin_family = AF_INET;
            any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            bind(*fd, reinterpret_cast<sockaddr*>(&any), sizeof any);
        }
        socklen_t length = sizeof addressB;
        getsockname(b, reinterpret_cast<sockaddr*>(&addressB), &length);
        length = sizeof addressA;
        getsockname(a, reinterpret_cast<sockaddr*>(&addressA), &length);
    }
    ~PlainPair() { close(a), close(b); }
    int a = -1, b = -1;
    sockaddr_in addressA{}, addressB{};
    std::vector<uint8_t> buffer = std::vector<uint8_t>(4096, 0x5a);
};

struct PlainEchoExchange {
    static constexpr int k_packets = 2;
    bool Step(Meter& meter) {
        const auto start = Clock::now();
        sendto(pair.a, pair.buffer.data(), size, 0, reinterpret_cast<sockaddr*>(&pair.addressB), sizeof pair.addressB);
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const auto got = recvfrom(pair.b, pair.buffer.data(), pair.buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
        sendto(pair.b, pair.buffer.data(), static_cast<std::size_t>(got), 0, reinterpret_cast<sockaddr*>(&from), length);
        const auto back = recvfrom(pair.a, pair.buffer.data(), pair.buffer.size(), 0, nullptr, nullptr);
        meter.RoundTrip(start);
        return got > 0 && back > 0;
    }
    PlainPair pair;
    std::size_t size = CommandDatagramSize();
};

struct PlainTickExchange {
    static constexpr int k_packets = 1;
    bool Step(Meter&) {
        sendto(pair.a, pair.buffer.data(), size, 0, reinterpret_cast<sockaddr*>(&pair.addressB), sizeof pair.addressB);
        const auto got = recvfrom(pair.b, pair.buffer.data(), pair.buffer.size(), 0, nullptr, nullptr);
        benchmark::DoNotOptimize(got);
        return got > 0;
    }
    PlainPair pair;
    std::size_t size = TickDatagramSize();
};

void BM_PlainUDP_Echo(benchmark::State& state) { RunExchange<PlainEchoExchange>(state, "plain reliable"); }

void BM_PlainUDP_TickStream(benchmark::State& state) { RunExchange<PlainTickExchange>(state, "plain ticks"); }

struct EnetPair {
    EnetPair() {
        if (enet_initialize() != 0) throw std::runtime_error("enet_initialize");
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = 0;
        server = enet_host_create(&address, 4, 2, 0, 0);
        ENetAddress bound{};
        enet_socket_get_address(server->socket, &bound);
        bound.host = address.host;
        client = enet_host_create(nullptr, 1, 2, 0, 0);
        toServer = enet_host_connect(client, &bound, 2, 0);
        ENetEvent event;
        while (!toClient || toServer->state != ENET_PEER_STATE_CONNECTED) {
            if (enet_host_service(server, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) toClient = event.peer;
            enet_host_service(client, &event, 1);
        }
    }
    ~EnetPair() {
        enet_host_destroy(client);
        enet_host_destroy(server);
        enet_deinitialize();
    }
    // Services a host until an event of that type arrives.
    static void Await(ENetHost* host, ENetEventType type) {
        ENetEvent event;
        for (;;) {
            if (enet_host_service(host, &event, 1) <= 0) continue;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (event.type == type) return;
        }
    }
    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    ENetPeer* toServer = nullptr;
    ENetPeer* toClient = nullptr;
    std::vector<uint8_t> payload = std::vector<uint8_t>(4096, 0x5a);
};

// ENet frees a reliable packet once its peer has acknowledged it.
bool g_enetAcknowledged = false;
void OnEnetPacketFreed(ENetPacket*) { g_enetAcknowledged = true; }

struct EnetReliableExchange {
    static constexpr int k_packets = 2;
    bool Step(Meter& meter) {
        const auto start = Clock::now();
        g_enetAcknowledged = false;
        ENetPacket* packet = enet_packet_create(pair.payload.data(), 4, ENET_PACKET_FLAG_RELIABLE);
        packet->freeCallback = OnEnetPacketFreed;
        enet_peer_send(pair.toServer, 0, packet);
        enet_host_flush(pair.client);
        EnetPair::Await(pair.server, ENET_EVENT_TYPE_RECEIVE);
        enet_host_flush(pair.server);  // sends the acknowledgement
        ENetEvent event;
        while (!g_enetAcknowledged) {
            // Taking in an acknowledgement raises no event: poll, or the call waits out its time-out.
            enet_host_service(pair.client, &event, 0);
            // ENet's own keep-alives are acknowledged by the server's side.
            if (!g_enetAcknowledged && enet_host_service(pair.server, &event, 0) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        }
        meter.RoundTrip(start);
        return true;
    }
    EnetPair pair;
};

struct EnetTickExchange {
    static constexpr int k_packets = 1;
    bool Step(Meter&) {
        enet_peer_send(pair.toClient, 1, enet_packet_create(pair.payload.data(), size, 0));
        enet_host_flush(pair.server);
        EnetPair::Await(pair.client, ENET_EVENT_TYPE_RECEIVE);
        return true;
    }
    EnetPair pair;
    std::size_t size = TickDatagramSize() - 42;
};

void BM_ENet_ReliableCommand(benchmark::State& state) { RunExchange<EnetReliableExchange>(state, "enet reliable"); }

void BM_ENet_TickStream(benchmark::State& state) { RunExchange<EnetTickExchange>(state, "enet ticks"); }

// Delivery delay of the real threaded clients: from the moment a datagram is sent on loopback
// to the moment the client has it for its session (queued for the phone's main thread, or
// handed to the server's connection manager). Only the delay is of interest here; the
// benchmark's thread spins while it waits.
std::vector<uint8_t> TickDatagram() {
    std::vector<uint8_t> datagram(TickDatagramSize(), 0x5a);
    datagram[0] = 2, datagram[1] = 6;  // the race protocol and its version
    return datagram;
}

class NullManager final : public IUDPConnectionManager {
public:
    void Receive(ReceivedPacket) override { arrived.store(Clock::now().time_since_epoch().count(), std::memory_order_release); }
    void IncrementInvalidMessages() override {}
    std::atomic<Clock::rep> arrived{0};
};

// The phone's receive worker as a 3 ms polling loop: the worker starts one receive whenever
// none is outstanding and then sleeps 3 ms; the receive completes on its own thread as soon
// as a datagram is there, queues it under the lock and clears the flag. Kept here so that the
// blocking worker the phone uses can be compared with it.
class PollingPhoneClient final : public QuarnUDPClientBase {
public:
    ~PollingPhoneClient() override { Stop(); }
    bool Start() override {
        m_worker = std::thread([this] { Worker(); });
        m_completion = std::thread([this] { Completion(); });
        return true;
    }
    void Stop() override {
        MarkStopped();
        m_wake.notify_all();
        if (m_worker.joinable()) m_worker.join();
        if (m_completion.joinable()) m_completion.join();
        QuarnUDPClientBase::Stop();
    }
    bool Send(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) override { return Transmit(message, session); }
    std::future<bool> SendAsync(const std::shared_ptr<UDPMessageBase>&, SessionInfo&) override { throw std::logic_error("phone sends synchronously"); }
    std::vector<ReceivedPacket> GetMessages() override {
        std::lock_guard lock(m_readLock);
        std::vector<ReceivedPacket> taken;
        taken.swap(m_toProcess);
        return taken;
    }

protected:
    std::string_view ClassName() const override { return "PollingPhoneClient"; }

private:
    void Worker() {
        while (!IsStopped()) {
            if (!m_waitingForMessage.exchange(true)) m_wake.notify_one();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }
    void Completion() {
        while (!IsStopped()) {
            {
                std::unique_lock lock(m_wakeLock);
                m_wake.wait(lock, [&] { return m_waitingForMessage.load() || IsStopped(); });
            }
            ReceiveResult r;
            do r = ReceiveOnce();
            while (r.status == ReceiveResult::Status::TimedOut && !IsStopped());
            if (r.status == ReceiveResult::Status::Datagram)
                if (auto packet = Accept(Received(r), r.from)) {
                    std::lock_guard lock(m_readLock);
                    m_toProcess.push_back(std::move(*packet));
                }
            m_waitingForMessage = false;
        }
    }

    std::mutex m_readLock;
    std::vector<ReceivedPacket> m_toProcess;
    std::atomic<bool> m_waitingForMessage{false};
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    std::thread m_worker, m_completion;
};

template <typename PhoneClient>
void BM_Threaded_PhoneDelivery(benchmark::State& state, const std::string& name) {
    NullManager manager;
    PhoneClient client;
    client.Init(0, ProtocolIds::QZ, &manager, 3, 1, std::make_shared<NullLogger>());
    client.Start();
    auto sender = IDatagramSocketFactory::System()->Create();
    sender->Bind(UDPEndpoint::Loopback(0));
    const auto to = *client.IPEndPoint();
    const auto datagram = TickDatagram();
    Meter meter(1);
    meter.Begin();
    for (auto _ : state) {
        const auto start = Clock::now();
        sender->SendTo(datagram, UDPEndpoint::Loopback(to.port));
        while (client.GetMessages().empty()) {
        }
        meter.RoundTrip(start);
        // A phone drains once per frame, so datagrams do not arrive back to back.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    meter.End(state, name);
    client.Stop();
}

void BM_Threaded_PhoneDelivery_Blocking(benchmark::State& state) {
    BM_Threaded_PhoneDelivery<KilnQuarnUDPClient>(state, "phone blocking");
}
void BM_Threaded_PhoneDelivery_Polling3ms(benchmark::State& state) {
    BM_Threaded_PhoneDelivery<PollingPhoneClient>(state, "phone polling");
}

void BM_Threaded_ServerDelivery(benchmark::State& state) {
    NullManager manager;
    ServerQuarnUDPClient client;
    client.Init(0, ProtocolIds::QZ, &manager, 3, 1, std::make_shared<NullLogger>());
    auto sender = IDatagramSocketFactory::System()->Create();
    sender->Bind(UDPEndpoint::Loopback(0));
    const auto to = UDPEndpoint::Loopback(client.IPEndPoint()->port);
    const auto datagram = TickDatagram();
    Meter meter(1);
    meter.Begin();
    for (auto _ : state) {
        manager.arrived = 0;
        const auto start = Clock::now();
        sender->SendTo(datagram, to);
        Clock::rep arrived = 0;
        while ((arrived = manager.arrived.load(std::memory_order_acquire)) == 0) {
        }
        meter.RoundTrip(start);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    meter.End(state, "server threaded");
    client.Stop();
}

// The race server's share of one player's tick: queueing the full tick, its send pass and the
// send, and taking in what the phone sends (5 passes a second to the server's 30). The phone
// runs on a thread of its own, so only the server's thread is timed; on loopback the kernel's
// delivery of each datagram is still charged to its sender, which a real link would not.
double g_sessionTickMicros = 0.0;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct ServerTickSendExchange {
    static constexpr int k_packets = 1;
    ServerTickSendExchange() {
        pair.phone->GetSessionInfo()->SetUpdateRequestPerSecond(5);
        phone = std::thread([this] {
            DefaultSessionMessageHandler::MessageList phonePass;
            while (!stop) {
                if (!pair.phoneSocket->ReceiveInto(*pair.phone, 5)) continue;
                pair.phone->GetReceivedMessages();
                pair.phone->GetMessagesToSend(phonePass);
                for (const auto& message : phonePass) pair.phoneSocket->Send(message, pair.phone->CurrentSession());
                phoneSent += static_cast<int64_t>(phonePass.size());
                phonePass.clear();
            }
        });
    }
    ~ServerTickSendExchange() {
        stop = true;
        phone.join();
    }
    // The server's side only; the caller times it with this thread's CPU clock.
    bool Step(Meter&) {
        pair.server->QueueSendMessage(tick);
        pair.clock->Advance(40);
        pair.server->GetMessagesToSend(pass);
        for (const auto& message : pass) pair.serverSocket->Send(message, pair.server->CurrentSession());
        pass.clear();
        for (const int64_t sent = phoneSent; taken < sent; ++taken) pair.serverSocket->ReceiveInto(*pair.server);
        pair.Drain(*pair.server);
        return true;
    }
    SessionPair pair;
    std::shared_ptr<UDPMessageBase> tick = FullTick();
    DefaultSessionMessageHandler::MessageList pass;
    int64_t taken = 0;
    std::atomic<bool> stop{false};
    std::atomic<int64_t> phoneSent{0};
    std::thread phone;
};

void BM_Session_ServerTickSend(benchmark::State& state) {
    ServerTickSendExchange exchange;
    Meter meter(1);
    const double cpu0 = ThreadCpuSeconds();
    for (auto _ : state) exchange.Step(meter);
    g_sessionTickMicros = (ThreadCpuSeconds() - cpu0) * 1e6 / static_cast<double>(state.iterations());
    state.counters["server_cpu_us/tick"] = g_sessionTickMicros;
}

// One step of a server race in its race mode, on the road circuit with a full field: one
// player (a stand-in client on the in-process link, so no session cost is counted here; the
// tick stream measures that) and a bot rival.
double g_raceStepMicros = 0.0;

// Each race's mean step; the figure is the median over the races, so one race stepped through
// a busy moment of the host does not move it.
void BM_ServerRace_Step(benchmark::State& state) {
    int64_t steps = 0;
    std::vector<double> means;
    for (auto _ : state) {
        double total = 0.0;
        int64_t raceSteps = 0;
        pitlune::testing::LiveRaceOptions options;
        options.aiTeams = 10;
        auto init = pitlune::testing::LiveRaceInit::Build(std::string(PITLUNE_SOURCE_DIR) + "/data/design/", options,
                                                          std::make_shared<NullLogger>());
        QZSimulation::ServerRace race(init);
        race.Init();
        auto link = std::make_shared<QZSimulation::ClientToLocalServerNetworking>(race);
        race.ReplaceNetworking(link);
        QZSimulation::DummyClient player(0, race);
        link->AddClient(player);
        auto sequence = race.RunNextUpdate();
        for (;;) {
            const bool racing = race.Mode() == pitlune::RaceMode::Race;
            const auto start = Clock::now();
            if (!sequence.MoveNext()) break;
            if (!racing) continue;
            total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            ++raceSteps;
        }
        steps += raceSteps;
        means.push_back(total / static_cast<double>(std::max<int64_t>(1, raceSteps)));
    }
    std::sort(means.begin(), means.end());
    g_raceStepMicros = means[means.size() / 2];
    state.counters["us/step"] = g_raceStepMicros;
    state.counters["race_steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}

// The summary's figures: every exchange set up once and stepped in short rounds, turn about
// (each round starting one exchange later), so that the host's moments of load fall on all of
// them alike; each figure is the median over the rounds, and each ratio is taken from those
// medians (the median of the per-round ratios is shown beside it). Both ends run on this
// thread, so its own CPU clock counts them.
struct Series {
    std::string name;
    std::function<bool(Meter&)> step;
    int steps = 0;
    Meter meter;
    std::vector<Result> rounds;
    int64_t lost = 0;
};

template <typename Exchange, typename... Args>
Series MakeSeries(std::string name, int steps, Args&&... args) {
    auto exchange = std::make_shared<Exchange>(std::forward<Args>(args)...);
    return Series{std::move(name), [exchange](Meter& meter) { return exchange->Step(meter); }, steps,
                  Meter(Exchange::k_packets), {}, 0};
}

int g_rounds = 0;
std::map<std::string, Result> g_medians;
std::map<std::string, std::vector<Result>> g_roundResults;
std::vector<std::string> g_seriesOrder;

double MedianOf(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

template <typename Field>
double MedianField(const std::vector<Result>& rounds, Field field) {
    std::vector<double> values;
    for (const Result& r : rounds) values.push_back(field(r));
    return MedianOf(std::move(values));
}

void InterleavedRounds(int rounds) {
    if (rounds <= 0) return;
    std::vector<Series> all;
    all.push_back(MakeSeries<SessionReliableExchange>("session reliable", 200, false));
    all.push_back(MakeSeries<SessionReliableExchange>("session reliable in memory", 200, true));
    all.push_back(MakeSeries<PlainEchoExchange>("plain reliable", 200));
    all.push_back(MakeSeries<EnetReliableExchange>("enet reliable", 200));
    all.push_back(MakeSeries<SessionTickExchange>("session ticks", 500, FullTick(), false));
    all.push_back(MakeSeries<SessionTickExchange>("session opaque ticks", 500, OpaqueFullTick(), false));
    all.push_back(MakeSeries<SessionTickExchange>("session opaque ticks in memory", 500, OpaqueFullTick(), true));
    all.push_back(MakeSeries<PlainTickExchange>("plain ticks", 500));
    all.push_back(MakeSeries<EnetTickExchange>("enet ticks", 500));
    // One round unrecorded first: caches, the sockets' buffers and the allocators settle.
    for (int r = -1; r < rounds; ++r) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            Series& series = all[(i + static_cast<std::size_t>(std::max(r, 0))) % all.size()];
            series.meter.BeginWith(ThreadCpuSeconds);
            for (int k = 0; k < series.steps; ++k)
                if (!series.step(series.meter)) ++series.lost;
            const Result result = series.meter.Finish(series.steps, ThreadCpuSeconds);
            if (r >= 0) series.rounds.push_back(result);
        }
    }
    g_rounds = rounds;
    for (const Series& series : all) {
        Result m;
        m.packetsPerSecond = MedianField(series.rounds, [](const Result& r) { return r.packetsPerSecond; });
        m.cpuMicrosPerPacket = MedianField(series.rounds, [](const Result& r) { return r.cpuMicrosPerPacket; });
        m.cpuMicrosPerDatagram = MedianField(series.rounds, [](const Result& r) { return r.cpuMicrosPerDatagram; });
        m.p50 = MedianField(series.rounds, [](const Result& r) { return r.p50; });
        m.p90 = MedianField(series.rounds, [](const Result& r) { return r.p90; });
        m.p99 = MedianField(series.rounds, [](const Result& r) { return r.p99; });
        g_medians[series.name] = m;
        g_roundResults[series.name] = series.rounds;
        g_seriesOrder.push_back(series.name);
        if (series.lost > 0) std::printf("warning: %s lost %lld datagrams\n", series.name.c_str(), static_cast<long long>(series.lost));
    }
}

void Summary() {
    const bool interleaved = g_rounds > 0;
    std::map<std::string, Result>& table = interleaved ? g_medians : g_results;
    // The median over the rounds of ours / theirs, round by round (the two ran one after the other).
    const auto perRound = [](const std::string& ours, const std::string& theirs) {
        const auto& a = g_roundResults[ours];
        const auto& b = g_roundResults[theirs];
        std::vector<double> ratios;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            ratios.push_back(a[i].cpuMicrosPerPacket / b[i].cpuMicrosPerPacket);
        return MedianOf(std::move(ratios));
    };
    if (interleaved) {
        std::printf("\nInterleaved rounds: %d rounds, the exchanges turn about; medians over the rounds (q1-q3 of the CPU):\n",
                    g_rounds);
        std::printf("  %-32s %14s %18s %11s %11s %11s\n", "exchange", "cpu us/packet", "(q1-q3)", "packets/s", "rtt p50 us",
                    "rtt p99 us");
        for (const std::string& name : g_seriesOrder) {
            const Result& m = g_medians[name];
            std::vector<double> cpu;
            for (const Result& r : g_roundResults[name]) cpu.push_back(r.cpuMicrosPerPacket);
            std::sort(cpu.begin(), cpu.end());
            const double q1 = cpu[cpu.size() / 4], q3 = cpu[cpu.size() * 3 / 4];
            std::printf("  %-32s %14.2f %8.2f - %-7.2f %11.0f %11.1f %11.1f\n", name.c_str(), m.cpuMicrosPerPacket, q1, q3,
                        m.packetsPerSecond, m.p50, m.p99);
        }
    }
    const auto ratio = [&](const std::string& ours, const std::string& theirs) {
        const Result& a = table[ours];
        const Result& b = table[theirs];
        std::printf("  %-20s vs %-15s  packets/s x%.2f   cpu/packet x%.2f", ours.c_str(), theirs.c_str(),
                    a.packetsPerSecond / b.packetsPerSecond, a.cpuMicrosPerPacket / b.cpuMicrosPerPacket);
        if (interleaved) std::printf(" (per round x%.2f)", perRound(ours, theirs));
        if (a.p50 > 0.0 && b.p50 > 0.0) std::printf("   rtt p50 x%.2f  p99 x%.2f", a.p50 / b.p50, a.p99 / b.p99);
        std::printf("\n");
    };
    std::printf(interleaved ? "\nRatios (ours / theirs), from the medians of the interleaved rounds:\n"
                            : "\nRatios (ours / theirs), from the single benchmark runs above:\n");
    ratio("session reliable", "plain reliable");
    ratio("session reliable", "enet reliable");
    ratio("session ticks", "plain ticks");
    ratio("session ticks", "enet ticks");
    ratio("session opaque ticks", "plain ticks");
    ratio("session opaque ticks", "enet ticks");
    // The session streams also carry the phone's keep-alive every 16 ticks, which plain UDP and
    // ENet do not send (ENet pings twice a second, which a run this short barely reaches).
    const auto perDatagram = [&](const std::string& ours, const std::string& theirs) {
        const Result& a = table[ours];
        const Result& b = table[theirs];
        if (a.cpuMicrosPerDatagram > 0.0)
            std::printf("  %-20s vs %-15s  cpu/datagram x%.2f (the keep-alives counted as packets)\n", ours.c_str(),
                        theirs.c_str(), a.cpuMicrosPerDatagram / b.cpuMicrosPerPacket);
    };
    perDatagram("session ticks", "plain ticks");
    perDatagram("session ticks", "enet ticks");
    perDatagram("session opaque ticks", "plain ticks");
    perDatagram("session opaque ticks", "enet ticks");
    std::printf("  session layer alone (datagrams handed over in memory): reliable %.2f us/packet, opaque tick %.2f "
                "us/packet\n",
                table["session reliable in memory"].cpuMicrosPerPacket,
                table["session opaque ticks in memory"].cpuMicrosPerPacket);
    const auto delay = [](const char* label, const std::string& name) {
        const Result& r = g_results[name];
        std::printf("  %-34s p50 %7.1f us   p99 %7.1f us\n", label, r.p50, r.p99);
    };
    std::printf("\nDelivery delay on loopback, socket to session (the threaded clients' own worker threads):\n");
    delay("phone client, blocking worker", "phone blocking");
    delay("phone client, 3 ms polling worker", "phone polling");
    delay("server client", "server threaded");
    std::printf("  beside the single-thread round trips: session p50 %.1f us p99 %.1f us, ENet p50 %.1f us p99 %.1f us\n",
                table["session reliable"].p50, table["session reliable"].p99, table["enet reliable"].p50,
                table["enet reliable"].p99);
    // The race steps at 30 Hz and sends at the same rate to each of its two players. The
    // session's share comes from its own long run: in short rounds the phone's thread, woken
    // by the server's sends, falls in and out of step and the figure scatters.
    const double sessionTick = g_sessionTickMicros;
    const double perRaceTick = g_raceStepMicros + 2.0 * sessionTick;
    std::printf("\nOne race step %.1f us; the server's session share of one player's tick %.1f us: %.1f us per race tick "
                "with two players.\n",
                g_raceStepMicros, sessionTick, perRaceTick);
    std::printf("Races one core can step at 30 Hz: %.0f with the session layer, %.0f for the race step alone\n",
                1e6 / (30.0 * perRaceTick), 1e6 / (30.0 * g_raceStepMicros));
}

}  // namespace

BENCHMARK(BM_Session_ReliableCommand)->Iterations(5000)->UseRealTime();
BENCHMARK(BM_Session_ReliableCommand_InMemory)->Iterations(5000)->UseRealTime();
BENCHMARK(BM_PlainUDP_Echo)->Iterations(5000)->UseRealTime();
BENCHMARK(BM_ENet_ReliableCommand)->Iterations(5000)->UseRealTime();
BENCHMARK(BM_Session_TickStream)->Iterations(20000)->UseRealTime();
BENCHMARK(BM_Session_OpaqueTickStream)->Iterations(20000)->UseRealTime();
BENCHMARK(BM_Session_OpaqueTickStream_InMemory)->Iterations(20000)->UseRealTime();
BENCHMARK(BM_PlainUDP_TickStream)->Iterations(20000)->UseRealTime();
BENCHMARK(BM_ENet_TickStream)->Iterations(20000)->UseRealTime();
BENCHMARK(BM_Threaded_PhoneDelivery_Blocking)->Iterations(2000)->UseRealTime();
BENCHMARK(BM_Threaded_PhoneDelivery_Polling3ms)->Iterations(300)->UseRealTime();
BENCHMARK(BM_Threaded_ServerDelivery)->Iterations(2000)->UseRealTime();
BENCHMARK(BM_Session_ServerTickSend)->Iterations(20000)->UseRealTime();
BENCHMARK(BM_ServerRace_Step)->Iterations(5)->Unit(benchmark::kMillisecond);

// --rounds=N sets the interleaved rounds of the summary (0 leaves them out and takes the
// ratios from the single benchmark runs); the other arguments are the benchmark library's.
int main(int argc, char** argv) {
    setenv("PODIP", "127.0.0.1", 1);
    int rounds = 61;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--rounds=", 0) == 0)
            rounds = std::atoi(arg.c_str() + 9);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    InterleavedRounds(rounds);
    Summary();
    benchmark::Shutdown();
    return 0;
}
