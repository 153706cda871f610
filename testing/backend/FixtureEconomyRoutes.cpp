#include "testing/backend/FixtureEconomyRoutes.h"

#include "testing/backend/FixtureEventRoutes.h"

#include <map>
#include <memory>
#include <string>

namespace pitlune::testing {
namespace {

FixtureGame::Reply Refused(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

int64_t Balance(const nlohmann::ordered_json& user, const char* key) {
    return user.contains(key) && user[key].is_number_integer() ? user[key].get<int64_t>() : 0;
}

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
        std::map<std::string, Record> cards;
        int64_t legacyPoints = kFixtureStartLegacyPoints;
    };
    std::map<std::string, Holdings> players;

    Holdings& Of(const std::string& quarnId) {
        auto [at, made] = players.try_emplace(quarnId);
        if (made) {
            for (const auto& card : kFixtureUpgradeCards) at->second.cards[card.id] = {1, card.startAmount};
        }
        return at->second;
    }
};

}  // namespace

void FixtureGame::RegisterEconomyRoutes() {
    auto book = std::make_shared<CardBook>();
    routes.push_back([this, book](const std::string& method, const std::string& path, const std::string& bearer,
                                  const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        if (method != "POST" || path != "api/game/upgradecard") return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        if (!body.is_object() || !body.contains("cardId") || !body["cardId"].is_string()) {
            return Refused(400, "The upgrade names no cardId.");
        }
        const std::string id = body["cardId"].get<std::string>();
        CardBook::Holdings& holdings = book->Of(player.quarnId);
        const FixtureUpgradeCard* card = FindCard(id);
        auto owned = holdings.cards.find(id);
        if (card == nullptr || owned == holdings.cards.end()) return Refused(404, "The player owns no card " + id + ".");
        CardBook::Record& record = owned->second;
        if (record.level >= card->levels) return Refused(400, "The card " + id + " is at its last level.");
        const FixtureUpgradeCost cost = FixtureUpgradePrice(*card, record.level);
        const int64_t coins = Balance(player.user, "softCurrency");
        if (record.amount < cost.cards) return Refused(400, "Not enough copies of " + id + ".");
        if (coins < cost.coins) return Refused(400, "Insufficient funds.");
        if (holdings.legacyPoints < cost.legacyPoints) return Refused(400, "Not enough legacy points.");
        record.amount -= cost.cards;
        ++record.level;
        player.user["softCurrency"] = coins - cost.coins;
        holdings.legacyPoints -= cost.legacyPoints;
        // The collection points live beside the milestone claims (FixtureEventRoutes.cpp).
        player.purchased["collection.points"] += kFixtureCollectionPointsPerUpgrade;
        nlohmann::ordered_json reply = nlohmann::ordered_json::object();
        reply["card"] = {{"level", record.level - 1}, {"amount", record.amount}, {"cardId", id}};
        reply["collectionPlayerData"] = FixtureCollectionPlayerData(player);
        reply["legacyPoints"] = holdings.legacyPoints;
        return WithUser(player, std::move(reply));
    });
}

}  // namespace pitlune::testing
