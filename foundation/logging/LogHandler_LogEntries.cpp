#include "foundation/logging/LogHandler_LogEntries.h"

#include "base/JsonWriter.h"

namespace pitlune {

namespace {

std::string SpamKey(LogSection section, std::string_view type, std::string_view message) {
    std::string key;
    key.reserve(section.value_or("").size() + type.size() + message.size() + 3);
    // A null and an empty section are told apart, as the records themselves are.
    key.append(section ? "s" : "n").append(section.value_or("")).append(1, '\0');
    key.append(type).append(1, '\0').append(message);
    return key;
}

void AppendMember(std::string& out, std::string_view key, std::optional<std::string_view> value) {
    if (out.back() != '{') {
        out += ',';
    }
    base::json_detail::AppendString(out, key);
    out += ':';
    if (value) {
        base::json_detail::AppendString(out, *value);
    } else {
        out += "null";
    }
}

}  // namespace

LogHandler_LogEntries::LogHandler_LogEntries(RemoteLogSettings settings, UtcClock clock)
    : m_settings(std::move(settings)), m_clock(clock ? std::move(clock) : UtcClock(&base::DateTime::UtcNow)) {
    std::lock_guard lock(m_mutex);
    CheckConnectionLocked(m_clock());
}

LogHandler_LogEntries::~LogHandler_LogEntries() { Cleanup(); }

void LogHandler_LogEntries::SetContext(const char* key, const std::string& value) {
    std::lock_guard lock(m_mutex);
    for (auto& [name, held] : m_cachedDefaultLogPayload) {
        if (name == key) {
            held = value;
            return;
        }
    }
    m_cachedDefaultLogPayload.emplace_back(key, value);
}

void LogHandler_LogEntries::SetUID(const std::string& uid) {
    LogHandler::SetUID(uid);
    SetContext("uid", uid);
}

void LogHandler_LogEntries::SetAppVersion(const std::string& appVersion) {
    LogHandler::SetAppVersion(appVersion);
    SetContext("appVersion", appVersion);
}

void LogHandler_LogEntries::SetPlatform(const std::string& platform) {
    LogHandler::SetPlatform(platform);
    SetContext("platform", platform);
}

void LogHandler_LogEntries::SetServerEnvironment(const std::string& serverEnvironment) {
    LogHandler::SetServerEnvironment(serverEnvironment);
    SetContext("env", serverEnvironment);
}

void LogHandler_LogEntries::Cleanup() {
    std::thread finished;
    {
        std::lock_guard lock(m_mutex);
        finished = CleanupConnectionLocked();
    }
    if (finished.joinable()) {
        finished.join();
    }
}

void LogHandler_LogEntries::LogError(LogSection section, std::string_view logMessage, LogContext) {
    SendLogToLogEntries(section, "Error", logMessage);
}

void LogHandler_LogEntries::LogException(const LoggedException& e) {
    SendLogToLogEntries(std::string_view(), "Exception", e.message, &e.stackTrace);
}

void LogHandler_LogEntries::LogException(std::string_view logSection, const LoggedException& e) {
    SendLogToLogEntries(logSection, "Exception", e.message, &e.stackTrace);
}

int32_t LogHandler_LogEntries::FailedConnectionTimes() const {
    std::lock_guard lock(m_mutex);
    return m_failedConnectionTimes;
}

bool LogHandler_LogEntries::IsConnected() const {
    std::lock_guard lock(m_mutex);
    return m_stream != nullptr;
}

bool LogHandler_LogEntries::CheckConnectionLocked(base::DateTime now) {
    if (m_stream) {
        return true;
    }
    if (m_attempt || m_settings.host.empty()) {
        return false;
    }
    if (m_failedConnectionTimes >= kQuickAttempts &&
        now < m_lastFailure.Add(base::TimeSpan::FromSeconds(static_cast<double>(m_settings.slowRetryInterval.count())))) {
        return false;
    }
    if (m_connectionThread.joinable()) {
        // The last attempt failed and has let go of the lock; it is ending.
        m_connectionThread.join();
    }
    m_attempt = std::make_shared<Attempt>();
    m_connectionThread = std::thread(&LogHandler_LogEntries::RunConnectionAttempt, this, m_attempt);
    return false;
}

std::thread LogHandler_LogEntries::CleanupConnectionLocked() {
    if (m_stream) {
        m_stream->Abort();
        m_stream.reset();
    }
    if (m_attempt) {
        m_attempt->abort.Abort();
        m_attempt.reset();
    }
    if (m_connectionThread.joinable() && m_connectionThread.get_id() != std::this_thread::get_id()) {
        return std::move(m_connectionThread);
    }
    return {};
}

void LogHandler_LogEntries::RunConnectionAttempt(std::shared_ptr<Attempt> attempt) {
    std::shared_ptr<LogLineStream> stream = LogLineStream::Connect(m_settings, attempt->abort);
    std::lock_guard lock(m_mutex);
    if (attempt->abort.Aborted() || m_attempt != attempt) {
        return;  // stopped from outside: not a failure
    }
    if (stream) {
        m_stream = std::move(stream);  // the attempt stays remembered until the next cleanup
        return;
    }
    ++m_failedConnectionTimes;
    m_lastFailure = m_clock();
    m_attempt.reset();
}

std::string LogHandler_LogEntries::BuildLine(LogSection section, std::string_view type, std::string_view message,
                                             const std::string* stack, int32_t num) const {
    std::string line = m_settings.token;
    line.reserve(line.size() + message.size() + (stack ? stack->size() : 0) + 160);
    line += '{';
    for (const auto& [key, value] : m_cachedDefaultLogPayload) {
        AppendMember(line, key, value);
    }
    AppendMember(line, "section", section);
    AppendMember(line, "type", type);
    AppendMember(line, "log", message);
    if (stack) {
        AppendMember(line, "stack", *stack);
    }
    AppendMember(line, "num", std::to_string(num));
    line += "}\n";
    return line;
}

void LogHandler_LogEntries::SendLogToLogEntries(LogSection section, std::string_view type, std::string_view message,
                                                const std::string* stack) {
    if (m_settings.host.empty()) {
        return;  // no service set: nothing can be sent, and nothing is kept
    }
    const base::DateTime now = m_clock();
    std::shared_ptr<LogLineStream> stream;
    std::string line;
    {
        std::lock_guard lock(m_mutex);
        if (!CheckConnectionLocked(now)) {
            return;
        }
        const std::string key = SpamKey(section, type, message);
        auto found = m_spamTracker.find(key);
        if (found != m_spamTracker.end() &&
            found->second.m_lastSent.Add(base::TimeSpan::FromSeconds(static_cast<double>(kSpamWindow.count()))) > now) {
            ++found->second.m_timesSent;
            return;
        }
        const int32_t num = found == m_spamTracker.end() ? 1 : found->second.m_timesSent;
        line = BuildLine(section, type, message, stack, num);
        // The timer restarts before the write, so two threads sending the same record at once
        // send it once; a failed write still restarts it.
        m_spamTracker[key] = LogEntriesSpamTracker{1, now};
        stream = m_stream;
    }
    if (stream->WriteLine(line)) {
        return;
    }
    std::thread finished;
    {
        std::lock_guard lock(m_mutex);
        if (m_stream == stream) {
            ++m_failedConnectionTimes;
            m_lastFailure = now;
            finished = CleanupConnectionLocked();
        }
    }
    if (finished.joinable()) {
        finished.join();
    }
}

void LogHandler_VerboseLogEntries::Log(LogSection section, std::string_view logMessage, LogContext) {
    SendLogToLogEntries(section, "Debug", logMessage);
}

void LogHandler_VerboseLogEntries::LogWarning(LogSection section, std::string_view logMessage, LogContext) {
    SendLogToLogEntries(section, "Warning", logMessage);
}

}  // namespace pitlune
