#pragma once
// The player's objectives campaigns and objective points for the session: built from the
// sync, changed by the progress updates that many replies carry, claimed and unlocked through
// the objectives requests. Two routines watch the clock: one re-fetches the current campaign
// when its daily set changes and ends the campaign at its end instant; the other completes
// ended campaigns on the server, one at a time on the home screen, showing the points-to-coins
// popup. The game's neighbours (badges, events, screens, analytics, the pit pass) come through
// ObjectivesManagerServices, each member of which may stay empty. Main thread only.

#include "app/QZEventCode.h"
#include "features/progression/IProgressionServices.h"
#include "features/progression/objectives/Objective.h"
#include "features/progression/objectives/ObjectivesNetworkHandler.h"
#include "foundation/ICoroutineScheduler.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Objectives {

// The payload of the popup that shows a completed campaign's conversion.
struct UIObjectiveToCoinsPopupData {
    base::Guid CampaignId;
    int64_t TotalObjectivePoints = 0;
    int64_t ConvertedSoftCurrency = 0;
    std::function<void()> PopupClosedAction;
};

// The objectives' analytics reports, which the composition root points at the game's analytics
// collector (SetAnalyticsHooks); each member may stay empty, and the report is then dropped.
struct ObjectivesAnalyticsHooks {
    // An objective's progress reached its target (progress_completed) or an advert unlocked it
    // (ad_watched).
    std::function<void(const Objective&, ClaimMethod)> objectiveCompleted;
    // A claim the server accepted.
    std::function<void(const Objective&, ClaimMethod)> currencyClaimed;
    // The points-to-coins popup of a completed campaign opened.
    std::function<void(const base::Guid& campaignId, int64_t points, int64_t softCurrency)> pointsToCoins;
    // An objective's narrative popup opened.
    std::function<void(const Objective&)> narrativePopupOpened;
};

struct ObjectivesManagerServices {
    pitlune::IRequestHandler* requestHandler = nullptr;  // none: the process-wide handler
    std::shared_ptr<const pitlune::SponsorThemePalette> palette;
    // The badge store's group OBJECTIVES.
    std::function<void(const base::Guid&)> addBadge;
    std::function<void(const base::Guid&)> clearBadge;
    std::function<void()> clearBadgeGroup;
    std::function<void(pitlune::QZEventCode)> route;
    // Analytics (the collector's hooks) until SetAnalyticsHooks replaces them.
    std::function<void(const Objective&, ClaimMethod)> logObjectiveCompleted;
    std::function<void(const Objective&, ClaimMethod)> logObjectivesCurrencyClaimed;
    // The current pit pass's id, none without one; and the hand-over of its new player data.
    std::function<std::optional<std::string>()> currentPitPassId;
    std::function<void(const QZ::PitPass::PitPassPlayerDataDTO&)> updatePitPassPlayerData;
    // Screens: whether the home screen is open, the loading popup, the points-to-coins popup.
    std::function<bool()> isHomeScreenOpen;
    std::function<void()> openLoadingPopup;
    std::function<void()> closeLoadingPopup;
    std::function<void(UIObjectiveToCoinsPopupData)> openObjectivesToCoinsPopup;
};

class ObjectivesManager final : public pitlune::IObjectivesManager {
public:
    static constexpr const char* k_logSectionName = "ObjectivesManager";

    ObjectivesManager(std::shared_ptr<pitlune::ICoroutineScheduler> scheduler,
                      std::shared_ptr<const pitlune::ICurrentTimeProvider> time, ObjectivesManagerServices services);
    ~ObjectivesManager() override;
    ObjectivesManager(const ObjectivesManager&) = delete;
    ObjectivesManager& operator=(const ObjectivesManager&) = delete;

