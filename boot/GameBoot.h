#pragma once
// The start-up of a game, from its first frame to its first screen. Section index:
//   GameBoot.cpp        the first-frame task, the consent flow and the boot flow's start, the
//                       server-login handler
//   BootSequence.cpp    the twenty steps, each wait with its limit
//   BootPlatform.cpp    the platform services in their order, the crash reporter, the
//                       analytics start and the games-services sign-in
//   BootCompletion.cpp  the store, the web store, the save data, the loadouts and the finish
//
// One GameBoot component sits on the game object (added on the game's first frame) and holds
// what the start-up keeps per game; the tasks run on `Game` (the boot flow stops every task on
// it before starting the sequence), the consent flow's delayed continuation on the
// process-wide runner. Main thread only.

#include "boot/BootProgress.h"
#include "app/compose/BootSetup.h"
#include "boot/LoadingTips.h"
#include "app/content/AddressablesRuntimeUtilities.h"
#include "base/DateTime.h"
#include "base/Event.h"
#include "engine/Component.h"
#include "engine/Task.h"
#include "foundation/RouterSubscription.h"
#include "platform/social/IConsentServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

class Game;
class LoginResponse;

class GameBoot : public kiln::Component {
public:
    static constexpr const char* k_logSection = "Boot";

    GameBoot() = default;
    // One per game: never copied with its object.
    GameBoot(const GameBoot&) = delete;
    GameBoot& operator=(const GameBoot&) = delete;

    static constexpr int32_t k_stepCount = 20;
    static constexpr int32_t k_googlePlayGameServicesProvider = 32;  // QuarnSocial k_eGooglePlayGameServices
    static constexpr int32_t k_crashReporterLogBufferEntries = 25;
    static constexpr const char* k_crashReporterUserIdKey = "QuarnID";
    static constexpr const char* k_addressablesRuntimeLogSettingsKey = "AddressablesRuntimeLogSettings";

    // The step names the step events carry.
    static const char* StepName(int32_t step);

    // The game's boot, made on its first frame; none before.
    static GameBoot* Of(const Game& game);
    static GameBoot* Current();

    // The process-wide boot progress and loading tips (they outlive restarts).
    static ProgressAsset& Progress();
    static LoadingTips& Tips();
    // The tips' services from the running game: its localisation (the texts the player reads,
    // not the keys), its feature flags, the current save and the save's writer. The boot screen
    // gives them to Tips() where it is composed.
    static LoadingTips::Services GameTipServices();

    // What the consent flow recorded.
    bool m_hadAgeAlreadySetOnBoot = false;
    std::optional<CMPFlowInfo> m_cmpFlowInfo;
    std::optional<ATTAuthorisationFlowInfo> m_attAuthorisationFlowInfo;
    AddressablesRuntimeLogSettings m_addressablesRuntimeLogSettings = AddressablesRuntimeLogSettings::Default();

    // The step running now (-1 before step 0 and after the sequence ended).
    int32_t CurrentStep() const { return m_currentStep; }
    // The step the sequence stopped at (a failed wait or the season check); -1 otherwise.
    int32_t StoppedAtStep() const { return m_stoppedAtStep; }
    bool SequenceFinished() const { return m_sequenceFinished; }
    int32_t BootSequenceStarts() const { return m_sequenceStarts; }
    bool TermsPopupOpened() const { return m_termsPopupOpened; }
    // The consent flow has its answers (the age gate's among them): the boot goes on by itself.
    bool ConsentFlowDone() const { return m_consentFlowDone; }
    // Made in step 0 and 1 (none when this build has none).
    const std::shared_ptr<IDeepLinkProcessor>& DeepLinkProcessor() const { return m_deepLinkProcessor; }
    const std::shared_ptr<IInAppMessagingManager>& InAppMessaging() const { return m_inAppMessaging; }

    // The first frame: the milestone, the platform core's log hook, the consent task on Game.
    void BeginStartup(Game& game);
    // The consent flow's continuations.
    void StartBootFlow();
    void DisplayATTDialogAndThenBoot();
    // The login manager's ServerLoginSuccess (runs during step 4).
    void OnServerLoginSuccess(const LoginResponse& response);

    // Platform initialisation and the other platform steps.
    void PlatformInitialise();
    void InitializeKilnCrashReportHandler();
    void StartQuarnAnalytics();
    void TryLoginToGPGS();
    // Boot completion.
    void CompleteStore();
    void UpdateSaveData();
    void LoadLoadoutsAndCachedRewards();
    void FinishBoot();
    // The first screen's decision, taken once per boot.
    void ShowFirstScreenOnce();

private:
    friend struct BootSequenceSteps;

    static kiln::Task ConsentFlow(GameBoot& self);
    static kiln::Task BootSequence(GameBoot& self);
    static kiln::Task AnalyticsSync(GameBoot& self, std::shared_ptr<bool> held);
    void SendAnalyticsSync(const Payload& payload, bool quiet, std::function<void()> onSuccess,
                           std::function<void(int32_t, const std::string&)> onFailure);
    IBootContent* Content();

    Game& GetGame() const;
    void BeginStep(int32_t step);
    // Forgets the failures routed so far (each step, and before a step's own request).
    void ResetFailureMark();
    // True when a failure routed since the mark was shown to the player by the central error
    // handling (a routed one, when the game has no error handler): the step stops for it.
    bool FailureShown() const;
    void EndStep();
    void SkipStep(const std::string& reason);
    // Logs the expired wait, routes a status-0 failure to the central error handling and stops
    // the sequence at this step.
    void FailStep(const std::string& waitingFor, const std::string& endpoint);
    void Emit(BootStepPhase phase, const std::string& reason);
    void AdvanceProgress();

    Game* m_game = nullptr;
    int32_t m_currentStep = -1;
    int32_t m_stoppedAtStep = -1;
    bool m_sequenceFinished = false;
    int32_t m_sequenceStarts = 0;
    bool m_termsPopupOpened = false;
    bool m_consentFlowDone = false;
    bool m_bootFlowStarted = false;
    std::shared_ptr<IDeepLinkProcessor> m_deepLinkProcessor;
    std::shared_ptr<IInAppMessagingManager> m_inAppMessaging;
    std::shared_ptr<IBootContent> m_defaultContent;
    // A failure of this step was routed to the central error handling; with the game's error
    // handler present only one it showed to the player counts (FailureShown).
    bool m_failureRouted = false;
    uint64_t m_failuresShownAtMark = 0;
    bool m_firstScreenShown = false;
    // The store-expiry check on every go-to-screen; released with the game.
    std::vector<RouterSubscription> m_subscriptions;
};

}  // namespace pitlune
