#pragma once
// The app-services suite's start-up and the engine's crash reporter. The suite's native
// dependencies are checked once per process before any of its parts is used (the app-analytics
// strategy, the crash reporter, the remote configuration, the notifications): every caller hears
// the check's result, at once when it is known, else when the check ends, in the order they
// asked. No suite SDK exists on this machine: its stand-in's check passes at once unless a test
// holds it or makes it fail. The crash reporter keeps what it is told (log buffer size, user
// metadata) for the boot's checks.

#include "platform/data/IPlatformDataServices.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

// The suite's SDK layer as the start-up reaches it.
class IAppServicesSdk {
public:
    virtual ~IAppServicesSdk() = default;
    // Checks and fixes the suite's native dependencies; `done` runs on the main thread with the
    // status (0: available).
    virtual void CheckAndFixDependencies(std::function<void(int32_t status)> done) = 0;
    virtual std::string DependencyStatusName(int32_t status) const = 0;
    virtual void SetLogLevel(int32_t level) = 0;
};

// This machine's stand-in: no native dependencies, so the check ends at once with `status`; a
// test may hold the answers until Release.
class StandInAppServicesSdk final : public IAppServicesSdk {
public:
    void CheckAndFixDependencies(std::function<void(int32_t)> done) override;
    std::string DependencyStatusName(int32_t status) const override;
    void SetLogLevel(int32_t level) override { logLevel = level; }
    // Answers the held checks with `status`.
    void Release();

    int32_t status = 0;
    bool hold = false;
    int32_t logLevel = 0;
    int checks = 0;

private:
    std::vector<std::function<void(int32_t)>> m_held;
};

// The once-per-process check of the suite's dependencies.
class DependencyCheck {
public:
    // `realtimeSinceStartup`: seconds of real time since the start; the engine's when empty.
    explicit DependencyCheck(IAppServicesSdk& sdk, std::function<double()> realtimeSinceStartup = {});
    DependencyCheck(const DependencyCheck&) = delete;
    DependencyCheck& operator=(const DependencyCheck&) = delete;
    // The first call starts the check; a call while it runs is queued; a call after it ends is
    // answered at once. Every answer is whether the status is available.
    void StartDependencyCheck(std::function<void(bool available)> callback);
    bool DependenciesCheckStarted() const { return m_started; }
    bool DependenciesCheckComplete() const { return m_complete; }
    double DependenciesCheckStartedTimeSinceStartup() const { return m_startedAt; }
    double DependenciesCheckCompleteTimeSinceStarted() const { return m_completeAt; }
    int32_t DependencyStatus() const { return m_status; }

private:
    void Complete(int32_t status);

    IAppServicesSdk& m_sdk;
    std::function<double()> m_now;
    bool m_started = false;
    bool m_complete = false;
    double m_startedAt = 0.0;
    double m_completeAt = 0.0;
    int32_t m_status = 0;
    std::vector<std::function<void(bool)>> m_onComplete;
};

class AppServices final : public IAppServices {
public:
    // Over the suite's SDK layer (this machine's stand-in when none is given).
    explicit AppServices(std::shared_ptr<IAppServicesSdk> sdk = nullptr);
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;
    // The shared start-up: the first call starts the dependency check; every caller hears its
    // result with the app instance taken (at once when it is known), in the order they asked.
    // The app instance is taken when the check ends, also after a failure.
    void Initialize(std::function<void(bool success)> complete = {});
    bool HasAppInstance() const override { return m_hasAppInstance; }
    bool DependencyCheckComplete() const { return m_checkComplete; }
    bool DependencyCheckSucceeded() const { return m_checkSucceeded; }
    const DependencyCheck& Check() const { return m_check; }
    DependencyCheck& Check() { return m_check; }
    void SetLogLevel(int32_t level) { m_sdk->SetLogLevel(level); }
    // "QuarnAnalytics[MODULE]: TEXT" on the log channel "Firebase".
    static void Log(const std::string& module, const std::string& text);
    // Tests: the status the stand-in's next check reports (true: available).
    void SetDependencyStatusForTests(bool available);

private:
    std::shared_ptr<IAppServicesSdk> m_sdk;
    DependencyCheck m_check;
    bool m_initializing = false;
    bool m_checkComplete = false;
    bool m_checkSucceeded = false;
    bool m_hasAppInstance = false;
    std::vector<std::function<void(bool)>> m_pending;
};

class CrashReportHandler final : public ICrashReportHandler {
public:
    void SetLogBufferSize(int32_t entries) override { m_logBufferSize = entries; }
    void SetUserMetadata(const std::string& key, const std::string& value) override { m_userMetadata[key] = value; }
    int32_t LogBufferSize() const { return m_logBufferSize; }
    const std::map<std::string, std::string>& UserMetadata() const { return m_userMetadata; }

private:
    int32_t m_logBufferSize = 0;
    std::map<std::string, std::string> m_userMetadata;
};

}  // namespace pitlune
