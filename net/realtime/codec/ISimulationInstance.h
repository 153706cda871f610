#pragma once
// Member-less marker interfaces by which the race server's host recognises what it loaded:
// a race instance (and its newer form), one that raises signals, the data that initialises
// one, and a logger that also takes debug lines.

namespace Quarn::Core::UDP {

class ISimulationInstance {
public:
    virtual ~ISimulationInstance() = default;
};

class ISimulationInstance_v2 : public ISimulationInstance {};

class ISimulationInstanceSignalHandler {
public:
    virtual ~ISimulationInstanceSignalHandler() = default;
};

class ISimulationInitializer {
public:
    virtual ~ISimulationInitializer() = default;
};

class IQuarnUDPDebugLogger {
public:
    virtual ~IQuarnUDPDebugLogger() = default;
};

}  // namespace Quarn::Core::UDP
