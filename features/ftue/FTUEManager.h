#pragma once
// The first-run flow's state that the rest of the game asks: the local flags the shown steps
// grant, the server flags the backend keeps (they decide where a returning player resumes and
// whether the easy races run), and the gating queries built on both.

#include "backend/api/BackendAPIServices.h"
#include "backend/api/FTUEFlags.h"
#include "backend/persistence/Save.h"
#include "features/ftue/FTUEConfiguration.h"
#include "features/ftue/FTUERaceSpeed.h"
#include "wire/core/messages/CatalogueReplies.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace pitlune {

// The manager's neighbours; the composition root fills them, an empty member is skipped.
struct FTUEManagerServices {
    // BackendAPI.SetServerFTUEFlag without callbacks: its reply's progress record comes back
    // through SetFlagsFromServer.
    std::function<void(EFTUEServerFlag, EFTUEFlagState)> setServerFlag;
    std::function<void()> writeSave;
    FTUELog log;
    FTUELog logError;
    // The pit pass feature is enabled and unlocked (the pit pass manager).
    std::function<bool()> pitPassEnabledAndUnlocked;
    // The collection holds cards of an earlier season (the card manager).
    std::function<bool()> holdsPreviousSeasonCards;
    // At least one easy race entered, or none active (the easy races manager).
    std::function<bool()> isFirstEasyRaceCompleted;

    // The step flow's neighbours.
    FTUEStepWorld step;
    FTUERaceServices race;
    std::function<bool()> isOnline;
    std::function<bool()> showLocalNotifications;    // the save's local-notifications mark
    std::function<bool()> defaultCameraIsCinematic;  // the race camera's default mode
    std::function<bool()> crateSlot0Unlocked;
    std::function<void()> placeFtueCrate;            // CrateManager.AddFTUECrate
    std::function<void()> equipDefaultLoadout;
    std::function<void()> routeCurrencyChanged;
    // The overlay: shows the step (with or without its input blocker), hides with the dialog
    // kept or not.
    std::function<void(const FTUEStepConfig&, bool blocker)> showOverlay;
    std::function<void(bool keepDialog)> hideOverlay;
    // The unblock event's subscription on the event router; the callback advances the flow.
    std::function<void(MultiplayerEventCodeValue, std::function<void()>)> subscribeUnblock;
    std::function<void()> disposeUnblock;
    std::function<void()> kdpProgressFinished;
    std::function<void()> onAdvancedStep;
    // Each step the flow loads, by id, in order (a step shown and left within one frame too).
    std::function<void(const std::string& stepId)> stepLoaded;
    // MatchMakingManager.CreateFTUEMatch with the practice race's setup and laps.
    std::function<void(const LocalRaceConfig&, int laps)> createFtueMatch;
    // The races the player has started (the analytics collector's count): the easy races'
    // rivals are shown in turn by it.
    std::function<int()> totalRaces;
};

// A configuration of one case of the first-run A/B test (the caller keeps it alive).
struct FTUEConfigTestGroup {
    int32_t Group = 0;
    const FTUEConfiguration* Config = nullptr;
};

class FTUEManager : public IFTUEFlagsReceiver {
public:
    static constexpr const char* kLastStepId = "FTUE_END";
    static constexpr int k_seriesIndexToBeUnlockedToShowNewUsersTPOnboarding = 1;

    // Where the manager finds the game's save each time it reads or writes it. The save is
    // replaced when another account's data is wiped (a new object), so the manager keeps no
    // reference to one save: a manager that outlives the save reaches the new one.
    using SaveSource = std::function<Save*()>;

    FTUEManager(SaveSource save, FTUEManagerServices services)
        : m_saveSource(std::move(save)), m_services(std::move(services)), m_raceSpeed(m_services.race, m_services.logError) {}
    // A manager over one save the caller keeps alive (tools and tests).
    FTUEManager(Save& save, FTUEManagerServices services)
        : FTUEManager(SaveSource([&save] { return &save; }), std::move(services)) {}

    // Empties both flag stores and takes the configuration as the active one.
    void InitFlags(const FTUEConfiguration* configuration);
    const FTUEConfiguration* Configuration() const { return m_configuration; }
    // The A/B test's case changed: the first group of the new case that has a configuration
    // becomes the active one; while the flow runs, or without such a group, nothing changes.
    void OnFTUEConfigABTestChanged(int32_t oldCase, int32_t newCase);
    std::vector<FTUEConfigTestGroup> m_abConfigs;