    // The first campaign of the list whose window strictly holds now, cached once found (and
    // kept, even past its end, until the campaign is ended).
    CampaignPtr CurrentCampaign();
    bool HasActiveCampaign() { return CurrentCampaign() != nullptr; }
    const std::vector<CampaignPtr>& Campaigns() const { return m_campaigns; }
    base::DateTime GetCurrentCampaignEndDateTime();
    int64_t GetCurrentObjectivePoints() const { return m_points; }
    void ChangeCurrentObjectivePoints(int64_t delta) override { m_points += delta; }

    // The sync's objectives part. Each sync replaces the campaign list and the cache and
    // restarts both routines.
    void HandleSyncResponse(const std::shared_ptr<pitlune::ObjectiveSyncDTO>& sync);
    void UpdateObjectiveProgress(const std::vector<std::shared_ptr<ProgressDTO>>& progress) override;
    // Applies one update; the objective's progress record, or none when it was dropped.
    std::shared_ptr<Progress> UpdateObjectiveProgress(const ProgressUpdate& update);

    void UnlockObjective(const Objective& objective, ObjectivesNetworkHandler::Success<pitlune::UnlockObjectiveResponse> ok,
                         ObjectivesNetworkHandler::Failure fail);
    void ClaimObjective(const Objective& objective, ObjectivesNetworkHandler::Success<pitlune::ClaimObjectiveResponse> ok,
                        ObjectivesNetworkHandler::Failure fail);
    void CheckCampaign(const base::Guid& campaignId, std::function<void()> ok = {}, std::function<void()> fail = {});
    void CompleteCampaign(const base::Guid& campaignId,
                          ObjectivesNetworkHandler::Success<pitlune::CompleteCampaignResponse> ok,
                          ObjectivesNetworkHandler::Failure fail);
    const ObjectivesNetworkHandler& Network() const { return m_network; }

    // The analytics reports from now on: completions and claims the manager and its requests
    // raise, and the ones the screens raise through AnalyticsHooks().
    void SetAnalyticsHooks(ObjectivesAnalyticsHooks hooks);
    const ObjectivesAnalyticsHooks& AnalyticsHooks() const { return m_analytics; }

    void Dispose() override;

    // Tests and diagnostics: the ids waiting for completion, and whether each routine runs.
    const std::deque<base::Guid>& CompletionQueue() const { return m_completionQueue; }
    bool IsCompleting() const { return m_inProgress.has_value(); }

private:
    void CreateObjectivesCampaign(const pitlune::ObjectiveSyncDTO& sync);
    void CheckCompletion(const ObjectivePtr& objective, int64_t progress);
    void HandleCheckCampaignResponse(const std::shared_ptr<pitlune::CheckCampaignProgressResponse>& reply);
    void UpdateCurrentCampaign(const ObjectiveCampaignDTO& record, const base::WireRecordArray<ObjectiveDTO>* objectives);
    void EndCurrentCampaign();
    void SendProgressCheck(const base::Guid& campaignId);
    void RestartWatch();
    void QueueCompletions(const std::vector<base::Guid>& ids);
    void MarkCompletionDone(const base::Guid& id);
    void StartCompletion(const base::Guid& id);
    void Route(pitlune::QZEventCode code) const;
    base::DateTime Now() const { return m_time->Now(); }

    kiln::Task WaitToChangeCurrentObjectives();
    kiln::Task CompleteCampaigns();

    std::shared_ptr<pitlune::ICoroutineScheduler> m_scheduler;
    std::shared_ptr<const pitlune::ICurrentTimeProvider> m_time;
    ObjectivesManagerServices m_services;
    ObjectivesAnalyticsHooks m_analytics;
    std::shared_ptr<CampaignServices> m_campaignServices;
    ObjectivesNetworkHandler m_network;
    // Replies that arrive after the manager is gone find this empty and do nothing.
    std::shared_ptr<ObjectivesManager*> m_alive;

    int64_t m_points = 0;
    std::vector<CampaignPtr> m_campaigns;
    CampaignPtr m_current;
    std::optional<kiln::Coroutine> m_watchRoutine, m_completeRoutine;
    std::deque<base::Guid> m_completionQueue;
    std::optional<base::Guid> m_inProgress;
};

}  // namespace Objectives
