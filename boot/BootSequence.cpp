// The boot sequence: twenty steps from a freshly composed game to a running one. Each wait on
// the network or on a manager has the limit of BootSettings::stepTimeoutSeconds; the waits on
// the player (offline notice, terms, sunset notice) have none. A step whose manager this build
// lacks ends at once with a logged skip.

#include "boot/BootTasks.h"
#include "boot/GameBoot.h"

#include "app/GameEventCode.h"
#include "app/content/ResourceManager.h"
#include "app/core/BootAnalytics.h"
#include "app/core/QuarnCore.h"
#include "app/game/GameErrorHandler.h"
#include "app/game/GameEventCodes.h"
#include "app/game/Game.h"
#include "app/game/IGamePopups.h"
#include "app/game/QZRemoteConfig.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "backend/request/EndPoints.h"
#include "backend/rest/QuarnBackend.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "features/collection/ICollectionServices.h"
#include "features/ftue/IFtueServices.h"
#include "features/race_weekends/IRaceWeekendServices.h"
#include "features/store/IStoreServices.h"
#include "foundation/EventRouter.h"
#include "foundation/localisation/LocalisationUtils.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/GestureController.h"
#include "ui/widgets/QuarnText.h"
#include "wire/core/messages/QuarnResponse.h"

#include <optional>
#include <utility>