    // The step flow: resume at boot, once per frame, the advance and the finish.
    void MigrateAndResume();
    std::string GetResumeStepFromConfig(const std::string& userStepId) const;
    void ResumeFromStep(const std::string& stepId);
    void LoadStep(const std::string& stepId);
    void Update(float deltaTime);
    void ShowCurrentStep();
    void OnTextFinishedShowing();
    void OnUnblockingEventFired();
    void Next();
    const FTUEStepConfig* GetNextStep() const;
    bool ShouldSkipStep(const FTUEStepConfig& step) const;
    void HideCurrentStep(bool keepDialog);
    void Hide() { HideCurrentStep(false); }
    void FinishFTUE();
    void Restart();
    void ForceFinishFTUEDueToSeasonChange() { FinishFTUE(); }
    // The practice race of the season; false (logged) when the configuration holds no setup.
    bool CreateTrainingMatch(int userSeason);
    // The configuration's easy-race rival at the races started so far, so consecutive easy races
    // cycle through them; an empty profile (logged) without one.
    EasyRacePlayerProfile GetEasyRaceOpponent() const;
    static bool KeepsDialog(const FTUEStepConfig& from, const FTUEStepConfig& to);

    const std::string& CurrentStepId() const { return m_currentStepId; }
    bool IsReadyForNext = false;
    bool OnFirstRealRace = false;
    bool KeepBlockerFadedIn = false;
    bool m_shouldControlAudio = false;  // stored for the step; nothing reads it
    float StepTimer() const { return m_stepTimer; }
    const FTUERaceSpeed& RaceSpeed() const { return m_raceSpeed; }

    // Step state the queries read (kept by the step flow).
    void SetCurrentStep(const FTUEStepConfig* step) { m_currentStep = step; }
    const FTUEStepConfig* CurrentStep() const { return m_currentStep; }
    bool IsStepVisible = false;
    bool m_isStepFullyShown = false;
    bool m_isFtueRunning = false;
    bool m_blockLiveryCameraMovement = false;
    bool IsFirstTimeUser = false;

    // Local flags.
    bool HasFlag(EFTUELocalFlag flag) const {
        const auto bit = static_cast<std::size_t>(static_cast<uint32_t>(flag));
        return bit < m_localFTUEFlags.size() && m_localFTUEFlags.test(bit);
    }
    void GrantFlag(EFTUELocalFlag flag) {
        const auto bit = static_cast<std::size_t>(static_cast<uint32_t>(flag));
        if (bit < m_localFTUEFlags.size()) m_localFTUEFlags.set(bit);
    }
    void SetFlagsForStep(const std::string& stepId);

    // Gating queries.
    bool CanInteractWithCamera() const;
    bool CanRotateRaceCamera() const { return CanInteractWithCamera() && HasFlag(EFTUELocalFlag::AllowCameraRotate); }
    bool CanZoomRaceCamera() const { return CanInteractWithCamera() && HasFlag(EFTUELocalFlag::AllowCameraZoom); }
    bool CanToggleRaceCamera() const { return CanInteractWithCamera() && HasFlag(EFTUELocalFlag::AllowCameraToggle); }
    bool CanSwitchDrivers() const { return HasFlag(EFTUELocalFlag::AllowChangingDrivers); }
    bool CanPit() const { return HasFlag(EFTUELocalFlag::AllowPitStops); }
    bool CanCancelPit() const { return HasFlag(EFTUELocalFlag::AllowCancelingPitStops); }
    bool CanChangeSpeed() const { return HasFlag(EFTUELocalFlag::AllowChangingDriverSpeed); }
    bool IsCurrentStepFlagged(EFTUELocalFlag flag) const { return m_currentStep && m_currentStep->LocalFlag() == flag; }
    bool ShouldFocusOnSeries2() const { return IsCurrentStepFlagged(EFTUELocalFlag::FocusOnSeries2); }
    bool ShouldFocusOnUpgradeableDriver() const { return IsCurrentStepFlagged(EFTUELocalFlag::FocusOnUpgradeableDriver); }
    bool ShouldFreezeMatchmaking() const { return !HasFlag(EFTUELocalFlag::Matchmaking); }
    bool ShouldFreezeWorldMap() const { return !HasFlag(EFTUELocalFlag::WorldMapAnimationComplete); }
    bool CanUseBackAction() const { return HasFlag(EFTUELocalFlag::AllowBackAction); }
    bool CanOpenFreeCrate() const { return HasFlag(EFTUELocalFlag::AllowBackAction); }
    bool ShouldFakeNoCurrencies() const { return IsFTUEInProgress() && !HasFlag(EFTUELocalFlag::WaitForCrateToUnlock); }
    bool IsFTUEInProgress() const;
    bool ShowFreeCrateTimer() const { return HasFlag(EFTUELocalFlag::FreeCrateNotifications); }
    bool ShowSpecialCratesOnHomeScreen() const;
    bool ShowWTEButtonOnHomeScreen() const { return FirstEasyRaceCompleted(); }
    bool ShowOffersButtonOnHomeScreen() const { return FirstEasyRaceCompleted(); }
    bool AreEasyRacesActive() const;
    bool IsOnEasyRace() const { return AreEasyRacesActive(); }
    bool IsOnEasyRaceOnboardingSection() const;
    bool IsFTUEInPracticeRace() const { return !HasFlag(EFTUELocalFlag::BackFromTrainingRace); }
    bool IsFtueRunning() const { return m_isFtueRunning; }
    bool BlockLiveryCameraMovement() const { return m_blockLiveryCameraMovement; }
    bool IsServerFTUEFlagCompleted(EFTUEServerFlag flag) const;
    EFTUEFlagState GetFTUEFlagState(EFTUEServerFlag flag) const;
    bool ShouldShowTrackProfileOnboarding() const;
    int FTUEPracticeRaceLaps() const { return m_configuration ? m_configuration->m_practiceRaceLaps : 0; }
    float TyreConditionPitStopTrigger() const {
        return m_configuration ? m_configuration->m_tyreConditionPitStopTrigger : 0.0f;
    }

