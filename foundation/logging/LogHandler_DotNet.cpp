/*
 * Turns warnings, errors and exceptions into text on standard output, with a severity word at the
 * front and the section in brackets. Formatting happens on the calling thread and nothing is kept
 * between records, so calls need no set-up or order.
 */
#include "foundation/logging/LogHandler_DotNet.h"

#include <cstdio>
#include <string>

namespace pitlune {

namespace {

void WriteLine(const std::string& line) {
    // One call per line, so lines from several threads never interleave.
    std::fwrite((line + "\n").data(), 1, line.size() + 1, stdout);
    // Standard output is usually fully buffered when it goes to a file or pipe, so unflushed lines
    // would be lost in a crash.
    std::fflush(stdout);
}

std::string Bracketed(LogSection section) { return "[" + std::string(section.value_or("")) + "] "; }

}  // namespace

void LogHandler_DotNet::LogWarning(LogSection section, std::string_view logMessage, LogContext) {
    WriteLine("Warn: " + Bracketed(section) + std::string(logMessage));
}

void LogHandler_DotNet::LogError(LogSection section, std::string_view logMessage, LogContext) {
    WriteLine("Error: " + Bracketed(section) + std::string(logMessage));
}

void LogHandler_DotNet::LogException(const LoggedException& e) {
    WriteLine("EXCEPTION: " + e.message);
    WriteLine("STACK: " + e.stackTrace);
}

void LogHandler_DotNet::LogException(std::string_view logSection, const LoggedException& e) {
    WriteLine("EXCEPTION: " + Bracketed(logSection) + e.message);
    WriteLine("STACK: " + Bracketed(logSection) + e.stackTrace);
}

}  // namespace pitlune
