// Waking: the ten steps that build the client's object graph, in their order.

#include "app/game/Game.h"

#include "app/core/QuarnCore.h"
#include "app/game/ClubEventCodes.h"
#include "app/game/GameErrorHandler.h"
#include "app/game/GameEventCodes.h"
#include "app/game/GameRemoteConfigApplier.h"
#include "app/game/GameRemoteConfigHooks.h"
#include "app/game/GameSocialHooks.h"
#include "app/game/GameSessionState.h"
#include "app/game/GameWidgetServices.h"
#include "app/game/QZServerTimeProvider.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/QuarnBackend.h"
#include "app/game/Diagnostics.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "foundation/EventRouter.h"
#include "foundation/QZCoroutineScheduler.h"
#include "foundation/logging/QZLogUtil.h"
#include "media/HapticsManager.h"
#include "media/ShaderLods.h"

#include <algorithm>
#include <locale>

namespace pitlune {

namespace {

// What this build lacks: to the logging utility's handlers and to the engine log, which keeps
// plain lines of the hub to itself otherwise.
void LogBuildFact(const std::string& text) {
    QZLogUtil::Log(Game::k_logSection, text);
    kiln::Debug::Log("[Game] " + text);
}

std::string DeviceCultureName() {
    // std::locale("") throws when the environment names a locale the system lacks, and a locale
    // without a name reports "*". Both cases, and an empty name, end as "C", so the session state
    // is never given an empty culture from here.
    try {
        const std::string name = std::locale("").name();
        return name.empty() || name == "*" ? "C" : name;
    } catch (const std::exception&) {
        return "C";
    }
}

// The culture of the last session, for builds without a session state to keep it.
GameErrorHandler* LiveErrorHandler() {
    // Looked up at the moment of each event rather than captured. The result is null when no game
    // stands or its error handler has not been made, and callers must test for that.
    Game* game = Game::Instance();
    return game ? game->ErrorHandler() : nullptr;
}

// A function-local static outlives any one game, so the culture written by one CreateSessionState
// is there for the next.
std::string& KeptCulture() {
    static std::string culture;
    return culture;
}

}  // namespace

// One mutable setup serves the whole process. The row factories, designer values and singleton
// makers are read while a game wakes, so they must be in place before Awake. The hooks are looked
// up when their event arrives, so they can still be set or replaced later.
GameSetup& Game::Setup() {
    static GameSetup setup;
    return setup;
}

kiln::GameObject& GameBuildContext::GameObject() const { return m_game.GetGameObject(); }
const GameDesignerValues& GameBuildContext::Designers() const { return Game::Setup().designers; }

ICurrentTimeProvider& GameBuildContext::TimeProvider() const {
    // BuildRow makes the provider just before it runs the factory of the provider's own row. That
    // factory and later ones can use it, while a factory of an earlier row that asks for it gets
    // this exception.
    if (!m_game.m_timeProvider) throw base::InvalidOperationException("The shared time provider is made at row 26.");
    return *m_game.m_timeProvider;
}

ICoroutineScheduler& GameBuildContext::Scheduler() const {
    // Same rule as for the time provider: only factories from the scheduler's own row onwards may
    // ask for it.
    if (!m_game.m_scheduler) throw base::InvalidOperationException("The shared scheduler is made at row 28.");
    return *m_game.m_scheduler;
}

std::shared_ptr<IRemoteConfigImpl> GameBuildContext::RemoteConfigImpl() const {
    // The Kiln implementation needs both the designers' choice and a registered maker. If either
    // is missing, each call makes a new disabled implementation, so the remote config row still
    // has an object to work with.
    if (Designers().remoteConfigType == RemoteConfigType::Kiln && s_kilnRemoteConfig) return s_kilnRemoteConfig();
    return std::make_shared<DisabledRemoteConfig>();
}

base::DateTime QZServerTimeProvider::Now() const {
    // The provider can be asked when no game stands; the device's own UTC clock then answers in
    // place of the server time.
    return Game::Instance() ? Game::ServerTime() : base::DateTime::UtcNow();
}

base::DateTime Game::UtcNow() const {
    const GameSetup& setup = Setup();
    return setup.utcNow ? setup.utcNow() : base::DateTime::UtcNow();
}

double Game::RealtimeSinceStartup() const { return GetEngine().GetTime().GetRealtimeSinceStartupAsDouble(); }

QuarnBackend* Game::Backend() const {
    const GameSetup& setup = Setup();
    // Null when the setup names no backend, in which case SubscribeToEvents leaves out the
    // backend's events.
    return setup.backend ? setup.backend() : nullptr;
}

void Game::RecordBootMilestone(std::string_view name, std::string_view context) const {
    QZLogUtil::Log("BootAnalytics", std::string(name) + ": " + std::string(context));
}

// The steps depend on their order. The instance is set first because callbacks reach the game
// through Game::Instance. The session state precedes the currency hook, which subscribes to it,
// and the save services are in place before the first row is made. The quality level is worked out
// before CreateKnownSingletons passes it to ShaderLods. Events are subscribed near the end, when
// the login row, if the build has one, already exists.
void Game::Awake() {
    SetInstance();
    RecordBootMilestone("GameAwaking", "Game.Awake called and game system creation about to begin.");
    CreateSessionState();
    RegisterResolverChain();
    HookAnalyticsCurrencyEvents();
    RequestHandlerWrapper::GlobalRequestHandler = this;
    InstallSaveServices();
    CreateGameSystems();
    SetQualityLevel();
    CreateKnownSingletons();
    BuildParts();
    InstallGameWidgetServices();
    SubscribeToEvents();
    // A restart is complete once a new game stands in the boot scene.
    s_restartPending = false;
    RecordBootMilestone("GameAwoken", "Game.Awake finished and all game system creation completed.");
}

void Game::Start() {
    if (Setup().hooks.onGameStart) Setup().hooks.onGameStart(*this);
}

// The culture comes from the first of these that has one: the session state left by an earlier
// game, the kept string, the setup's device culture, the system locale. A restarted game therefore
// carries on with the earlier session's culture instead of asking the device again.
void Game::CreateSessionState() {
    const GameSetup& setup = Setup();
    std::string culture;
    if (s_sessionState) {
        // Must be read before the static session state is replaced further down, since the new
        // state is made with this value.
        culture = s_sessionState->CultureInfo();
    } else if (!KeptCulture().empty()) {
        culture = KeptCulture();
    } else {
        culture = setup.deviceCulture ? setup.deviceCulture() : DeviceCultureName();
    }
    auto player = std::make_shared<pitlune::PlayerProfile>(true);
    auto rival = std::make_shared<pitlune::PlayerProfile>(false);
    const SessionStateFactory& make = setup.makeSessionState ? setup.makeSessionState : GameSessionState::Factory();
    s_sessionState = make(player, rival, culture);
    KeptCulture() = culture;
    s_threadCulture = std::string(k_threadCulture);
}

void Game::RegisterResolverChain() {
    // The wire formatters are found at compile time (wire/core/resolver); what is registered
    // once per process is the chain's order, which the generated resolver heads.
    if (s_resolverChainRegistrations == 0) ++s_resolverChainRegistrations;
}

void Game::InstallSaveServices() {
    // None of these callbacks captures the game. They go through statics and look things up when
    // called, so they stay valid after a restart has replaced the game that installed them.
    Save::Services services;
    // A profile of another account wipes this one's data (and, after the first sync, restarts).
    services.clearData = [] { Game::RequestClearDataFromSave(); };
    services.setLogUserId = [](std::string_view id) { QZLogUtil::Get().SetUserID(std::string(id)); };
    services.newSeriesReached = [] { EventRouter::Global().RouteEvent(QZEventCode::NewSeriesReached); };
    // The new-cards total (the bottom bar's cards badge) counts the badge store's marks, looked
    // up at each call: the store is a row made after the save's services.
    services.badgeCountByGroup = [](std::string_view group) -> int32_t {
        // Until the badge store's row is built, or in a build without it, the count is zero.
        IUINotificationManager* badges = Game::UINotificationManager();
        return badges != nullptr ? badges->BadgeCountByGroupName(group) : 0;
    };
    Save::SetServices(std::move(services));
}

void Game::HookAnalyticsCurrencyEvents() {
    const auto& collector = Setup().analyticsCollector;
    // Without a collector there is nobody to report to, and without a session state there is
    // nothing to subscribe to; either way no handler is added.
    if (!collector || !s_sessionState) return;
    // Held weakly so that the subscriptions do not keep the collector alive. Once it is gone the
    // lock fails and later changes go unreported.
    std::weak_ptr<Quarn::Analytics::IAnalyticsCollector> weak = collector;
    m_eventHandles.emplace_back(s_sessionState->OnCurrencyChangedEvent.Subscribe(
        [weak](QZCurrencyType type, int64_t oldValue, int64_t newValue) {
            if (auto c = weak.lock()) c->ReportCurrencyChange(type, oldValue, newValue);
        }));
    m_eventHandles.emplace_back(
        s_sessionState->OnFlagsChangedEvent.Subscribe([weak](int32_t oldFlags, int32_t newFlags) {
            if (auto c = weak.lock()) c->ReportFlagsChange(oldFlags, newFlags);
        }));
}

void Game::CreateGameSystems() {
    RecordBootMilestone("CreatingGameSystems", "Beginning to create all game systems.");
    const GameDesignerValues& designers = Setup().designers;
    kiln::GameObject* uiRoot = nullptr;
    // The root stays null when no name is set, and the context then carries a null UI root to the
    // factories.
    if (!designers.uiRootName.empty()) uiRoot = GetGameObject().FindChild(designers.uiRootName);
    GameBuildContext context(*this, uiRoot);
    // Each row is built and wired before the next is begun, in ascending order. A factory can thus
    // rely on the rows with lower numbers, and a wiring step can use rows up to its own number but
    // none after it.
    for (int32_t number = 1; number <= k_gameRowCount; ++number) {
        BuildRow(number, context);
        WireRow(number);
    }
    // Gathered after the loop because the list takes rows in an order of its own and needs all of
    // them to be built.
    CollectDisposables();
}

void Game::BuildRow(int32_t number, GameBuildContext& context) {
    // The shared services exist from their rows on, whether or not the rows have a factory.
    if (number == k_timeProviderRow) m_timeProvider = std::make_shared<QZServerTimeProvider>();
    if (number == k_schedulerRow) m_scheduler = std::make_shared<QZCoroutineScheduler>();
    context.m_currentRow = number;
    // Row numbers start at 1 and the arrays at 0, so row 26 is found at index 25.
    const GameRowInfo& info = k_gameRows[number - 1];
    const GameRowFactories& factories = Setup().factories;
    // A row without a factory is a plain fact of the build: it is logged, its slot stays null and
    // the loop goes on. WireRow still runs for that number, which is why its cases test for null.
    if (!factories.Has(number)) {
        LogBuildFact("row " + std::to_string(number) + " " + std::string(info.accessor) + ": not in this build");
        return;
    }
    m_rows[number - 1] = factories.Get(number)(context);
    // The faces are made from the raw row pointer, while m_rows owns the object, so they must not
    // be used after the row is released. A factory may return null; Faces is then called with null
    // too, and the row is reported as not found.
    m_rowFaces[number - 1] = factories.Faces(number, m_rows[number - 1].get());
    if (!m_rows[number - 1]) {
        QZLogUtil::LogWarning(k_logSection, "row " + std::to_string(number) + " " + std::string(info.accessor) +
                                                ": not found");
    }
}

// The case number says when a step runs, not always which row it touches: case 29 wires row 28,
// which has to wait for row 29. Rows can be null here, so each case tests its row before using it,
// and a row without a case needs no wiring.
void Game::WireRow(int32_t number) {
    switch (number) {
        case 27:
            if (IGameRow* clubs = RowSteps(27)) clubs->WireInGame();
            break;
        case 29:
            // The chat graph's socket starts its routine once the chat's analytics row is made.
            if (IGameRow* graph = RowSteps(28)) graph->WireInGame();
            break;
        case 30:
            // Without a source for the device language, the controller is not initialised here
            // even if the row exists.
            if (auto* profanity = Row<30>(); profanity && Setup().deviceLanguageName) {
                profanity->InitProfanityController(Setup().deviceLanguageName());
            }
            break;
        case 32:
            if (auto* campaigns = Row<32>()) campaigns->Init();
            break;
        case 34:
            if (auto* remoteConfig = Row<34>()) {
                // The callback captures no game but looks up the live one at each fetch, so data
                // that arrives when none stands is dropped. A hook in the setup takes the place of
                // the applier; the two never both run for one fetch.
                m_remoteConfigCallback = remoteConfig->AddOnDataFetchedCallback([](const RemoteConfigData& data) {
                    Game* game = Game::Instance();
                    if (game == nullptr) return;
                    if (Setup().hooks.onRemoteConfigReady) {
                        Setup().hooks.onRemoteConfigReady(data);
                    } else if (GameRemoteConfigApplier* applier = game->RemoteConfigApplier()) {
                        applier->OnRemoteConfigReady(data);
                    }
                });
            }
            break;
        case 37:
        case 38:
        case 39:
        case 40:
            WireFlagSwitchedWrapper(number);
            break;
        default:
            break;
    }
}

void Game::WireFlagSwitchedWrapper(int32_t number) {
    // The wrapper follows its flag: switched now to the flag's value, and again on each change.
    IFeatureFlagsManager* flags = Row<35>();
    // Rows 37 to 40 come after the flags manager in row 35, so by now its values can be read.
    IGameRow* wrapper = RowSteps(number);
    if (wrapper == nullptr) return;
    FeatureFlagKey key;
    switch (number) {
        case 37: key = FeatureFlagKey::SprintRacesEnabled; break;
        case 38: key = FeatureFlagKey::DevadCreatorRegistrationEnabled; break;
        case 39: key = FeatureFlagKey::CollectionMilestonesEnabled; break;
        case 40: key = FeatureFlagKey::ClubTournamentsEnabled; break;
        // A new flag-switched row needs an entry here as well as a case in WireRow; without one it
        // is left unswitched.
        default: return;
    }
    // Captures the wrapper as a raw pointer, so the flags manager must not call this once the row
    // has been destroyed.
    std::function<void(bool)> onChange = [wrapper](bool enabled) { wrapper->SwitchImplementation(enabled); };
    if (number == 39) {
        // The collection milestones' changes go to the hook, or to the live game's wrapper.
        onChange = [](bool enabled) {
            if (Setup().hooks.switchCollectionMilestonesManagerImpl) {
                Setup().hooks.switchCollectionMilestonesManagerImpl(enabled);
            } else if (Game* game = Game::Instance(); game && game->RowSteps(39)) {
                game->RowSteps(39)->SwitchImplementation(enabled);
            }
        };
    }
    if (flags != nullptr) flags->AddOnFeatureFlagChangedCallback(key, onChange);
    // With no flags manager the wrapper is switched to false. This first switch goes straight to
    // the wrapper, for row 39 too, even when a hook is set; the hook only hears of later changes.
    wrapper->SwitchImplementation(flags != nullptr && flags->IsFeatureEnabled(key));
}

// The list does not follow the row numbers: row 40, which follows a flag, stands ahead of the
// flags manager of row 35, and row 26 comes after row 45. A new entry has to be placed with its
// dependencies in mind, not simply by its number.
void Game::CollectDisposables() {
    auto add = [this](std::string name, IDisposable* disposable) {
        // Null is skipped, so a row that is not in the build leaves no entry. Each entry keeps
        // only a raw pointer, and the object behind it must still exist when the entry is run.
        if (disposable != nullptr) m_disposables.push_back({std::move(name), [disposable] { disposable->Dispose(); }});
    };
    auto addRow = [&add, this](int32_t number) {
        add(std::string(k_gameRows[number - 1].accessor), m_rowFaces[number - 1].disposable);
    };
    if (IGameRow* graph = RowSteps(28)) {
        IGameRow::RestartDisposables parts;
        graph->AddRestartDisposables(parts);  // the chat manager, then its socket
        for (auto& [name, disposable] : parts) add(std::move(name), disposable);
    }
    for (int32_t number : {27, 40, 41, 43, 44, 45}) addRow(number);
    add("FeatureFlagsManager", Row<35>());
    addRow(26);
    if (auto* addressables = Row<53>()) {
        m_disposables.push_back({"AddressablesManager", [addressables] { addressables->Dispose(); }});
    }
    addRow(52);
    // The palette belongs to the designers' values rather than to a row, so it is added by hand;
    // an unset one is null and is skipped.
    add("Palette", Setup().designers.palette.get());
}

// The clamp keeps the level within 0 to 2: a power index of 5 gives 2, and -1 gives 0.
void Game::SetQualityLevel() { s_qualityLevel = std::clamp(QuarnCore::GetDevicePowerIndex(), 0, 2); }

void Game::CreateKnownSingletons() {
    GameSetup& setup = Setup();
    for (const char* name : {"ConsentManager", "QuarnStore", "IAPManager", "LiveriesManager"}) {
        auto maker = setup.singletonMakers.find(name);
        // A name with no entry and an entry with an empty function are treated alike: the lack is
        // logged and the next singleton is tried.
        if (maker != setup.singletonMakers.end() && maker->second) {
            maker->second();
        } else {
            LogBuildFact(std::string("singleton ") + name + ": not in this build");
        }
    }
    Diagnostics::Create();
    ShaderLods::Create(s_qualityLevel);
    if (HapticsManager* haptics = HapticsManager::Create()) haptics->Subscribe();
    // The client works on its own copy of the designers' series list.
    m_seriesList = setup.designers.makeSeriesList ? setup.designers.makeSeriesList() : nullptr;
}

void Game::SubscribeToEvents() {
    EventRouter& router = EventRouter::Global();
    m_subscriptions.emplace_back(router, EventRouter::Handler0(this, &Game::OnPlatformInitialized),
                                 std::vector<EventValue>{BootCodes::BOOT_PlatformInitialized});
    // A hook in the setup replaces the built-in handler instead of running beside it. Both are
    // looked up when the event arrives, so a hook set after this subscription still takes effect.
    m_subscriptions.emplace_back(router, EventRouter::Handler2([](EventValue value, const EventParameter& parameter) {
                                     if (Setup().hooks.onUserClubReceived) {
                                         Setup().hooks.onUserClubReceived(value, parameter);
                                     } else if (Game* game = Game::Instance(); game && game->SocialHooks()) {
                                         game->SocialHooks()->OnUserClubReceived(value, parameter);
                                     }
                                 }),
                                 std::vector<EventValue>{ClubEventCode::Club_UserClubReceived});
    m_subscriptions.emplace_back(router, EventRouter::Handler0(this, &Game::InitialiseLegacyPointsBalance),
                                 std::vector<EventValue>{QZEventCode::InitialLegacyPointsUpdate});
    m_subscriptions.emplace_back(router, EventRouter::Handler0(this, &Game::ResetFrameRate),
                                 std::vector<EventValue>{QZEventCode::TargetFPSChanged});

    // The login row may be absent from the build, and its events are then not subscribed.
    if (ILoginManager* login = Row<2>()) {
        m_eventHandles.emplace_back(login->AssociateSuccess.Subscribe([](int32_t provider) {
            if (Setup().hooks.onAssociateSuccess) {
                Setup().hooks.onAssociateSuccess(provider);
            } else if (Game* game = Game::Instance(); game && game->SocialHooks()) {
                game->SocialHooks()->OnAssociateSuccess(static_cast<QuarnSocial::ESocialProvider>(provider));
            }
        }));
        m_eventHandles.emplace_back(login->ServerLoginSuccess.Subscribe([](std::shared_ptr<const LoginResponse> reply) {
            // This event has no built-in handler to fall back on: without a hook the reply is
            // ignored.
            if (Setup().hooks.onServerLoginSuccess) Setup().hooks.onServerLoginSuccess(std::move(reply));
        }));
    }
    // The three backend events share one path: the setup's hook if there is one, otherwise the
    // live game's error handler, and nothing when neither exists.
    if (QuarnBackend* backend = Backend()) {
        m_eventHandles.emplace_back(backend->UpgradeRequired.Subscribe([] {
            if (Setup().hooks.onUpgradeRequired) {
                Setup().hooks.onUpgradeRequired();
            } else if (GameErrorHandler* errors = LiveErrorHandler()) {
                errors->OnUpgradeRequired();
            }
        }));
        m_eventHandles.emplace_back(backend->AccountDeleted.Subscribe([] {
            if (Setup().hooks.onAccountDeleted) {
                Setup().hooks.onAccountDeleted();
            } else if (GameErrorHandler* errors = LiveErrorHandler()) {
                errors->OnAccountDeleted();
            }
        }));
        m_eventHandles.emplace_back(
            backend->MultideviceError.Subscribe([](MultiDeviceErrorType type, base::DateTime lockedUntil) {
                if (Setup().hooks.onMultideviceError) {
                    Setup().hooks.onMultideviceError(type, lockedUntil);
                } else if (GameErrorHandler* errors = LiveErrorHandler()) {
                    errors->OnMultideviceError(type, lockedUntil);
                }
            }));
    }
}

void Game::OnPlatformInitialized() {
    GameSetup& setup = Setup();
    // Removed, then added: routing the milestone again leaves one handler each.
    m_abTestHandle.Unsubscribe();
    // Each source is optional. The old handle is dropped before this test, so a source that has
    // since been taken out of the setup loses its handler as well.
    if (setup.abTestDataReceived != nullptr) {
        m_abTestHandle = setup.abTestDataReceived->Subscribe([] {
            if (Setup().hooks.applyLatestABTestData) {
                Setup().hooks.applyLatestABTestData();
            } else if (Game* game = Game::Instance(); game && game->RemoteConfigHooks()) {
                game->RemoteConfigHooks()->ApplyLatestABTestData();
            }
        });
    }
    m_firebaseRemoteConfigHandle.Unsubscribe();
    if (auto* received = setup.firebaseRemoteConfigReceived) {
        m_firebaseRemoteConfigHandle = received->Subscribe([](const std::map<std::string, std::string>& values) {
            if (Game* game = Game::Instance(); game && game->RemoteConfigHooks()) {
                // The values are copied into a shared map, so the receiver can keep them after the
                // event's own map is gone.
                game->RemoteConfigHooks()->OnRemoteConfigReady(std::make_shared<const std::map<std::string, std::string>>(values));
            }
        });
    }
    m_appOpenAttributionHandle.Unsubscribe();
    if (auto* attribution = setup.appOpenAttribution) {
        m_appOpenAttributionHandle = attribution->Subscribe([](bool success, const std::map<std::string, std::string>& data) {
            // Failures are passed on along with successes, so the receiver has to check the flag
            // before it relies on the data.
            if (Game* game = Game::Instance(); game && game->SocialHooks()) game->SocialHooks()->OnAppsFlyerAttributionDataReceived(success, data);
        });
    }
    m_conversionDataHandle.Unsubscribe();
    if (auto* conversion = setup.conversionDataReceived) {
        m_conversionDataHandle = conversion->Subscribe([](bool success, const std::map<std::string, std::string>& data) {
            if (Game* game = Game::Instance(); game && game->SocialHooks()) game->SocialHooks()->OnAppsFlyerConversionDataReceived(success, data);
        });
    }
    m_supportMetadataHandle.Unsubscribe();
    if (setup.supportUpdateMetadata != nullptr) {
        // Both arguments are mutable references: the handler adds to the sender's own metadata and
        // tags in place, and nothing is returned.
        m_supportMetadataHandle = setup.supportUpdateMetadata->Subscribe(
            [](std::map<std::string, std::string>& metadata, std::vector<std::string>& tags) {
                if (Setup().hooks.onUpdateSupportMetadata) {
                    Setup().hooks.onUpdateSupportMetadata(metadata, tags);
                } else if (Game* game = Game::Instance(); game && game->SocialHooks()) {
                    game->SocialHooks()->OnUpdateSupportMetadata(metadata, tags);
                }
            });
    }
    // The same method answers TargetFPSChanged; calling it here applies the frame rate once
    // without waiting for that event.
    ResetFrameRate();
}

void Game::InitialiseLegacyPointsBalance() {
    // The event can arrive before both states exist, and the counter is then left as it was.
    if (!s_sessionState || !s_uiSessionState) return;
    const int64_t points = s_sessionState->LegacyPoints();
    // Both balances get the same value so that the counter starts with no difference to show: with
    // 250 points, previous and current are both 250.
    s_uiSessionState->LegacyPointsCounter.PreviousBalance = points;
    s_uiSessionState->LegacyPointsCounter.CurrentBalance = points;
}

void Game::OnDestroy() {
    // Cleared only while it still points at this game. If a new game has already woken and put
    // itself there, the later destruction of the old one must not take the new handler away.
    if (RequestHandlerWrapper::GlobalRequestHandler == this) RequestHandlerWrapper::GlobalRequestHandler = nullptr;
}

}  // namespace pitlune
