// The sections of no single feature (save slots, memory, deep links, the screen, popup and
// overlay launchers) and the wallet and collection cheats of debug/meta/collection.

#include "app/core/NativeUtilities.h"
#include "app/game/GameSetup.h"
#include "app/core/QuarnCore.h"
#include "app/game/Diagnostics.h"
#include "app/game/PlayerProfile.h"
#include "backend/request/EndPoints.h"
#include "backend/request/Request.h"
#include "engine/Log.h"
#include "engine/QualitySettings.h"
#include "engine/ui/Camera.h"
#include "features/race/module/LocalRaceRow.h"
#include "features/race/module/RaceFlowInGame.h"
#include "media/ShaderLods.h"
#include "platform/data/EmulatorDetectionUtils.h"
#include "race/live/ClientRace.h"
#include "race/live/local/FakeServer.h"
#include "race/live/scene/ClientTrack.h"
#include "race/ui/hud/RaceHudCapture.h"
#include "ui/widgets/Palette.h"
#include "engine/Material.h"
#include "wire/core/messages/LoginMessages.h"
#include "app/game/IGamePopups.h"
#include "app/game/QZRemoteConfig.h"
#include "backend/persistence/QuarnPlayerPrefs.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/rest/QuarnBackend_RESTAPI.h"
#include "debug/composition/DebugComposition.h"
#include "debug/composition/GameNeighbours.h"
#include "analytics/QuarnAnalytics.h"
#include "app/compose/BootSetup.h"
#include "debug/meta/AnalyticsDebugMenu.h"
#include "debug/meta/DebugDeepLinks.h"
#include "debug/meta/DebugLaunchers.h"
#include "debug/meta/DebugLocalSaveManager.h"
#include "debug/meta/DebugDiagnostics.h"
#include "debug/meta/DebugMemoryInfo.h"
#include "debug/meta/collection/DebugCreatorCode.h"
#include "debug/meta/collection/DebugLoadouts.h"
#include "debug/meta/collection/DebugLocalCurrency.h"
#include "debug/meta/collection/DebugMarketing.h"
#include "debug/meta/collection/DebugOffers.h"
#include "debug/meta/collection/DebugPlayerStats.h"
#include "debug/meta/collection/DebugRewardsPages.h"
#include "debug/meta/collection/DebugSpinner.h"
#include "debug/meta/collection/DebugWebStore.h"
#include "engine/Engine.h"
#include "engine/Task.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/liveries/Liveries.h"
#include "features/collection/module/LiveriesRow.h"
#include "features/collection/ui/TradeInPopups.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/crates/CrateManager.h"
#include "features/home/chains/HomeChainNeighbours.h"
#include "features/home/chains/HomePopupChains.h"
#include "features/home/deeplinks/DeepLinkProcessor.h"
#include "features/home/module/HomePopups.h"
#include "features/race_events/module/FeatureRaceWinningsScreen.h"
#include "features/platform_services/module/MarketingRow.h"
#include "features/progression/stats/PlayerStatsManager.h"
#include "features/store/offers/OffersManager.h"
#include "features/store/spin/SpinnerState.h"
#include "features/store/webstore/WebStoreManager.h"
#include "platform/data/FeatureFlagsManager.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace pitlune {

using namespace debug_neighbours;

