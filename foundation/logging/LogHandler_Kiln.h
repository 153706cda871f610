#pragma once
// Writes warnings, errors and exceptions to the engine log, with the section in a colour tag
// of the engine console's rich text. Plain log records are not written.

#include <array>
#include <string>
#include <string_view>

#include "foundation/logging/LogHandler.h"

namespace pitlune {

class LogHandler_Kiln : public LogHandler {
public:
    static constexpr std::array<std::string_view, 20> kLogColours{
        "ff0000", "ffff00", "ff8800", "FFD400", "66ff00", "00ff00", "32CD32", "4F8F23", "00ffff", "00EAFF",
        "0095FF", "2242FF", "FF00AA", "CCAAFF", "8F6A23", "B9EDE0", "EDB9B9", "E7E9B9", "B9D7ED", "DCB9ED"};

    // "<color=#rrggbb>[section]</color> message", or the bare message without a section.
    static std::string FormatColour(LogSection section, std::string_view logMessage);
    // The signed 32-bit hash that picks a section's colour (stable for the process's life).
    static int32_t SectionHash(std::string_view section);

    LoggerType GetLoggerType() const override { return LoggerType::KilnLogs; }
    void Cleanup() override {}
    void Log(LogSection, std::string_view, LogContext) override {}
    void LogWarning(LogSection section, std::string_view logMessage, LogContext referenceObject) override;
    void LogError(LogSection section, std::string_view logMessage, LogContext referenceObject) override;
    void LogException(const LoggedException& e) override;
    void LogException(std::string_view logSection, const LoggedException& e) override;
};

}  // namespace pitlune
