/*
 * Adds one handler to the game's routes that answers the player statistics, the web store's login
 * and link requests, and the prize lists and claims behind them. Its state is one in-memory book
 * shared by all players, holding the unspent login codes, each player's prizes and a running link
 * counter. Linking an account fills that player's prizes, claiming marks one as claimed and pays
 * it into the player's profile, and the lists are filtered from the same records. Until a player
 * has linked, the lists are empty and a claim answers 404.
 */
#include "testing/backend/FixtureWebStore.h"

#include "testing/backend/FixtureGame.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pitlune::testing {
namespace {

FixtureGame::Reply WebStoreRefused(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

// A body that is no object, a missing key and a value of another type all give an empty string, so
// callers need no separate check for malformed input.
std::string WebStoreText(const nlohmann::json& body, const char* key) {
    auto found = body.is_object() ? body.find(key) : body.end();
    return body.is_object() && found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Type 0 is paid as soft currency when claimed, and type 1 as hard currency.
nlohmann::ordered_json Reward(int type, int64_t amount) {
    return {{"itemGUID", ""}, {"type", type}, {"amount", amount}};
}

struct Prize {
    std::string id;
    nlohmann::ordered_json rewards;
    nlohmann::ordered_json bonusRewards;
    bool claimed = false;
};

struct WebStoreBook {
    std::set<std::string> challenges{std::string(kFixtureWebStoreChallenge)};
    std::map<std::string, std::vector<Prize>> prizes;  // quarn id -> its purchases, once linked
    // Raised by account links and by generated addresses alike, for all players together: after
    // one link, the first HOME address ends in "home?auth=once-2".
    int links = 0;
};

// The index is the position in the player's full list, not in the filtered one: with ws-prize-1
// claimed, ws-prize-2 is still reported with index 1.
nlohmann::ordered_json PrizeRecord(const Prize& prize, int index) {
    nlohmann::ordered_json record{{"id", prize.id},           {"receiptId", "ws-receipt"},
                                  {"receiptPrizeIndex", index}, {"rewards", prize.rewards},
                                  {"bonusRewards", prize.bonusRewards}, {"receivedAt", "2026-06-01T10:00:00+00:00"}};
    if (prize.claimed) record["claimedAt"] = "2026-06-01T11:00:00+00:00";
    return record;
}

int64_t Balance(const nlohmann::ordered_json& user, const char* key) {
    auto found = user.find(key);
    return found != user.end() && found->is_number_integer() ? found->get<int64_t>() : 0;
}

}  // namespace

void FixtureGame::RegisterWebStoreRoutes() {
    auto book = std::make_shared<WebStoreBook>();
    // The handler shares ownership of the book, so the state lasts from one request to the next
    // for as long as the route exists.
    routes.push_back([this, book](const std::string& method, const std::string& path, const std::string& bearer,
                                  const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        const bool post = method == "POST";
        if (post && path == "api/game/stats") {
            const std::string id = WebStoreText(body, "quarnId");
            // Looked up with find, so that asking about an unknown id adds no player.
            auto found = players.find(id);
            if (found == players.end()) return WebStoreRefused(404, "Unknown player.");
            nlohmann::ordered_json stats{{"racesCompleted", found->second.matches + found->second.easyRaces},
                                         {"racesWon", found->second.easyRacesWon},
                                         {"skillPoints", kFixtureSkillPoints}};
            return Reply{200, nlohmann::ordered_json{{"stats", stats}}.dump()};
        }
        if (path.rfind("api/game/webstore/", 0) != 0 && path.rfind("api/game/paddock/", 0) != 0) return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        // Creates an empty list on a player's first request here; the reference stays valid when
        // other players are added to the map.
        std::vector<Prize>& prizes = book->prizes[player.quarnId];
        auto waiting = [&prizes] {
            return std::any_of(prizes.begin(), prizes.end(), [](const Prize& p) { return !p.claimed; });
        };
        if (post && path == "api/game/webstore/accountlink") {
            const std::string code = WebStoreText(body, "loginCode");
            // Erasing checks and spends the code in one step, so a second use by any player is
            // refused.
            if (book->challenges.erase(code) == 0) return WebStoreRefused(400, "Unknown or used login code.");
            ++book->links;
            // Claimed prizes stay in the list, so linking again with another code doesn't grant
            // them anew.
            if (prizes.empty()) {
                prizes.push_back({"ws-prize-1", nlohmann::ordered_json::array({Reward(0, kFixtureWebStorePrizeCoins)}),
                                  nlohmann::ordered_json::array({Reward(1, kFixtureWebStoreBonusCash)})});
                prizes.push_back({"ws-prize-2", nlohmann::ordered_json::array({Reward(1, kFixtureWebStorePrizeCash)}),
                                  nlohmann::ordered_json::array()});
            }
            return Reply{200, "{}"};
        }
        if (post && path == "api/game/webstore/generatepreauthurl") {
            const std::string target = WebStoreText(body, "target");
            if (target != "HOME" && target != "STORE") return WebStoreRefused(400, "Unknown target page.");
            const std::string page = target == "HOME" ? "home" : "store";
            return Reply{200, nlohmann::ordered_json{{"url", std::string(kFixtureWebStoreUrl) + page + "?auth=once-" +
                                                              std::to_string(++book->links)}}
                                  .dump()};
        }
        if (path == "api/game/paddock/hasunclaimedprizes") {
            return Reply{200, nlohmann::ordered_json{{"hasUnclaimedPrizes", waiting()}}.dump()};
        }
        if (path == "api/game/paddock/unclaimedprizes" || path == "api/game/paddock/prizeshistory") {
            const bool claimedList = path == "api/game/paddock/prizeshistory";
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (size_t i = 0; i < prizes.size(); ++i) {
                if (prizes[i].claimed == claimedList) list.push_back(PrizeRecord(prizes[i], static_cast<int>(i)));
            }
            return Reply{200, nlohmann::ordered_json{{"prizes", list}, {"nextPageToken", nullptr}}.dump()};
        }
        if (post && path == "api/game/paddock/claimprize") {
            const std::string id = WebStoreText(body, "prizeId");
            auto prize = std::find_if(prizes.begin(), prizes.end(), [&](const Prize& p) { return p.id == id; });
            if (prize == prizes.end()) return WebStoreRefused(404, "Unknown prize.");
            if (prize->claimed) return WebStoreRefused(409, "Prize already claimed.");
            // Marked before the reply is built, so that claiming the last open prize reports
            // hasUnclaimedPrizes as false.
            prize->claimed = true;
            // A copy, so that adding the bonus leaves the stored rewards as the history shows
            // them.
            nlohmann::ordered_json all = prize->rewards;
            for (const auto& bonus : prize->bonusRewards) all.push_back(bonus);
            for (const auto& reward : all) {
                // Claiming ws-prize-1 adds 500 to softCurrency and its bonus 10 to hardCurrency; a
                // balance not yet in the profile starts from 0.
                const char* balance = reward["type"] == 0 ? "softCurrency" : "hardCurrency";
                player.user[balance] = Balance(player.user, balance) + reward["amount"].get<int64_t>();
            }
            return WithUser(player, nlohmann::ordered_json{{"hasUnclaimedPrizes", waiting()}, {"rewards", all}});
        }
        return std::nullopt;
    });
}

}  // namespace pitlune::testing
