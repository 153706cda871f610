#include "features/season/module/FeatureRowSettings.h"

#include "app/QZEventCode.h"
#include "app/game/Game.h"
#include "backend/persistence/Save.h"
#include "backend/persistence/SaveManager.h"
#include "backend/sync/SessionState.h"
#include "features/collection/cards/BackendCardRequests.h"
#include "features/collection/cards/CardManager.h"
#include "features/crates/CrateDropRates.h"
#include "features/crates/CrateManager.h"
#include "features/crates/CrateRecordQueueingCache.h"
#include "features/compose/RowGroups.h"
#include "features/progression/module/CollectionMilestonesRowAccess.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/progression/module/PitPassRow.h"
#include "features/race_weekends/module/RaceWeekendScreenHooks.h"
#include "app/compose/RowSupport.h"
#include "foundation/EventRouter.h"
#include "foundation/LRUCache.h"
#include "features/progression/pit_pass/PitPassManager.h"
#include "features/race_weekends/MedalManager.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "features/season/LeaderboardManager.h"
#include "features/season/SeasonTransition.h"
#include "features/store/spin/SpinnerState.h"
#include "features/store/store/StoreManager.h"
#include "foundation/logging/QZLogUtil.h"
#include "race/live/ClientRace.h"

#include <memory>

