#pragma once
// The in-process link of local races and the tools: at once the race's server networking and
// the client's networking. Every message still goes through its byte form (serialised into
// one 1024-byte buffer and rebuilt by the race message factory), so both sides see exactly
// what the wire would carry and never share the sender's object. Messages are delivered
// inside the send calls, synchronously on the caller's thread; single-threaded.
//
// The race and the clients are not owned: they must outlive the link.

#include "base/Determinism.h"
#include "net/realtime/race/INetworkingClient.h"
#include "net/realtime/race/INetworkingServer.h"
#include "net/realtime/race/IServerNetworkingReceiver.h"
#include "net/realtime/race/QZUDPMessageFactory.h"
#include "net/realtime/codec/ByteWriter.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace QZSimulation {

class ClientToLocalServerNetworking final : public INetworkingClient, public INetworkingServer {
public:
    using UDPMessageBase = Quarn::Core::UDP::UDPMessageBase;
    using MessageHandle = Quarn::Core::UDP::MessageHandle;
    static constexpr std::size_t k_bufferSize = 1024;

    explicit ClientToLocalServerNetworking(pitlune::IServerNetworkingReceiver& server);
    ClientToLocalServerNetworking(const ClientToLocalServerNetworking&) = delete;
    ClientToLocalServerNetworking& operator=(const ClientToLocalServerNetworking&) = delete;

    // A connected client: it receives what is sent to one player or to all.
    void AddClient(pitlune::IClientNetworkReceiver& client);
    // A waiting client: it receives only what is addressed to its team index.
    void AddNotConnectedClient(pitlune::IClientNetworkReceiver& client);

    // INetworkingClient. The local player is always player 0 to the race.
    void SetClient(pitlune::IClientNetworkReceiver& receiver) override;
    void SendMessageToServer(const std::shared_ptr<UDPMessageBase>& msg) override;
    std::shared_ptr<MessageHandle> SendMessageToServerWithHandle(const std::shared_ptr<UDPMessageBase>& msg) override;
    void Start() override {}
    void Stop() override {}
    std::shared_ptr<Quarn::Core::UDP::SessionInfo> GetSessionInfo() override { return nullptr; }
    void WriteLogs() override {}
    void WriteRaceResults(int32_t, bool) override {}
    void AddLog(std::string_view) override {}
    void LogSession() override {}

    // INetworkingServer. Copies to one player or to all carry the next link sequence number
    // (0 upward, wrapping); the other sends deliver copies without a header.
    void SendMessageToClient(const std::shared_ptr<UDPMessageBase>& msg, uint8_t playerId) override;
    void SendMessageToClients(const std::shared_ptr<UDPMessageBase>& msg) override;
    std::vector<std::shared_ptr<MessageHandle>> SendMessageToClientsWithHandle(
        const std::shared_ptr<UDPMessageBase>& msg) override;
    void SendMessageToOtherClients(int32_t playerid, const std::shared_ptr<UDPMessageBase>& msg);
    // Marks the client at that position disconnected; a position without a client changes nothing.
    void DisconnectPlayer(int32_t playerID) override;
    std::shared_ptr<SessionList> GetSessions() override { return nullptr; }
    // The live list of states, one per client in the order of adding.
    std::shared_ptr<ConnectionStateList> GetConnectionState() override { return m_states; }

    void Update() override {}

private:
    // The message through its byte form: a new, independent object, or null when the factory
    // gives none (it has logged why). A payload over 1024 bytes fails with
    // IndexOutOfRangeException, which reaches the sender.
    std::shared_ptr<UDPMessageBase> Rebuild(const std::shared_ptr<UDPMessageBase>& msg);
    std::shared_ptr<Quarn::Core::UDP::QuarnUDPProtocolHeader> NextClientHeader();
    void Add(pitlune::IClientNetworkReceiver& client, ConnectionState state);

    pitlune::IServerNetworkingReceiver& m_server;
    std::vector<pitlune::IClientNetworkReceiver*> m_clients;
    std::shared_ptr<ConnectionStateList> m_states = std::make_shared<ConnectionStateList>();
    QZUDPMessageFactory m_factory;
    std::array<uint8_t, k_bufferSize> m_buffer{};
    Quarn::Core::UDP::AndroidByteWriter m_writer;
    uint32_t m_sequenceNum = 0;
};

}  // namespace QZSimulation
