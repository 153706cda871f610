/*
 * Turns the server's sync into campaigns with their objectives and progress, and keeps them, the
 * points and the badges up to date. One coroutine watches for the moment the current daily
 * objective or the campaign changes, then asks the server for fresh objectives or ends the
 * campaign. A second one works through ended campaigns, one at a time and only on the home screen.
 * RestartWatch and QueueCompletions replace the running coroutine with a new one, so what must
 * survive a restart is kept in members. Server replies reach the manager through the m_alive cell,
 * which is null once the manager is destroyed.
 */
#include "features/progression/objectives/ObjectivesManager.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"

#include <map>

namespace Objectives {

using pitlune::QZEventCode;
using pitlune::QZLogUtil;
using pitlune::RewardData;

// The scheduler is used without a null check when a sync starts the coroutines, so it must be
// given. The last two analytics hooks stay empty until SetAnalyticsHooks is called.
ObjectivesManager::ObjectivesManager(std::shared_ptr<pitlune::ICoroutineScheduler> scheduler,
                                     std::shared_ptr<const pitlune::ICurrentTimeProvider> time,
                                     ObjectivesManagerServices services)
    : m_scheduler(std::move(scheduler)),
      m_time(std::move(time)),
      m_services(std::move(services)),
      m_analytics{m_services.logObjectiveCompleted, m_services.logObjectivesCurrencyClaimed, {}, {}},
      m_campaignServices(std::make_shared<CampaignServices>()),
      m_network(m_services.requestHandler,
                {m_services.logObjectiveCompleted, m_services.logObjectivesCurrencyClaimed}),
      m_alive(std::make_shared<ObjectivesManager*>(this)) {
    m_campaignServices->palette = m_services.palette;
    m_campaignServices->clearBadge = m_services.clearBadge;
    // Captures a copy of the route callback and not the manager, because the campaigns share these
    // services and may be held elsewhere for longer.
    m_campaignServices->currentObjectivesRefreshed = [route = m_services.route] {
        if (route) route(QZEventCode::ObjectiveCampaignCurrentObjectivesRefreshed);
    };
    QZLogUtil::Log(k_logSectionName, "ObjectivesManager started");
}

ObjectivesManager::~ObjectivesManager() {
    Dispose();
    *m_alive = nullptr;
}

// Stops both coroutines, which use the manager directly and must not resume after it is gone.
// Emptying the handles lets the destructor call this again after an explicit call.
void ObjectivesManager::Dispose() {
    if (m_completeRoutine) m_scheduler->Stop(*m_completeRoutine);
    if (m_watchRoutine) m_scheduler->Stop(*m_watchRoutine);
    m_completeRoutine.reset();
    m_watchRoutine.reset();
}

void ObjectivesManager::SetAnalyticsHooks(ObjectivesAnalyticsHooks hooks) {
    m_analytics = std::move(hooks);
    // The network handler holds its own copy of these two hooks, so it has to be given the new
    // ones as well.
    m_network.SetAnalytics({m_analytics.objectiveCompleted, m_analytics.currencyClaimed});
}

void ObjectivesManager::Route(QZEventCode code) const {
    if (m_services.route) m_services.route(code);
}

// Finds the first campaign whose dates enclose the present and remembers it. Both bounds are
// exclusive. A remembered campaign is returned without another look at the dates, so it stays
// current past its end until EndCurrentCampaign or a new sync resets it.
CampaignPtr ObjectivesManager::CurrentCampaign() {
    if (m_current) return m_current;
    const auto now = Now();
    for (const auto& campaign : m_campaigns) {
        if (campaign->StartDate < now && now < campaign->EndDate) return m_current = campaign;
    }
    return nullptr;
}

base::DateTime ObjectivesManager::GetCurrentCampaignEndDateTime() {
    const auto current = CurrentCampaign();
    return current ? current->EndDate : base::DateTime::Now();
}

void ObjectivesManager::HandleSyncResponse(const std::shared_ptr<pitlune::ObjectiveSyncDTO>& sync) {
    // Cleared before the campaigns are built, because building them adds badges again for
    // objectives that are complete but not claimed; the other way round would wipe those.
    if (m_services.clearBadgeGroup) m_services.clearBadgeGroup();
    if (sync) CreateObjectivesCampaign(*sync);
}

// Groups objectives and progress by campaign first, then builds each campaign from its groups.
// Objectives or progress whose campaign is not in the sync are left out. The current campaign can
// be looked up only after the list is filled.
void ObjectivesManager::CreateObjectivesCampaign(const pitlune::ObjectiveSyncDTO& sync) {
    // A later sync replaces what an earlier one built instead of adding to it.
    m_campaigns.clear();
    // The remembered campaign belongs to the old list and would otherwise still be returned as
    // current.
    m_current.reset();
    std::map<base::Guid, std::vector<std::shared_ptr<ObjectiveDTO>>> objectivesByCampaign;
    std::map<base::Guid, std::map<base::Guid, std::shared_ptr<ProgressDTO>>> progressByCampaign;
    for (const auto& objective : Items(sync.qzObjectives)) {
        if (objective) objectivesByCampaign[objective->campaignId].push_back(objective);
    }
    for (const auto& progress : Items(sync.playerObjectiveProgress)) {
        // Of two records for one objective the first counts.
        if (progress) progressByCampaign[progress->campaignId].try_emplace(progress->objectiveId, progress);
    }
    for (const auto& record : Items(sync.objectivesCampaigns)) {
        if (!record) continue;
        // A campaign without any progress gets an empty group here.
        const auto& progressOf = progressByCampaign[record->id];
        std::vector<ObjectivePtr> objectives;
        for (const auto& dto : objectivesByCampaign[record->id]) {
            auto found = progressOf.find(dto->objectiveId);
            // An objective the player has no record for starts with a fresh Progress under its own
            // id.
            auto progress = found != progressOf.end() ? Progress::From(*found->second)
                                                      : std::make_shared<Progress>(dto->objectiveId);
            auto objective = std::make_shared<Objective>(*dto, progress, m_time);
            // Passing the progress's own Current means no gain is seen, so only completion can add
            // a badge here. A claimed objective is left out, so it gets no badge again.
            if (!progress->Claimed) CheckCompletion(objective, progress->Current);
            objectives.push_back(std::move(objective));
        }
        m_campaigns.push_back(std::make_shared<ObjectiveCampaign>(*record, std::move(objectives), m_campaignServices, m_time));
    }
    if (const auto current = CurrentCampaign()) SendProgressCheck(current->ID);
    // The server's total replaces the local one, including coins added by claims since the last
    // sync.
    m_points = sync.totalObjectivePoints;
    RestartWatch();
    std::vector<base::Guid> completed;
    for (const auto& id : Items(sync.completedCampaigns)) completed.push_back(id);
    // Called even with an empty list; ids still waiting from before stay in the queue.
    QueueCompletions(completed);
    std::string ids;
    for (const auto& campaign : m_campaigns) ids += (ids.empty() ? "" : ",") + campaign->ID.ToString();
    QZLogUtil::Log(k_logSectionName, base::Format("Loaded {0} campaigns. Ids: {1}", m_campaigns.size(), ids));
}

void ObjectivesManager::UpdateObjectiveProgress(const std::vector<std::shared_ptr<ProgressDTO>>& progress) {
    for (const auto& record : progress) {
        if (record) UpdateObjectiveProgress(ProgressUpdate::From(*record));
    }
}

// Applies one update to the current campaign and returns the progress it belongs to, so that the
// caller can mark it as seen. Without a current campaign, for another campaign or for an unknown
// objective it logs a warning, returns null and changes nothing.
std::shared_ptr<Progress> ObjectivesManager::UpdateObjectiveProgress(const ProgressUpdate& update) {
    const auto current = CurrentCampaign();
    if (!current) {
        QZLogUtil::LogWarning(k_logSectionName, "Progress made on an objective when there is no active campaign data");
        return nullptr;
    }
    if (update.CampaignId != current->ID) {
        QZLogUtil::LogWarning(k_logSectionName, "Progress made on an objective that is not on the current campaign.");
        return nullptr;
    }
    const auto objective = current->Find(update.ObjectiveId);
    if (!objective) {
        QZLogUtil::LogWarning(k_logSectionName, "Progress made on objective " + update.ObjectiveId.ToString() +
                                                    " that the current campaign does not hold");
        return nullptr;
    }
    auto progress = objective->Progress;
    // An update that brings nothing new returns here, so it adds no badge and reports no
    // completion.
    if (update.ToProgress == progress->Current && update.Claimed == progress->Claimed &&
        update.Unlocked == progress->Unlocked) {
        return progress;
    }
    progress->UpdateProgress(update);
    if (update.ToProgress != progress->Current) CheckCompletion(objective, update.ToProgress);
    return progress;
}

// Adds badges for a gain and reports a completion; inactive objectives are skipped. With 10
// required and Current at 4, a progress of 7 adds only the mini badge, while 10 adds both badges,
// logs the completion and routes the change. It must be called while Current still holds the old
// value for a gain to be seen.
void ObjectivesManager::CheckCompletion(const ObjectivePtr& objective, int64_t progress) {
    if (!objective || !objective->IsActive()) return;
    if (objective->Progress->Current < progress && m_services.addBadge) m_services.addBadge(objective->MiniNotificationId);
    if (progress < objective->RequiredProgress) return;
    if (m_analytics.objectiveCompleted) m_analytics.objectiveCompleted(*objective, ClaimMethod::progress_completed);
    if (m_services.addBadge) m_services.addBadge(objective->ObjectiveId);
    // Routed after the badges are added, so that listeners find them in place.
    Route(QZEventCode::ObjectivesNotificationChanged);
}

// Only sends the request. The progress in the reply is not applied here; the caller's handler does
// that, as UIObjectivesElement::PlayReply does.
void ObjectivesManager::UnlockObjective(const Objective& objective,
                                        ObjectivesNetworkHandler::Success<pitlune::UnlockObjectiveResponse> ok,
                                        ObjectivesNetworkHandler::Failure fail) {
    m_network.UnlockObjective(objective, std::move(ok), std::move(fail));
}

// Books the rewards in the reply before passing it on, so the caller's handler already sees the
// new points. That handler runs even if the manager is gone or the reply is null; only the booking
// is skipped then.
void ObjectivesManager::ClaimObjective(const Objective& objective,
                                       ObjectivesNetworkHandler::Success<pitlune::ClaimObjectiveResponse> ok,
                                       ObjectivesNetworkHandler::Failure fail) {
    auto alive = m_alive;
    m_network.ClaimObjective(
        objective,
        [alive, ok](const std::shared_ptr<pitlune::ClaimObjectiveResponse>& reply) {
            ObjectivesManager* self = *alive;
            if (self && reply) {
                for (const auto& dto : Items(reply->rewards)) {
                    if (!dto) continue;
                    const RewardData reward(*dto);
                    if (reward.RewardType == RewardData::Type::ObjectivesCoins) {
                        self->m_points += reward.Amount;
                    } else if (reward.RewardType == RewardData::Type::PitPassTrophy) {
                        const auto passId = self->m_services.currentPitPassId ? self->m_services.currentPitPassId()
                                                                              : std::nullopt;
                        // Trophies need both a current pass and pass data in the reply; without
                        // them this reward is passed over and the next one is handled.
                        if (!passId || !reply->pitPass) continue;
                        // Data of another pass must not overwrite the current one, so a different
                        // id is logged and dropped.
                        if (reply->pitPass->passId.value_or("") != *passId) {
                            QZLogUtil::LogError(k_logSectionName, "Got trophies for a pit pass that is not the current one.");
                        } else if (self->m_services.updatePitPassPlayerData) {
                            self->m_services.updatePitPassPlayerData(*reply->pitPass);
                        }
                    } else {
                        // Logged and not thrown, so one unsupported reward type does not stop the
                        // rest or keep the caller's handler from running.
                        QZLogUtil::LogException(
                            k_logSectionName,
                            base::ArgumentOutOfRangeException(
                                "", base::Format("Reward Data behaviour for {0} has not been implemented",
                                                 RewardTypeName(reward.RewardType))));
                    }
                }
            }
            if (ok) ok(reply);
        },
        std::move(fail));
}

void ObjectivesManager::CompleteCampaign(const base::Guid& campaignId,
                                         ObjectivesNetworkHandler::Success<pitlune::CompleteCampaignResponse> ok,
                                         ObjectivesNetworkHandler::Failure fail) {
    m_network.CompleteCampaign(campaignId, std::move(ok), std::move(fail));
}

void ObjectivesManager::SendProgressCheck(const base::Guid& campaignId) {
    auto alive = m_alive;
    m_network.CheckCampaignProgress(
        campaignId,
        [alive](const std::shared_ptr<pitlune::CheckCampaignProgressResponse>& reply) {
            if (*alive) (*alive)->HandleCheckCampaignResponse(reply);
        },
        nullptr);
}

// Compares the server's campaign with the current one and logs a difference. An id that cannot be
// parsed counts as different. Nothing is changed or ended here.
void ObjectivesManager::HandleCheckCampaignResponse(const std::shared_ptr<pitlune::CheckCampaignProgressResponse>& reply) {
    const auto current = CurrentCampaign();
    if (!reply || !current) return;
    const std::string text = reply->campaignId.value_or("");
    const auto server = base::Guid::TryParse(text);
    if (!server || *server != current->ID) {
        QZLogUtil::LogError(base::Format(
            "Current campaign id ({0}) does not align with Server campaign ({1}), this means the Campaign has expired.",
            current->ID.ToString(), text));
    }
}

// Fetches a campaign's record and objectives again. If the reply is for the current campaign, its
// objectives are rebuilt and the watch restarts; otherwise only the record of the campaign asked
// for is updated. If the manager is gone when the reply comes, the ok callback does not run.
void ObjectivesManager::CheckCampaign(const base::Guid& campaignId, std::function<void()> ok, std::function<void()> fail) {
    auto alive = m_alive;
    m_network.CheckCampaignObjectives(
        campaignId,
        [alive, campaignId, ok](const std::shared_ptr<pitlune::CheckCampaignObjectivesResponse>& reply) {
            ObjectivesManager* self = *alive;
            if (!self) return;
            if (reply && reply->objectivesCampaign) {
                const auto current = self->CurrentCampaign();
                // Current is looked up when the reply arrives, since it may have changed since the
                // request was sent.
                if (current && reply->objectivesCampaign->id == current->ID) {
                    self->SendProgressCheck(current->ID);
                    self->UpdateCurrentCampaign(*reply->objectivesCampaign, &reply->objectives);
                } else {
                    for (const auto& campaign : self->m_campaigns) {
                        if (campaign->ID == campaignId) campaign->UpdateCampaign(*reply->objectivesCampaign, {});
                    }
                }
            }
            if (ok) ok();
        },
        std::move(fail));
}

// Null objectives keep the ones already held and refresh only the record; a given array replaces
// them all, so an objective missing from it is dropped.
void ObjectivesManager::UpdateCurrentCampaign(const ObjectiveCampaignDTO& record,
                                              const base::WireRecordArray<ObjectiveDTO>* objectives) {
    const auto current = CurrentCampaign();
    if (!current) return;
    std::vector<ObjectivePtr> updated;
    if (objectives) {
        for (const auto& dto : Items(*objectives)) {
            if (!dto) continue;
            const auto held = current->Find(dto->objectiveId);
            // The new objective shares the Progress object of the held one with the same id, so
            // what the player has reached survives the rebuild.
            updated.push_back(std::make_shared<Objective>(*dto, held ? held->Progress : nullptr, m_time));
        }
    } else {
        updated = current->AllObjectives();
    }
    current->UpdateCampaign(record, std::move(updated));
    // The running watch waits on an objective of the old list, so it has to start again with the
    // new ones.
    RestartWatch();
}

// Queues the completion, announces the end and then moves to the next campaign, if one is running.
// The handler of the routed event still finds the ended campaign as current.
void ObjectivesManager::EndCurrentCampaign() {
    const auto current = CurrentCampaign();
    if (!current) return;
    QZLogUtil::Log(k_logSectionName, base::Format("Current campaign {0} has ended", current->ID.ToString()));
    QueueCompletions({current->ID});
    Route(QZEventCode::ObjectiveCampaignEnded);
    // Without this reset CurrentCampaign() below would return the ended campaign again.
    m_current.reset();
    m_points = 0;
    if (const auto next = CurrentCampaign()) CheckCampaign(next->ID);
}

// Leaves one watch running at a time; a second would report the same change twice.
void ObjectivesManager::RestartWatch() {
    if (m_watchRoutine) m_scheduler->Stop(*m_watchRoutine);
    m_watchRoutine.reset();
    m_watchRoutine = m_scheduler->Start(WaitToChangeCurrentObjectives());
}

// Waits for one change, handles it and ends. The next watch starts when the reply to CheckCampaign
// updates the current campaign.
kiln::Task ObjectivesManager::WaitToChangeCurrentObjectives() {
    const auto campaign = CurrentCampaign();
    if (!campaign) {
        QZLogUtil::LogWarning("Campaign for Current campaign not found");
        co_return;
    }
    ObjectivePtr daily;
    // The first daily objective in sorted order stands for all the dailies.
    for (const auto& objective : SortedObjectives(campaign->AllObjectives())) {
        if (objective->Refresh == RefreshType::Daily) {
            daily = objective;
            break;
        }
    }
    // What to wait for is settled once, before the wait: the end of an active daily, the start of
    // an upcoming one, or else the campaign's end. Worked out anew in the predicate, a daily that
    // stops being active would switch the wait over to the campaign's end.
    const bool watchEnd = daily && daily->IsActive();
    const bool watchStart = daily && !watchEnd && daily->IsUpcoming();
    auto ready = [this, daily, campaign, watchEnd, watchStart] {
        if (watchEnd) return daily->HasExpired();
        if (watchStart) return daily->IsActive();
        return campaign->EndDate <= Now();
    };
    co_await kiln::WaitUntil(ready);
    // Tested first, because a daily can expire at the same moment as its campaign; the campaign is
    // then ended and not refreshed.
    if (campaign->EndDate <= Now()) {
        EndCurrentCampaign();
    } else {
        QZLogUtil::Log(k_logSectionName, base::Format("Current campaign's ({0}) current objectives have been updated",
                                                      campaign->ID.ToString()));
        CheckCampaign(campaign->ID);
    }
}

// Adds the new ids and restarts the routine. With B in progress and A waiting, the ids A, B and C
// leave A and C in the queue.
void ObjectivesManager::QueueCompletions(const std::vector<base::Guid>& ids) {
    for (const auto& id : ids) {
        // An id being completed or already waiting is not queued again.
        if (m_inProgress == id || std::find(m_completionQueue.begin(), m_completionQueue.end(), id) != m_completionQueue.end()) {
            continue;
        }
        m_completionQueue.push_back(id);
    }
    // Stopping loses nothing: waiting ids are in the queue, and a completion already sent is
    // remembered in m_inProgress.
    if (m_completeRoutine) m_scheduler->Stop(*m_completeRoutine);
    m_completeRoutine = m_scheduler->Start(CompleteCampaigns());
}

// Only the id in progress can release the queue, so a late call for an earlier one does not end
// the wait for the present one.
void ObjectivesManager::MarkCompletionDone(const base::Guid& id) {
    if (m_inProgress == id) m_inProgress.reset();
}

kiln::Task ObjectivesManager::CompleteCampaigns() {
    auto idle = [this] { return !m_inProgress.has_value(); };
    auto home = [this] { return m_services.isHomeScreenOpen && m_services.isHomeScreenOpen(); };
    while (true) {
        co_await kiln::WaitUntil(idle);  // a completion started by an earlier routine finishes first
        if (m_completionQueue.empty()) co_return;
        // Waited for only when there is something to complete. If no isHomeScreenOpen callback is
        // set, the answer is no and the ids stay queued.
        co_await kiln::WaitUntil(home);
        // Copied before the pop, which destroys the front element. The id leaves the queue only
        // after both waits, so a restart during either one keeps it.
        const base::Guid id = m_completionQueue.front();
        m_completionQueue.pop_front();
        StartCompletion(id);
    }
}

// Sends the completion and holds the queue until it is over: at once on a failure or without a
// popup to show, otherwise when the popup closes.
void ObjectivesManager::StartCompletion(const base::Guid& id) {
    // Set before the request, so that even an immediate reply finds the id to release.
    m_inProgress = id;
    if (m_services.openLoadingPopup) m_services.openLoadingPopup();
    auto alive = m_alive;
    CompleteCampaign(
        id,
        [alive, id](const std::shared_ptr<pitlune::CompleteCampaignResponse>& reply) {
            ObjectivesManager* self = *alive;
            if (!self) return;
            if (self->m_services.closeLoadingPopup) self->m_services.closeLoadingPopup();
            // With no popup there will be no closed action, so the id is released here; otherwise
            // the queue would wait for good.
            if (!reply || !reply->completedCampaign || !self->m_services.openObjectivesToCoinsPopup) {
                self->MarkCompletionDone(id);
                return;
            }
            UIObjectiveToCoinsPopupData data{reply->completedCampaign->campaignId,
                                             reply->completedCampaign->totalObjectivePoints,
                                             reply->completedCampaign->convertedSoftCurrency, nullptr};
            // UIObjectiveToCoinsPopup::OnClose runs this after crediting the coins, so the next
            // completion begins with the balance already updated.
            data.PopupClosedAction = [alive, id] {
                if (*alive) (*alive)->MarkCompletionDone(id);
            };
            self->m_services.openObjectivesToCoinsPopup(std::move(data));
        },
        [alive, id] {
            ObjectivesManager* self = *alive;
            if (!self) return;
            if (self->m_services.closeLoadingPopup) self->m_services.closeLoadingPopup();
            // No popup will close for it: the id counts as done and the next sync lists it again.
            QZLogUtil::LogWarning(k_logSectionName, "Completing campaign " + id.ToString() +
                                                        " failed; it is tried again after the next sync");
            self->MarkCompletionDone(id);
        });
}

}  // namespace Objectives
