#pragma once
// The live link's diagnostic logger. The phone keeps no networking log of its own (the UDP
// logger and the session statistics say what matters), so every operation records nothing.

#include "base/Determinism.h"
#include "net/realtime/transport/UDPMessageBase.h"

#include <cstdint>

namespace QZSimulation {

class ClientToServerNetworkLogger {
public:
    static inline bool LogResults = false;

    void Reset() {}
    void LogMessage(const Quarn::Core::UDP::UDPMessageBase&) {}
    void LogUDPMessage(int32_t, bool) {}
    void WriteLastEventType() {}
    void WriteLogsToApplication() {}
    void WriteRaceResults(int32_t, bool) {}
};

}  // namespace QZSimulation
