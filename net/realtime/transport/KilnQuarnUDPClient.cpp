/*
 * Receives datagrams on a worker thread, passes each through the base's accepting rule and queues
 * the accepted ones until another thread drains them, while sends run on the caller's thread. Init
 * must come before Start, and a stopped client does not start again. The base's stop flag ties the
 * sides together: the worker polls it between receives and Send refuses once it is set. The queue
 * and the recorded error have a lock each, so reading the error never holds up the packets.
 */
#include "net/realtime/transport/KilnQuarnUDPClient.h"

#include <chrono>
#include <typeinfo>

#include "base/Exceptions.h"
#include "base/Format.h"

namespace Quarn::Core::UDP {

// The worker uses this class's members, so it is joined before they go; destroying a std::thread
// that is still joinable would also terminate the process.
KilnQuarnUDPClient::~KilnQuarnUDPClient() { Stop(); }

bool KilnQuarnUDPClient::Start() {
    // A worker that ended by itself stays joinable until Stop, so a second Start fails then too.
    if (!IsInitialised() || m_workThread.joinable() || IsStopped()) return false;
    // Set before the thread exists; set afterwards, it could overwrite the false of a worker that
    // ended at once.
    m_alive = true;
    m_workThread = std::thread([this] { ReceiveLoop(); });
    Logger().Log(Prefix() + " UDP CLIENT LISTENING");
    return true;
}

void KilnQuarnUDPClient::Stop() {
    // The flag comes first, so the worker leaves after at most one receive poll, and the socket is
    // closed only after the join.
    MarkStopped();
    // A thread cannot join itself, so a Stop made on the worker skips this and leaves the join to
    // a later Stop.
    if (m_workThread.joinable() && m_workThread.get_id() != std::this_thread::get_id()) m_workThread.join();
    QuarnUDPClientBase::Stop();
}

void KilnQuarnUDPClient::Record(std::exception_ptr error) {
    std::lock_guard lock(m_errorLock);
    m_workThreadException = std::move(error);
}

std::exception_ptr KilnQuarnUDPClient::WorkThreadException() const {
    std::lock_guard lock(m_errorLock);
    return m_workThreadException;
}

void KilnQuarnUDPClient::ReceiveLoop() {
    int errorsInARow = 0;
    while (!IsStopped()) {
        try {
            const ReceiveResult r = ReceiveOnce();
            if (r.status == ReceiveResult::Status::Closed) break;
            // Looked at before the timeout test, since a report can come without a datagram.
            if (r.peerReport != SocketError::Success) LogPeerReport(r.peerReport);
            if (r.status == ReceiveResult::Status::TimedOut || IsStopped()) continue;
            // Timeouts have already gone round by the continue above, so quiet spells between
            // errors do not reset the count.
            errorsInARow = 0;
            const std::span<const uint8_t> datagram = Received(r);
            if (auto packet = Accept(datagram, r.from)) {
                std::lock_guard lock(m_readLock);
                m_toProcess.push_back(std::move(*packet));
            }
            // Counted once the packet waits for the next GetMessages.
            CountReceived(datagram.size());
        } catch (const SocketException& e) {
            Record(std::current_exception());
            Logger().LogError(
                base::Format("{0} - UDP socket exception {1}: {2} | {3}.", Prefix(), e.ErrorCode(), e.what(), ""));
            if (++errorsInARow >= k_maxConsecutiveSocketErrors) break;
            // A failing socket fails again at once; a short pause keeps the log readable.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        } catch (const std::exception& e) {
            Record(std::current_exception());
            Logger().LogError(base::Format("{0} - Caught exception - {1}: {2}", Prefix(), typeid(e).name(), e.what()));
            break;
        }
    }
    // A worker that gives up stops the whole client: Send returns false from here on.
    MarkStopped();
    m_alive = false;
}

void KilnQuarnUDPClient::LogPeerReport(SocketError report) {
    // A power of two shares no bit with its predecessor: 4 & 3 is 0 and is logged, 6 & 5 is 4 and
    // is not.
    const int64_t count = ++m_peerReports;
    // The server's host reports every datagram sent while nothing listens: 1, 2, 4, 8, ...
    if ((count & (count - 1)) != 0) return;
    Logger().LogWarning(base::Format("{0} - The server's host did not take a datagram: {1} ({2} so far); receiving goes on.",
                                     Prefix(), ToString(report), count));
}

std::vector<ReceivedPacket> KilnQuarnUDPClient::GetMessages() {
    std::lock_guard lock(m_readLock);
    std::vector<ReceivedPacket> taken;
    taken.swap(m_toProcess);
    return taken;
}

void KilnQuarnUDPClient::TakeMessages(std::vector<ReceivedPacket>& into) {
    // Done before locking, so the worker does not wait while old packets are destroyed.
    into.clear();
    std::lock_guard lock(m_readLock);
    into.swap(m_toProcess);  // the queue goes on in the room of the caller's emptied list
}

bool KilnQuarnUDPClient::Send(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) {
    if (IsStopped()) return false;
    return Transmit(message, session);
}

std::future<bool> KilnQuarnUDPClient::SendAsync(const std::shared_ptr<UDPMessageBase>&, SessionInfo&) {
    // Thrown at the call, not through the future, so the inherited SendAndWait throws as well.
    throw base::NotImplementedException("Call SendAsync from KilnQuarnUDPClient");
}

}  // namespace Quarn::Core::UDP
