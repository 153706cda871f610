/*
 * Asks the backend for one player's statistics and passes the reply to the caller's callbacks. The
 * manager wraps the caller's success callback in one that stores the skill points, and the network
 * handler builds and queues the request, so a reply passes through the handler's lambda, then the
 * manager's, then the caller's. A failure skips the manager's wrapper and leaves the stored points
 * as they were.
 */
#include "features/progression/stats/PlayerStatsManager.h"

#include "backend/request/EndPoints.h"

namespace pitlune {

void PlayerStatsNetworkHandler::FetchStats(const std::string& playerId, const std::string& region, OnStats onSuccess,
                                           OnFailure onFailure) const {
    // Captures copies rather than this, so it can run after the handler is gone.
    auto failed = [logError = m_logError, playerId, region, onFailure](int32_t status, const std::string& message) {
        if (logError) {
            logError("Failed to fetch player stats with error code " + std::to_string(status) + ". PlayerId: " +
                     (playerId.empty() ? "Empty" : playerId) + ", region: " + (region.empty() ? "Empty" : region) +
                     ". Error Message: " + message + ".");
        }
        if (onFailure) onFailure(status, message);
    };
    auto request = Request<PlayerStatsResponse>::Builder(EndPoints::k_getPlayerStats)
                       .WithPayload(Payload{{"quarnId", playerId}, {"region", region}})
                       .WithSuccessCallback([onSuccess](const std::shared_ptr<PlayerStatsResponse>& reply) {
                           // A missing reply object still counts as success and reaches the caller
                           // as null statistics.
                           if (onSuccess) onSuccess(reply ? reply->stats : nullptr);
                       })
                       .WithFailureCallback(failed)
                       .Build();
    const bool queued = m_handler != nullptr ? request->Execute(m_handler) : request->Execute();
    // A refused request runs neither callback: the profile popup's loading popup would stay up.
    if (!queued) failed(0, "The statistics request was not queued.");
}

void PlayerStatsManager::FetchPlayerStats(const std::string& playerId, const std::string& region,
                                          std::function<void(const std::shared_ptr<PlayerStatsDTO>&)> onSuccess,
                                          std::function<void(int32_t, const std::string&)> onFailure) {
    m_statsNetworkHandler->FetchStats(
        playerId, region,
        [cached = m_cachedSkillPoints, onSuccess](const std::shared_ptr<PlayerStatsDTO>& stats) {
            // Stored before onSuccess runs, so a caller reading the cached points there sees the
            // new value.
            if (stats) *cached = stats->skillPoints;
            if (onSuccess) onSuccess(stats);
        },
        std::move(onFailure));
}

}  // namespace pitlune
