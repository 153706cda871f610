#pragma once
// The quiet logger of feature-race helpers: ordinary, warning and debug lines are dropped; only
// errors reach the simulation log.

#include "base/Determinism.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "net/realtime/codec/ISimulationInstance.h"

#include <string>

namespace QZSimulation::FeatureRaces {

class FeatureRacesLogger final : public Quarn::Core::UDP::IQuarnUDPLogger,
                                 public Quarn::Core::UDP::IQuarnUDPDebugLogger {
public:
    void Log(const std::string&) override {}
    void LogWarning(const std::string&) override {}
    void LogDebug(const std::string&) {}
    void LogError(const std::string& message) override;
};

}  // namespace QZSimulation::FeatureRaces
