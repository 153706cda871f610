#pragma once
// The plain socket handlers: the null handler, the logging handler and the adapter that the
// socket manager installs on every socket, which reads each received text as an envelope and
// passes every callback on to a message handler.
//
// Lines that would carry a message's text are debug lines (SocketLog.h).

#include "features/clubs/socket/GameSocket.h"
#include "features/clubs/socket/MessageHandler.h"

#include <atomic>
#include <memory>
#include <string>

namespace Quarn::SocketNetwork {

class DummyGameSocketHandler : public IGameSocketConnectionHandlerPingable,
                               public IGameSocketDataReceiveHandler,
                               public IGameSocketDataSendHandler,
                               public IGameSocketErrorHandler {
public:
    void OnOpen(IGameSocket&) override {}
    void OnClose(IGameSocket&, const std::string&, GameCloseStatusCode) override {}
    void OnPingSuccess(IGameSocket&, int32_t) override {}
    void OnPingFail(IGameSocket&, int32_t) override {}
    void OnDataReceiveSuccess(IGameSocket&, const std::string&, std::span<const uint8_t>) override {}
    void OnDataReceiveFailure(IGameSocket&, const std::string&) override {}
    void OnSendBegin(IGameSocket&, const std::string&, std::span<const uint8_t>) override {}
    void OnSendSuccess(IGameSocket&, const std::string&, int32_t) override {}
    void OnSendFailure(IGameSocket&, const std::string&, const std::string&) override {}
    void OnError(IGameSocket&, const std::string&, GameSocketErrorCode) override {}
};

class LoggingGameSocketHandler : public IGameSocketConnectionHandlerPingable,
                                 public IGameSocketDataReceiveHandler,
                                 public IGameSocketDataSendHandler,
                                 public IGameSocketErrorHandler {
public:
    explicit LoggingGameSocketHandler(std::string className)
        : m_debugClassName("[" + std::move(className) + "]"), m_closedLine(m_debugClassName + "::OnClose - Socket closed.") {}

    bool IsEnabled() const { return m_isEnabled.load(); }
    void SetEnabled(bool on) { m_isEnabled.store(on); }
    const std::string& DebugClassName() const { return m_debugClassName; }

    void OnOpen(IGameSocket& socket) override;
    void OnClose(IGameSocket& socket, const std::string& closeMessage, GameCloseStatusCode closeCode) override;
    void OnPingSuccess(IGameSocket&, int32_t) override {}
    void OnPingFail(IGameSocket&, int32_t) override {}
    void OnDataReceiveSuccess(IGameSocket& socket, const std::string& dataAsString,
                              std::span<const uint8_t> dataAsRawData) override;
    void OnDataReceiveFailure(IGameSocket& socket, const std::string& errorMessage) override;
    void OnSendBegin(IGameSocket& socket, const std::string& messageType, std::span<const uint8_t> sentData) override;
    void OnSendSuccess(IGameSocket& socket, const std::string& messageType, int32_t sizeOfSentData) override;
    void OnSendFailure(IGameSocket& socket, const std::string& messageType, const std::string& errorMessage) override;
    void OnError(IGameSocket& socket, const std::string& errorMessage, GameSocketErrorCode errorCode) override;

private:
    std::string m_debugClassName;
    std::string m_closedLine;  // written once per connection, in the frame that closes it: made here
    std::atomic<bool> m_isEnabled{true};
};

// Installed on every socket the socket manager makes. Every failed liveness check reaches the
// message handler as a failed connection (kMaxPingFailCount is 1); a good one clears the count.
class MessageGameSocketHandler : public LoggingGameSocketHandler {
public:
    static constexpr int32_t kMaxPingFailCount = 1;

    explicit MessageGameSocketHandler(std::shared_ptr<IMessageHandler> messageHandler);

    void OnOpen(IGameSocket& socket) override;
    void OnClose(IGameSocket& socket, const std::string& closeMessage, GameCloseStatusCode closeCode) override;
    void OnPingSuccess(IGameSocket& socket, int32_t pingTimeMS) override;
    void OnPingFail(IGameSocket& socket, int32_t pingTimeMS) override;
    void OnDataReceiveSuccess(IGameSocket& socket, const std::string& dataAsString,
                              std::span<const uint8_t> dataAsRawData) override;
    void OnDataReceiveFailure(IGameSocket& socket, const std::string& errorMessage) override;
    void OnSendBegin(IGameSocket& socket, const std::string& messageType, std::span<const uint8_t> sentData) override;
    void OnSendSuccess(IGameSocket& socket, const std::string& messageType, int32_t sizeOfSentData) override;
    void OnSendFailure(IGameSocket& socket, const std::string& messageType, const std::string& errorMessage) override;
    void OnError(IGameSocket& socket, const std::string& errorMessage, GameSocketErrorCode errorCode) override;

    int32_t PingFailCount() const { return m_pingFailCount.load(); }

private:
    IMessageHandler* Handler();

    std::shared_ptr<IMessageHandler> m_messageHandler;
    std::atomic<int32_t> m_pingFailCount{0};
};

}  // namespace Quarn::SocketNetwork
