#pragma once
// Interface header: what the composition root's consent flow calls of the consent manager, its strategies and the region check.
// The consent flow runs once at every start, before the boot sequence: two region questions
// (age gate, consent platform) asked of the consent-restriction service, then the consent
// manager's flow (age gate, consent platform, tracking authorisation). The platform social
// services (platform/social) implement these; the composition root builds the configuration
// from the strategies IConsentServices makes.

#include "backend/rest/BackendTypes.h"
#include "base/Exceptions.h"
#include "engine/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

enum class ATTrackingManagerAuthorizationStatus : int32_t { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

inline const char* AuthorizationStatusName(ATTrackingManagerAuthorizationStatus status) {
    switch (status) {
        case ATTrackingManagerAuthorizationStatus::NotDetermined: return "NotDetermined";
        case ATTrackingManagerAuthorizationStatus::Restricted: return "Restricted";
        case ATTrackingManagerAuthorizationStatus::Denied: return "Denied";
        case ATTrackingManagerAuthorizationStatus::Authorized: return "Authorized";
    }
    return "Unknown";
}

// The consent-platform step's result.
struct CMPFlowInfo {
    bool InitSucceeded = false;
    bool IgnoredAsATTDenied = false;
    bool PopUpShown = false;
    bool ChangesMade = false;
};

// The tracking step's result; consent is given when the status is Authorized.
struct ATTAuthorisationFlowInfo {
    ATTrackingManagerAuthorizationStatus AuthorizationStatus = ATTrackingManagerAuthorizationStatus::NotDetermined;
    bool ConsentGiven() const { return AuthorizationStatus == ATTrackingManagerAuthorizationStatus::Authorized; }
};

// Where a consent or tracking dialog was opened from (reported to analytics).
enum class ConsentPopupTriggerSource : int32_t { Boot = 0, Settings = 1, AdWatched = 2 };

enum class AgeGroup : int32_t { None = -1, AgeGroup0 = 0, AgeGroup1 = 1, AgeGroup2 = 2, AgeGroup3 = 3 };

// Whether the player's region needs an age gate, the consent platform or do-not-sell rules.
// Each Fetch task calls back once with the answer (false when none could be had).
class IRegionRestrictions {
public:
    virtual ~IRegionRestrictions() = default;
    virtual kiln::Task FetchMustHaveAgeGate(std::function<void(bool)> complete) = 0;
    virtual kiln::Task FetchMustHaveCmp(std::function<void(bool)> complete) = 0;
    virtual kiln::Task FetchMustHaveCcpa(std::function<void(bool)> complete) = 0;
    virtual bool MustHaveAgeGate() const = 0;
    virtual bool MustHaveCmp() const = 0;
    virtual bool MustHaveCcpa() const = 0;
    virtual void Reset() = 0;
};

class IAgeGate {
public:
    virtual ~IAgeGate() = default;
    virtual bool ShouldShowAgeGate() const = 0;
    virtual AgeGroup GetAgeGroup() const = 0;
    virtual void Show() = 0;
    virtual void Dismiss() = 0;
    virtual bool HasSelectedAge() const = 0;
};

// Where the player's age group is kept.
class IAge {
public:
    virtual ~IAge() = default;
    virtual bool HasAge() const = 0;
    virtual AgeGroup GetAgeGroup() const = 0;
    virtual void SetAgeGroup(AgeGroup group) = 0;
    virtual void Reset() = 0;
};

// What the player's age group allows.
class IAgeRestrictions {
public:
    virtual ~IAgeRestrictions() = default;
    virtual bool IsAgeRestricted() const = 0;
    virtual bool CanConsentToCmp() const = 0;
    virtual bool CanConsentToAtt() const = 0;
    virtual bool CanConsentToAnyTracking() const = 0;
    virtual bool CanConsentToPersonalizedAds() const = 0;
};

// The consent-platform provider. Only IsCmpRequired is called by the flow; the other calls are
// not supported unless a provider says otherwise (they throw NotImplementedException).
class ICmpProvider {
public:
    virtual ~ICmpProvider() = default;
    virtual bool CanCollectConsent() const { throw base::NotImplementedException(); }
    virtual void DisplayConsent(std::function<void(bool)> onComplete) { throw base::NotImplementedException(); }
    virtual void Reset() { throw base::NotImplementedException(); }
    virtual bool IsCmpRequired() const = 0;
};

// One data-processing service: its name keys every privacy state, its template id is the
// consent platform's identifier of the service.
class IDataProcessor {
public:
    virtual ~IDataProcessor() = default;
    virtual std::string GetName() const = 0;
    virtual void SetName(std::string name) = 0;
    virtual std::string GetTemplateId() const = 0;
    virtual void SetTemplateId(std::string templateId) = 0;
};

// The data-processing services whose privacy states the flow sets.
class IDataProcessingServices {
public:
    virtual ~IDataProcessingServices() = default;
    virtual std::vector<std::shared_ptr<IDataProcessor>> GetDataProcessingServices() const { return {}; }
};

// The operating system's app-tracking authorisation.
class IAppTrackingAuthorization {
public:
    virtual ~IAppTrackingAuthorization() = default;
    virtual bool IsAppTrackingPermissionRequired() const = 0;
    virtual ATTrackingManagerAuthorizationStatus AuthorizationStatus() const = 0;
    virtual bool HasAppTrackingDecisionBeenMade() const = 0;
    virtual bool HasAppTrackingAuthorizationBeenDenied() const = 0;
    // Asks the player (or answers at once when the decision exists); the callback runs once.
    virtual void RequestAuthorization(std::function<void(ATTrackingManagerAuthorizationStatus)> complete) = 0;
};

struct ConsentFlowConfiguration {
    std::shared_ptr<IAgeGate> AgeGate;
    std::shared_ptr<IAge> Age;
    std::shared_ptr<IDataProcessingServices> DataProcessors;
    std::shared_ptr<ICmpProvider> CmpProvider;
    std::shared_ptr<IRegionRestrictions> RegionRestrictions;
    bool VerboseLogging = false;
    std::shared_ptr<IAppTrackingAuthorization> AdTracking;
};

class ConsentFlowConfigurationBuilder {
public:
    ConsentFlowConfigurationBuilder& AgeGateStrategy(std::shared_ptr<IAgeGate> v) { m_c.AgeGate = std::move(v); return *this; }
    ConsentFlowConfigurationBuilder& CmpStrategy(std::shared_ptr<ICmpProvider> v) { m_c.CmpProvider = std::move(v); return *this; }
    ConsentFlowConfigurationBuilder& Vendors(std::shared_ptr<IDataProcessingServices> v) { m_c.DataProcessors = std::move(v); return *this; }
    ConsentFlowConfigurationBuilder& AgeStorageStrategy(std::shared_ptr<IAge> v) { m_c.Age = std::move(v); return *this; }
    ConsentFlowConfigurationBuilder& RegionRestrictionsStrategy(std::shared_ptr<IRegionRestrictions> v) {
        m_c.RegionRestrictions = std::move(v);
        return *this;
    }
    ConsentFlowConfigurationBuilder& VerboseLogging(bool v) { m_c.VerboseLogging = v; return *this; }
    ConsentFlowConfigurationBuilder& AdTracking(std::shared_ptr<IAppTrackingAuthorization> v) { m_c.AdTracking = std::move(v); return *this; }
    ConsentFlowConfiguration Build() const { return m_c; }

private:
    ConsentFlowConfiguration m_c;
};

class IConsentManager {
public:
    virtual ~IConsentManager() = default;
    virtual void Initialize(const ConsentFlowConfiguration& configuration) = 0;
    // The flow (age gate, restrictions, tracking, consent platform); each callback may be empty.
    // The task is run by the caller (co_await it inside the caller's task).
    virtual kiln::Task StartConsentFlow(std::function<void()> onComplete, std::function<void(CMPFlowInfo)> onCmpComplete,
                                        std::function<void(ATTAuthorisationFlowInfo)> onAttShown) = 0;
    // Starts the tracking step on the manager's own and returns at once; the callback runs when
    // the player (or the platform) answered.
    virtual void DisplayATTDialog(std::function<void(ATTAuthorisationFlowInfo)> onComplete) = 0;
    virtual std::shared_ptr<IAge> Age() const = 0;
    // None before the flow chose one.
    virtual std::shared_ptr<IAgeRestrictions> AgeRestrictions() const = 0;
    virtual std::shared_ptr<IAppTrackingAuthorization> AppTrackingAuthorization() const = 0;
};

// The consent-restriction endpoints of the three environments, each the environment's
// shared-services server with the path "api/cmp/cmp_restrictions/{app id}".
struct QuarnCmpEndpointCollection {
    std::string DevEnvironmentEndpoint;
    std::string TestEnvironmentEndpoint;
    std::string ProdEnvironmentEndpoint;

