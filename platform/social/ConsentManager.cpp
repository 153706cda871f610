/*
 * Takes the player through consent in one coroutine, using the strategies that Initialize stores.
 * The age gate yields an age group, the group selects the restrictions, and these decide which
 * privacy states are set and whether the tracking and consent-platform steps run at all. That
 * dependency fixes the order of the steps. Results outlive the flow in the preferences, the data
 * processors, the active regulations and the public session flags, from which the query methods at
 * the end answer.
 */
#include "platform/social/ConsentManager.h"

#include "backend/persistence/QuarnPlayerPrefs.h"
#include "engine/Log.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune {
namespace {

constexpr std::string_view k_section = "ConsentManager";

void Log(const std::string& message) { QZLogUtil::Log(k_section, message); }

std::string Bool(bool value) { return value ? "True" : "False"; }

}  // namespace

const char* ConsentRegionName(ConsentRegion region) {
    switch (region) {
        case ConsentRegion::UK: return "UK";
        case ConsentRegion::EUEEA: return "EUEEA";
        case ConsentRegion::ROW: return "ROW";
    }
    return "Unknown";
}

// Any strategy in the configuration may be null, since the steps test for it before use. The
// restrictions are not set here: they stay null until a flow has passed its age step.
void ConsentManager::Initialize(const ConsentFlowConfiguration& configuration) {
    m_ageGate = configuration.AgeGate;
    m_age = configuration.Age;
    m_dataProcessors = configuration.DataProcessors;
    m_cmpProvider = configuration.CmpProvider;
    m_appTracking = configuration.AdTracking;
    m_regionRestrictions = configuration.RegionRestrictions;
    m_platformInitialised = false;
    m_verboseLogging = configuration.VerboseLogging;
}

kiln::Task ConsentManager::StartConsentFlow(std::function<void()> onComplete, std::function<void(CMPFlowInfo)> onCmpComplete,
                                            std::function<void(ATTAuthorisationFlowInfo)> onAttShown) {
    return Flow(this, std::move(onComplete), std::move(onCmpComplete), std::move(onAttShown));
}

// The callbacks are taken by value so that the coroutine owns them across its suspensions; self is
// a plain pointer, so the manager has to outlive the task.
kiln::Task ConsentManager::Flow(ConsentManager* self, std::function<void()> onComplete, std::function<void(CMPFlowInfo)> onCmpComplete,
                                std::function<void(ATTAuthorisationFlowInfo)> onAttShown) {
    // Shared with the age step, which writes its answer here. Without a gate it stays None, and
    // None selects the strictest restrictions.
    auto reported = std::make_shared<AgeGroup>(AgeGroup::None);
    kiln::Task ageGate = AgeGateStep(self, self->m_ageGate, reported);
    co_await ageGate;

    self->m_ageRestrictionsStrategy = AgeRestrictionsFor(*reported);
    // Read for the log line only; the restrictions come from the reported group, which also works
    // when there is no age storage.
    const AgeGroup stored = self->m_age ? self->m_age->GetAgeGroup() : AgeGroup::None;
    Log(std::string("Age group: ") + AgeGroupName(stored) + ", should show CMP: " + Bool(self->m_ageRestrictionsStrategy->CanConsentToCmp()) +
        ", should show ATT: " + Bool(self->m_ageRestrictionsStrategy->CanConsentToAtt()));
    self->ApplyAgeRestrictions();
    self->ApplyRegionRestrictions();

    // Tracking comes first and may wait on the player without limit, so the consent-platform step
    // and onComplete are held back until the answer arrives.
    if (self->m_ageRestrictionsStrategy->CanConsentToAtt()) {
        kiln::Task tracking = TrackingStep(self, std::move(onAttShown));
        co_await tracking;
    }
    if (self->m_ageRestrictionsStrategy->CanConsentToCmp()) {
        // The dialog is forced until it has been seen once: a count of 0 gives 0 < 1, so forced;
        // after one showing the count is 1 and it is no longer forced.
        const int32_t seen = QuarnPlayerPrefs::GetInt(k_CMPSeenCountKey, 0, true);
        self->CmpStep(seen < 1, false, onCmpComplete);
    }
    if (onComplete) onComplete();
}

