#pragma once
// The consent manager: once at every start, before the boot, it settles the player's age group
// (age gate), the active privacy regulations (from the age group and the region), the
// tracking-authorisation prompt and the consent platform's dialog. A scene-object singleton so
// that it can run its own tasks (the tracking dialog on demand). Waits on the player (the age
// gate, the tracking prompt) stay open; everything else answers within the frame.

#include "platform/social/AgeStrategies.h"
#include "platform/social/IConsentServices.h"

#include "app/QuarnSingleton.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace pitlune {

enum class ConsentRegion : int32_t { UK = 0, EUEEA = 1, ROW = 2 };
const char* ConsentRegionName(ConsentRegion region);

enum class PrivacyRegulation : int32_t { AgeRestricted = 0, TCF = 1, CCPA = 2, Global = 3 };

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

    void Reset();
    bool CanResurfaceCMP() const;
    ConsentRegion GetConsentRegion() const;
    // -1 with the gate that never shows, else the stored group.
    AgeGroup SelectedAgeGroup() const;
    bool HasDeniedATT() const;
    bool HasSeenAgeGateBefore() const;
    void WriteHasSeenAgeGate(bool seen);
    const std::set<PrivacyRegulation>& ActiveRegulations() const { return m_activeRegulations; }
    bool VerboseLogging() const { return m_verboseLogging; }

    bool AppTrackingRequestedThisSession = false;
    bool CMPRequestedThisSession = false;
    bool CMPFailedToInitialize = false;

private:
    static kiln::Task Flow(ConsentManager* self, std::function<void()> onComplete, std::function<void(CMPFlowInfo)> onCmpComplete,
                           std::function<void(ATTAuthorisationFlowInfo)> onAttShown);
    static kiln::Task AgeGateStep(ConsentManager* self, std::shared_ptr<IAgeGate> ageGate, std::shared_ptr<AgeGroup> reported);
    static kiln::Task TrackingStep(ConsentManager* self, std::function<void(ATTAuthorisationFlowInfo)> onComplete);
    void CmpStep(bool forceShowCMP, bool allowBackButton, const std::function<void(CMPFlowInfo)>& complete);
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
    std::set<PrivacyRegulation> m_activeRegulations;
    bool m_verboseLogging = false;
    bool m_platformInitialised = false;
};

}  // namespace pitlune
