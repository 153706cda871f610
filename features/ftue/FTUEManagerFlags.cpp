// The flag stores of the first-run flow, their gating queries and the intake of the server's
// flags (sync replies and the FTUE replies).

#include "features/ftue/FTUEManager.h"

#include <array>

namespace pitlune {
namespace {

// Keeps two flag stores, the local flags granted by steps and the server flags by state, and
// answers the gating queries from them and the save. InitFlags empties both; after that,
// SetFlagsFromServer replaces the server flags from a progress record and brings the save into
// line with them. The setters only send a flag out: the held state changes when the reply comes
// back through SetFlagsFromServer. Some queries test that a server flag is present in whatever
// state, others that its state is past Started, so the two tests are not interchangeable.
constexpr std::array<const char*, 4> kEasyRaceOnboardingSteps = {"FTUE_SERIES", "FrontEnd Series Unlock",
                                                                 "FrontEnd Matchmaking", "FrontEnd Qualifying"};
// Bounds the name search below. A flag numbered above this one would not parse, and its entry in a
// server record would be logged and skipped.
constexpr int32_t kLastServerFlag = static_cast<int32_t>(EFTUEServerFlag::HasSeenDrsSeriesTutorial);

}  // namespace

std::optional<EFTUEServerFlag> ParseFTUEServerFlag(std::string_view name) {
    for (int32_t v = 0; v <= kLastServerFlag; ++v) {
        const auto flag = static_cast<EFTUEServerFlag>(v);
        if (FTUEServerFlagName(flag) == name) return flag;
    }
    return std::nullopt;
}

void FTUEManager::InitFlags(const FTUEConfiguration* configuration) {
    m_configuration = configuration;
    m_localFTUEFlags.reset();
    // An empty map is not the same as no map: from here on AreEasyRacesActive answers true until a
    // flag says otherwise, whereas with no map it answers false.
    m_serverFlags.emplace();
}

void FTUEManager::OnFTUEConfigABTestChanged(int32_t, int32_t newCase) {
    if (m_isFtueRunning) return;
    for (const FTUEConfigTestGroup& group : m_abConfigs) {
        // A group without a configuration is passed over, so a later group with the same number
        // can still be chosen.
        if (group.Group == newCase && group.Config != nullptr) {
            m_configuration = group.Config;
            return;
        }
    }
}

// Grants the flags of the steps before the given one, not its own. With steps A, B, C and the id
// C, the flags of A and B are granted. An id that is not in the configuration grants the flags of
// the whole list.
void FTUEManager::SetFlagsForStep(const std::string& stepId) {
    if (!m_configuration) return;
    for (const FTUEStepConfig& step : m_configuration->Steps()) {
        if (step.m_id == stepId) return;
        GrantFlag(step.LocalFlag());
    }
}

bool FTUEManager::CanInteractWithCamera() const {
    // Outside the flow, or with no step on screen, the camera is free. A visible step holds it
    // until fully shown, and then releases it only if the step is about the camera.
    if (!IsFTUEInProgress() || !IsStepVisible) return true;
    if (!m_currentStep || !m_isStepFullyShown) return false;
    const EFTUELocalFlag f = m_currentStep->LocalFlag();
    return f == EFTUELocalFlag::AllowCameraRotate || f == EFTUELocalFlag::AllowCameraZoom ||
           f == EFTUELocalFlag::AllowCameraToggle;
}

bool FTUEManager::IsFTUEInProgress() const {
    // Judged by the step in the save, not by m_currentStep, so it can be answered before a step is
    // loaded.
    return m_configuration && !m_configuration->IsLastStep(CurrentSave().m_currentFTUEStep);
}

bool FTUEManager::ShowSpecialCratesOnHomeScreen() const {
    if (m_services.pitPassEnabledAndUnlocked && m_services.pitPassEnabledAndUnlocked()) return false;
    return FirstEasyRaceCompleted();
}

bool FTUEManager::AreEasyRacesActive() const {
    // The two reward flags end the easy races by being present, even as NotStarted, while
    // EasyRaces must be past Started.
    return m_serverFlags && !HasServerFlag(EFTUEServerFlag::EasyRace1Reward) &&
           !HasServerFlag(EFTUEServerFlag::EasyRace2Reward) && !IsServerFTUEFlagCompleted(EFTUEServerFlag::EasyRaces);
}

bool FTUEManager::IsOnEasyRaceOnboardingSection() const {
    if (!m_currentStep) return false;
    for (const char* id : kEasyRaceOnboardingSteps)
        if (m_currentStep->m_id == id) return true;
    return false;
}

// Keeps a flag the server never mentioned apart from one held as NotStarted; GetFTUEFlagState
// merges the two.
std::optional<EFTUEFlagState> FTUEManager::KnownState(EFTUEServerFlag flag) const {
    if (!m_serverFlags) return std::nullopt;
    const auto it = m_serverFlags->find(flag);
    if (it == m_serverFlags->end()) return std::nullopt;
    return it->second;
}

bool FTUEManager::IsServerFTUEFlagCompleted(EFTUEServerFlag flag) const {
    const auto state = KnownState(flag);
    // Relies on the order of the enum's values, which is why StoreServerFlags lets no state beyond
    // Completed in.
    return state && *state > EFTUEFlagState::Started;
}

EFTUEFlagState FTUEManager::GetFTUEFlagState(EFTUEServerFlag flag) const {
    return KnownState(flag).value_or(EFTUEFlagState::NotStarted);
}

bool FTUEManager::ShouldShowTrackProfileOnboarding() const {
    const bool earlierCards = m_services.holdsPreviousSeasonCards && m_services.holdsPreviousSeasonCards();
    const bool inFirstSeries = CurrentSave().GetCurrentSeries() == k_seriesIndexToBeUnlockedToShowNewUsersTPOnboarding;
    return (earlierCards || inFirstSeries) && !CurrentSave().m_hasSeenTrackProfilesOnboarding;
}

void FTUEManager::SendFlag(EFTUEServerFlag flag, EFTUEFlagState state) {
    if (m_services.setServerFlag) m_services.setServerFlag(flag, state);
}

void FTUEManager::SetClubsUnlockAnimSeenFlagCompleted() {
    if (!IsServerFTUEFlagCompleted(EFTUEServerFlag::HasBeenInClub))
        SendFlag(EFTUEServerFlag::HasBeenInClub, EFTUEFlagState::Completed);
}

void FTUEManager::SetLegendaryDriversOnboardingSeenFlag(EFTUEFlagState state) {
    // An unknown flag compares unequal to every state, so the first call sends even NotStarted; a
    // state already held is not sent again.
    if (KnownState(EFTUEServerFlag::HasSeenLegendaryDriversOnboarding) != state)
        SendFlag(EFTUEServerFlag::HasSeenLegendaryDriversOnboarding, state);
}

void FTUEManager::SetLegendaryDriversWhatsNewPopupSeenFlag(EFTUEFlagState state) {
    if (KnownState(EFTUEServerFlag::HasSeenLegendaryDrivers2024WhatsNewPopup) != state)
        SendFlag(EFTUEServerFlag::HasSeenLegendaryDrivers2024WhatsNewPopup, state);
}

void FTUEManager::SetTrackProfileOnboardingFlagCompleted() {
    // The save is marked and written first, so the onboarding stays dismissed even when no server
    // service is set.
    CurrentSave().m_hasSeenTrackProfilesOnboarding = true;
    WriteSave();
    if (!IsServerFTUEFlagCompleted(EFTUEServerFlag::TrackProfileOnboarding))
        SendFlag(EFTUEServerFlag::TrackProfileOnboarding, EFTUEFlagState::Completed);
}

// A state outside NotStarted..Completed is skipped like an unknown name: stored, it would read
// as Completed and end the easy races or the flow on a value the client does not know.
void FTUEManager::StoreServerFlags(const std::map<std::string, int32_t>& flags) {
    if (!m_serverFlags) m_serverFlags.emplace();
    // The record replaces the held flags instead of merging: a flag it leaves out is forgotten.
    m_serverFlags->clear();
    for (const auto& [name, state] : flags) {
        const std::optional<EFTUEServerFlag> flag = ParseFTUEServerFlag(name);
        if (!flag) {
            LogError("Failed to parse Server FTUE Flag " + name +
                     " from the Server, as it was not recognised on the Client.");
            continue;
        }
        if (state < 0 || state > static_cast<int32_t>(EFTUEFlagState::Completed)) {
            LogError("Server FTUE Flag " + name + " has the unknown state " + std::to_string(state) +
                     "; it was skipped.");
            continue;
        }
        (*m_serverFlags)[*flag] = static_cast<EFTUEFlagState>(state);
        // Reached only for an entry that was stored, so an empty record or one of unknown names
        // leaves the mark as it was.
        IsFirstTimeUser = false;
    }
}

bool FTUEManager::ApplyEasyRaceFlags(const FTUEProgressDTO* progress) {
    Log("User has EasyRaces - they finished the FTUE. Set current step to FTUE_END.");
    CurrentSave().m_currentFTUEStep = kLastStepId;
    const int count = progress && progress->easyRacesCount ? *progress->easyRacesCount : 0;
    // Holding the EasyRaces flag is not enough for the pit pass: EasyRaces as Started with a count
    // of 0 leaves it locked, while a count of 1 unlocks it.
    if (!CurrentSave().m_pitPassFeatureUnlocked &&
        (IsServerFTUEFlagCompleted(EFTUEServerFlag::EasyRaces) ||
         IsServerFTUEFlagCompleted(EFTUEServerFlag::EasyRace1Reward) || count > 0)) {
        CurrentSave().m_pitPassFeatureUnlocked = true;
        return true;
    }
    return false;
}

// The furthest step at or after the saved one whose server flag the backend holds in the
// step's state; a reinstalled game resumes from there.
bool FTUEManager::MoveSavedStepToServerFlags() {
    if (!m_configuration) return false;
    const auto& steps = m_configuration->Steps();
    // A saved step the configuration does not know leaves the start at 0, so the whole list is
    // searched.
    size_t start = 0;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].m_id == CurrentSave().m_currentFTUEStep) { start = i; break; }
    std::string candidate = CurrentSave().m_currentFTUEStep;
    for (size_t i = start; i < steps.size(); ++i) {
        const FTUEStepConfig& s = steps[i];
        // The last match wins. Saved at index 2 with matches at 1, 4 and 6, the result is 6; index
        // 1 is never looked at, so progress does not move back. An unknown flag matches no state.
        if (s.m_setServerFlag && KnownState(s.m_serverFlag) == s.m_serverFlagState) candidate = s.m_id;
    }
    if (candidate == CurrentSave().m_currentFTUEStep) return false;
    CurrentSave().m_currentFTUEStep = candidate;
    return true;
}

