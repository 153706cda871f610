// The coherent world with its maxed-card trading open on the fixture backend: the world player
// holds a common car part of the season at its last level with the spare copies the world's
// configuration asks of a common card, his last trade's lock ran out a day before the world's
// moment, and the trade's two routes answer as the backend would, charging his profile and
// moving his deck's copies; the sync serves the deck and the next trade time as they stand.
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureCrates.h"
#include "testing/backend/FixtureGame.h"

#include <ctime>
#include <string>

namespace pitlune::testing {

namespace {

nlohmann::ordered_json TradeParsed(const std::string& text) { return nlohmann::ordered_json::parse(text, nullptr, false); }

int64_t TradeInteger(const nlohmann::ordered_json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_number_integer() ? object[key].get<int64_t>() : 0;
}

FixtureGame::Reply TradeRefused(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

// A configuration value the world's sync writes as a JSON object in a string ("TradeInCosts").
nlohmann::ordered_json ConfigObject(const nlohmann::ordered_json& sync, const char* key) {
    if (!sync.contains("configVars") || !sync["configVars"].is_object() || !sync["configVars"].contains(key)) return nlohmann::ordered_json::object();
    const nlohmann::ordered_json& value = sync["configVars"][key];
    return value.is_string() ? TradeParsed(value.get<std::string>()) : value;
}

constexpr const char* kRarityNames[] = {"Starter", "Common", "Rare", "Epic", "Legendary"};

const char* RarityName(int64_t rarity) { return rarity >= 0 && rarity < 5 ? kRarityNames[rarity] : "Starter"; }

// The deck's record of a card or boost in its list, made when the player has none.
nlohmann::ordered_json& DeckRecord(nlohmann::ordered_json& deck, const std::string& list, const std::string& id) {
    if (!deck.contains(list) || !deck[list].is_array()) deck[list] = nlohmann::ordered_json::array();
    for (nlohmann::ordered_json& held : deck[list]) {
        if (held.is_object() && held.value("cardId", std::string()) == id) return held;
    }
    deck[list].push_back({{"level", 0}, {"amount", 0}, {"cardId", id}});
    return deck[list].back();
}

// The first card of a content list of the season and rarity.
const nlohmann::ordered_json* FirstCard(const nlohmann::ordered_json& content, const char* list, int64_t season, int64_t rarity) {
    if (!content.contains(list) || !content[list].is_array()) return nullptr;
    for (const nlohmann::ordered_json& card : content[list]) {
        if (TradeInteger(card, "season") == season && TradeInteger(card, "rarity") == rarity) return &card;
    }
    return nullptr;
}

}  // namespace

void FixtureGame::UseWorldTrading(int64_t lockSeconds, bool shortOfCoins) {
    if (!worldCrates) return;
    const nlohmann::ordered_json sync = TradeParsed(FixtureBackend::SampleReply(syncSample));
    const nlohmann::ordered_json content = TradeParsed(FixtureBackend::SampleReply(contentSample));
    if (!sync.is_object() || !content.is_object() || !content.contains("carparts")) return;
    const int64_t season = sync.contains("currentSeason") ? TradeInteger(sync["currentSeason"], "index") : 0;
    const nlohmann::ordered_json costs = ConfigObject(sync, "TradeInCosts"), amounts = ConfigObject(sync, "TradeInAmounts");
    WorldTrading trading;
    if (sync.contains("configVars") && sync["configVars"].is_object() && sync["configVars"].contains("TradeInSoftCurrencyCost")) {
        const nlohmann::ordered_json& cost = sync["configVars"]["TradeInSoftCurrencyCost"];
        trading.coinCost = cost.is_number_integer() ? cost.get<int64_t>() : cost.is_string() ? std::stoll(cost.get<std::string>()) : 0;
    }
    // The maxed card: the season's first common car part the player has not upgraded yet, now at
    // its last level with twenty copies beyond the spare copies a common card's trade takes.
    nlohmann::ordered_json& deck = worldCrates->deck;
    for (const nlohmann::ordered_json& part : content["carparts"]) {
        if (TradeInteger(part, "season") != season || TradeInteger(part, "rarity") != 1) continue;
        nlohmann::ordered_json& record = DeckRecord(deck, "carparts", part.value("id", std::string()));
        if (TradeInteger(record, "level") != 0) continue;
        trading.cardId = part.value("id", std::string());
        trading.copies = costs.value("Common", int64_t{0});
        record["level"] = static_cast<int64_t>(part.value("carPartStatsPerLevel", nlohmann::ordered_json::array()).size()) - 1;
        record["amount"] = trading.copies + 20;
        break;
    }
    if (trading.cardId.empty()) return;
    // The three choices: a rare driver, a boost and an epic car part, each with the copies the
    // configuration gives for its rarity (a boost as a common card).
    if (const nlohmann::ordered_json* driver = FirstCard(content, "drivers", season, 2)) {
        trading.options.push_back({driver->value("id", std::string()), "drivers", amounts.value(RarityName(2), int64_t{1})});
    }
    if (content.contains("boosts") && content["boosts"].is_array() && !content["boosts"].empty()) {
        trading.options.push_back({content["boosts"][0].value("id", std::string()), "boosts", amounts.value(RarityName(1), int64_t{1})});
    }
    if (const nlohmann::ordered_json* part = FirstCard(content, "carparts", season, 3)) {
        trading.options.push_back({part->value("id", std::string()), "carparts", amounts.value(RarityName(3), int64_t{1})});
    }
    // His last trade's lock ran out a day before the world's moment.
    const int64_t now = clock ? clock() : static_cast<int64_t>(std::time(nullptr));
    trading.nextTrade = FixtureCrates::IsoText((now - 86400) * 1000);
    trading.lockSeconds = lockSeconds;
    // One coin short of the trade's cost: the store asks for coins before any trade.
    if (shortOfCoins && trading.coinCost > 0) worldCrates->user["softCurrency"] = trading.coinCost - 1;
    worldTrading = std::move(trading);
}

std::optional<FixtureGame::Reply> FixtureGame::WorldTradeAnswer(const std::string& path, const nlohmann::json& body) {
    if (!worldTrading || !worldCrates) return std::nullopt;
    if (path != "api/game/refreshtradeinoptions" && path != "api/game/tradeinasset") return std::nullopt;
    WorldTrading& trading = *worldTrading;
    nlohmann::ordered_json& deck = worldCrates->deck;
    nlohmann::ordered_json& traded = DeckRecord(deck, "carparts", trading.cardId);
    const bool copiesLeft = TradeInteger(traded, "amount") >= trading.copies;
    const int64_t now = clock ? clock() : static_cast<int64_t>(std::time(nullptr));
    nlohmann::ordered_json reply = nlohmann::ordered_json::object();
    if (path == "api/game/refreshtradeinoptions") {
        if (!copiesLeft) return TradeRefused(400, "No maxed card to trade.");
        nlohmann::ordered_json options = nlohmann::ordered_json::array();
        for (const WorldTrading::Option& option : trading.options) options.push_back({{"id", option.id}, {"amount", option.amount}});
        reply["tradeInCardID"] = trading.cardId;
        reply["tradeInCardCost"] = trading.copies;
        reply["tradeReturnOptions"] = std::move(options);
        reply["tradeInResetTime"] = trading.nextTrade;
        reply["tradeInSoftCurrencyCost"] = trading.coinCost;
        trading.offered = true;
    } else {
        const std::string id = body.is_object() && body.contains("tradeInId") && body["tradeInId"].is_string() ? body["tradeInId"].get<std::string>() : std::string();
        const WorldTrading::Option* option = nullptr;
        for (const WorldTrading::Option& candidate : trading.options) option = candidate.id == id ? &candidate : option;
        if (!trading.offered || option == nullptr) return TradeRefused(400, "The option " + id + " is not on offer.");
        if (!copiesLeft) return TradeRefused(400, "No maxed card to trade.");
        if (FixtureCrates::IsoText(now * 1000) < trading.nextTrade) return TradeRefused(400, "The next trade is not due yet.");
        const int64_t coins = TradeInteger(worldCrates->user, "softCurrency");
        if (coins < trading.coinCost) return TradeRefused(400, "Insufficient funds.");
        worldCrates->user["softCurrency"] = coins - trading.coinCost;
        traded["amount"] = TradeInteger(traded, "amount") - trading.copies;
        nlohmann::ordered_json& granted = DeckRecord(deck, option->list, option->id);
        granted["amount"] = TradeInteger(granted, "amount") + option->amount;
        trading.offered = false;
        // The next trade once the world's lock has run from now (a day unless the world says less).
        trading.nextTrade = FixtureCrates::IsoText((now + trading.lockSeconds) * 1000);
        reply["cardRecords"] = nlohmann::ordered_json::array({traded, granted});
        reply["nextTradeMaxedAssetTime"] = trading.nextTrade;
    }
    reply["user"] = worldCrates->user;
    return Reply{200, reply.dump()};
}

std::string FixtureGame::WorldTradingSync(std::string sync) const {
    if (!worldTrading) return sync;
    return FixtureBackend::WithTopLevelValue(sync, "tradeInResetTime", nlohmann::ordered_json(worldTrading->nextTrade).dump());
}

}  // namespace pitlune::testing
