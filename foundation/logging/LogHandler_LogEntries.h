#pragma once
// Sends log records to the remote log service, one line each: the account token, a compact
// JSON object of the record with the player's context, and a line feed. The plain handler
// sends errors and exceptions; the verbose one every level.
//
// No thread that logs ever waits on the network: each handler has one sender thread that
// connects and writes, and a record only builds its line and queues it. The queue is bounded
// (lines and bytes); when full, the oldest line is dropped and counted. Records logged while
// there is no connection are dropped (they are not queued). After three failed attempts one
// new attempt is made every slow-retry interval. A record repeated within 10 seconds of its
// last send is held back and counted; the next one sent carries the count. The repeat table is
// bounded too: finished entries go first, then the oldest.
//
// Destroying a handler or cleaning it up never waits for the sender thread: a connect is
// aborted, a write is cut off, and a thread still inside the name look-up (which cannot be
// stopped) is let go and ends on its own, touching nothing but the state it shares. The
// process's exit waits a bounded time for the senders let go and joins those that end, before
// OpenSSL's own exit clean-up: a sender ending after that clean-up would leave its per-thread
// TLS state behind.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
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
    // Makes one connection (blocking); null on failure or abort. LogLineStream::Connect by default.
    using Connector = std::function<std::shared_ptr<LogLineStream>(const RemoteLogSettings&, ConnectAbort&)>;

    struct LogEntriesSpamTracker {
        int32_t m_timesSent = 0;
        base::DateTime m_lastSent;
    };

    static constexpr std::chrono::seconds kSpamWindow{10};
    // The number of quick attempts before the slow retry takes over.
    static constexpr int32_t kQuickAttempts = 3;
    // Bounds of the queue of lines waiting for the sender thread.
    static constexpr std::size_t kQueueLines = 256;
    static constexpr std::size_t kQueueBytes = 512 * 1024;
    // Bound of the repeat table (distinct records tracked at once).
    static constexpr std::size_t kSpamTableLimit = 512;
    // How long destruction waits for the sender to end before letting it go.
    static constexpr std::chrono::milliseconds kTeardownWait{2};
    // How long the process's exit waits, in all, for the senders let go.
    static constexpr std::chrono::milliseconds kExitWait{1000};

    // Waits up to `limit` in all for the senders let go by destroyed handlers, and joins those
    // that have ended; the others stay let go. Returns how many are still running. The exit
    // calls it with kExitWait.
    static std::size_t EndLetGoSenders(std::chrono::milliseconds limit);

    // Starts the first connection attempt at once.
    LogHandler_LogEntries(RemoteLogSettings settings, UtcClock clock, Connector connector = {});
    ~LogHandler_LogEntries() override;
    LogHandler_LogEntries(const LogHandler_LogEntries&) = delete;
    LogHandler_LogEntries& operator=(const LogHandler_LogEntries&) = delete;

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
    // Lines dropped from a full queue, and lines waiting to be written.
    uint64_t DroppedRecords() const;
    std::size_t QueuedRecords() const;
    std::size_t SpamTableSize() const;

protected:
    void SendLogToLogEntries(LogSection section, std::string_view type, std::string_view message,
                             const std::string* stack = nullptr);

private:
    // What the handler shares with its sender thread; the thread keeps it alive after the
    // handler is gone.
    struct Core {
        Core(RemoteLogSettings s, UtcClock c, Connector k)
            : settings(std::move(s)), clock(std::move(c)), connector(std::move(k)) {}
        const RemoteLogSettings settings;
        const UtcClock clock;  // read by the sender thread only while the handler lives
        const Connector connector;

        std::mutex mutex;  // guards what follows; never held across a connect or a write
        std::condition_variable wake;
        bool stopping = false;  // the handler is gone
        bool finished = false;  // the sender thread has ended
        bool connectWanted = false;
        std::shared_ptr<ConnectAbort> attempt;  // the remembered attempt (running or connected)
        std::shared_ptr<LogLineStream> stream;
        int32_t failedConnectionTimes = 0;
        base::DateTime lastFailure;
        std::deque<std::string> queue;
        std::size_t queuedBytes = 0;
        uint64_t dropped = 0;
        std::condition_variable ended;
    };

    static void RunSender(std::shared_ptr<Core> core);
    // Core mutex held.
    bool CheckConnectionLocked(base::DateTime now);
    // Forgets the stream (shut down; the caller closes it once the lock is let go) and aborts
    // the attempt.
    static std::shared_ptr<LogLineStream> CleanupConnectionLocked(Core& core);
    static void CountFailureLocked(Core& core);
    void EnqueueLocked(std::string line);
    void TrimSpamTableLocked(base::DateTime now);
    void SetContext(const char* key, const std::string& value);
    std::string BuildLine(LogSection section, std::string_view type, std::string_view message,
                          const std::string* stack, int32_t num) const;

    std::shared_ptr<Core> m_core;
    std::thread m_sender;
    // Guarded by the core's mutex.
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
