#pragma once
// The catalogue of card definitions (every driver and component at every level, every boost)
// rebuilt from each content reply, and the player's collection (one record per owned driver or
// component, a count per boost) from the sync deck and every reply that carries card records.
// The server decides every change; this only applies what it sent, unlocks the free default
// cards, and announces changes through the event router (CardsInitialised, CardsChanged,
// BoostsChanged, CardsNotificationsChange). Main thread only.

#include "base/DateTime.h"
#include "features/collection/cards/CardTradeOption.h"
#include "features/collection/ICollectionServices.h"
#include "features/collection/cards/Card.h"
#include "foundation/RouterSubscription.h"
#include "sim/race/CardIdentifier.h"
#include "sim/race/TeamLoadoutData.h"
#include "wire/core/messages/CatalogueReplies.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace pitlune {

// What the card manager asks of its neighbours. Every member may stay empty: the answers are
// then those of a player past the first run, in season 0, with no race weekend, no badges and
// no boost store data.
struct CardManagerServices {
    std::function<base::DateTime()> serverTime;
    std::function<int32_t()> userSeason;
    std::function<std::optional<int32_t>()> previousUserSeason;
    std::function<bool()> isFtueRunning;
    // New-item badges: group number and card GUID.
    std::function<void(int32_t group, const std::string& guid)> addNotification;
    std::function<bool(const std::string& guid)> hasNotification;
    std::function<void(const std::string& guid)> clearNotification;
    // The race weekend in force: whether one runs, its buff in percent and the cards it buffs.
    std::function<bool()> isRaceWeekendActive;
    std::function<float()> raceWeekendBuffPercentage;
    std::function<std::vector<std::string>()> raceWeekendBuffedGuids;
    // The store's boost items: whether it has them, and the display icon name of a boost's first
    // store item (none when the boost has no store item).
    std::function<bool()> hasBoostStoreData;
    std::function<std::optional<std::string>(const std::string& guid)> boostStoreIconName;
    // The favourite boosts of the save, in display order.
    std::function<std::vector<std::string>()> favouriteBoosts;
    // Creates the favourites block of the save when it has none.
    std::function<void()> initBoostFavourites;
};

// The card requests of the game backend. Each reply has passed the shared reply handling
// (profile, legacy points, card records) before its success callback runs.
class ICardRequests {
public:
    using Failure = std::function<void(int32_t status, const std::string& message)>;
    virtual ~ICardRequests() = default;
    // "api/game/upgradecard" with "cardId".
    virtual void UpgradeCard(const std::string& cardId, std::function<void(std::shared_ptr<UpgradeCardResponse>)> onSuccess,
                             Failure onFailure) = 0;
    // "api/game/refreshtradeinoptions" without payload.
    virtual void RefreshTradeInOptions(std::function<void(std::shared_ptr<TradeInOptionsResponse>)> onSuccess,
                                       Failure onFailure) = 0;
    // "api/game/tradeinasset" with "tradeInId".
    virtual void TradeInAsset(const std::string& tradeInId,
                              std::function<void(std::shared_ptr<TradeAssetResponse>)> onSuccess, Failure onFailure) = 0;
};

// What an upgrade reports to analytics.
struct CardUpgradeReport {
    std::string name;
    std::string rarity;
    std::string cardType;
    std::string guid;
    int64_t pointsGained = 0;
    int32_t coinPrice = 0;
    int32_t legacyPointsPrice = 0;
};

// What the trading of maxed cards asks of its neighbours (all may stay empty).
struct CardTradingServices {
    std::shared_ptr<ICardRequests> requests;
    // The season the trade-in eligibility compares with (the schedule's current season).
    std::function<int32_t()> currentSeason;
    // Writes the trade-in coin price to the save; called only when it changed.
    std::function<void(int32_t)> saveTradeInCoinCost;
    std::function<void(base::DateTime)> setNextAssetsTradeTimestamp;
    // The collection milestones' processing of an upgrade: (points gained, new balance).
    std::function<std::pair<int64_t, int64_t>(const std::shared_ptr<CollectionPlayerDataDTO>&)> processCollectionPoints;
    // Analytics: currency spent (currency name, amount, purchase type), the upgrade, points gained.
    std::function<void(const std::string& currency, int64_t amount, const std::string& purchaseType)> currencySpent;
    std::function<void(const CardUpgradeReport&)> upgradePurchased;
    std::function<void(int64_t gained, const std::string& guid, int64_t balance)> collectionPointsGained;
};

