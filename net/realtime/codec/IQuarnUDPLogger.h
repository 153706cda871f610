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

    // False when the sink drops every line of that level, so a caller may skip building it (the
    // phone's prediction race keeps no lines and so allocates nothing for them).
    virtual bool KeepsInformation() const { return true; }
    virtual bool KeepsWarnings() const { return true; }
    virtual bool KeepsErrors() const { return true; }
};

}  // namespace Quarn::Core::UDP
