#include "analytics/QuarnAnalytics.h"

#include <exception>

namespace Quarn::Analytics {

void QuarnAnalytics::Init(std::vector<std::shared_ptr<IAnalyticsProvider>> providers) {
    m_providers = std::move(providers);
    for (const auto& provider : m_providers) provider->Init();
    m_initialised = true;
}

void QuarnAnalytics::Log(const std::string& eventName, const EventParameters& parameters, uint32_t providerMask) {
    for (const auto& provider : m_providers) {
        if (providerMask != kAllProviders && (provider->MaskBit() & providerMask) == 0) continue;
        try {
            provider->LogEvent(eventName, parameters);
        } catch (const std::exception& e) {
            if (onProviderFailed) onProviderFailed(eventName + ": " + e.what());
        }
    }
}

}  // namespace Quarn::Analytics
