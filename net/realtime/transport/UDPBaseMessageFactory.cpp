/*
 * Turns a base-protocol type number and a reader into a message. Types with a payload read it in
 * their constructors, so a short payload throws out of the switch before a message exists. Pings
 * take another path: they come from two thread-local spares that are reused once their holders let
 * go.
 */
#include "net/realtime/transport/UDPBaseMessageFactory.h"

#include "net/realtime/transport/UDPBaseAdjustRateMessage.h"
#include "net/realtime/transport/UDPBaseEmptyMessages.h"
#include "net/realtime/transport/UDPBaseRedirectMessage.h"
#include "net/realtime/transport/UDPBaseUnhandledErrorMessage.h"

namespace Quarn::Core::UDP {

namespace {

// Two, as a session may still hold the last one it received when the next arrives.
thread_local std::shared_ptr<UDPBasePingMessage> t_pingSpares[2];

// Prefers a ping that is free, then an empty slot, then replaces the older spare. While a session
// holds ping A, the next arrival gets B; once the session drops A for B, the third arrival gets A
// again.
std::shared_ptr<UDPMessageBase> ReceivedPing() {
    auto& spares = t_pingSpares;
    for (auto& spare : spares) {
        // A count of one means the slot itself is the sole owner, so clearing the header cannot
        // change a message still in use.
        if (spare && spare.use_count() == 1) {
            spare->SetHeader(nullptr);
            return spare;
        }
    }
    for (auto& spare : spares) {
        if (!spare) {
            spare = std::make_shared<UDPBasePingMessage>();
            return spare;
        }
    }
    // Both held: the older is left to its holder.
    spares[0] = std::move(spares[1]);
    spares[1] = std::make_shared<UDPBasePingMessage>();
    return spares[1];
}

}  // namespace

void UDPBaseMessageFactory::FillPingSpares() {
    for (auto& spare : t_pingSpares) {
        if (!spare) spare = std::make_shared<UDPBasePingMessage>();
    }
}

std::shared_ptr<UDPMessageBase> UDPBaseMessageFactory::StaticDeserializeMessage(int32_t messageType,
                                                                              ByteArrayReader& reader) {
    // The enum has a fixed underlying type, so casting an unknown number is well defined and ends
    // in the default case.
    switch (static_cast<UDPBaseMessageTypes>(messageType)) {
        case UDPBaseMessageTypes::Ping: return ReceivedPing();
        case UDPBaseMessageTypes::MakeConnection: return std::make_shared<UDPBaseMakeConnectionMessage>();
        case UDPBaseMessageTypes::Redirect: return std::make_shared<UDPBaseRedirectMessage>(reader);
        case UDPBaseMessageTypes::AdjustRateMessage: return std::make_shared<UDPBaseAdjustRateMessage>(reader);
        case UDPBaseMessageTypes::UnhandledError: return std::make_shared<UDPBaseUnhandledErrorMessage>(reader);
        case UDPBaseMessageTypes::Disconnect: return std::make_shared<UDPBaseDisconnectMessage>(reader);
        case UDPBaseMessageTypes::WrongServer: return std::make_shared<UDPBaseWrongServerMessage>(reader);
        default: return nullptr;
    }
}

}  // namespace Quarn::Core::UDP
