// The walk through the steps: resume at boot from the saved step, load, show when ready, wait
// for the tap or the unblock event, advance (skipping what does not apply) and finish.

#include "features/ftue/FTUEManager.h"
#include "features/ftue/EasyRacesManager.h"
#include "features/ftue/FTUEMigration.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pitlune {
namespace {

// Upper bound on the steps GetNextStep passes over in one call, so a ring of skippable steps
// cannot loop for ever.
constexpr int kMaxSkippedSteps = 10;

// The tolerance is relative, a millionth of the larger magnitude: 0.5 and 0.5000002 match, 0.5 and
// 0.501 do not. The tiny floor keeps it above zero when both values are at or next to zero.
bool NearlyEqual(float a, float b) {
    const float floor = 8.0f * std::numeric_limits<float>::denorm_min();
    return std::fabs(a - b) <= std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), floor);
}

}  // namespace

// An empty saved id gives the first step. With no configuration or no steps the result is an empty
// id.
std::string FTUEManager::GetResumeStepFromConfig(const std::string& userStepId) const {
    if (!m_configuration || m_configuration->Steps().empty()) return "";
    if (userStepId.empty()) return m_configuration->Steps().front().m_id;
    return m_configuration->GetStepResumePoint(userStepId)->m_id;
}

// The saved id becomes a resume point first and the migration works on that point, so
// IsFirstTimeUser and the walk both follow the migrated id.
void FTUEManager::MigrateAndResume() {
    const std::string user = CurrentSave().m_currentFTUEStep;
    std::string resume = GetResumeStepFromConfig(user);
    if (m_configuration) resume = FTUEMigration::Migrate(resume, *m_configuration, *this);
    if (m_configuration && m_configuration->IsFirstStep(resume)) IsFirstTimeUser = true;
    Log("Get step resume point: [" + user + "] => [" + resume + "]");
    ResumeFromStep(resume);
}

// The last step stands for a finished walk: its flags are set but it is not loaded, so a player
// saved there sees no steps at boot.
void FTUEManager::ResumeFromStep(const std::string& stepId) {
    SetFlagsForStep(stepId);
    if (m_configuration && !m_configuration->IsLastStep(stepId)) LoadStep(stepId);
}

// The timer and visibility are reset even when the id is not found. In that case the current step
// becomes null, which stops Update, and the saved step keeps its value.
void FTUEManager::LoadStep(const std::string& stepId) {
    const FTUEStepConfig* step = m_configuration ? m_configuration->GetStep(stepId) : nullptr;
    m_stepTimer = 0.0f;
    IsStepVisible = false;
    if (!step) {
        m_currentStep = nullptr;
        LogError("Attempted to load a null step: " + stepId);
        return;
    }
    // The walk runs on its own copy and m_currentStep points at it, so every load overwrites the
    // previous step. Whatever is still needed from the old step must be read before this.
    m_currentStepCopy = *step;
    m_currentStep = &m_currentStepCopy;
    m_currentStepId = step->m_id;
    m_isFtueRunning = true;
    CurrentSave().m_currentFTUEStep = step->m_id;
    Log("LoadStep(" + stepId + "): " + step->m_id);
    if (m_services.stepLoaded) m_services.stepLoaded(step->m_id);
    switch (step->LocalFlag()) {
        // The camera goals are measured from the zoom and yaw at load, although they are checked
        // only once the step is visible.
        case EFTUELocalFlag::AllowCameraZoom:
        case EFTUELocalFlag::AllowCameraRotate: m_raceSpeed.TakeCameraStart(); break;
        case EFTUELocalFlag::BackFromTrainingRace:
            if (m_services.placeFtueCrate) m_services.placeFtueCrate();
            if (m_services.equipDefaultLoadout) m_services.equipDefaultLoadout();
            break;
        case EFTUELocalFlag::CrateOpened:
            if (m_services.equipDefaultLoadout) m_services.equipDefaultLoadout();
            break;
        default: break;
    }
    // A step that is ready at time 0 is shown within this call; otherwise Update asks again each
    // frame with the growing timer.
    if (m_currentStepCopy.IsReadyToShow(m_services.step, 0.0f)) ShowCurrentStep();
    // Showing can run on through Next into later steps or to the finish, so the pointer is tested
    // again and the value comes from whichever step is current by now.
    if (m_currentStep) m_shouldControlAudio = m_currentStep->m_shouldControlAudio;
}

