#pragma once
// The platform social services a program makes once and hands to the boot: the consent
// services (region check through the platform's REST service, the consent manager and its
// strategies), the facades in the order the boot creates them, the do-not-sell switch and the
// personalised-ads consent manager of row 9.

#include "platform/social/consent/AgeStrategies.h"
#include "platform/social/consent/CCPAConsent.h"
#include "platform/social/consent/ConsentManager.h"
#include "platform/social/Facades.h"
#include "platform/social/PersonalisedAdsConsent.h"
#include "platform/social/ads/QuarnAds.h"
#include "platform/social/consent/RegionRestrictions.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune {

struct PlatformSocialSettings {
    // The consent-restriction service's server of each environment (a base URL ending in "/");
    // deployment configuration. The ".invalid" defaults never resolve: without configuration
    // the region check fails and the flow runs without age gate or consent platform.
    std::string devCmpHost = "https://shared-services.dev.invalid/";
    std::string testCmpHost = "https://shared-services.test.invalid/";
    std::string prodCmpHost = "https://shared-services.invalid/";
    // The clock of the region answer's one-day cache; the system's UTC clock when empty.
    std::function<base::DateTime()> utcNow;
    ConsentPopupOpener openPopup;
    // The gate a region that asks for one meets: the game's own (the pick confirmed in a popup)
    // or the platform's plain one (four buttons, no confirmation).
    enum class AgeGate { Game, Basic };
    AgeGate ageGate = AgeGate::Game;
    // The consent SDK the consent platform drives; none on this machine, so the consent
    // platform fails to start and every service is kept from tracking.
    std::shared_ptr<IConsentSdk> consentSdk;
    // The ads facade's designer values and strategies. No mediation SDK exists on this machine:
    // the desktop program's mock strategy serves the ads unless a device strategy is given.
    ads::QuarnAds::Settings ads;
    ads::QuarnAds::Services adsServices{true, nullptr, {}};
    // The support desk's designer values and its SDK (none here: the desk runs over this
    // machine's stand-in, DesktopSupportSdk).
    support::QuarnSupport::Settings support;
    support::QuarnSupport::Services supportServices;
};

class PlatformSocialServices final : public IPlatformSocialServices, public IConsentServices {
public:
    explicit PlatformSocialServices(PlatformSocialSettings settings = {});

    // IPlatformSocialServices
    IConsentServices& Consent() override { return *this; }
    IQuarnNotifications& CreateNotifications() override;
    IQuarnNotifications* Notifications() override { return QuarnNotifications::Exists() ? QuarnNotifications::Get() : nullptr; }
    IQuarnAds* CreateAds() override;
    IQuarnAds* Ads() override;
    void DisableAdsCreation() override;
    bool IsAdsCreationDisabled() const override { return m_adsDisabled; }
    void DestroyAds() override;
    IQuarnSupport& CreateSupport() override;
    IQuarnSupport* Support() override { return m_support.get(); }
    ICCPAConsent& GetCCPAConsent() override { return m_ccpa; }
    std::shared_ptr<IPersonalisedAdsConsentManager> GetPersonalisedAdsConsentManager() override { return m_personalisedAds; }

    // IConsentServices
    QuarnCmpEndpointCollection CmpEndpoints(const std::string& applicationIdentifier) const override;
    std::shared_ptr<IRegionRestrictions> MakeRegionRestrictedStrategy(const std::string& endpointUrl) override;
    std::shared_ptr<IAgeGate> GameAgeGate() override;
    std::shared_ptr<IAgeGate> MakeNoAgeGateStrategy() override { return std::make_shared<NoAgeGateStrategy>(); }
    std::shared_ptr<ICmpProvider> MakeUsercentricsCmpProvider() override { return std::make_shared<UsercentricsCmpProvider>(); }
    std::shared_ptr<ICmpProvider> MakeDefaultCmpProvider() override { return std::make_shared<DefaultCmpProvider>(); }
    std::shared_ptr<IAge> MakeAgeLocalStorageStrategy() override { return std::make_shared<AgeLocalStorageStrategy>(); }
    std::shared_ptr<IDataProcessingServices> MakeDataProcessors() override;
    std::shared_ptr<IAppTrackingAuthorization> AppTracking() override { return m_tracking; }
    IConsentManager& GetConsentManager() override;
    std::shared_ptr<IPersonalisedAdsConsentStrategy> GetPersonalisedAdsConsentStrategy(
        std::shared_ptr<IAgeRestrictions> ageRestrictions, std::shared_ptr<IAppTrackingAuthorization> appTracking) override;

    // What tests and the client program script: the designers' age gate, the consent
    // SDK (in the settings), the tracking authorisation, and what was made.
    const std::shared_ptr<QZAgeGateStrategy>& GameGate() const { return m_gameAgeGate; }
    const std::shared_ptr<BasicAgeGateStrategy>& BasicGate() const { return m_basicAgeGate; }
    const std::shared_ptr<AppTrackingAuthorization>& Tracking() const { return m_tracking; }
    const std::shared_ptr<DataProcessors>& LastDataProcessors() const { return m_dataProcessors; }
    const std::shared_ptr<PersonalisedAdsConsentManager>& PersonalisedAds() const { return m_personalisedAds; }
    // The facades made (none before their Create and after DestroyAds).
    ads::QuarnAds* AdsFacade() { return m_adsDisabled ? nullptr : m_ads.get(); }
    SupportDesk* Desk() { return m_support.get(); }
    // The tracking answers the delayed consent strategy reports (allowed); the analytics
    // collector's ATTAuthorisation with source AdWatched.
    std::function<void(bool allowTracking)> onAdTrackingAnswered;
    PlatformSocialSettings& Settings() { return m_settings; }

private:
    PlatformSocialSettings m_settings;
    std::shared_ptr<QZAgeGateStrategy> m_gameAgeGate = std::make_shared<QZAgeGateStrategy>();
    std::shared_ptr<BasicAgeGateStrategy> m_basicAgeGate = std::make_shared<BasicAgeGateStrategy>();
    std::shared_ptr<AppTrackingAuthorization> m_tracking = std::make_shared<AppTrackingAuthorization>();
    std::shared_ptr<DataProcessors> m_dataProcessors;
    std::shared_ptr<PersonalisedAdsConsentManager> m_personalisedAds = std::make_shared<PersonalisedAdsConsentManager>();
    CCPAConsentSwitch m_ccpa;
    std::unique_ptr<ads::QuarnAds> m_ads;
    std::unique_ptr<SupportDesk> m_support;
    bool m_adsDisabled = false;
};

}  // namespace pitlune
