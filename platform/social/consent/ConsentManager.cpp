/*
 * Runs the consent sequence as coroutines on one manager object. Initialize stores the strategies.
 * Flow then settles the age group, turns it and the region into privacy state, and runs the
 * tracking prompt and the consent dialog where the age rules permit them. Steps that wait for the
 * player poll a heap-allocated result once per frame, which the callbacks fill in. The dialog
 * steps can also be started on their own later, using the strategies from the last Initialize.
 */
#include "platform/social/consent/ConsentManager.h"

#include "backend/persistence/QuarnPlayerPrefs.h"
#include "base/TypeName.h"
#include "engine/Log.h"
#include "foundation/logging/QZLogUtil.h"

namespace pitlune {
namespace {

constexpr std::string_view k_section = "ConsentManager";

void Log(const std::string& message) { QZLogUtil::Log(k_section, message); }

std::string Bool(bool value) { return value ? "True" : "False"; }

}  // namespace

// The switch has no default, so a compiler can warn when a new region is left out. A value cast
// from outside the enum falls through to "Unknown".
const char* ConsentRegionName(ConsentRegion region) {
    switch (region) {
        case ConsentRegion::UK: return "UK";
        case ConsentRegion::EUEEA: return "EUEEA";
        case ConsentRegion::ROW: return "ROW";
    }
    return "Unknown";
}

// Replaces the inputs of the next flow only. The age restrictions stay as the last flow left them,
// null before the first one, and the session flags are not touched.
void ConsentManager::Initialize(const ConsentFlowConfiguration& configuration) {
    m_ageGate = configuration.AgeGate;
    m_age = configuration.Age;
    m_dataProcessors = configuration.DataProcessors;
    m_cmpProvider = configuration.CmpProvider;
    m_appTracking = configuration.AdTracking;
    m_regionRestrictions = configuration.RegionRestrictions;
    m_verboseLogging = configuration.VerboseLogging;
    m_consentManagementPlatform.ClearInitialized();
    m_consentManagementPlatform.SetDebugLogs(configuration.VerboseLogging);
}

kiln::Task ConsentManager::StartConsentFlow(std::function<void()> onComplete, std::function<void(CMPFlowInfo)> onCmpComplete,
                                            std::function<void(ATTAuthorisationFlowInfo)> onAttShown) {
    return Flow(this, std::move(onComplete), std::move(onCmpComplete), std::move(onAttShown));
}

// Callbacks are taken by value because a coroutine keeps its parameters in its frame, whereas
// references to the caller's objects could dangle after the first suspension. The raw self pointer
// means the manager must outlive the task.
kiln::Task ConsentManager::Flow(ConsentManager* self, std::function<void()> onComplete, std::function<void(CMPFlowInfo)> onCmpComplete,
                                std::function<void(ATTAuthorisationFlowInfo)> onAttShown) {
    auto reported = std::make_shared<AgeGroup>(AgeGroup::None);
    kiln::Task ageGate = AgeGateStep(self, self->m_ageGate, reported);
    co_await ageGate;

    // The restrictions come from the group reported in this run; the stored group read next is
    // only logged. Both Apply calls and the two checks below dereference this strategy, so it must
    // be set first.
    self->m_ageRestrictionsStrategy = AgeRestrictionsFor(*reported);
    const AgeGroup stored = self->m_age ? self->m_age->GetAgeGroup() : AgeGroup::None;
    Log(std::string("Age group: ") + AgeGroupName(stored) + ", should show CMP: " + Bool(self->m_ageRestrictionsStrategy->CanConsentToCmp()) +
        ", should show ATT: " + Bool(self->m_ageRestrictionsStrategy->CanConsentToAtt()));
    self->ApplyAgeRestrictions();
    // Both sets of restrictions are recorded before any prompt opens, so listeners already know
    // the regulations while the player is still answering.
    self->ApplyRegionRestrictions();

    if (self->m_ageRestrictionsStrategy->CanConsentToAtt()) {
        kiln::Task tracking = TrackingStep(self, std::move(onAttShown));
        co_await tracking;
    }
    if (self->m_ageRestrictionsStrategy->CanConsentToCmp()) {
        // The dialog is forced until it has been displayed once: a count of 0 gives true, a count
        // of 1 gives false. A run that never displays it leaves the count alone, so the next run
        // forces it again.
        const int32_t seen = QuarnPlayerPrefs::GetInt(k_CMPSeenCountKey, 0, true);
        kiln::Task cmp = CmpStep(self, seen < 1, false, std::move(onCmpComplete));
        co_await cmp;
    }
    // Reached whether the steps ran, were skipped or the consent platform failed, so the caller
    // can continue in each of these cases.
    if (onComplete) onComplete();
}

kiln::Task ConsentManager::AgeGateStep(ConsentManager* self, std::shared_ptr<IAgeGate> ageGate, std::shared_ptr<AgeGroup> reported) {
    Log("Consent Flow StartAgeGateFlow");
    // Without a gate the reported group stays None, and the flow builds its restrictions from
    // that.
    if (!ageGate) co_return;
    // A gate that need not be shown still supplies a group, which is stored. The seen flag is not
    // written here.
    if (!ageGate->ShouldShowAgeGate()) {
        *reported = ageGate->GetAgeGroup();
        if (self->m_age) self->m_age->SetAgeGroup(*reported);
        co_return;
    }
    Log("Player in Age Gate Region");
    // Both an age and the seen flag are needed to skip. An age stored by the branch above does not
    // count as the player's pick, so if the gate later has to be shown, it is still displayed
    // once.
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
    if (self->m_age) self->m_age->SetAgeGroup(*reported);
    // Written only after a pick, so closing the game with the gate open does not mark it as seen.
    self->WriteHasSeenAgeGate(true);
}

kiln::Task ConsentManager::TrackingStep(ConsentManager* self, std::function<void(ATTAuthorisationFlowInfo)> onComplete) {
    Log("Consent Flow StartDisplayATT");
    // The local copy keeps the service alive across frames even if Initialize replaces the member
    // meanwhile. If no prompt is needed the step ends without calling onComplete.
    const auto tracking = self->m_appTracking;
    // The prompt exists only where the platform asks for the permission.
    if (!tracking || !tracking->IsAppTrackingPermissionRequired()) co_return;
    // The flag lives on the heap and is shared with the callback, so an answer given inside the
    // request call works as well as one frames later; in the first case the loop never waits.
    auto answered = std::make_shared<bool>(false);
    tracking->RequestAuthorization([self, answered, onComplete](ATTrackingManagerAuthorizationStatus status) {
        *answered = true;
        self->AppTrackingRequestedThisSession = true;
        if (onComplete) onComplete(ATTAuthorisationFlowInfo{status});
    });
    // The player's answer: no limit.
    while (!*answered) co_await kiln::WaitForNextFrame();
}

kiln::Task ConsentManager::CmpStep(ConsentManager* self, bool forceShowCMP, bool allowBackButton,
                                   std::function<void(CMPFlowInfo)> complete) {
    Log("Consent Flow StartCMPFlow");
    // When no consent platform is required the step ends here and the completion callback is not
    // called.
    if (!self->m_cmpProvider || !self->m_cmpProvider->IsCmpRequired()) co_return;
    // Shared by both callbacks and the waiting loop. Each callback sets done last, after the other
    // results are in place.
    struct Outcome {
        bool done = false;
        CMPFlowInfo info;
    };
    auto outcome = std::make_shared<Outcome>();
    // Build returns a copy, and binding it to a const reference extends its life to the end of the
    // coroutine, past the builder itself. The back-button flag is inverted: allowBackButton false
    // disables the button.
    const ConsentConfiguration& configuration = ConsentConfigurationBuilder()
                                                    .WithProvider(self->m_cmpProvider)
                                                    .ForceCMPDialog(forceShowCMP)
                                                    .DisableAndroidBackButton(!allowBackButton)
                                                    .Vendors(self->m_dataProcessors)
                                                    .Build();
    // Captured by the failure callback, so a late failure limits the services this run started
    // with, not a list set by a newer Initialize.
    const auto processors = self->m_dataProcessors;
    self->m_consentManagementPlatform.StartConsentFlow(
        configuration,
        [self, outcome](bool hasChangedSettings, bool wasSeen) {
            Log("CMP flow complete");
            outcome->info.InitSucceeded = true;
            outcome->info.ChangesMade = hasChangedSettings;
            outcome->info.PopUpShown = wasSeen;
            self->CMPRequestedThisSession = true;
            if (wasSeen) QuarnPlayerPrefs::SetInt(k_CMPSeenCountKey, QuarnPlayerPrefs::GetInt(k_CMPSeenCountKey, 0, true) + 1, true);
            outcome->done = true;
        },
        [self, outcome, processors] {
            self->CMPRequestedThisSession = true;
            // From here on CanResurfaceCMP answers false.
            self->CMPFailedToInitialize = true;
            if (processors) Privacy::EnableLimitTracking(*processors);
            outcome->done = true;
        });
    // The player's answer in the consent dialog: no limit, the dialog is the screen.
    while (!outcome->done) co_await kiln::WaitForNextFrame();
    // Runs after success and failure alike; after a failure the info still holds its default
    // values.
    if (complete) complete(outcome->info);
}

// Writes the COPPA and full-privacy states even when unrestricted, so a false replaces a true left
// by an earlier flow. Tracking is limited if the age group rules out either tracking or
// personalised ads.
void ConsentManager::ApplyAgeRestrictions() {
    const bool restricted = m_ageRestrictionsStrategy->IsAgeRestricted();
    if (m_dataProcessors) {
        Privacy::EnableCoppa(*m_dataProcessors, restricted);
        Privacy::EnableFullPrivacy(*m_dataProcessors, restricted);
    }
    PrivacyConsent::AddActiveRegulation({PrivacyConsent::ConsentTypes::AgeRestricted});
    if (!m_ageRestrictionsStrategy->CanConsentToAnyTracking() || !m_ageRestrictionsStrategy->CanConsentToPersonalizedAds()) LimitTracking();
}

// Adds at most one regulation, the first match winning: a region that needs both a consent
// platform and CCPA gets TCF alone. Without region rules none is added.
void ConsentManager::ApplyRegionRestrictions() {
    using Types = PrivacyConsent::ConsentTypes;
    if (!m_regionRestrictions) return;
    if (m_regionRestrictions->MustHaveCmp()) {
        PrivacyConsent::AddActiveRegulation({Types::TCF});
    } else if (m_regionRestrictions->MustHaveCcpa()) {
        PrivacyConsent::AddActiveRegulation({Types::CCPA});
    } else {
        PrivacyConsent::AddActiveRegulation({Types::Global});
    }
}

void ConsentManager::LimitTracking() {
    if (m_dataProcessors) Privacy::EnableLimitTracking(*m_dataProcessors);
}

// Forcing ignores the seen count, though a displayed dialog still raises it. The step checks the
// provider but not age or region; CanResurfaceCMP holds those tests.
void ConsentManager::DisplayCMPDialog(std::function<void(CMPFlowInfo)> complete, bool allowBackButton) {
    StartCoroutine(CmpStep(this, true, allowBackButton, std::move(complete)));
}

void ConsentManager::EnableCCPA(bool enabled) {
    if (m_dataProcessors) Privacy::EnableCCPA(*m_dataProcessors, enabled);
}

// Empty until a flow has built the age restrictions, since Initialize does not create them.
std::string ConsentManager::AgeRestrictionImpl() const {
    return m_ageRestrictionsStrategy ? base::TypeNameOf(*m_ageRestrictionsStrategy) : "";
}
std::string ConsentManager::RegionRestrictionImpl() const {
    return m_regionRestrictions ? base::TypeNameOf(*m_regionRestrictions) : "";
}
std::string ConsentManager::AgeGateImpl() const { return m_ageGate ? base::TypeNameOf(*m_ageGate) : ""; }
std::string ConsentManager::AgeStorageImpl() const { return m_age ? base::TypeNameOf(*m_age) : ""; }

void ConsentManager::DisplayATTDialog(std::function<void(ATTAuthorisationFlowInfo)> onComplete) {
    StartCoroutine(TrackingStep(this, std::move(onComplete)));
}

// Clearing the seen flag is enough to make AgeGateStep display a required gate again, because its
// skip needs that flag.
void ConsentManager::Reset() {
    if (m_age) m_age->Reset();
    m_consentManagementPlatform.ResetCMPData();
    if (m_regionRestrictions) m_regionRestrictions->Reset();
    WriteHasSeenAgeGate(false);
}

bool ConsentManager::CanResurfaceCMP() const {
    return m_ageRestrictionsStrategy && m_ageRestrictionsStrategy->CanConsentToCmp() && m_regionRestrictions &&
           m_regionRestrictions->MustHaveCmp() && !CMPFailedToInitialize;
}

// The region is inferred from the strategy types. Any gate other than NoAgeGateStrategy, or no
// gate at all, means UK, so that is also the answer before Initialize. With NoAgeGateStrategy, a
// Usercentrics provider gives EUEEA, and another or a null provider gives ROW.
ConsentRegion ConsentManager::GetConsentRegion() const {
    if (!m_ageGate || !dynamic_cast<NoAgeGateStrategy*>(m_ageGate.get())) return ConsentRegion::UK;
    return dynamic_cast<UsercentricsCmpProvider*>(m_cmpProvider.get()) ? ConsentRegion::EUEEA : ConsentRegion::ROW;
}

AgeGroup ConsentManager::SelectedAgeGroup() const {
    if (dynamic_cast<NoAgeGateStrategy*>(m_ageGate.get())) return AgeGroup::None;
    return m_age ? m_age->GetAgeGroup() : AgeGroup::None;
}

// A denial counts only where the platform requires the permission; elsewhere the answer is false.
bool ConsentManager::HasDeniedATT() const {
    return m_appTracking && m_appTracking->IsAppTrackingPermissionRequired() && m_appTracking->HasAppTrackingAuthorizationBeenDenied();
}

bool ConsentManager::HasSeenAgeGateBefore() const { return QuarnPlayerPrefs::GetBool(k_hasSeenAgeGatePrefsKey, false, false); }

void ConsentManager::WriteHasSeenAgeGate(bool seen) { QuarnPlayerPrefs::SetBool(k_hasSeenAgeGatePrefsKey, seen, false); }

}  // namespace pitlune