void FTUEManager::Update(float deltaTime) {
    if (!m_configuration || !m_currentStep) return;
    // While offline a race in process is held at speed 0 and the step timer stands still. A
    // missing isOnline service counts as online.
    if (m_services.isOnline && !m_services.isOnline()) {
        if (Ask(m_services.race.hasInProcessRace) && m_services.race.setSpeed) m_services.race.setSpeed(0.0f, true);
        return;
    }
    // OnTextFinishedShowing only leaves a mark; the step counts as fully shown from the following
    // Update.
    if (m_markFullyShownNextFrame) {
        m_markFullyShownNextFrame = false;
        m_isStepFullyShown = true;
    }
    m_stepTimer += deltaTime;
    m_raceSpeed.Update(*m_configuration, m_currentStepCopy.ShouldPauseRace(m_services.step, m_stepTimer), deltaTime);
    if (IsStepVisible) m_raceSpeed.CheckCameraGoals(*m_configuration, m_currentStep->LocalFlag());
    if (IsStepVisible && IsReadyForNext) {
        const FTUEStepConfig& s = *m_currentStep;
        // True for a step with neither an action nor texts, and for one whose action names no
        // unblock event (-1). Other visible steps are moved on by a tap or by their event, not
        // from here.
        const bool waitsForNothing = (!s.m_userHasActionToPerform && s.m_texts.empty()) ||
                                     (s.m_userHasActionToPerform && s.m_unblockEvent == -1);
        if (!waitsForNothing) return;
        const FTUEStepConfig* next = GetNextStep();
        if (!next) {
            Log("Next Step - no next step found, done?");
            FinishFTUE();
            return;
        }
        // The test runs on a throwaway copy, so it cannot alter the configuration's own step.
        // Until the next step is ready at time 0, the current one stays up.
        FTUEStepConfig probe = *next;
        if (probe.IsReadyToShow(m_services.step, 0.0f) && !m_configuration->IsLastStep(next->m_id)) Next();
        return;
    }
    if (m_currentStepCopy.IsReadyToShow(m_services.step, m_stepTimer)) ShowCurrentStep();
}

// Ends in one of three ways: an overlay for steps with a blocker or texts, a silent wait for the
// unblock event, or straight on to the next step when there is nothing to show or wait for.
void FTUEManager::ShowCurrentStep() {
    if (!m_currentStep) return;
    IsReadyForNext = true;
    if (m_services.log) Log("ShowCurrentStep(" + m_currentStep->m_id + ")");  // no text built for no log
    m_currentStepCopy.Show(m_services.step);
    const FTUEStepConfig& s = *m_currentStep;
    const bool blocker = !s.m_inputBlockerUITag.empty() || s.m_darkenInputBlocker || s.m_blockEntireScreen;
    const bool texts = !s.m_texts.empty();
    const bool waitsForEvent = s.m_userHasActionToPerform && s.m_unblockEvent != -1;
    m_isStepFullyShown = false;
    GrantFlag(s.LocalFlag());
    if (s.LocalFlag() == EFTUELocalFlag::WaitForCrateToUnlock && m_services.routeCurrencyChanged)
        m_services.routeCurrencyChanged();
    if (waitsForEvent) {
        // One subscription is held at a time, so a leftover is dropped before the new one is made.
        if (m_hasUnblockSubscription) {
            LogError("Disposed of blocking event listener - " + s.m_id);
            DisposeUnblock();
        }
        if (m_services.subscribeUnblock) {
            m_services.subscribeUnblock(s.m_unblockEvent, [this] { OnUnblockingEventFired(); });
            m_hasUnblockSubscription = true;
        }
    }
    if (blocker || texts) {
        if (m_services.showOverlay) m_services.showOverlay(s, blocker);
        IsStepVisible = true;
        return;
    }
    IsStepVisible = true;
    // No dialog will report the end of its text here, so that is done by hand before moving on.
    // Next may load and show another such step, so a run of them passes inside one call.
    if (!waitsForEvent) {
        OnTextFinishedShowing();
        Next();
    }
}

