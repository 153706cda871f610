#pragma once
// Small stand-ins shared by the session-layer tests: race-protocol messages in miniature, a
// factory for them, a logger that records its lines, and datagram builders.

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/realtime/transport/DefaultSessionMessageHandler.h"
#include "net/realtime/transport/IQuarnUDPClient.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "net/realtime/codec/testing/RecordingLogger.h"
#include "net/realtime/transport/ReceivedPacket.h"
#include "net/realtime/transport/SessionInfo.h"
#include "net/realtime/transport/UDPMessageBase.h"
#include "net/realtime/transport/UDPMessageFactory.h"

namespace session_test {

using namespace Quarn::Core::UDP;

// Every socket a test binds listens on loopback only; set before any test thread starts.
inline const bool kBindToLoopback = [] { return setenv("PODIP", "127.0.0.1", 1) == 0; }();

inline const char* const kSecret = "0f8fad5b-d9cb-469f-a165-70867728950e";
inline const char* const kServerId = "SRV00001";

// A reliable command: protocol 2, type 4, a 16-bit payload.
class Command final : public ClonableMessage<Command, UDPReliableMessageBase> {
public:
    static constexpr int32_t k_type = 4;
    uint16_t value = 0;
    Command() = default;
    explicit Command(uint16_t v) : value(v) {}
    int32_t GetMessagePayloadType() const override { return k_type; }
    int32_t GetProtocolId() const override { return 2; }
    int32_t GetMessageSizeBytes() const override { return 2; }
    void Serialize(pitlune::ByteWriter& w) const override { w.Write(value); }
    void Deserialize(ByteArrayReader& r) override { value = r.ReadUInt16(); }
};

// An unreliable tick: protocol 2, type 57, a shared sample list that the sender refills.
class Tick final : public ClonableMessage<Tick, UDPUnreliableMessageBase> {
public:
    static constexpr int32_t k_type = 57;
    std::shared_ptr<std::vector<uint8_t>> samples = std::make_shared<std::vector<uint8_t>>();
    int32_t GetMessagePayloadType() const override { return k_type; }
    int32_t GetProtocolId() const override { return 2; }
    int32_t GetMessageSizeBytes() const override { return 1 + static_cast<int32_t>(samples->size()); }
    void Serialize(pitlune::ByteWriter& w) const override {
        w.Write(static_cast<uint8_t>(samples->size()));
        w.Write(std::span<const uint8_t>(*samples));
    }
    void Deserialize(ByteArrayReader& r) override {
        const uint8_t n = r.ReadByte();
        *samples = r.ReadBytes(n);
    }
};

// An unreliable state message whose decoding allocates nothing beyond the message itself:
// protocol 2, type 58, two 32-bit values.
class Position final : public ClonableMessage<Position, UDPUnreliableMessageBase> {
public:
    static constexpr int32_t k_type = 58;
    uint32_t x = 0, y = 0;
    int32_t GetMessagePayloadType() const override { return k_type; }
    int32_t GetProtocolId() const override { return 2; }
    int32_t GetMessageSizeBytes() const override { return 8; }
    void Serialize(pitlune::ByteWriter& w) const override { w.Write(x), w.Write(y); }
    void Deserialize(ByteArrayReader& r) override { x = r.ReadUInt32(), y = r.ReadUInt32(); }
};

class TestFactory final : public UDPMessageFactory {
public:
    std::shared_ptr<UDPMessageBase> DeserializeMessage(int32_t type, ByteArrayReader& reader) const override {
        std::shared_ptr<UDPMessageBase> m;
        if (type == Command::k_type) m = std::make_shared<Command>();
        if (type == Tick::k_type) m = std::make_shared<Tick>();
        if (type == Position::k_type) m = std::make_shared<Position>();
        if (m) m->Deserialize(reader);
        return m;
    }
};

using pitlune::testing::RecordingLogger;

inline std::shared_ptr<SessionInfo> MakeSession(std::shared_ptr<ISessionClock> clock, uint8_t sessionId = 7,
                                                uint16_t playerId = 513, const char* secret = kSecret) {
    auto s = std::make_shared<SessionInfo>(ProtocolIds::QZ, 6, ProofOfIdentity::ServerIdFromText(kServerId), sessionId,
                                           playerId, true, std::move(clock));
    s->SetSecret(secret);
    return s;
}

inline QuarnUDPProtocolHeader Header(uint32_t sequence, uint32_t ackSequence = 0, uint32_t ackHistory = 0) {
    QuarnUDPProtocolHeader h;
    h.protocolId = 2;
    h.version = 6;
    h.sequence = sequence;
    h.ackSequence = ackSequence;
    h.ackHistory = ackHistory;
    return h;
}

// Header and payload as the UDP clients put them on the wire.
inline std::vector<uint8_t> Datagram(const UDPMessageBase& msg) {
    std::vector<uint8_t> buf(4096);
    pitlune::ByteWriter w(buf);
    msg.SerializeHeader(w);
    msg.Serialize(w);
    buf.resize(static_cast<std::size_t>(w.Count()));
    return buf;
}

// What `from` would send: a copy of the message with a header from the sender's session.
inline ReceivedPacket PacketFrom(SessionInfo& sender, const UDPMessageBase& msg, const UDPEndpoint& endpoint) {
    auto copy = msg.Clone();
    sender.CreateHeaderFor(*copy);
    return ReceivedPacket::FromDatagram(Datagram(*copy), endpoint);
}

// A UDP client without a socket: it tracks and serialises what it is given to send, and
// hands out the packets a test queued for it.
class FakeUDPClient final : public IQuarnUDPClient {
public:
    explicit FakeUDPClient(UDPEndpoint local = UDPEndpoint::Loopback(40001)) : m_local(local) {}

