#include "platform/data/AppServices.h"

#include "app/core/QuarnCore.h"
#include "engine/Engine.h"

namespace pitlune {

void StandInAppServicesSdk::CheckAndFixDependencies(std::function<void(int32_t)> done) {
    ++checks;
    if (hold) {
        m_held.push_back(std::move(done));
        return;
    }
    if (done) done(status);
}

std::string StandInAppServicesSdk::DependencyStatusName(int32_t value) const {
    return value == 0 ? "Available" : "Unavailable (" + std::to_string(value) + ")";
}

void StandInAppServicesSdk::Release() {
    auto held = std::move(m_held);
    m_held.clear();
    for (auto& done : held)
        if (done) done(status);
}

DependencyCheck::DependencyCheck(IAppServicesSdk& sdk, std::function<double()> realtimeSinceStartup)
    : m_sdk(sdk), m_now(std::move(realtimeSinceStartup)) {
    if (!m_now) {
        m_now = [] {
            kiln::Engine* engine = kiln::Engine::TryCurrent();
            return engine != nullptr ? engine->GetTime().GetRealtimeSinceStartupAsDouble() : 0.0;
        };
    }
}

void DependencyCheck::StartDependencyCheck(std::function<void(bool)> callback) {
    if (m_complete) {
        if (callback) callback(m_status == 0);
        return;
    }
    if (callback) m_onComplete.push_back(std::move(callback));
    if (m_started) return;
    m_started = true;
    m_startedAt = m_now();
    m_sdk.CheckAndFixDependencies([this](int32_t status) { Complete(status); });
}

void DependencyCheck::Complete(int32_t status) {
    m_completeAt = m_now();
    m_complete = true;
    m_status = status;
    if (status != 0) QuarnCore::LogError("Could not resolve all Firebase dependencies: " + m_sdk.DependencyStatusName(status));
    auto waiting = std::move(m_onComplete);
    m_onComplete.clear();
    for (auto& callback : waiting) callback(status == 0);
}

AppServices::AppServices(std::shared_ptr<IAppServicesSdk> sdk)
    : m_sdk(sdk ? std::move(sdk) : std::make_shared<StandInAppServicesSdk>()), m_check(*m_sdk) {}

void AppServices::Initialize(std::function<void(bool)> complete) {
    if (m_checkComplete) {
        if (complete) complete(m_checkSucceeded);
        return;
    }
    if (complete) m_pending.push_back(std::move(complete));
    if (m_initializing) return;
    m_initializing = true;
    m_check.StartDependencyCheck([this](bool available) {
        if (!available) QuarnCore::LogError("Firebase: Could not resolve all Firebase dependencies.");
        m_hasAppInstance = true;  // the suite's default app, also after a failure
        m_checkSucceeded = available;
        m_checkComplete = true;
        auto pending = std::move(m_pending);
        m_pending.clear();
        for (auto& callback : pending) callback(available);
    });
}

void AppServices::Log(const std::string& module, const std::string& text) {
    QuarnCore::Log("QuarnAnalytics[" + module + "]: " + text, {"Firebase"});
}

void AppServices::SetDependencyStatusForTests(bool available) {
    if (auto* standIn = dynamic_cast<StandInAppServicesSdk*>(m_sdk.get())) standIn->status = available ? 0 : 1;
}

}  // namespace pitlune