// The new-item badge groups of cards.
enum class CardNotificationGroup : int32_t {
    GEARBOX = 0, BRAKES = 1, ENGINE = 2, SUSPENSION = 3, FRONTWING = 4, REARWING = 5, DRIVERS = 6,
};

class CardManager : public ICardManager {
public:
    static constexpr std::string_view k_logSectionName = "CardManager";
    static constexpr std::size_t k_defaultCardContainerSize = 12;

    explicit CardManager(CardManagerServices services = {}, std::shared_ptr<const GameRules> rules = nullptr);
    ~CardManager() override;
    CardManager(const CardManager&) = delete;
    CardManager& operator=(const CardManager&) = delete;

    // ---- content ----
    // Rebuilds the catalogue (clamping with the rules in force) and unlocks the default cards.
    void SetCardDefinitions(const base::WireRecordArray<CarComponentDTO>& carComponents,
                            const base::WireRecordArray<DriverDTO>& drivers,
                            const base::WireRecordArray<BoostCardDTO>& boosts);
    // The rules that clamp card stats. Content stores its own rules after its cards are built,
    // so new rules rebuild the catalogue from the last content: a widened stat range is kept.
    void SetGameRules(std::shared_ptr<const GameRules> rules);
    const GameRules& Rules() const { return *m_rules; }
    // The player's season changed: forgets what depends on it.
    void OnSeasonChanged();
    void InitBoostFavouritesCache() override;

    // ---- records from the server ----
    void SetDeckFromServer(const std::shared_ptr<CardDeckDTO>& deck);
    void UpdateOwnedCards(const base::WireRecordArray<CardRecordDTO>& records);
    void UpdateCardRecordsFromServerAndTriggerEvents(const std::vector<std::shared_ptr<CardRecordDTO>>& records) override;
    void UpdateCardRecordFromServerAndTriggerEvents(const std::shared_ptr<CardRecordDTO>& record) override;
    void AddCardsToRecord(const std::string& guid, int32_t count);
    void UpdateBoostInClientAfterUDPPurchaseSuccess(const std::string& boostId, int32_t amount);
    void ConsumeBoosts(const std::string& guid, int32_t count);

    // ---- catalogue lookups ----
    std::shared_ptr<Card> GetCard(const std::string& guid, int32_t level) const;
    bool TryGetCard(std::shared_ptr<Card>& card, const std::string& guid, int32_t level,
                    bool clampLevelToAvailableRange) const;
    bool TryGetCardName(const std::string& guid, std::string& name) const;
    // The definition at that level, else (logged) level 1; null unless a T.
    template <typename T>
    std::shared_ptr<T> GetCard(const CardIdentifier& id) const {
        return std::dynamic_pointer_cast<T>(GetCardOrFirstLevel(id.Guid, id.Level));
    }
    std::shared_ptr<DriverCard> GetDriverCard(const std::string& guid, int32_t level) const {
        return std::dynamic_pointer_cast<DriverCard>(GetCardOrFirstLevel(guid, level));
    }
    std::shared_ptr<ComponentCard> GetComponentCard(const std::string& guid, int32_t level) const {
        return std::dynamic_pointer_cast<ComponentCard>(GetCardOrFirstLevel(guid, level));
    }
    template <typename T>
    std::shared_ptr<T> GetPlayerCard(const std::string& guid) const {
        return std::dynamic_pointer_cast<T>(GetCardOrFirstLevel(guid, GetCardRecordLevel(guid)));
    }
    bool DoesCardExist(const std::string& guid) const { return m_cards.contains(guid); }
    bool DoesBoostExist(const std::string& guid) const;
    bool IsDriver(const std::string& guid) const;
    bool IsComponent(const std::string& guid) const;
    bool IsBoost(const std::string& guid) const;
    int32_t GetDriverMaxLevel(const std::string& guid) const;
    int32_t GetComponentMaxLevel(const std::string& guid) const;
    std::shared_ptr<BoostCard> GetBoostCard(const std::string& guid) const;
    bool TryGetBoostLocKey(const std::string& guid, std::string& key) const;

