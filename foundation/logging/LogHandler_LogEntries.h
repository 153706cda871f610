#pragma once
// Sends log records to the remote log service, one line each: the account token, a compact
// JSON object of the record with the player's context, and a line feed. The plain handler
// sends errors and exceptions; the verbose one every level.
//
// The connection is made on a thread of its own, so a record never waits for a connect;
// records logged while there is no connection are dropped (there is no queue). After three
// failed attempts one new attempt is made every slow-retry interval. A record repeated within
// 10 seconds of its last send is held back and counted; the next one sent carries the count.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "foundation/logging/LogHandler.h"
#include "foundation/logging/LogLineStream.h"

namespace pitlune {

class LogHandler_LogEntries : public LogHandler {
public:
    using UtcClock = std::function<base::DateTime()>;

    struct LogEntriesSpamTracker {
        int32_t m_timesSent = 0;
        base::DateTime m_lastSent;
    };

    static constexpr std::chrono::seconds kSpamWindow{10};
    // The number of quick attempts before the slow retry takes over.
    static constexpr int32_t kQuickAttempts = 3;

    // Starts the first connection attempt at once.
    LogHandler_LogEntries(RemoteLogSettings settings, UtcClock clock);
    ~LogHandler_LogEntries() override;

    LoggerType GetLoggerType() const override { return LoggerType::LogEntries; }
    void SetUID(const std::string& uid) override;
    void SetAppVersion(const std::string& appVersion) override;
    void SetPlatform(const std::string& platform) override;
    void SetServerEnvironment(const std::string& serverEnvironment) override;
    void Cleanup() override;
    void Log(LogSection, std::string_view, LogContext) override {}
    void LogWarning(LogSection, std::string_view, LogContext) override {}
    void LogError(LogSection section, std::string_view logMessage, LogContext referenceObject) override;
    void LogException(const LoggedException& e) override;
    void LogException(std::string_view logSection, const LoggedException& e) override;

    // Failed connects and writes so far (the debug panel shows it).
    int32_t FailedConnectionTimes() const;
    bool IsConnected() const;

protected:
    void SendLogToLogEntries(LogSection section, std::string_view type, std::string_view message,
                             const std::string* stack = nullptr);

private:
    struct Attempt {
        ConnectAbort abort;
    };

    bool CheckConnectionLocked(base::DateTime now);
    // Forgets the stream and the attempt; returns the thread for the caller to join once the
    // lock is released (never the calling thread itself).
    std::thread CleanupConnectionLocked();
    void RunConnectionAttempt(std::shared_ptr<Attempt> attempt);
    void SetContext(const char* key, const std::string& value);
    std::string BuildLine(LogSection section, std::string_view type, std::string_view message,
                          const std::string* stack, int32_t num) const;

    const RemoteLogSettings m_settings;
    const UtcClock m_clock;

    mutable std::mutex m_mutex;  // guards what follows; never held across a connect or a write
    std::shared_ptr<LogLineStream> m_stream;
    std::shared_ptr<Attempt> m_attempt;  // the remembered connection attempt
    std::thread m_connectionThread;
    int32_t m_failedConnectionTimes = 0;
    base::DateTime m_lastFailure;
    // Keyed on the record's text (section, type and message), so no two records share a count.
    std::unordered_map<std::string, LogEntriesSpamTracker> m_spamTracker;
    std::vector<std::pair<std::string, std::string>> m_cachedDefaultLogPayload;
};

class LogHandler_VerboseLogEntries : public LogHandler_LogEntries {
public:
    using LogHandler_LogEntries::LogHandler_LogEntries;
    LoggerType GetLoggerType() const override { return LoggerType::VerboseLogEntries; }
    void Log(LogSection section, std::string_view logMessage, LogContext referenceObject) override;
    void LogWarning(LogSection section, std::string_view logMessage, LogContext referenceObject) override;
};

}  // namespace pitlune
