#pragma once
// The career statistics of any player, fetched by id and region for the profile popup and the
// debug sections; the skill points of the last statistics fetched are kept for the session.

#include "backend/request/Request.h"
#include "features/home/IHomeServices.h"
#include "wire/core/messages/CatalogueReplies.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

class PlayerStatsNetworkHandler {
public:
    static constexpr const char* k_logSectionName = "PlayerStatsNetworkHandler";
    using OnStats = std::function<void(const std::shared_ptr<PlayerStatsDTO>&)>;
    using OnFailure = std::function<void(int32_t status, const std::string& message)>;

    // The handler's request layer (the process-wide one when none) and its error log.
    explicit PlayerStatsNetworkHandler(IRequestHandler* handler = nullptr, std::function<void(const std::string&)> logError = {})
        : m_handler(handler), m_logError(std::move(logError)) {}

    // A request the request layer refuses ends in the failure path too.
    void FetchStats(const std::string& playerId, const std::string& region, OnStats onSuccess, OnFailure onFailure) const;

private:
    IRequestHandler* m_handler;
    std::function<void(const std::string&)> m_logError;
};

class PlayerStatsManager final : public IPlayerStatsManager {
public:
    explicit PlayerStatsManager(std::shared_ptr<PlayerStatsNetworkHandler> handler) : m_statsNetworkHandler(std::move(handler)) {}

    // onSuccess gets the reply's statistics, which may be none.
    void FetchPlayerStats(const std::string& playerId, const std::string& region,
                          std::function<void(const std::shared_ptr<PlayerStatsDTO>&)> onSuccess,
                          std::function<void(int32_t, const std::string&)> onFailure);
    const std::optional<int32_t>& CachedSkillPoints() const { return *m_cachedSkillPoints; }

private:
    std::shared_ptr<PlayerStatsNetworkHandler> m_statsNetworkHandler;
    // Shared with the replies in flight, which may come after the manager is gone.
    std::shared_ptr<std::optional<int32_t>> m_cachedSkillPoints = std::make_shared<std::optional<int32_t>>();
};

}  // namespace pitlune
