#include "features/clubs/module/ClubRows.h"

#include "app/game/Game.h"
#include "app/core/QuarnCore.h"
#include "analytics/GameAnalyticsCollector.h"
#include "app/game/GameBuildContext.h"
#include "app/game/GameSetup.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/LoginManager.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/rest/RestText.h"
#include "backend/sync/SessionState.h"
#include "platform/social/consent/AgeStrategies.h"
#include "platform/social/consent/ConsentManager.h"
#include "base/DurableFile.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "features/club_chat/chat/ClubChatManager.h"
#include "features/club_chat/chat/ClubMemberCache.h"
#include "features/club_chat/chat/QZClubChatNetworkHandler.h"
#include "features/club_chat/chat/ClubChatTextFilters.h"
#include "features/club_chat/module/ClubTournamentRow.h"
#include "features/clubs/module/ClubUiRow.h"
#include "features/clubs/game/ClubManagerReporting.h"
#include "features/clubs/game/QZClubChatAnalyticsCollector.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/game/QZClubNetworkRequestHandler.h"
#include "features/clubs/inbox/ClubsInboxManager.h"
#include "features/clubs/socket/ServerDetails.h"
#include "features/collection/powerups/PowerUpsManager.h"
#include "features/progression/objectives/ObjectivesManager.h"
#include "features/season/SeriesList.h"
#include "foundation/QZCoroutineScheduler.h"
#include "foundation/RouterSubscription.h"
#include "foundation/logging/QZLogUtil.h"
#include "foundation/text/LanguageProfanityManager.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>

namespace pitlune {
namespace {

namespace Chat = Quarn::Clubs::Chat;
using QZ::Clubs::GameSocketEndpoint;
using Quarn::SocketNetwork::GameSocketManager;

constexpr std::string_view kClubRowsSection = "ClubRows";

// The rows' routines start and stop on the engine's shared runner, as the game's scheduler's
// do, through a scheduler each row owns: the game drops its own scheduler before its rows, and
// these managers stop their routines as they go.
std::shared_ptr<ICoroutineScheduler> RowScheduler() { return std::make_shared<QZCoroutineScheduler>(); }

Save* CurrentSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

// Queued for the save manager's disk thread: a row's change never makes the frame wait.
void WriteSave() {
    if (CurrentSave() != nullptr) SaveManager::SaveLocalAsync(SaveManager::k_saveName);
}

double RealSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QZ::Clubs::QZClubManager* ClubManager();

// The versions the socket servers read in each URL, as the REST headers carry them: the app's
// "<major>.<minor>.00" (none when the bundle's version has no such form; the REST header is then
// left out too) and the login manager's data version.
std::string SocketAppVersion() {
    try {
        return rest::SafeAppVersion(QuarnCore::GetBundleVersion());
    } catch (const std::invalid_argument& error) {
        QZLogUtil::LogError(kClubRowsSection, std::string("No app version in the socket URL: ") + error.what());
        return std::string();
    }
}

int32_t SocketDataVersion() {
    Game* game = Game::Instance();
    const LoginManager* login = game != nullptr ? game->GetGameObject().GetComponentInChildren<LoginManager>(true) : nullptr;
    return login != nullptr ? login->DataVersion() : 0;
}

// The socket servers take the player's bearer token in each URL and the chat server the player's
// club; both are read when a socket is made, from the game's backend and club manager then.
void FillCredentials(QZ::Clubs::QZGameServerDetails& details) {
    details.credentials = [] {
        const GameSetup& setup = Game::Setup();
        QuarnBackend* backend = setup.backend ? setup.backend() : nullptr;
        return QZ::Clubs::SocketCredentials{backend != nullptr ? backend->UserToken() : std::string(), SocketAppVersion(),
                                            SocketDataVersion()};
    };
    if (auto* chat = dynamic_cast<QZ::Clubs::QZClubChatGameServerDetails*>(&details)) {
        chat->clubId = []() -> std::optional<base::Guid> {
            const QZ::Clubs::QZClubManager* clubs = ClubManager();
            if (clubs == nullptr || !clubs->IsUserInClub()) return std::nullopt;
            return clubs->ClubId();
        };
    }
}

// The websocket endpoints from the design file; a missing or bad file leaves the table empty
// (logged), so no socket is made and the chat stays closed.
std::map<GameSocketEndpoint, std::shared_ptr<const Quarn::SocketNetwork::IWebsocketServerDetails>> Endpoints(
    const std::string& file) {
    std::map<GameSocketEndpoint, std::shared_ptr<const Quarn::SocketNetwork::IWebsocketServerDetails>> table;
    if (file.empty()) return table;
    const std::optional<std::string> text = base::ReadWholeFile(file);
    if (!text) {
        QZLogUtil::LogError(kClubRowsSection, "The socket endpoint table " + file + " could not be read.");
        return table;
    }
    try {
        for (const auto& [endpoint, details] : QZ::Clubs::ReadEndpointTable(*text, "game_sockets.json")) {
            FillCredentials(*details);
            table[endpoint] = details;
        }
    } catch (const std::exception& error) {
        QZLogUtil::LogError(kClubRowsSection, std::string("The socket endpoint table was refused: ") + error.what());
    }
    return table;
}

// Row 27: the game's club manager with the websocket manager the club and chat sockets share,
// its own scheduler for its per-frame routine, the routine that ticks the live sockets, and the
// club reporting (its reports sent on the manager's request road, its file in the player's
// save folder).
struct ClubManagerParts {
    std::shared_ptr<ICoroutineScheduler> scheduler = RowScheduler();
    std::shared_ptr<GameSocketManager> sockets;
    std::unique_ptr<QZ::Clubs::QZClubManager> manager;
    std::unique_ptr<Quarn::Clubs::Reporting::ClubManagerReporting> reporting;
    kiln::Coroutine pump;

