#include "foundation/logging/LogHandler_LogEntries.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <iterator>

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

// The sender threads let go by destroyed handlers, each with a wait for its end.
struct LetGoLogSender {
    std::thread thread;
    std::function<bool(std::chrono::steady_clock::time_point)> waitEnded;  // true once it has ended
};

// Set once the list below is destroyed at exit: a handler destroyed after it (the log hub
// outlives it) lets its sender go unjoined.
std::atomic<bool> g_letGoLogSendersGone{false};

class LetGoLogSenders {
public:
    // Null once destroyed at exit.
    static LetGoLogSenders* Get() {
        static LetGoLogSenders senders;
        return g_letGoLogSendersGone.load() ? nullptr : &senders;
    }

    // Joins the senders already ended (a joinable thread keeps its stack until joined), then
    // keeps the new one.
    void Add(LetGoLogSender sender) {
        std::lock_guard lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        std::erase_if(m_senders, [&](LetGoLogSender& s) {
            if (!s.waitEnded(now)) return false;
            s.thread.join();
            return true;
        });
        m_senders.push_back(std::move(sender));
    }

    std::size_t End(std::chrono::milliseconds limit) {
        std::vector<LetGoLogSender> senders;
        {
            std::lock_guard lock(m_mutex);
            senders.swap(m_senders);
        }
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::erase_if(senders, [&](LetGoLogSender& s) {
            if (!s.waitEnded(deadline)) return false;
            s.thread.join();
            return true;
        });
        std::lock_guard lock(m_mutex);
        const std::size_t running = senders.size() + m_senders.size();
        for (LetGoLogSender& s : senders) m_senders.push_back(std::move(s));
        return running;
    }

    ~LetGoLogSenders() {
        g_letGoLogSendersGone.store(true);
        End(LogHandler_LogEntries::kExitWait);
        for (LetGoLogSender& s : m_senders) s.thread.detach();  // still inside a name look-up
    }

private:
    // OpenSSL registers its exit clean-up as it initialises; initialising it here, before this
    // object's own destruction is registered, makes the exit end the senders first.
    LetGoLogSenders() { OPENSSL_init_ssl(0, nullptr); }

    std::mutex m_mutex;
    std::vector<LetGoLogSender> m_senders;
};

}  // namespace

std::size_t LogHandler_LogEntries::EndLetGoSenders(std::chrono::milliseconds limit) {
    LetGoLogSenders* senders = LetGoLogSenders::Get();
    return senders ? senders->End(limit) : 0;
}

LogHandler_LogEntries::LogHandler_LogEntries(RemoteLogSettings settings, UtcClock clock, Connector connector)
    : m_core(std::make_shared<Core>(
          std::move(settings), clock ? std::move(clock) : UtcClock(&base::DateTime::UtcNow),
          connector ? std::move(connector) : Connector([](const RemoteLogSettings& s, ConnectAbort& abort) {
              return std::shared_ptr<LogLineStream>(LogLineStream::Connect(s, abort));
          }))) {
    m_sender = std::thread(&LogHandler_LogEntries::RunSender, m_core);
    std::lock_guard lock(m_core->mutex);
    CheckConnectionLocked(m_core->clock());
}

LogHandler_LogEntries::~LogHandler_LogEntries() {
    std::shared_ptr<LogLineStream> closed;
    bool ended = false;
    {
        std::unique_lock lock(m_core->mutex);
        m_core->stopping = true;
        closed = CleanupConnectionLocked(*m_core);
        m_core->wake.notify_all();
        // An idle or writing sender ends at once (its write is cut off); one inside the name
        // look-up cannot be stopped, and is let go rather than waited for.
        ended = m_core->ended.wait_for(lock, kTeardownWait, [this] { return m_core->finished; });
    }
    if (ended) {
        m_sender.join();
    } else if (LetGoLogSenders* senders = LetGoLogSenders::Get()) {
        senders->Add({std::move(m_sender), [core = m_core](std::chrono::steady_clock::time_point until) {
                          std::unique_lock lock(core->mutex);
                          return core->ended.wait_until(lock, until, [&] { return core->finished; });
                      }});
    } else {
        m_sender.detach();
    }
}

void LogHandler_LogEntries::SetContext(const char* key, const std::string& value) {
    std::lock_guard lock(m_core->mutex);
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
    std::shared_ptr<LogLineStream> closed;
    std::lock_guard lock(m_core->mutex);
    closed = CleanupConnectionLocked(*m_core);
    // (the stream, shut down already, is closed as the lock is let go)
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
    std::lock_guard lock(m_core->mutex);
    return m_core->failedConnectionTimes;
}

bool LogHandler_LogEntries::IsConnected() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->stream != nullptr;
}

uint64_t LogHandler_LogEntries::DroppedRecords() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->dropped;
}

std::size_t LogHandler_LogEntries::QueuedRecords() const {
    std::lock_guard lock(m_core->mutex);
    return m_core->queue.size();
}

std::size_t LogHandler_LogEntries::SpamTableSize() const {
    std::lock_guard lock(m_core->mutex);
    return m_spamTracker.size();
}

bool LogHandler_LogEntries::CheckConnectionLocked(base::DateTime now) {
    Core& core = *m_core;
    if (core.stream) {
        return true;
    }
    if (core.attempt || core.settings.host.empty()) {
        return false;
    }
    if (core.failedConnectionTimes >= kQuickAttempts &&
        now < core.lastFailure.Add(
                  base::TimeSpan::FromSeconds(static_cast<double>(core.settings.slowRetryInterval.count())))) {
        return false;
    }
    core.attempt = std::make_shared<ConnectAbort>();
    core.connectWanted = true;
    core.wake.notify_all();
    return false;
}

