#pragma once
// The attribution SDK's objects for the whole process, made by the attribution provider's first
// set-up and kept across boots and scene loads: the event bridge the SDK reports conversions and
// app opens to, and the ad-revenue log that hands the ads facade's revenue reports to the SDK's
// ad-revenue call. Main thread only, as the SDK's callbacks and the ads facade's events.

#include "analytics/AnalyticsLogComponents.h"
#include "analytics/AttributionBridge.h"
#include "analytics/ProviderStrategies.h"

#include <memory>

namespace Quarn::Analytics {

class AttributionConversionData {
public:
    // The bridge becomes the process's bridge at once.
    explicit AttributionConversionData(std::shared_ptr<IAttributionAdRevenueSdk> sdk);
    AttributionConversionData(const AttributionConversionData&) = delete;
    AttributionConversionData& operator=(const AttributionConversionData&) = delete;

    // The process's objects, none before the attribution provider's first set-up.
    static AttributionConversionData* Instance();
    // Makes the process's objects (replacing earlier ones) over the SDK (none: revenue reports
    // are dropped).
    static AttributionConversionData& Create(std::shared_ptr<IAttributionAdRevenueSdk> sdk);
    // Drops them (tests, and the provider's reset for tests).
    static void Destroy();

    AttributionEventBridge& Bridge() { return m_bridge; }
    AdRevenueLog& AdRevenue() { return m_adRevenue; }
    // The revenue event the log hears, none while it hears none.
    const AdRevenueEvent* HeardRevenueEvent() const { return m_heard; }
    // Points the log at `revenuePaid` (none: it hears nothing), replacing what it heard.
    void HearRevenueOf(AdRevenueEvent* revenuePaid);

private:
    std::shared_ptr<IAttributionAdRevenueSdk> m_sdk;
    AttributionEventBridge m_bridge;
    AdRevenueLog m_adRevenue;
    AdRevenueEvent* m_heard = nullptr;
};

}  // namespace Quarn::Analytics