    ~ClubManagerParts() {
        if (!pump.IsEmpty()) scheduler->Stop(pump);
        reporting.reset();
        manager.reset();
    }
};

// The parts of the latest row 27 made; the game's current row is asked for them by its manager.
std::weak_ptr<ClubManagerParts>& LatestClubManagerParts() {
    static std::weak_ptr<ClubManagerParts> latest;
    return latest;
}

kiln::Task PumpSockets(std::weak_ptr<GameSocketManager> weak);

std::shared_ptr<GameSocketManager> MakeSockets(const ClubRowsSettings& settings) {
    Quarn::SocketNetwork::GameWebSocketSettings socketSettings;
    socketSettings.caFile = settings.caFile;
    auto sockets = std::make_shared<GameSocketManager>(socketSettings);
    sockets->FillAvailableEndpoints(Endpoints(settings.socketEndpointsFile));
    return sockets;
}

std::optional<pitlune::ClubInformationCache> ReadInformationCache() {
    const Save* save = CurrentSave();
    return save != nullptr ? pitlune::ClubInformationCache::FromSave(save->m_clubInformationCache) : std::nullopt;
}

void WriteInformationCache(const std::optional<pitlune::ClubInformationCache>& cache) {
    Save* save = CurrentSave();
    if (save == nullptr) return;
    if (!cache) {
        if (save->m_clubInformationCache.IsNull()) return;
        save->m_clubInformationCache = base::JsonText();
        WriteSave();
        return;
    }
    if (pitlune::ClubInformationCache::StoreInSave(save->m_clubInformationCache, *cache)) WriteSave();
}

QuarnBackend* Backend() {
    const GameSetup& setup = Game::Setup();
    return setup.backend ? setup.backend() : nullptr;
}

// A whole number in [low, high], both included, from one generator of the row (the delay of
// the league's end sync; the engine has no random source of its own).
int32_t RandomBetween(int32_t low, int32_t high) {
    static std::mt19937 generator{std::random_device{}()};
    if (high <= low) return low;
    return std::uniform_int_distribution<int32_t>(low, high)(generator);
}

// What the club league reads of the game; the club manager adds the membership and its own
// request road.
ClubLeaguesServices LeagueServices(const std::shared_ptr<ICoroutineScheduler>& scheduler) {
    ClubLeaguesServices s;
    s.isRequestActiveOrQueued = [](const std::string& path) {
        QuarnBackend* backend = Backend();
        return backend != nullptr && backend->IsRequestActiveOrQueued(path);
    };
    s.abandonFirstRequestWithUrl = [](const std::string& path, bool failImmediately) {
        QuarnBackend* backend = Backend();
        return backend != nullptr && backend->AbandonFirstRequestWithURL(path, failImmediately);
    };
    s.serverTime = [] { return Game::ServerTime(); };
    s.gameExists = [] { return Game::Instance() != nullptr; };
    s.randomRange = RandomBetween;
    s.cacheExhibitionIndex = [](int32_t index) {
        if (Save* save = CurrentSave(); save != nullptr && save->m_cachedExhibitionIndex != index) {
            save->m_cachedExhibitionIndex = index;
            WriteSave();
        }
    };
    s.playerId = [] {
        const Save* save = CurrentSave();
        return save != nullptr ? save->m_quarnId : std::string();
    };
    s.scheduler = scheduler.get();
    return s;
}

// The inbox reads the save at each use; before one is loaded it works on an empty one that is
// never written.
Save& InboxSave() {
    static Save spare;
    Save* save = CurrentSave();
    return save != nullptr ? *save : spare;
}

// What the clubs inbox reads of the game; the club manager adds the membership and its road.
// Not filled: the analytics collector.
QZ::Clubs::ClubsInboxServices InboxServices(const std::shared_ptr<ICoroutineScheduler>& scheduler) {
    QZ::Clubs::ClubsInboxServices s;
    s.serverTime = [] { return Game::ServerTime(); };
    s.save = InboxSave;
    s.saveNow = WriteSave;
    s.currentPitPass = [] {
        std::shared_ptr<PitPassDTO> pass;
        return Game::TryGetCurrentPitPass(pass) ? pass : nullptr;
    };
    s.scheduler = scheduler.get();
    s.canAccessClubInboxUserMessages = PlayerMayUseClubChat;
    return s;
}

// What the club manager reaches of the game. Not filled, as their owners are not reachable
// from here or not built: the first-run flow's clubs step (the analytics collector fills the
// manager's analytics hooks itself). The screens and popups are the screen
// manager's, by name, as the club screens reach them. The league and the inbox are the
// manager's own.
QZ::Clubs::QZClubManagerServices ClubManagerServices(const std::shared_ptr<ICoroutineScheduler>& scheduler) {
    QZ::Clubs::QZClubManagerServices s;
    std::weak_ptr<ICoroutineScheduler> weak = scheduler;
    s.startCoroutine = [weak](kiln::Task routine) {
        auto runner = weak.lock();
        return runner ? runner->Start(std::move(routine)) : kiln::Coroutine{};
    };
    s.stopCoroutine = [weak](kiln::Coroutine handle) {
        if (auto runner = weak.lock(); runner && !handle.IsEmpty()) runner->Stop(handle);
    };
    s.serverTime = [] { return Game::ServerTime(); };
    s.playerId = [] {
        const Save* save = CurrentSave();
        return save != nullptr ? base::Guid::TryParse(save->m_quarnId).value_or(base::Guid()) : base::Guid();
    };
    s.systemLanguage = []() -> std::optional<std::string> {
        std::string language = Quarn::Clubs::ClubModel::GetDefaultLocale();
        if (language.empty()) return std::nullopt;
        return language;
    };
    s.currentDivision = [] {
        const SessionState* state = Game::BackendSessionState();
        return state != nullptr ? state->CurrentDivision : 0;
    };
    s.setLoadoutSlotsUnlocked = [](int32_t slots) {
        if (SessionState* state = Game::BackendSessionState()) state->LoadoutSlotsUnlocked = slots;
    };
    s.clubsEnabled = [] {
        IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
        return flags != nullptr && flags->IsFeatureEnabled(FeatureFlagKey::ClubsEnabled);
    };
    const clubs_ui::ClubUiServices screens = MakeGameClubUiServices();
    s.openPopup = screens.openPopup;
    s.closePopup = screens.closePopup;
    s.goToScreen = [go = screens.goToScreen](const std::string& screen) { go(screen, {}); };
    s.readInformationCache = ReadInformationCache;
    s.writeInformationCache = WriteInformationCache;
    // A series win's reputation: the current series' win reputation after the reputation
    // power-up, as the series panel shows it; the power-up's part is taken off again for the
    // analytics report.
    s.seriesWinReputation = [] {
        const auto* list = dynamic_cast<const SeriesList*>(Game::SeriesList());
        const Series* series = list != nullptr ? list->CurrentSeries(false) : nullptr;
        if (series == nullptr) return 0;
        int64_t gained = series->WinRep;
        if (const auto* powerUps = dynamic_cast<const PowerUpsManager*>(Game::PowerUpsManager()))
            powerUps->TryBuff(PowerUpType::PowerUpReputation, static_cast<int64_t>(series->WinRep), gained);
        return static_cast<int32_t>(std::clamp<int64_t>(gained, 0, INT32_MAX));
    };
    s.withoutReputationPowerUp = [](int32_t gained) {
        int64_t base = gained;
        if (const auto* powerUps = dynamic_cast<const PowerUpsManager*>(Game::PowerUpsManager()))
            powerUps->TryDeBuff(PowerUpType::PowerUpReputation, static_cast<int64_t>(gained), base);
        return static_cast<int32_t>(std::clamp<int64_t>(base, 0, INT32_MAX));
    };
    s.currentSeriesIndex = [] {
        const auto* list = dynamic_cast<const SeriesList*>(Game::SeriesList());
        return list != nullptr ? list->CurrentSeriesIndex() : 0;
    };
    s.league = LeagueServices(scheduler);
    s.makeClubsInboxManager = [scheduler](QZ::Clubs::QZClubManager& clubs, IRequestHandler& road) {
        return std::shared_ptr<IClubsInboxManager>(QZ::Clubs::MakeOwnedClubsInbox(clubs, road, InboxServices(scheduler)));
    };
    return s;
}

std::shared_ptr<IQZClubManager> MakeClubManager(const ClubRowsSettings& settings) {
    auto parts = std::make_shared<ClubManagerParts>();
    parts->sockets = MakeSockets(settings);
    parts->manager = EventSubscriberDisposable::Create<QZ::Clubs::QZClubManager>(
        parts->sockets, std::make_shared<QZ::Clubs::QZClubNetworkRequestHandler>(), ClubManagerServices(parts->scheduler));
    parts->pump = parts->scheduler->Start(PumpSockets(parts->sockets));
    const kiln::Engine* engine = kiln::Engine::TryCurrent();
    std::string folder = engine != nullptr ? engine->GetApplication().GetPersistentDataPath() : std::string(".");
    parts->reporting = std::make_unique<Quarn::Clubs::Reporting::ClubManagerReporting>(
        std::move(folder), [] { return Game::ServerTime(); }, &parts->manager->ManagersRequestRoad());
    LatestClubManagerParts() = parts;
    return std::shared_ptr<IQZClubManager>(parts, parts->manager.get());
}

QZ::Clubs::QZClubManager* ClubManager() { return dynamic_cast<QZ::Clubs::QZClubManager*>(Game::QZClubManager()); }

// Everything row 28 makes: the socket manager the club and chat sockets share, and the chat's
// parts in the order they depend on each other (destroyed in reverse). The socket manager's
// live sockets are ticked once per frame by a routine of the row's own.
struct ChatParts {
    std::shared_ptr<ICoroutineScheduler> scheduler = RowScheduler();
    std::shared_ptr<GameSocketManager> sockets;
    Chat::ClubChatMessageHandlerFactory factory{EventRouter::Global()};
    std::unique_ptr<Chat::ClubChatMessagesStorage> storage;
    std::unique_ptr<Chat::QZClubChatMessagesProvider> provider;
    Chat::ClubChatMessageHistorySynchroniser synchroniser;
    Chat::QZClubChatNetworkHandler rest;
    Chat::FunctionCooldownCalculator cooldown = Chat::FunctionCooldownCalculator::Game();
    std::unique_ptr<Chat::ClubChatSocketManager> socket;
    std::unique_ptr<Chat::QZClubChatNotificationMessagesHandler> notifications;
    std::unique_ptr<Chat::ClubChatManager> manager;
    kiln::Coroutine pump;

