/*
 * Runs a receive loop on its own thread and sends on the caller's thread, with both sides watching
 * the base class's stopped flag. Init binds and then starts the loop, which passes accepted
 * packets to the connection manager. Stop sets the flag, joins the thread and only then runs the
 * base class's Stop.
 */
#include "net/realtime/transport/ServerQuarnUDPClient.h"

#include <chrono>

#include "base/Exceptions.h"
#include "base/Format.h"
#include "net/realtime/transport/SessionInfo.h"

namespace Quarn::Core::UDP {

// The thread has to be joined before the members go: destroying a joinable std::thread ends the
// process.
ServerQuarnUDPClient::~ServerQuarnUDPClient() { Stop(); }

bool ServerQuarnUDPClient::Init(int32_t protocolPort, ProtocolIds protocolId,
                                IUDPConnectionManager* udpConnectionManager, uint8_t sessionId, uint16_t playerId,
                                std::shared_ptr<IQuarnUDPLogger> logger) {
    return QuarnUDPClientBase::Init(protocolPort, protocolId, udpConnectionManager, sessionId, playerId,
                                    std::move(logger)) &&
           Start();
}

bool ServerQuarnUDPClient::Start() {
    // A thread that has finished still counts as joinable until Stop joins it, so a second Start
    // returns false.
    if (!IsInitialised() || m_receiveThread.joinable() || IsStopped()) return false;
    try {
        m_receiveThread = std::thread([this] { ReceiveLoop(); });
    } catch (const std::exception& e) {
        Logger().LogError(base::Format("{0} Caught exception from InternalUpdate loop: {1}", Prefix(), e.what()));
        throw;
    }
    Logger().Log(Prefix() + " UDP CLIENT LISTENING");
    return true;
}

void ServerQuarnUDPClient::ReceiveLoop() {
    while (!IsStopped()) {
        try {
            const ReceiveResult r = ReceiveOnce();
            if (r.status == ReceiveResult::Status::Closed) {
                Logger().Log(Prefix() + " - ObjectDisposedException");
                break;
            }
            // Back to the stop test, so a quiet socket does not keep Stop waiting in its join.
            if (r.status == ReceiveResult::Status::TimedOut) continue;
            const std::span<const uint8_t> datagram = Received(r);
            // Counted once the connection manager holds the packet (or has refused it).
            try {
                if (auto packet = Accept(datagram, r.from)) Manager().Receive(std::move(*packet));
            } catch (...) {
                // Counts the packet on the failing path too, then lets the outer handlers log the
                // error.
                CountReceived(datagram.size());
                throw;
            }
            CountReceived(datagram.size());
        } catch (const SocketException& e) {
            if (IsStopped()) {
                Logger().Log(Prefix() + " - Graceful UDPClient closure");
                continue;
            }
            Logger().LogError(Prefix() + " - SocketException " + e.what());
            // A failing socket fails again at once; a short pause keeps the loop from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        } catch (const std::exception& e) {
            Logger().LogError(Prefix() + " - Exception " + e.what());
        }
    }
    // Has to precede MarkStopped, or the message would also appear when the loop ended on a closed
    // socket.
    if (IsStopped()) Logger().Log(Prefix() + " Force Quit detected");
    // After a closed socket this makes later sends return false.
    MarkStopped();
}

void ServerQuarnUDPClient::Stop() {
    {
        // Released before the join: a connection manager that sends from within Receive needs this
        // mutex, and holding it here would deadlock the two threads.
        std::lock_guard semaphore(m_writerSemaphore);
        MarkStopped();
    }
    // A thread cannot join itself, so a Stop called from the receive thread skips the wait.
    if (m_receiveThread.joinable() && m_receiveThread.get_id() != std::this_thread::get_id())
        m_receiveThread.join();
    std::lock_guard semaphore(m_writerSemaphore);
    QuarnUDPClientBase::Stop();
}

std::future<bool> ServerQuarnUDPClient::SendAsync(const std::shared_ptr<UDPMessageBase>& message,
                                                  SessionInfo& session) {
    std::promise<bool> result;
    // The future is ready on return, though the call itself may block on the mutex.
    result.set_value(SendAndWait(message, session));
    return result.get_future();
}

bool ServerQuarnUDPClient::SendAndWait(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) {
    std::lock_guard semaphore(m_writerSemaphore);
    // Tested under the mutex that Stop holds while setting the flag, so no send begins after that.
    if (IsStopped()) return false;
    try {
        return Transmit(message, session);
    } catch (const std::exception& e) {
        Logger().LogError(Prefix() + " - unknown exception " + e.what());
        return false;
    }
}

bool ServerQuarnUDPClient::Send(const std::shared_ptr<UDPMessageBase>&, SessionInfo&) {
    throw base::NotImplementedException("Call SendAsync from ServerQuarnUDPClient");
}

std::vector<ReceivedPacket> ServerQuarnUDPClient::GetMessages() {
    throw base::NotImplementedException(
        "ServerQuarnUDPClient does not buffer messages but forwards them immediately to the UDPConnectionManager");
}

}  // namespace Quarn::Core::UDP
