// The first-frame task, the consent flow and the start of the boot flow; the server-login
// handler; the step bookkeeping every step of the sequence uses.

#include "boot/GameBoot.h"

#include "app/game/GameErrorHandler.h"

#include "boot/BootTasks.h"

#include "app/GameEventCode.h"
#include "app/QZEventCode.h"
#include "app/content/ResourceManager.h"
#include "app/core/BootAnalytics.h"
#include "app/core/QuarnCore.h"
#include "app/game/Game.h"
#include "app/game/QZRemoteConfig.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "backend/rest/QuarnBackend.h"
#include "base/TrueFalse.h"
#include "base/JsonReader.h"
#include "base/JsonWriter.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "foundation/CoroutineUtils.h"
#include "foundation/EventRouter.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/widgets/QuarnText.h"
#include "wire/core/messages/LoginMessages.h"

namespace pitlune {

namespace {

// The platform core's log events, forwarded to the logging utility under "QuarnCore".
std::vector<base::ScopedEventHandle>& PlatformLogHandles() {
    // Built on first use and kept for the whole process, so the handles outlive any single game.
    // Clearing this vector is how the forwarding is ended, both here and through
    // unhookPlatformLogEvents.
    static std::vector<base::ScopedEventHandle> handles;
    return handles;
}

// Clears the earlier handles before subscribing again. Startup runs once per game start, so a
// restarted game would otherwise add a second set and each platform message would be logged twice.
void HookPlatformLogEvents() {
    auto& handles = PlatformLogHandles();
    handles.clear();
    handles.emplace_back(QuarnCore::LogEvent.Subscribe(
        [](const std::string& text, const QuarnCore::Channels&, bool) { QZLogUtil::Log("QuarnCore", text); }));
    handles.emplace_back(QuarnCore::LogWarningEvent.Subscribe(
        [](const std::string& text, const QuarnCore::Channels&, bool) { QZLogUtil::LogWarning("QuarnCore", text); }));
    handles.emplace_back(QuarnCore::LogErrorEvent.Subscribe(
        [](const std::string& text, const QuarnCore::Channels&, bool) { QZLogUtil::LogError("QuarnCore", text); }));
}

base::ScopedEventHandle& EngineLogHandle() {
    static base::ScopedEventHandle handle;
    return handle;
}

// Writes one consent answer to the log and to the ConsentAnswer event in the same call, so a
// listener and the log agree on the wording.
void Answer(const std::string& what, const std::string& answer) {
    QZLogUtil::Log(GameBoot::k_logSection, "Consent: " + what + ": " + answer);
    BootSetup::Get().ConsentAnswer.Invoke(what, answer);
}

using base::TrueFalse;

}  // namespace

// Connects the boot to the game through hooks, so the game needs no knowledge of GameBoot. The
// start hook puts the component on the game's own object and starts it at once; the login hook
// finds that component again through Current() and does nothing when there is none or when the
// response is null.
void BootSetup::Install() {
    GameHooks& hooks = Game::Setup().hooks;
    hooks.onGameStart = [](Game& game) {
        GameBoot& boot = game.GetGameObject().AddComponent<GameBoot>();
        boot.BeginStartup(game);
    };
    hooks.onServerLoginSuccess = [](std::shared_ptr<const LoginResponse> response) {
        if (GameBoot* boot = GameBoot::Current(); boot != nullptr && response) boot->OnServerLoginSuccess(*response);
    };
    GameSetup& setup = Game::Setup();
    // An unhook function set beforehand is kept; the default is installed when the slot is empty.
    if (!setup.unhookPlatformLogEvents) setup.unhookPlatformLogEvents = [] { PlatformLogHandles().clear(); };
}

// The names are indexed by step number, so their order must follow the numbering of the steps:
// StepName(4) gives "login" and StepName(10) gives "sync". A step outside the range, such as -1,
// gives "?" instead of reading past the array. A new step needs its name here at the same
// position, since the remaining entries would otherwise be null pointers.
const char* GameBoot::StepName(int32_t step) {
    static constexpr const char* k_names[k_stepCount] = {
        "platform",      "content and localisation", "boot screen",  "connectivity", "login",
        "asset catalogue", "palette",                "latest content", "analytics sync", "remote config",
        "sync",          "sync ready",               "race weekend bundles", "store", "web store",
        "finish boot",   "screens",                  "region sunset", "loaded",       "end"};
    return step >= 0 && step < k_stepCount ? k_names[step] : "?";
}

GameBoot* GameBoot::Of(const Game& game) { return game.GetGameObject().GetComponent<GameBoot>(); }

// Looked up afresh through the game instance on each call, so the result is null before a game
// exists or when it carries no boot component. Callers test for that.
GameBoot* GameBoot::Current() {
    Game* game = Game::Instance();
    return game ? Of(*game) : nullptr;
}

// One object for the process, shared by whoever shows the progress and by AdvanceProgress, which
// moves it on. A restarted game gets the same object, not a new one.
ProgressAsset& GameBoot::Progress() {
    static ProgressAsset progress(9);
    return progress;
}

LoadingTips& GameBoot::Tips() {
    static LoadingTips tips;
    return tips;
}

// Each service looks up its manager when called and holds no pointer, so the tips can be set up
// before the save or the feature flags exist. Without a save manager, reading gives null and
// writing does nothing.
LoadingTips::Services GameBoot::GameTipServices() {
    LoadingTips::Services services;
    services.localise = [](LocalisationKeys key) { return Game::Localise(key); };
    services.featureFlags = [] { return Game::FeatureFlagsManager(); };
    services.save = []() -> Save* { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; };
    services.writeSave = [] {
        if (SaveManager::HasInstance()) SaveManager::Save();
    };
    return services;
}

// Dereferences m_game unchecked, so it may be called only after BeginStartup has set it.
Game& GameBoot::GetGame() const { return *m_game; }

// Stores the game first, since the consent flow started at the end reaches it through GetGame().
// The log hooks, the failure subscription and the text lookup are in place before that flow
// begins, so its first messages and screens already use them.
void GameBoot::BeginStartup(Game& game) {
    m_game = &game;
    BootSetup& setup = BootSetup::Get();
    // These two accessors go through Current() instead of capturing this: the setup is not owned
    // by the component, and a captured pointer could be left dangling once the component is gone.
    // They give null when no boot is running.
    setup.runningDeepLinkProcessor = []() -> std::shared_ptr<IDeepLinkProcessor> {
        GameBoot* boot = GameBoot::Current();
        return boot != nullptr ? boot->DeepLinkProcessor() : nullptr;
    };
    setup.runningInAppMessaging = []() -> std::shared_ptr<IInAppMessagingManager> {
        GameBoot* boot = GameBoot::Current();
        return boot != nullptr ? boot->InAppMessaging() : nullptr;
    };
    BootAnalytics::GameStarting("Game.Start called and consent flow about to begin.");
    HookPlatformLogEvents();
    // A failure the central error handling takes over: a step that then runs out of time says
    // so without routing a second failure.
    m_subscriptions.emplace_back(EventRouter::Global(), EventRouter::Handler0([this] { m_failureRouted = true; }),
                                 std::vector<EventValue>{GameEventCode::Network_RequestFailed});
    // The consent flow's screens (the age gate) open before the content: their labels read the
    // bundled texts, as the screens after it do.
    QuarnText::SetLocalisationSystem([](std::string_view key) { return Game::Localise(key); },
                                     [](std::string_view key) { return Game::LocaliseKeyExists(key); });
    game.StartCoroutine(ConsentFlow(*this));
}

// Asks the region what it requires, builds the consent configuration from the answers, waits for
// the player to finish the dialogs, and then schedules either StartBootFlow or the tracking dialog
// that leads to it. Without social services the questions and dialogs are left out and the boot
// start is scheduled directly.
kiln::Task GameBoot::ConsentFlow(GameBoot& self) {
    BootSetup& setup = BootSetup::Get();
    const double limit = setup.settings.stepTimeoutSeconds;
    // The consent callbacks and the delayed start can run after the component is destroyed. They
    // hold this reference and test Get() for null, where a plain reference would dangle.
    kiln::Ref<GameBoot> ref(self);
    IPlatformSocialServices* social = setup.services.social;
    // The flow keeps its answers (the age group, the region's answer) in the player preferences:
    // they exist before the platform step makes the rest of the platform (a restarted game's
    // preferences were destroyed with the last scene).
    if (!setup.services.createPlayerPrefs && !QuarnPlayerPrefs::Exists()) QuarnPlayerPrefs::Create();
    // Starts as true, so a build without social services takes the first branch of the tracking
    // check below and goes to the normal start.
    bool requiresCmp = true;
    if (social == nullptr) {
        QZLogUtil::Log(k_logSection, "Consent flow: not in this build; the boot starts without it.");
    } else {
        IConsentServices& consent = social->Consent();
        // Both flags start at the stricter answer, which stands unless the region says otherwise.
        // They are shared pointers because the fetch's callback keeps its own copy, which stays
        // valid if the flow has moved on.
        auto requiresAgeGate = std::make_shared<bool>(true);
        auto requiresCmpFlag = std::make_shared<bool>(true);
        const QuarnBackendTypes::HostType hostType =
            setup.services.hostType ? setup.services.hostType() : QuarnBackendTypes::HostType::Dev;
        const std::string appId =
            setup.services.bundleIdentifier ? setup.services.bundleIdentifier() : QuarnBundleInfo::identifier;
        const std::string endpoint = consent.CmpEndpoints(appId).ForHostType(hostType);
        QZLogUtil::Log(k_logSection, "CMP. Host type: " + std::string(QuarnBackendTypes::HostTypeName(hostType)) +
                                         ". Endpoint URL: " + endpoint);
        Answer("endpoint", endpoint);
        std::shared_ptr<IRegionRestrictions> region = consent.MakeRegionRestrictedStrategy(endpoint);

        // Each region question is a wait on the network: bounded, its flag stays true on expiry.
        for (int question = 0; question < 2; ++question) {
            // Two separate facts: done says the fetch has ended, answered says its callback ran. A
            // fetch that ends without calling back is not a timeout, yet its flag stays true and
            // the answer is marked as missing.
            auto done = std::make_shared<bool>(false);
            auto answered = std::make_shared<bool>(false);
            std::shared_ptr<bool> flag = question == 0 ? requiresAgeGate : requiresCmpFlag;
            auto callback = [flag, answered](bool value) {
                *flag = value;
                *answered = true;
            };
            kiln::Task fetch = question == 0 ? region->FetchMustHaveAgeGate(callback) : region->FetchMustHaveCmp(callback);
            kiln::Coroutine running = self.GetGame().StartCoroutine(boot::RunFlagged(std::move(fetch), done));
            // A fetch that completes during StartCoroutine has already set done, so the wait is
            // skipped.
            if (!*done) {
                WaitUntilOrTimeout wait([done] { return *done; }, static_cast<float>(limit));
                co_await wait;
            }
            const char* what = question == 0 ? "age gate required" : "consent platform required";
            if (!*done) {
                // Stops the expired fetch so it does not keep running beside the next question and
                // the dialogs.
                self.GetGame().StopCoroutine(running);
                QZLogUtil::LogWarning(k_logSection, std::string("Consent: no answer to \"") + what + "\" within " +
                                                        std::to_string(static_cast<int>(limit)) + " s; taken as required.");
            }
            // A region that answers no is reported as "false"; a question that ran out of time is
            // reported as "true (no answer)".
            Answer(what, std::string(*flag ? "true" : "false") + (*answered ? "" : " (no answer)"));
        }
        requiresCmp = *requiresCmpFlag;

        // Each strategy slot is filled whichever way the questions went: when a gate or consent
        // platform is not required, its stand-down implementation goes in. The region object is
        // the one that answered the questions above.
        ConsentFlowConfiguration configuration =
            ConsentFlowConfigurationBuilder()
                .AgeGateStrategy(*requiresAgeGate ? consent.GameAgeGate() : consent.MakeNoAgeGateStrategy())
                .AdTracking(consent.AppTracking())
                .AgeStorageStrategy(consent.MakeAgeLocalStorageStrategy())
                .CmpStrategy(requiresCmp ? consent.MakeUsercentricsCmpProvider() : consent.MakeDefaultCmpProvider())
                .RegionRestrictionsStrategy(region)
                .VerboseLogging(true)
                .Vendors(consent.MakeDataProcessors())
                .Build();
        IConsentManager& manager = consent.GetConsentManager();
        manager.Initialize(configuration);
        // Read after Initialize and before the flow starts, so it tells whether an age was known
        // before this run could ask for one.
        self.m_hadAgeAlreadySetOnBoot = manager.Age() && manager.Age()->HasAge();
        // The personalised-ads strategy is built here because it takes the manager's age
        // restrictions, and the player may have given the age during the flow.
        auto onComplete = [ref, social] {
            IConsentServices& c = social->Consent();
            IConsentManager& m = c.GetConsentManager();
            if (auto ads = social->GetPersonalisedAdsConsentManager()) {
                ads->InitialiseStrategy(c.GetPersonalisedAdsConsentStrategy(m.AgeRestrictions(), c.AppTracking()));
            }
            QZLogUtil::Log(k_logSection, "Consent Flow Done. Continuing on to the game.");
        };
        // The result is stored if the component still exists, but it is reported either way.
        auto onCmp = [ref](CMPFlowInfo info) {
            if (GameBoot* boot = ref.Get()) boot->m_cmpFlowInfo = info;
            Answer("consent platform", std::string("InitSucceeded ") + TrueFalse(info.InitSucceeded) +
                                           ", PopUpShown " + TrueFalse(info.PopUpShown));
        };
        auto onAtt = [ref](ATTAuthorisationFlowInfo info) {
            if (GameBoot* boot = ref.Get()) boot->m_attAuthorisationFlowInfo = info;
            Answer("tracking", AuthorizationStatusName(info.AuthorizationStatus));
        };
        // The flow waits on the player (age gate, consent dialogs): no limit.
        co_await manager.StartConsentFlow(onComplete, onCmp, onAtt);
    }
    // The wait above can last as long as the player likes, so from here on the component is
    // reached through ref and no longer through self.
    if (GameBoot* boot = ref.Get()) boot->m_consentFlowDone = true;

    std::function<void()> continuation = [ref] {
        if (GameBoot* boot = ref.Get()) boot->StartBootFlow();
    };
    // Prefers the tracking object held by the consent manager and falls back on the service's own
    // when the manager has none.
    std::shared_ptr<IAppTrackingAuthorization> tracking =
        social ? social->Consent().GetConsentManager().AppTrackingAuthorization() : nullptr;
    if (!tracking) tracking = social ? social->Consent().AppTracking() : nullptr;
    // The order matters: tracking may be null and is tested before it is used. The dialog is
    // chosen when no consent platform is required, tracking permission is required and no decision
    // has been made. With requiresCmp true, the normal start is taken whatever the tracking state.
    if (requiresCmp || !tracking || !tracking->IsAppTrackingPermissionRequired()) {
        QZLogUtil::Log(k_logSection,
                       "App Tracking consent before boot is not required. Starting normal delayed start routine.");
    } else if (tracking->HasAppTrackingDecisionBeenMade()) {
        QZLogUtil::Log(k_logSection, "The player has already made a decision for App Tracking");
    } else {
        QZLogUtil::Log(k_logSection,
                       "The player hasn't made a decision for App Tracking. Starting delayed start routine.");
        continuation = [ref] {
            if (GameBoot* boot = ref.Get()) boot->DisplayATTDialogAndThenBoot();
        };
    }
    // Started outside the game's own coroutines, because StartBootFlow stops all of those and
    // would otherwise stop the one it is being called from.
    QZStaticCoroutine::Start(CoroutineUtils::DelayedAction(std::move(continuation), setup.settings.startDelaySeconds));
}

// The boot continues from the dialog's callback, so nothing else may start it on this path.
// Without social services there is no dialog to wait for, and the boot starts at once.
void GameBoot::DisplayATTDialogAndThenBoot() {
    QZLogUtil::Log(k_logSection, "The player hasn't made a decision for App Tracking, showing permission dialog.");
    IPlatformSocialServices* social = BootSetup::Get().services.social;
    if (social == nullptr) {
        StartBootFlow();
        return;
    }
    kiln::Ref<GameBoot> ref(*this);
    social->Consent().GetConsentManager().DisplayATTDialog([ref](ATTAuthorisationFlowInfo info) {
        GameBoot* boot = ref.Get();
        // The component went away while the dialog was open, so there is no boot left to continue.
        if (boot == nullptr) return;
        boot->m_attAuthorisationFlowInfo = info;
        QZLogUtil::Log(k_logSection, std::string("App tracking decision made. Response: ") +
                                         AuthorizationStatusName(info.AuthorizationStatus));
        Answer("tracking", AuthorizationStatusName(info.AuthorizationStatus));
        boot->StartBootFlow();
    });
}

// Reached from the delayed start or from the tracking dialog's answer. It prepares what the steps
// rely on, clears the game's running coroutines and hands over to BootSequence.
void GameBoot::StartBootFlow() {
    Game& game = GetGame();
    BootAnalytics::BootFlowStarted("Beginning StartBootFlow.");
    // The game object also carries this component, so keeping it across scene loads keeps the boot
    // alive while its steps change scenes.
    GetEngine().DontDestroyOnLoad(&game.GetGameObject());
    game.ResetFrameRate();
    kiln::PlayerPrefs& prefs = GetEngine().GetPrefs();
    // A missing key leaves the settings as they are, and an empty text gives the defaults. Text
    // that does not parse is logged and leaves the settings unchanged, so a bad preference cannot
    // stop the boot.
    if (prefs.HasKey(k_addressablesRuntimeLogSettingsKey)) {
        const std::string text = prefs.GetString(k_addressablesRuntimeLogSettingsKey);
        try {
            m_addressablesRuntimeLogSettings = text.empty() ? AddressablesRuntimeLogSettings::Default()
                                                            : AddressablesRuntimeLogSettings::FromJson(text);
        } catch (const std::exception& e) {
            QZLogUtil::LogWarning(k_logSection, std::string("AddressablesRuntimeLogSettings not read: ") + e.what());
        }
    }
    // There is one handle for the process, so assigning it replaces the subscription of an earlier
    // start and engine messages are not logged twice.
    EngineLogHandle() = GetEngine().GetLog().MessageReceived.Subscribe(&QZLogUtil::LogMessageReceived);
    // The request, match and matchmaking failures reach the central error handling, which
    // subscribed to them when the game woke; a second subscription would show each notice twice.
    game.StopAllCoroutines();
    m_bootFlowStarted = true;
    // Must come after StopAllCoroutines, which would stop the sequence as well.
    game.StartCoroutine(BootSequence(*this));
}

// Applies a successful login in order: the game's common response handling, the data-use choice,
// the region sunset, the user id and the remote configuration request. ProfileDataChanged is
// routed last, so its listeners run once the user id has been handed on.
void GameBoot::OnServerLoginSuccess(const LoginResponse& response) {
    Game& game = GetGame();
    game.HandleBaseResponse(&response, nullptr);
    const pitlune::SessionState* state = Game::BackendSessionState();
    IPlatformSocialServices* social = BootSetup::Get().services.social;
    // A missing session state is treated like a disabled LDU.
    if (state != nullptr && state->HasEnabledLDU()) {
        QZLogUtil::Log(k_logSection, "OnServerLoginSuccess :: LDU Enabled");
        if (social) social->GetCCPAConsent().LimitDataUse();
    } else {
        QZLogUtil::Log(k_logSection, "OnServerLoginSuccess :: LDU Disabled");
        if (social) social->GetCCPAConsent().DontLimitDataUse();
    }
    if (Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr) {
        QZRemoteConfig::GameRemoteConfigSave config = Game::RemoteConfig().Current();
        // Tracks whether the response brought anything new, so a login that repeats the known
        // state does not write the save.
        bool changed = false;
        if (response.regionWillSunsetAt && *response.regionWillSunsetAt != config.RegionSunsetDate) {
            config.IsRegionSunset = true;
            config.RegionSunsetDate = *response.regionWillSunsetAt;
            changed = true;
        } else if (!response.regionWillSunsetAt && config.IsRegionSunset) {
            config.IsRegionSunset = false;
            changed = true;
        }
        if (changed) {
            // config is a copy of the current values with the sunset fields edited, and it is
            // written back whole, so its other values are carried over.
            save->m_remoteConfigSave = base::JsonText::FromTrustedText(base::WriteJson(config));
            SaveManager::Save();
        }
    }
    // The backend getter may be unset or return null. The user id is then empty, and it is still
    // passed to the user details and the remote configuration.
    QuarnBackend* backend = Game::Setup().backend ? Game::Setup().backend() : nullptr;
    const std::string userId = backend ? backend->UserId() : std::string();
    if (IUserDetails* details = Game::UserDetails()) details->SetId(userId);
    if (IRemoteConfigManager* remoteConfig = Game::RemoteConfigManager()) {
        const Save* save = SaveManager::HasInstance() ? SaveManager::Current() : nullptr;
        remoteConfig->FetchData(BootSetup::Get().designers.remoteConfigProdEnvironmentId, userId,
                                save ? save->GetCurrentSeries() : 0);
    }
    // The profile's social id is refreshed by the social facade's link events (none in this build).
    EventRouter::Global().RouteEvent(QZEventCode::ProfileDataChanged);
}

// The one place that builds step events, which keeps their fields alike for start, end, skip and
// fail. The step comes from m_currentStep, so BeginStep must have run for the step being reported.
void GameBoot::Emit(BootStepPhase phase, const std::string& reason) {
    BootStepEvent event;
    event.step = m_currentStep;
    event.name = StepName(m_currentStep);
    event.phase = phase;
    event.reason = reason;
    const kiln::Time& time = GetEngine().GetTime();
    event.frame = time.GetFrameCount();
    event.seconds = time.GetRealtimeSinceStartupAsDouble();
    BootSetup::Get().StepEvent.Invoke(event);
}

// The step number is set before Emit, which reads it. The failure mark is reset before the start
// event, so a failure caused by a listener of that event counts against this step and not the one
// before.
void GameBoot::BeginStep(int32_t step) {
    m_currentStep = step;
    ResetFailureMark();
    Emit(BootStepPhase::Start, {});
}

// Takes the error handler's running count as a baseline instead of resetting it, because the count
// belongs to the handler.
void GameBoot::ResetFailureMark() {
    m_failureRouted = false;
    const GameErrorHandler* errors = m_game != nullptr ? m_game->ErrorHandler() : nullptr;
    m_failuresShownAtMark = errors != nullptr ? errors->FailuresShown() : 0;
}

// With an error handler, the count is compared with the mark: marked at 3 and now at 4 means a
// failure was shown during this step, while 3 against 3 means none. Without a handler, the flag
// set by the Network_RequestFailed subscription decides.
bool GameBoot::FailureShown() const {
    const GameErrorHandler* errors = m_game != nullptr ? m_game->ErrorHandler() : nullptr;
    return errors != nullptr ? errors->FailuresShown() > m_failuresShownAtMark : m_failureRouted;
}

void GameBoot::EndStep() { Emit(BootStepPhase::End, {}); }

// A skip is logged and reported with its reason but leaves m_stoppedAtStep alone, so it does not
// count as a stop.
void GameBoot::SkipStep(const std::string& reason) {
    QZLogUtil::Log(k_logSection, "Boot step " + std::to_string(m_currentStep) + " (" + StepName(m_currentStep) +
                                     ") skipped: " + reason);
    Emit(BootStepPhase::Skip, reason);
}

// Ends a step that ran out of time. The limit is cut to whole seconds for the message: with a
// limit of 12.5 and "login" awaited, it reads "no response from login within 12 s".
void GameBoot::FailStep(const std::string& waitingFor, const std::string& endpoint) {
    const int limit = static_cast<int>(BootSetup::Get().settings.stepTimeoutSeconds);
    const std::string message = "no response from " + waitingFor + " within " + std::to_string(limit) + " s";
    QZLogUtil::LogError(k_logSection, "Boot step " + std::to_string(m_currentStep) + " (" + StepName(m_currentStep) +
                                          "): " + message);
    // Set before the event and the routed failure, so listeners of either already find the boot
    // marked as stopped.
    m_stoppedAtStep = m_currentStep;
    Emit(BootStepPhase::Fail, message);
    // Routes the failure that the central error handling takes over. The subscription made in
    // BeginStartup hears it too and sets m_failureRouted. Listeners read the parameters by
    // position: number, message, endpoint.
    EventRouter::Global().RouteEvent(GameEventCode::Network_RequestFailed,
                                     std::vector<EventParameter>{int32_t{0}, message, endpoint});
}

void GameBoot::AdvanceProgress() { Progress().NextStep(); }

}  // namespace pitlune
