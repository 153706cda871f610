// The collection's row 18 CardManager: its card trading over the backend, its part of the sync
// and of the latest content (the card definitions, clamped by the simulation data's rules), and
// the other collection parts of the content: the boost statistics and the default loadouts.

#include "features/collection/module/CollectionModule.h"

#include "app/compose/PassingContentReceivers.h"
#include "app/compose/RowSupport.h"
#include "app/game/Game.h"
#include "app/game/QZRemoteConfig.h"
#include "backend/sync/SessionState.h"
#include "features/collection/cards/BackendCardRequests.h"
#include "features/collection/cards/CardManager.h"
#include "features/collection/module/LiveriesRow.h"
#include "features/collection/module/LoadoutsRow.h"
#include "features/progression/module/CollectionMilestonesRowAccess.h"
#include "features/race_weekends/RaceWeekendManager.h"
#include "features/store/store/StoreManager.h"
#include "race/live/ILiveRaceServices.h"

#include <memory>

namespace pitlune::rows {

namespace {

class CardsSyncReceiver final : public ISyncCards {
public:
    explicit CardsSyncReceiver(CardManager& manager) : m_manager(manager) {}
    // The sync's configuration (applied before its deck) sets what a trade-in costs: the spare
    // copies of each rarity and the coins; a trade's options reply overwrites the coins later.
    void SetDeckFromServer(const std::shared_ptr<CardDeckDTO>& deck) override {
        const QZRemoteConfig::GameRemoteConfigSave config = Game::RemoteConfig().Current();
        std::vector<CardManager::TradeInCost> costs;
        for (const TradeInPair& pair : config.TradeInCosts) costs.push_back({pair.Rarity, pair.Amount});
        if (!costs.empty()) m_manager.SetTradeInCosts(std::move(costs));
        if (config.TradeInSoftCurrencyCost > 0) m_manager.SetTradeMaxedAssetCoinCost(config.TradeInSoftCurrencyCost);
        m_manager.SetDeckFromServer(deck);
    }

private:
    CardManager& m_manager;
};

// Upgrades and trade-ins go to the backend through the game's request handler; the next trade
// time lands in the session, which the trade screens read. The analytics members are filled
// by the platform services' module (ConnectFeatureAnalytics), which keep these.
CardTradingServices CardTrading() {
    CardTradingServices trading;
    trading.requests = std::make_shared<BackendCardRequests>();
    trading.currentSeason = UserSeason;
    // An upgrade's collection points go to the collection milestones while their flag is on.
    trading.processCollectionPoints = [](const std::shared_ptr<CollectionPlayerDataDTO>& dto) -> std::pair<int64_t, int64_t> {
        CollectionMilestonesManager* milestones = ActiveCollectionMilestonesManager();
        if (milestones == nullptr) return {0, 0};  // as the do-nothing manager answers
        int32_t gained = 0, balance = 0;
        milestones->ProcessCollectionPointsGain(dto.get(), gained, balance);
        return {gained, balance};
    };
    // A trade-options reply's coin price is kept in the save's configuration share, so the next
    // start's card manager and trade screens read it before any sync.
    trading.saveTradeInCoinCost = [](int32_t cost) { Game::RemoteConfig().StoreTradeInSoftCurrencyCost(cost); };
    trading.setNextAssetsTradeTimestamp = [](base::DateTime next) {
        if (SessionState* session = Game::BackendSessionState()) session->NextAssetsTradeTimestamp = next;
    };
    return trading;
}

// The card catalogue clamps its stats with the game's rules of the moment: the simulation data's
// default rules (the content's, or the baked ones while the content brings none). None while
// the simulation data row is missing: the card manager keeps its own.
std::shared_ptr<const GameRules> ContentGameRules() {
    const ISimDataManager* simData = Game::SimDataManager();
    return simData != nullptr ? simData->DefaultGameRules() : nullptr;
}

// The collection's parts of the latest content. The simulation data's part reaches the race
// module's rows first (its receivers sit below these), so the cards re-clamp with its rules.
class CollectionContentReceivers final : public compose::PassingContentReceivers {
public:
    using PassingContentReceivers::PassingContentReceivers;

    void SetCardDefinitions(const decltype(R::carparts)& carParts, const decltype(R::drivers)& drivers,
                            const decltype(R::boosts)& boosts) override {
        PassingContentReceivers::SetCardDefinitions(carParts, drivers, boosts);
        if (auto* cards = dynamic_cast<CardManager*>(Game::CardManager())) {
            if (auto rules = ContentGameRules()) cards->SetGameRules(std::move(rules));
            cards->SetCardDefinitions(carParts, drivers, boosts);
        }
    }
    void SetSimulationData(const decltype(R::trackData)& tracks, const decltype(R::gameRules)& rules,
                           const decltype(R::trackAILoadouts)& aiLoadouts) override {
        PassingContentReceivers::SetSimulationData(tracks, rules, aiLoadouts);
        // New rules re-clamp the catalogue the cards already hold.
        if (auto* cards = dynamic_cast<CardManager*>(Game::CardManager())) {
            if (auto shared = ContentGameRules()) cards->SetGameRules(std::move(shared));
        }
    }
    void SetBoostStats(const decltype(R::boostStats)& stats) override {
        PassingContentReceivers::SetBoostStats(stats);
        TakeBoostStats(stats);
    }
    void SetDefaultLoadouts(const decltype(R::perSeasonDefaultLoadouts)& loadouts) override {
        PassingContentReceivers::SetDefaultLoadouts(loadouts);
        TakeDefaultLoadouts(loadouts);
    }
    void UpdateLiveryData(const decltype(R::liveries)& liveries) override {
        PassingContentReceivers::UpdateLiveryData(liveries);
        TakeContentLiveries(liveries);
    }
};

}  // namespace

void RegisterCardRow(GameRowFactories& factories) {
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
        AddBoostFavourites(services);
        auto cards = std::make_shared<CardManager>(std::move(services));
        // The price last kept in the save holds until the sync or a trade reply brings one; the
        // trading services are not set yet, so this writes nothing back.
        const int32_t savedCost = Game::RemoteConfig().Current().TradeInSoftCurrencyCost;
        if (savedCost > 0) cards->SetTradeMaxedAssetCoinCost(savedCost);
        cards->SetTradingServices(CardTrading());
        return cards;
    });
}

void ConnectCardSync(SyncReceivers& receivers) {
    // The adapter lives as long as the receivers that hold it.
    if (auto* cards = dynamic_cast<CardManager*>(Game::CardManager())) {
        receivers.cards = std::make_shared<CardsSyncReceiver>(*cards);
    }
}

std::vector<std::string> DescribeCardRow() {
    std::vector<std::string> lines;
    if (auto* cards = dynamic_cast<CardManager*>(Game::CardManager())) {
        size_t held = 0;
        for (const auto& driver : cards->Drivers()) held += driver && cards->DoesOwnCard(driver->GUID) ? 1 : 0;
        for (const auto& component : cards->Components()) held += component && cards->DoesOwnCard(component->GUID) ? 1 : 0;
        lines.push_back("cards: " + std::to_string(cards->Drivers().size()) + " drivers and " +
                        std::to_string(cards->Components().size()) + " components in the catalogue, " + std::to_string(held) +
                        " held");
    }
    return lines;
}

std::shared_ptr<ContentReceiversOfGame> WrapCollectionContent(std::shared_ptr<ContentReceiversOfGame> base) {
    return compose::PassContentOver<CollectionContentReceivers>(std::move(base));
}

}  // namespace pitlune::rows
