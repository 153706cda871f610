#pragma once
// Two collectors of the engine's log messages. QuarnLogHandler keeps the last 500 (each cut to
// 16000 UTF-16 code units, surrogate pairs kept whole) and writes them to "/gamelog.log" in a
// folder; LogListener is a process-wide ring of the last 50. Neither locks: callers that feed
// them from several threads serialise the calls.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "base/Event.h"
#include "engine/Log.h"

namespace pitlune {

class QuarnLogHandler {
public:
    static constexpr size_t kLogEntriesToKeep = 500;
    static constexpr size_t kMaxTextLength = 16000;

    struct ConsoleLogData {
        std::string text;
        kiln::LogType type = kiln::LogType::Log;
        float timeStamp = 0.0f;
        std::string ToString() const;
        std::string TextWithTimeStamp() const;
    };

    // `realTime` gives seconds of real time since the application started.
    explicit QuarnLogHandler(std::function<float()> realTime) : m_realTime(std::move(realTime)) {}

    void HandleLog(const std::string& logString, const std::string& stackTrace, kiln::LogType type);
    // Writes every queued entry to destinationDirectory + "/gamelog.log"; a failure goes to the
    // engine's exception log.
    void WriteToDisk(const std::string& destinationDirectory) const;
    void ClearLogs() { ConsoleLogs.clear(); }

    int32_t WarningsLogged = 0;
    int32_t ErrorsLogged = 0;
    std::deque<ConsoleLogData> ConsoleLogs;

private:
    std::function<float()> m_realTime;
};

class LogListener {
public:
    static constexpr int32_t m_logLimit = 50;

    static LogListener& Instance();
    // Creates the listener once and subscribes it to the engine log's messages.
    static void Init(kiln::EngineLog* engineLog);
    static void LogEvent(const std::string& condition, const std::string& stacktrace, kiln::LogType type);
    static void ToggleLogging(bool active) { m_isLogging = active; }
    std::string GetLogs() const;

private:
    void Store(std::string text);

    static inline bool m_isLogging = true;
    std::array<std::string, m_logLimit> m_logs;
    int32_t m_logsStored = 0;
    int32_t m_currentLogIndex = 0;
    base::ScopedEventHandle m_subscription;
};

}  // namespace pitlune
