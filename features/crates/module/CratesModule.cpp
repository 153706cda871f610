#include "features/crates/module/CratesModule.h"

#include "app/compose/PassingContentReceivers.h"
#include "app/compose/RowSupport.h"
#include "app/game/Game.h"
#include "app/game/GameBuildContext.h"
#include "app/game/GameSetup.h"
#include "backend/rest/QuarnBackend.h"
#include "backend/persistence/Save.h"
#include "backend/sync/SyncReceivers.h"
#include "features/crates/module/CrateManagerRow.h"
#include "features/crates/CrateDropRates.h"
#include "features/crates/CrateManager.h"
#include "features/crates/CrateRecordQueueingCache.h"
#include "features/crates/CrateTexts.h"
#include "features/crates/module/CratesPaletteArt.h"
#include "features/crates/module/CrateDropRatePopupView.h"
#include "features/crates/module/CrateFeaturedAssetsPopupView.h"
#include "features/crates/module/CrateInfoPopupView.h"
#include "features/crates/module/OpenCratePopupView.h"
#include "features/crates/module/SpinnerPopupsView.h"
#include "features/crates/module/SpinnerScreenView.h"
#include "features/ftue/IFtueServices.h"
#include "features/store/IStoreServices.h"  // row 15, whose offers the crates read
#include "features/race_weekends/RaceWeekendPlayerData.h"
#include "features/store/IStoreServices.h"  // the offers row the crate manager reads
#include "foundation/LRUCache.h"
#include "ui/widgets/QuarnText.h"

#include <memory>

namespace pitlune {

namespace {

using rows::CurrentSave;
using rows::ServerTime;
using rows::UserSeason;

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

// The crates of the latest content.
class CratesContentReceivers final : public compose::PassingContentReceivers {
public:
    using PassingContentReceivers::PassingContentReceivers;
    void SetCrates(const decltype(R::crates)& crates) override {
        PassingContentReceivers::SetCrates(crates);
        if (auto* manager = dynamic_cast<CrateManager*>(Game::CrateManager())) manager->SetDataFromServer(crates);
    }
};

// What the game asks of the crate manager (row 26): a reply's free-crate time and crate records,
// whether the free crate may be opened now (ready, and the first run lets it).
void FillCrateHooks(GameFeatureHooks::Crates& hooks) {
    hooks.freeCrateTimeFromServer = [](base::DateTime claimTime) {
        if (ICrateManager* crates = Game::CrateManager()) crates->UpdateFreeCrateTimeFromServer(claimTime);
    };
    hooks.crateRecordsFromServer = [](const ReplyRecords<CrateRecordDTO>& records) {
        if (ICrateManager* crates = Game::CrateManager()) crates->SetRecordsFromServer(records);
    };
    hooks.isFreeCrateAvailable = [] {
        const ICrateManager* crates = Game::CrateManager();
        if (crates == nullptr || !crates->IsFreeCrateAvailable()) return false;
        const IFTUEManager* ftue = Game::Setup().ftue ? Game::Setup().ftue() : nullptr;
        return ftue == nullptr || ftue->CanOpenFreeCrate();
    };
}

void RegisterCrateRows(GameRowFactories& factories, const compose::ModuleParties&) {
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
        FillCrateTimeReduction(services);
        services.offers = context.OffersFlatList();
        // The game's backend client, looked up at each call (none before the login installed one).
        services.isRequestActiveOrQueued = [](const std::string& url) {
            const auto& facade = Game::Setup().backend;
            const QuarnBackend* backend = facade ? facade() : nullptr;
            return backend != nullptr && backend->Implementation() != nullptr && backend->IsRequestActiveOrQueued(url);
        };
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
    factories.Register<41>([](GameBuildContext& context) {
        CrateRecordQueueingCache::Services services;
        services.crates = dynamic_cast<const CrateManager*>(context.Row<26>());
        services.saveField = []() -> base::JsonText* {
            Save* save = CurrentSave();
            return save != nullptr ? &save->m_crateRecordQueueingInfoCache : nullptr;
        };
        return EventSubscriberDisposable::Create<CrateRecordQueueingCache>(services);
    });
    FillCrateHooks(Game::Setup().features.crates);
}

void ConnectCrateSync(SyncReceivers& receivers) {
    // The adapters live as long as the receivers that hold them.
    if (auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager())) {
        receivers.crates = std::make_shared<CratesSyncReceiver>(*crates);
    }
    if (auto* queue = dynamic_cast<CrateRecordQueueingCache*>(Game::CrateRecordQueueingCache())) {
        receivers.crateQueue = std::make_shared<CrateQueueSyncReceiver>(*queue);
    }
}

std::vector<std::string> DescribeCrates(const SyncReceivers&) {
    std::vector<std::string> lines;
    if (auto* crates = dynamic_cast<CrateManager*>(Game::CrateManager())) {
        lines.push_back("crates: " + std::to_string(crates->Crates().size()) + " kinds in the catalogue, " +
                        std::to_string(crates->NumCrates()) + " in the slots");
    }
    return lines;
}

}  // namespace

compose::FeatureModule CratesModule() {
    compose::FeatureModule module{"crates"};
    module.install = [](const compose::ModuleParties&) {
        rows::InstallCratesPalette();
        // The crates' own texts (names, times) in the game's localisation.
        CrateTexts::SetLocaliser([](std::string_view key, const std::vector<std::string>& args) {
            return args.empty() ? QuarnText::Localise(key) : QuarnText::Localise(key, args);
        });
        // The crate popups every feature opens: a crate's info with its slot's choices, its drop
        // rates, and the opening of crates with their rewards.
        client::UseCrateInfoPopup();
        client::UseCrateFeaturedAssetsPopup();
        client::UseCrateDropRatePopup();
        client::UseOpenCratePopup();
        // The spin game's screen and its reward and drop-rate popups.
        client::UseSpinnerScreen();
        client::UseSpinnerPopups();
    };
    module.registerRows = RegisterCrateRows;
    module.connectSync = ConnectCrateSync;
    module.describe = DescribeCrates;
    module.wrapContent = compose::PassContentOver<CratesContentReceivers>;
    return module;
}

}  // namespace pitlune