kiln::Task ConsentManager::AgeGateStep(ConsentManager* self, std::shared_ptr<IAgeGate> ageGate, std::shared_ptr<AgeGroup> reported) {
    Log("Consent Flow StartAgeGateFlow");
    if (!ageGate) co_return;
    if (!ageGate->ShouldShowAgeGate()) {
        *reported = ageGate->GetAgeGroup();
        // A gate that never shows still stores its group, but leaves the seen flag alone.
        if (self->m_age) self->m_age->SetAgeGroup(*reported);
        co_return;
    }
    Log("Player in Age Gate Region");
    // Both conditions are needed. A player who started under NoAgeGateStrategy has AgeGroup3
    // stored without having picked it; the unset seen flag makes a real gate ask anyway.
    if (self->m_age && self->m_age->HasAge() && self->HasSeenAgeGateBefore()) {
        Log("Skip displaying Age Gate, age already set");
        *reported = self->m_age->GetAgeGroup();
        ageGate->Dismiss();
        co_return;
    }
    Log("Displaying Age Gate");
    ageGate->Show();
    // The player's pick: no limit, the gate is the screen.
    while (!ageGate->HasSelectedAge()) co_await kiln::WaitForNextFrame();
    *reported = ageGate->GetAgeGroup();
    // Group and seen flag are written only after the pick, so quitting while the gate is open
    // means being asked again at the next start.
    if (self->m_age) self->m_age->SetAgeGroup(*reported);
    self->WriteHasSeenAgeGate(true);
}

kiln::Task ConsentManager::TrackingStep(ConsentManager* self, std::function<void(ATTAuthorisationFlowInfo)> onComplete) {
    Log("Consent Flow StartDisplayATT");
    // This copy of the pointer keeps the authorisation object alive while the step is suspended,
    // even if Initialize replaces the member.
    const auto tracking = self->m_appTracking;
    // The prompt exists only where the platform asks for the permission.
    if (!tracking || !tracking->IsAppTrackingPermissionRequired()) co_return;
    // On the heap because the callback may run inside RequestAuthorization or many frames later.
    // In the first case the loop below ends without waiting a frame.
    auto answered = std::make_shared<bool>(false);
    tracking->RequestAuthorization([self, answered, onComplete](ATTrackingManagerAuthorizationStatus status) {
        *answered = true;
        self->AppTrackingRequestedThisSession = true;
        if (onComplete) onComplete(ATTAuthorisationFlowInfo{status});
    });
    // The player's answer: no limit.
    while (!*answered) co_await kiln::WaitForNextFrame();
}

// Runs to its end without suspending. When no consent platform is required it returns without
// calling complete, so callers can't rely on that callback to learn that the flow has ended.
void ConsentManager::CmpStep(bool forceShowCMP, bool allowBackButton, const std::function<void(CMPFlowInfo)>& complete) {
    Log("Consent Flow StartCMPFlow");
    if (!m_cmpProvider || !m_cmpProvider->IsCmpRequired()) return;
    CMPFlowInfo info;
    auto* platform = dynamic_cast<UsercentricsCmpProvider*>(m_cmpProvider.get());
    if (platform) platform->forcedRuns.push_back(forceShowCMP);
    (void)allowBackButton;
    // Any required provider other than UsercentricsCmpProvider gives a null platform and takes the
    // failure branch.
    if (platform && platform->outcome.initialises) {
        m_platformInitialised = true;
        Log("CMP flow complete");
        info.InitSucceeded = true;
        info.ChangesMade = platform->outcome.hasChangedSettings;
        info.PopUpShown = platform->outcome.wasSeen;
        CMPRequestedThisSession = true;
        // Only a dialog that was really shown counts; otherwise the next start would stop forcing
        // one the player never saw.
        if (info.PopUpShown) QuarnPlayerPrefs::SetInt(k_CMPSeenCountKey, QuarnPlayerPrefs::GetInt(k_CMPSeenCountKey, 0, true) + 1, true);
    } else {
        // No consent-platform SDK answered: every service is kept from tracking.
        CMPRequestedThisSession = true;
        CMPFailedToInitialize = true;
        LimitTracking();
    }
    if (complete) complete(info);
}

