// The coherent world's store on the fixture backend: the world's entries of the day with the times
// each was bought, and their purchase in coins or cash, charged to the world player's profile and
// granted to his deck, his running power-ups or his coins as the backend would; the sync then
// serves them as they stand. The web store's authorised links are https links of the fixture's web store.
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureCrates.h"
#include "testing/backend/FixtureGame.h"
#include "testing/backend/FixtureWebStore.h"

#include <algorithm>
#include <ctime>

namespace pitlune::testing {

namespace {

// The store entry types the world's purchases grant (the server's numbering).
constexpr int32_t kWorldStoreCoinPack = 1, kWorldStoreBoost = 3, kWorldStoreDriver = 4, kWorldStoreCarPart = 5;
constexpr int32_t kWorldStoreFirstPowerUp = 10, kWorldStoreLastPowerUp = 14;  // power-up type = entry type - 9

FixtureGame::Reply WorldStoreRefused(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

std::string WorldStoreText(const nlohmann::json& body, const char* key) {
    return body.is_object() && body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : std::string();
}

int64_t WorldStoreInteger(const nlohmann::ordered_json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_number_integer() ? object[key].get<int64_t>() : 0;
}

// The world's stored store reply, beside its sync sample ("<world>/sync_player.json").
nlohmann::ordered_json WorldStoreReply(const std::string& syncSample) {
    const std::string folder = syncSample.substr(0, syncSample.rfind('/'));
    return nlohmann::ordered_json::parse(FixtureBackend::SampleReply(folder + "/replies/api/game/storecontent.json"), nullptr, false);
}

// Adds copies of a card or boost to the deck's list, making its record when the player has none;
// answers the record as it stands.
nlohmann::ordered_json WorldStoreAddCopies(nlohmann::ordered_json& deck, const char* list, const std::string& id, int64_t amount) {
    if (!deck.contains(list) || !deck[list].is_array()) deck[list] = nlohmann::ordered_json::array();
    for (nlohmann::ordered_json& held : deck[list]) {
        if (!held.is_object() || held.value("cardId", std::string()) != id) continue;
        held["amount"] = WorldStoreInteger(held, "amount") + amount;
        return held;
    }
    deck[list].push_back({{"level", 0}, {"amount", amount}, {"cardId", id}});
    return deck[list].back();
}

// Seconds since the Unix epoch of a sample's ISO time ("2026-06-16T12:00:00Z"); 0 for anything else.
int64_t WorldStoreIsoSeconds(const nlohmann::ordered_json& value) {
    std::tm utc{};
    if (!value.is_string() || std::sscanf(value.get<std::string>().c_str(), "%d-%d-%dT%d:%d:%d", &utc.tm_year, &utc.tm_mon,
                                          &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec) != 6) {
        return 0;
    }
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    return static_cast<int64_t>(timegm(&utc));
}

nlohmann::ordered_json WorldStorePowerUpEffects(const std::map<int32_t, int64_t>& powerUps) {
    nlohmann::ordered_json effects = nlohmann::ordered_json::array();
    for (const auto& [type, expiry] : powerUps) effects.push_back({{"type", type}, {"expiresAt", FixtureCrates::IsoText(expiry * 1000)}});
    return effects;
}

}  // namespace

std::optional<FixtureGame::Reply> FixtureGame::WorldStoreAnswer(const std::string& method, const std::string& path,
                                                                const nlohmann::json& body) {
    if (!worldCrates) return std::nullopt;
    // The world's web store: a link of the player's, authorised once, to its home or store page.
    if (method == "POST" && path == "api/game/webstore/generatepreauthurl") {
        const std::string target = WorldStoreText(body, "target");
        if (target != "HOME" && target != "STORE") return WorldStoreRefused(400, "Unknown target page.");
        return Reply{200, nlohmann::ordered_json{{"url", std::string(kFixtureWebStoreUrl) + (target == "HOME" ? "home" : "store") +
                                                             "?auth=world-" + std::to_string(++worldStore.webStoreLinks)}}
                              .dump()};
    }
    const bool content = method == "GET" && path == "api/game/storecontent";
    const bool purchase = method == "POST" && path == "api/game/purchasestoreentry";
    if (!content && !purchase) return std::nullopt;
    nlohmann::ordered_json store = WorldStoreReply(syncSample);
    if (!store.is_object() || !store.contains("entries") || !store["entries"].is_array()) return std::nullopt;
    for (const nlohmann::ordered_json& extra : worldStore.extraEntries) store["entries"].push_back(extra);
    for (nlohmann::ordered_json& entry : store["entries"]) {
        const auto bought = worldStore.purchased.find(entry.value("id", std::string()));
        entry["numberPurchased"] = bought == worldStore.purchased.end() ? 0 : bought->second;
    }
    if (content) return Reply{200, store.dump()};
    // A real-money grant carries its transaction; the world sells nothing for money here.
    if (body.is_object() && body.contains("transactionId")) return std::nullopt;
    const std::string key = WorldStoreText(body, "idempotencyKey");
    if (!key.empty()) {
        const auto seen = worldStore.answers.find(key);
        if (seen != worldStore.answers.end()) return seen->second;
    }
    const std::string id = WorldStoreText(body, "storeEntryId");
    const auto stored = std::find_if(store["entries"].begin(), store["entries"].end(),
                                     [&id](const nlohmann::ordered_json& entry) { return entry.value("id", std::string()) == id; });
    if (stored == store["entries"].end()) return WorldStoreRefused(404, "No store entry " + id + ".");
    nlohmann::ordered_json entry = *stored;
    const int32_t type = static_cast<int32_t>(WorldStoreInteger(entry, "type"));
    const bool powerUp = type >= kWorldStoreFirstPowerUp && type <= kWorldStoreLastPowerUp;
    // Crates and bucks have their own routes (the crate side, the platform store).
    if (type != kWorldStoreCoinPack && type != kWorldStoreBoost && type != kWorldStoreDriver && type != kWorldStoreCarPart && !powerUp) return std::nullopt;
    if (WorldStoreInteger(entry, "numberPurchased") >= WorldStoreInteger(entry, "maxAmount")) {
        return WorldStoreRefused(400, "The entry " + id + " is sold out.");
    }
    const std::string currency = WorldStoreText(body, "currencyType");
    if (currency != "softCurrency" && currency != "hardCurrency") return WorldStoreRefused(400, "Unknown currency type \"" + currency + "\".");
    const int64_t price = WorldStoreInteger(entry, currency == "hardCurrency" ? "hardCurrencyPrice" : "softCurrencyPrice");
    if (price < 1) return WorldStoreRefused(400, "The item has no price in " + currency + ".");
    WorldCrates& world = *worldCrates;
    const int64_t balance = WorldStoreInteger(world.user, currency.c_str());
    if (balance < price) return WorldStoreRefused(400, "Insufficient funds.");
    world.user[currency] = balance - price;

    const int64_t amount = WorldStoreInteger(entry, "amount");
    const std::string item = entry.value("itemId", std::string());
    nlohmann::ordered_json cards = nlohmann::ordered_json::array(), effects = nlohmann::ordered_json::array();
    if (type == kWorldStoreCoinPack) world.user["softCurrency"] = WorldStoreInteger(world.user, "softCurrency") + amount;
    if (type == kWorldStoreBoost) cards.push_back(WorldStoreAddCopies(world.deck, "boosts", item, amount));
    if (type == kWorldStoreDriver) cards.push_back(WorldStoreAddCopies(world.deck, "drivers", item, amount));
    if (type == kWorldStoreCarPart) cards.push_back(WorldStoreAddCopies(world.deck, "carparts", item, amount));
    if (powerUp) {
        // The pack's seconds run on from the power-up's expiry while it runs, else from now.
        if (!worldStore.powerUps) {
            worldStore.powerUps.emplace();
            const nlohmann::ordered_json sync = nlohmann::ordered_json::parse(FixtureBackend::SampleReply(syncSample), nullptr, false);
            if (sync.is_object() && sync.contains("powerUpEffects") && sync["powerUpEffects"].is_array()) {
                for (const auto& running : sync["powerUpEffects"])
                    (*worldStore.powerUps)[static_cast<int32_t>(WorldStoreInteger(running, "type"))] = WorldStoreIsoSeconds(running.value("expiresAt", nlohmann::ordered_json()));
            }
        }
        const int64_t now = clock ? clock() : static_cast<int64_t>(std::time(nullptr));
        int64_t& expiry = (*worldStore.powerUps)[type - 9];
        expiry = std::max(expiry, now) + amount;
        effects.push_back({{"type", type - 9}, {"expiresAt", FixtureCrates::IsoText(expiry * 1000)}});
    }
    entry["numberPurchased"] = ++worldStore.purchased[id];
    nlohmann::ordered_json reply;
    reply["offerReceipt"] = nullptr;
    reply["offerReceipts"] = nullptr;
    reply["storeEntry"] = std::move(entry);
    reply["crateRewards"] = nlohmann::ordered_json::array();
    reply["cardRecords"] = std::move(cards);
    reply["hardCurrencyIncreasedChance"] = nullptr;
    reply["powerUpEffects"] = std::move(effects);
    reply["crateRecords"] = nlohmann::ordered_json::array();
    reply["objectiveProgressUpdates"] = nlohmann::ordered_json::array();
    reply["user"] = world.user;
    Reply answer{200, reply.dump()};
    if (!key.empty()) worldStore.answers[key] = answer;
    return answer;
}

std::string FixtureGame::WorldStoreSync(std::string sync) const {
    if (!worldStore.powerUps) return sync;
    return FixtureBackend::WithTopLevelValue(sync, "powerUpEffects", WorldStorePowerUpEffects(*worldStore.powerUps).dump());
}

}  // namespace pitlune::testing
