/*
 * Runs the phone's side of a session on top of the shared handler. Receive takes the client's
 * queued packets, feeds them one by one to ReceivePacket, and runs the callbacks they queued once
 * the batch is done. Send asks the base class for the messages that are due and hands them to the
 * client. A wrong-server command swaps the client while a batch is being processed; Send and
 * Receive pick up the new one through their own ClientCopy at their next call.
 */
#include "net/realtime/transport/ClientSessionMessageHandler.h"

#include "base/Format.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"
#include "net/realtime/transport/UDPBaseAdjustRateMessage.h"
#include "net/realtime/transport/UDPBaseEmptyMessages.h"
#include "net/realtime/transport/UDPBaseMessageFactory.h"
#include "net/realtime/transport/UDPBaseUnhandledErrorMessage.h"

namespace pitlune {

using namespace Quarn::Core::UDP;

// The floor is read through GetSessionInfo because info has already been moved into the base
// class. With a starting interval of 50 ms, ClampSendInterval later turns a requested 20 into 50.
ClientSessionMessageHandler::ClientSessionMessageHandler(std::shared_ptr<SessionInfo> info,
                                                         std::shared_ptr<UDPMessageFactory> factory,
                                                         std::shared_ptr<IQuarnUDPClient> client,
                                                         std::shared_ptr<IQuarnUDPLogger> logger,
                                                         std::function<void()> onRedirect,
                                                         std::function<void(const std::string&)> onError)
    : DefaultSessionMessageHandler(std::move(info), std::move(factory), std::move(client), std::move(logger)),
      m_onRedirect(std::move(onRedirect)),
      m_onError(std::move(onError)) {
    // Sending faster than this would only press harder on a link the server found slow.
    SetSendIntervalFloor(GetSessionInfo()->updateFrequencyInMilliseconds);
}

// The client calls back into this handler from its receive thread until it is stopped.
ClientSessionMessageHandler::~ClientSessionMessageHandler() { Stop(); }

void ClientSessionMessageHandler::IncrementInvalidMessages() {
    LogRejection(++m_invalidMessages, "no readable header of this protocol");
}

bool ClientSessionMessageHandler::Init(int32_t protocolPort, ProtocolIds protId) {
    const auto session = GetSessionInfo();
    return InitSessionHandler(protocolPort, protId, this, session->sessionID, session->playerId);
}

bool ClientSessionMessageHandler::InitSessionHandler(int32_t port, ProtocolIds protocolId,
                                                     IUDPConnectionManager* manager, uint8_t sessionId,
                                                     uint16_t playerId) {
    return Client()->Init(port, protocolId, manager, sessionId, playerId, LoggerPtr());
}

// Only queues the message: it leaves with a later Send, and not before the session has a remote
// address.
void ClientSessionMessageHandler::Start() {
    Client()->Start();
    // The server takes a session's address only from a packet with a valid proof; pings carry
    // none, so the first packet that can tell it where the phone is, is this one.
    QueueSendMessage(std::make_shared<UDPBaseMakeConnectionMessage>());
}

void ClientSessionMessageHandler::Stop() {
    if (auto client = Client()) client->Stop();
}

bool ClientSessionMessageHandler::IsAlive() const {
    const auto* kiln = dynamic_cast<const KilnQuarnUDPClient*>(Client().get());
    return kiln && kiln->IsAlive();
}

// Null also when the client is not a KilnQuarnUDPClient, so a null result does not prove that a
// receive thread is running well.
std::exception_ptr ClientSessionMessageHandler::ReceiveThreadException() const {
    const auto* kiln = dynamic_cast<const KilnQuarnUDPClient*>(Client().get());
    return kiln ? kiln->WorkThreadException() : nullptr;
}

// An exception ends this packet alone; let through, it would skip the rest of the batch in
// Receive, leave m_received filled and keep the queued callbacks from running.
void ClientSessionMessageHandler::ReceiveOne(ReceivedPacket packet) {
    try {
        ReceivePacket(std::move(packet));
    } catch (const std::exception& e) {
        Logger().LogError(base::Format("{0} Failed to process a received packet: {1}", Prefix(), e.what()));
    }
}

int32_t ClientSessionMessageHandler::Receive() {
    CurrentClient(m_receiveClient)->TakeMessages(m_received);
    const auto taken = static_cast<int32_t>(m_received.size());
    for (auto& packet : m_received) ReceiveOne(std::move(packet));
    m_received.clear();
    // Nothing but the local count is used after this, since a callback may have dropped the
    // handler.
    RunCallbacks();
    return taken;
}

void ClientSessionMessageHandler::Receive(ReceivedPacket packet) {
    ReceiveOne(std::move(packet));
    RunCallbacks();
}

void ClientSessionMessageHandler::RunCallbacks() {
    // Moved to a local first: a callback that destroys the handler must not destroy the list being
    // walked, and one that receives again queues into a fresh list.
    auto callbacks = std::move(m_callbacks);
    m_callbacks.clear();
    for (const auto& callback : callbacks) {
        try {
            callback();
        } catch (const std::exception& e) {
            Logger().LogError(base::Format("{0} A session callback failed: {1}", Prefix(), e.what()));
        }
    }
}

int32_t ClientSessionMessageHandler::Send() {
    SessionInfo& session = CurrentSession();
    // The raw pointer stays valid for the whole pass because m_sendClient holds a share of the
    // client, even if RecreateClient replaces it meanwhile.
    IQuarnUDPClient* const client = CurrentClient(m_sendClient);
    GetMessagesToSend(m_sendPass);
    for (const auto& message : m_sendPass) client->Send(message, session);
    const auto sent = static_cast<int32_t>(m_sendPass.size());
    m_sendPass.clear();
    return sent;
}

// ReceiveMessage asks this before it changes the session; false drops the packet, which CheckProof
// has then counted.
bool ClientSessionMessageHandler::ValidateMessage(const UDPMessageBase& message) { return CheckProof(message, ""); }

// Only reports: the packet still goes on to ReceiveMessage. A decoder that read 8 of 12 bytes logs
// 4 remaining and 8 read.
void ClientSessionMessageHandler::HandleRemainingBytes(const ReceivedPacket& packet) {
    const int32_t left = packet.bytes.GetBytesLeft();
    if (left <= 0) return;
    Logger().LogError(base::Format(
        "Received bigger message than expected! Packet type {0} for ProtocolId {1} - Remaining bytes: {2}, Read Bytes: {3}",
        packet.header.messageType, packet.header.protocolId, left, packet.bytes.GetBytesRead()));
}

void ClientSessionMessageHandler::ProccessBaseCommand(const UDPMessageBase& message) {
    // The base runs first, so the values logged below are the clamped ones it stored, and a
    // redirected session is already in place.
    DefaultSessionMessageHandler::ProccessBaseCommand(message);
    switch (static_cast<UDPBaseMessageTypes>(message.GetMessagePayloadType())) {
        case UDPBaseMessageTypes::Redirect:
            // Queued, not called: this runs while ReceiveMessage holds the receive lock and the
            // handler is still in use.
            if (m_onRedirect) m_callbacks.push_back(m_onRedirect);
            break;
        case UDPBaseMessageTypes::AdjustRateMessage: {
            const auto session = GetSessionInfo();
            Logger().Log(base::Format("Adjusting send rate to {0}ms, retry delay to {1}, timeout to {2}",
                                      session->updateFrequencyInMilliseconds.load(), session->retryTimeout.load(),
                                      session->timeoutMilliseconds.load()));
            break;
        }
        case UDPBaseMessageTypes::UnhandledError:
            if (const auto* error = dynamic_cast<const UDPBaseUnhandledErrorMessage*>(&message)) {
                Logger().LogError(error->errorMessage);
                // Captures copies of the callback and the text, because the message and the
                // handler may be gone when it runs.
                if (m_onError) m_callbacks.push_back([onError = m_onError, text = error->errorMessage] { onError(text); });
            }
            break;
        case UDPBaseMessageTypes::WrongServer:
            RecreateClient();
            break;
        default:
            break;
    }
}

namespace {

std::string PortText(const std::optional<UDPEndpoint>& endpoint) {
    return endpoint ? std::to_string(endpoint->port) : std::string();
}

}  // namespace

// Opens the replacement before closing the old client, so that a failure leaves the session with
// the client it had.
void ClientSessionMessageHandler::RecreateClient() {
    Logger().Log("Recreating KilnQuarnUDPClient as current one has a cached session to the wrong server");
    const auto old = Client();
    const auto* oldBase = dynamic_cast<const QuarnUDPClientBase*>(old.get());
    auto fresh = std::make_shared<KilnQuarnUDPClient>(oldBase ? oldBase->SocketFactory() : nullptr);
    const auto session = GetSessionInfo();
    bool started = false;
    try {
        started = fresh->Init(0, static_cast<ProtocolIds>(old->ProtocolId()), this, session->sessionID,
                              session->playerId, LoggerPtr()) &&
                  fresh->Start();
    } catch (const std::exception& e) {
        Logger().LogError(base::Format("{0} Could not open a new UDP client: {1}", Prefix(), e.what()));
    }
    // An Init that fails skips Start; either way the new client is stopped and the old one stays
    // in use.
    if (!started) {
        fresh->Stop();
        return;
    }
    // Both endpoints are read before the old client stops, as a closed socket has no local
    // endpoint to report.
    const auto newEndpoint = fresh->IPEndPoint();
    const auto oldEndpoint = old->IPEndPoint();
    old->Stop();
    Logger().Log(base::Format("Started new UDP client listening on port {0}, stopping old UDP client listening on port {1}",
                              PortText(newEndpoint), PortText(oldEndpoint)));
    if (newEndpoint && oldEndpoint && newEndpoint->port == oldEndpoint->port)
        Logger().LogError("Listen port has not changed - traffic will still be directed to the wrong server!");
    ReplaceClient(std::move(fresh));
}

}  // namespace pitlune