namespace {

CardManager* Cards() { return As<CardManager>(Game::CardManager()); }
CrateManager* Crates() { return As<CrateManager>(Game::CrateManager()); }

// The boot's deep-link processor takes the payload as if the game had been opened by the link;
// nothing before the boot makes it.
void ProcessDeepLink(const std::string& json) {
    // Without a composed processor the payload is dropped.
    if (deeplinks::DeepLinkProcessor* links = ComposedDeepLinks()) links->TryProcessDeepLinkData(json);
}

// "Clear Save": a frame later, the panel closes, the game wipes the player's local data (the
// save, both preference stores, the analytics counters, the tutorial's state) and restarts.
kiln::Task ClearSaveAndRestart() {
    // Lets the current frame finish before the panel closes. The wipe then comes before the
    // restart, so the new start reads the emptied stores and not the old player's data.
    co_await kiln::WaitForNextFrame();
    DebugPanel::Close();
    Game::ClearData(false);
    Game::Restart();
}

// The game's backend facade while it has an implementation; none before the login manager
// installed one.
QuarnBackend* Backend() {
    // Two things can be absent: the function that gives the facade, and the implementation behind
    // it. Callers that get a pointer from here can use Implementation() without a further check.
    const auto& facade = Game::Setup().backend;
    QuarnBackend* backend = facade ? facade() : nullptr;
    return backend != nullptr && backend->Implementation() != nullptr ? backend : nullptr;
}

QuarnBackend_RESTAPI* RestClient() {
    // Null also when the implementation is of another kind than the REST one. The token steps of
    // the save slots are then skipped and the rest of their work still runs.
    QuarnBackend* backend = Backend();
    return backend != nullptr ? dynamic_cast<QuarnBackend_RESTAPI*>(backend->Implementation()) : nullptr;
}

// Slot files are handled in two halves around the move of the files: resetLiveState clears what
// the running game holds, reloadStores makes it take over what was moved in. The other services
// only read the game's state or pass a request on to it.
void ComposeSaveSlots(DebugComposition& composition) {
    SaveSlotSettings settings;
    settings.dataFolder = Game::DataPath();
    SaveSlotServices slots;
    slots.log = [](const std::string& line) { QZLogUtil::Log("DebugLocalSaveManager", line); };
    // Before a slot's files are moved in: a new default save written (and on the disk, so the
    // save thread's queued write cannot land over the slot's copy later), the token store blank.
    slots.resetLiveState = [] {
        if (SaveManager::HasInstance()) {
            // The order matters: the reset makes the default save, Save() hands it to the save
            // thread, and the flush waits for that write to be finished. Moving files in before
            // the flush could let the default save overwrite the slot's.
            SaveManager::ResetLocal(SaveManager::k_saveName);
            SaveManager::Save();
            SaveManager::Instance().FlushWrites();
        }
        if (QuarnBackend_RESTAPI* rest = RestClient()) rest->DeleteTokens();
    };
    // After they were moved in: the save, the "user" store and the token store read the copied
    // files, so no write before the restart puts the old state back over them.
    slots.reloadStores = [] {
        // A save that cannot be read is logged and does not stop the rest, so the preferences and
        // the tokens are still taken from the slot's files.
        if (SaveManager::HasInstance() && !SaveManager::LoadLocal(SaveManager::k_saveName))
            QZLogUtil::LogError("DebugLocalSaveManager", "The loaded slot's save could not be read.");
        if (Prefs* prefs = QuarnPlayerPrefs::LocalPrefs()) prefs->Load();
        if (QuarnBackend_RESTAPI* rest = RestClient()) rest->ReloadTokens();
    };
    slots.share = [](const std::filesystem::path& file, const std::string& title, const std::string& subject) {
        core::NativeUtilities::Get().ShareIntent({.subject = subject, .text = title, .imageUrl = "", .filePath = file.string()});
    };
    DebugLocalSaveServices services;
    // An empty id when there is no save yet.
    services.currentQuarnId = [] {
        const Save* save = CurrentSave();
        return save != nullptr ? save->GetQuarnId() : std::string();
    };
    services.userSeason = UserSeason;
    services.lastPlayedVersion = [] {
        const Save* save = CurrentSave();
        return save != nullptr ? save->m_lastPlayedVersion : std::string();
    };
    // Dev is also the answer while no backend is installed, so it does not prove that a dev host
    // is in use.
    services.hostType = [] {
        const QuarnBackend* backend = Backend();
        return backend != nullptr ? backend->Type() : SlotHostType::Dev;
    };
    services.hostUrl = [] {
        const QuarnBackend* backend = Backend();
        return backend != nullptr ? backend->Host() : std::string();
    };
    // The number as text, so a value of 2 is shown as "2". An empty string means that there is no
    // backend or no readable value for the key, which keeps it apart from a stored "0".
    services.tokenType = [](const std::string& key) {
        QuarnBackend* backend = Backend();
        int32_t value = 0;
        if (backend == nullptr || !backend->Implementation()->TryReadTokenTypeForKey(key, value)) return std::string();
        return std::to_string(value);
    };
    // The game's clipboard, as the settings popup's "copy id" uses it.
    services.copyToClipboard = [](const std::string& text) { client::HomePlatformCalls::Get().clipboard.push_back(text); };
    services.utcNow = [] { return base::DateTime::UtcNow(); };
    // Unscaled time goes on while the game's time scale is zero, so what the section times is not
    // held up by a pause.
    services.time = [] { return static_cast<float>(kiln::Engine::Current().GetTime().GetUnscaledTime()); };
    services.forceSave = [] { SaveManager::Save(); };
    services.clearSave = [] {
        // Runs on the game object, so it needs a live game; without one the press does nothing.
        if (Game* game = Game::Instance()) game->StartCoroutine(ClearSaveAndRestart());
    };
    services.openUrl = [](const std::string& url) {
        if (kiln::Engine* engine = kiln::Engine::TryCurrent()) engine->GetApplication().OpenURL(url);
    };
    // The flag is static and outlasts the restart. It is set first so that the home's popup
    // chains, when they run again, treat the loaded slot as a newly launched app.
    services.restartAfterLoad = [] {
        HomePopupChains::HasJustLaunchedApp = true;
        DebugPanel::Close();
        Game::Restart();
    };
    // The frame work below keeps a reference to the section that Add returns, so the composition
    // must not move or drop the section while that work still runs.
    auto& slotsSection = composition.Add<DebugLocalSaveManager>({}, settings, slots, services);
    composition.AddFrameWork([&slotsSection] { slotsSection.Update(); });
}

// The running scene's screen manager's ids of one table; none without a manager.
std::vector<std::string> ManagerIds(const std::vector<std::string>& (QuarnScreenManager::*table)()) {
    // The argument is a pointer to one of the manager's three id getters, so screens, popups and
    // overlays share this null check. The ids are copied out, and the result does not depend on
    // the manager staying alive.
    QuarnScreenManager* manager = QuarnScreenManager::Installed();
    return manager != nullptr ? (manager->*table)() : std::vector<std::string>{};
}

// The designers' notice for a dynamic popup, shown through the game's yes/no presenter with no
// actions.
void ShowDynamicPopup(DebugDynamicPopup popup) {
    // Both the game and its popup presenter can be absent, in which case nothing is shown.
    Game* game = Game::Instance();
    IGamePopups* popups = game != nullptr ? game->Popups() : nullptr;
    if (popups == nullptr) return;
    const GamePopupSettings& settings = Game::Setup().designers.popupSettings;
    // Two kinds are named and whatever remains gets the low-memory notice. A new kind added to the
    // enum would show that notice until it has a branch here.
    const UIPopupSettings& shown = popup == DebugDynamicPopup::RegionSunset        ? settings.m_regionSunsetWarningPopup
                                   : popup == DebugDynamicPopup::RegionUnsupported ? settings.m_unsupportedInRegionPopup
                                                                                   : settings.m_lowMemoryPopup;
    popups->ShowYesNo(shown, nullptr, nullptr, nullptr);
}

// One set of services serves three sections. Between the calls to Add only logError changes, so
// that an error carries its section's name. Each section has to keep its own copy, because the
// local is altered for the next one and gone when the function returns.
void ComposeLaunchers(DebugComposition& composition) {
    DebugLauncherServices launchers;
    launchers.screenIds = [] { return ManagerIds(&QuarnScreenManager::ScreenIds); };
    launchers.popupIds = [] { return ManagerIds(&QuarnScreenManager::PopupIds); };
    launchers.overlayIds = [] { return ManagerIds(&QuarnScreenManager::OverlayIds); };
    launchers.goToScreen = [](ScreenNames screen) { GoToScreen(screen); };
    launchers.openPopup = [](PopupNames popup) { OpenPopup(popup); };
    launchers.openOverlay = [](OverlayNames overlay) { QuarnScreenManager::OpenOverlay(overlay); };
    launchers.showDynamicPopup = ShowDynamicPopup;
    // The feature race winnings for a random race of the game's (or a built-in one) with the debug
    // crate; the race weekend winnings with the race flow's made-up results.
    launchers.goToFeatureRaceWinnings = [] {
        // Without a payload the screen is not opened and the current one stays.
        if (std::shared_ptr<FeatureRaceWinningsScreenData> payload = FeatureRaceWinningsScreenData::CreateDebugForUITesting())
            QuarnScreenManager::GoToScreen(ScreenNames::FeatureRaceWinningsScreen, std::move(payload));
    };
    launchers.goToRaceWinnings = [](bool playerWon, bool wonBestLap) { GameRaceFlow::Get().GoToDebugRaceWeekendWinnings(playerWon, wonBestLap); };
    launchers.logError = [](const std::string& line) { LogError("DebugScreens", line); };
    composition.Add<DebugScreens>({}, launchers);
    launchers.logError = [](const std::string& line) { LogError("DebugPopups", line); };
    composition.Add<DebugPopups>({}, launchers);
    launchers.logError = [](const std::string& line) { LogError("DebugOverlays", line); };
    composition.Add<DebugOverlays>({}, launchers);
}

store::WebStoreManager* WebStore() { return As<store::WebStoreManager>(Game::WebStoreManager()); }

// Turns the manager's purchase into plain values, so the page holds no pointers into the manager's
// lists. Null rewards are left out, so the shown count can be lower than the stored one.
DebugWebStorePurchase ShownPurchase(const std::string& id, base::DateTime receivedAt, std::optional<base::DateTime> claimedAt,
                                    const std::vector<std::shared_ptr<RewardData>>& rewards) {
    DebugWebStorePurchase shown{id, receivedAt, claimedAt, {}};
    for (const std::shared_ptr<RewardData>& reward : rewards)
        if (reward) shown.Rewards.push_back(*reward);
    return shown;
}

// The web store page over the game's web store manager; every value is read from it at each pass.
void ComposeWebStore(DebugComposition& composition) {
    // The page has types of its own, and the lambdas below translate the manager's values into
    // them. Without a manager they give default settings, empty text or empty lists, so the page
    // can be drawn at any stage of the game.
    DebugWebStoreServices web;
    web.featureEnabled = [] { return FeatureEnabled(FeatureFlagKey::WebStoreEnabled); };
    // The test id is offered by the concrete flags manager alone, so the interface is asked for it
    // first. No flags, another kind of flags manager and a flag without a test id all end as no
    // value.
    web.testId = []() -> std::optional<std::string> {
        const IFeatureFlagsManager* flags = Game::FeatureFlagsManager();
        const FeatureFlagsManager* manager = flags != nullptr ? flags->AsFeatureFlagsManager() : nullptr;
        return manager != nullptr ? manager->GetFeatureFlagTestID(FeatureFlagKey::WebStoreEnabled) : std::nullopt;
    };
    web.activeImplName = [] {
        const store::WebStoreManager* manager = WebStore();
        return manager != nullptr ? std::string(manager->ActiveImplDebugName()) : std::string();
    };
    web.webStoreUrl = [] {
        const store::WebStoreManager* manager = WebStore();
        return manager != nullptr ? manager->WebStoreURL() : std::string();
    };
    // An empty string becomes no value, so the page gets either a link or nothing.
    web.lastDeepLinkActivated = []() -> std::optional<std::string> {
        const store::WebStoreManager* manager = WebStore();
        if (manager == nullptr || manager->LastDeepLinkActivated.empty()) return std::nullopt;
        return manager->LastDeepLinkActivated;
    };
    web.uiSettings = [] {
        const store::WebStoreManager* manager = WebStore();
        if (manager == nullptr) return DebugWebStoreUISettings{};
        const WebStoreSettings::UI ui = manager->UISettings();
        // The values go in by position. The order here has to follow the fields of the page's
        // struct, because swapping two of these switches would still compile and show the wrong
        // one. The same holds for the network settings and the free gift below.
        return DebugWebStoreUISettings{ui.SettingsUIVisible, ui.FreeGiftPanelUIVisible, ui.FreeGiftButtonUIVisible, ui.InboxUIVisible};
    };
    web.networkSettings = [] {
        const store::WebStoreManager* manager = WebStore();
        if (manager == nullptr) return DebugWebStoreNetworkSettings{};
        const WebStoreSettings::Network network = manager->NetworkSettings();
        return DebugWebStoreNetworkSettings{network.CheckForUnclaimedPurchasesOnInboxEnter, network.FetchUnclaimedPurchasesOnInboxEnter,
                                            network.FetchClaimedPurchasesOnInboxEnter,
                                            network.UseServerHasUnclaimedPurchasesOnClaimingPurchase};
    };
    web.freeGift = [] {
        const store::WebStoreManager* manager = WebStore();
        if (manager == nullptr) return DebugWebStoreFreeGift{};
        const store::FreeGiftMetadata gift = manager->GetFreeGiftMetadata();
        return DebugWebStoreFreeGift{gift.IsFreeGiftClaimed, gift.LastClaimedTime, gift.TodayRefreshTime, gift.NewUnlockTime};
    };
    web.hasUnclaimedPurchases = [] {
        const store::WebStoreManager* manager = WebStore();
        return manager != nullptr && manager->HasUnclaimedPurchases();
    };
    web.hasClaimedPurchases = [] {
        const store::WebStoreManager* manager = WebStore();
        return manager != nullptr && manager->HasClaimedPurchases();
    };
    // Null entries are skipped. The claim time is left without a value, which marks the purchase
    // as unclaimed on the page.
    web.unclaimedPurchases = [] {
        std::vector<DebugWebStorePurchase> shown;
        if (const store::WebStoreManager* manager = WebStore())
            for (const auto& purchase : manager->GetUnclaimedPurchases())
                if (purchase) shown.push_back(ShownPurchase(purchase->Id, purchase->ReceivedAt, std::nullopt, purchase->Rewards));
        return shown;
    };
    web.claimedPurchases = [] {
        std::vector<DebugWebStorePurchase> shown;
        if (const store::WebStoreManager* manager = WebStore())
            for (const auto& purchase : manager->GetClaimedPurchases())
                if (purchase) shown.push_back(ShownPurchase(purchase->Id, purchase->ReceivedAt, purchase->ClaimedAt, purchase->Rewards));
        return shown;
    };
    web.goToWebStore = [] {
        if (store::WebStoreManager* manager = WebStore()) manager->GoToWebStore();
    };
    // The page's own page names, matched by name to the manager's.
    web.authenticateThenGoToWebStorePage = [](DebugWebStoreServices::TargetPage page, DebugWebStoreServices::AuthenticateContext) {
        // HOME and STORE have a counterpart and anything else is sent as UNKNOWN. The manager is
        // told InSession whatever context the page passes.
        store::WebStoreManager* manager = WebStore();
        if (manager == nullptr) return;
        const WebStoreTargetPage target = page == DebugWebStoreServices::TargetPage::HOME    ? WebStoreTargetPage::HOME
                                          : page == DebugWebStoreServices::TargetPage::STORE ? WebStoreTargetPage::STORE
                                                                                             : WebStoreTargetPage::UNKNOWN;
        manager->AuthenticateThenGoToWebStorePage(target, WebStoreAuthenticateContext::InSession);
    };
    web.markFreeGiftClaimed = [](base::DateTime at) {
        if (store::WebStoreManager* manager = WebStore()) manager->MarkFreeGiftClaimed(at);
    };
    // Despite the member's name this is the game's server time, not the device's clock.
    web.utcNow = ServerTime;
    // The coroutine captures nothing, so it does not depend on the lambda staying alive while it
    // is suspended. Without a manager it completes at once, and the caller can await it in either
    // case.
    web.checkForUnclaimedPurchases = []() -> kiln::Task {
        if (store::WebStoreManager* manager = WebStore()) co_await manager->CheckForUnclaimedPurchases();
    };
    web.fetchUnclaimedPurchases = []() -> kiln::Task {
        if (store::WebStoreManager* manager = WebStore()) co_await manager->FetchUnclaimedPurchases();
    };
    web.fetchClaimedPurchases = []() -> kiln::Task {
        if (store::WebStoreManager* manager = WebStore()) co_await manager->FetchClaimedPurchases();
    };
    // The manager's own purchase of that id, so the claim names what the backend listed.
    web.claimPurchase = [](const DebugWebStorePurchase& purchase) -> kiln::Task {
        store::WebStoreManager* manager = WebStore();
        if (manager == nullptr) co_return;
        // Holding the purchase by shared pointer keeps it alive across the await, even if the
        // manager replaces its list meanwhile. If two entries had the same id the later one would
        // be used, as the loop runs to the end. An id no longer listed ends the task without a
        // claim.
        std::shared_ptr<store::WebStoreUnclaimedPurchase> listed;
        for (const auto& candidate : manager->GetUnclaimedPurchases())
            if (candidate && candidate->Id == purchase.Id) listed = candidate;
        if (listed) co_await manager->ClaimPurchase(listed);
    };
    composition.Add<DebugWebStore>({}, std::move(web));
}

}  // namespace

