#pragma once
// The analytics front: the configured providers, each event fanned out to those the provider
// mask names (an empty mask: all of them). A provider that fails is noted and the event goes
// on to the others; nothing reaches the caller.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/IAnalyticsProvider.h"

namespace Quarn::Analytics {

class QuarnAnalytics {
public:
    static constexpr uint32_t kAllProviders = 0;

    void Init(std::vector<std::shared_ptr<IAnalyticsProvider>> providers);
    bool IsInitialised() const { return m_initialised; }
    void Log(const std::string& eventName, uint32_t providerMask = kAllProviders) {
        Log(eventName, EventParameters::object(), providerMask);
    }
    void Log(const std::string& eventName, const EventParameters& parameters, uint32_t providerMask = kAllProviders);
    // Where a failing provider is reported (the engine log in the client).
    std::function<void(const std::string&)> onProviderFailed;

private:
    std::vector<std::shared_ptr<IAnalyticsProvider>> m_providers;
    bool m_initialised = false;
};

}  // namespace Quarn::Analytics