    // Test gives the test endpoint, Prod the production one, every other host type the
    // development one.
    const std::string& ForHostType(QuarnBackendTypes::HostType hostType) const {
        if (hostType == QuarnBackendTypes::HostType::Test) return TestEnvironmentEndpoint;
        if (hostType == QuarnBackendTypes::HostType::Prod) return ProdEnvironmentEndpoint;
        return DevEnvironmentEndpoint;
    }
};

// The personalised-ads consent strategy chosen from the age restrictions and the tracking.
class IPersonalisedAdsConsentStrategy {
public:
    virtual ~IPersonalisedAdsConsentStrategy() = default;
    virtual bool CanShowConsentDialog() const = 0;
};

// What the composition root makes the consent configuration from.
class IConsentServices {
public:
    virtual ~IConsentServices() = default;
    // The endpoints filled with the application identifier, on the configured hosts.
    virtual QuarnCmpEndpointCollection CmpEndpoints(const std::string& applicationIdentifier) const = 0;
    // A region strategy over the consent-restriction service at the URL (cached a day).
    virtual std::shared_ptr<IRegionRestrictions> MakeRegionRestrictedStrategy(const std::string& endpointUrl) = 0;
    // The designers' age gate (the game's own) and the gate that never shows.
    virtual std::shared_ptr<IAgeGate> GameAgeGate() = 0;
    virtual std::shared_ptr<IAgeGate> MakeNoAgeGateStrategy() = 0;
    // The consent-platform providers: the dialog's, when required, and the default one.
    virtual std::shared_ptr<ICmpProvider> MakeUsercentricsCmpProvider() = 0;
    virtual std::shared_ptr<ICmpProvider> MakeDefaultCmpProvider() = 0;
    virtual std::shared_ptr<IAge> MakeAgeLocalStorageStrategy() = 0;
    virtual std::shared_ptr<IDataProcessingServices> MakeDataProcessors() = 0;
    // The game's tracking-authorisation component.
    virtual std::shared_ptr<IAppTrackingAuthorization> AppTracking() = 0;
    // The consent manager singleton (made on first use).
    virtual IConsentManager& GetConsentManager() = 0;
    virtual std::shared_ptr<IPersonalisedAdsConsentStrategy> GetPersonalisedAdsConsentStrategy(
        std::shared_ptr<IAgeRestrictions> ageRestrictions, std::shared_ptr<IAppTrackingAuthorization> appTracking) = 0;
};

}  // namespace pitlune