// The diagnostics page over the game: the engine's quality level and the shader level, the
// game's frame rate, the diagnostics singleton's counter, the race's track, the UI camera, the
// screen manager, the local race host, the sync requests, the device and its emulator check.
void ComposeDiagnostics(DebugComposition& composition) {
    DebugDiagnosticsServices s;
    s.qualityLevel = [] { return kiln::QualitySettings::Of(kiln::Engine::Current()).GetQualityLevel(); };
    // The step is added to the current quality level and held between the lowest and the highest
    // shader level: at HighLod a step of 1 stays at HighLod. The same number then goes to both the
    // engine and the shaders, which keeps the two in step.
    s.stepQuality = [](int32_t step) {
        kiln::QualitySettings& quality = kiln::QualitySettings::Of(kiln::Engine::Current());
        const int32_t level = std::clamp(quality.GetQualityLevel() + step, ShaderLods::LowLod, ShaderLods::HighLod);
        quality.SetQualityLevel(level);
        ShaderLods::SetLod(level);
    };
    s.setFrameRate = [](int32_t framesPerSecond) {
        using Rate = GameDesignerValues::TargetFrameRate;
        // The request is rounded down to a rate the game knows, with 30 as the floor: 120 or more
        // gives the highest, 90 gives sixty, and 59 or even 0 gives thirty. The larger limit has
        // to be tested first, or 120 would stop at sixty.
        if (Game* game = Game::Instance())
            game->SetFramerate(framesPerSecond >= 120 ? Rate::ALotFramesPerSecond
                               : framesPerSecond >= 60 ? Rate::SixtyFramesPerSecond
                                                       : Rate::ThirtyFramesPerSecond);
    };
    // Existence is tested first, so the page gets null before the diagnostics are there and must
    // be ready for it.
    s.fpsCounter = []() -> FPSCounter* { return Diagnostics::Exists() ? &Diagnostics::Get()->fpsCounter : nullptr; };
    s.toggleTrack = [] {
        auto* race = As<QZSimulation::ClientRace>(Game::Race());
        // Throws when there is no race or the race has no track, so the press reports why nothing
        // changed instead of passing silently.
        if (race == nullptr || race->Track() == nullptr) throw std::runtime_error("There is no race track to toggle.");
        race->Track()->ToggleTrackEnabled();
    };
    s.toggleUiRendering = [] {
        // Found by its name in the scene, so renaming that object makes this throw. The camera
        // component is switched and not the object that carries it, and a second press turns the
        // drawing back on.
        kiln::GameObject* object = kiln::Engine::Current().FindGameObject("ScreenSpaceCamera");
        kiln::Camera* camera = object != nullptr ? object->GetComponent<kiln::Camera>() : nullptr;
        if (camera == nullptr) throw std::runtime_error("There is no ScreenSpaceCamera.");
        camera->SetEnabled(!camera->IsEnabled());
    };
    s.destroyScreenManager = [] {
        // The whole object that carries the screen manager is destroyed, not just the component.
        // The error line is logged whether or not there was one.
        if (QuarnScreenManager* screens = Game::ScreenManager()) kiln::Engine::Current().Destroy(&screens->GetGameObject());
        kiln::Debug::LogError("Kaboom");
    };
    s.toggleSimulation = [] {
        // Flips the pause of the local race host, so a second press resumes it. Without a local
        // host nothing happens.
        if (QZSimulation::FakeServer* host = rows::GameFakeServer()) host->DebugPause = !host->DebugPause;
    };
    s.spamRequests = [] {
        // Each pass builds a request of its own, so one press makes 300 sync requests. Their
        // replies are not looked at here.
        for (int i = 0; i < 300; ++i) Request<ProfileResponse>::Builder(EndPoints::k_sync).Build()->Execute();
    };
    s.deviceFacts = [] { return QuarnCore::Platform().Facts(); };
    // The check reports through its second argument what it found. The page receives that text on
    // an emulator and an empty string otherwise.
    s.detectEmulator = [] {
        const DeviceEmulatorSignals signals(QuarnCore::Platform());
        std::string detected;
        return EmulatorDetectionUtils::IsRunningOnEmulator(signals, detected) ? detected : std::string();
    };
    composition.Add<DebugDiagnostics>({}, std::move(s));
}