    // ---- catalogue queries ----
    const std::vector<std::shared_ptr<ComponentCard>>& Components() const { return m_components; }
    const std::vector<std::shared_ptr<DriverCard>>& Drivers() const { return m_drivers; }
    const std::vector<std::shared_ptr<BoostCard>>& Boosts() const { return m_boosts; }
    bool HasCards() const { return !m_cards.empty(); }
    std::vector<std::shared_ptr<DriverCard>> GetUniqueDrivers(int32_t seasonId) const;
    std::vector<std::shared_ptr<DriverCard>> GetUniqueDriversExcludingTestDriver(int32_t seasonId) const;
    std::vector<std::shared_ptr<DriverCard>> GetUniqueDriversExcludingLegendaryAndTestDrivers(int32_t seasonId) const;
    std::vector<std::shared_ptr<DriverCard>> GetUniqueLegendaryDrivers(int32_t seasonId) const;
    std::vector<std::shared_ptr<DriverCard>> GetUniqueDriversBySeries(int32_t seasonId, int32_t series) const;
    std::vector<std::shared_ptr<ComponentCard>> GetUniqueComponentsBySeries(int32_t seasonId, int32_t series) const;
    std::vector<std::shared_ptr<ComponentCard>> GetUniqueComponentsBySeason(int32_t seasonId,
                                                                           ComponentCard::CarpartType type) const;
    std::vector<std::shared_ptr<ComponentCard>> GetAllComponents(ComponentCard::CarpartType type) const;
    std::vector<std::shared_ptr<ComponentCard>> GetAllComponentsBySeason(ComponentCard::CarpartType type,
                                                                         int32_t seasonId) const;
    bool TryGetDriverCardsByName(const std::string& driverName, int32_t season,
                                 std::vector<std::shared_ptr<DriverCard>>& cards) const;
    // Front wing, rear wing, suspension, brakes, engine, gearbox; empty where missing.
    std::array<std::string, 6> GetDefaultComponentGuids(int32_t season) const;
    std::vector<std::shared_ptr<BoostCard>> GetStandardBoosts() const;
    std::vector<std::shared_ptr<BoostCard>> GetOrderedBoosts() const;
    std::vector<std::shared_ptr<BoostCard>> GetOwnedBoostsInOrder() const;
    bool LegendaryDriversExistForCurrentSeason();

    // ---- collection queries ----
    int32_t GetCardRecordLevel(const std::string& guid) const;
    int32_t GetCardRecordAmount(const std::string& guid) const;
    bool DoesOwnCard(const std::string& guid) const { return m_cardRecords.contains(guid); }
    bool DoesOwnCard(const Card* card) const { return card != nullptr && DoesOwnCard(card->GUID); }
    std::vector<std::shared_ptr<DriverCard>> GetOwnedDrivers() const;
    std::vector<std::shared_ptr<ComponentCard>> GetOwnedComponents() const;
    int32_t GetNumOwnedBoosts(const std::string& guid) const;
    bool DoesOwnBoost(const std::string& guid) const { return GetNumOwnedBoosts(guid) > 0; }
    int32_t NumUniqueBoostCardsOwned() const { return static_cast<int32_t>(m_ownedBoosts.size()); }
    int32_t GetNumCardsWithPropertiesCurrentSeason(Card::Type type, Rarity rarity, int32_t minLevel) const;
    int32_t GetNumMaxLevelLegendaryDriversCurrentSeason() const;
    bool HasUINotification(const std::string& guid) const;
    void SetPlayerViewed(const std::string& guid);
    bool HasCardsFromPreviousSeason() const { return m_hasCardsFromPreviousSeason; }
    base::DateTime LastCardsChangedTime() const { return m_lastCardsChangedTime; }
    base::DateTime LastBoostsChangedTime() const { return m_lastBoostsChangedTime; }

    // ---- loadout checks ----
    bool IsLoadoutSupportedByLocalCardContent(const std::vector<TeamLoadoutData>& loadouts) const;
    bool CanEquipCard(const CardIdentifier& id) const;
    bool CanEquipLoadout(const TeamLoadoutData& loadout) const;