    ~ChatParts() {
        if (!pump.IsEmpty()) scheduler->Stop(pump);
        manager.reset();
        notifications.reset();
        socket.reset();
    }
};

// Ends by itself once the row is gone.
kiln::Task PumpSockets(std::weak_ptr<GameSocketManager> weak) {
    while (const std::shared_ptr<GameSocketManager> sockets = weak.lock()) {
        if (kiln::Engine* engine = kiln::Engine::TryCurrent()) sockets->Update(engine->GetTime().GetUnscaledDeltaTime());
        co_await kiln::WaitForNextFrame();
    }
}

std::shared_ptr<ClubChatGraph> MakeChatGraph(GameBuildContext& context, const ClubRowsSettings& settings) {
    auto parts = std::make_shared<ChatParts>();
    // The club manager (row 27) owns the shared socket manager and ticks it; without it the
    // chat makes and ticks its own.
    auto* clubs = dynamic_cast<QZ::Clubs::QZClubManager*>(context.Row<27>());
    if (clubs != nullptr) parts->sockets = std::dynamic_pointer_cast<GameSocketManager>(clubs->GameSocketManager());
    const bool ownSockets = parts->sockets == nullptr;
    if (ownSockets) parts->sockets = MakeSockets(settings);

    Chat::QZClubChatMessagesPersistentStorage::Save lastSeen;
    lastSeen.lastSeenChatMessageId = [] {
        const Save* save = CurrentSave();
        return save != nullptr ? save->m_lastSeenChatMessageId : base::Guid();
    };
    lastSeen.storeLastSeenChatMessageIdAndSave = [](const base::Guid& id) {
        if (Save* save = CurrentSave()) {
            save->m_lastSeenChatMessageId = id;
            WriteSave();
        }
    };
    parts->storage =
        Chat::ClubChatMessagesStorage::MakeDefault(std::make_shared<Chat::QZClubChatMessagesPersistentStorage>(lastSeen));
    // Members are known from the club's notifications and live events.
    parts->provider =
        std::make_unique<Chat::QZClubChatMessagesProvider>(*parts->storage, std::make_shared<Chat::ClubMemberCache>());

    const ICurrentTimeProvider& time = context.TimeProvider();
    ICoroutineScheduler& scheduler = *parts->scheduler;
    parts->socket = EventSubscriberDisposable::Create<Chat::ClubChatSocketManager>(
        parts->factory, *parts->sockets, GameSocketEndpoint::ClubChat, scheduler, time, RealSeconds,
        context.MakeLogger("ClubChatSocketManager"), Chat::ClubChatSocketManager::Settings{});
    // The notification pages are asked for over the club socket, which row 27 owns.
    Chat::QZClubChatNotificationMessagesHandler::ClubSocketSend clubSend;
    if (clubs != nullptr) {
        clubSend = [clubs](int32_t type, const nlohmann::ordered_json& payload) {
            if (!clubs->Socket().SocketConnected()) return false;
            clubs->SendSocketMessage(type, payload);
            return true;
        };
    }
    parts->notifications = EventSubscriberDisposable::Create<Chat::QZClubChatNotificationMessagesHandler>(
        *parts->storage, *parts->provider, parts->synchroniser, std::move(clubSend),
        time, context.MakeLogger("QZClubChatNotificationMessagesHandler"), Chat::ClubChatManagerConfig{});

    Chat::ChatBanSave ban;
    ban.chatBlocked = [] {
        const Save* save = CurrentSave();
        return save != nullptr && save->m_chatBlocked;
    };
    ban.storeChatBlockedAndSave = [](bool blocked) {
        if (Save* save = CurrentSave()) {
            save->m_chatBlocked = blocked;
            WriteSave();
        }
    };
    // The club state comes from the club manager (row 27; without it the gate counts the
    // player as out of a club); the age gate is the consent flow's age rule.
    Chat::ClubStateProvider clubState;
    if (clubs != nullptr) {
        clubState.isUserInClub = [clubs] { return clubs->IsUserInClub(); };
        clubState.clubId = [clubs] { return clubs->ClubId(); };
    }
    parts->manager = EventSubscriberDisposable::Create<Chat::ClubChatManager>(
        Chat::ClubChatManager::Collaborators{*parts->storage, parts->rest, *parts->socket, std::move(clubState),
                                             *parts->notifications, parts->synchroniser, *parts->provider, time,
                                             parts->cooldown, scheduler, context.MakeLogger("ClubChatManager"),
                                             std::move(ban), Chat::ChatAgeGate(PlayerMayUseClubChat)},
        Chat::ClubChatManagerConfig{});
    if (ownSockets) parts->pump = scheduler.Start(PumpSockets(parts->sockets));

    auto graph = std::make_shared<ClubChatGraph>();
    graph->manager = std::shared_ptr<IClubChatManager>(parts, parts->manager.get());
    graph->socketManager = std::shared_ptr<ISocketManager>(parts, parts->socket.get());
    return graph;
}

// Row 29: the chat's counters in the save and its analytics events, fed from the chat's own
// events. The events go out through the game's analytics collector, which adds the club's
// standard keys; without one they are counted in the save only.
class ChatAnalyticsRow final : public IClubChatAnalyticsCollector {
public:
    ChatAnalyticsRow() : m_collector(Services()) {
        using Handler2 = EventRouter::Handler2;
        m_message = RouterSubscription(EventRouter::Global(),
                                       Handler2([this](EventValue, const EventParameter& payload) { OnMessage(payload); }),
                                       std::vector<EventValue>{Chat::ChatEventCode::Chat_ChatMessageReceived});
        m_ban = RouterSubscription(EventRouter::Global(),
                                   Handler2([this](EventValue, const EventParameter& payload) {
                                       m_collector.OnPlayerBanStatusChanged(payload);
                                   }),
                                   std::vector<EventValue>{Chat::ChatEventCode::PlayerBanStatusChanged});
    }