void FTUEManager::SetFlagsFromServer(const std::shared_ptr<FTUEProgressDTO>& progress) {
    // A null progress, or one without flags, keeps the held flags, and the steps below run on
    // those.
    if (progress && progress->ftueFlags) StoreServerFlags(*progress->ftueFlags);
    bool dirty = false;
    if (HasServerFlag(EFTUEServerFlag::EasyRaces) || HasServerFlag(EFTUEServerFlag::EasyRace1Reward)) {
        dirty = ApplyEasyRaceFlags(progress.get());
    } else {
        CurrentSave().m_hasSeenLegendaryDrivers2024WhatsNewPopup = true;
        WriteSave();
        // The reply to this send comes back into this method; once it holds the flag as Completed,
        // nothing more is sent.
        SetLegendaryDriversWhatsNewPopupSeenFlag(EFTUEFlagState::Completed);
        dirty = MoveSavedStepToServerFlags();
    }
    if (IsServerFTUEFlagCompleted(EFTUEServerFlag::HasBeenInClub)) {
        Log("User has been in a club");
        CurrentSave().m_hasOpenedClubsFirstTime = true;
        dirty = true;
    }
    if (IsServerFTUEFlagCompleted(EFTUEServerFlag::HasSeenLegendaryDrivers2024WhatsNewPopup)) {
        CurrentSave().m_hasSeenLegendaryDrivers2024WhatsNewPopup = true;
        dirty = true;
    }
    if (IsServerFTUEFlagCompleted(EFTUEServerFlag::HasSeenLegendaryDriversOnboarding)) {
        CurrentSave().m_hasSeenLegendaryDriversOnboarding = true;
        dirty = true;
    }
    // This branch writes whether or not anything else changed, and that one write also carries the
    // changes made above.
    if (IsServerFTUEFlagCompleted(EFTUEServerFlag::TrackProfileOnboarding)) {
        CurrentSave().m_hasSeenTrackProfilesOnboarding = true;
        WriteSave();
    } else if (dirty) {
        WriteSave();
    }
}

}  // namespace pitlune