    // ---- upgrade and trade-in ----
    using CardTradeOption = pitlune::CardTradeOption;
    struct TradeInCost {
        Rarity rarity = Rarity::Starter;
        int64_t amount = 0;
    };
    void SetTradingServices(CardTradingServices services) { m_trading = std::move(services); }
    const CardTradingServices& TradingServices() const { return m_trading; }
    void UpgradeItem(const std::string& guid, std::function<void(bool success, int64_t pointsGained)> onComplete);
    // The debug panel's card removal, once the server has dropped the card: forgets the
    // player's record of it and routes CardsChanged; nothing when no record is held.
    void DebugOnly_DropCardRecord(const std::string& guid);
    void GetMaxAssetTradeDetails(
        std::function<void(const std::string& cardId, int64_t cost, const std::array<CardTradeOption, 3>& options)>
            onSuccess,
        std::function<void()> onFailure);
    // onFailure lets the trade screen close its loading popup.
    void ConfirmTrade(const std::string& guidSelection, std::function<void()> onSuccess,
                      std::function<void()> onFailure = {});
    int32_t TradeMaxedAssetCoinCost() const { return m_tradeMaxedAssetCoinCost; }
    void SetTradeMaxedAssetCoinCost(int32_t cost);
    void SetTradeInCosts(std::vector<TradeInCost> costs) {
        m_tradeInCosts = std::move(costs);
        ForgetTradeCheck();
    }
    int64_t GetSurplusCardsToTrade(Rarity rarity) const;
    std::vector<std::shared_ptr<Card>> GetCardsEligibleForTrade() const;
    // The store's trading button and the bottom bar's store badge ask at every showing: the
    // answer is kept until a record, the card definitions, the trade-in costs or the season
    // change. A missing level is logged when the answer is worked out, not at each ask.
    bool HasMaxedCardToTrade() const;
    std::shared_ptr<Card> GetCardWithHighestSurplusForTrade() const;
    // The three options of a trade-options reply: the first three in order, the rest empty.
    static std::array<CardTradeOption, 3> PrepareTradeOptions(const TradeInOptionsResponse& reply);

    // ---- stats, buffs and team score ----
    CarStats GetCarStats(const TeamLoadoutData& loadout, const ExtraBonuses* extraBonuses = nullptr) const;
    std::vector<CarStats> GetCarStats(const std::vector<TeamLoadoutData>& loadouts) const;
    // The sum of the unbuffed power levels of the eight cards at the loadout's levels.
    int64_t GetTeamScore(const TeamLoadoutData& loadout) const;
    std::shared_ptr<BoostRaceData> GetBoostModifiersData(const std::string& guid) const;
    void TryBuffCards();
    float GetMaxPitStopTime(int32_t season, ComponentCard::CarpartType type) const;
    float GetMinPitStopTime(int32_t season, ComponentCard::CarpartType type) const;

private:
    std::shared_ptr<Card> GetCardOrFirstLevel(const std::string& guid, int32_t level) const;
    const std::vector<std::shared_ptr<Card>>* LevelsOf(const std::string& guid) const;
    Card::Type GetType(const std::string& guid) const;
    ComponentCard::CarpartType GetComponentType(const std::string& guid) const;
    int32_t GetCardMaxLevel(const std::string& guid) const;
    void BuildDefinitions();
    void SetupCards();
    void ClearData();
    void UnlockDefaultItems();
    std::vector<std::string> DefaultGuids() const;
    // Applies one wire record; the kind it turned out to be.
    Card::Type ApplyRecord(const CardRecordDTO& record);
    CardRecord& AddNewCardRecord(const std::string& guid, int32_t count);
    void CheckPreviousSeason(const std::string& guid);
    // Analytics of an applied upgrade: the spend and the upgrade at the level it left.
    void ReportUpgradeSpend(const std::string& guid, int64_t pointsGained);
    void RouteCardsChanged();
    void RouteBoostsChanged(bool updateTime);
    // What HasMaxedCardToTrade reads has changed: the next ask works the answer out again.
    void ForgetTradeCheck() { m_maxedCardToTrade.reset(); }
    std::vector<std::shared_ptr<BoostCard>> BoostsInDisplayOrder() const;
    int32_t UserSeason() const { return m_services.userSeason ? m_services.userSeason() : 0; }
    base::DateTime Now() const { return m_services.serverTime ? m_services.serverTime() : base::DateTime::MinValue; }
    std::vector<std::shared_ptr<DriverCard>> UniqueDrivers(int32_t seasonId,
                                                          const std::function<bool(const DriverCard&)>& keep) const;