namespace pitlune {
namespace {

using QZ::PitPass::PitPassManager;
using SpinnerStateRow = store::SpinnerState;

constexpr std::string_view kFeatureRowsSection = "FeatureRows";

using rows::Borrowed;
using rows::CurrentSave;
using rows::ServerTime;
using rows::UserSeason;
using rows::WriteSave;

// The sync hands the pit pass its record as a shared pointer; the manager reads it in place.
class PitPassSyncReceiver final : public ISyncPitPass {
public:
    explicit PitPassSyncReceiver(PitPassManager& manager) : m_manager(manager) {}
    void ProcessPitPassServerResponse(const std::shared_ptr<PitPassSyncResponse>& pitPass) override {
        m_manager.ProcessPitPassServerResponse(pitPass.get());
    }

private:
    PitPassManager& m_manager;
};

class CratesSyncReceiver final : public ISyncCrates {
public:
    explicit CratesSyncReceiver(CrateManager& manager) : m_manager(manager) {}
    void SetRecordsFromServer(const SyncRecords<CrateRecordDTO>& crates) override {
        m_manager.SetRecordsFromServer(crates ? *crates : std::vector<std::shared_ptr<CrateRecordDTO>>{});
    }

private:
    CrateManager& m_manager;
};

class CrateQueueSyncReceiver final : public ISyncCrateQueue {
public:
    explicit CrateQueueSyncReceiver(CrateRecordQueueingCache& cache) : m_cache(cache) {}
    void HandleSync() override { m_cache.HandleSync(); }

private:
    CrateRecordQueueingCache& m_cache;
};

// The drop rates of 16 crates are kept; new content clears them.
constexpr int32_t kDropRatesCacheSize = 16;
// The most race-weekend crates the save remembers.
constexpr int32_t kRaceWeekendCrateCapacity = 4;

class CardsSyncReceiver final : public ISyncCards {
public:
    explicit CardsSyncReceiver(CardManager& manager) : m_manager(manager) {}
    void SetDeckFromServer(const std::shared_ptr<CardDeckDTO>& deck) override { m_manager.SetDeckFromServer(deck); }

private:
    CardManager& m_manager;
};

// Upgrades and trade-ins go to the backend through the game's request handler; the next trade
// time lands in the session, which the trade screens read. The analytics members are filled
// by the platform rows (ConnectFeatureAnalytics), which keep these.
CardTradingServices CardTrading() {
    CardTradingServices trading;
    trading.requests = std::make_shared<BackendCardRequests>();
    trading.currentSeason = UserSeason;
    // An upgrade's collection points go to the collection milestones while their flag is on.
    trading.processCollectionPoints = [](const std::shared_ptr<CollectionPlayerDataDTO>& dto) -> std::pair<int64_t, int64_t> {
        CollectionMilestonesManager* milestones = rows::ActiveCollectionMilestonesManager();
        if (milestones == nullptr) return {0, 0};  // as the do-nothing manager answers
        int32_t gained = 0, balance = 0;
        milestones->ProcessCollectionPointsGain(dto.get(), gained, balance);
        return {gained, balance};
    };
    trading.setNextAssetsTradeTimestamp = [](base::DateTime next) {
        if (SessionState* session = Game::BackendSessionState()) session->NextAssetsTradeTimestamp = next;
    };
    return trading;
}

}  // namespace

namespace rows {
namespace {
FeatureRowSettings& MutableSettings() {
    static FeatureRowSettings settings;
    return settings;
}
}  // namespace
const FeatureRowSettings& Settings() { return MutableSettings(); }
}  // namespace rows

void SetFeatureRowSettings(FeatureRowSettings settings) { rows::MutableSettings() = std::move(settings); }

void RegisterFeatureRows(GameRowFactories& factories) {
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
        if (rows::Settings().grandPrixPalette) services.palette = rows::Settings().grandPrixPalette();
        // The results screen, the loading popup and the router the screens listen on.
        AddRaceWeekendScreenHooks(services);
        return std::make_shared<RaceWeekendManager>(std::move(services));
    });
    factories.Register<14>([](GameBuildContext&) {
        LeaderboardManager::Services services;
        services.serverTime = ServerTime;
        services.currentSave = CurrentSave;
        services.writeSave = WriteSave;
        // The profile's divisions, the account's id (the board marks the player's row by it) and
        // the router the league screens listen on.
        services.sessionCurrentDivision = [] {
            const SessionState* session = Game::BackendSessionState();
            return session != nullptr ? session->CurrentDivision : 0;
        };
        services.sessionHighestDivision = [] {
            const SessionState* session = Game::BackendSessionState();
            return session != nullptr ? session->HighestDivision : 0;
        };
        services.userId = [] {
            const Save* save = CurrentSave();
            return save != nullptr ? save->GetQuarnId() : std::string();
        };
        services.routeEvent = [](int32_t code) { EventRouter::Global().RouteEvent(static_cast<QZEventCode>(code)); };
        services.log = [](LeaderboardManager::LogKind kind, const std::string& section, const std::string& line) {
            if (kind == LeaderboardManager::LogKind::Error) {
                QZLogUtil::LogError(section, line);
            } else if (kind == LeaderboardManager::LogKind::Warning) {
                QZLogUtil::LogWarning(section, line);
            } else {
                QZLogUtil::Log(section, line);
            }
        };
        return std::make_shared<LeaderboardManager>(std::move(services));
    });
    factories.Register<17>([](GameBuildContext&) {
        MedalManager::Services services;
        services.log = [](const std::string& line) { QZLogUtil::Log(kFeatureRowsSection, line); };
        services.logError = [](const std::string& line) { QZLogUtil::LogError(kFeatureRowsSection, line); };
        if (rows::Settings().grandPrixPalette) services.grandPrixPalette = rows::Settings().grandPrixPalette();
        return std::make_shared<MedalManager>(std::move(services));
    });
    factories.Register<18>([](GameBuildContext&) {
        CardManagerServices services;
        services.serverTime = ServerTime;
        services.userSeason = UserSeason;
        services.isRaceWeekendActive = [] {
            auto* manager = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager());
            return manager != nullptr && manager->IsRaceWeekendActive();
        };
        // The boost lists wait for the store's boost entries (their order and prices).
        services.hasBoostStoreData = [] {
            const auto* store = dynamic_cast<const store::StoreManager*>(Game::StoreManager());
            return store != nullptr && !store->Boosts().empty();
        };
        rows::AddBoostFavourites(services);
        auto cards = std::make_shared<CardManager>(std::move(services));
        cards->SetTradingServices(CardTrading());
        return cards;
    });
    factories.Register<25>([](GameBuildContext&) { return std::make_shared<SpinnerStateRow>(); });
    factories.Register<26>([](GameBuildContext& context) {
        auto cache = std::make_shared<LRUCache<base::Guid, std::shared_ptr<CrateDropRates>>>(kDropRatesCacheSize);
        auto dropRates = std::make_shared<CrateDropRatesManager>(cache, std::make_shared<CrateDropRatesNetworkHandler>());
        CrateManagerServices services;
        services.serverTime = ServerTime;
        services.highestSeriesReached = [] {
            Save* save = CurrentSave();
            return save != nullptr ? save->GetCurrentSeries() : 0;
        };
        services.userSeason = UserSeason;
        services.hasActiveCrateTimeReduction = [] { return Game::HasActiveCrateTimeReduction(); };
        services.offers = context.OffersFlatList();
        // Which held crates race weekends brought, and in which division, kept in the save (the
        // round-up registers them; the crate's opening reports its source from them).
        auto raceWeekendCrates = std::make_shared<RaceWeekendCratesStorageManager>(kRaceWeekendCrateCapacity, ServerTime, CurrentSave);
        services.raceWeekendDivision = [raceWeekendCrates](const std::string& recordId) -> std::optional<int32_t> {
            Division division = Division::Beginner;
            if (!raceWeekendCrates->TryGetRaceWeekendCrateDivision(recordId, division)) return std::nullopt;
            return static_cast<int32_t>(division);
        };
        services.addRaceWeekendCrate = [raceWeekendCrates](const std::string& recordId, int32_t division) {
            raceWeekendCrates->AddRaceWeekendCrate(recordId, static_cast<Division>(division));
        };
        services.removeRaceWeekendCrate = [raceWeekendCrates](const std::string& recordId) {
            raceWeekendCrates->RemoveRaceWeekendCrate(recordId);
        };
        return EventSubscriberDisposable::Create<CrateManager>(dropRates, services);
    });
    factories.Register<36>(rows::MakePitPassManager);
    factories.Register<41>([](GameBuildContext& context) {
        CrateRecordQueueingCache::Services services;
        services.crates = dynamic_cast<const CrateManager*>(context.Row<26>());
        services.saveField = []() -> base::JsonText* {
            Save* save = CurrentSave();
            return save != nullptr ? &save->m_crateRecordQueueingInfoCache : nullptr;
        };
        return EventSubscriberDisposable::Create<CrateRecordQueueingCache>(services);
    });
    rows::RegisterStatsRows(factories);
    // The game reads its setup when it builds its error handling, after the program registered
    // its rows; the starter it keeps there outlives every restart, and so does its one gate.
    GameSetup& setup = Game::Setup();
    if (!setup.startSeasonRefresh) {
        setup.startSeasonRefresh = MakeSeasonChangeOverStarter([]() -> SeasonRefreshHandler* {
            Game* game = Game::Instance();
            return game != nullptr ? game->SeasonRefresh() : nullptr;
        });
    }
}

