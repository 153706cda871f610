#pragma once
// What a race is to its networking: the receiver of every player message, and its id, which
// is the session id of every player session.

#include "base/Determinism.h"
#include "net/realtime/transport/UDPMessageBase.h"

#include <cstdint>
#include <memory>

namespace pitlune {

class IServerNetworkingReceiver {
public:
    virtual ~IServerNetworkingReceiver() = default;

    virtual void HandleNetworkMessage(const std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>& request) = 0;
    virtual uint8_t GetId() const = 0;
};

}  // namespace pitlune
