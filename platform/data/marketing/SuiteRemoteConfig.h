#pragma once
// The app-services suite's remote configuration as this machine has it (no suite SDK here):
// key and text values the deployment or a test sets, and a fetch that completes on a worker
// thread, as the suite's does. The campaigns client reads it through its services.

#include "platform/data/marketing/QuarnCampaigns.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pitlune::marketing {

class ScriptedSuiteRemoteConfig : public std::enable_shared_from_this<ScriptedSuiteRemoteConfig> {
public:
    using Values = std::vector<std::pair<std::string, std::string>>;
    explicit ScriptedSuiteRemoteConfig(Values values = {}) : m_values(std::move(values)) {}
    // Waits for the fetches still completing.
    ~ScriptedSuiteRemoteConfig();

    void SetValues(Values values);
    // Without a default instance the client skips its fetches (logged).
    void SetHasInstance(bool has) { m_hasInstance = has; }
    void SetFetchSucceeds(bool succeeds) { m_fetchSucceeds = succeeds; }
    int Fetches() const { return m_fetches.load(); }

    std::optional<Values> CurrentValues() const;
    // Starts a fetch; the completion runs on a worker thread.
    bool Fetch(std::function<void(bool succeeded)> onComplete);
    // The client's two remote-configuration services over this object.
    void Install(QuarnCampaignsServices& services);

private:
    mutable std::mutex m_mutex;
    Values m_values;
    std::atomic<bool> m_hasInstance{true}, m_fetchSucceeds{true};
    std::atomic<int> m_fetches{0};
    std::vector<std::thread> m_workers;
};

}  // namespace pitlune::marketing
