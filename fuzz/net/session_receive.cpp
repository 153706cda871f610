// Any sequence of datagrams, from the peer's address or another, into a server session and a
// phone session (with secrets), with virtual time passing between them: no crash, no
// undefined behaviour, and what the server session delivers always carries its player's id.
//
// Input: records of [flags][length][datagram]; flags bit 0 picks the sender's address (the
// session's peer or a stranger), bit 1 the receiving side, and bits 2 to 7 the virtual time
// that passes first, in steps of 250 ms.
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <vector>

#include "net/realtime/transport/ClientSessionMessageHandler.h"
#include "net/realtime/transport/ServerSessionMessageHandler.h"
#include "net/realtime/transport/UDPBaseMessageFactory.h"

using namespace Quarn::Core::UDP;

namespace {

const char* const kSecret = "0f8fad5b-d9cb-469f-a165-70867728950e";

// A 2-byte reliable command (type 4) and a counted unreliable sample list (type 57).
class Command final : public ClonableMessage<Command, UDPReliableMessageBase> {
public:
    uint16_t value = 0;
    int32_t GetMessagePayloadType() const override { return 4; }
    int32_t GetProtocolId() const override { return 2; }
    int32_t GetMessageSizeBytes() const override { return 2; }
    void Serialize(pitlune::ByteWriter& w) const override { w.Write(value); }
    void Deserialize(ByteArrayReader& r) override { value = r.ReadUInt16(); }
};

class Samples final : public ClonableMessage<Samples, UDPUnreliableMessageBase> {
public:
    std::vector<uint8_t> samples;
    int32_t GetMessagePayloadType() const override { return 57; }
    int32_t GetProtocolId() const override { return 2; }
    int32_t GetMessageSizeBytes() const override { return 1 + static_cast<int32_t>(samples.size()); }
    void Serialize(pitlune::ByteWriter& w) const override {
        w.Write(static_cast<uint8_t>(samples.size()));
        w.Write(std::span<const uint8_t>(samples));
    }
    void Deserialize(ByteArrayReader& r) override { samples = r.ReadBytes(r.ReadByte()); }
};

class Factory final : public UDPMessageFactory {
public:
    std::shared_ptr<UDPMessageBase> DeserializeMessage(int32_t type, ByteArrayReader& reader) const override {
        std::shared_ptr<UDPMessageBase> m;
        if (type == 4) m = std::make_shared<Command>();
        if (type == 57) m = std::make_shared<Samples>();
        if (m) m->Deserialize(reader);
        return m;
    }
};

class QuietLogger final : public IQuarnUDPLogger {
public:
    void Log(const std::string&) override {}
    void LogWarning(const std::string&) override {}
    void LogError(const std::string&) override {}
};

// Sends nowhere; tracks what it is given, as a real client does.
class NullClient final : public IQuarnUDPClient {
public:
    bool Init(int32_t, ProtocolIds, IUDPConnectionManager*, uint8_t, uint16_t, std::shared_ptr<IQuarnUDPLogger>) override {
        return true;
    }
    bool Start() override { return true; }
    void Stop() override {}
    bool Send(const std::shared_ptr<UDPMessageBase>& m, SessionInfo& s) override {
        s.TrackSent(s.Now(), m);
        return true;
    }
    std::future<bool> SendAsync(const std::shared_ptr<UDPMessageBase>& m, SessionInfo& s) override {
        std::promise<bool> p;
        p.set_value(Send(m, s));
        return p.get_future();
    }
    std::vector<ReceivedPacket> GetMessages() override { return {}; }
    std::pair<uint8_t, uint16_t> GetId() const override { return {7, 513}; }
    uint8_t ProtocolId() const override { return 2; }
    std::optional<UDPEndpoint> IPEndPoint() const override { return UDPEndpoint::Loopback(40000); }
};

// The server side without its send loop thread: the fuzzer drives the passes itself.
class Server final : public ServerSessionMessageHandler {
public:
    using ServerSessionMessageHandler::ServerSessionMessageHandler;
    void Start() override {}
};

// The phone side without opening sockets on a wrong-server notice.
class Phone final : public pitlune::ClientSessionMessageHandler {
public:
    using ClientSessionMessageHandler::ClientSessionMessageHandler;

protected:
    void ProccessBaseCommand(const UDPMessageBase& message) override {
        if (message.GetMessagePayloadType() == static_cast<int32_t>(UDPBaseMessageTypes::WrongServer)) return;
        ClientSessionMessageHandler::ProccessBaseCommand(message);
    }
};

std::shared_ptr<SessionInfo> Session(std::shared_ptr<ISessionClock> clock) {
    auto s = std::make_shared<SessionInfo>(ProtocolIds::QZ, 6, ProofOfIdentity::ServerIdFromText("SRV00001"), 7, 513,
                                           true, std::move(clock));
    s->SetSecret(kSecret);
    return s;
}

void CheckIdentity(const DefaultSessionMessageHandler& handler, const DefaultSessionMessageHandler::MessageList& got) {
    const auto session = handler.GetSessionInfo();
    for (const auto& m : got)
        if (!m->Header() || m->Header()->playerId != session->playerId) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("PODIP", "127.0.0.1", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const UDPEndpoint phoneAddress = UDPEndpoint::Loopback(43000);
    const UDPEndpoint serverAddress = UDPEndpoint::Loopback(10500);
    const UDPEndpoint stranger = UDPEndpoint::Loopback(49999);
    auto clock = std::make_shared<ManualSessionClock>();
    auto logger = std::make_shared<QuietLogger>();
    auto factory = std::make_shared<Factory>();

    auto serverSession = Session(clock);
    Server server(serverSession, factory, std::make_shared<NullClient>(), logger);
    auto phoneSession = Session(clock);
    phoneSession->SetUpdateRequestPerSecond(5);
    phoneSession->SetIPAddress(serverAddress);
    Phone phone(phoneSession, factory, std::make_shared<NullClient>(), logger, [] {}, [](const std::string&) {});

    std::size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t flags = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        std::vector<uint8_t> datagram(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        clock->Advance(static_cast<int64_t>(flags >> 2) * 250);
        const bool toPhone = (flags & 2) != 0;
        const UDPEndpoint from = (flags & 1) ? stranger : (toPhone ? serverAddress : phoneAddress);
        auto packet = ReceivedPacket::FromDatagram(std::move(datagram), from);
        if (toPhone)
            phone.Receive(std::move(packet));
        else
            server.ReceivePacket(std::move(packet));
        for (const auto& m : server.GetMessagesToSend()) server.Client()->SendAsync(m, *server.GetSessionInfo());
        phone.Send();
    }
    CheckIdentity(server, server.GetReceivedMessages());
    (void)phone.GetReceivedMessages();  // a redirect may have changed the phone's identity on the way
    (void)serverSession->DebugInfoToString(clock->UnixTimeMilliseconds());
    (void)phone.GetSessionInfo()->DebugInfoToString(clock->UnixTimeMilliseconds());
    return 0;
}
