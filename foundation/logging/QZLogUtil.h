#pragma once
// The process-wide logging hub. Every class logs through its static entry points under a
// section (as a rule its class name):
//
//     QZLogUtil::LogWarning("ClientRace", "Tick arrived out of order");
//     QZLogUtil::LogException("ContentManager", LoggedException::From(e));
//
// The hub drops what the remotely configured blacklists name and hands everything else, in
// list order, to its handlers: the engine log (on from the start), the console, and the plain
// or verbose remote log service. It carries four context values (server environment,
// platform, app version, player id) that it passes on to every handler.
//
// Any thread may log while another changes the handlers or the settings: a record runs over a
// snapshot of the handler list and the blacklists. Each thread keeps the last snapshot it saw
// and takes a new one only when a generation counter says something changed, so records from
// many threads share no written memory on their way through the hub. Each thread also keeps
// its last verdicts on a few sections and messages, with their texts, for the blacklists'
// version, so a repeated record is judged without searching the blacklists again. A
// handler that fails is noted on standard error and the record goes on to the next handler;
// nothing a handler throws reaches the caller. A handler that logs back into the hub (the
// engine log echoing an exception report) is served once; deeper re-entry on the same thread
// is dropped.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/Log.h"
#include "foundation/logging/LogHandler.h"
#include "foundation/logging/LogHandler_LogEntries.h"
#include "foundation/logging/RemoteConfigLogSettings.h"
#include "foundation/logging/FoldedTextSet.h"
#include "foundation/logging/SubstringSet.h"

namespace pitlune {

class QZLogUtil {
public:
    using HandlerFactory = std::function<std::shared_ptr<LogHandler>(LoggerType)>;

    // The hub, created on first use; safe from any thread.
    static QZLogUtil& Get();
    // Drops the hub (the composition root does it on restart, after Cleanup); the next use
    // builds a fresh one. Records being logged at that moment finish on the old hub.
    static void Destroy();
    static bool HasInstance();

    static void Log(std::string_view logMessage, LogContext referenceObject = nullptr);
    static void Log(std::string_view logSection, std::string_view logMessage, LogContext referenceObject = nullptr);
    static void LogWarning(std::string_view logMessage, LogContext referenceObject = nullptr);
    static void LogWarning(std::string_view logSection, std::string_view logMessage,
                           LogContext referenceObject = nullptr);
    static void LogError(std::string_view logMessage, LogContext referenceObject = nullptr);
    static void LogError(std::string_view logSection, std::string_view logMessage, LogContext referenceObject = nullptr);
    static void LogException(const LoggedException& e);
    static void LogException(std::string_view logSection, const LoggedException& e);
    static void LogException(const std::exception& e) { LogException(LoggedException::From(e)); }
    static void LogException(std::string_view logSection, const std::exception& e) {
        LogException(logSection, LoggedException::From(e));
    }

    // The engine's log callback: of the engine's messages only exception reports come back,
    // as errors in the section "EXCEPTION".
    static void LogMessageReceived(const std::string& condition, const std::string& stackTrace, kiln::LogType type);
    // The message blacklist as it stands.
    static std::vector<std::string> GetBlacklistedMessages();

    void LogMessage(LogSection logSection, std::string_view logMessage, LogContext referenceObject);
    void LogWarningMessage(LogSection logSection, std::string_view logMessage, LogContext referenceObject);
    void LogErrorMessage(LogSection logSection, std::string_view logMessage, LogContext referenceObject);
    void LogExceptionMessage(const LoggedException& e);
    void LogExceptionMessage(std::string_view logSection, const LoggedException& e);

    // Where the remote handlers send and the clock their repeat throttle reads. Handlers made
    // after the call use them.
    void SetRemoteLogSettings(RemoteLogSettings settings, LogHandler_LogEntries::UtcClock clock = {});
    // Replaces how handlers are made for a logger type (the standard handlers by default).
    void SetHandlerFactory(HandlerFactory factory);

