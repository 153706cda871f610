#pragma once
// Interface header: what the composition root calls of notifications, rewarded ads, consent, support and the rating prompt.
// The platform social services (platform/social) implement these. IPlatformSocialServices is
// what a program hands the boot: it makes the facades in the order the boot asks for them.

#include "platform/social/IConsentServices.h"

#include "base/Event.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

// Local and push notifications (a scene component found below the game object, inactive
// until the boot activates it).
class INotificationManager {
public:
    virtual ~INotificationManager() = default;
};

// Rewarded ads (a scene component found below the game object).
class IRewardedAdsManager {
public:
    virtual ~IRewardedAdsManager() = default;
    // Per-frame ad progress.
    virtual void UpdateAdProgress() = 0;
};

class IPersonalisedAdsConsentManager {
public:
    virtual ~IPersonalisedAdsConsentManager() = default;
    // Given once the consent flow is done.
    virtual void InitialiseStrategy(std::shared_ptr<IPersonalisedAdsConsentStrategy> strategy) { (void)strategy; }
    virtual bool HasRequestedConsentInThePast() const = 0;
    virtual bool ShouldRequestConsentOnBoot() const = 0;
    // Shows the consent dialog when the strategy can, else calls the callback at once.
    virtual void ConfirmTrackingConsent(std::function<void()> onAcceptOrReject) = 0;
};

class IAppRating {
public:
    virtual ~IAppRating() = default;
};

// The notifications facade.
class IQuarnNotifications {
public:
    virtual ~IQuarnNotifications() = default;
    virtual void Initialize() = 0;
    virtual bool IsAuthorized() const = 0;
};

// The ads facade. Initialize picks the strategy without ad provider when useDefaultImpl.
class IQuarnAds {
public:
    enum class GDPRConsent : int32_t { Unknown = 0, NotNeeded = 1, Pending = 2, Given = 3, NotGiven = 4 };

    virtual ~IQuarnAds() = default;
    virtual void Initialize(bool optOutOfPersonalizedAds, bool useDefaultImpl) = 0;
    virtual void SetGDPRConsent(GDPRConsent consent) = 0;
    // The mediation SDK's creative debugger (the boot switches it off).
    virtual void SetCreativeDebuggerEnabled(bool enabled) = 0;
    // The mediation SDK's debugger screen (the debug panel's); nothing without a provider.
    virtual void ShowMediationDebugger() {}
};

// The support-desk facade.
class IQuarnSupport {
public:
    using Metadata = std::map<std::string, std::string>;
    // Subscribers add entries to the metadata and append tags.
    using MetadataEvent = base::Event<Metadata&, std::vector<std::string>&>;

    virtual ~IQuarnSupport() = default;
    // Raised with an empty metadata table and tag list each time the support desk builds the
    // configuration of a screen; the composition root's subscriber fills them from the game.
    virtual MetadataEvent& UpdateMetadata() = 0;
    virtual void ShowFAQ() = 0;
    virtual void ShowFAQQuestion(const std::string& id) = 0;
};

// The do-not-sell (limited data use) switch.
class ICCPAConsent {
public:
    virtual ~ICCPAConsent() = default;
    virtual void LimitDataUse() = 0;
    virtual void DontLimitDataUse() = 0;
};

// The platform's social-side services, made once per process by a program. The Create
// operations make the facade when it does not exist and return it; the plain accessors give
// none before that.
class IPlatformSocialServices {
public:
    virtual ~IPlatformSocialServices() = default;
    virtual IConsentServices& Consent() = 0;
    virtual IQuarnNotifications& CreateNotifications() = 0;
    virtual IQuarnNotifications* Notifications() = 0;
    // None while creation is switched off.
    virtual IQuarnAds* CreateAds() = 0;
    virtual IQuarnAds* Ads() = 0;
    // Switches the ads facade's creation off (a TV device): CreateAds and Ads give none until
    // DestroyAds.
    virtual void DisableAdsCreation() = 0;
    virtual bool IsAdsCreationDisabled() const = 0;
    // A restart destroys the ads facade and switches creation back on.
    virtual void DestroyAds() = 0;
    virtual IQuarnSupport& CreateSupport() = 0;
    virtual IQuarnSupport* Support() = 0;
    virtual ICCPAConsent& GetCCPAConsent() = 0;
    // The manager of row 9 (one per process).
    virtual std::shared_ptr<IPersonalisedAdsConsentManager> GetPersonalisedAdsConsentManager() = 0;
};

// The personalised-ads opt-out of the ads facade's start-up. Where the platform requires the
// tracking permission, the status decides and the save's option follows it (Given when
// Authorized, NotGiven otherwise); elsewhere the save's option decides (opted out unless Given).
struct PersonalisedAdsOptOut {
    bool optOut = true;
    int32_t personalisedAdsOption = 0;  // the save's option after the decision
};

inline PersonalisedAdsOptOut DecidePersonalisedAdsOptOut(const IAppTrackingAuthorization& tracking, int32_t savedOption) {
    using GDPR = IQuarnAds::GDPRConsent;
    if (tracking.IsAppTrackingPermissionRequired()) {
        const bool authorized = tracking.AuthorizationStatus() == ATTrackingManagerAuthorizationStatus::Authorized;
        return {!authorized, static_cast<int32_t>(authorized ? GDPR::Given : GDPR::NotGiven)};
    }
    return {savedOption != static_cast<int32_t>(GDPR::Given), savedOption};
}

// The ads facade's start-up: none on a TV (creation switched off); otherwise made and
// initialised with the opt-out and, as useDefaultImpl, whether the player is age-restricted,
// with the creative debugger off. Writes the decided option back into personalisedAdsOption.
inline IQuarnAds* InitialiseAdsFacade(IPlatformSocialServices& services, bool isDeviceTV, int32_t& personalisedAdsOption) {
    if (isDeviceTV) {
        services.DisableAdsCreation();
        return nullptr;
    }
    IConsentServices& consent = services.Consent();
    const std::shared_ptr<IAppTrackingAuthorization> tracking = consent.AppTracking();
    PersonalisedAdsOptOut decision{personalisedAdsOption != static_cast<int32_t>(IQuarnAds::GDPRConsent::Given), personalisedAdsOption};
    if (tracking) decision = DecidePersonalisedAdsOptOut(*tracking, personalisedAdsOption);
    personalisedAdsOption = decision.personalisedAdsOption;
    IQuarnAds* ads = services.CreateAds();
    if (!ads) return nullptr;
    const std::shared_ptr<IAgeRestrictions> restrictions = consent.GetConsentManager().AgeRestrictions();
    ads->Initialize(decision.optOut, restrictions && restrictions->IsAgeRestricted());
    ads->SetCreativeDebuggerEnabled(false);
    return ads;
}

}  // namespace pitlune
