#pragma once
// The default race logger: every line goes to the simulation's debug log at the same level.
// The race creates one for each component that is given no logger of its own.

#include "base/Determinism.h"
#include "net/realtime/codec/IQuarnUDPLogger.h"
#include "net/realtime/codec/ISimulationInstance.h"

#include <memory>
#include <string>

namespace pitlune {

class HDebugWrapper final : public Quarn::Core::UDP::IQuarnUDPLogger, public Quarn::Core::UDP::IQuarnUDPDebugLogger {
public:
    void Log(const std::string& message) override;
    void LogWarning(const std::string& message) override;
    void LogError(const std::string& message) override;
    // "[ServerDebug] " and the message, at information level.
    void LogDebug(const std::string& message);

    // The given logger, or the one shared debug-log logger when none is given.
    static std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> Or(std::shared_ptr<Quarn::Core::UDP::IQuarnUDPLogger> logger);
};

}  // namespace pitlune