    void SetLoggerEnabled(LoggerType loggerType, bool enabled);
    void EnableLogger(LoggerType loggerType);
    void DisableLogger(LoggerType loggerType);

    void SetUserID(const std::string& uid);
    void SetPlatform(const std::string& platform);
    void SetAppVersion(const std::string& appVersion);
    void SetServerEnvironment(const std::string& serverEnvironment);

    void ApplyLogSettings(std::optional<std::string_view> quarnId, const RemoteConfigLogSettings& logSettings);
    // Closes the remote connections; the handlers stay in the list.
    void Cleanup();

    bool IsSectionOrMessageBlacklisted(LogSection section, std::string_view message) const;
    bool IsSectionBlacklisted(LogSection section) const;
    bool IsMessageBlacklisted(std::string_view message) const;
    bool IsStackTraceBlacklisted(std::string_view stacktrace) const;

    // The handlers in list order (the debug panel lists them).
    std::vector<std::shared_ptr<LogHandler>> Handlers() const;
    std::vector<std::string> BlacklistedMessages() const;

    ~QZLogUtil();
    QZLogUtil(const QZLogUtil&) = delete;
    QZLogUtil& operator=(const QZLogUtil&) = delete;

private:
    // Entries are kept folded to lower case (ASCII letters), so matching ignores case.
    struct Blacklists {
        FoldedTextSet sections;
        SubstringSet messages;
        std::vector<std::string> stackTraces;
        std::vector<std::string> messageEntries;  // the message entries as configured
        uint64_t version = 0;  // unique to these lists: what the threads' cached verdicts were made against
    };
    struct State {
        std::vector<std::shared_ptr<LogHandler>> handlers;
        std::shared_ptr<const Blacklists> blacklists;
    };

    // A snapshot kept alive for as long as the caller holds this.
    struct StateRef {
        const State* state = nullptr;
        std::shared_ptr<const State> keep;  // set only when the thread's cached snapshot is not used
        const State* operator->() const { return state; }
        const State& operator*() const { return *state; }
    };

    QZLogUtil();

    StateRef Snapshot() const;
    // The static entry points' record of a message: its level, and whether it has a section,
    // in one argument, so the whole record travels in registers.
    enum RecordKind : unsigned { kPlain = 0, kWarning = 1, kError = 2, kLevelMask = 3, kHasSection = 4 };
    static void Record(unsigned kind, std::string_view section, std::string_view message, LogContext referenceObject);
    void RecordOn(const State& state, unsigned kind, std::string_view section, std::string_view message,
                  LogContext referenceObject);
    static bool SectionBlacklisted(const Blacklists& lists, LogSection section);
    static bool MessageBlacklisted(const Blacklists& lists, std::string_view message);
    static bool StackTraceBlacklisted(const Blacklists& lists, std::string_view stacktrace);
    template <typename Call>
    void FanOut(const State& state, Call&& call);
    std::shared_ptr<LogHandler> MakeHandler(LoggerType loggerType);
    // Writer side: m_writeMutex held.
    void EnableLoggerLocked(LoggerType loggerType);
    void DisableLoggerLocked(LoggerType loggerType);
    void Publish(std::vector<std::shared_ptr<LogHandler>> handlers, std::shared_ptr<const Blacklists> blacklists);

    std::shared_ptr<const State> m_state;  // replaced, never changed; guarded by the hub registry's mutex

    std::mutex m_writeMutex;  // serialises every change; never taken by a record
    std::optional<std::string> m_serverEnvironment;
    std::optional<std::string> m_platform;
    std::optional<std::string> m_appVersion;
    std::optional<std::string> m_uid;
    RemoteLogSettings m_remoteSettings;
    LogHandler_LogEntries::UtcClock m_remoteClock;
    HandlerFactory m_factory;
};

}  // namespace pitlune
