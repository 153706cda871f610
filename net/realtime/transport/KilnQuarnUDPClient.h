#pragma once
// The phone's UDP client: a worker thread receives and queues accepted packets for the
// game's main thread, which drains them with GetMessages and sends synchronously with Send.
//
// A socket error while receiving is recorded in WorkThreadException and receiving goes on;
// when errors repeat without a datagram in between, or any other error occurs, the worker
// ends and IsAlive turns false, so the owner sees that nothing is received any more.
//
// The socket is connected to the server's address before the first send there. The server's
// host then reports datagrams it could not deliver (no server on the port yet, or any more):
// those reports are counted and logged as their count doubles; they are no failure of the
// socket, end nothing and leave WorkThreadException as it was.

#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "net/realtime/transport/QuarnUDPClientBase.h"

namespace Quarn::Core::UDP {

class KilnQuarnUDPClient final : public QuarnUDPClientBase {
public:
    // Socket errors in a row, with no datagram between them, after which the worker gives up.
    static constexpr int k_maxConsecutiveSocketErrors = 5;

    using QuarnUDPClientBase::QuarnUDPClientBase;
    ~KilnQuarnUDPClient() override;

    bool Start() override;
    void Stop() override;
    bool Send(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) override;
    // Not supported: the phone sends on the caller's thread.
    std::future<bool> SendAsync(const std::shared_ptr<UDPMessageBase>& message, SessionInfo& session) override;
    std::vector<ReceivedPacket> GetMessages() override;
    void TakeMessages(std::vector<ReceivedPacket>& into) override;

    // The worker was started and still receives.
    bool IsAlive() const { return m_alive; }
    // The last error the receive path met, or null.
    std::exception_ptr WorkThreadException() const;
    // The server host's reports of undelivered datagrams heard so far.
    int64_t PeerReports() const { return m_peerReports; }

protected:
    std::string_view ClassName() const override { return "KilnQuarnUDPClient"; }
    bool ConnectsToRemote() const override { return true; }

private:
    void ReceiveLoop();
    void Record(std::exception_ptr error);
    void LogPeerReport(SocketError report);

    std::mutex m_readLock;
    std::vector<ReceivedPacket> m_toProcess;
    mutable std::mutex m_errorLock;
    std::exception_ptr m_workThreadException;
    std::atomic<bool> m_alive{false};
    std::atomic<int64_t> m_peerReports{0};
    std::thread m_workThread;
};

}  // namespace Quarn::Core::UDP
