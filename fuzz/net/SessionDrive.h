#pragma once
// Any sequence of datagrams, from the peer's address or another, into a server session and a
// phone session (with secrets), with virtual time passing between them: no crash, no
// undefined behaviour, and what the server session delivers always carries its player's id.
// The message factory behind both sessions is the caller's.
//
// Input: records of [flags][length][datagram]; flags bit 0 picks the sender's address (the
// session's peer or a stranger), bit 1 the receiving side, and bits 2 to 7 the virtual time
// that passes first, in steps of 250 ms.
#include <cstdint>
#include <memory>
#include <vector>

#include "net/realtime/transport/ClientSessionMessageHandler.h"
#include "net/realtime/codec/NullLogger.h"
#include "net/realtime/transport/ServerSessionMessageHandler.h"
#include "net/realtime/transport/UDPBaseMessageFactory.h"
#include "net/realtime/transport/UDPMessageFactory.h"
#include "net/realtime/transport/testing/SessionTestSupport.h"

namespace session_fuzz {

using namespace Quarn::Core::UDP;
using namespace session_test;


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

void CheckIdentity(const DefaultSessionMessageHandler& handler, const DefaultSessionMessageHandler::MessageList& got) {
    const auto session = handler.GetSessionInfo();
    for (const auto& m : got)
        if (!m->Header() || m->Header()->playerId != session->playerId) __builtin_trap();
}

inline int DriveSessions(const uint8_t* data, size_t size, const std::shared_ptr<UDPMessageFactory>& factory) {
    const UDPEndpoint phoneAddress = UDPEndpoint::Loopback(43000);
    const UDPEndpoint serverAddress = UDPEndpoint::Loopback(10500);
    const UDPEndpoint stranger = UDPEndpoint::Loopback(49999);
    auto clock = std::make_shared<ManualSessionClock>();
    auto logger = std::make_shared<NullLogger>();

    auto serverSession = MakeSession(clock);
    auto serverClient = std::make_shared<FakeUDPClient>();
    Server server(serverSession, factory, serverClient, logger);
    auto phoneSession = MakeSession(clock);
    phoneSession->SetUpdateRequestPerSecond(5);
    phoneSession->SetIPAddress(serverAddress);
    auto phoneClient = std::make_shared<FakeUDPClient>();
    Phone phone(phoneSession, factory, phoneClient, logger, [] {}, [](const std::string&) {});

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
        serverClient->TakeSent();
        phoneClient->TakeSent();
    }
    CheckIdentity(server, server.GetReceivedMessages());
    (void)phone.GetReceivedMessages();  // a redirect may have changed the phone's identity on the way
    (void)serverSession->DebugInfoToString(clock->UnixTimeMilliseconds());
    (void)phone.GetSessionInfo()->DebugInfoToString(clock->UnixTimeMilliseconds());
    return 0;
}

}  // namespace session_fuzz