void FTUEManager::OnTextFinishedShowing() {
    if (!m_currentStep) return;
    m_currentStep->ShowHUDWidget(m_services.step);
    m_markFullyShownNextFrame = true;
}

void FTUEManager::DisposeUnblock() {
    if (m_services.disposeUnblock) m_services.disposeUnblock();
    m_hasUnblockSubscription = false;
}

// The subscription goes first because Next logs an error if it still finds one. If the walk then
// stands on the crate wait and slot 0 is already unlocked, that step is passed as well.
void FTUEManager::OnUnblockingEventFired() {
    DisposeUnblock();
    Next();
    if (IsCurrentStepFlagged(EFTUELocalFlag::WaitForCrateToUnlock) && Ask(m_services.crateSlot0Unlocked)) Next();
}

// Skips steps that have no use for this player: the notification request when notifications are
// already on, and the rotate and zoom lessons when the default camera cannot do either.
bool FTUEManager::ShouldSkipStep(const FTUEStepConfig& step) const {
    if (step.LocalFlag() == EFTUELocalFlag::FreeCrateNotifications && Ask(m_services.showLocalNotifications)) {
        Log("Skipping local notifications step since they're enabled for the user");
        return true;
    }
    if ((step.LocalFlag() == EFTUELocalFlag::AllowCameraRotate || step.LocalFlag() == EFTUELocalFlag::AllowCameraZoom) &&
        Ask(m_services.defaultCameraIsCinematic)) {
        Log("Skipping camera FTUE because default camera is Cinematic - can't rotate or zoom");
        return true;
    }
    return false;
}

// Follows the next-step ids past skippable steps. If A leads to B and B is skipped, the result is
// the step after B. After ten skips the step reached is returned untested; null means the chain
// has ended.
const FTUEStepConfig* FTUEManager::GetNextStep() const {
    if (!m_currentStep || !m_configuration) return nullptr;
    const FTUEStepConfig* next = m_configuration->GetStep(m_currentStep->NextStepId());
    for (int skips = 0; next && skips < kMaxSkippedSteps && ShouldSkipStep(*next); ++skips)
        next = m_configuration->GetStep(next->NextStepId());
    return next;
}

// The dialog stays up between two steps only if the same character speaks in both, both have texts
// at the same height and the new step has no delay. The step named here always gets a fresh
// dialog.
bool FTUEManager::KeepsDialog(const FTUEStepConfig& from, const FTUEStepConfig& to) {
    return from.m_uiCharacter == to.m_uiCharacter && !from.m_texts.empty() && !to.m_texts.empty() &&
           NearlyEqual(from.m_textViewportY, to.m_textViewportY) && to.m_delay == 0.0f &&
           to.m_id != "FrontEnd Qualifying";
}

