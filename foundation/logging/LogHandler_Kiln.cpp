#include "foundation/logging/LogHandler_Kiln.h"

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace pitlune {

namespace {

// The engine's exception log: "<type>: <message>" with the stack trace beside it, which the
// engine's log callback hands back to the hub on the main thread.
void WriteEngineException(const LoggedException& e) {
    std::string condition = e.typeName + ": " + e.message;
    if (kiln::Engine* engine = kiln::Engine::TryCurrent()) {
        engine->GetLog().WriteOwned(kiln::LogType::Exception, std::move(condition), e.stackTrace);
    } else {
        kiln::Debug::Write(kiln::LogType::Exception, condition);
    }
}

// Hands the formatted text over to the engine log without another copy.
void WriteEngine(kiln::LogType type, std::string text) {
    if (kiln::Engine* engine = kiln::Engine::TryCurrent()) {
        engine->GetLog().WriteOwned(type, std::move(text));
    } else {
        kiln::Debug::Write(type, text);
    }
}

}  // namespace

int32_t LogHandler_Kiln::SectionHash(std::string_view section) {
    // FNV-1a over the bytes, read as a signed 32-bit value.
    uint32_t hash = 2166136261u;
    for (const char c : section) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return static_cast<int32_t>(hash);
}

std::string LogHandler_Kiln::FormatColour(LogSection section, std::string_view logMessage) {
    if (!section || section->empty()) {
        return std::string(logMessage);
    }
    const int32_t index = std::abs(SectionHash(*section) % 20);
    std::string text;
    text.reserve(section->size() + logMessage.size() + 30);
    text.append("<color=#").append(kLogColours[static_cast<std::size_t>(index)]).append(">[");
    text.append(*section).append("]</color> ").append(logMessage);
    return text;
}

void LogHandler_Kiln::LogWarning(LogSection section, std::string_view logMessage, LogContext) {
    WriteEngine(kiln::LogType::Warning, FormatColour(section, logMessage));
}

void LogHandler_Kiln::LogError(LogSection section, std::string_view logMessage, LogContext) {
    WriteEngine(kiln::LogType::Error, FormatColour(section, logMessage));
}

void LogHandler_Kiln::LogException(const LoggedException& e) { WriteEngineException(e); }

void LogHandler_Kiln::LogException(std::string_view logSection, const LoggedException& e) {
    WriteEngine(kiln::LogType::Error, FormatColour(logSection, "Exception " + e.typeName + " logged"));
    WriteEngineException(e);
}

}  // namespace pitlune