void ComposeMetaSections(DebugComposition& composition) {
    ComposeSaveSlots(composition);
    ComposeDiagnostics(composition);
    composition.Add<DebugMemoryInfo>({});
    // The analytics page over the boot's analytics front and its remote configuration.
    AnalyticsDebugSources analytics;
    // Looked up at each call and not kept, so the page follows the services that the boot has set.
    // Null before there are any, and also when the front is of another type.
    analytics.analytics = []() -> Quarn::Analytics::QuarnAnalytics* {
        Quarn::Analytics::IAnalyticsServices* services = BootSetup::Get().services.analytics;
        return services != nullptr ? dynamic_cast<Quarn::Analytics::QuarnAnalytics*>(services->GetQuarnAnalytics()) : nullptr;
    };
    // The getter is copied into the lambda. The local it comes from is moved into the section
    // further down and ends with this function, so a reference to it would not last.
    analytics.refreshRemoteConfig = [front = analytics.analytics] {
        Quarn::Analytics::QuarnAnalytics* analyticsFront = front();
        if (Quarn::Analytics::AppServicesRemoteConfiguration* remote = analyticsFront != nullptr ? analyticsFront->RemoteConfig() : nullptr)
            remote->Refresh();
    };
    // The test crash as a device meets a native one: the events waiting for their providers are
    // handed over first (the crash reporter's line for the crash among them), then the access
    // violation goes to the handlers installed (the crash reporter's capture), and ends the
    // process by its default action should they return.
    analytics.crash = [front = analytics.analytics] {
        if (Quarn::Analytics::QuarnAnalytics* analyticsFront = front()) analyticsFront->DeliverAllWaitingEvents();
        // Text still in the buffers would be lost when the signal ends the process, so both
        // streams are written out before it is raised.
        std::fflush(stdout);
        std::fflush(stderr);
        std::raise(SIGSEGV);
        // Reached when an installed handler returned from the first signal. Putting the default
        // action back makes the second raise end the process, where the handler would otherwise be
        // able to return again.
        std::signal(SIGSEGV, SIG_DFL);
        std::raise(SIGSEGV);
    };
    composition.Add<DebugAnalytics>({}, std::move(analytics));
    DebugDeepLinkServices links;
    links.goToHomeScreen = [] { GoToScreen(ScreenNames::HomeScreen); };
    links.processDeepLink = ProcessDeepLink;
    // No value without a manager, outside a club, or while the club's model is not there, so the
    // section can tell that it has no id to build a link from.
    links.userClubId = []() -> std::optional<std::string> {
        auto* clubs = As<QZ::Clubs::QZClubManager>(Game::QZClubManager());
        if (clubs == nullptr || !clubs->IsUserInClub() || !clubs->UserClub()->Club) return std::nullopt;
        return clubs->UserClub()->Club->ClubId.ToString();
    };
    composition.Add<DebugDeepLinks>({}, links);
    ComposeLaunchers(composition);
}

