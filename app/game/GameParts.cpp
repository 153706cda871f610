// The parts beside the rows, built once per game when it wakes: the error handling with its
// subscriptions, the notices, the remote-configuration applier, the season refresh outcomes and
// the profile picture cache. A step whose manager this build does not have stays an empty
// function and is skipped.

#include "app/game/Game.h"
#include "app/game/GameParts.h"
#include "app/game/GameSessionState.h"
#include "app/game/PlayerProfile.h"
#include "app/game/QZRemoteConfig.h"

#include "app/QZEventCode.h"
#include "app/content/AddressableAssetHandlingUtilities.h"
#include "app/core/QuarnCore.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "backend/persistence/SaveManager.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/rest/QuarnBackend_RESTAPI.h"
#include "engine/ContentHandle.h"
#include "engine/Engine.h"
#include "engine/content/ContentSystem.h"
#include "foundation/logging/QZLogUtil.h"
#include "ui/core/QuarnScreenManager.h"

namespace pitlune {

// A popup function in the setup takes the place of the game's own screens; m_screens is used only
// without one.
void GamePopups::ShowYesNo(const UIPopupSettings& settings, Action onYes, Action onNo, Action onClose) {
    const GameSetup& setup = Game::Setup();
    if (setup.showYesNoPopup) {
        setup.showYesNoPopup(settings, std::move(onYes), std::move(onNo), std::move(onClose));
        // Ends here because the three actions have been moved away; going on would show a second
        // popup with emptied actions.
        return;
    }
    m_screens.ShowYesNo(settings, std::move(onYes), std::move(onNo), std::move(onClose));
}

namespace {

// Null both without a save manager and without a current save, so callers need one test only.
Save* CurrentSave() { return SaveManager::HasInstance() ? SaveManager::Current() : nullptr; }

// The setup's writer comes first and then has the whole job. Without it SaveManager writes, but
// only when there is a current save; otherwise the call does nothing.
void WriteSave() {
    if (const auto& write = Game::Setup().writeSave) {
        write();
    } else if (SaveManager::HasInstance() && SaveManager::Current() != nullptr) {
        SaveManager::Save();
    }
}

QuarnBackend* BackendFacade() {
    const GameSetup& setup = Game::Setup();
    return setup.backend ? setup.backend() : nullptr;
}

// The crates palette load the game holds, one per process: a restart's new game replaces it.
struct HeldCratesPalette {
    // Kept beside the handle so that the release goes to the catalogue that made the load, even if
    // PaletteCatalogue would name another by then.
    kiln::IContentCatalogue* catalogue = nullptr;
    kiln::ContentHandle handle;
    // Can be called repeatedly: the first call empties the handle, so a second one finds nothing
    // valid and releases nothing twice.
    void Release() {
        if (handle.IsValid() && catalogue != nullptr) catalogue->Release(handle);
        handle = {};
        catalogue = nullptr;
    }
};

HeldCratesPalette& CratesPaletteHold() {
    static HeldCratesPalette held;
    return held;
}

// A catalogue function in the setup has the last word, even when it returns null; startLoad in
// BuildParts handles that. Without one, the asset utilities' own system is used.
kiln::IContentCatalogue* PaletteCatalogue() {
    const GameSetup& setup = Game::Setup();
    if (setup.contentCatalogue) return setup.contentCatalogue();
    return AddressableAssetHandlingUtilities::GetContext().system;
}

}  // namespace

// Built on the first call and kept for the life of the process, so it outlives a game that
// restarts. Its services therefore look things up when called and hold no Game instance. The
// lambda that fills them runs once, with the construction.
QZRemoteConfig& Game::RemoteConfig() {
    static QZRemoteConfig config(EventRouter::Global(), [] {
        QZRemoteConfig::Services services;
        services.currentSave = CurrentSave;
        services.writeSave = WriteSave;
        services.setLogEntriesEnabled = [](bool enabled) {
            if (QZLogUtil::HasInstance()) QZLogUtil::Get().SetLoggerEnabled(LoggerType::LogEntries, enabled);
        };
        services.setPitPassInMaintenance = [](bool inMaintenance) { Game::SetPitPassInMaintenance(inMaintenance); };
        return services;
    }());
    return config;
}

// Null when there is no session state or when it is not a GameSessionState; dynamic_cast turns a
// null pointer into null, so one test covers both.
pitlune::SessionState* Game::BackendSessionState() {
    auto* state = dynamic_cast<GameSessionState*>(s_sessionState.get());
    return state ? &state->State() : nullptr;
}

// These accessors give null until BuildParts has stored m_parts. The parts own what is returned,
// so callers test the pointer and do not delete it.
IGamePopups* Game::Popups() const { return m_parts ? m_parts->popups.get() : nullptr; }
GameErrorHandler* Game::ErrorHandler() const { return m_parts ? m_parts->errors.get() : nullptr; }
GameNoticePopups* Game::Notices() const { return m_parts ? m_parts->notices.get() : nullptr; }
GameRemoteConfigApplier* Game::RemoteConfigApplier() const { return m_parts ? m_parts->remoteConfigApplier.get() : nullptr; }
SeasonRefreshHandler* Game::SeasonRefresh() const { return m_parts ? m_parts->seasonRefresh.get() : nullptr; }
ProfilePictureCache* Game::ProfilePictures() const { return m_parts ? m_parts->pictures.get() : nullptr; }
GameSocialHooks* Game::SocialHooks() const { return m_parts ? m_parts->social.get() : nullptr; }
void Game::RefreshKilnRemoteConfig() {
    if (Game* game = Instance(); game && game->RemoteConfigHooks()) game->RemoteConfigHooks()->RefreshKilnRemoteConfig();
}

void Game::LoadCratesPalette(std::function<void()> onFinished) {
    if (m_parts) m_parts->cratesPalette->LoadCratesPalette(std::move(onFinished));
}

void Game::UnloadCratesPalette() {
    if (m_parts) m_parts->cratesPalette->UnloadCratesPalette();
}

// Reads the hold that startLoad fills. An invalid handle, before a load or after a release, gives
// null.
std::shared_ptr<kiln::Asset> Game::LoadedCratesPalette() {
    const HeldCratesPalette& held = CratesPaletteHold();
    return held.handle.IsValid() ? held.handle.Result() : nullptr;
}

std::shared_ptr<kiln::Asset> Game::CratesPalette() {
    return CratesPaletteLoader::ResolvePalette(CratesPaletteLoader::Palette::Crates, CratePaletteLoaded, LoadedCratesPalette());
}

std::shared_ptr<kiln::Asset> Game::GrandPrixPalette() {
    // The grand prix palette is not in the hold above; it comes from a source function that may be
    // unset, in which case null is passed on.
    const auto& loaded = CratesPaletteLoader::GetPaletteSources().loadedGrandPrix;
    return CratesPaletteLoader::ResolvePalette(CratesPaletteLoader::Palette::GrandPrix, GPPaletteLoaded, loaded ? loaded() : nullptr);
}

GameRemoteConfigHooks* Game::RemoteConfigHooks() const { return m_parts ? m_parts->remoteConfigHooks.get() : nullptr; }

// Fills a new GameParts locally and stores it only at the end, so the accessors never show a
// half-built set. The parts reach the managers mostly through functions handed to them here.
// Functions that call Setup() or Instance() inside look them up at each use; those copied from
// setup are fixed at this moment, so a hook set later does not reach them.
void Game::BuildParts() {
    GameSetup& setup = Setup();
    auto parts = std::make_shared<GameParts>();
    // A copy for this game: the notices write their Content into it, and the designers' settings
    // stay unchanged for the next build. Its address stays good when parts is moved at the end, as
    // the move passes on the pointer and not the object.
    parts->settings = setup.designers.popupSettings;
    // Made first, because the error handler and the notices below take a raw pointer to it.
    parts->popups = std::make_unique<GamePopups>(Row<1>());

    const auto localise = [](std::string_view key, const std::vector<std::string>& args) { return Game::Localise(key, args); };
    const auto restart = [] { Game::Restart(); };

    GameErrorHandler::Services errors;
    errors.popups = parts->popups.get();
    errors.settings = &parts->settings;
    errors.router = &EventRouter::Global();
    errors.isLoaded = [] { return Game::IsLoaded; };
    errors.restart = restart;
    errors.lastErrorResponse = [] {
        QuarnBackend* backend = BackendFacade();
        return backend ? backend->GetLastErrorResponse()
                       : std::pair<std::optional<std::string>, std::optional<std::string>>{};
    };
    errors.userSeason = [] {
        const pitlune::SessionState* state = BackendSessionState();
        // Without a state the answer is the uninitialised marker, not a season number.
        return state ? state->UserSeason : pitlune::SessionState::k_uninitialisedUserSeason;
    };
    errors.highestSupportedSeason = [] {
        Game* game = Instance();
        return game ? game->HighestSupportedSeason() : 0;
    };
    // Left empty when the setup has no such step. The game, its SeasonRefresh part and the hook
    // are tested again on use, since the call can come much later than this one.
    if (setup.startSeasonRefresh) {
        errors.startSeasonRefresh = [] {
            Game* game = Instance();
            if (game && game->SeasonRefresh() && Setup().startSeasonRefresh) Setup().startSeasonRefresh(*game->SeasonRefresh());
        };
    }
    errors.localise = localise;
    errors.playerId = [] {
        const Save* save = CurrentSave();
        return save ? save->GetQuarnId() : std::string();
    };
    if (const auto& collector = setup.analyticsCollector) {
        // Held weakly, so the error handler does not keep the collector alive; once it is gone,
        // the two calls below do nothing.
        std::weak_ptr<Quarn::Analytics::IAnalyticsCollector> weak = collector;
        errors.logHttpErrorPopup = [weak](int32_t status, const std::string& message) {
            if (auto c = weak.lock()) c->LogHttpErrorPopup(status, message);
        };
        errors.accountDeletion.clearAnalyticsStats = [weak] {
            if (auto c = weak.lock()) c->ClearStats();
        };
    }
    errors.accountDeletion.resetLocalSave = [] {
        if (SaveManager::HasInstance()) SaveManager::ResetLocal(SaveManager::k_saveName);
    };
    errors.accountDeletion.writeSave = WriteSave;
    // The prefs are emptied first and saved second, so what is saved is the emptied state. These
    // and the engine's prefs are cleared separately, each with its own step.
    errors.accountDeletion.deleteGamePrefs = [] {
        QuarnPlayerPrefs::DeleteAll(true);
        if (Prefs* prefs = QuarnPlayerPrefs::LocalPrefs()) prefs->Save(true);
    };
    errors.accountDeletion.deleteEnginePrefs = [] {
        if (kiln::Engine* engine = kiln::Engine::TryCurrent()) engine->GetPrefs().DeleteAll();
    };
    errors.accountDeletion.deleteTokens = [] {
        QuarnBackend* backend = BackendFacade();
        // Tokens are deleted through the REST implementation only; a missing backend or another
        // implementation is passed over.
        if (auto* rest = backend ? dynamic_cast<QuarnBackend_RESTAPI*>(backend->Implementation()) : nullptr) {
            rest->DeleteTokens();
        }
    };
    errors.accountDeletion.setDefaultLoadouts = setup.features.collection.setDefaultLoadouts;
    errors.activeSceneName = [] {
        kiln::Engine* engine = kiln::Engine::TryCurrent();
        return engine ? engine->GetSceneManager().GetActiveScene().name : std::string();
    };
    errors.mainSceneName = setup.designers.mainSceneName;
    errors.clearOfflinePopupFlag = [] {
        // With the flag cleared, the next CheckOnlineStatus that finds the game offline, with no
        // other yes/no popup open, routes NetworkOffline and shows the popup again.
        if (Game* game = Instance()) game->m_isOfflinePopupOpen = false;
    };
    parts->errors = std::make_unique<GameErrorHandler>(std::move(errors));
    // Comes after the services are in place, because from here on an event can reach the handler.
    // The subscriptions are kept in the game's m_subscriptions, not in the parts.
    parts->errors->SubscribeTo(EventRouter::Global(), m_subscriptions);

    GameNoticePopups::Services notices;
    notices.popups = parts->popups.get();
    notices.settings = &parts->settings;
    notices.localise = localise;
    notices.addClubIdToRecentlyDeletedList = setup.features.clubs.addRecentlyDeletedClub;
    notices.restart = restart;
    parts->notices = std::make_unique<GameNoticePopups>(std::move(notices));

    GameRemoteConfigApplier::Targets targets;
    targets.applyLogSettings = [](std::optional<std::string> playerId, const RemoteConfigLogSettings& settings) {
        if (!QZLogUtil::HasInstance()) return;
        std::optional<std::string_view> id;
        // id only points into playerId, which lives until this lambda returns; a missing player id
        // stays missing.
        if (playerId) id = *playerId;
        QZLogUtil::Get().ApplyLogSettings(id, settings);
    };
    targets.setEnginePreference = [](const std::string& key, const std::string& value) {
        if (kiln::Engine* engine = kiln::Engine::TryCurrent()) engine->GetPrefs().SetString(key, value);
    };
    targets.currentSave = CurrentSave;
    targets.writeSave = WriteSave;
    targets.resetFrameRate = [] {
        if (Game* game = Instance()) game->ResetFrameRate();
    };
    targets.systemCountry = [] { return QuarnCore::GetSystemCountry(); };
    targets.setWebStoreSettings = setup.features.store.webStoreRemoteConfig;
    targets.setABTestsFromRemoteConfigData = [](const RemoteConfigData& data) {
        if (IABTestManager* abTests = Game::ABTestManager()) QZABTestingExtensions::SetABTestsFromRemoteConfigData(*abTests, data);
    };
    // This hook and the three after it are read from the setup at each call, so one that is set or
    // removed after the build still counts. The web-store and grand slam functions are copied and
    // do not follow such a change.
    targets.setAutomaticPitStopConfig = [](const RemoteConfigData& data) {
        if (Game::Setup().hooks.setAutomaticPitStopConfig) Game::Setup().hooks.setAutomaticPitStopConfig(data);
    };
    targets.setWhatsNewPopupConfig = [](const RemoteConfigData& data) {
        if (Game::Setup().hooks.setWhatsNewPopupConfig) Game::Setup().hooks.setWhatsNewPopupConfig(data);
    };
    targets.createWhatsNewDynamicConfig = [](const RemoteConfigData& data) {
        if (Game::Setup().hooks.createWhatsNewDynamicConfig) Game::Setup().hooks.createWhatsNewDynamicConfig(data);
    };
    targets.setRecommendedTeamScoreConfig = [](const RemoteConfigData& data) {
        if (Game::Setup().hooks.setRecommendedTeamScoreConfig) Game::Setup().hooks.setRecommendedTeamScoreConfig(data);
    };
    // The grand slam's keys (enabled, results and their poll) go to its manager.
    targets.setGrandSlamRemoteConfigValues = setup.features.raceEvents.grandSlamRemoteConfig;
    parts->remoteConfigApplier = std::make_unique<GameRemoteConfigApplier>(std::move(targets));

    SeasonRefreshHandler::Services season;
    season.currentSave = CurrentSave;
    season.writeSave = WriteSave;
    const GameFeatureHooks& features = setup.features;
    season.isScoreHubOpen = features.season.isScoreHubOpen;
    season.highestMilestoneIndex = features.season.highestMilestoneIndex;
    season.ftueInProgress = features.firstRun.inProgress;
    season.forceFinishFtueDueToSeasonChange = features.firstRun.forceFinishForSeasonChange;
    season.restart = restart;
    parts->seasonRefresh = std::make_unique<SeasonRefreshHandler>(std::move(season));

    ProfilePictureCache::Services pictures;
    pictures.dataPath = [] { return Game::DataPath(); };
    if (setup.fetchProfilePicture) {
        pictures.fetch = [](const std::string& socialId, ProfilePictureCache::PictureCallback done) {
            if (const auto& fetch = Setup().fetchProfilePicture) {
                fetch(socialId, std::move(done));
            } else {
                // Reached when the hook existed at build time but is gone now: answering with null
                // means the caller's callback still gets its call.
                done(nullptr);
            }
        };
    }
    parts->pictures = std::make_unique<ProfilePictureCache>(std::move(pictures));

    GameSocialHooks::Services social;
    social.router = &EventRouter::Global();
    social.sessionState = [] { return Game::BackendSessionState(); };
    social.clubFromPayload = setup.clubFromPayload;
    // Row 39's wrapper takes the switch as a step of the game (IGameRow::SwitchImplementation).
    social.setCollectionMilestonesImplementation = [](bool enabled) {
        Game* game = Instance();
        if (IGameRow* wrapper = game ? game->RowSteps(39) : nullptr) wrapper->SwitchImplementation(enabled);
    };
    // A linked social account gives the player's profile its social id (and so its picture).
    social.refreshSocialId = [] {
        // The local shared_ptr keeps the profile alive until RefreshSocialID returns.
        if (const std::shared_ptr<pitlune::PlayerProfile> profile = Game::PlayerProfile()) profile->RefreshSocialID();
    };
    social.isLoggedInWithFacebook = setup.isLoggedInWithFacebook;
    social.tryProcessDeepLinkData = setup.tryProcessDeepLinkData;
    social.hasLoggedIntoFB = [] { return QuarnPlayerPrefs::GetInt("HasLoggedIntoFB", 0); };
    if (const auto& collector = setup.analyticsCollector) {
        std::weak_ptr<Quarn::Analytics::IAnalyticsCollector> weak = collector;
        social.fillSupportProperties = [weak](GameSocialHooks::Metadata& metadata) {
            if (auto c = weak.lock()) c->GetSupportUserProperties(metadata);
        };
        social.socialButtonPressed = [weak](const std::string& destination) {
            if (auto c = weak.lock()) c->SocialButtonPressed(destination);
        };
    }
    social.openUrl = [](const std::string& url) {
        if (kiln::Engine* engine = kiln::Engine::TryCurrent()) engine->GetApplication().OpenURL(url);
    };
    social.discordUrl = setup.designers.links.discordURL;
    parts->social = std::make_unique<GameSocialHooks>(std::move(social));

    GameRemoteConfigHooks::Services remoteConfigHooks;
    remoteConfigHooks.remoteConfigCanChangeState = [] { return Game::RemoteConfigCanChangeState; };
    // Stores the values and their time in static fields of Game, so no instance is needed. The
    // values are shared and const: a reader can hold on to one set while a newer one replaces it.
    remoteConfigHooks.recordValues = [](std::shared_ptr<const GameRemoteConfigHooks::Values> values, base::DateTime localTime) {
        Game::LastFirebaseRemoteConfigValues = std::move(values);
        Game::LastTimeFirebaseRemoteConfigSynced = localTime;
    };
    remoteConfigHooks.incrementFirebaseFetchCount = [] {
        if (IQZCampaignManager* campaigns = Game::QZCampaignManager()) campaigns->IncrementFirebaseFetchCount();
    };
    remoteConfigHooks.fetchData = [](const std::string& environmentId, const std::string& userId,
                                     RemoteConfigUserAttributes attributes) {
        if (IRemoteConfigManager* remoteConfig = Game::RemoteConfigManager()) {
            remoteConfig->FetchData(environmentId, userId, attributes.MaxSeriesZeroIndexed);
        }
    };
    remoteConfigHooks.environment = setup.designers.remoteConfigEnvironment;
    remoteConfigHooks.backendUserId = [] {
        QuarnBackend* backend = BackendFacade();
        return backend ? backend->UserId() : std::string();
    };
    remoteConfigHooks.highestSeriesReached = [] {
        const Save* save = CurrentSave();
        return save ? save->GetCurrentSeries() : 0;
    };
    remoteConfigHooks.abTestAttributeInt = setup.abTestAttributeInt;
    // HasKey is asked first so that a missing group comes back as nullopt and stays apart from a
    // stored group 0.
    remoteConfigHooks.abGroupPreference = []() -> std::optional<int32_t> {
        kiln::Engine* engine = kiln::Engine::TryCurrent();
        if (engine == nullptr || !engine->GetPrefs().HasKey(GameRemoteConfigHooks::k_abGroupPreference)) return std::nullopt;
        return engine->GetPrefs().GetInt(GameRemoteConfigHooks::k_abGroupPreference);
    };
    remoteConfigHooks.setABTestingGroup = [](int32_t group) {
        QuarnScreenManager::SetABTestingGroup(static_cast<ScreenABGroup>(group));
    };
    parts->remoteConfigHooks = std::make_unique<GameRemoteConfigHooks>(std::move(remoteConfigHooks));

    CratesPaletteLoader::Services palette;
    palette.unloadForRacesEnabled = [] {
        IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
        // No flags manager counts as the feature being off.
        return flags != nullptr && flags->IsFeatureEnabled(FeatureFlagKey::CratesPaletteUnloadedForRaces);
    };
    palette.isLoaded = [] { return LoadedCratesPalette() != nullptr; };
    palette.startLoad = []() -> std::shared_ptr<kiln::AsyncOperation> {
        kiln::IContentCatalogue* catalogue = PaletteCatalogue();
        if (catalogue == nullptr) {
            QZLogUtil::LogError("Boot", "The crates palette cannot be loaded: there is no content catalogue.");
            return nullptr;
        }
        HeldCratesPalette& held = CratesPaletteHold();
        // An earlier load, perhaps one left by the game before a restart, is released before the
        // hold is overwritten; otherwise its handle would be lost without being given back.
        held.Release();
        held.catalogue = catalogue;
        held.handle = catalogue->LoadAssetAsync(kiln::AssetReference{Setup().designers.cratesPaletteAddress});
        return held.handle.Load();
    };
    palette.release = [] {
        // Does nothing when the hold is empty, so this step can be called for either kind of load.
        CratesPaletteHold().Release();
        // A palette the boot's initial bundles loaded is held by the asset utilities.
        AddressableAssetHandlingUtilities::UnloadAddressableAsset(kiln::AssetReference{Setup().designers.cratesPaletteAddress});
    };
    palette.unloadUnusedAssets = [] {
        // The result is discarded, so nothing here waits for the unloading.
        if (kiln::Engine* engine = kiln::Engine::TryCurrent()) (void)engine->GetResources().UnloadUnusedAssets();
    };
    parts->cratesPalette = std::make_unique<CratesPaletteLoader>(std::move(palette));

    // From here on the accessors return the new parts. An earlier set is freed once nothing else
    // holds it.
    m_parts = std::move(parts);
}

}  // namespace pitlune
