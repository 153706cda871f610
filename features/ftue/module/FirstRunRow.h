#pragma once
// The first-run manager in the program: a component on the game object that the boot reaches
// through `Game::Setup().ftue`. The manager edits the save in place, so it is made over the save
// loaded when it is first needed (the sync's flags or the boot's resume) and again for a
// replaced save. Its steps come from the first-run configuration file the program names; without
// one the flow has no steps and never runs, and the boot goes on to the home screen.
//
// The hand-over at the boot's end: the resume loads the saved step (the first step for a new
// player), the step opens its screen, and the boot's first-screen choice leaves the screen to
// the flow while its practice part runs; a player whose saved step is the last one resumes
// nothing and reaches home.

#include "backend/sync/SyncReceivers.h"
#include "engine/Component.h"
#include "features/ftue/FTUEManager.h"
#include "features/ftue/FTUEUI.h"
#include "features/ftue/IFtueServices.h"
#include "features/ftue/module/FirstRunRowRace.h"
#include "features/ftue/module/FirstRunCameraTouch.h"
#include "app/game/PlayerProfile.h"
#include "foundation/RouterSubscription.h"
#include "platform/data/IABTests.h"
#include "sim/race/PlayerMatchmakingData.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// Reads a first-run configuration: {"name", "practiceRaceLaps", "cameraRotationRequired",
// "cameraZoomRequired", "tyreConditionPitStopTrigger", "trainingRaces" and "easyRaces"
// (per season: [{"name", "Season", "gameRules", "tracks", "HasRival", "playerLoadout", "rivalLoadout",
// "aiLoadout", "aiLoadouts"}]),
// "easyRaceOpponents": [{"name", "picture"}], "steps": [{"id", "nextStep",
// "resumeStep", "openScreen", "openOverlay", "openPopup", "shownOnScreen", "localFlag",
// "delay", "pauseRace", "userHasActionToPerform", "unblockEvent", "texts", "uiGesture", "setServerFlag", "serverFlag",
// "serverFlagState", "analyticsEvent", "analyticsIndex"}]}. Screens, overlays, popups and the
// server flag are named by their member names; the local flag, the unblock event, the gesture
// hint and the flag state by number (their enumerations have no name tables). Empty with the reason in `error` when it does not read or names an unknown
// member; the designers' check (`ValidateSetup`) must pass too. "trainingRaces", "easyRaces" and
// "easyRaceOpponents" may instead name a content file that holds the list under the same key
// (the shipped configurations name data/client/ftue's): a path within `folder`, the
// configuration's own folder (relative, no ".."); without a folder such a name is refused. A grid
// step (local flag RaceSetup) without "shownOnScreen" shows on the race screen.
std::optional<FTUEConfiguration> ReadFirstRunConfiguration(const std::string& text, std::string& error,
                                                           const std::filesystem::path& folder = {});

// The configurations of the first-run A/B test's cases: the test's name and, per case, a
// configuration that replaces the default one while the flow has not started.
struct FirstRunABCases {
    struct Case {
        int32_t group = 0;
        FTUEConfiguration configuration;
    };
    std::string abTest;
    std::vector<Case> cases;
};

// Reads the cases file {"abTest": name, "groups": [{"group": n, "configuration": "file.json"}]};
// each configuration is a file beside it (a plain file name: no folder, no "..") read as
// ReadFirstRunConfiguration reads the default. Empty with the reason in `error` when the file,
// a group or a configuration does not read, or a case is given twice.
std::optional<FirstRunABCases> ReadFirstRunABCases(const std::filesystem::path& file, std::string& error);

class FirstRunRow final : public kiln::Component, public IFTUEManager, public ISyncFtue, public IFTUEFlagsReceiver {
public:
    // The configuration (none: the flow has no steps) and the manager's neighbours; the save
    // is read when the manager is made.
    void Configure(std::optional<FTUEConfiguration> configuration, FTUEManagerServices services,
                   std::function<Save*()> save);

    // The A/B test's cases (before Init: the manager takes them when it is made).
    void ConfigureABTest(FirstRunABCases cases);

    // IFTUEManager. Init registers with the A/B test named by the cases, so that a change of its
    // case while the flow is idle makes that case's configuration the active one.
    void Init(IABTestManager* abTestManager) override;
    void MigrateAndResume() override;
    bool IsFTUEInPracticeRace() const override;
    bool IsFTUEInProgress() const override;
    bool IsOnEasyRaceOnboardingSection() const override;
    bool CanOpenFreeCrate() const override;
    bool IsFtueRunning() const override;
    void Restart() override;
    void Hide() override;
    void ForceFinishFTUEDueToSeasonChange() override;
    void ForceDestroyImmediateFtueUi() override;
    // The season's default component cards owned and equipped (the manager's starter setup).
    void EquipDefaultCards() override;

