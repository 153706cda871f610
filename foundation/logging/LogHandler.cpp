/*
 * Holds what log handlers share: type names, the conversion of exceptions, and context setters
 * that all take one mutex because handlers may be called from several threads.
 */
#include "foundation/logging/LogHandler.h"

#include <typeinfo>

#include "engine/Log.h"

namespace pitlune {

std::string_view LoggerTypeName(LoggerType type) {
    switch (type) {
        case LoggerType::None: return "None";
        case LoggerType::DotNetLogs: return "DotNetLogs";
        case LoggerType::KilnLogs: return "KilnLogs";
        case LoggerType::LogEntries: return "LogEntries";
        case LoggerType::VerboseLogEntries: return "VerboseLogEntries";
    }
    // Reached when a number outside the enumerators was cast to the type.
    return "None";
}

// typeid looks through the reference to the actual class, so a std::runtime_error is not reported
// as std::exception.
LoggedException LoggedException::From(const std::exception& e) {
    return LoggedException(kiln::DemangledTypeName(typeid(e).name()), e.what());
}

void LogHandler::SetUID(const std::string& uid) {
    std::lock_guard lock(m_contextMutex);
    m_uid = uid;
}

void LogHandler::SetAppVersion(const std::string& appVersion) {
    std::lock_guard lock(m_contextMutex);
    m_appVersion = appVersion;
}

void LogHandler::SetPlatform(const std::string& platform) {
    std::lock_guard lock(m_contextMutex);
    m_platform = platform;
}

void LogHandler::SetServerEnvironment(const std::string& serverEnvironment) {
    std::lock_guard lock(m_contextMutex);
    m_serverEnvironment = serverEnvironment;
}

}  // namespace pitlune
