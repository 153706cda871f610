#pragma once
// The consent manager: once at every start, before the boot, it settles the player's age group
// (age gate), the active privacy regulations (from the age group and the region), the
// tracking-authorisation prompt and the consent platform's dialog. A scene-object singleton so
// that it can run its own tasks (the tracking dialog on demand). Waits on the player (the age
// gate, the tracking prompt) stay open; everything else answers within the frame.

#include "platform/social/consent/AgeStrategies.h"
#include "platform/social/consent/ConsentManagementPlatform.h"
#include "platform/social/consent/DataProcessors.h"
#include "platform/social/consent/PrivacyConsent.h"
#include "platform/social/IConsentServices.h"

#include "app/QuarnSingleton.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace pitlune {

enum class ConsentRegion : int32_t { UK = 0, EUEEA = 1, ROW = 2 };
const char* ConsentRegionName(ConsentRegion region);

class ConsentManager final : public QuarnSingleton<ConsentManager>, public IConsentManager {
public:
    static constexpr std::string_view k_fullTypeName = "ConsentManager";
    static constexpr const char* k_CMPSeenCountKey = "CMPSeenCount";
    static constexpr const char* k_hasSeenAgeGatePrefsKey = "HasSeenAgeGate";

    void Initialize(const ConsentFlowConfiguration& configuration) override;
    kiln::Task StartConsentFlow(std::function<void()> onComplete, std::function<void(CMPFlowInfo)> onCmpComplete,
                                std::function<void(ATTAuthorisationFlowInfo)> onAttShown) override;
    void DisplayATTDialog(std::function<void(ATTAuthorisationFlowInfo)> onComplete) override;
    std::shared_ptr<IAge> Age() const override { return m_age; }
    std::shared_ptr<IAgeRestrictions> AgeRestrictions() const override { return m_ageRestrictionsStrategy; }
    std::shared_ptr<IAppTrackingAuthorization> AppTrackingAuthorization() const override { return m_appTracking; }
    std::shared_ptr<IRegionRestrictions> RegionRestrictions() const { return m_regionRestrictions; }
    std::shared_ptr<ICmpProvider> CmpProvider() const { return m_cmpProvider; }

    // Starts the consent-platform step with the dialog forced and returns at once (the settings
    // screen's consent button).
    void DisplayCMPDialog(std::function<void(CMPFlowInfo)> complete, bool allowBackButton);
    // The CCPA state of every data-processing service.
    void EnableCCPA(bool enabled);
    // The consent SDK the platform drives (none: the platform fails to start).
    void SetConsentSdk(std::shared_ptr<IConsentSdk> sdk) { m_consentManagementPlatform.SetSdk(std::move(sdk)); }
    ConsentManagementPlatform& Platform() { return m_consentManagementPlatform; }
    std::shared_ptr<IDataProcessingServices> DataProcessors() const { return m_dataProcessors; }

    void Reset();
    void ResetCMPRegionCheckCache() {}
    // The full type names of the strategies, for the debug panel.
    std::string AgeRestrictionImpl() const;
    std::string RegionRestrictionImpl() const;
    std::string AgeGateImpl() const;
    std::string AgeStorageImpl() const;
    bool CanResurfaceCMP() const;
    ConsentRegion GetConsentRegion() const;
    // -1 with the gate that never shows, else the stored group.
    AgeGroup SelectedAgeGroup() const;
    bool HasDeniedATT() const;
    bool HasSeenAgeGateBefore() const;
    void WriteHasSeenAgeGate(bool seen);
    bool VerboseLogging() const { return m_verboseLogging; }

    bool AppTrackingRequestedThisSession = false;
    bool CMPRequestedThisSession = false;
    bool CMPFailedToInitialize = false;

private:
    static kiln::Task Flow(ConsentManager* self, std::function<void()> onComplete, std::function<void(CMPFlowInfo)> onCmpComplete,
                           std::function<void(ATTAuthorisationFlowInfo)> onAttShown);
    static kiln::Task AgeGateStep(ConsentManager* self, std::shared_ptr<IAgeGate> ageGate, std::shared_ptr<AgeGroup> reported);
    static kiln::Task TrackingStep(ConsentManager* self, std::function<void(ATTAuthorisationFlowInfo)> onComplete);
    static kiln::Task CmpStep(ConsentManager* self, bool forceShowCMP, bool allowBackButton, std::function<void(CMPFlowInfo)> complete);
    void ApplyAgeRestrictions();
    void ApplyRegionRestrictions();
    void LimitTracking();

    std::shared_ptr<IAgeGate> m_ageGate;
    std::shared_ptr<IAge> m_age;
    std::shared_ptr<IDataProcessingServices> m_dataProcessors;
    std::shared_ptr<ICmpProvider> m_cmpProvider;
    std::shared_ptr<IRegionRestrictions> m_regionRestrictions;
    std::shared_ptr<IAppTrackingAuthorization> m_appTracking;
    std::shared_ptr<IAgeRestrictions> m_ageRestrictionsStrategy;
    ConsentManagementPlatform m_consentManagementPlatform;
    bool m_verboseLogging = false;
};

}  // namespace pitlune
