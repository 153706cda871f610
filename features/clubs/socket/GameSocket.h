#pragma once
// The websocket layer's vocabulary: socket states, close and error codes, the socket
// interface and the four handler interfaces a socket reports to. The socket reports from its
// own I/O thread; the handlers pass the reports on to the main thread (MessageHandler.h).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Quarn::SocketNetwork {

enum class GameSocketState : int16_t { NOT_CONNECTED = -1, CONNECTING = 0, CONNECTED = 1, CLOSING = 2, CLOSED = 3 };

// The websocket close codes.
enum class GameCloseStatusCode : uint16_t {
    Normal = 1000,
    Away = 1001,
    ProtocolError = 1002,
    UnsupportedData = 1003,
    Undefined = 1004,
    NoStatus = 1005,
    Abnormal = 1006,
    InvalidData = 1007,
    PolicyViolation = 1008,
    TooBig = 1009,
    MandatoryExtension = 1010,
    ServerError = 1011,
    TlsHandshakeFailure = 1015,
};

enum class GameSocketErrorCode : int32_t {
    GENERAL_ERROR = 1,
    ISSUE_CONNECTING_TO_SERVER = 2,
    UNRECOGNISED_OPCODE = 3,
    PING_TIMEOUT = 4,
    INVALID_OPERATION = 5,
};

enum class SocketSendMessageType : int32_t { None = -1, ReplayMessage = 10000 };

// Routed through the event router.
enum class SocketEventCode : int32_t {
    None = -1,
    Network_SocketConnectionFail = 0,
    Network_SocketRequestFailed = 1,
    Network_RequestMissingMessage = 2,
};

// The member name of a close code, or its number.
std::string CloseCodeName(GameCloseStatusCode code);

// The text of the close the game asks for itself (CloseAsync, Close, the last handle let go),
// reported with GameCloseStatusCode::Normal.
const std::string& NormalCloseMessage();
std::string_view StateName(GameSocketState state);

class IGameSocket {
public:
    virtual ~IGameSocket() = default;
    virtual GameSocketState State() const = 0;
    virtual bool HasError() const = 0;
    virtual void Connect() = 0;
    virtual void ConnectAsync() = 0;
    virtual void Close() = 0;
    virtual void CloseAsync() = 0;
    // Sends one text frame; messageType names the kind of message in the send reports.
    virtual void SendText(std::string_view messageType, std::string data) = 0;

    // The kind of message as its enumeration value's name (or number).
    template <typename T>
        requires std::is_enum_v<T>
    void SendAsync(T messageType, std::string data);
};

class IGameSocketConnectionHandler {
public:
    virtual ~IGameSocketConnectionHandler() = default;
    virtual void OnOpen(IGameSocket& socket) = 0;
    virtual void OnClose(IGameSocket& socket, const std::string& closeMessage, GameCloseStatusCode closeCode) = 0;
};

class IGameSocketConnectionHandlerPingable : public IGameSocketConnectionHandler {
public:
    virtual void OnPingSuccess(IGameSocket& socket, int32_t pingTimeMS) = 0;
    virtual void OnPingFail(IGameSocket& socket, int32_t pingTimeMS) = 0;
};

class IGameSocketDataReceiveHandler {
public:
    virtual ~IGameSocketDataReceiveHandler() = default;
    virtual void OnDataReceiveSuccess(IGameSocket& socket, const std::string& dataAsString,
                                      std::span<const uint8_t> dataAsRawData) = 0;
    virtual void OnDataReceiveFailure(IGameSocket& socket, const std::string& errorMessage) = 0;
};

class IGameSocketDataSendHandler {
public:
    virtual ~IGameSocketDataSendHandler() = default;
    virtual void OnSendBegin(IGameSocket& socket, const std::string& messageType, std::span<const uint8_t> sentData) = 0;
    virtual void OnSendSuccess(IGameSocket& socket, const std::string& messageType, int32_t sizeOfSentData) = 0;
    virtual void OnSendFailure(IGameSocket& socket, const std::string& messageType, const std::string& errorMessage) = 0;
};

class IGameSocketErrorHandler {
public:
    virtual ~IGameSocketErrorHandler() = default;
    virtual void OnError(IGameSocket& socket, const std::string& errorMessage, GameSocketErrorCode errorCode) = 0;
};

// The name of a message kind for the send reports: the enumeration's name where the socket
// layer knows it, else the number.
std::string MessageTypeName(SocketSendMessageType type);
std::string MessageTypeNumber(int64_t number);

template <typename T>
    requires std::is_enum_v<T>
void IGameSocket::SendAsync(T messageType, std::string data) {
    if constexpr (std::is_same_v<T, SocketSendMessageType>) {
        SendText(MessageTypeName(messageType), std::move(data));
    } else {
        SendText(MessageTypeNumber(static_cast<int64_t>(messageType)), std::move(data));
    }
}

}  // namespace Quarn::SocketNetwork
