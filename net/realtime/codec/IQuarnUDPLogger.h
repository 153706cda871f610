#pragma once
// The three-level log sink of the UDP layer. Lines come from the main thread, the receive
// threads and the send loops alike, so an implementation must accept calls from any thread.
// No caller ever hands it a session secret.

#include <string>

namespace Quarn::Core::UDP {

class IQuarnUDPLogger {
public:
    virtual ~IQuarnUDPLogger() = default;
    virtual void Log(const std::string& message) = 0;
    virtual void LogWarning(const std::string& message) = 0;
    virtual void LogError(const std::string& message) = 0;
};

}  // namespace Quarn::Core::UDP
