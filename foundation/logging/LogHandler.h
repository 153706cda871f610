#pragma once
// The base of the logging hub's handlers. A handler receives every record the hub does not
// drop, in the hub's list order, with the four context values the hub holds. Handlers are
// called from any thread at once: each one guards its own state.

#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kiln {
class Object;
}

namespace pitlune {

enum class LoggerType : int32_t { None = 0, DotNetLogs = 1, KilnLogs = 2, LogEntries = 3, VerboseLogEntries = 4 };

std::string_view LoggerTypeName(LoggerType type);

// What the hub and its handlers know of a logged exception: its type name, its message and the
// stack trace that came with it (empty when none was recorded).
struct LoggedException {
    std::string typeName;
    std::string message;
    std::string stackTrace;

    LoggedException() = default;
    LoggedException(std::string type, std::string text, std::string trace = {})
        : typeName(std::move(type)), message(std::move(text)), stackTrace(std::move(trace)) {}
    // From a caught exception: its demangled type name and what() text; no stack trace.
    static LoggedException From(const std::exception& e);
};

// A section is optional: a record logged without one carries none (not an empty one), which
// the console prints as empty brackets and the remote service receives as null.
using LogSection = std::optional<std::string_view>;

// The engine object a record is about. The engine log of this layer carries no context, so
// every handler drops it; the type keeps a second text argument from being taken for one.
using LogContext = const kiln::Object*;

class LogHandler {
public:
    virtual ~LogHandler() = default;

    virtual LoggerType GetLoggerType() const { return LoggerType::None; }
    virtual void SetUID(const std::string& uid);
    virtual void SetAppVersion(const std::string& appVersion);
    virtual void SetPlatform(const std::string& platform);
    virtual void SetServerEnvironment(const std::string& serverEnvironment);
    virtual void Cleanup() = 0;
    virtual void Log(LogSection section, std::string_view logMessage, LogContext referenceObject) = 0;
    virtual void LogWarning(LogSection section, std::string_view logMessage, LogContext referenceObject) = 0;
    virtual void LogError(LogSection section, std::string_view logMessage, LogContext referenceObject) = 0;
    virtual void LogException(const LoggedException& e) = 0;
    virtual void LogException(std::string_view logSection, const LoggedException& e) = 0;

private:
    std::mutex m_contextMutex;
    std::optional<std::string> m_uid;
    std::optional<std::string> m_appVersion;
    std::optional<std::string> m_platform;
    std::optional<std::string> m_serverEnvironment;
};

}  // namespace pitlune
