#pragma once
// What a client side of a race is to its networking: the team it plays and the receiver of
// every message from the server, called on the client's one thread.

#include "base/Determinism.h"
#include "net/realtime/transport/UDPMessageBase.h"

#include <cstdint>
#include <memory>

namespace pitlune {

class IClientNetworkReceiver {
public:
    virtual ~IClientNetworkReceiver() = default;

    virtual int32_t PlayerTeamIndex() const = 0;
    virtual void HandleNetworkMessage(const std::shared_ptr<Quarn::Core::UDP::UDPMessageBase>& request) = 0;
};

}  // namespace pitlune
