#include "testing/backend/FixtureDebugEconomy.h"

#include "testing/backend/FixtureGame.h"

#include <string>

namespace pitlune::testing {
namespace {

using Paths = FixtureDebugEconomyPaths;

FixtureGame::Reply Refused(int status, const std::string& message) {
    return {status, nlohmann::ordered_json{{"message", message}}.dump()};
}

std::string Text(const nlohmann::json& body, const char* key) {
    auto found = body.find(key);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

void Append(nlohmann::ordered_json& user, const char* key, const std::string& value) {
    if (!user.contains(key) || !user[key].is_array()) user[key] = nlohmann::ordered_json::array();
    user[key].push_back(value);
}

// Adds the deltas to the statistics; false (and nothing changed) for a malformed body.
bool UpdateStats(nlohmann::ordered_json& user, const nlohmann::json& body) {
    const auto stats = body.find("stats");
    const auto deltas = body.find("deltas");
    if (stats == body.end() || deltas == body.end() || !stats->is_array() || !deltas->is_array() ||
        stats->size() != deltas->size()) {
        return false;
    }
    for (size_t i = 0; i < stats->size(); ++i) {
        if (!(*stats)[i].is_string() || !(*deltas)[i].is_number_integer()) return false;
        const auto& key = (*stats)[i].get_ref<const std::string&>();
        if (user.contains(key) && !user[key].is_number_integer()) return false;
    }
    for (size_t i = 0; i < stats->size(); ++i) {
        const auto& key = (*stats)[i].get_ref<const std::string&>();
        const int64_t before = user.contains(key) ? user[key].get<int64_t>() : 0;
        user[key] = before + (*deltas)[i].get<int64_t>();
    }
    return true;
}

}  // namespace

void FixtureGame::RegisterDebugEconomyRoutes() {
    routes.push_back([this](const std::string& method, const std::string& path, const std::string& bearer,
                            const nlohmann::json& body, const nlohmann::json& claims) -> std::optional<Reply> {
        if (method != "POST") return std::nullopt;
        const bool ours = path == Paths::kUpdateStats || path == Paths::kSetRacesWon ||
                          path == Paths::kTriggerSystemics || path == Paths::kUnlockLivery ||
                          path == Paths::kRemoveCard;
        if (!ours) return std::nullopt;
        Player& player = PlayerOf(bearer, claims);
        const nlohmann::json payload = body.is_object() ? body : nlohmann::json::object();
        if (path == Paths::kUpdateStats) {
            if (!UpdateStats(player.user, payload)) return Refused(400, "Malformed statistics change.");
        } else if (path == Paths::kSetRacesWon) {
            const auto won = payload.find("racesWon");
            if (won == payload.end() || !won->is_number_integer()) return Refused(400, "Missing racesWon.");
            player.user["racesWon"] = won->get<int64_t>();
        } else if (path == Paths::kTriggerSystemics) {
            const int64_t before = player.user.value("systemicsTriggered", int64_t{0});
            player.user["systemicsTriggered"] = before + 1;
        } else if (path == Paths::kUnlockLivery) {
            Append(player.user, "unlockedLiveries", Text(payload, "liveryId"));
        } else {
            Append(player.user, "removedCards", Text(payload, "cardId"));
        }
        return WithUser(player, nlohmann::ordered_json::object());
    });
}

}  // namespace pitlune::testing
