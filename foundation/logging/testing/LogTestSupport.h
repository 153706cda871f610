#pragma once
// What the logging tests share: a handler that records every call (and can throw or log back
// into the hub), and an engine whose log messages are captured.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "engine/HeadlessHost.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune::test {

class RecordingHandler : public LogHandler {
public:
    explicit RecordingHandler(LoggerType type = LoggerType::DotNetLogs) : m_type(type) {}

    LoggerType GetLoggerType() const override { return m_type; }
    void SetUID(const std::string& v) override { Record("SetUID|" + v); }
    void SetAppVersion(const std::string& v) override { Record("SetAppVersion|" + v); }
    void SetPlatform(const std::string& v) override { Record("SetPlatform|" + v); }
    void SetServerEnvironment(const std::string& v) override { Record("SetServerEnvironment|" + v); }
    void Cleanup() override { Record("Cleanup"); }
    void Log(LogSection s, std::string_view m, LogContext) override { Record("Log|" + Text(s) + "|" + std::string(m)); }
    void LogWarning(LogSection s, std::string_view m, LogContext) override {
        Record("LogWarning|" + Text(s) + "|" + std::string(m));
    }
    void LogError(LogSection s, std::string_view m, LogContext) override {
        Record("LogError|" + Text(s) + "|" + std::string(m));
    }
    void LogException(const LoggedException& e) override { Record("LogException|" + e.message); }
    void LogException(std::string_view s, const LoggedException& e) override {
        Record("LogException|" + std::string(s) + "|" + e.message);
    }

    std::vector<std::string> Calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::size_t Count() const { return m_count.load(); }

    // Runs before each record is kept (to throw, or to log back into the hub).
    std::function<void()> onRecord;

private:
    static std::string Text(LogSection s) { return s ? std::string(*s) : std::string("<null>"); }
    void Record(std::string call) {
        ++m_count;
        {
            std::lock_guard lock(m_mutex);
            if (m_calls.size() < 10000) m_calls.push_back(std::move(call));
        }
        if (onRecord) onRecord();
    }

    LoggerType m_type;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::atomic<std::size_t> m_count{0};
};

struct EngineMessage {
    std::string condition;
    std::string stackTrace;
    kiln::LogType type;
};

// A headless engine whose log is captured; the hub is fresh for each test and dropped after.
class HubTest : public ::testing::Test {
protected:
    HubTest() {
        QZLogUtil::Destroy();
        m_subscription = host.GetEngine().GetLog().MessageReceived.Subscribe(
            [this](const std::string& c, const std::string& s, kiln::LogType t) { engineLog.push_back({c, s, t}); });
    }
    ~HubTest() override {
        m_subscription.Unsubscribe();
        QZLogUtil::Destroy();
    }

    // Makes the hub create recording handlers for every type but the engine log's.
    std::shared_ptr<RecordingHandler> AddRecorder(LoggerType type = LoggerType::DotNetLogs) {
        auto recorder = std::make_shared<RecordingHandler>(type);
        QZLogUtil::Get().SetHandlerFactory([recorder](LoggerType) { return recorder; });
        QZLogUtil::Get().EnableLogger(type);
        return recorder;
    }

    kiln::HeadlessHost host;
    std::vector<EngineMessage> engineLog;

private:
    base::EventHandle m_subscription;
};

}  // namespace pitlune::test
