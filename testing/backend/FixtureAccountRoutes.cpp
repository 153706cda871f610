#include "testing/backend/FixtureAccountRoutes.h"

#include <memory>

namespace pitlune::testing {

void FixtureGame::RegisterAccountDeletionRoutes() {
    accountDeletions = std::make_shared<FixtureAccountDeletions>();
    // Consulted before every other route: a deleted account's tokens reach nothing.
    routes.insert(routes.begin(), [this](const std::string&, const std::string&, const std::string& bearer,
                                         const nlohmann::json&, const nlohmann::json& claims) -> std::optional<Reply> {
        const std::set<std::string>& deleted = accountDeletions->deleted;
        if (deleted.empty()) return std::nullopt;
        std::string id;
        if (claims.contains("userId") && claims["userId"].is_string()) {
            id = claims["userId"].get<std::string>();
        } else if (auto owner = m_tokenOwner.find(bearer); owner != m_tokenOwner.end()) {
            id = owner->second;
        }
        if (id.empty() || deleted.count(id) == 0) return std::nullopt;
        return Reply{410, nlohmann::ordered_json{{"message", "The account was deleted."}}.dump()};
    });
    routes.push_back([this](const std::string& method, const std::string& path, const std::string& bearer,
                            const nlohmann::json&, const nlohmann::json& claims) -> std::optional<Reply> {
        if (method != "POST" || path != "api/game/deleteuser") return std::nullopt;
        if (accountDeletions->refuseDeletion) {
            return Reply{500, nlohmann::ordered_json{{"message", "The account could not be deleted."}}.dump()};
        }
        Player& player = PlayerOf(bearer, claims);
        accountDeletions->deleted.insert(player.quarnId);
        return Reply{200, nlohmann::ordered_json{{"quarnId", player.quarnId}}.dump()};
    });
}

}  // namespace pitlune::testing
