// The race weekends' rows, 12 RaceWeekendManager and 17 MedalManager, over the neighbours `Game`
// gives them (server time, save, the loadout row, the live race, the program's themes, and row 53,
// the asset cache their themes load into).

#include "features/race_weekends/module/RaceWeekendsModule.h"

#include "app/compose/RowSupport.h"
#include "app/content/AddressableAssetHandlingUtilities.h"
#include "app/content/AddressablesManager.h"
#include "app/core/QZLogger.h"
#include "app/game/Game.h"
#include "backend/persistence/Save.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/race_weekends/MedalManager.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "features/race_weekends/module/RaceWeekendScreenHooks.h"
#include "app/compose/FeatureRowSettings.h"
#include "foundation/logging/QZLogUtil.h"
#include "foundation/QZStaticCoroutine.h"
#include "race/live/ClientRace.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pitlune::rows {

namespace {
constexpr std::string_view kFeatureRowsSection = "FeatureRows";
constexpr std::string_view kRaceWeekendManagerSection = "RaceWeekendManager";
}  // namespace

void RegisterRaceWeekendRows(GameRowFactories& factories) {
    factories.Register<12>([](GameBuildContext&) {
        RaceWeekendManager::Services services;
        services.serverTime = ServerTime;
        services.isLoaded = [] { return Game::IsLoaded; };
        services.syncIsReady = [] {
            ISyncManager* sync = Game::SyncManager();
            return sync != nullptr && sync->IsReady();
        };
        services.currentSave = CurrentSave;
        services.writeSave = WriteSave;
        services.addPlayerMedal = [](const MedalItemDTO& medal) {
            if (auto* medals = dynamic_cast<MedalManager*>(Game::MedalManager())) medals->AddPlayerMedal(medal, UserSeason());
        };
        // The loadout in use (row 54), on which the round's loadout challenge is tested and whose
        // changes are counted for the pre-race report.
        services.activeTeamLoadout = []() -> std::optional<TeamLoadoutData> {
            auto* loadouts = dynamic_cast<rows::SavedLoadouts*>(Game::LoadoutManager());
            const TeamLoadout* active = loadouts != nullptr ? loadouts->SelectedLoadout() : nullptr;
            return active != nullptr ? std::optional<TeamLoadoutData>(active->Data) : std::nullopt;
        };
        // The live race's scores, read as a race weekend race finishes and after its round-up.
        services.playerTeamRaceScore = []() -> std::optional<int32_t> {
            const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
            const std::shared_ptr<TeamInfo> team = race != nullptr ? race->PlayerTeam() : nullptr;
            return team != nullptr ? std::optional<int32_t>(team->Score()) : std::nullopt;
        };
        services.playerAndRivalRaceScore = []() -> std::optional<std::pair<int32_t, int32_t>> {
            const auto* race = dynamic_cast<const QZSimulation::ClientRace*>(Game::Race());
            if (race == nullptr) return std::nullopt;
            std::pair<int32_t, int32_t> scores{0, 0};
            race->GetPlayerAndRivalRaceScore(scores.first, scores.second);
            return scores;
        };
        if (Settings().grandPrixPalette) services.palette = Settings().grandPrixPalette();
        // The theme's bundles through the content system, on the process-wide task runner: each
        // address's download logs its own failure and the run goes on, so the manager hears back
        // once the last address is done; a content system not set up fails at once. A download
        // that never ends is cut short by the manager's own limit, and the event stays playable
        // without its theme either way.
        // The boot waits for the theme at most its step's limit (30 s unless the player's
        // settings say otherwise): the manager gives up on a download that never answers first,
        // so the boot goes on, later, with the event and without its theme.
        services.themeDownloadLimitSeconds = 20.0f;
        services.downloadThemeBundles = [](const std::map<std::string, GPAssetType>& addresses, std::function<void(bool ok)> done) {
            if (AddressableAssetHandlingUtilities::GetContext().system == nullptr) {
                // The headless program composes no content system: its events play without their
                // themes, and its boots must log no error for it.
                QZLogUtil::LogWarning(kRaceWeekendManagerSection,
                                      "The theme's bundles cannot be downloaded: the content system is not set up; the event goes on without its theme.");
                done(false);
                return;
            }
            std::vector<std::string> keys;
            keys.reserve(addresses.size());
            for (const auto& [address, type] : addresses) keys.push_back(address);
            static QZLogger logger{std::string(kRaceWeekendManagerSection)};
            QZStaticCoroutine::Start(AddressableAssetHandlingUtilities::DownloadRequiredAssetBundles(logger, std::move(keys),
                                                                                                     [done] { done(true); }));
        };
        // Into the game's asset cache (row 53), without waiting: when the manager stopped waiting
        // at its limit, the theme's bundle may still be on its way, and its assets are kept once
        // it is on the device. A load that fails is logged by the cache and leaves the theme
        // without that asset.
        services.preloadAsset = [](const std::string& address, GPAssetType) {
            if (AddressablesManager* addressables = Game::AddressablesManager()) addressables->PreloadAsset<kiln::Asset>(address);
        };
        // The results screen, the loading popup and the router the screens listen on.
        AddRaceWeekendScreenHooks(services);
        return std::make_shared<RaceWeekendManager>(std::move(services));
    });
    factories.Register<17>([](GameBuildContext&) {
        MedalManager::Services services;
        services.log = [](const std::string& line) { QZLogUtil::Log(kFeatureRowsSection, line); };
        services.logError = [](const std::string& line) { QZLogUtil::LogError(kFeatureRowsSection, line); };
        if (Settings().grandPrixPalette) services.grandPrixPalette = Settings().grandPrixPalette();
        return std::make_shared<MedalManager>(std::move(services));
    });
}

void ConnectRaceWeekendSync(SyncReceivers& receivers) {
    if (auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager())) {
        receivers.raceWeekends = Borrowed<ISyncRaceWeekends>(weekends);
    }
    if (auto* medals = dynamic_cast<MedalManager*>(Game::MedalManager())) {
        receivers.medals = Borrowed<ISyncMedals>(medals);
    }
}

}  // namespace pitlune::rows
