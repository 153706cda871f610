#pragma once
// The data-processing services the consent platform knows, by name and template id. The names
// are the ones the ads facade and the analytics strategies key their privacy states by.

#include "platform/social/IConsentServices.h"

#include <array>
#include <string>
#include <vector>

namespace pitlune {

class UserCentricsDataProcessor final : public IDataProcessor {
public:
    UserCentricsDataProcessor(std::string name, std::string templateId) : m_name(std::move(name)), m_templateId(std::move(templateId)) {}
    std::string GetName() const override { return m_name; }
    void SetName(std::string name) override { m_name = std::move(name); }
    std::string GetTemplateId() const override { return m_templateId; }
    void SetTemplateId(std::string templateId) override { m_templateId = std::move(templateId); }

private:
    std::string m_name;
    std::string m_templateId;
};

// The ad services whose consent the ads facade follows, in its order.
struct AdsDataProcessors {
    static constexpr std::array<const char*, 9> k_names = {"AppLovin", "FacebookAudienceNetwork", "HyprMX",     "ironSource", "Mintegral",
                                                           "KilnAds",  "GoogleAds",               "SuperSonic", "Fyber"};
    static std::vector<std::string> GetDPSNames() { return {k_names.begin(), k_names.end()}; }
};

// The analytics providers' names (the analytics facade's provider names of the product-analytics
// and install-attribution strategies, and the app-services suite).
struct IncludedDataProcessors {
    static constexpr const char* k_productAnalytics = "AmplitudeAnalyticsProvider";
    static constexpr const char* k_appServices = "KilnServices";
    static constexpr const char* k_installAttribution = "AppsflyerAnalyticsProvider";
    static std::vector<std::string> GetDPSNames() { return {k_productAnalytics, k_appServices, k_installAttribution}; }
};

// The game's eleven services: a new list on every call.
class DataProcessors final : public IDataProcessingServices {
public:
    std::vector<std::shared_ptr<IDataProcessor>> GetDataProcessingServices() const override;
};

}  // namespace pitlune
