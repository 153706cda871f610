#pragma once
// Writes warnings, errors and exceptions as plain lines to the process's standard output.

#include "foundation/logging/LogHandler.h"

namespace pitlune {

class LogHandler_DotNet : public LogHandler {
public:
    LoggerType GetLoggerType() const override { return LoggerType::DotNetLogs; }
    void Cleanup() override {}
    void Log(LogSection, std::string_view, LogContext) override {}
    void LogWarning(LogSection section, std::string_view logMessage, LogContext referenceObject) override;
    void LogError(LogSection section, std::string_view logMessage, LogContext referenceObject) override;
    void LogException(const LoggedException& e) override;
    void LogException(std::string_view logSection, const LoggedException& e) override;
};

}  // namespace pitlune