    Quarn::Clubs::QZClubChatAnalyticsCollector& Collector() { return m_collector; }

private:
    static Quarn::Clubs::QZClubChatAnalyticsServices Services() {
        Quarn::Clubs::QZClubChatAnalyticsServices services;
        services.serverTime = [] { return Game::ServerTime(); };
        services.save = CurrentSave;
        services.persistSave = WriteSave;
        services.logEvent = SendChatEvent;
        return services;
    }
    static void SendChatEvent(const std::string& name, const Payload& parameters) {
        auto* collector = dynamic_cast<Quarn::Analytics::GameAnalyticsCollector*>(Game::Setup().analyticsCollector.get());
        if (collector == nullptr) return;
        if (name == "Clubs.Chat.Message") {
            const Save* save = CurrentSave();
            const auto type = parameters.find("MessageType");
            if (save != nullptr && type != parameters.end() && type->is_string()) {
                collector->ChatMessageSent(save->m_quarnId, type->get<std::string>());
            }
        } else if (name == "Clubs.Chat.Banned") {
            collector->OnPlayerChatBanStatus(true);
        } else if (name == "Clubs.ChatOpen") {
            collector->OpenedClubChat();
        }
    }
    void OnMessage(const EventParameter& payload) {
        if (const auto* entry = std::any_cast<Chat::ChatEntryPtr>(&payload); entry && *entry) {
            m_collector.OnChatMessageReceived((*entry)->QuarnId,
                                              static_cast<QZ::Clubs::QZChatMessageType>((*entry)->ClubChatMessageType));
        }
    }

