#pragma once
// The base protocol (protocol 0, version 1) that every session speaks under its own: ping,
// connection, redirect, rate adjustment, error, disconnection and wrong-server messages.

#include <cstdint>
#include <memory>

#include "net/realtime/codec/ByteArrayReader.h"
#include "net/realtime/transport/UDPMessageBase.h"

namespace Quarn::Core::UDP {

enum class UDPBaseMessageTypes : int32_t {
    Ping = 0,
    Close = 1,
    MakeConnection = 2,
    Redirect = 3,
    ForceQuit = 4,
    SetPacketDrop = 5,
    AdjustRateMessage = 6,
    UnhandledError = 7,
    Disconnect = 8,
    WrongServer = 9,
};

struct UDPBaseMessageFactory {
    static constexpr uint8_t udpBaseProtocolVersion = 1;

    // A new message, or null for a type without a message class (1, 4, 5 and unknown ones),
    // which reads nothing. A payload that ends early fails with IndexOutOfRangeException: the
    // session handler counts and logs it. A ping carries nothing but the header its receiver
    // gives it: the thread's last ping is handed out again (without a header) once nothing else
    // holds it, so a session that only hears the server's pings allocates nothing for them.
    static std::shared_ptr<UDPMessageBase> StaticDeserializeMessage(int32_t messageType, ByteArrayReader& reader);
    // Makes the calling thread's two pings now, when it has none yet: a session handler does
    // it where it is made (the phone's frame, which also receives), so the first pings of a
    // session waiting for its race are read without allocating.
    static void FillPingSpares();
};

}  // namespace Quarn::Core::UDP