    // Server flags.
    void SetFlagsFromServer(const std::shared_ptr<FTUEProgressDTO>& progress) override;
    void SetClubsUnlockAnimSeenFlagCompleted();
    void SetLegendaryDriversOnboardingSeenFlag(EFTUEFlagState state);
    void SetLegendaryDriversWhatsNewPopupSeenFlag(EFTUEFlagState state);
    void SetTrackProfileOnboardingFlagCompleted();

private:
    bool FirstEasyRaceCompleted() const {
        return m_services.isFirstEasyRaceCompleted ? m_services.isFirstEasyRaceCompleted() : !AreEasyRacesActive();
    }
    bool HasServerFlag(EFTUEServerFlag flag) const { return m_serverFlags && m_serverFlags->count(flag) != 0; }
    std::optional<EFTUEFlagState> KnownState(EFTUEServerFlag flag) const;
    void StoreServerFlags(const std::map<std::string, int32_t>& flags);
    bool ApplyEasyRaceFlags(const FTUEProgressDTO* progress);
    bool MoveSavedStepToServerFlags();
    void SendFlag(EFTUEServerFlag flag, EFTUEFlagState state);
    void Log(const std::string& text) const { if (m_services.log) m_services.log(text); }
    void LogError(const std::string& text) const { if (m_services.logError) m_services.logError(text); }
    bool Ask(const std::function<bool()>& f) const { return f && f(); }
    void DisposeUnblock();
    void WriteSave() const { if (m_services.writeSave) m_services.writeSave(); }

    // The source's save; without one, a default save of the manager's own, which nothing stores.
    Save& CurrentSave() const;

    SaveSource m_saveSource;
    mutable std::unique_ptr<Save> m_unstoredSave;
    FTUEManagerServices m_services;
    const FTUEConfiguration* m_configuration = nullptr;
    const FTUEStepConfig* m_currentStep = nullptr;
    // The loaded step's run-time copy: fields a run rewrites (the overtake memory) start fresh.
    FTUEStepConfig m_currentStepCopy;
    std::string m_currentStepId;
    float m_stepTimer = 0.0f;
    bool m_markFullyShownNextFrame = false;
    bool m_hasUnblockSubscription = false;
    FTUERaceSpeed m_raceSpeed;
    // The granted local flags by value (a set without a node per flag: the step flow grants them
    // inside the race's frames).
    std::bitset<64> m_localFTUEFlags;
    std::optional<std::map<EFTUEServerFlag, EFTUEFlagState>> m_serverFlags;
};

// The server flag whose member name is exactly the text; none otherwise.
std::optional<EFTUEServerFlag> ParseFTUEServerFlag(std::string_view name);

}  // namespace pitlune