    Quarn::Clubs::QZClubChatAnalyticsCollector m_collector;
    RouterSubscription m_message;
    RouterSubscription m_ban;
};

}  // namespace

void ClubChatOverlayOpened() {
    if (auto* row = dynamic_cast<ChatAnalyticsRow*>(Game::ChatAnalyticsCollector())) row->Collector().OnScreenTransitionIn(true);
}

namespace {

// The sync hands each part to a receiver; these forward it to the row's manager.
class ClubChatSyncReceiver final : public ISyncClubChat {
public:
    explicit ClubChatSyncReceiver(Chat::ClubChatManager& manager) : m_manager(manager) {}
    void ParseSyncResponse(bool chatAvailable, int32_t maxMessageLength,
                           const std::shared_ptr<Chat::DTOs::ClubChatPlayerDataObject>& data) override {
        m_manager.ParseSyncResponse(chatAvailable, maxMessageLength, data);
    }

private:
    Chat::ClubChatManager& m_manager;
};

class ClubsSyncReceiver final : public ISyncClubs {
public:
    explicit ClubsSyncReceiver(QZ::Clubs::QZClubManager& manager) : m_manager(manager) {}
    void ReceiveClubsConfig(const std::shared_ptr<QZ::Clubs::ClubsConfigObject>& config) override {
        m_manager.ReceiveClubsConfig(config);
    }
    void ProcessClubServerResponse(const std::shared_ptr<QZ::Clubs::QZClub>& club) override {
        m_manager.ProcessClubServerResponse(club);
    }

private:
    QZ::Clubs::QZClubManager& m_manager;
};

class ObjectivesSyncReceiver final : public ISyncObjectives {
public:
    explicit ObjectivesSyncReceiver(Objectives::ObjectivesManager& manager) : m_manager(manager) {}
    void HandleSyncResponse(const std::shared_ptr<ObjectiveSyncDTO>& sync) override { m_manager.HandleSyncResponse(sync); }

private:
    Objectives::ObjectivesManager& m_manager;
};

class TournamentsSyncReceiver final : public ISyncClubTournaments {
public:
    explicit TournamentsSyncReceiver(ClubTournamentRow& row) : m_row(row) {}
    void ParseTournament(const std::shared_ptr<ClubTournamentInfoDTO>& info) override {
        if (info) m_row.ParseTournament(*info);
    }

private:
    ClubTournamentRow& m_row;
};

// "inbox N messages, M unseen; league: exhibition <id> running|ended|none, position P".
std::string DescribeInboxAndLeague(QZ::Clubs::QZClubManager& clubs) {
    std::string text;
    if (const QZ::Clubs::QZClubsInboxManager* inbox = QZ::Clubs::InboxManager(clubs)) {
        text = "inbox " + std::to_string(inbox->ActiveMessageCount()) + " messages, " +
               std::to_string(inbox->GetUnseenClubsMessages()) + " unseen";
    } else {
        text = "no inbox";
    }
    const ClubLeaderboardManager* league = clubs.LeaguesManager();
    if (league == nullptr) return text + "; no league";
    std::string exhibition = "none";
    if (league->Exhibition) {
        exhibition = league->Exhibition->id.value_or(std::string()) + (league->IsExhibitionRunning() ? " running" : " ended");
    }
    return text + "; league: exhibition " + exhibition + ", position " + std::to_string(league->GetUserClubPosition());
}

Chat::ClubChatManager* ChatManager() { return dynamic_cast<Chat::ClubChatManager*>(Game::ClubChatManager()); }

}  // namespace

void RegisterClubRows(GameRowFactories& factories, ClubRowsSettings settings) {
    std::string palette;
    if (!settings.socketEndpointsFile.empty())
        palette = (std::filesystem::path(settings.socketEndpointsFile).parent_path() / "club_badge_palette.json").string();
    UseGameClubScreens(std::move(palette));
    factories.Register<27>([settings](GameBuildContext&) { return MakeClubManager(settings); });
    factories.Register<29>([](GameBuildContext&) { return std::make_shared<ChatAnalyticsRow>(); });
    // The profanity manager reads its word lists on its first check, in the player's language.
    factories.Register<30>([](GameBuildContext&) {
        return std::make_shared<Quarn::Profanity::LanguageProfanityManager>(Quarn::Profanity::EngineTextResources(),
                                                                            [] { return Quarn::Clubs::ClubModel::GetDefaultLocale(); });
    });
}

std::shared_ptr<ClubChatGraph> MakeClubChatGraph(GameBuildContext& context, const ClubRowsSettings& settings) {
    return MakeChatGraph(context, settings);
}

const Chat::IClubChatMessageTextFilter& ClubChatTextFilter() {
    static const Chat::QZClubChatMessageTextProfanityFilter filter([] { return Game::ProfanityManager(); });
    return filter;
}

void TakeClubDivisionData(const base::WireRecordArray<ClubDivisionDataDTO>& divisions) {
    if (QZ::Clubs::QZClubManager* clubs = ClubManager()) clubs->SetClubDivisionDataFromContentLatest(divisions);
}

void ConnectClubSync(SyncReceivers& receivers) {
    if (QZ::Clubs::QZClubManager* clubs = ClubManager()) receivers.clubs = std::make_shared<ClubsSyncReceiver>(*clubs);
    if (Chat::ClubChatManager* chat = ChatManager()) receivers.clubChat = std::make_shared<ClubChatSyncReceiver>(*chat);
    if (auto* objectives = dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager())) {
        receivers.objectives = std::make_shared<ObjectivesSyncReceiver>(*objectives);
    }
    if (auto* tournaments = dynamic_cast<ClubTournamentRow*>(Game::ClubTournamentManager())) {
        receivers.clubTournaments = std::make_shared<TournamentsSyncReceiver>(*tournaments);
    }
}