    // ISyncFtue and IFTUEFlagsReceiver: the sync's flags, before the resume, and those of the
    // backend's first-run replies (the row is the backend's receiver while it lives).
    void SetFlagsFromServer(const std::shared_ptr<FTUEProgressDTO>& progress) override;

    void Awake() override;
    void OnDestroy() override;
    // The practice race's stage, then the flow.
    void Update() override;
    const PracticeRaceStage& PracticeRace() const { return m_practiceRace; }
    // The practice race's camera under the player's touches.
    const PracticeRaceCameraTouch& PracticeCamera() const { return m_practiceCamera; }
    // The steps the manager loaded since the row was made, in order, for the wiring dump: the
    // steps that wait for nothing are shown and left within the frame that loads them.
    const std::vector<std::string>& LoadedSteps() const { return m_loadedSteps; }
    void NoteLoadedStep(const std::string& stepId) { m_loadedSteps.push_back(stepId); }

    // None before a save was loaded (or without a configuration's use).
    FTUEManager* Manager() { return m_manager.get(); }
    const FTUEManager* Manager() const { return m_manager.get(); }
    bool HasConfiguration() const { return m_configuration.has_value(); }
    const std::string& ConfigurationName() const;

    // The first-run overlay, made on first need (MakeFTUEOverlay) and kept across scene loads;
    // a destroyed overlay counts as none, so the next need makes a new one.
    FTUEUI* TryInitFtueUi();
    FTUEUI* Overlay() const { return m_overlay.Get(); }
    // The manager's overlay services: the step shown with its blocker or without, and hidden
    // with the dialog kept or not.
    void ShowOverlay(const FTUEStepConfig& step, bool blocker);
    void HideOverlay(bool keepDialog);

    // The current step's unblock event on the router (one at a time).
    void SubscribeUnblock(MultiplayerEventCodeValue code, std::function<void()> fired);
    void DisposeUnblock() { m_unblock.Dispose(); }

private:
    FTUEManager* Made();

    std::optional<FTUEConfiguration> m_configuration;
    FTUEManagerServices m_services;
    std::function<Save*()> m_save;
    std::unique_ptr<FTUEManager> m_manager;
    Save* m_madeOn = nullptr;
    RouterSubscription m_unblock;
    kiln::Ref<FTUEUI> m_overlay;
    RouterSubscription m_connectivity;
    std::vector<std::string> m_loadedSteps;
    PracticeRaceStage m_practiceRace{MakeGamePracticeRaceStage()};
    PracticeRaceCameraTouch m_practiceCamera;
    // The A/B test: its cases, the manager the row registered with, the case last told, and the
    // token its callback checks (the manager may outlive the row).
    FirstRunABCases m_abCases;
    std::unique_ptr<ABTestName> m_abTestName;
    IABTestManager* m_abTestManager = nullptr;
    int32_t m_abCase = 0;
    std::shared_ptr<int> m_abAlive = std::make_shared<int>(0);
};

// The easy race's rival as the race screens show him: the first-run flow's opponent gives the
// name and picture (the default one when the picture is empty or not found), the race-ready
// message's rival record the flags, frame, pit pass and club.
struct EasyRaceRivalPictures {
    std::function<PlayerProfile::SpritePtr(const std::string& picture)> find;  // none: not found
};
void ShowEasyRaceRival(PlayerProfile& rival, const EasyRacePlayerProfile& opponent, const PlayerMatchmakingData& rivalData,
                       const EasyRaceRivalPictures& pictures = {});
// The same on the game's rival profile with the composed first-run manager's opponent.
void ShowEasyRaceRival(const PlayerMatchmakingData& rivalData);

// The composed first-run manager of the live game, or none.
FirstRunRow* ComposedFirstRun();
FTUEManager* ComposedFtueManager();

// The neighbours of the game's manager: the screen manager's routes, the save's writes, the
// online state, the unblock events on the router, the practice race on the game's local race
// host and the backend's flag writes (FirstRunRowRace.h), the row's overlay, the first-run crate
// in the crate manager's slot 0.
FTUEManagerServices MakeGameFtueServices(FirstRunRow& row);

}  // namespace pitlune
