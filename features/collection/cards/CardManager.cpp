/*
 * Keeps the card catalogue and the player's owned cards, and answers lookups, list queries,
 * loadout checks and stat sums from them. Content has to come first: it is turned into one object
 * per GUID and level in m_partData, m_driverData and m_boosts, and SetupCards derives the lookup
 * tables from those lists. Server records are matched against these tables, so a record whose card
 * is not in the content is logged and dropped. m_cardRecords holds the owned levels, counted from
 * 1, and m_recordOrder lists the same GUIDs in order of arrival. Changes are announced through
 * EventRouter, and a race weekend change updates the buffs of the existing card objects in place.
 */
#include "features/collection/cards/CardManager.h"

#include "base/AsciiCase.h"
#include "app/QZEventCode.h"
#include "foundation/EventRouter.h"
#include "foundation/logging/QZLogUtil.h"
#include "sim/race/DataService.h"
#include "pitlune_config/DebugTools.h"

#include <algorithm>
#include <limits>

namespace pitlune {

namespace {

constexpr std::string_view kCardManagerSection = CardManager::k_logSectionName;

using PartType = ComponentCard::CarpartType;

// The order in which part types are listed everywhere in the collection.
constexpr std::array<PartType, 6> kPartOrder{PartType::FrontWing, PartType::RearWing, PartType::Suspension,
                                             PartType::Brakes,    PartType::Engine,   PartType::Gearbox};

// Gives the index of a part type's list in m_partData, which follows kPartOrder and not the enum's
// numbers: Suspension is 3 in the enum but slot 2 here. Max, None and unknown numbers give -1, so
// test the result before indexing with it.
int32_t PartSlot(PartType type) {
    for (std::size_t i = 0; i < kPartOrder.size(); ++i) {
        if (kPartOrder[i] == type) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// A card of season -1 belongs to every season and so matches whatever is asked. Queries that must
// leave such cards out compare Season directly instead of calling this.
bool MatchesSeason(int32_t cardSeason, int32_t seasonId) { return cardSeason == seasonId || cardSeason == -1; }

// The sort is stable, so cards of equal rarity stay in catalogue order and the lists do not
// shuffle between calls.
template <typename T>
void SortByRarity(std::vector<std::shared_ptr<T>>& cards) {
    std::stable_sort(cards.begin(), cards.end(),
                     [](const auto& a, const auto& b) { return a->CardRarity < b->CardRarity; });
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return base::EqualsIgnoreAsciiCase(a, b);
}

// The simulation data's rules, until content brings its own.
std::shared_ptr<const GameRules> DefaultRules() {
    // Loaded on first use and then kept for the life of the process, including the fallback if
    // loading failed. The initialisation of a local static runs once even when several threads
    // arrive together.
    static const std::shared_ptr<const GameRules> rules = []() -> std::shared_ptr<const GameRules> {
        try {
            if (auto loaded = DataService::GetRules()) {
                return loaded;
            }
        } catch (const std::exception& e) {
            QZLogUtil::LogWarning(kCardManagerSection, std::string("Default game rules not loaded: ") + e.what());
        }
        // Reached when loading threw or gave null. Because of this the result is never null, and
        // BuildDefinitions can dereference m_rules without a check.
        return std::make_shared<const GameRules>();
    }();
    return rules;
}

}  // namespace

// Null rules are replaced by the defaults, so m_rules always points to an object. The handler
// captures this, which ties the subscription's life to that of the manager.
CardManager::CardManager(CardManagerServices services, std::shared_ptr<const GameRules> rules)
    : m_services(std::move(services)), m_rules(rules ? std::move(rules) : DefaultRules()) {
    m_subscriptions.emplace_back(EventRouter::Global(), EventRouter::Handler0([this] { TryBuffCards(); }),
                                 std::vector<EventValue>{QZEventCode::RaceWeekendStateChanged});
}

// The subscriptions are disposed of here because their handler calls back into this object; one
// that outlived it would run TryBuffCards on a destroyed manager.
CardManager::~CardManager() {
    for (auto& subscription : m_subscriptions) {
        subscription.Dispose();
    }
    m_subscriptions.clear();
}

// ---- content ----

void CardManager::SetCardDefinitions(const base::WireRecordArray<CarComponentDTO>& carComponents,
                                     const base::WireRecordArray<DriverDTO>& drivers,
                                     const base::WireRecordArray<BoostCardDTO>& boosts) {
    // The content arrays are kept, not just read, so that SetGameRules can build every card again
    // without a new content reply.
    m_contentComponents = carComponents;
    m_contentDrivers = drivers;
    m_contentBoosts = boosts;
    // Definitions come before the default items because UnlockDefaultItems finds the starter cards
    // by searching m_partData and m_driverData, which are filled here.
    BuildDefinitions();
    UnlockDefaultItems();
}

// Cards take the rules in their constructors, so new rules mean new card objects. Pointers handed
// out earlier still refer to the old objects afterwards, while the player's records are keyed by
// GUID and carry over. Before any content has arrived the rules are just stored.
void CardManager::SetGameRules(std::shared_ptr<const GameRules> rules) {
    m_rules = rules ? std::move(rules) : DefaultRules();
    if (m_contentComponents || m_contentDrivers || m_contentBoosts) {
        BuildDefinitions();
    }
}

void CardManager::OnSeasonChanged() {
    m_hasCachedLegendaryDriversExistForCurrentSeasonValue = false;
    m_legendaryDriversExistForCurrentSeason = false;
}

void CardManager::InitBoostFavouritesCache() {
    if (m_services.initBoostFavourites) {
        m_services.initBoostFavourites();
    }
}

// Empties the source lists alone. The tables derived from them are emptied in SetupCards, and the
// owned records stay as they are, since a new catalogue does not change what the player owns.
void CardManager::ClearData() {
    for (auto& list : m_partData) {
        list.clear();
    }
    m_driverData.clear();
    m_boosts.clear();
}

// Rebuilds every definition from the stored content and ends in SetupCards, so the source lists
// and the lookup tables change together. Null entries and entries without a level table are
// skipped rather than failing the whole catalogue.
void CardManager::BuildDefinitions() {
    ClearData();
    // A new catalogue may name other Legendary drivers.
    OnSeasonChanged();
    const GameRules& rules = *m_rules;
    if (m_contentComponents) {
        for (const auto& dto : *m_contentComponents) {
            if (!dto || !dto->carPartStatsPerLevel) {
                continue;
            }
            const int32_t slot = PartSlot(static_cast<PartType>(dto->carPartType));
            // The slot becomes an array index below, so a type without a list must be turned away
            // here. Types 0 to 5 pass; 6 and 7 are the query and invalid markers and own no list.
            if (slot < 0 || dto->carPartType > 5) {
                QZLogUtil::LogError("No collection for car part type " + std::to_string(dto->carPartType));
                continue;
            }
            const auto& levels = *dto->carPartStatsPerLevel;
            // Element i describes level i + 1, so a table of three elements gives cards of levels
            // 1, 2 and 3 that share one GUID. A null element still yields a card, which keeps the
            // later levels in their places; its upgrade count of 0 marks it as a maximum level.
            for (std::size_t i = 0; i < levels.size(); ++i) {
                const auto& stats = levels[i];
                const int32_t cardsToUpgrade = stats ? stats->cardsToUpgrade : 0;
                const int32_t coins = stats ? stats->softCurrencyToUpgrade : 0;
                m_partData[static_cast<std::size_t>(slot)].push_back(
                    std::make_shared<ComponentCard>(*dto, static_cast<int32_t>(i) + 1, cardsToUpgrade, coins, rules));
            }
        }
    }
    if (m_contentDrivers) {
        for (const auto& dto : *m_contentDrivers) {
            if (!dto || !dto->driverStatsPerLevel) {
                continue;
            }
            const auto& levels = *dto->driverStatsPerLevel;
            for (std::size_t i = 0; i < levels.size(); ++i) {
                const auto& stats = levels[i];
                m_driverData.push_back(std::make_shared<DriverCard>(
                    *dto, static_cast<int32_t>(i) + 1, stats ? stats->cardsToUpgrade : 0,
                    stats ? stats->softCurrencyToUpgrade : 0, stats ? stats->legacyPointsToUpgrade : 0, rules));
            }
        }
    }
    if (m_contentBoosts) {
        for (const auto& dto : *m_contentBoosts) {
            if (!dto) {
                continue;
            }
            // The GUID is the key of m_boostsLookup and m_ownedBoosts, so a boost without one
            // could not be found again and is left out.
            if (!dto->id || dto->id->empty()) {
                QZLogUtil::LogError(kCardManagerSection, "Received a boost card from the server with a null or empty guid!");
                continue;
            }
            m_boosts.push_back(std::make_shared<BoostCard>(*dto));
        }
    }
    SetupCards();
}

// Derives the lookup tables from the source lists. m_components and m_drivers hold all levels as a
// flat list, m_cards groups the same shared objects by GUID, and a buff set through one is
// therefore seen through the other.
void CardManager::SetupCards() {
    ForgetTradeCheck();
    m_cards.clear();
    m_components.clear();
    m_drivers.clear();
    m_boostsLookup.clear();
    // Finds or creates the level list of a GUID. Space is reserved just when the list is new, so
    // adding further levels does not repeat it.
    auto levelList = [this](const std::string& guid) -> std::vector<std::shared_ptr<Card>>& {
        auto [it, inserted] = m_cards.try_emplace(guid);
        if (inserted) {
            it->second.reserve(k_defaultCardContainerSize);
        }
        return it->second;
    };
    for (const auto& list : m_partData) {
        for (const auto& card : list) {
            if (card->GUID.empty()) {
                QZLogUtil::LogError(kCardManagerSection, "component card guid is null or empty!");
                continue;
            }
            if (card->ComponentType() == PartType::None) {
                QZLogUtil::LogError(kCardManagerSection, "component card " + card->GUID + " type is none");
                continue;
            }
            m_components.push_back(card);
            levelList(card->GUID).push_back(card);
        }
    }
    for (const auto& card : m_driverData) {
        if (card->GUID.empty()) {
            QZLogUtil::LogError(kCardManagerSection, "Driver card guid is null or empty!");
            continue;
        }
        m_drivers.push_back(card);
        levelList(card->GUID).push_back(card);
    }
    for (const auto& boost : m_boosts) {
        // When two boosts share a GUID the later one wins in the lookup, while m_boosts keeps
        // both.
        m_boostsLookup[boost->GUID] = boost;
    }
    // GetCard and TryGetCard read level n at index n - 1, and GetCardMaxLevel takes the last
    // element. Both depend on this ascending order and on levels that run from 1 without gaps or
    // repeats.
    for (auto& [guid, levels] : m_cards) {
        std::stable_sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) { return a->Level < b->Level; });
    }
    // New card objects start with a buff of 0, so a running race weekend has to be applied again
    // before listeners are told that the cards are ready. This call may itself route CardsChanged,
    // which then arrives before CardsInitialised.
    TryBuffCards();
    EventRouter::Global().RouteEvent(QZEventCode::CardsInitialised);
}

// Lists the cards a player owns from the start. The first six entries are the part slots in
// kPartOrder and may be empty strings where the season has no starter part; up to two starter
// drivers follow.
std::vector<std::string> CardManager::DefaultGuids() const {
    const int32_t season = UserSeason();
    std::vector<std::string> guids;
    for (auto& guid : GetDefaultComponentGuids(season)) {
        guids.push_back(guid);
    }
    int32_t found = 0;
    for (const auto& driver : m_driverData) {
        if (driver->CardRarity != Rarity::Starter) {
            continue;
        }
        // A starter driver's levels share its GUID; count each driver once.
        if (std::find(guids.begin() + 6, guids.end(), driver->GUID) != guids.end()) {
            continue;
        }
        // Reached for a third distinct starter driver. The first two in catalogue order are kept
        // and the rest are ignored, so with drivers A, A, B, C the result holds A and B.
        if (found == 2) {
            QZLogUtil::LogWarning("Server returned more than 2 FTUE drivers. Expected 2.");
            break;
        }
        guids.push_back(driver->GUID);
        ++found;
    }
    return guids;
}

// Makes sure each default card is owned at level 1 or higher. Existing records keep their amount,
// and a level of 1 or more is never lowered, so repeated calls do no harm to progress. Records are
// inserted directly and not through AddNewCardRecord, so default cards raise no notification.
void CardManager::UnlockDefaultItems() {
    ForgetTradeCheck();
    for (const auto& guid : DefaultGuids()) {
        if (guid.empty()) {
            continue;
        }
        auto it = m_cardRecords.find(guid);
        if (it == m_cardRecords.end()) {
            m_cardRecords.emplace(guid, CardRecord(1, 1, guid));
            m_recordOrder.push_back(guid);
            CheckPreviousSeason(guid);
        } else if (it->second.Level() == 0) {
            it->second.SetLevel(1);
        }
    }
    // Routed even when every default was already owned, so listeners must accept a CardsChanged
    // without any difference in the records.
    RouteCardsChanged();
}

// ---- records ----

void CardManager::SetDeckFromServer(const std::shared_ptr<CardDeckDTO>& deck) {
    // Replaces the player's collection with the server's deck. Everything but the default cards is
    // dropped first, since a card missing from the deck is no longer owned; a null deck therefore
    // leaves just the defaults and no boosts.
    ForgetTradeCheck();
    QZLogUtil::Log(kCardManagerSection, "Set card manager deck from server");
    const std::vector<std::string> defaults = DefaultGuids();
    std::erase_if(m_cardRecords, [&](const auto& entry) {
        return std::find(defaults.begin(), defaults.end(), entry.first) == defaults.end();
    });
    // Keeps the order list in step with the map: a GUID left here without a record would name a
    // card the player does not own.
    std::erase_if(m_recordOrder, [this](const std::string& guid) { return !m_cardRecords.contains(guid); });
    m_ownedBoosts.clear();
    // Runs before the batches so that the server's levels and amounts overwrite the starting
    // values of the default cards. In the reverse order the defaults would still be right, but a
    // deck that omits one would leave it without a record until the end.
    UnlockDefaultItems();
    if (deck) {
        // Any batch may be null and is then skipped. Each one is applied and announced on its own,
        // so listeners can hear CardsChanged after the parts and again after the drivers.
        for (const auto* batch : {&deck->carparts, &deck->drivers, &deck->boosts}) {
            if (*batch) {
                UpdateCardRecordsFromServerAndTriggerEvents(**batch);
            }
        }
    } else {
        QZLogUtil::LogWarning(kCardManagerSection, "No deck data contained in server sync response.");
    }
    // Cleared after the batches on purpose: while it is true AddNewCardRecord raises no
    // notification, so the first load does not mark the whole collection as new. Cards added from
    // now on do count as new.
    m_isInitialRecordLoad = false;
}

void CardManager::UpdateOwnedCards(const base::WireRecordArray<CardRecordDTO>& records) {
    if (records && !records->empty()) {
        UpdateCardRecordsFromServerAndTriggerEvents(*records);
    }
}

void CardManager::UpdateCardRecordsFromServerAndTriggerEvents(
    const std::vector<std::shared_ptr<CardRecordDTO>>& records) {
    if (records.empty()) {
        return;
    }
    // The changes are collected and announced after the loop, so a batch of fifty cards routes one
    // CardsChanged, not fifty, and handlers see the whole batch applied. Records of unknown cards
    // set neither flag.
    bool cardsChanged = false;
    bool boostsChanged = false;
    for (const auto& record : records) {
        if (!record) {
            continue;
        }
        const Card::Type type = ApplyRecord(*record);
        cardsChanged = cardsChanged || type == Card::Type::Driver || type == Card::Type::CarPart;
        boostsChanged = boostsChanged || type == Card::Type::Boost;
    }
    if (cardsChanged) {
        RouteCardsChanged();
    }
    if (boostsChanged) {
        RouteBoostsChanged(true);
    }
}

void CardManager::UpdateCardRecordFromServerAndTriggerEvents(const std::shared_ptr<CardRecordDTO>& record) {
    if (!record) {
        return;
    }
    const Card::Type type = ApplyRecord(*record);
    if (type == Card::Type::Driver || type == Card::Type::CarPart) {
        RouteCardsChanged();
    } else if (type == Card::Type::Boost) {
        RouteBoostsChanged(true);
    }
}

// Stores one server record and returns the kind of card, which tells the caller which event to
// route; None means that nothing was stored. It routes no event itself, so a batch can be
// announced once.
Card::Type CardManager::ApplyRecord(const CardRecordDTO& record) {
    const std::string guid = record.cardId.value_or("");
    const Card::Type type = GetType(guid);
    if (type == Card::Type::None) {
        QZLogUtil::LogError("The server is telling us that we own " + guid +
                            ", but we don't have any info for that card in content.");
        return type;
    }
    if (type == Card::Type::Boost) {
        // The server sends the total owned, so the amount replaces the local count. Local
        // purchases and uses made before this record are overwritten by it.
        m_ownedBoosts[guid] = record.amount;
        return type;
    }
    ForgetTradeCheck();
    auto it = m_cardRecords.find(guid);
    // A card seen for the first time is added here and may raise a notification; a known card is
    // updated quietly. Both paths then take their level and amount from the record, so a wire
    // level of 4 is stored as 5.
    CardRecord& owned = it != m_cardRecords.end() ? it->second : AddNewCardRecord(guid, record.amount);
    // The wire counts levels from 0; its largest level stays the largest rather than wrapping.
    owned.SetLevel(record.level < std::numeric_limits<int32_t>::max() ? record.level + 1 : record.level);
    owned.SetAmount(record.amount);
    // A wire level of -1 comes out as 0 after the conversion. Level 0 means not owned to
    // GetCardRecordLevel's callers, so an owned card is lifted to 1.
    if (owned.Level() == 0) {
        owned.SetLevel(1);
    }
    return type;
}

// Creates the record at level 0 and leaves it to the caller to raise the level, as ApplyRecord and
// AddCardsToRecord do at once. An existing record with this GUID is replaced, while its place in
// the order list is kept.
CardRecord& CardManager::AddNewCardRecord(const std::string& guid, int32_t count) {
    ForgetTradeCheck();
    CardRecord& record = m_cardRecords.insert_or_assign(guid, CardRecord(0, count, guid)).first->second;
    if (std::find(m_recordOrder.begin(), m_recordOrder.end(), guid) == m_recordOrder.end()) {
        m_recordOrder.push_back(guid);
    }
    CheckPreviousSeason(guid);
    if (m_isInitialRecordLoad || !m_services.addNotification) {
        return record;
    }
    const Card::Type type = GetType(guid);
    if (type == Card::Type::CarPart) {
        // Parts are grouped by the number of their CarpartType, so a new engine goes into group 2.
        // Drivers share a single group.
        const PartType part = GetComponentType(guid);
        if (part != PartType::None) {
            m_services.addNotification(static_cast<int32_t>(part), guid);
        }
    } else if (type == Card::Type::Driver) {
        // While isFtueRunning reports true a new driver raises no notification, but a new part
        // still does. Without that service the answer counts as false.
        const bool ftue = m_services.isFtueRunning && m_services.isFtueRunning();
        if (!ftue) {
            m_services.addNotification(static_cast<int32_t>(CardNotificationGroup::DRIVERS), guid);
        }
    }
    return record;
}

// Works as a one-way latch: once a card of the previous season has been seen, later calls return
// at once. It is called for each new record, so the flag is kept up to date without scanning the
// collection.
void CardManager::CheckPreviousSeason(const std::string& guid) {
    if (m_hasCardsFromPreviousSeason || !m_services.previousUserSeason) {
        return;
    }
    const std::optional<int32_t> previous = m_services.previousUserSeason();
    const auto card = GetCard(guid, 1);
    // The test for 0 or more keeps cards that belong to every season, marked -1, from counting as
    // last season's, even if the previous season is itself reported as -1.
    if (previous && card && card->Season >= 0 && card->Season == *previous) {
        m_hasCardsFromPreviousSeason = true;
    }
}

// Adds to the amount, where ApplyRecord replaces it. A card not yet owned starts at 0 cards and is
// then set to level 1, so adding 5 gives level 1 with 5 cards. No CardsChanged is routed here, so
// announcing the change is up to the caller.
void CardManager::AddCardsToRecord(const std::string& guid, int32_t count) {
    ForgetTradeCheck();
    auto it = m_cardRecords.find(guid);
    CardRecord& record = it != m_cardRecords.end() ? it->second : AddNewCardRecord(guid, 0);
    record.SetAmount(record.Amount() + count);
    if (record.Level() == 0) {
        record.SetLevel(1);
    }
}

// Adds to the local count ahead of the server's own record, which later replaces it with the
// total. A boost not owned before starts from 0.
void CardManager::UpdateBoostInClientAfterUDPPurchaseSuccess(const std::string& boostId, int32_t amount) {
    QZLogUtil::Log(kCardManagerSection, "User bought boost in race. Locally update boost amount: " + boostId + " +" +
                                 std::to_string(amount));
    m_ownedBoosts[boostId] += amount;
    // Passing false leaves m_lastBoostsChangedTime alone, so that time keeps marking the last
    // change that came from a server record, although listeners are still told.
    RouteBoostsChanged(false);
}

// Lowers the local count without routing an event. A count below 1 is treated as 1, and the result
// stops at 0: using 3 of 2 owned leaves 0. A boost without an entry is ignored and gets none.
void CardManager::ConsumeBoosts(const std::string& guid, int32_t count) {
    if (guid.empty()) {
        QZLogUtil::LogError(kCardManagerSection, "Can't consume a boost with a null or empty guid");
        return;
    }
    if (count < 1) {
        QZLogUtil::LogWarning(kCardManagerSection, "Can't consume a boost with a count lower than 1");
        count = 1;
    }
    if (auto it = m_ownedBoosts.find(guid); it != m_ownedBoosts.end()) {
        it->second = std::max(0, it->second - count);
    }
}

#ifdef PITLUNE_DEBUG_TOOLS
void CardManager::DebugOnly_DropCardRecord(const std::string& guid) {
    if (m_cardRecords.erase(guid) == 0) return;
    // The map and the order list must lose the GUID together, and the event follows once both are
    // consistent.
    std::erase(m_recordOrder, guid);
    ForgetTradeCheck();
    RouteCardsChanged();
}
#endif

void CardManager::RouteCardsChanged() {
    // The time is set before the event goes out, so a handler that compares times already sees the
    // new one.
    m_lastCardsChangedTime = Now();
    EventRouter::Global().RouteEvent(QZEventCode::CardsChanged);
}

void CardManager::RouteBoostsChanged(bool updateTime) {
    if (updateTime) {
        m_lastBoostsChangedTime = Now();
    }
    EventRouter::Global().RouteEvent(QZEventCode::BoostsChanged);
}

// ---- lookups ----

const std::vector<std::shared_ptr<Card>>* CardManager::LevelsOf(const std::string& guid) const {
    // An unknown GUID and an empty list both give null, so a caller that passed the null test can
    // use front() and back(). The pointer refers into m_cards and must not be held across
    // SetupCards, which clears that table.
    auto it = m_cards.find(guid);
    return it == m_cards.end() || it->second.empty() ? nullptr : &it->second;
}

std::shared_ptr<Card> CardManager::GetCard(const std::string& guid, int32_t level) const {
    if (guid.empty()) {
        QZLogUtil::LogError("Tried to look up card with null guid - stacktrace:");
        return nullptr;
    }
    const auto* levels = LevelsOf(guid);
    if (levels == nullptr) {
        return nullptr;
    }
    // Levels of 1 and below all read the first element, so a record still at level 0 resolves to
    // the level 1 card. Too high a level is not lowered: level 5 of a card with four levels logs
    // an error and gives null.
    const int32_t index = std::max(0, level - 1);
    if (static_cast<std::size_t>(index) >= levels->size()) {
        QZLogUtil::LogError("Unable to get a card for " + guid + " - level " + std::to_string(level) +
                            " - max level is " + std::to_string(levels->size()) + " - returning null");
        return nullptr;
    }
    return (*levels)[static_cast<std::size_t>(index)];
}

// Falls back to level 1 when the GUID is known but the level is not, for example when the owned
// level is higher than the catalogue offers. An unknown GUID still gives null, so the result needs
// a check.
std::shared_ptr<Card> CardManager::GetCardOrFirstLevel(const std::string& guid, int32_t level) const {
    auto card = GetCard(guid, level);
    if (!card && LevelsOf(guid) != nullptr) {
        QZLogUtil::LogError(kCardManagerSection, "Trying to retrieve a null card: " + guid + " (" + std::to_string(level) + ")");
        card = GetCard(guid, 1);
    }
    return card;
}

// With clamping, a card of four levels answers 9 with level 4 and 0 with level 1. Without it both
// are refused with a warning, which is stricter than GetCard, where 0 reads as level 1. An unknown
// or empty GUID returns false without a log entry, and card is null whenever the result is false.
bool CardManager::TryGetCard(std::shared_ptr<Card>& card, const std::string& guid, int32_t level,
                             bool clampLevelToAvailableRange) const {
    card = nullptr;
    const auto* levels = guid.empty() ? nullptr : LevelsOf(guid);
    if (levels == nullptr) {
        return false;
    }
    const auto highest = static_cast<int32_t>(levels->size());
    if (clampLevelToAvailableRange) {
        level = std::clamp(level, 1, highest);
    } else if (level < 1 || level > highest) {
        QZLogUtil::LogWarning("Provided card level '" + std::to_string(level) + "' for card '" + guid +
                              "; is outside expected range 1-" + std::to_string(highest));
        return false;
    }
    card = (*levels)[static_cast<std::size_t>(level - 1)];
    return true;
}

bool CardManager::TryGetCardName(const std::string& guid, std::string& name) const {
    const auto* levels = LevelsOf(guid);
    // The name is taken from the first level as the one that exists for every known card. On
    // failure it is emptied, so an old value in the caller's string does not survive.
    name = levels ? levels->front()->Name : std::string();
    return levels != nullptr;
}

bool CardManager::DoesBoostExist(const std::string& guid) const {
    return std::any_of(m_boosts.begin(), m_boosts.end(), [&](const auto& boost) { return boost->GUID == guid; });
}

bool CardManager::IsDriver(const std::string& guid) const {
    if (guid.empty()) {
        QZLogUtil::LogError(kCardManagerSection, "Can't check if a driver exists with a null or empty guid");
        return false;
    }
    const auto* levels = LevelsOf(guid);
    // The first level stands for the whole card: its levels are built from one content entry and
    // share the type.
    return levels && levels->front()->CardType == Card::Type::Driver;
}

bool CardManager::IsComponent(const std::string& guid) const {
    if (guid.empty()) {
        QZLogUtil::LogError(kCardManagerSection, "Can't check if a component exists with a null or empty guid");
        return false;
    }
    const auto* levels = LevelsOf(guid);
    return levels && levels->front()->CardType == Card::Type::CarPart;
}

bool CardManager::IsBoost(const std::string& guid) const {
    if (guid.empty()) {
        QZLogUtil::LogError(kCardManagerSection, "Can't check if a boost exists with a null or empty guid");
        return false;
    }
    return m_boostsLookup.contains(guid);
}

Card::Type CardManager::GetType(const std::string& guid) const {
    // Tested first because the three checks below each log an error for an empty GUID, while here
    // an empty GUID is an ordinary answer of None.
    if (guid.empty()) {
        return Card::Type::None;
    }
    if (IsDriver(guid)) {
        return Card::Type::Driver;
    }
    if (IsComponent(guid)) {
        return Card::Type::CarPart;
    }
    if (IsBoost(guid)) {
        return Card::Type::Boost;
    }
    return Card::Type::None;
}

// Searches the per-type lists rather than m_cards because those hold cards already typed as parts,
// so no cast is needed. A GUID that is not a part logs an error; call IsComponent first where that
// is an expected case.
ComponentCard::CarpartType CardManager::GetComponentType(const std::string& guid) const {
    // Searched in the order front wing, rear wing, brakes, engine, suspension, gearbox.
    for (const int32_t slot : {0, 1, 3, 4, 2, 5}) {
        for (const auto& card : m_partData[static_cast<std::size_t>(slot)]) {
            if (card->GUID == guid) {
                return card->ComponentType();
            }
        }
    }
    QZLogUtil::LogError(kCardManagerSection, "ComponentCard.CarpartType not found for card with guid: '" + guid + "'.");
    return PartType::None;
}

int32_t CardManager::GetCardMaxLevel(const std::string& guid) const {
    const auto* levels = LevelsOf(guid);
    // The list is sorted by level, so its last element is the highest. An unknown GUID gives -1,
    // which cannot be mistaken for a level.
    return levels ? levels->back()->Level : -1;
}

int32_t CardManager::GetDriverMaxLevel(const std::string& guid) const {
    return IsDriver(guid) ? GetCardMaxLevel(guid) : -1;
}

int32_t CardManager::GetComponentMaxLevel(const std::string& guid) const {
    return IsComponent(guid) ? GetCardMaxLevel(guid) : -1;
}

std::shared_ptr<BoostCard> CardManager::GetBoostCard(const std::string& guid) const {
    if (guid.empty()) {
        QZLogUtil::LogError(kCardManagerSection, "Can't get boost card with a null or empty guid");
        return nullptr;
    }
    if (auto it = m_boostsLookup.find(guid); it != m_boostsLookup.end()) {
        return it->second;
    }
    // Bot stat buffs have GUIDs of their own that are not in the boost catalogue. Asking for one
    // is a caller's mistake rather than missing content, and the separate message tells the two
    // apart.
    if (BoostRaceData::IsGUIDBotStatBuff(guid)) {
        QZLogUtil::LogError(kCardManagerSection, "Attempted incorrectly to get a BoostCard for a botStatBuff: " + guid);
    } else {
        QZLogUtil::LogError(kCardManagerSection, "Failed to find boost with GUID: " + guid);
    }
    return nullptr;
}

// The quiet counterpart of GetBoostCard for GUIDs that may not be boosts: nothing is logged, and
// key is emptied on failure.
bool CardManager::TryGetBoostLocKey(const std::string& guid, std::string& key) const {
    auto it = m_boostsLookup.find(guid);
    key = it == m_boostsLookup.end() ? std::string() : it->second->LocalisationKey;
    return it != m_boostsLookup.end();
}

// ---- queries ----

std::vector<std::shared_ptr<DriverCard>> CardManager::UniqueDrivers(
    int32_t seasonId, const std::function<bool(const DriverCard&)>& keep) const {
    std::vector<std::shared_ptr<DriverCard>> result;
    // m_drivers holds one object per level, so taking level 1 alone lists each driver once. The
    // results are therefore level 1 definitions and say nothing of the level the player owns.
    for (const auto& driver : m_drivers) {
        if (driver->Level == 1 && MatchesSeason(driver->Season, seasonId) && keep(*driver)) {
            result.push_back(driver);
        }
    }
    SortByRarity(result);
    return result;
}

std::vector<std::shared_ptr<DriverCard>> CardManager::GetUniqueDrivers(int32_t seasonId) const {
    return UniqueDrivers(seasonId, [](const DriverCard&) { return true; });
}

std::vector<std::shared_ptr<DriverCard>> CardManager::GetUniqueDriversExcludingTestDriver(int32_t seasonId) const {
    // At level 1 an upgrade count of 0 means that the driver has no further level, which marks a
    // test driver unless the card is Legendary. Legendary drivers are let in by the second test,
    // since they may have a single level too.
    return UniqueDrivers(seasonId, [](const DriverCard& d) { return d.CardsToUpgrade > 0 || d.IsLegendary(); });
}

std::vector<std::shared_ptr<DriverCard>> CardManager::GetUniqueDriversExcludingLegendaryAndTestDrivers(
    int32_t seasonId) const {
    // A count above 0 already leaves out test drivers; the second test is needed for Legendary
    // drivers that can be upgraded.
    return UniqueDrivers(seasonId, [](const DriverCard& d) { return d.CardsToUpgrade > 0 && !d.IsLegendary(); });
}

std::vector<std::shared_ptr<DriverCard>> CardManager::GetUniqueLegendaryDrivers(int32_t seasonId) const {
    std::vector<std::shared_ptr<DriverCard>> result;
    for (const auto& driver : m_drivers) {
        // Compares the season exactly, so a Legendary driver that belongs to every season is not
        // listed. There is no sort because all results have the same rarity.
        if (driver->Level == 1 && driver->Season == seasonId && driver->IsLegendary()) {
            result.push_back(driver);
        }
    }
    return result;
}

std::vector<std::shared_ptr<DriverCard>> CardManager::GetUniqueDriversBySeries(int32_t seasonId,
                                                                              int32_t series) const {
    return UniqueDrivers(seasonId, [series](const DriverCard& d) { return d.Series == series; });
}

std::vector<std::shared_ptr<ComponentCard>> CardManager::GetUniqueComponentsBySeries(int32_t seasonId,
                                                                                    int32_t series) const {
    std::vector<std::shared_ptr<ComponentCard>> result;
    for (const auto& card : m_components) {
        if (card->Level == 1 && MatchesSeason(card->Season, seasonId) && card->Series == series) {
            result.push_back(card);
        }
    }
    SortByRarity(result);
    return result;
}

std::vector<std::shared_ptr<ComponentCard>> CardManager::GetUniqueComponentsBySeason(int32_t seasonId,
                                                                                    PartType type) const {
    std::vector<std::shared_ptr<ComponentCard>> result;
    for (const auto& card : m_components) {
        // Max works as a wildcard for the part type. Cards that belong to every season are
        // included, unlike in GetAllComponentsBySeason.
        if (card->Level == 1 && MatchesSeason(card->Season, seasonId) &&
            (type == PartType::Max || card->ComponentType() == type)) {
            result.push_back(card);
        }
    }
    SortByRarity(result);
    return result;
}

// Returns every level of every matching part, not one entry per card. The order comes from
// SetupCards: by part slot, then as in the content.
std::vector<std::shared_ptr<ComponentCard>> CardManager::GetAllComponents(PartType type) const {
    if (type == PartType::Max) {
        return m_components;
    }
    std::vector<std::shared_ptr<ComponentCard>> result;
    for (const auto& card : m_components) {
        if (card->ComponentType() == type) {
            result.push_back(card);
        }
    }
    return result;
}

std::vector<std::shared_ptr<ComponentCard>> CardManager::GetAllComponentsBySeason(PartType type,
                                                                                 int32_t seasonId) const {
    auto result = GetAllComponents(type);
    // An exact comparison, so parts marked -1 are removed. The pit stop limits below are built on
    // this list and share that rule.
    std::erase_if(result, [seasonId](const auto& card) { return card->Season != seasonId; });
    return result;
}

bool CardManager::TryGetDriverCardsByName(const std::string& driverName, int32_t season,
                                          std::vector<std::shared_ptr<DriverCard>>& cards) const {
    // Matches are appended and cards is not cleared, so results of several calls can be gathered
    // in one vector. The return value speaks for this call alone, whatever the vector held before.
    bool any = false;
    for (const auto& driver : GetUniqueDrivers(season)) {
        if (EqualsIgnoreCase(driver->Name, driverName)) {
            cards.push_back(driver);
            any = true;
        }
    }
    return any;
}

// Gives one GUID per part slot in kPartOrder, taken from the first starter card of exactly this
// season. The levels of a card share its GUID, so the first hit is enough. A slot without one
// stays an empty string, which callers have to skip.
std::array<std::string, 6> CardManager::GetDefaultComponentGuids(int32_t season) const {
    std::array<std::string, 6> guids;
    for (std::size_t slot = 0; slot < m_partData.size(); ++slot) {
        for (const auto& card : m_partData[slot]) {
            if (card->Season == season && card->CardRarity == Rarity::Starter) {
                guids[slot] = card->GUID;
                break;
            }
        }
    }
    return guids;
}

std::vector<std::shared_ptr<BoostCard>> CardManager::GetStandardBoosts() const {
    std::vector<std::shared_ptr<BoostCard>> result;
    for (const auto& boost : m_boosts) {
        if (boost->IsStandardBoost()) {
            result.push_back(boost);
        }
    }
    return result;
}

// Orders all boosts with the player's favourites first, then the standard boosts, then the others.
// It does not look at ownership; the callers filter the result, which keeps the order intact.
std::vector<std::shared_ptr<BoostCard>> CardManager::BoostsInDisplayOrder() const {
    struct Entry {
        std::shared_ptr<BoostCard> boost;
        std::optional<std::string> icon;
        int32_t score = 0;
    };
    const std::vector<std::string> favourites =
        m_services.favouriteBoosts ? m_services.favouriteBoosts() : std::vector<std::string>{};
    const auto n = static_cast<int32_t>(favourites.size());
    std::vector<Entry> entries;
    entries.reserve(m_boosts.size());
    for (const auto& boost : m_boosts) {
        // The starting scores lie below zero so that any favourite, whose score is at least 1,
        // ranks above them. A boost without a store icon has no value here, and an empty optional
        // sorts before every name.
        Entry entry{boost, m_services.boostStoreIconName ? m_services.boostStoreIconName(boost->GUID) : std::nullopt,
                    boost->IsStandardBoost() ? -1 : -2};
        for (int32_t i = 0; i < n; ++i) {
            if (favourites[static_cast<std::size_t>(i)] == boost->GUID) {
                // An earlier favourite scores higher: with three favourites the first gets 3, the
                // second 2 and the third 1. A favourite that is also a standard boost uses this
                // score instead of -1.
                entry.score = n - i;
                break;
            }
        }
        entries.push_back(std::move(entry));
    }
    // By icon name (none first), then by descending score keeping that order among equals.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.icon < b.icon; });
    // The score is the main key and therefore sorted last. Boosts with equal scores keep the icon
    // order from the sort before, which would be lost if this one were not stable.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.score > b.score; });
    std::vector<std::shared_ptr<BoostCard>> result;
    result.reserve(entries.size());
    for (auto& entry : entries) {
        result.push_back(std::move(entry.boost));
    }
    return result;
}

std::vector<std::shared_ptr<BoostCard>> CardManager::GetOrderedBoosts() const {
    // Icon names decide part of the order, so nothing is listed until the store data is there. An
    // empty result can thus mean not ready as well as no boosts.
    if (!m_services.hasBoostStoreData || !m_services.hasBoostStoreData()) {
        return {};
    }
    auto result = BoostsInDisplayOrder();
    // Standard boosts stay in the list even at a count of 0, while any other boost has to be owned
    // to appear.
    std::erase_if(result, [this](const auto& boost) { return !boost->IsStandardBoost() && !DoesOwnBoost(boost->GUID);
    });
    return result;
}

std::vector<std::shared_ptr<BoostCard>> CardManager::GetOwnedBoostsInOrder() const {
    if (!m_services.hasBoostStoreData || !m_services.hasBoostStoreData()) {
        return {};
    }
    auto result = BoostsInDisplayOrder();
    std::erase_if(result, [this](const auto& boost) { return GetNumOwnedBoosts(boost->GUID) <= 0; });
    return result;
}

bool CardManager::LegendaryDriversExistForCurrentSeason() {
    const int32_t season = UserSeason();
    // The cached value belongs to the season it was computed for (and to the current catalogue).
    if (m_hasCachedLegendaryDriversExistForCurrentSeasonValue && m_cachedLegendarySeason == season) {
        return m_legendaryDriversExistForCurrentSeason;
    }
    // With no valid season yet the stored value is returned but not marked as cached, so the first
    // call with a real season still computes the answer.
    if (season < 0) {
        return m_legendaryDriversExistForCurrentSeason;
    }
    m_legendaryDriversExistForCurrentSeason = !GetUniqueLegendaryDrivers(season).empty();
    m_hasCachedLegendaryDriversExistForCurrentSeasonValue = true;
    m_cachedLegendarySeason = season;
    return m_legendaryDriversExistForCurrentSeason;
}

// A card without a record gives 0, a value below the lowest owned level of 1, so the result also
// tells whether the card is owned.
int32_t CardManager::GetCardRecordLevel(const std::string& guid) const {
    auto it = m_cardRecords.find(guid);
    return it == m_cardRecords.end() ? 0 : it->second.Level();
}

int32_t CardManager::GetCardRecordAmount(const std::string& guid) const {
    auto it = m_cardRecords.find(guid);
    return it == m_cardRecords.end() ? 0 : it->second.Amount();
}

std::vector<std::shared_ptr<DriverCard>> CardManager::GetOwnedDrivers() const {
    std::vector<std::shared_ptr<DriverCard>> result;
    for (const auto& card : m_drivers) {
        auto it = m_cardRecords.find(card->GUID);
        // Of a card's levels just the one the player holds matches, so an owned driver appears
        // once, as the definition of its current level. A record whose level is not in the
        // catalogue matches nothing and is left out. The order is the catalogue's, not that of
        // m_recordOrder.
        if (it != m_cardRecords.end() && it->second.Level() == card->Level) {
            result.push_back(card);
        }
    }
    return result;
}

std::vector<std::shared_ptr<ComponentCard>> CardManager::GetOwnedComponents() const {
    std::vector<std::shared_ptr<ComponentCard>> result;
    for (const auto& card : m_components) {
        auto it = m_cardRecords.find(card->GUID);
        if (it != m_cardRecords.end() && it->second.Level() == card->Level) {
            result.push_back(card);
        }
    }
    return result;
}

int32_t CardManager::GetNumOwnedBoosts(const std::string& guid) const {
    auto it = m_ownedBoosts.find(guid);
    return it == m_ownedBoosts.end() ? 0 : it->second;
}

// Counts owned cards at their current level, so minLevel is compared with what the player has and
// not with what the catalogue offers. The season must match exactly, which leaves out cards marked
// -1.
int32_t CardManager::GetNumCardsWithPropertiesCurrentSeason(Card::Type type, Rarity rarity, int32_t minLevel) const {
    const int32_t season = UserSeason();
    int32_t count = 0;
    for (const auto& [guid, record] : m_cardRecords) {
        const auto card = GetCard(guid, record.Level());
        if (card && card->CardType == type && card->CardRarity == rarity && card->Level >= minLevel &&
            card->Season == season) {
            ++count;
        }
    }
    return count;
}

int32_t CardManager::GetNumMaxLevelLegendaryDriversCurrentSeason() const {
    const int32_t season = UserSeason();
    int32_t count = 0;
    for (const auto& [guid, record] : m_cardRecords) {
        const auto card = GetCard(guid, record.Level());
        // An upgrade count of 0 on the owned level's definition marks the maximum level, so no
        // lookup of the highest level is needed.
        if (card && card->CardType == Card::Type::Driver && card->CardRarity == Rarity::Legendary &&
            card->CardsToUpgrade == 0 && card->Season == season) {
            ++count;
        }
    }
    return count;
}

bool CardManager::HasUINotification(const std::string& guid) const {
    return m_services.hasNotification && m_services.hasNotification(guid);
}

// Routes the event just when there was something to clear, so opening a card again causes no
// refresh. The notification is cleared first, so that handlers already read the new state.
void CardManager::SetPlayerViewed(const std::string& guid) {
    if (!HasUINotification(guid)) {
        return;
    }
    if (m_services.clearNotification) {
        m_services.clearNotification(guid);
    }
    EventRouter::Global().RouteEvent(QZEventCode::CardsNotificationsChange);
}

// ---- loadout checks ----

bool CardManager::IsLoadoutSupportedByLocalCardContent(const std::vector<TeamLoadoutData>& loadouts) const {
    // All loadouts are checked even after one fails, so the log names every bad one by its index.
    // An empty slot makes a loadout unsupported, and an empty list of loadouts counts as
    // supported.
    bool all = true;
    for (std::size_t i = 0; i < loadouts.size(); ++i) {
        const auto ids = loadouts[i].ToCardIdentifierArray();
        const bool supported = std::all_of(ids.begin(), ids.end(), [this](const CardIdentifier& id) {
            return !id.Guid.empty() && DoesCardExist(id.Guid);
        });
        if (!supported) {
            QZLogUtil::LogError("Loadout " + std::to_string(i) + " is not valid");
            all = false;
        }
    }
    return all;
}

bool CardManager::CanEquipCard(const CardIdentifier& id) const {
    // Tests existence and ownership by GUID; the level in the identifier plays no part in the
    // answer.
    return !id.Guid.empty() && DoesCardExist(id.Guid) && DoesOwnCard(id.Guid);
}

bool CardManager::CanEquipLoadout(const TeamLoadoutData& loadout) const {
    const auto ids = loadout.ToCardIdentifierArray();
    return std::all_of(ids.begin(), ids.end(), [this](const CardIdentifier& id) { return CanEquipCard(id); });
}

// ---- stats ----

int64_t CardManager::GetTeamScore(const TeamLoadoutData& loadout) const {
    // Adds up the unbuffed power levels of the two drivers and six parts, so the score does not
    // move when a race weekend starts or ends. Empty slots and cards that are not found add 0,
    // which lets a partly filled loadout have a score.
    int64_t score = 0;
    for (const CardIdentifier* driver : {&loadout.m_driver1Component, &loadout.m_driver2Component}) {
        if (driver->Guid.empty()) {
            continue;
        }
        if (const auto card = GetDriverCard(driver->Guid, driver->Level)) {
            score += card->PowerLevelUnbuffed();
        }
    }
    for (const CardIdentifier* part : {&loadout.m_frontWingComponent, &loadout.m_rearWingComponent,
                                       &loadout.m_suspensionComponent, &loadout.m_brakesComponent,
                                       &loadout.m_engineComponent, &loadout.m_gearboxComponent}) {
        if (part->Guid.empty()) {
            continue;
        }
        if (const auto card = GetComponentCard(part->Guid, part->Level)) {
            score += card->PowerLevelUnbuffed();
        }
    }
    return score;
}

CarStats CardManager::GetCarStats(const TeamLoadoutData& loadout, const ExtraBonuses* extraBonuses) const {
    CarStats stats;
    auto driverStats = [&](const CardIdentifier& id) {
        // Without bonuses an empty driver slot is an accepted case and gives default stats without
        // a log entry. With bonuses it goes on, is logged and is converted from a null card, as an
        // empty part slot is in both cases.
        if (extraBonuses == nullptr && id.Guid.empty()) {
            return DriverStats();
        }
        const auto card = id.Guid.empty() ? nullptr : GetDriverCard(id.Guid, id.Level);
        if (id.Guid.empty()) {
            QZLogUtil::LogError("Tried to look up card with null guid - stacktrace:");
        }
        // A null extraBonuses selects the plain overload rather than an empty bonus table, because
        // the two round differently: one rounds up the buffed total, the other just the increment.
        return extraBonuses ? CardExtensions::ToStatsBuffed(card.get(), *extraBonuses)
                            : CardExtensions::ToStatsBuffed(card.get());
    };
    auto componentStats = [&](const CardIdentifier& id) {
        const auto card = id.Guid.empty() ? nullptr : GetComponentCard(id.Guid, id.Level);
        if (id.Guid.empty()) {
            QZLogUtil::LogError("Tried to look up card with null guid - stacktrace:");
        }
        return extraBonuses ? CardExtensions::ToStatsBuffed(card.get(), *extraBonuses)
                            : CardExtensions::ToStatsBuffed(card.get());
    };
    stats.m_driver1 = driverStats(loadout.m_driver1Component);
    stats.m_driver2 = driverStats(loadout.m_driver2Component);
    stats.m_frontWing = componentStats(loadout.m_frontWingComponent);
    stats.m_rearWing = componentStats(loadout.m_rearWingComponent);
    stats.m_suspension = componentStats(loadout.m_suspensionComponent);
    stats.m_brakes = componentStats(loadout.m_brakesComponent);
    stats.m_engine = componentStats(loadout.m_engineComponent);
    stats.m_gearbox = componentStats(loadout.m_gearboxComponent);
    // The score is unbuffed although the slot stats above include buffs, so the two must not be
    // expected to move together.
    stats.m_teamScore = GetTeamScore(loadout);
    return stats;
}

std::vector<CarStats> CardManager::GetCarStats(const std::vector<TeamLoadoutData>& loadouts) const {
    std::vector<CarStats> result;
    result.reserve(loadouts.size());
    for (const auto& loadout : loadouts) {
        // Results match the loadouts by index, and no extra bonuses are applied.
        result.push_back(GetCarStats(loadout, nullptr));
    }
    return result;
}

std::shared_ptr<BoostRaceData> CardManager::GetBoostModifiersData(const std::string& guid) const {
    if (guid.empty()) {
        QZLogUtil::LogError(kCardManagerSection, "Can't get boost modifier data with a null or empty guid");
        return nullptr;
    }
    const auto boost = GetBoostCard(guid);
    return boost ? boost->ToRaceData() : nullptr;
}

// Brings the buff of every card object in line with the race weekend. It runs on each
// RaceWeekendStateChanged and after each rebuild, and does nothing without the isRaceWeekendActive
// service.
void CardManager::TryBuffCards() {
    if (!m_services.isRaceWeekendActive) {
        return;
    }
    float buff = 0.0f;
    // Stays empty when no weekend is active, which turns the loop below into a reset: with no GUID
    // listed, each card that still has a buff goes back to 0.
    std::vector<std::string> buffed;
    if (m_services.isRaceWeekendActive()) {
        buff = m_services.raceWeekendBuffPercentage ? m_services.raceWeekendBuffPercentage() : 0.0f;
        if (m_services.raceWeekendBuffedGuids) {
            buffed = m_services.raceWeekendBuffedGuids();
        }
    }
    bool changed = false;
    for (auto& [guid, levels] : m_cards) {
        const bool isBuffed = std::find(buffed.begin(), buffed.end(), guid) != buffed.end();
        // All levels of a buffed GUID get the percentage, so previews of higher levels and
        // upgrades during the weekend show it as well.
        for (auto& card : levels) {
            if (isBuffed) {
                card->SetBuffPercentage(buff);
                // Set for a listed card even if its percentage stays the same, so each call with a
                // listed card routes CardsChanged. After a weekend the first call resets the buffs
                // and routes once; the next finds them at 0 and routes nothing.
                changed = true;
            } else if (card->BuffPercentage() != 0.0f) {
                card->SetBuffPercentage(0.0f);
                changed = true;
            }
        }
    }
    if (changed) {
        RouteCardsChanged();
    }
}

float CardManager::GetMaxPitStopTime(int32_t season, PartType type) const {
    // The starting value is returned unchanged when the season has no matching part, so callers
    // must be ready for the lowest float. lowest() is needed because min() is the smallest
    // positive float, not the most negative one.
    float best = std::numeric_limits<float>::lowest();
    for (const auto& card : GetAllComponentsBySeason(type, season)) {
        best = std::max(best, card->PitStopTimeBuffed());
    }
    return best;
}

float CardManager::GetMinPitStopTime(int32_t season, PartType type) const {
    // Mirrors the function above: with no matching part the largest float comes back. Buffed times
    // of all levels are compared, owned or not.
    float best = std::numeric_limits<float>::max();
    for (const auto& card : GetAllComponentsBySeason(type, season)) {
        best = std::min(best, card->PitStopTimeBuffed());
    }
    return best;
}

// Tests the parts the player owns at their current levels, so a predicate on Level or stats sees
// what can be equipped now. With no parts owned the result is false.
bool CardManagerExtensions::HasComponent(const CardManager& cards,
                                         const std::function<bool(const ComponentCard&)>& predicate) {
    const auto owned = cards.GetOwnedComponents();
    return std::any_of(owned.begin(), owned.end(), [&](const auto& card) { return predicate(*card); });
}

}  // namespace pitlune