void ConnectFeatureSync(SyncReceivers& receivers) {
    if (auto* weekends = dynamic_cast<RaceWeekendManager*>(Game::RaceWeekendManager())) {
        receivers.raceWeekends = Borrowed<ISyncRaceWeekends>(weekends);
    }
    if (auto* leaderboards = dynamic_cast<LeaderboardManager*>(Game::LeaderboardManager())) {
        receivers.leaderboards = Borrowed<ISyncLeaderboards>(leaderboards);
    }
    if (auto* medals = dynamic_cast<MedalManager*>(Game::MedalManager())) {
        receivers.medals = Borrowed<ISyncMedals>(medals);
    }
    if (auto* spinner = dynamic_cast<SpinnerStateRow*>(Game::SpinnerState())) {
        receivers.spinner = Borrowed<ISyncSpinner>(spinner);
    }
    // The adapters live as long as the receivers that hold them.
    if (auto* cards = dynamic_cast<CardManager*>(Game::CardManager())) {
        receivers.cards = std::make_shared<CardsSyncReceiver>(*cards);
    }
    if (auto* pitPass = dynamic_cast<PitPassManager*>(Game::PitPassManager())) {
        receivers.pitPass = std::make_shared<PitPassSyncReceiver>(*pitPass);
    }
    if (auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager())) {
        receivers.crates = std::make_shared<CratesSyncReceiver>(*crates);
    }
    if (auto* queue = dynamic_cast<CrateRecordQueueingCache*>(Game::CrateRecordQueueingCache())) {
        receivers.crateQueue = std::make_shared<CrateQueueSyncReceiver>(*queue);
    }
    // The game keeps its season schedule for the process, so restarts keep it.
    receivers.seasonSchedule = std::make_shared<SeasonScheduleSyncReceiver>(Game::SeasonSchedule());
    rows::ConnectStatsSync(receivers);
}

std::vector<std::string> DescribeFeatureRows(const SyncReceivers& r) {
    std::string names;
    auto add = [&names](const char* name, bool present) {
        if (present) names += (names.empty() ? "" : ", ") + std::string(name);
    };
    add("race weekends", r.raceWeekends != nullptr);
    add("leaderboards", r.leaderboards != nullptr);
    add("medals", r.medals != nullptr);
    add("spinner", r.spinner != nullptr);
    add("cards", r.cards != nullptr);
    add("pit pass", r.pitPass != nullptr);
    add("crates", r.crates != nullptr);
    add("crate queue", r.crateQueue != nullptr);
    std::vector<std::string> lines{"sync receivers: " + (names.empty() ? std::string("none") : names)};
    // The store, season and event rows' parts, in the order the sync hands them out.
    names.clear();
    add("simulation data", r.simData != nullptr);
    add("season score", r.seasonScoreCalculator != nullptr);
    add("grand slam", r.grandSlam != nullptr);
    add("offers", r.offers != nullptr);
    add("sprint races", r.sprintRaces != nullptr);
    add("creator codes", r.devad != nullptr);
    add("power-ups", r.powerUps != nullptr);
    add("collection milestones", r.collectionMilestones != nullptr);
    lines.push_back("sync receivers (simulation, store, season and events): " + (names.empty() ? std::string("none") : names));
    if (auto* cards = dynamic_cast<CardManager*>(Game::CardManager())) {
        size_t held = 0;
        for (const auto& driver : cards->Drivers()) held += driver && cards->DoesOwnCard(driver->GUID) ? 1 : 0;
        for (const auto& component : cards->Components()) held += component && cards->DoesOwnCard(component->GUID) ? 1 : 0;
        lines.push_back("cards: " + std::to_string(cards->Drivers().size()) + " drivers and " +
                        std::to_string(cards->Components().size()) + " components in the catalogue, " + std::to_string(held) +
                        " held");
    }
    if (auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager())) {
        lines.push_back("crates: " + std::to_string(crates->Crates().size()) + " kinds in the catalogue, " +
                        std::to_string(crates->NumCrates()) + " in the slots");
    }
    for (std::string& line : rows::DescribeStatsRows(r)) lines.push_back(std::move(line));
    return lines;
}

}  // namespace pitlune
