#pragma once
// The game's event enumeration: the events the request road, the boot and the composition
// root route through the event router. Values are fixed: persistent events and the handlers
// of every room key on them.

#include <cstdint>

namespace pitlune {

enum class GameEventCode : int32_t {
    None = -1,
    Network_Available = 0,
    Network_Unavailable = 1,
    Network_RequestRetried = 2,
    Network_ReceivedUserProfile = 3,
    Network_RequestStarted = 4,
    Network_RequestSucceeded = 5,
    Network_RequestFailed = 6,
    Network_BootSyncComplete = 7,
};

}  // namespace pitlune
