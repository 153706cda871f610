#include "analytics/AttributionConversionData.h"

#include <utility>

namespace Quarn::Analytics {

namespace {

// Stands for the SDK where the provider was given none: revenue reports go nowhere.
class AttributionConversionDataNoSdk final : public IAttributionAdRevenueSdk {
public:
    void LogAdRevenue(const AttributionAdRevenue&, const std::vector<std::pair<std::string, std::string>>&) override {}
};

std::shared_ptr<IAttributionAdRevenueSdk> AttributionConversionDataSdkOrNone(std::shared_ptr<IAttributionAdRevenueSdk> sdk) {
    return sdk ? std::move(sdk) : std::make_shared<AttributionConversionDataNoSdk>();
}

std::unique_ptr<AttributionConversionData>& AttributionConversionDataInstance() {
    static std::unique_ptr<AttributionConversionData> instance;
    return instance;
}

}  // namespace

AttributionConversionData::AttributionConversionData(std::shared_ptr<IAttributionAdRevenueSdk> sdk)
    : m_sdk(AttributionConversionDataSdkOrNone(std::move(sdk))), m_adRevenue(*m_sdk) {
    m_bridge.Enable();
}

AttributionConversionData* AttributionConversionData::Instance() { return AttributionConversionDataInstance().get(); }

AttributionConversionData& AttributionConversionData::Create(std::shared_ptr<IAttributionAdRevenueSdk> sdk) {
    std::unique_ptr<AttributionConversionData>& instance = AttributionConversionDataInstance();
    instance.reset();  // the old bridge steps down before the new one takes its place
    instance = std::make_unique<AttributionConversionData>(std::move(sdk));
    return *instance;
}

void AttributionConversionData::Destroy() { AttributionConversionDataInstance().reset(); }

void AttributionConversionData::HearRevenueOf(AdRevenueEvent* revenuePaid) {
    // Subscribed anew even to the event it hears: a facade made again where an earlier one was
    // would otherwise keep a subscription that ended with the old one.
    m_heard = revenuePaid;
    if (revenuePaid == nullptr) {
        m_adRevenue.Disable();
        return;
    }
    m_adRevenue.Enable(*revenuePaid);
}

}  // namespace Quarn::Analytics
