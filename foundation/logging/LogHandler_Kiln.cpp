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

void WriteEngine(kiln::LogType type, std::string_view text) {
    if (kiln::Engine* engine = kiln::Engine::TryCurrent()) {
        engine->GetLog().Write(type, text);
    } else {
        kiln::Debug::Write(type, text);
    }
}

// "<color=#rrggbb>[section]</color> message" into `out`, or the bare message without a section.
void AppendColour(std::string& out, LogSection section, std::string_view logMessage) {
    if (!section || section->empty()) {
        out.append(logMessage);
        return;
    }
    const int32_t index = std::abs(LogHandler_Kiln::SectionHash(*section) % 20);
    out.reserve(out.size() + section->size() + logMessage.size() + 30);
    out.append("<color=#").append(LogHandler_Kiln::kLogColours[static_cast<std::size_t>(index)]).append(">[");
    out.append(*section).append("]</color> ").append(logMessage);
}

// Formats the line in this thread's reused buffer and hands it to the engine log, which copies
// it (into the writing thread's queue, or into the strings its handlers get): a record
// allocates nothing once the buffer has grown. The engine log is done with the text before it
// runs any handler, so a handler's own record may format into the same buffer.
void WriteColoured(kiln::LogType type, LogSection section, std::string_view logMessage) {
    thread_local std::string t_line;
    t_line.clear();
    AppendColour(t_line, section, logMessage);
    WriteEngine(type, t_line);
    if (t_line.capacity() > 4096) std::string().swap(t_line);  // after a long line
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
    std::string text;
    AppendColour(text, section, logMessage);
    return text;
}

void LogHandler_Kiln::LogWarning(LogSection section, std::string_view logMessage, LogContext) {
    WriteColoured(kiln::LogType::Warning, section, logMessage);
}

void LogHandler_Kiln::LogError(LogSection section, std::string_view logMessage, LogContext) {
    WriteColoured(kiln::LogType::Error, section, logMessage);
}

void LogHandler_Kiln::LogException(const LoggedException& e) { WriteEngineException(e); }

void LogHandler_Kiln::LogException(std::string_view logSection, const LoggedException& e) {
    WriteColoured(kiln::LogType::Error, logSection, "Exception " + e.typeName + " logged");
    WriteEngineException(e);
}

}  // namespace pitlune