    bool Init(int32_t, ProtocolIds protocolId, IUDPConnectionManager* manager, uint8_t sessionId, uint16_t playerId,
              std::shared_ptr<IQuarnUDPLogger>) override {
        m_protocolId = static_cast<uint8_t>(protocolId);
        m_manager = manager;
        m_id = {sessionId, playerId};
        return true;
    }
    bool Start() override { return started = true; }
    void Stop() override { stopped = true; }
    bool Send(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) override {
        if (stopped || !session.RemoteAddress()) return false;
        session.TrackSent(session.Now(), message);
        std::lock_guard lock(m_lock);
        m_datagrams.push_back(Datagram(*message));
        return true;
    }
    std::future<bool> SendAsync(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) override {
        std::promise<bool> p;
        p.set_value(Send(message, session));
        return p.get_future();
    }
    std::vector<ReceivedPacket> GetMessages() override {
        std::lock_guard lock(m_lock);
        auto taken = std::move(queued);
        queued.clear();
        return taken;
    }
    std::pair<uint8_t, uint16_t> GetId() const override { return m_id; }
    uint8_t ProtocolId() const override { return m_protocolId; }
    std::optional<UDPEndpoint> IPEndPoint() const override { return m_local; }

    // Everything sent since the last call, as bytes on the wire.
    std::vector<std::vector<uint8_t>> TakeSent() {
        std::lock_guard lock(m_lock);
        auto taken = std::move(m_datagrams);
        m_datagrams.clear();
        return taken;
    }
    void Queue(ReceivedPacket packet) {
        std::lock_guard lock(m_lock);
        queued.push_back(std::move(packet));
    }

    std::atomic<bool> started{false};
    std::atomic<bool> stopped{false};
    std::vector<ReceivedPacket> queued;

private:
    std::mutex m_lock;
    UDPEndpoint m_local;
    std::vector<std::vector<uint8_t>> m_datagrams;
    uint8_t m_protocolId = 2;
    IUDPConnectionManager* m_manager = nullptr;
    std::pair<uint8_t, uint16_t> m_id{};
};

// Message type numbers of what a peer sent, base-protocol types offset by 1000.
inline std::vector<int> Types(const std::vector<std::vector<uint8_t>>& datagrams) {
    std::vector<int> types;
    for (const auto& d : datagrams) {
        const auto p = ReceivedPacket::FromDatagram(d, UDPEndpoint::Loopback(1));
        types.push_back(p.header.protocolId == 0 ? 1000 + p.header.messageType : p.header.messageType);
    }
    return types;
}

}  // namespace session_test