Quarn::Clubs::Reporting::ClubManagerReporting* GameClubReporting() {
    const std::shared_ptr<ClubManagerParts> parts = LatestClubManagerParts().lock();
    QZ::Clubs::QZClubManager* current = ClubManager();
    return parts != nullptr && current != nullptr && parts->manager.get() == current ? parts->reporting.get() : nullptr;
}

bool PlayerMayUseClubChat() {
    const std::shared_ptr<IAgeRestrictions> restrictions =
        ConsentManager::Exists() ? ConsentManager::Get()->AgeRestrictions() : nullptr;
    return ConsentManagementExtensions::CanAccessClubChat(restrictions.get());
}

namespace {

// The reporting the club manager holds: whether its reports reach the server, what the
// player has reported, and whether its save file sits in the player's data folder.
std::string DescribeReporting(const Quarn::Clubs::Reporting::ClubManagerReporting* reporting) {
    if (reporting == nullptr) return "none";
    const kiln::Engine* engine = kiln::Engine::TryCurrent();
    const std::string folder = engine != nullptr ? engine->GetApplication().GetPersistentDataPath() : std::string(".");
    std::error_code error;
    const bool saved = std::filesystem::exists(reporting->SavePath(), error);
    return std::string(reporting->SendsReports() ? "reports sent through the club manager's road" : "reports not sent") + ", " +
           std::to_string(reporting->ClubsReportedCount()) + " clubs and " + std::to_string(reporting->PlayersReportedCount()) +
           " players reported, save file " + (reporting->SavePath().rfind(folder, 0) == 0 ? "in the data folder" : "elsewhere") +
           (saved ? " (written)" : " (none yet)");
}

}  // namespace

