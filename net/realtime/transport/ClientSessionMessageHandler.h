#pragma once
// The phone's end of a UDP session, driven from the game's main thread: Receive drains the
// packets the phone's UDP client queued and runs them through the session, Send sends what
// a pass makes due. It accepts packets only from the address it connected to, announces its
// own address with a proved make-connection message when it starts, never lets the server
// make it send faster than its own default interval, and reacts to redirect, error and
// wrong-server commands.
//
// The owner's callbacks (redirect, error) run after the handler has finished with the
// packets of a Receive, so a callback may replace or drop the handler.

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "net/realtime/transport/DefaultSessionMessageHandler.h"

namespace pitlune {

class ClientSessionMessageHandler : public Quarn::Core::UDP::DefaultSessionMessageHandler,
                                    public Quarn::Core::UDP::IUDPConnectionManager {
public:
    using SessionInfo = Quarn::Core::UDP::SessionInfo;

    ClientSessionMessageHandler(std::shared_ptr<SessionInfo> info,
                                std::shared_ptr<Quarn::Core::UDP::UDPMessageFactory> factory,
                                std::shared_ptr<Quarn::Core::UDP::IQuarnUDPClient> client,
                                std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger,
                                std::function<void()> onRedirect = {},
                                std::function<void(const std::string&)> onError = {});
    ~ClientSessionMessageHandler() override;

    // The connection-manager entry: one packet, then any callbacks it caused.
    void Receive(Quarn::Core::UDP::ReceivedPacket packet) override;
    // Counted from the client's receive thread; logged as the count doubles.
    void IncrementInvalidMessages() override;
    virtual bool Init(int32_t protocolPort, Quarn::Core::UDP::ProtocolIds protId);
    // The number of packets taken from the client, accepted or not.
    virtual int32_t Receive();
    // The number of messages sent in this pass (0 when none was due).
    virtual int32_t Send();

    bool InitSessionHandler(int32_t port, Quarn::Core::UDP::ProtocolIds protocolId,
                            Quarn::Core::UDP::IUDPConnectionManager* manager, uint8_t sessionId,
                            uint16_t playerId) override;
    void Start() override;
    void Stop() override;

    int32_t InvalidMessages() const { return m_invalidMessages; }
    // Whether the phone's client still receives.
    bool IsAlive() const;
    std::exception_ptr ReceiveThreadException() const;

protected:
    bool ValidateMessage(const Quarn::Core::UDP::UDPMessageBase& message) override;
    void ProccessBaseCommand(const Quarn::Core::UDP::UDPMessageBase& message) override;
    void HandleRemainingBytes(const Quarn::Core::UDP::ReceivedPacket& packet) override;
    std::string_view ClassName() const override { return "ClientSessionMessageHandler"; }

private:
    void ReceiveOne(Quarn::Core::UDP::ReceivedPacket packet);
    void RecreateClient();
    void RunCallbacks();

    std::function<void()> m_onRedirect;
    std::function<void(const std::string&)> m_onError;
    std::atomic<int32_t> m_invalidMessages{0};
    std::vector<std::function<void()>> m_callbacks;
    MessageList m_sendPass;  // reused by every Send
    std::vector<Quarn::Core::UDP::ReceivedPacket> m_received;  // reused by every Receive
    ClientCopy m_sendClient;     // used by Send alone
    ClientCopy m_receiveClient;  // used by Receive alone
};

}  // namespace pitlune