std::shared_ptr<LogLineStream> LogHandler_LogEntries::CleanupConnectionLocked(Core& core) {
    std::shared_ptr<LogLineStream> closed = std::move(core.stream);
    core.stream.reset();
    if (closed) {
        closed->Abort();
    }
    if (core.attempt) {
        core.attempt->Abort();
        core.attempt.reset();
    }
    core.connectWanted = false;
    return closed;
}

void LogHandler_LogEntries::CountFailureLocked(Core& core) {
    ++core.failedConnectionTimes;
    core.lastFailure = core.clock();
}

void LogHandler_LogEntries::RunSender(std::shared_ptr<Core> core) {
    std::unique_lock lock(core->mutex);
    while (!core->stopping) {
        if (core->connectWanted) {
            core->connectWanted = false;
            const std::shared_ptr<ConnectAbort> attempt = core->attempt;
            lock.unlock();
            std::shared_ptr<LogLineStream> stream;
            try {
                stream = core->connector(core->settings, *attempt);
            } catch (...) {
                stream.reset();  // no failure of the sender escapes it: counted as a failed connect
            }
            lock.lock();
            if (core->stopping || attempt->Aborted() || core->attempt != attempt) {
                continue;  // stopped from outside: not a failure
            }
            if (stream) {
                core->stream = std::move(stream);  // the attempt stays remembered until the next cleanup
            } else {
                CountFailureLocked(*core);
                core->attempt.reset();
            }
            continue;
        }
        if (core->stream && !core->queue.empty()) {
            std::string line = std::move(core->queue.front());
            core->queue.pop_front();
            core->queuedBytes -= line.size();
            const std::shared_ptr<LogLineStream> stream = core->stream;
            lock.unlock();
            const bool written = stream->WriteLine(line);
            lock.lock();
            if (!written && core->stream == stream && !core->stopping) {
                CountFailureLocked(*core);
                const std::shared_ptr<LogLineStream> closed = CleanupConnectionLocked(*core);
            }
            continue;
        }
        core->wake.wait(lock);
    }
    std::shared_ptr<LogLineStream> closed = std::move(core->stream);
    core->finished = true;
    core->ended.notify_all();
    lock.unlock();
}

std::string LogHandler_LogEntries::BuildLine(LogSection section, std::string_view type, std::string_view message,
                                             const std::string* stack, int32_t num) const {
    std::string line = m_core->settings.token;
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

void LogHandler_LogEntries::EnqueueLocked(std::string line) {
    Core& core = *m_core;
    core.queuedBytes += line.size();
    core.queue.push_back(std::move(line));
    // The oldest lines go first; a single line larger than the byte bound is still sent.
    while (core.queue.size() > kQueueLines || (core.queuedBytes > kQueueBytes && core.queue.size() > 1)) {
        core.queuedBytes -= core.queue.front().size();
        core.queue.pop_front();
        ++core.dropped;
    }
    core.wake.notify_all();
}

void LogHandler_LogEntries::TrimSpamTableLocked(base::DateTime now) {
    if (m_spamTracker.size() <= kSpamTableLimit) {
        return;
    }
    const base::TimeSpan window = base::TimeSpan::FromSeconds(static_cast<double>(kSpamWindow.count()));
    // An entry whose window has passed with nothing held back counts as no entry at all.
    std::erase_if(m_spamTracker, [&](const auto& entry) {
        return entry.second.m_timesSent <= 1 && !(entry.second.m_lastSent.Add(window) > now);
    });
    if (m_spamTracker.size() <= kSpamTableLimit * 3 / 4) {
        return;
    }
    // Still full of live entries: the oldest sends are forgotten (their held-back counts with
    // them), down to half the bound, so trimming runs once per many records.
    std::vector<decltype(m_spamTracker)::iterator> entries;
    entries.reserve(m_spamTracker.size());
    for (auto it = m_spamTracker.begin(); it != m_spamTracker.end(); ++it) {
        entries.push_back(it);
    }
    const std::size_t evict = entries.size() - kSpamTableLimit / 2;
    std::nth_element(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(evict), entries.end(),
                     [](const auto& a, const auto& b) { return a->second.m_lastSent < b->second.m_lastSent; });
    for (std::size_t i = 0; i < evict; ++i) {
        m_spamTracker.erase(entries[i]);
    }
}

void LogHandler_LogEntries::SendLogToLogEntries(LogSection section, std::string_view type, std::string_view message,
                                                const std::string* stack) {
    if (m_core->settings.host.empty()) {
        return;  // no service set: nothing can be sent, and nothing is kept
    }
    const base::DateTime now = m_core->clock();
    std::lock_guard lock(m_core->mutex);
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
    // The timer restarts as the line is queued, so two threads sending the same record at
    // once send it once; a failed write still restarts it.
    m_spamTracker[key] = LogEntriesSpamTracker{1, now};
    TrimSpamTableLocked(now);
    EnqueueLocked(BuildLine(section, type, message, stack, num));
}

void LogHandler_VerboseLogEntries::Log(LogSection section, std::string_view logMessage, LogContext) {
    SendLogToLogEntries(section, "Debug", logMessage);
}

void LogHandler_VerboseLogEntries::LogWarning(LogSection section, std::string_view logMessage, LogContext) {
    SendLogToLogEntries(section, "Warning", logMessage);
}

}  // namespace pitlune