std::vector<std::string> DescribeClubRows(const SyncReceivers& r) {
    std::string rows;
    auto add = [](std::string& names, const char* name, bool present) {
        if (present) names += (names.empty() ? "" : ", ") + std::string(name);
    };
    add(rows, "club chat", ChatManager() != nullptr);
    add(rows, "chat analytics", dynamic_cast<ChatAnalyticsRow*>(Game::ChatAnalyticsCollector()) != nullptr);
    add(rows, "club tournaments", dynamic_cast<ClubTournamentRow*>(Game::ClubTournamentManager()) != nullptr);
    add(rows, "objectives", dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager()) != nullptr);
    std::string receivers;
    add(receivers, "club chat", r.clubChat != nullptr);
    add(receivers, "objectives", r.objectives != nullptr);
    add(receivers, "club tournaments", r.clubTournaments != nullptr);
    std::vector<std::string> lines{"club rows: " + (rows.empty() ? std::string("none") : rows),
                                   "club sync receivers: " + (receivers.empty() ? std::string("none") : receivers)};
    if (QZ::Clubs::QZClubManager* clubs = ClubManager()) {
        lines.push_back(std::string("club manager: ") + (clubs->IsUserInClub() ? "in club " + clubs->ClubId().ToString() : "in no club") +
                        ", sync receiver " + (r.clubs != nullptr ? "set" : "not set") + ", socket " +
                        (clubs->Socket().SocketConnected() ? "open" : "closed"));
        lines.push_back("club inbox and league: " + DescribeInboxAndLeague(*clubs));
        lines.push_back("club reporting: " + DescribeReporting(GameClubReporting()));
    }
    if (Chat::ClubChatManager* chat = ChatManager()) {
        lines.push_back(std::string("club chat: service ") + (chat->ChatServiceAvailable() ? "available" : "unavailable") +
                        ", " + std::to_string(chat->MaxMessageLength()) + " characters a message, player data " +
                        (chat->ChatPlayerDataObject() ? "held" : "none") + ", socket " +
                        (chat->IsSocketConnectionEstablished() ? "open" : "closed"));
    }
    if (auto* tournaments = dynamic_cast<ClubTournamentRow*>(Game::ClubTournamentManager())) {
        const auto& manager = tournaments->Manager();
        const bool real = &manager.Implementation() == &manager.Actual();
        const auto model = manager.EventModel();
        const std::string event = model && model->ClubTournament ? model->ClubTournament->Name : std::string("none");
        lines.push_back(std::string("club tournaments: ") + (real ? "the real manager" : "the dummy manager") + ", " +
                        std::to_string(tournaments->SectionsReceived()) + " sections received, event " + event);
    }
    if (auto* objectives = dynamic_cast<Objectives::ObjectivesManager*>(Game::ObjectivesManager())) {
        lines.push_back("objectives: " + std::to_string(objectives->Campaigns().size()) + " campaigns, " +
                        std::to_string(objectives->GetCurrentObjectivePoints()) + " points");
    }
    return lines;
}

}  // namespace pitlune
