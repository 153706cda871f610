#pragma once
// The app-services suite's start-up and the engine's crash reporter. No suite SDK exists on this
// machine: the dependency check passes at once, so the app instance exists from the first
// Initialize on (tests may make the check fail). The crash reporter keeps what it is told
// (log buffer size, user metadata) for the boot's checks.

#include "platform/data/IPlatformDataServices.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pitlune {

class AppServices final : public IAppServices {
public:
    // Starts the dependency check once per object; every caller hears its result (at once
    // when it is known). The app instance is taken when the check ends, also after a failure.
    void Initialize(std::function<void(bool success)> complete = {});
    bool HasAppInstance() const override { return m_hasAppInstance; }
    bool DependencyCheckComplete() const { return m_checkComplete; }
    bool DependencyCheckSucceeded() const { return m_checkSucceeded; }
    // Tests: the status the next check reports (true: available).
    void SetDependencyStatusForTests(bool available) { m_available = available; }

private:
    bool m_available = true;
    bool m_checkStarted = false;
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
