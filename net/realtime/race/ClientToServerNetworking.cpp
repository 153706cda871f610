/*
 * Runs a live race over one session handler, which the constructor initialises and Start sets
 * going. Each Update receives, delivers and sends in that order, while the send methods queue on
 * whichever handler is current. A redirect reaches OnRedirect through the callback given to the
 * first handler, and may swap m_handler in the middle of an Update. Stop reports a receive thread
 * failure before it shuts the handler down.
 */
#include "net/realtime/race/ClientToServerNetworking.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "net/realtime/race/EmptyMessages.h"
#include "net/realtime/race/QZUDPMessageFactory.h"
#include "net/realtime/transport/DatagramSocket.h"
#include "net/realtime/transport/KilnQuarnUDPClient.h"

namespace QZSimulation {

using namespace Quarn::Core::UDP;
using pitlune::ClientSessionMessageHandler;

namespace {

std::shared_ptr<SessionInfo> Checked(std::shared_ptr<SessionInfo> info) {
    if (!info) throw base::ArgumentNullException({}, "Trying to construct ClientToServerNetworking with a null SessionInfo");
    if (!info->RemoteAddress())
        throw base::ArgumentNullException({}, "Trying to construct ClientToServerNetworking with a null SessionInfo.remoteAddress");
    return info;
}

// A rebuilt session keeps the sockets of the one it replaces (the system's, or a test's).
std::shared_ptr<IDatagramSocketFactory> SocketsOf(const std::shared_ptr<IQuarnUDPClient>& client) {
    // A null client and one of another type both end as nullptr here, since the cast gives null
    // for each.
    const auto* base = dynamic_cast<const QuarnUDPClientBase*>(client.get());
    return base ? base->SocketFactory() : nullptr;
}

bool IsShutdownError(SocketError error) {
    return error == SocketError::Shutdown || error == SocketError::NotConnected || error == SocketError::NetworkDown;
}

}  // namespace

ClientToServerNetworking::ClientToServerNetworking(pitlune::IClientNetworkReceiver* client,
                                                   std::shared_ptr<SessionInfo> info,
                                                   std::shared_ptr<IQuarnUDPClient> udpClient,
                                                   std::shared_ptr<IQuarnUDPLogger> logger, OnError onError)
    : m_client(client), m_udpLogger(std::move(logger)) {
    auto session = Checked(std::move(info));
    if (!udpClient) throw base::ArgumentNullException("udpClient");
    if (!m_udpLogger) throw base::ArgumentNullException("logger");
    // Copied out now, because session is moved into the handler below and is null by the time Init
    // needs the protocol.
    const ProtocolIds protocol = session->requiredProtocolId;
    m_handler = std::make_shared<ClientSessionMessageHandler>(
        std::move(session), std::make_shared<QZUDPMessageFactory>(), std::move(udpClient), m_udpLogger,
        [this] { OnRedirect(); }, std::move(onError));
    m_handler->Init(0, protocol);
}

ClientToServerNetworking::~ClientToServerNetworking() = default;

void ClientToServerNetworking::SendMessageToServer(const std::shared_ptr<UDPMessageBase>& msg) {
    m_handler->QueueSendMessage(msg);
}

std::shared_ptr<MessageHandle> ClientToServerNetworking::SendMessageToServerWithHandle(
    const std::shared_ptr<UDPMessageBase>& msg) {
    return m_handler->QueueSendMessageWithHandle(msg);
}

// Nothing is caught here, so an exception from the receiver reaches the caller; OnRedirect
// therefore wraps its own call.
void ClientToServerNetworking::Deliver(const std::shared_ptr<UDPMessageBase>& message) {
    // Read for every message: a receiver may hand the race over to another one while it runs.
    if (m_client) m_client->HandleNetworkMessage(message);
}

void ClientToServerNetworking::Update() {
    // A redirect during Receive replaces m_handler; what the old session received is still
    // delivered from it, and the new session sends.
    const auto handler = m_handler;
    // The local reference also keeps the old handler alive while its own Receive is still on the
    // stack, after OnRedirect has let go of it.
    handler->Receive();
    handler->DeliverReceivedMessages([this](const std::shared_ptr<UDPMessageBase>& message) { Deliver(message); });
    m_handler->Send();
}

void ClientToServerNetworking::Start() { m_handler->Start(); }

void ClientToServerNetworking::Stop() {
    if (const std::exception_ptr error = m_handler->ReceiveThreadException()) {
        // Rethrown only to sort it by type; the socket case stands before the general one because
        // the first matching catch wins. The catches end the error here, so the handler is still
        // stopped below.
        try {
            std::rethrow_exception(error);
        } catch (const SocketException& e) {
            if (IsShutdownError(e.SocketErrorCode()))
                m_udpLogger->LogError(base::Format("Socket Exception handled with socket error code {0}.",
                                                   ToString(e.SocketErrorCode())));
            else
                m_udpLogger->LogError(base::Format("SocketException: {0}", e.what()));
        } catch (const std::exception& e) {
            m_udpLogger->LogError(base::Format("Exception: {0}", e.what()));
        } catch (...) {
            m_udpLogger->LogError("Exception: unknown error on the receive thread");
        }
    }
    m_handler->Stop();
}

std::shared_ptr<SessionInfo> ClientToServerNetworking::GetSessionInfo() { return m_handler->GetSessionInfo(); }

void ClientToServerNetworking::OnRedirect() {
    // The receiver is told first, while the old handler is still in place, and its failure must
    // not prevent the switch.
    try {
        Deliver(std::make_shared<Messages::MatchmakeRedirect>());
    } catch (const std::exception& e) {
        m_udpLogger->LogError(base::Format("Receiver failed on the redirect notice: {0}", e.what()));
    }
    // The handler has already moved its session to the redirect's identity.
    const auto session = m_handler->GetSessionInfo();
    // The null redirect callback means that a second redirect does not come back to this method,
    // and the error callback does nothing.
    auto fresh = std::make_shared<ClientSessionMessageHandler>(
        session, std::make_shared<QZUDPMessageFactory>(),
        std::make_shared<KilnQuarnUDPClient>(SocketsOf(m_handler->Client())), m_udpLogger, nullptr,
        [](const std::string&) {});
    try {
        // Init comes before the old handler is stopped, so a failure here leaves the running
        // session untouched.
        fresh->Init(0, session->requiredProtocolId);
    } catch (const std::exception& e) {
        // Without a new socket the redirected session goes on over the old one.
        m_udpLogger->LogError(base::Format("Could not open a socket for the redirected session: {0}", e.what()));
        return;
    }
    // The old handler stops before the new one starts, so the two do not run the same session side
    // by side.
    m_handler->Stop();
    m_handler = std::move(fresh);
    m_handler->Start();
}

}  // namespace QZSimulation