namespace pitlune {

namespace {

// The content manager of row 5 and its cache.
class RowContent final : public IBootContent {
public:
    // The content manager is looked up again on each call, not kept, so this adapter holds no
    // pointer that could go stale. Without a manager the call does nothing.
    void Initialise() override {
        if (ContentManager* content = Game::ContentManager()) content->Initialise();
    }
    // The answer comes from the static cache manager, so it needs no content manager.
    bool IsContentCached() const override { return ContentCacheManager::IsContentCached(); }
    void RetrieveLatestContent(std::function<void()> onSuccess,
                               std::function<void(int32_t, const std::string&)> onFailure) override {
        if (ContentManager* content = Game::ContentManager()) {
            content->RetrieveLatestContent(std::move(onSuccess), std::move(onFailure));
        } else if (onFailure) {
            // Reporting the failure at once, with status 0, lets a waiting step end early instead
            // of running to its limit.
            onFailure(0, "no content manager");
        }
    }
    void SetStateFromCache() override {
        if (ContentManager* content = Game::ContentManager()) content->SetStateFromCache();
    }
};

// Null has two sources: no backend function was set up, or that function returned null. Callers
// test the result each time.
QuarnBackend* Backend() { return Game::Setup().backend ? Game::Setup().backend() : nullptr; }

// The instance test comes first, so Current is not asked before a save manager exists. Null means
// there is no save to read yet.
Save* CurrentSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

// The name given to the failing party when a step stops; the fallback text keeps that message
// readable without a backend.
std::string BackendHost() {
    QuarnBackend* backend = Backend();
    return backend ? backend->Host() : std::string("the backend");
}

// Read anew for each wait, so a changed setting applies from the next wait on.
float Limit() { return static_cast<float>(BootSetup::Get().settings.stepTimeoutSeconds); }

// The game's own popups come first and the function from the setup second. With neither, nothing
// is shown and the boot goes on.
void ShowYesNo(Game& game, const UIPopupSettings& settings) {
    if (IGamePopups* popups = game.Popups()) {
        popups->ShowYesNo(settings, nullptr, nullptr, nullptr);
    } else if (Game::Setup().showYesNoPopup) {
        Game::Setup().showYesNoPopup(settings, nullptr, nullptr, nullptr);
    }
}

void HideYesNo(Game& game) {
    if (IGamePopups* popups = game.Popups()) popups->HideYesNo();
}

// The boot's own popup settings win over the game's. The result may still be empty, so a caller
// must test it before reading the value.
const std::optional<UIPopupSettings>& OfflinePopup() {
    const std::optional<UIPopupSettings>& boot = BootSetup::Get().designers.offlinePopup;
    return boot ? boot : Game::Setup().designers.offlinePopup;
}

}  // namespace

// An injected content service wins, even when there is no content manager. Otherwise a RowContent
// is made on first use and kept, so later calls get the same object. The caller gets a plain
// pointer and does not own it. Null tells the steps that this build has no content.
IBootContent* GameBoot::Content() {
    BootServices& services = BootSetup::Get().services;
    if (services.content) return services.content.get();
    if (Game::ContentManager() == nullptr) return nullptr;
    if (!m_defaultContent) m_defaultContent = std::make_shared<RowContent>();
    return m_defaultContent.get();
}

void GameBoot::SendAnalyticsSync(const Payload& payload, bool quiet, std::function<void()> onSuccess,
                                 std::function<void(int32_t, const std::string&)> onFailure) {
    BootServices& services = BootSetup::Get().services;
    if (services.sendAnalyticsSync) {
        // The injected sender takes over both callbacks and nothing else is sent. The return is
        // needed because they have been moved from.
        services.sendAnalyticsSync(payload, quiet, std::move(onSuccess), std::move(onFailure));
        return;
    }
    // The reply's body is dropped; that a reply came is all the caller learns from onSuccess.
    Request<Quarn::ServerResponses::QuarnResponse>::Builder(EndPoints::k_analyticsSyncEndPoint)
        .WithPayload(payload)
        .WithQuietRequest(quiet)
        .WithSuccessCallback([onSuccess](const std::shared_ptr<Quarn::ServerResponses::QuarnResponse>&) {
            if (onSuccess) onSuccess();
        })
        .WithFailureCallback(std::move(onFailure))
        .Build()
        ->Execute(&GetGame());
}

// Sends the player's activity counts and sets held to whether the backend accepted them. A refusal
// with the content refresh status leads to one content refetch and one resend; other failures go
// to the central error handling. The caller must clear the failure mark first, because a failure
// already shown ends the wait at once.
kiln::Task GameBoot::AnalyticsSync(GameBoot& self, std::shared_ptr<bool> held) {
    const std::string endpoint = EndPoints::k_analyticsSyncEndPoint.Url();
    auto collector = Game::Setup().analyticsCollector;
    Payload payload = Payload::object();
    // Without a collector the counts go out as 0, so the payload has the same five members either
    // way.
    payload["daysActiveToDate"] = collector ? collector->NumDaysActive() : 0;
    payload["daysPlayingToDate"] = collector ? collector->NumDaysPlaying() : 0;
    payload["totalRaces"] = collector ? collector->TotalRaces() : 0;
    payload["racesFinished"] = collector ? collector->TotalRacesCompleted() : 0;
    payload["totalAdsWatched"] = collector ? collector->NumW2ESeen() : 0;

    // Shared, because a reply may come after the wait has run out and this coroutine has ended;
    // the callback then still writes to live memory.
    auto answered = std::make_shared<bool>(false);
    // The callbacks go through this reference and test it for null, since a reply may arrive after
    // the boot object is gone.
    kiln::Ref<GameBoot> ref(self);
    auto onSuccess = [answered] { *answered = true; };
    // Any failure but the first 406: logged, and routed to the central error handling.
    auto forward = [ref, endpoint](int32_t code, const std::string& description) {
        QZLogUtil::LogError(k_logSection, "Failed to sync analytics: " + std::to_string(code) + " - " + description);
        if (GameBoot* boot = ref.Get()) boot->m_failureRouted = true;
        EventRouter::Global().RouteEvent(GameEventCode::Network_RequestFailed,
                                         std::vector<EventParameter>{code, description, endpoint});
    };
    const int32_t refreshStatus = BootSetup::Get().settings.contentRefreshStatus;
    auto onFailure = [ref, payload, onSuccess, forward, refreshStatus](int32_t code, const std::string& description) {
        GameBoot* boot = ref.Get();
        if (boot == nullptr) return;
        // With a refresh status of 406, a 500 is forwarded at once, while a 406 goes on to the
        // refetch below.
        if (code != refreshStatus) {
            forward(code, description);
            return;
        }
        QZLogUtil::Log(k_logSection, "Invalid asset hash: " + description + ". Fetching latest content and retrying.");
        IBootContent* content = boot->Content();
        // Without content there is nothing to refetch, so the refusal counts as an ordinary
        // failure.
        if (content == nullptr) {
            forward(code, description);
            return;
        }
        content->RetrieveLatestContent(
            [ref, payload, onSuccess, forward] {
                GameBoot* b = ref.Get();
                if (b == nullptr) return;
                // The fetched content is made current before the same payload goes out again,
                // since an outdated asset hash was the reason for the refusal.
                if (IBootContent* c = b->Content()) c->SetStateFromCache();
                // The resend gets forward, not onFailure, as its failure callback. A second 406 is
                // thus reported like any other failure and cannot start another round of fetching.
                // It is also no longer quiet.
                b->SendAnalyticsSync(payload, false, onSuccess, forward);
            },
            // A failed refetch would leave the step waiting with nothing on screen: it goes to
            // the central error handling like any failed request (its notice offers the restart).
            [forward](int32_t status, const std::string& message) {
                QZLogUtil::LogError(k_logSection, "Fetching the latest content after an invalid asset hash failed.");
                forward(status, message);
            });
    };
    // The first attempt is quiet, because a refusal over the asset hash is expected and handled
    // here.
    self.SendAnalyticsSync(payload, true, onSuccess, onFailure);
    // A shown failure ends the wait as well, so the step need not run to its limit after a
    // refusal. If the boot object is gone, only an accepted sync can end it early.
    std::function<bool()> done = [answered, ref] {
        GameBoot* boot = ref.Get();
        return *answered || (boot != nullptr && boot->FailureShown());
    };
    // The end of the wait does not prove success, since a shown failure ends it too. So held is
    // overwritten with answered: after a 500 the wait ends, answered is still false, and the
    // caller stops the boot.
    co_await boot::WaitLimited(done, Limit(), held);
    *held = *answered;
}

// Runs the steps strictly in order, because later ones use what earlier ones set up. A limited
// wait leaves its result in held, which is tested straight after it. A step that fails records
// this and ends the coroutine, so m_sequenceFinished is set only when step 19 is reached. A
// missing manager skips its step and the boot goes on.
kiln::Task GameBoot::BootSequence(GameBoot& self) {
    BootSetup& setup = BootSetup::Get();
    BootServices& services = setup.services;
    Game& game = self.GetGame();
    ++self.m_sequenceStarts;
    // One flag serves all the limited waits, so it must be read before the next wait starts.
    auto held = std::make_shared<bool>(false);
    // For steps that depend on a request. If the central error handling has already shown the
    // failure, only the step number and a Fail event are recorded; calling FailStep as well would
    // report the same failure twice.
    auto stop = [&self](const std::string& what, const std::string& endpoint) {
        if (self.FailureShown()) {
            self.m_stoppedAtStep = self.m_currentStep;
            self.Emit(BootStepPhase::Fail, "the request failed (central error handling)");
        } else {
            self.FailStep(what, endpoint);
        }
    };

    // Step 0: the platform.
    self.BeginStep(0);
    if (IABTestManager* abTests = Game::ABTestManager()) abTests->Init();
    if (services.makeDeepLinkProcessor) self.m_deepLinkProcessor = services.makeDeepLinkProcessor();
    QZLogUtil::Get().SetAppVersion(services.appVersion ? services.appVersion() : QuarnBundleInfo::version);
    QZLogUtil::Get().SetPlatform(services.platformName ? services.platformName() : "Android");
    const uint64_t freeStorage = services.freeStorageBytes ? services.freeStorageBytes() : QuarnCore::GetFreeStorageBytes();
    // This is only a warning: the boot does not wait for an answer. Free space exactly at the
    // threshold does not trigger it.
    if (freeStorage < setup.settings.lowStorageThresholdBytes && setup.designers.lowMemoryPopup) {
        ShowYesNo(game, *setup.designers.lowMemoryPopup);
    }
    if (auto collector = Game::Setup().analyticsCollector) collector->StartBootTracking();
    // Raised for the duration of the loading; step 17 lowers it again.
    if (services.setBackgroundLoadingPriorityHigh) services.setBackgroundLoadingPriorityHigh(true);
    self.PlatformInitialise();
    if (services.data != nullptr) {
        IAppServices& app = services.data->AppServices();
        co_await boot::WaitLimited([&app] { return app.HasAppInstance(); }, Limit(), held);
        if (!*held) {
            self.FailStep("the app services", "");
            co_return;
        }
    }
    self.EndStep();

    // Step 1: content and localisation.
    self.BeginStep(1);
    if (IBootContent* content = self.Content()) content->Initialise();
    // The lambdas capture nothing and ask Game on each lookup, so texts follow whatever
    // localisation Game holds at that moment.
    QuarnText::SetLocalisationSystem([](std::string_view key) { return Game::Localise(key); },
                                     [](std::string_view key) { return Game::LocaliseKeyExists(key); });
    LocalisationUtils::SetRegion("GB");
    if (services.data != nullptr) {
        self.m_inAppMessaging =
            services.data->MakeInAppMessagingManager(setup.designers.inAppMessagingProvider, EventRouter::Global());
    }
    EventRouter::Global().RoutePersistentEvent(BootCodes::BOOT_GameInitialized);
    // Has to precede the first advance in step 4. The reset is silent, so a listening bar keeps
    // its old value until then.
    Progress().Reset();
    if (IRaceWeekendManager* raceWeekends = Game::RaceWeekendManager()) raceWeekends->Reset();
    if (!Game::Setup().designers.uiRootName.empty()) {
        if (kiln::GameObject* ui = game.GetGameObject().FindChild(Game::Setup().designers.uiRootName)) ui->SetActive(true);
    }
    // Lets a frame pass between switching the UI root on and asking for screens in step 2.
    co_await kiln::WaitForNextFrame();
    self.EndStep();

    // Step 2: the boot screen.
    self.BeginStep(2);
    if (QuarnScreenManager* screens = Game::ScreenManager()) {
        screens->PrewarmScreens(QuarnScreenManagerScreenUsage::Frontend);
        const std::string bootScreen(UIEnumName(ScreenNames::BootScreen));
        BootAnalytics::BootScreenLoading("Beginning to load the boot screen (" + bootScreen + ").");
        co_await boot::WaitLimited([screens] { return screens->IsScreenInstanceLoaded(ScreenNames::BootScreen); },
                                   Limit(), held);
        if (!*held) {
            self.FailStep("the screen manager (" + bootScreen + ")", "");
            co_return;
        }
        // The designers choose the loading screen; it need not be the boot screen whose instance
        // was just waited for.
        const ScreenNames loading = setup.designers.loadingScreen;
        BootAnalytics::LoadBootScreenCompleted("Successfully loaded boot screen (" + bootScreen +
                                               ").  Going to loading screen (" + std::string(UIEnumName(loading)) + ").");
        QuarnScreenManager::GoToScreen(loading);
        if (!setup.designers.splashObjectName.empty()) {
            if (kiln::GameObject* splash = game.GetGameObject().FindChild(setup.designers.splashObjectName)) {
                // Comes after the change of screen has been requested, so the splash is not taken
                // away while nothing is set to follow it.
                kiln::Destroy(splash);
            }
        }
        self.EndStep();
    } else {
        self.SkipStep("no screen manager in this build");
    }

    // Step 3: connectivity (waits on the device, without limit).
    self.BeginStep(3);
    // Uses the AB test manager that step 0 initialised, so this call cannot move ahead of that
    // step.
    if (IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr) ftue->Init(Game::ABTestManager());
    QZLogUtil::Log("Game", "Wait for Online...");
    {
        double offlineSeconds = 0.0;
        bool shown = false;
        // Adds up the time spent offline and shows the notice once the sum exceeds the delay. With
        // a delay of 2 seconds and frames of 0.5, the fifth offline frame (2.5) shows it; the
        // fourth (2.0) does not. A device that is online from the start skips the loop without
        // losing a frame.
        while (!Game::IsOnline) {
            co_await kiln::WaitForNextFrame();
            // Tested again after the frame, so a connection that has just come back neither adds
            // time nor brings up the notice.
            if (Game::IsOnline) break;
            offlineSeconds += self.GetEngine().GetTime().GetDeltaTime();
            // The popup settings are tested last and in each round; without any, the loop simply
            // keeps waiting with no notice.
            if (!shown && offlineSeconds > setup.settings.offlinePopupDelaySeconds && OfflinePopup()) {
                shown = true;
                ShowYesNo(game, *OfflinePopup());
            }
        }
        // Hides only what this loop has shown. Otherwise an online start would close the
        // low-storage notice from step 0, which uses the same yes/no popup.
        if (shown) HideYesNo(game);
    }
    self.EndStep();

    // Step 4: login.
    self.BeginStep(4);
    // Advances before the managers are tested, so the bar also moves when the step is skipped.
    self.AdvanceProgress();
    {
        ILoginManager* login = Game::LoginManager();
        QuarnBackend* backend = Backend();
        std::function<bool()> loggedIn = services.backendLoggedIn;
        // An injected login test takes precedence over the backend's own. With neither, loggedIn
        // stays empty, which the next test reads as having no backend.
        if (!loggedIn && backend != nullptr) {
            loggedIn = [] {
                // Looked up on each poll instead of captured, so a backend that disappears during
                // the wait reads as not logged in.
                QuarnBackend* b = Backend();
                return b != nullptr && b->IsConnected() && b->IsLoggedIn();
            };
        }
        if (login == nullptr || !loggedIn) {
            self.SkipStep(login == nullptr ? "no login manager in this build" : "no backend in this build");
        } else {
            login->StartLogin();
            BootAnalytics::LoginStarted("Login started.  Waiting for Backend to be connected and logged in...");
            if (backend != nullptr) {
                // Stays in force for the rest of the boot; step 19 lifts it.
                backend->SetRestrictMaxRequestRequeue(true);
                // The backend may call this long after step 4, so the game is looked up each time.
                // Without a game the answer is false.
                backend->AddRequestBlockingLogic([] {
                    Game* g = Game::Instance();
                    return g != nullptr && g->CanSendRequests();
                });
                QZLogUtil::Get().SetServerEnvironment(backend->Host());
            }
            // Clears the mark left by earlier requests, so that stop judges this login by its own
            // failures only.
            self.ResetFailureMark();
            co_await boot::WaitLimited(loggedIn, Limit(), held);
            if (!*held) {
                stop(BackendHost(), BackendHost());
                co_return;
            }
            self.EndStep();
        }
    }

    // Step 5: crash reporter, analytics session, asset catalogue.
    self.BeginStep(5);
    self.InitializeKilnCrashReportHandler();
    self.StartQuarnAnalytics();
    if (services.initialiseAssetCatalogue) {
        kiln::Ref<GameBoot> ref(self);
        // The progress callback goes through a reference that is tested for null, because the
        // catalogue may still report after the limit has passed or the boot object is gone.
        co_await boot::RunLimited(game, services.initialiseAssetCatalogue([ref] {
                                      if (GameBoot* b = ref.Get()) b->AdvanceProgress();
                                  }),
                                  Limit(), held);
        if (!*held) {
            self.FailStep("the asset catalogue", "");
            co_return;
        }
        self.EndStep();
    } else {
        // With a catalogue, its callback advances the bar. Without one the step has to do it
        // itself, or the bar would fall behind.
        self.AdvanceProgress();
        self.SkipStep("no asset catalogue in this build");
    }

    // Step 6: the main palette's bundles.
    self.BeginStep(6);
    if (services.loadPaletteBundles) {
        co_await boot::RunLimited(game, services.loadPaletteBundles(), Limit(), held);
        if (!*held) {
            self.FailStep("the palette's bundles", "");
            co_return;
        }
        self.EndStep();
    } else {
        self.SkipStep("no palette in this build");
    }

    // Step 7: the latest content.
    self.BeginStep(7);
    self.AdvanceProgress();
    if (IBootContent* content = self.Content()) {
        // A failed fetch (a content reply missing a member included, which no transport routes)
        // ends the step at once through the central error handling instead of waiting out the limit.
        auto failure = std::make_shared<std::optional<std::pair<int32_t, std::string>>>();
        // Content that is already cached needs no request, and the wait below then finds its
        // condition true from the start.
        if (!content->IsContentCached()) {
            // The success callback is empty because success is read from the cache: the wait polls
            // IsContentCached. The failure goes into a shared optional, which outlives this step
            // if the reply comes late.
            content->RetrieveLatestContent([] {}, [failure](int32_t status, const std::string& message) {
                *failure = std::make_pair(status, message);
            });
        }
        // Three things end the wait: the fetch reported a failure, the central error handling has
        // shown one, or the content is in the cache. Only the last is a success, which is why the
        // cache is checked again afterwards.
        std::function<bool()> ended = [&self, failure] {
            return failure->has_value() || self.FailureShown() || (self.Content() && self.Content()->IsContentCached());
        };
        co_await boot::WaitLimited(ended, Limit(), held);
        // The wait ended in time but without content, so it was a failure.
        if (*held && !(self.Content() && self.Content()->IsContentCached())) {
            // A failure that is already on screen must not be routed again. One that reached only
            // the callback is routed here, so that the player gets the central notice for it.
            if (!self.FailureShown() && failure->has_value()) {
                QZLogUtil::LogError(k_logSection, "Fetching the latest content failed: " + (*failure)->second);
                EventRouter::Global().RouteEvent(
                    GameEventCode::Network_RequestFailed,
                    std::vector<EventParameter>{(*failure)->first, (*failure)->second, std::string("api/content/latest_v2")});
            }
            *held = false;
        }
        // Catches both cases: the limit ran out, or the failure above cleared the flag.
        if (!*held) {
            stop(BackendHost(), "api/content/latest_v2");
            co_return;
        }
        // Needed after a fresh fetch and for content cached earlier alike, since the cache alone
        // does not set the state.
        self.Content()->SetStateFromCache();
        self.EndStep();
    } else {
        self.SkipStep("no content manager in this build");
    }

    // Step 8: the analytics sync.
    self.BeginStep(8);
    self.AdvanceProgress();
    // Either an injected sender or a backend is enough; SendAnalyticsSync picks between them in
    // the same order.
    if (services.sendAnalyticsSync || Backend() != nullptr) {
        // A mark left from an earlier step would end the wait in AnalyticsSync before any reply
        // could arrive.
        self.ResetFailureMark();
        co_await AnalyticsSync(self, held);
        if (!*held) {
            stop(BackendHost(), EndPoints::k_analyticsSyncEndPoint.Url());
            co_return;
        }
        self.EndStep();
    } else {
        self.SkipStep("no backend in this build");
    }

    // Step 9: the remote configuration.
    self.BeginStep(9);
    self.AdvanceProgress();
    if (IRemoteConfigManager* remoteConfig = Game::RemoteConfigManager()) {
        co_await boot::WaitLimited([remoteConfig] { return remoteConfig->IsFetchComplete(); }, Limit(), held);
        if (!*held) {
            self.FailStep("the remote configuration", "");
            co_return;
        }
        BootAnalytics::RemoteConfigFetched("Successfully fetched data from remote config.");
        self.EndStep();
    } else {
        self.SkipStep("no remote configuration manager in this build");
    }

    // Steps 10 and 11: the full sync and its readiness.
    ISyncManager* sync = Game::SyncManager();
    self.BeginStep(10);
    self.AdvanceProgress();
    if (sync != nullptr) {
        // As at login: stop should see only failures that belong to this sync.
        self.ResetFailureMark();
        sync->SyncServer();
        BootAnalytics::SyncRequestStarted("Waiting for SyncManager.HasSynced to be true.");
        co_await boot::WaitLimited([sync] { return sync->HasSynced(); }, Limit(), held);
        if (!*held) {
            stop(BackendHost(), "api/game/sync_v2");
            co_return;
        }
        BootAnalytics::SyncRequestCompleted("SyncManager has synced.  Now will attempt to ready it up.");
        self.EndStep();
    } else {
        self.SkipStep("no sync manager in this build");
    }
    // Kept apart from step 10, which waits for the reply; here the received data is being applied.
    // A time-out therefore names the sync manager and no endpoint, as there is no request to
    // blame.
    self.BeginStep(11);
    self.AdvanceProgress();
    if (sync != nullptr) {
        co_await boot::WaitLimited([sync] { return sync->IsReady(); }, Limit(), held);
        if (!*held) {
            self.FailStep("the sync manager", "");
            co_return;
        }
        BootAnalytics::SyncManagerReady(
            "SyncManager has successfully finished applying all data from the sync and is ready to progress.");
        self.EndStep();
    } else {
        self.SkipStep("no sync manager in this build");
    }

    // Step 12: the race-weekend bundles.
    self.BeginStep(12);
    // Step 1 reset this manager, so the wait is for bundles made ready since then.
    if (IRaceWeekendManager* raceWeekends = Game::RaceWeekendManager()) {
        co_await boot::WaitLimited([raceWeekends] { return raceWeekends->RaceWeekendBundlesReady(); }, Limit(), held);
        if (!*held) {
            self.FailStep("the race weekend manager", "");
            co_return;
        }
        self.EndStep();
    } else {
        self.SkipStep("no race weekend manager in this build");
    }

    // Step 13: first-run resume, the season check, the games services, the store.
    self.BeginStep(13);
    if (IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr) ftue->MigrateAndResume();
    {
        const pitlune::SessionState* state = Game::BackendSessionState();
        // Without a session state the season takes the uninitialised constant, so the comparison
        // below still has a defined value.
        const int32_t userSeason = state ? state->UserSeason : pitlune::SessionState::k_uninitialisedUserSeason;
        // Needs a season score calculator; without one the check is left out. The comparison is
        // strict: with 5 as the highest supported season, a player in season 5 goes on and one in
        // season 6 is stopped.
        if (Game::SeasonScoreCalculator() != nullptr && game.HighestSupportedSeason() < userSeason) {
            QZLogUtil::LogWarning(k_logSection, "The player's season " + std::to_string(userSeason) +
                                                    " is newer than this client supports (" +
                                                    std::to_string(game.HighestSupportedSeason()) + ").");
            QuarnScreenManager::OpenPopup(PopupNames::SeasonChangeServerDown);
            // Recorded by hand, not through FailStep, because the popup just opened already tells
            // the player why the boot ends here.
            self.m_stoppedAtStep = 13;
            self.Emit(BootStepPhase::Fail, "season " + std::to_string(userSeason) + " is newer than this client supports");
            co_return;
        }
    }
    // Not awaited, and no result is read, so the boot goes on whatever comes of this login.
    self.TryLoginToGPGS();
    self.AdvanceProgress();
    BootAnalytics::InitialiseStoreStarted("Initialising the StoreManager and waiting for it to be ready.");
    if (IStoreManager* store = Game::StoreManager()) {
        store->InitialiseStore();
        store->InitialiseObjectivesStore();
        // The purchase store runs as its own coroutine on the game, and the boot does not wait for
        // it; only the store manager's readiness decides this step.
        if (IIAPManager* iap = services.iapManager ? services.iapManager() : nullptr) game.StartCoroutine(iap->StartStore());
        co_await boot::WaitLimited([store] { return store->IsReady(); }, Limit(), held);
        if (!*held) {
            self.FailStep("the store manager", "");
            co_return;
        }
        self.EndStep();
    } else {
        self.SkipStep("no store manager in this build");
    }

    // Step 14: the web store.
    self.BeginStep(14);
    if (IWebStoreManager* webStore = Game::WebStoreManager()) {
        IRemoteConfigManager* remoteConfig = Game::RemoteConfigManager();
        // Used only for the analytics text. The web store does not get these settings from here,
        // so the "{}" fallback changes nothing but the message.
        const std::string settings =
            remoteConfig ? remoteConfig->FetchedData().GetObject("WebStoreSettings").ToString() : std::string("{}");
        BootAnalytics::WebStoreInitialising("Initialising the Web Store with the following settings: " + settings + ".");
        // Each of the web store's tasks has its own full limit, so with three of them and a limit
        // of 30 seconds this step can last up to 90.
        co_await boot::RunLimited(game, webStore->Initialise(), Limit(), held);
        if (!*held) {
            self.FailStep("the web store", "");
            co_return;
        }
        BootAnalytics::WebStoreInitialised("Web Store has finished initialising.");
        co_await boot::RunLimited(game, webStore->CheckForUnclaimedPurchases(), Limit(), held);
        if (!*held) {
            self.FailStep("the web store", "");
            co_return;
        }
        BootAnalytics::WebStoreCheckedForUnclaimedPrizes(
            "Web Store has initialised and completed checking for unclaimed prizes.");
        // Both must hold. If fetching during the boot is switched off, the purchases stay
        // unclaimed here and the step ends normally.
        if (webStore->HasUnclaimedPurchases() && webStore->FetchUnclaimedPurchasesInBoot()) {
            BootAnalytics::WebStoreBeginFetchUnclaimedPrizes(
                "Web Store has initialised, detected it has unclaimed purchases and is beginning to fetch them.");
            co_await boot::RunLimited(game, webStore->FetchUnclaimedPurchases(), Limit(), held);
            if (!*held) {
                self.FailStep("the web store", "");
                co_return;
            }
            BootAnalytics::WebStoreFinishFetchUnclaimedPrizes(
                "Web Store has initialised, detected it has unclaimed purchases and has finished attempting to fetch "
                "them.");
        }
        self.EndStep();
    } else {
        self.SkipStep("no web store in this build");
    }

    // Step 15: store completion, save data, loadouts, notifications, boosts, finish; the terms.
    self.BeginStep(15);
    self.CompleteStore();
    self.UpdateSaveData();
    self.LoadLoadoutsAndCachedRewards();
    // The cast gives null both when there is no manager and when the manager is not a component;
    // in either case there is no object to switch on.
    if (auto* notifications = dynamic_cast<kiln::Component*>(Game::NotificationManager())) {
        notifications->GetGameObject().SetActive(true);
    }
    if (ICardManager* cards = Game::CardManager()) cards->InitBoostFavouritesCache();
    self.FinishBoot();
    {
        IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr;
        Save* save = CurrentSave();
        // The terms are not asked for here while the first-run flow is active or when there is no
        // save. Once opened, the popup holds the boot until the current save says they are
        // accepted; the save is looked up again each frame.
        if ((ftue == nullptr || !ftue->IsFtueRunning()) && save != nullptr && !save->AreTermsAccepted()) {
            BootAnalytics::RequestTsAndCsStarted("About to start requesting Terms and Conditions agreement.");
            QuarnScreenManager::OpenPopup(PopupNames::TermsAndConditionsPopup);
            // Step 16 reads this to report the agreement only if it was asked for in this step.
            self.m_termsPopupOpened = true;
            // The player's answer: no limit.
            while (CurrentSave() == nullptr || !CurrentSave()->AreTermsAccepted()) co_await kiln::WaitForNextFrame();
        }
    }
    self.EndStep();

    // Step 16: the screens settle.
    self.BeginStep(16);
    if (self.m_termsPopupOpened) BootAnalytics::RequestTsAndCsCompleted("Terms and Conditions successfully agreed to.");
    // Real time, so a changed or paused time scale does not stretch the delay. The screens' flag
    // is first read after it.
    co_await kiln::WaitForSecondsRealtime(setup.settings.screenSettleSeconds);
    BootAnalytics::WaitingForScreensToBeReady("Waiting for flag WaitingForScreens to be false.");
    co_await boot::WaitLimited([] { return !GestureController::WaitingForScreens(); }, Limit(), held);
    if (!*held) {
        self.FailStep("the screen manager", "");
        co_return;
    }
    BootAnalytics::AllScreensNowReady("WaitingForScreens now false, all screens now ready.");
    self.EndStep();

    // Step 17: the region sunset (waits on the player, without limit).
    self.BeginStep(17);
    // Puts back what step 0 raised, now that the loading steps are over.
    if (services.setBackgroundLoadingPriorityHigh) services.setBackgroundLoadingPriorityHigh(false);
    {
        // A copy, so the date stays the same across the wait on the popup even if the
        // configuration changes meanwhile.
        const QZRemoteConfig::GameRemoteConfigSave config = Game::RemoteConfig().Current();
        const base::DateTime now = Game::ServerTime();
        // With 30 warning days, a sunset 29 days ahead brings the warning and one exactly 30 days
        // ahead does not. A sunset already past brings it too. The time is the server's, not the
        // device's.
        if (config.IsRegionSunset && now.AddDays(setup.settings.sunsetWarningDays) > config.RegionSunsetDate) {
            if (GameErrorHandler* errors = game.ErrorHandler()) co_await errors->ShowSunsetWarningPopupRoutine(config.RegionSunsetDate);
        }
    }
    self.EndStep();

    // Step 18: loaded.
    self.BeginStep(18);
    // Both flags are set before the event goes out, so a listener that reads them already sees a
    // loaded game.
    Game::IsLoaded = true;
    Game::IsRestarting = false;
    EventRouter::Global().RoutePersistentEvent(BootCodes::BOOT_GameStarted);
    {
        IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
        BootAnalytics::TrackBootFinished(flags ? flags->AsFeatureFlagsManager() : nullptr,
                                         "Boot finished and Game now officially started.");
    }
    co_await kiln::WaitForNextFrame();
    self.EndStep();

    // Step 19: the end.
    self.BeginStep(19);
    if (QuarnBackend* backend = Backend()) backend->SetRestrictMaxRequestRequeue(false);
    // Reported first, then cleared and saved, so that a later boot from this save does not report
    // the same race again.
    if (Save* save = CurrentSave(); save != nullptr && save->m_hadUnresolvedRace) {
        BootAnalytics::TrackPlayerUnresolvedRace(
            "Detected that a player had an unresolved race.  Sending information to Analytics.");
        save->m_hadUnresolvedRace = false;
        SaveManager::Save();
    }
    self.m_sequenceFinished = true;
    self.EndStep();
    // Steps run from 0 to 19, so -1 marks that none is in progress.
    self.m_currentStep = -1;
}

}  // namespace pitlune
