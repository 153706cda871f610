#pragma once
// Debug: gives a car maximum stats for that many seconds.

#include "base/Determinism.h"
#include "net/realtime/race/DebugTemporaryStats.h"

namespace QZSimulation::Messages {

class DebugTemporarilySetMaxStats final
    : public DebugTemporaryStats<DebugTemporarilySetMaxStats, QZMessageTypes::DebugTemporarilySetMaxStats> {
public:
    using DebugTemporaryStats::DebugTemporaryStats;

    BASE_RECORD(DebugTemporarilySetMaxStats, CarIndex, ModifierSeconds)
};

}  // namespace QZSimulation::Messages
