#pragma once
// Debug: gives a car minimum stats for that many seconds.

#include "base/Determinism.h"
#include "net/realtime/race/DebugTemporaryStats.h"

namespace QZSimulation::Messages {

class DebugTemporarilySetMinStats final
    : public DebugTemporaryStats<DebugTemporarilySetMinStats, QZMessageTypes::DebugTemporarilySetMinStats> {
public:
    using DebugTemporaryStats::DebugTemporaryStats;

    BASE_RECORD(DebugTemporarilySetMinStats, CarIndex, ModifierSeconds)
};

}  // namespace QZSimulation::Messages
