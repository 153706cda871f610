#include "app/core/QuarnLogHandler.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "base/Format.h"
#include "base/Utf16.h"

namespace pitlune {

std::string QuarnLogHandler::ConsoleLogData::ToString() const {
    return base::Format("[{0}][{1}]{2}", timeStamp, std::string(kiln::LogTypeName(type)), text);
}

std::string QuarnLogHandler::ConsoleLogData::TextWithTimeStamp() const {
    return base::Format("[{0}] - {1}", timeStamp, text);
}

void QuarnLogHandler::HandleLog(const std::string& logString, const std::string& stackTrace, kiln::LogType type) {
    if (type == kiln::LogType::Error || type == kiln::LogType::Exception) ++ErrorsLogged;
    if (type == kiln::LogType::Warning) ++WarningsLogged;
    std::string text(base::TruncateToUtf16Length(logString, kMaxTextLength));
    if (type == kiln::LogType::Exception) text += "\n" + stackTrace;
    ConsoleLogs.push_back({std::move(text), type, m_realTime ? m_realTime() : 0.0f});
    while (ConsoleLogs.size() > kLogEntriesToKeep) ConsoleLogs.pop_front();
}

void QuarnLogHandler::WriteToDisk(const std::string& destinationDirectory) const {
    std::string all;
    for (const ConsoleLogData& entry : ConsoleLogs) all += entry.ToString() + "\n";
    const std::string path = destinationDirectory + "/gamelog.log";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << all;
    out.flush();
    if (!out) kiln::Debug::LogException(std::runtime_error("Could not write the log file " + path));
}

namespace {
std::unique_ptr<LogListener>& ListenerSlot() {
    static std::unique_ptr<LogListener> listener;
    return listener;
}
}  // namespace

LogListener& LogListener::Instance() {
    if (!ListenerSlot()) Init(nullptr);
    return *ListenerSlot();
}

void LogListener::Init(kiln::EngineLog* engineLog) {
    if (!ListenerSlot()) ListenerSlot().reset(new LogListener());
    if (engineLog != nullptr) {
        ListenerSlot()->m_subscription = engineLog->MessageReceived.Subscribe(&LogListener::LogEvent);
    }
}

void LogListener::LogEvent(const std::string& condition, const std::string& stacktrace, kiln::LogType type) {
    if (!m_isLogging || !ListenerSlot()) return;
    ListenerSlot()->Store(condition + "\n" + stacktrace + "\nLogType: " + std::string(kiln::LogTypeName(type)));
}

void LogListener::Store(std::string text) {
    m_logs[static_cast<size_t>(m_currentLogIndex)] = std::move(text);
    m_logsStored = std::min(m_logsStored + 1, m_logLimit);
    m_currentLogIndex = (m_currentLogIndex + 1) % m_logLimit;
}

std::string LogListener::GetLogs() const {
    std::string out;
    for (int32_t i = m_currentLogIndex; i < m_logsStored; ++i) out += m_logs[static_cast<size_t>(i)] + "\n";
    for (int32_t i = 0; i < m_currentLogIndex; ++i) out += m_logs[static_cast<size_t>(i)] + "\n";
    return out;
}

}  // namespace pitlune
