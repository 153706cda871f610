/*
 * Turns the callbacks of a socket into log lines and hands them on to a message handler. The
 * adapter's overrides, apart from the ping ones, call the logging base first, so the log line
 * stands before anything the handler does in answer. Received text is first read as an envelope,
 * and text that cannot be read so reaches the handler as an error instead of a message. Ping
 * results are not logged; they move a counter that decides when the connection is reported as
 * failed. Switching the logging off silences the base's lines only, and the forwarding goes on.
 */
#include "features/clubs/socket/SocketHandlers.h"

#include "features/clubs/socket/SocketLog.h"

namespace Quarn::SocketNetwork {

namespace {
// Copies the bytes one for one with no check of their encoding, so a binary packet gives a line
// with unprintable characters; an empty span gives an empty string.
std::string TextOf(std::span<const uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }
}  // namespace

void LoggingGameSocketHandler::OnOpen(IGameSocket&) {
    if (IsEnabled()) SocketLog::Log(m_debugClassName + "::OnOpen");
}

void LoggingGameSocketHandler::OnClose(IGameSocket&, const std::string& closeMessage, GameCloseStatusCode closeCode) {
    if (!IsEnabled()) return;
    // A close without a status counts as orderly, just like a normal one: both write the line
    // prepared in the constructor and leave the close message out. Any other code is an error line
    // with the message and the code's name, such as "Code = Abnormal".
    if (closeCode == GameCloseStatusCode::Normal || closeCode == GameCloseStatusCode::NoStatus) {
        SocketLog::Log(m_closedLine);
    } else {
        SocketLog::Error(m_debugClassName + "::OnClose - Socket reported close error: " + closeMessage +
                         " Code = " + CloseCodeName(closeCode));
    }
}

void LoggingGameSocketHandler::OnDataReceiveSuccess(IGameSocket&, const std::string& dataAsString,
                                                    std::span<const uint8_t> dataAsRawData) {
    // The debug switch is tested before the line is put together, because the concatenation would
    // copy the whole message even when Debug then drops it.
    if (!IsEnabled() || !SocketLog::DebugLines()) return;
    SocketLog::Debug(m_debugClassName + "::OnDataReceiveSuccess - Finished received data string: " + dataAsString);
    // The raw form gets a line of its own only when there are bytes; a receive that hands over
    // just the string writes one line.
    if (!dataAsRawData.empty()) {
        SocketLog::Debug(m_debugClassName + "::OnDataReceiveSuccess - Finished received data raw: " + TextOf(dataAsRawData));
    }
}

void LoggingGameSocketHandler::OnDataReceiveFailure(IGameSocket&, const std::string& errorMessage) {
    if (IsEnabled()) SocketLog::Error(m_debugClassName + "::OnDataReceiveFailure - Scoket reported error: " + errorMessage);
}

void LoggingGameSocketHandler::OnSendBegin(IGameSocket&, const std::string& messageType,
                                           std::span<const uint8_t> sentData) {
    if (!IsEnabled()) return;
    // The type is logged whenever logging is enabled, while the packet's content waits for debug
    // lines, since it may hold a player's text.
    SocketLog::Log(m_debugClassName + "::OnSendBegin - Message Type : " + messageType);
    if (SocketLog::DebugLines()) {
        SocketLog::Debug(m_debugClassName + "::OnSendBegin - Message Type : " + messageType +
                         " Sent packet: " + TextOf(sentData));
    }
}

void LoggingGameSocketHandler::OnSendSuccess(IGameSocket&, const std::string& messageType, int32_t sizeOfSentData) {
    if (IsEnabled()) {
        SocketLog::Log(m_debugClassName + "::OnSendSuccess - Message Type : " + messageType +
                       " Size of sent data = " + std::to_string(sizeOfSentData));
    }
}

void LoggingGameSocketHandler::OnSendFailure(IGameSocket&, const std::string& messageType,
                                             const std::string& errorMessage) {
    if (IsEnabled()) {
        SocketLog::Error(m_debugClassName + "::OnSendFailure - Message Type : " + messageType +
                         " Socket reported error: " + errorMessage);
    }
}

// The error code does not appear in the line; a handler behind the adapter still receives it
// through the override below.
void LoggingGameSocketHandler::OnError(IGameSocket&, const std::string& errorMessage, GameSocketErrorCode) {
    if (IsEnabled()) SocketLog::Error(m_debugClassName + "::OnError - Message = " + errorMessage);
}

// The name goes in without brackets, as the base adds them: the lines begin with
// "[MessageGameSocketHandler]::". A null message handler is accepted here and reported at each
// use.
MessageGameSocketHandler::MessageGameSocketHandler(std::shared_ptr<IMessageHandler> messageHandler)
    : LoggingGameSocketHandler("MessageGameSocketHandler"), m_messageHandler(std::move(messageHandler)) {}

// Gives a borrowed pointer, kept alive by m_messageHandler, or null after writing an error line.
// That line ignores IsEnabled, so a missing handler shows up even with logging off. Callers must
// test the result before using it.
IMessageHandler* MessageGameSocketHandler::Handler() {
    if (!m_messageHandler) SocketLog::Error("Message Handler not setup on MessageGameSocketHandler!");
    return m_messageHandler.get();
}

void MessageGameSocketHandler::OnOpen(IGameSocket& socket) {
    LoggingGameSocketHandler::OnOpen(socket);
    if (auto* handler = Handler()) handler->OnOpen(socket);
}

void MessageGameSocketHandler::OnClose(IGameSocket& socket, const std::string& closeMessage,
                                       GameCloseStatusCode closeCode) {
    LoggingGameSocketHandler::OnClose(socket, closeMessage, closeCode);
    if (auto* handler = Handler()) handler->OnClose(socket, closeMessage, closeCode);
}

// A good ping sets the count back to zero, so the count is of failures in a row and not of
// failures over the socket's life.
void MessageGameSocketHandler::OnPingSuccess(IGameSocket&, int32_t) { m_pingFailCount.store(0); }

void MessageGameSocketHandler::OnPingFail(IGameSocket& socket, int32_t) {
    // fetch_add returns the value before the addition, hence the + 1 for the new count. With a
    // limit of 1 the first failure gives 0 + 1 >= 1 and is reported; a second one without a good
    // ping between gives 1 + 1 >= 1 and is reported again, since reporting does not reset the
    // count.
    if (m_pingFailCount.fetch_add(1) + 1 >= kMaxPingFailCount) {
        if (auto* handler = Handler()) handler->OnConnectionFail(socket);
    }
}

void MessageGameSocketHandler::OnDataReceiveSuccess(IGameSocket& socket, const std::string& dataAsString,
                                                    std::span<const uint8_t> dataAsRawData) {
    LoggingGameSocketHandler::OnDataReceiveSuccess(socket, dataAsString, dataAsRawData);
    // Fetched once and kept, because each call of Handler without a handler writes another error
    // line; with none there is also no point in parsing the text.
    auto* handler = Handler();
    if (!handler) return;
    auto container = CreateMessagingContainer(dataAsString);
    if (!container) {
        // Dropped, and reported as an error of the socket; the gap state does not change.
        handler->OnError(socket, "The received text is no socket message envelope", GameSocketErrorCode::GENERAL_ERROR);
        return;
    }
    // The container is known to be filled here, and it is moved out because nothing below needs
    // it.
    handler->OnMessageReceived(socket, std::move(*container));
}

void MessageGameSocketHandler::OnDataReceiveFailure(IGameSocket& socket, const std::string& errorMessage) {
    LoggingGameSocketHandler::OnDataReceiveFailure(socket, errorMessage);
    if (auto* handler = Handler()) handler->OnMessageReceiveFailure(socket, errorMessage);
}

void MessageGameSocketHandler::OnSendBegin(IGameSocket& socket, const std::string& messageType,
                                           std::span<const uint8_t> sentData) {
    LoggingGameSocketHandler::OnSendBegin(socket, messageType, sentData);
    // The handler learns only the message type; the bytes go no further than the base's debug
    // line.
    if (auto* handler = Handler()) handler->OnSendBegin(socket, messageType);
}

void MessageGameSocketHandler::OnSendSuccess(IGameSocket& socket, const std::string& messageType,
                                             int32_t sizeOfSentData) {
    LoggingGameSocketHandler::OnSendSuccess(socket, messageType, sizeOfSentData);
    // The size stays behind in the same way: it is logged by the base and not passed on.
    if (auto* handler = Handler()) handler->OnSendSuccess(socket, messageType);
}

void MessageGameSocketHandler::OnSendFailure(IGameSocket& socket, const std::string& messageType,
                                             const std::string& errorMessage) {
    LoggingGameSocketHandler::OnSendFailure(socket, messageType, errorMessage);
    if (auto* handler = Handler()) handler->OnSendFailure(socket, messageType, errorMessage);
}

void MessageGameSocketHandler::OnError(IGameSocket& socket, const std::string& errorMessage,
                                       GameSocketErrorCode errorCode) {
    LoggingGameSocketHandler::OnError(socket, errorMessage, errorCode);
    if (auto* handler = Handler()) handler->OnError(socket, errorMessage, errorCode);
}

}  // namespace Quarn::SocketNetwork
