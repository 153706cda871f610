/*
 * Answers card upgrade and maxed-card trade requests from two separate states.
 * RegisterEconomyRoutes adds one route whose closure holds a CardBook with each player's cards,
 * legacy points and last trade offer, while coins stay in the player's profile. Trade works out
 * the answers of the trade paths, and a refresh must come before a trade because only offered ids
 * are accepted. AnswerWorldCollection instead upgrades cards of the sample world's deck, copied on
 * the first upgrade request and priced from the content, and WorldCollectionSync puts the moved
 * state into the sync sample. In both upgrades and in the trade, the checks come before the first
 * change to cards or coins.
 */
#include "testing/backend/FixtureEconomyRoutes.h"

#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureEventRoutes.h"
#include "pitlune_config/DebugTools.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace pitlune::testing {
namespace {

// Dumping through JSON escapes the message, which may hold a card id taken from the request.
FixtureGame::Reply EconomyRoutesRefused(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

// A missing or non-integer balance counts as 0, so such a player is refused as short of coins
// instead of raising an exception.
int64_t Balance(const nlohmann::ordered_json& user, const char* key) {
    return user.contains(key) && user[key].is_number_integer() ? user[key].get<int64_t>() : 0;
}

// A boost gained by a trade has a record in Holdings but no entry in this table. Null comes back
// for it, and the upgrade route answers 404.
const FixtureUpgradeCard* FindCard(const std::string& id) {
    for (const auto& card : kFixtureUpgradeCards) {
        if (id == card.id) return &card;
    }
    return nullptr;
}

// The cards and legacy points of each player, made on first use from the table.
struct CardBook {
    struct Record {
        int32_t level = 1;
        int32_t amount = 0;
    };
    struct Holdings {
        std::map<std::string, Record> cards;  // the table's cards, and boosts a trade gave
        int64_t legacyPoints = kFixtureStartLegacyPoints;
        // Starts at the whole table, 5 options. Trade uses it as the loop bound over
        // kFixtureTradeOptions, so it must never exceed the table's size.
        size_t tradeOptions = std::size(kFixtureTradeOptions);
        std::vector<std::string> offered;  // the option ids of the last trade refresh
    };
    std::map<std::string, Holdings> players;

    // try_emplace tells whether the player is new, so the starting copies are handed out once and
    // later calls keep what was spent. The reference stays valid when other players are added,
    // because a map does not move its elements.
    Holdings& Of(const std::string& quarnId) {
        auto [at, made] = players.try_emplace(quarnId);
        if (made) {
            for (const auto& card : kFixtureUpgradeCards) at->second.cards[card.id] = {1, card.startAmount};
        }
        return at->second;
    }
};

// Records count levels from 1 and the wire from 0, so a new card of level 1 goes out as level 0.
nlohmann::ordered_json RecordJson(const std::string& id, const CardBook::Record& record) {
    return {{"level", record.level - 1}, {"amount", record.amount}, {"cardId", id}};
}

// The maxed-card trade's three paths: a reply as it stands, or a body the player's profile is
// added to; none for another path.
using TradeAnswer = std::variant<FixtureGame::Reply, nlohmann::ordered_json>;
// The index picks the alternative outright, so no implicit conversion to or from json can decide
// which one is made.
TradeAnswer Plain(FixtureGame::Reply reply) { return TradeAnswer(std::in_place_index<0>, std::move(reply)); }
TradeAnswer Profiled(nlohmann::ordered_json body) { return TradeAnswer(std::in_place_index<1>, std::move(body)); }

// Returns nothing only for a path it does not handle. A refresh rewrites just the offer; cards and
// coins move in "api/game/tradeinasset" alone.
std::optional<TradeAnswer> Trade(const std::string& path, const nlohmann::json& body, CardBook::Holdings& holdings,
                                 FixtureGame::Player& player) {
#ifdef PITLUNE_DEBUG_TOOLS
    if (path == "debug/api/cards/tradeoptions") {
        const bool counted = body.is_object() && body.contains("count") && body["count"].is_number_integer();
        // A missing or non-integer count becomes -1 and so falls under the same range refusal.
        const int64_t count = counted ? body["count"].get<int64_t>() : -1;
        if (count < 0 || count > static_cast<int64_t>(std::size(kFixtureTradeOptions))) {
            return Plain(EconomyRoutesRefused(400, "The trade option count must be 0 to 5."));
        }
        // Takes effect at the next refresh; ids already in offered can still be traded.
        holdings.tradeOptions = static_cast<size_t>(count);
        return Plain(FixtureGame::Reply{200, "{}"});
    }
#endif
    auto traded = holdings.cards.find(kFixtureTradedCard);
    // The traded card has a single level, so upgrades never spend its copies, and none of the
    // trade options gives it back. After one trade the player's count stays at 0 and further
    // refreshes are refused.
    const bool copiesLeft = traded != holdings.cards.end() && traded->second.amount > 0;
    if (path == "api/game/refreshtradeinoptions") {
        if (!copiesLeft) return Plain(EconomyRoutesRefused(400, "No maxed card to trade."));
        // Made as an array explicitly: with 0 options it is sent as [], where a default json value
        // would be sent as null.
        nlohmann::ordered_json options = nlohmann::ordered_json::array();
        // Each refresh replaces the previous offer, so an id from an older one is refused unless
        // it is offered again.
        holdings.offered.clear();
        for (size_t i = 0; i < holdings.tradeOptions; ++i) {
            options.push_back({{"id", kFixtureTradeOptions[i].id}, {"amount", kFixtureTradeOptions[i].amount}});
            holdings.offered.push_back(kFixtureTradeOptions[i].id);
        }
        nlohmann::ordered_json reply = nlohmann::ordered_json::object();
        reply["tradeInCardID"] = kFixtureTradedCard;
        // The cost is the whole holding, 3 copies for a new player, in line with the trade, which
        // sets the amount to 0.
        reply["tradeInCardCost"] = traded->second.amount;
        reply["tradeReturnOptions"] = std::move(options);
        reply["tradeInResetTime"] = kFixtureTradeResetTime;
        reply["tradeInSoftCurrencyCost"] = kFixtureTradeCoinCost;
        return Profiled(std::move(reply));
    }
    if (path != "api/game/tradeinasset") return std::nullopt;
    if (!body.is_object() || !body.contains("tradeInId") || !body["tradeInId"].is_string()) {
        return Plain(EconomyRoutesRefused(400, "The trade names no tradeInId."));
    }
    const std::string id = body["tradeInId"].get<std::string>();
    // offered holds only ids copied from kFixtureTradeOptions, so once this check has passed, the
    // search below finds an option and the pointer is set when it is read.
    if (std::find(holdings.offered.begin(), holdings.offered.end(), id) == holdings.offered.end()) {
        return Plain(EconomyRoutesRefused(400, "The option " + id + " is not on offer."));
    }
    if (!copiesLeft) return Plain(EconomyRoutesRefused(400, "No maxed card to trade."));
    const int64_t coins = Balance(player.user, "softCurrency");
    if (coins < kFixtureTradeCoinCost) return Plain(EconomyRoutesRefused(400, "Insufficient funds."));
    const FixtureTradeOption* option = nullptr;
    for (const auto& candidate : kFixtureTradeOptions) {
        if (id == candidate.id) option = &candidate;
    }
    // For a new player with 1000 coins who picks "fixture-part-engine": coins go to 750, the
    // traded card from 3 copies to 0 and the engine part from 12 to 18.
    player.user["softCurrency"] = coins - kFixtureTradeCoinCost;
    traded->second.amount = 0;
    // Keeps a record the player already has, and makes one of level 1 with 0 copies for a boost
    // not held yet. Inserting into a map leaves the traded iterator valid.
    CardBook::Record& granted = holdings.cards.try_emplace(id).first->second;
    granted.amount += option->amount;
    // Uses up the offer, so repeating the same request is refused as not on offer.
    holdings.offered.clear();
    nlohmann::ordered_json reply = nlohmann::ordered_json::object();
    reply["cardRecords"] = nlohmann::ordered_json::array({RecordJson(kFixtureTradedCard, traded->second), RecordJson(id, granted)});
    reply["nextTradeMaxedAssetTime"] = kFixtureTradeResetTime;
    return Profiled(std::move(reply));
}

}  // namespace

void FixtureGame::RegisterEconomyRoutes() {
    // The route's closure shares ownership of the book, so holdings last as long as the route. The
    // closure also keeps this, so the game must stay at its address while the route is in use.
    auto book = std::make_shared<CardBook>();
    routes.push_back([this, book](const std::string& method, const std::string& path, const std::string& bearer,
                                  const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        if (method != "POST") return std::nullopt;
#ifdef PITLUNE_DEBUG_TOOLS
        const bool tradeOptionsPath = path == "debug/api/cards/tradeoptions";
#else
        // Without the debug tools Trade has no branch for this path. Letting it in would give an
        // empty answer, which the code below dereferences.
        const bool tradeOptionsPath = false;
#endif
        if (path == "api/game/refreshtradeinoptions" || path == "api/game/tradeinasset" || tradeOptionsPath) {
            Player& player = PlayerOf(bearer, claims);
            auto answer = Trade(path, body, book->Of(player.quarnId), player);
            // Refusals and the debug reply go out as they stand; the other answers get the
            // player's profile, which by now shows the coins taken.
            if (auto* reply = std::get_if<Reply>(&*answer)) return *reply;
            return WithUser(player, std::get<nlohmann::ordered_json>(std::move(*answer)));
        }
        if (path != "api/game/upgradecard") return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        if (!body.is_object() || !body.contains("cardId") || !body["cardId"].is_string()) {
            return EconomyRoutesRefused(400, "The upgrade names no cardId.");
        }
        const std::string id = body["cardId"].get<std::string>();
        CardBook::Holdings& holdings = book->Of(player.quarnId);
        const FixtureUpgradeCard* card = FindCard(id);
        auto owned = holdings.cards.find(id);
        if (card == nullptr || owned == holdings.cards.end()) return EconomyRoutesRefused(404, "The player owns no card " + id + ".");
        CardBook::Record& record = owned->second;
        // "fixture-part-maxed" has 1 level, so it is refused here from the start.
        if (record.level >= card->levels) return EconomyRoutesRefused(400, "The card " + id + " is at its last level.");
        // For a new player's "fixture-part-engine" this is 5 copies and 100 coins, leaving 7
        // copies at level 2. The next step asks 10 copies and is refused until a trade brings
        // more.
        const FixtureUpgradeCost cost = FixtureUpgradePrice(*card, record.level);
        const int64_t coins = Balance(player.user, "softCurrency");
        if (record.amount < cost.cards) return EconomyRoutesRefused(400, "Not enough copies of " + id + ".");
        if (coins < cost.coins) return EconomyRoutesRefused(400, "Insufficient funds.");
        if (holdings.legacyPoints < cost.legacyPoints) return EconomyRoutesRefused(400, "Not enough legacy points.");
        record.amount -= cost.cards;
        ++record.level;
        player.user["softCurrency"] = coins - cost.coins;
        holdings.legacyPoints -= cost.legacyPoints;
        // The collection points live beside the milestone claims (FixtureEventRoutes.cpp).
        player.purchased["collection.points"] += kFixtureCollectionPointsPerUpgrade;
        nlohmann::ordered_json reply = nlohmann::ordered_json::object();
        reply["card"] = {{"level", record.level - 1}, {"amount", record.amount}, {"cardId", id}};
        // Built after the points were added, so the reply shows the new total.
        reply["collectionPlayerData"] = FixtureCollectionPlayerData(player);
        reply["legacyPoints"] = holdings.legacyPoints;
        return WithUser(player, std::move(reply));
    });
}

namespace {

// The content's definition of a card of the world: its per-level entries, or null.
const nlohmann::json* WorldCardLevels(const nlohmann::json& content, const std::string& id, bool& driver) {
    // Drivers are searched before car parts and the first match wins. The flag is written only on
    // a match, so the caller sets its own starting value.
    for (const auto& [list, levels, isDriver] : {std::tuple{"drivers", "driverStatsPerLevel", true}, std::tuple{"carparts", "carPartStatsPerLevel", false}}) {
        if (!content.contains(list) || !content[list].is_array()) continue;
        for (const nlohmann::json& card : content[list]) {
            if (card.is_object() && card.value("id", std::string()) == id && card.contains(levels) && card[levels].is_array()) {
                driver = isDriver;
                // Points into content, which must therefore outlive the result.
                return &card[levels];
            }
        }
    }
    return nullptr;
}

// Gives 0 also when the value is no object, so a price that a level leaves out costs nothing.
int64_t WorldInteger(const nlohmann::json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_number_integer() ? object[key].get<int64_t>() : 0;
}

}  // namespace

std::optional<FixtureGame::Reply> FixtureGame::AnswerWorldCollection(const std::string& method, const std::string& path,
                                                                     const nlohmann::json& body) {
    if (method != "POST" || path != "api/game/upgradecard") return std::nullopt;
    const std::string& sync = FixtureBackend::SampleReply(syncSample);
    // The deck, coins and points are taken from the samples once; later upgrades build on the
    // moved values. This happens before the body is checked, so a refused first request also fills
    // m_worldDeck.
    if (!m_worldDeck) {
        m_worldDeck = nlohmann::ordered_json::parse(FixtureBackend::TopLevelText(sync, "deck").value_or("{}"));
        m_worldCoins = WorldInteger(m_sampleUser, "softCurrency");
        // A sample without legacy points leaves m_worldLegacyPoints as it was.
        if (const auto points = FixtureBackend::TopLevelText(sync, "legacyPoints")) m_worldLegacyPoints = std::stoll(*points);
    }
    if (!body.is_object() || !body.contains("cardId") || !body["cardId"].is_string()) return EconomyRoutesRefused(400, "The upgrade names no cardId.");
    const std::string id = body["cardId"].get<std::string>();
    nlohmann::ordered_json* record = nullptr;
    // With the world's crates on, their state holds the deck and the coins the crate routes move.
    nlohmann::ordered_json& deck = worldCrates ? worldCrates->deck : *m_worldDeck;
    // A working copy, written back below to whichever state it came from.
    int64_t worldCoins = worldCrates ? WorldInteger(worldCrates->user, "softCurrency") : m_worldCoins;
    // record points into deck itself, so the writes after the checks change the held state
    // directly.
    for (const char* list : {"drivers", "carparts"}) {
        if (!deck.contains(list) || !deck[list].is_array()) continue;
        for (nlohmann::ordered_json& held : deck[list]) {
            if (held.is_object() && held.value("cardId", std::string()) == id) record = &held;
        }
    }
    if (record == nullptr) return EconomyRoutesRefused(404, "The player owns no card " + id + ".");
    bool driver = false;
    // The prices of the content the client reads (the legendary drivers' legacy points of the
    // world with them open).
    const nlohmann::json content = nlohmann::json::parse(WorldLegendsContent(FixtureBackend::SampleReply(contentSample)), nullptr, false);
    // Content that does not parse gives a discarded value instead of an exception, and no card is
    // found in it.
    const nlohmann::json* levels = WorldCardLevels(content, id, driver);
    // Wire level 0 is level 1, priced by entry 0. With 3 entries, wire level 2 becomes 3 and is
    // refused as the last.
    const int64_t level = WorldInteger(*record, "level") + 1;  // the wire counts from 0
    // A card without per-level entries in the content gets this refusal too.
    if (levels == nullptr || level < 1 || level >= static_cast<int64_t>(levels->size())) {
        return EconomyRoutesRefused(400, "The card " + id + " is at its last level.");
    }
    // The definition of a level carries the price of the upgrade from it.
    const nlohmann::json& price = (*levels)[static_cast<std::size_t>(level - 1)];
    const int64_t copies = WorldInteger(price, "cardsToUpgrade"), coins = WorldInteger(price, "softCurrencyToUpgrade");
    const int64_t legacy = driver ? WorldInteger(price, "legacyPointsToUpgrade") : 0;
    if (WorldInteger(*record, "amount") < copies) return EconomyRoutesRefused(400, "Not enough copies of " + id + ".");
    if (worldCoins < coins) return EconomyRoutesRefused(400, "Insufficient funds.");
    if (m_worldLegacyPoints < legacy) return EconomyRoutesRefused(400, "Not enough legacy points.");
    (*record)["amount"] = WorldInteger(*record, "amount") - copies;
    (*record)["level"] = level;  // one up, as the wire counts
    worldCoins -= coins;
    m_worldLegacyPoints -= legacy;
    // With crates the whole profile is kept in their state. Without them only the coins are kept,
    // and m_sampleUser stays as it was read.
    nlohmann::ordered_json user = worldCrates ? worldCrates->user : m_sampleUser;
    user["softCurrency"] = worldCoins;
    if (worldCrates) {
        worldCrates->user = user;
    } else {
        m_worldCoins = worldCoins;
    }
    nlohmann::ordered_json reply = nlohmann::ordered_json::object();
    reply["user"] = std::move(user);
    reply["card"] = *record;
    reply["legacyPoints"] = m_worldLegacyPoints;
    return Reply{200, reply.dump()};
}

std::string FixtureGame::WorldCollectionSync(std::string sample) const {
    // Until an upgrade request has filled the deck there is nothing of its own to show, so the
    // sample passes through unchanged.
    if (!m_worldDeck) return sample;
    // The world's crates serve the deck and the profile themselves (WorldSync): only the legacy
    // points are the collection's.
    if (worldCrates) return FixtureBackend::WithTopLevelValue(sample, "legacyPoints", std::to_string(m_worldLegacyPoints));
    // Rebuilds the same profile that the upgrade replied with: the sample user with the current
    // coins.
    nlohmann::ordered_json user = m_sampleUser;
    user["softCurrency"] = m_worldCoins;
    sample = FixtureBackend::WithTopLevelValue(sample, "deck", m_worldDeck->dump());
    sample = FixtureBackend::WithTopLevelValue(sample, "user", user.dump());
    return FixtureBackend::WithTopLevelValue(sample, "legacyPoints", std::to_string(m_worldLegacyPoints));
}

}  // namespace pitlune::testing