// Dereferences the restrictions unchecked, so Flow has to choose them first.
void ConsentManager::ApplyAgeRestrictions() {
    const bool restricted = m_ageRestrictionsStrategy->IsAgeRestricted();
    if (auto* processors = dynamic_cast<DataProcessors*>(m_dataProcessors.get())) {
        processors->coppa = restricted;
        processors->fullPrivacy = restricted;
    }
    m_activeRegulations.insert(PrivacyRegulation::AgeRestricted);
    if (!m_ageRestrictionsStrategy->CanConsentToAnyTracking() || !m_ageRestrictionsStrategy->CanConsentToPersonalizedAds()) LimitTracking();
}

// One call adds at most one regulation, and TCF wins when a region reports both TCF and CCPA.
void ConsentManager::ApplyRegionRestrictions() {
    if (!m_regionRestrictions) return;
    if (m_regionRestrictions->MustHaveCmp()) {
        m_activeRegulations.insert(PrivacyRegulation::TCF);
    } else if (m_regionRestrictions->MustHaveCcpa()) {
        m_activeRegulations.insert(PrivacyRegulation::CCPA);
    } else {
        m_activeRegulations.insert(PrivacyRegulation::Global);
    }
}

void ConsentManager::LimitTracking() {
    if (auto* processors = dynamic_cast<DataProcessors*>(m_dataProcessors.get())) processors->limitTracking = true;
}

// onComplete is not called when the platform requires no tracking permission.
void ConsentManager::DisplayATTDialog(std::function<void(ATTAuthorisationFlowInfo)> onComplete) {
    StartCoroutine(TrackingStep(this, std::move(onComplete)));
}

// Makes the next flow ask for the age again. The dialog's seen count is kept.
void ConsentManager::Reset() {
    if (m_age) m_age->Reset();
    if (m_regionRestrictions) m_regionRestrictions->Reset();
    WriteHasSeenAgeGate(false);
}

bool ConsentManager::CanResurfaceCMP() const {
    return m_ageRestrictionsStrategy && m_ageRestrictionsStrategy->CanConsentToCmp() && m_regionRestrictions &&
           m_regionRestrictions->MustHaveCmp() && !CMPFailedToInitialize;
}

// Deduced from the kinds of strategy configured, not from the region check: a gate that can show,
// or no gate, means UK; otherwise the provider separates EUEEA from ROW.
ConsentRegion ConsentManager::GetConsentRegion() const {
    if (!m_ageGate || !dynamic_cast<NoAgeGateStrategy*>(m_ageGate.get())) return ConsentRegion::UK;
    return dynamic_cast<UsercentricsCmpProvider*>(m_cmpProvider.get()) ? ConsentRegion::EUEEA : ConsentRegion::ROW;
}

// With the gate that never shows the answer is None, although the flow has stored AgeGroup3.
AgeGroup ConsentManager::SelectedAgeGroup() const {
    if (dynamic_cast<NoAgeGateStrategy*>(m_ageGate.get())) return AgeGroup::None;
    return m_age ? m_age->GetAgeGroup() : AgeGroup::None;
}

bool ConsentManager::HasDeniedATT() const {
    return m_appTracking && m_appTracking->IsAppTrackingPermissionRequired() && m_appTracking->HasAppTrackingAuthorizationBeenDenied();
}

bool ConsentManager::HasSeenAgeGateBefore() const { return QuarnPlayerPrefs::GetBool(k_hasSeenAgeGatePrefsKey, false, false); }

void ConsentManager::WriteHasSeenAgeGate(bool seen) { QuarnPlayerPrefs::SetBool(k_hasSeenAgeGatePrefsKey, seen, false); }

}  // namespace pitlune