void ComposeCollectionSections(DebugComposition& composition) {
    // The section gets a function and not the session itself, so a session replaced by a restart
    // is picked up at the next call.
    composition.Add<DebugLocalCurrency>({}, [] { return Session(); });

    DebugLoadoutsServices loadouts;
    loadouts.cards = Cards;
    loadouts.session = Session;
    // Hides the lower bound: the section gives the number of choices and the range starts at zero.
    loadouts.randomIndex = [](int32_t n) { return RandomRange(0, n); };
    loadouts.loadouts = Loadouts;
    composition.Add<DebugLoadouts>({}, loadouts);

    DebugSpinnerServices spinner;
    // Null when the game has no spinner state; the section asks again at each use.
    spinner.spinner = [] { return As<store::SpinnerState>(Game::SpinnerState()); };
    spinner.crates = Crates;
    spinner.serverTime = ServerTime;
    spinner.highestSeriesReached = HighestSeriesReached;
    spinner.goToSpinnerScreen = [] { GoToScreen(ScreenNames::SpinnerScreen); };
    // The team brandings the game shows its teams in (the race's palette): a branding's livery
    // material names it, one without a livery is the player's look.
    spinner.teamBrandingCount = [] { return static_cast<int32_t>(hud::HudPalette().TeamBrandings.size()); };
    // With five brandings the valid indexes are 0 to 4, so -1 and 5 give no value. So does a
    // branding without a material, which is how the player's own look differs from a team's. The
    // count above is taken from the same list.
    spinner.brandingMaterialName = [](int32_t branding) -> std::optional<std::string> {
        const std::vector<TeamBranding>& brandings = hud::HudPalette().TeamBrandings;
        if (branding < 0 || static_cast<size_t>(branding) >= brandings.size()) return std::nullopt;
        const MaterialPtr material = brandings[static_cast<size_t>(branding)].GetMaterial();
        if (material == nullptr) return std::nullopt;
        return material->GetName();
    };
    composition.Add<DebugSpinner>({}, spinner);

    // The designs the latest content lists, in the running game's livery manager.
    composition.Add<DebugLiveries>({}, std::function<LiveriesDatabase*()>([]() -> LiveriesDatabase* {
        // Goes through the manager at each call, so the section gets null while there is none and
        // the current database afterwards. The pointer belongs to the manager and must not be
        // deleted or kept past it.
        LiveriesManager* manager = rows::GameLiveriesManager();
        return manager != nullptr ? &manager->Database() : nullptr;
    }));

    DebugLegendaryDriversServices legendary;
    legendary.save = CurrentSave;
    legendary.writeSave = WriteSave;
    legendary.session = Session;
    legendary.goToCarCustomisation = [] { GoToScreen(ScreenNames::CarCustomisationScreen); };
    legendary.goToHome = [] { GoToScreen(ScreenNames::HomeScreen); };
    // Read from the current remote configuration at each call, so a refreshed configuration shows
    // without composing the section again.
    legendary.winsRequired = [] { return Game::RemoteConfig().Current().WinsRequiredToUnlockLegendaryDrivers; };
    composition.Add<DebugLegendaryDriversFeature>({}, legendary);

    DebugTradingServices trading;
    trading.cards = Cards;
    trading.openPopup = OpenPopup;
    // The payload takes four plain numbers in the order common, rare, epic, legendary. The
    // compiler cannot tell them apart, so both ends have to keep that order.
    trading.openNotEnoughAssetsPopup = [](int32_t common, int32_t rare, int32_t epic, int32_t legendary) {
        QuarnScreenManager::OpenPopup(PopupNames::TradingNotEnoughAssetsPopup,
                                      std::make_shared<UITradingNotEnoughAssetsPopupData>(common, rare, epic, legendary));
    };
    composition.Add<DebugTrading>({}, trading);

    DebugOffersServices offers;
    // The section's filter is handed to the manager as it is. Without a manager the result is an
    // empty list.
    offers.currentOffers = [](DebugOffersServices::Filter filter) {
        const auto* manager = As<store::OffersManager>(Game::OffersManager());
        return manager != nullptr ? manager->GetCurrentOffers(filter) : DebugOffersServices::Receipts{};
    };
    offers.serverTime = ServerTime;
    offers.isAnyPopupOpen = [] {
        const QuarnScreenManager* screens = Game::ScreenManager();
        return screens != nullptr && screens->IsAnyPopupOpen();
    };
    offers.processDeepLink = ProcessDeepLink;
    offers.rebuildOfferData = [] {
        if (auto* manager = As<store::OffersManager>(Game::OffersManager())) manager->RebuildOfferData();
    };
    // The home's new-special-offer popup reads its data as the home chain hands it.
    offers.openNewSpecialOffer = [](const std::string& offerId) {
        // The event carries one array, with the popup's name first and its data second, so the
        // receiver finds them by position. This popup needs the data, which is why it does not go
        // through the plain OpenPopup used for the opt-in.
        EventRouter::Global().RouteEvent(QuarnUIEventCode::OpenPopup,
                                         EventParameter(EventParameterArray{EventParameter(PopupNames::NewSpecialOfferPopup),
                                                                            EventParameter(NewSpecialOfferData{offerId, false, ""})}));
    };
    offers.optInSeen = [] {
        const Save* save = CurrentSave();
        return save != nullptr && save->m_optInPopupSeen;
    };
    // Zero also stands for having no save, so it has to be read together with optInSeen.
    offers.optInResponse = [] {
        const Save* save = CurrentSave();
        return save != nullptr ? save->m_optInPopupResponse : 0;
    };
    // The text is appended to the platform calls' clipboard list, not written to the system
    // clipboard here.
    offers.copyToClipboard = [](const std::string& text) { client::HomePlatformCalls::Get().clipboard.push_back(text); };
    // The newsletter opt-in popup, as the home chain opens it (the section checks that no popup
    // is open first).
    offers.openOptIn = [] { OpenPopup(PopupNames::OptInPopup); };
    composition.Add<DebugOffers>({}, offers);

    DebugMarketingServices marketing;
    marketing.cards = Cards;
    marketing.userSeason = UserSeason;
    marketing.randomRange = RandomRange;
    marketing.openCratePopup = OpenCratePopup;
    // Bare pointers taken from the game's profiles, without a share in their ownership. The
    // section may use one during a call but should ask again next time, as a restart can replace
    // the profile; either can be null.
    marketing.playerProfile = []() -> UserData* { return Game::PlayerProfile().get(); };
    marketing.rivalProfile = []() -> UserData* { return Game::RivalProfile().get(); };
    composition.Add<DebugMarketing>({}, marketing);

    DebugPlayerStatsServices stats;
    stats.ownPlayerId = [] {
        const Save* save = CurrentSave();
        return save != nullptr ? save->GetQuarnId() : std::string();
    };
    // Success goes to the section's callback and failure to the log, so the section is not told of
    // a failed request. Without a manager neither happens, and a caller must not wait for an
    // answer.
    stats.fetchPlayerStats = [](const std::string& playerId, const std::string& region,
                                std::function<void(const std::shared_ptr<PlayerStatsDTO>&)> onSuccess) {
        auto* manager = As<PlayerStatsManager>(Game::PlayerStatsManager());
        if (manager == nullptr) return;
        manager->FetchPlayerStats(playerId, region, std::move(onSuccess), [](int32_t status, const std::string& message) {
            LogError("DebugPlayerStats", "Player stats request failed (" + std::to_string(status) + "): " + message);
        });
    };
    composition.Add<DebugPlayerStats>({}, stats);

    DebugCreatorCodeServices creator;
    // Asked for through the interface, so the section works with whichever implementation the game
    // has installed, and null when there is none.
    creator.manager = [] { return As<store::IDevadCreatorCodeManager>(Game::DevadCreatorCodeManager()); };
    creator.registrationEnabled = [] { return FeatureEnabled(FeatureFlagKey::DevadCreatorRegistrationEnabled); };
    composition.Add<DebugDevadCreatorCode>({}, creator);
    composition.Add<DebugRewardedAds>({});
    ComposeWebStore(composition);
}

}  // namespace pitlune
