#include "net/realtime/transport/UDPBaseMessageFactory.h"

#include "net/realtime/transport/UDPBaseAdjustRateMessage.h"
#include "net/realtime/transport/UDPBaseEmptyMessages.h"
#include "net/realtime/transport/UDPBaseRedirectMessage.h"
#include "net/realtime/transport/UDPBaseUnhandledErrorMessage.h"

namespace Quarn::Core::UDP {

std::shared_ptr<UDPMessageBase> UDPBaseMessageFactory::StaticDeserializeMessage(int32_t messageType,
                                                                              ByteArrayReader& reader) {
    switch (static_cast<UDPBaseMessageTypes>(messageType)) {
        case UDPBaseMessageTypes::Ping: return std::make_shared<UDPBasePingMessage>();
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