void FTUEManager::Next() {
    IsReadyForNext = false;
    if (!m_currentStep) {
        LogError("Current step was null. Ignoring.");
        return;
    }
    if (m_hasUnblockSubscription) {
        LogError("Failed to call correct unblocking event listener in FTUE Next- " + m_currentStep->m_id);
        DisposeUnblock();
    }
    // Both the next step and the dialog decision depend on the current step, so they are settled
    // before it is hidden and before LoadStep overwrites the copy.
    const FTUEStepConfig* next = GetNextStep();
    KeepBlockerFadedIn = m_currentStep->m_keepBlockerFadedIn;
    bool keep = false;
    if (next) {
        if (next->m_id == "FrontEnd Matchmaking") OnFirstRealRace = true;
        keep = KeepsDialog(*m_currentStep, *next);
    }
    HideCurrentStep(keep);
    if (m_services.onAdvancedStep) m_services.onAdvancedStep();
    // The hide and advance callbacks run outside code that may end the walk, hence the second null
    // test. The next pointer refers to the configuration, not to the working copy.
    if (!m_currentStep) {
        LogError("Trying to move to next step when current one is NULL?");
        return;
    }
    if (!next) {
        Log("Next Step - no next step found, done?");
        FinishFTUE();
        return;
    }
    // Livery camera movement stays blocked over all steps between these two, not just during the
    // first.
    if (next->m_id == "FTUE Liveries Confirmed") m_blockLiveryCameraMovement = true;
    if (next->m_id == "Race Start") m_blockLiveryCameraMovement = false;
    LoadStep(next->m_id);
}

void FTUEManager::HideCurrentStep(bool keepDialog) {
    if (!m_currentStep) return;
    Log("HideCurrentStep(" + m_currentStep->m_id + ")");
    m_currentStep->Hide(m_services.step);
    if (m_services.hideOverlay) m_services.hideOverlay(keepDialog);
}

// Puts the race back to normal speed, hides the overlay and saves the last step's id, which
// ResumeFromStep treats as finished at the next boot. Without a configuration only the running
// flag is cleared.
void FTUEManager::FinishFTUE() {
    const bool wasRunning = m_isFtueRunning;
    m_isFtueRunning = false;
    if (!m_configuration) return;
    if (Ask(m_services.race.hasInProcessRace) && m_services.race.setSpeed) m_services.race.setSpeed(1.0f, true);
    if (m_services.hideOverlay) m_services.hideOverlay(false);
    const FTUEStepConfig* last = m_configuration->GetLastStep();
    SetFlagsForStep(last ? last->m_id : "");
    m_currentStep = nullptr;
    CurrentSave().m_currentFTUEStep = last ? last->m_id : "";
    // The finish is reported only when a walk was really running, and once per save thanks to the
    // stored flag.
    if (wasRunning && !CurrentSave().m_kdpFinishedFTUESent) {
        CurrentSave().m_kdpFinishedFTUESent = true;
        if (m_services.kdpProgressFinished) m_services.kdpProgressFinished();
    }
    WriteSave();
}

bool FTUEManager::CreateTrainingMatch(int userSeason) {
    Log("CreateTrainingMatch");
    const LocalRaceConfig* setup = m_configuration ? m_configuration->GetTrainingRaceConfig(userSeason) : nullptr;
    if (!setup) {
        LogError("No practice race setup for season " + std::to_string(userSeason));
        return false;
    }
    if (m_services.createFtueMatch) m_services.createFtueMatch(*setup, FTUEPracticeRaceLaps());
    return true;
}

// A missing race counter counts as 0 races. The namespace prefix is needed because this method
// hides the free function of the same name.
EasyRacePlayerProfile FTUEManager::GetEasyRaceOpponent() const {
    static const std::vector<EasyRacePlayerProfile> none;
    const int races = m_services.totalRaces ? m_services.totalRaces() : 0;
    return pitlune::GetEasyRaceOpponent(m_configuration ? m_configuration->m_easyRaceOpponents : none, races, m_services.logError);
}

Save& FTUEManager::CurrentSave() const {
    if (Save* save = m_saveSource ? m_saveSource() : nullptr) return *save;
    if (!m_unstoredSave) m_unstoredSave = std::make_unique<Save>();
    return *m_unstoredSave;
}

// Only the saved id is cleared, so the walk in progress goes on; the next MigrateAndResume begins
// from the first step.
void FTUEManager::Restart() {
    CurrentSave().m_currentFTUEStep.clear();
    WriteSave();
}

}  // namespace pitlune
