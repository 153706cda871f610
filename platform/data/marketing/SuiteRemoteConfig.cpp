#include "platform/data/marketing/SuiteRemoteConfig.h"

namespace pitlune::marketing {

ScriptedSuiteRemoteConfig::~ScriptedSuiteRemoteConfig() {
    for (std::thread& worker : m_workers)
        if (worker.joinable()) worker.join();
}

void ScriptedSuiteRemoteConfig::SetValues(Values values) {
    std::lock_guard lock(m_mutex);
    m_values = std::move(values);
}

std::optional<ScriptedSuiteRemoteConfig::Values> ScriptedSuiteRemoteConfig::CurrentValues() const {
    if (!m_hasInstance) return std::nullopt;
    std::lock_guard lock(m_mutex);
    return m_values;
}

bool ScriptedSuiteRemoteConfig::Fetch(std::function<void(bool)> onComplete) {
    if (!m_hasInstance) return false;
    ++m_fetches;
    const bool succeeds = m_fetchSucceeds;
    std::lock_guard lock(m_mutex);
    m_workers.emplace_back([onComplete = std::move(onComplete), succeeds] {
        if (onComplete) onComplete(succeeds);
    });
    return true;
}

void ScriptedSuiteRemoteConfig::Install(QuarnCampaignsServices& services) {
    std::weak_ptr<ScriptedSuiteRemoteConfig> self = weak_from_this();
    services.remoteConfigValues = [self]() -> std::optional<Values> {
        auto config = self.lock();
        return config ? config->CurrentValues() : std::nullopt;
    };
    services.fetchRemoteConfig = [self](std::function<void(bool)> onComplete) {
        auto config = self.lock();
        return config && config->Fetch(std::move(onComplete));
    };
}

}  // namespace pitlune::marketing
