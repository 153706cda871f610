/*
 * Owns the social facades and consent objects of the process and builds them from one settings
 * struct. The ads and support facades are made on first request and kept, while notifications and
 * the consent manager come from their own classes' Create. Region strategies and data processors
 * are made anew on each call. The consent strategy is wired with callbacks that look up the
 * consent manager only when asked.
 */
#include "platform/social/PlatformSocialServices.h"

namespace pitlune {
namespace {

constexpr const char* k_cmpPath = "api/cmp/cmp_restrictions/";

}  // namespace

PlatformSocialServices::PlatformSocialServices(PlatformSocialSettings settings) : m_settings(std::move(settings)) {}

IQuarnNotifications& PlatformSocialServices::CreateNotifications() { return *QuarnNotifications::Create(); }

IQuarnAds* PlatformSocialServices::CreateAds() {
    // The switch blocks access without destroying: a facade made earlier stays in m_ads but is
    // hidden until DestroyAds.
    if (m_adsDisabled) return nullptr;
    if (!m_ads) m_ads = std::make_unique<ads::QuarnAds>(m_settings.ads, m_settings.adsServices);
    return m_ads.get();
}

IQuarnAds* PlatformSocialServices::Ads() { return AdsFacade(); }

void PlatformSocialServices::DisableAdsCreation() { m_adsDisabled = true; }

void PlatformSocialServices::DestroyAds() {
    // Pointers handed out by CreateAds or Ads dangle after this, so callers must fetch the facade
    // again.
    m_ads.reset();
    m_adsDisabled = false;
}

IQuarnSupport& PlatformSocialServices::CreateSupport() {
    if (!m_support) m_support = std::make_unique<SupportDesk>(m_settings.support, m_settings.supportServices);
    return *m_support;
}

QuarnCmpEndpointCollection PlatformSocialServices::CmpEndpoints(const std::string& applicationIdentifier) const {
    // Plain joining, so the host must bring its own trailing slash: "host/" and "app" give
    // "host/api/cmp/cmp_restrictions/app".
    const auto url = [&](const std::string& host) { return host + k_cmpPath + applicationIdentifier; };
    return {url(m_settings.devCmpHost), url(m_settings.testCmpHost), url(m_settings.prodCmpHost)};
}

std::shared_ptr<IAgeGate> PlatformSocialServices::GameAgeGate() {
    if (m_settings.ageGate == PlatformSocialSettings::AgeGate::Basic) return m_basicAgeGate;
    return m_gameAgeGate;
}

std::shared_ptr<IRegionRestrictions> PlatformSocialServices::MakeRegionRestrictedStrategy(const std::string& endpointUrl) {
    return std::make_shared<RegionRestrictedStrategy>(std::make_shared<RegionRestrictedStrategyNetworkHandler>(endpointUrl),
                                                      m_settings.utcNow);
}

std::shared_ptr<IDataProcessingServices> PlatformSocialServices::MakeDataProcessors() {
    // Replaces the remembered set; holders of an earlier one keep it alive through their own
    // pointer.
    m_dataProcessors = std::make_shared<DataProcessors>();
    return m_dataProcessors;
}

IConsentManager& PlatformSocialServices::GetConsentManager() {
    ConsentManager& manager = *ConsentManager::Create();
    // Set on every call, so an SDK changed in the settings reaches the manager at the next
    // request.
    manager.SetConsentSdk(m_settings.consentSdk);
    return manager;
}

std::shared_ptr<IPersonalisedAdsConsentStrategy> PlatformSocialServices::GetPersonalisedAdsConsentStrategy(
    std::shared_ptr<IAgeRestrictions> ageRestrictions, std::shared_ptr<IAppTrackingAuthorization> appTracking) {
    ConsentStrategyContext context;
    context.tracking = std::move(appTracking);
    context.restrictions = std::move(ageRestrictions);
    // Evaluated at each question, since the manager or its provider may not exist yet when the
    // strategy is built; until then the answer is no.
    context.cmpRequired = [] {
        ConsentManager* manager = ConsentManager::Exists() ? ConsentManager::Get() : nullptr;
        return manager && manager->CmpProvider() && manager->CmpProvider()->IsCmpRequired();
    };
    context.ccpaRequired = [] {
        ConsentManager* manager = ConsentManager::Exists() ? ConsentManager::Get() : nullptr;
        return manager && manager->RegionRestrictions() && manager->RegionRestrictions()->MustHaveCcpa();
    };
    context.openPopup = m_settings.openPopup;
    // Captures this, so the services must outlive the strategy and any pending tracking request.
    // The handler is read when the answer arrives and can be assigned later.
    context.onTrackingAnswered = [this](bool allowed) {
        if (onAdTrackingAnswered) onAdTrackingAnswered(allowed);
    };
    return ChoosePersonalisedAdsConsentStrategy(context);
}

}  // namespace pitlune