    CardManagerServices m_services;
    CardTradingServices m_trading;
    int32_t m_tradeMaxedAssetCoinCost = 1000000;
    std::vector<TradeInCost> m_tradeInCosts{
        {Rarity::Common, 1000}, {Rarity::Rare, 100}, {Rarity::Epic, 10}, {Rarity::Legendary, 3}};
    // Records in the order they were first added (trade-in eligibility lists them so).
    std::vector<std::string> m_recordOrder;
    std::shared_ptr<const GameRules> m_rules;

    // The last content's card arrays, kept to rebuild the definitions when new rules land.
    base::WireRecordArray<CarComponentDTO> m_contentComponents;
    base::WireRecordArray<DriverDTO> m_contentDrivers;
    base::WireRecordArray<BoostCardDTO> m_contentBoosts;

    std::unordered_map<std::string, std::vector<std::shared_ptr<Card>>> m_cards;
    std::unordered_map<std::string, std::shared_ptr<BoostCard>> m_boostsLookup;
    std::vector<std::shared_ptr<ComponentCard>> m_components;
    std::vector<std::shared_ptr<DriverCard>> m_drivers;
    std::vector<std::shared_ptr<BoostCard>> m_boosts;
    // Parsed per part type in the order front wing, rear wing, suspension, brakes, engine, gearbox.
    std::array<std::vector<std::shared_ptr<ComponentCard>>, 6> m_partData;
    std::vector<std::shared_ptr<DriverCard>> m_driverData;

    base::DateTime m_lastCardsChangedTime = base::DateTime::MinValue;
    base::DateTime m_lastBoostsChangedTime = base::DateTime::MinValue;
    std::vector<RouterSubscription> m_subscriptions;
    bool m_hasCachedLegendaryDriversExistForCurrentSeasonValue = false;
    bool m_legendaryDriversExistForCurrentSeason = false;
    int32_t m_cachedLegendarySeason = 0;
    bool m_isInitialRecordLoad = true;
    bool m_hasCardsFromPreviousSeason = false;
    std::unordered_map<std::string, CardRecord> m_cardRecords;
    std::unordered_map<std::string, int32_t> m_ownedBoosts;
    // HasMaxedCardToTrade's last answer and the season it was worked out for.
    mutable std::optional<bool> m_maxedCardToTrade;
    mutable int32_t m_maxedCardToTradeSeason = 0;
};

namespace CardManagerExtensions {
// False when the player owns no component; else whether an owned component, at its held
// level, satisfies the predicate.
bool HasComponent(const CardManager& cards, const std::function<bool(const ComponentCard&)>& predicate);
// GUID to the highest level among the cards of the season (every card for -1).
template <typename CardPtr>
void ToHighestLevelLookup(const std::vector<CardPtr>& cards, int32_t currentSeason,
                          std::unordered_map<std::string, int32_t>& lookup) {
    for (const auto& card : cards) {
        if (!card || (currentSeason != -1 && card->Season != currentSeason)) continue;
        auto [it, inserted] = lookup.try_emplace(card->GUID, card->Level);
        if (!inserted) it->second = std::max(it->second, card->Level);
    }
}
// GUID to the player's held level (0 when not owned) for the cards of the season.
template <typename CardPtr>
void ToHighestOwnedLevelLookup(const std::vector<CardPtr>& cards, const CardManager& manager, int32_t currentSeason,
                               std::unordered_map<std::string, int32_t>& lookup) {
    for (const auto& card : cards) {
        if (!card || (currentSeason != -1 && card->Season != currentSeason)) continue;
        lookup.try_emplace(card->GUID, manager.GetCardRecordLevel(card->GUID));
    }
}
}  // namespace CardManagerExtensions

}  // namespace pitlune
