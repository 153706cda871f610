/*
 * Writes the outcome of a season refresh into the save and then restarts the game, so the old
 * season's records are still there afterwards. The analytics call works from those cached texts
 * and has to run before the clean-up that empties them. Services may be unset, and a step whose
 * service is unset is skipped.
 */
#include "app/game/SeasonRefreshHandler.h"

#include "backend/persistence/Save.h"

namespace pitlune {

void SeasonRefreshHandler::WriteSave() {
    if (m_services.writeSave) m_services.writeSave();
}

void SeasonRefreshHandler::HandleSeasonRefresh(const Json& progress, Json rewards) {
    // The rewards are a by-value copy, so zeroing leaves the caller's object alone. With the hub
    // open, 500 points are cached as 0, and analytics later reports 0.
    if (m_services.isScoreHubOpen && m_services.isScoreHubOpen() && rewards.is_object()) {
        rewards["MilestonePercentage"] = 0.0f;
        rewards["CCPoints"] = 0;
    }
    if (m_services.clearPendingUiNotifications) m_services.clearPendingUiNotifications();
    if (Save* save = m_services.currentSave ? m_services.currentSave() : nullptr) {
        float overall = 0.0f;
        // The key is checked first because operator[] on a const object must not be given a
        // missing key. Without a numeric value the progress counts as 0.
        if (progress.is_object() && progress.contains("OverallProgress") && progress["OverallProgress"].is_number()) {
            overall = progress["OverallProgress"].get<float>();
        }
        save->CachedSeasonRewards = base::JsonText::FromTrustedText(rewards.dump());
        save->LastSeasonProgress = base::JsonText::FromTrustedText(progress.dump());
        save->LastSeasonMilestoneIndex = m_services.highestMilestoneIndex ? m_services.highestMilestoneIndex(overall) : -1;
        // Must come before the restart below, or the records just cached could be lost with the
        // session.
        WriteSave();
    }
    if (m_services.ftueInProgress && m_services.ftueInProgress() && m_services.forceFinishFtueDueToSeasonChange) {
        m_services.forceFinishFtueDueToSeasonChange();
    }
    if (m_services.clearContentCache) m_services.clearContentCache();
    if (m_services.restart) m_services.restart();
}

void SeasonRefreshHandler::HandleSeasonRefreshFailure() {
    // The player meets the 442 again on the next request.
    if (m_services.clearContentCache) m_services.clearContentCache();
}

void SeasonRefreshHandler::SendSeasonScoreResultToAnalytics() {
    Save* save = m_services.currentSave ? m_services.currentSave() : nullptr;
    if (save == nullptr || save->LastSeasonProgress.IsNull() || !m_services.logSeasonScoreResult) return;
    // Exceptions are off, so broken text yields a discarded value instead of a throw; for the
    // rewards that means 0 points.
    const Json progress = Json::parse(save->LastSeasonProgress.Text(), nullptr, false);
    const Json rewards = Json::parse(save->CachedSeasonRewards.Text(), nullptr, false);
    int64_t ccPoints = 0;
    if (rewards.is_object() && rewards.contains("CCPoints") && rewards["CCPoints"].is_number_integer()) {
        ccPoints = rewards["CCPoints"].get<int64_t>();
    }
    m_services.logSeasonScoreResult(progress, save->LastSeasonMilestoneIndex, ccPoints);
}

void SeasonRefreshHandler::ClearCachedSeasonRewards() {
    Save* save = m_services.currentSave ? m_services.currentSave() : nullptr;
    if (save == nullptr) return;
    // The milestone index is left as it is; an empty progress text is enough to stop the analytics
    // call.
    save->CachedSeasonRewards = base::JsonText();
    save->LastSeasonProgress = base::JsonText();
    WriteSave();
}

}  // namespace pitlune
