/*
 * Turns sync data into the season schedule, builds the save-form JSON for a player's progress and
 * rewards, and runs the two-request move into a new season. SeasonChangeOver::Start creates a
 * service whose clean-up request, once it succeeds, sends the refresh request. The refresh reply
 * becomes two JSON objects, which go through the service's handlers to the caller of Start.
 * Failures at either step meet in Fail. The gate state is a flag plus a weak reference to the
 * running service, so it opens on an outcome or when the service is freed.
 */
#include "features/season/SeasonTransition.h"

#include "backend/request/EndPoints.h"
#include "backend/request/RequestHandlerOrGlobal.h"
#include "wire/core/messages/ChangeContext.h"

namespace pitlune {

// Both fields are overwritten on every call, so a sync without a next season resets a start date
// learned earlier.
void SetSeasonScheduleFromSyncResponse(SeasonSchedule& schedule, const std::shared_ptr<SeasonDTO>& currentSeason,
                                       const std::shared_ptr<SeasonDTO>& nextSeason) {
    // A season that arrives without an index counts as unknown, just like a missing season.
    schedule.CurrentSeason = currentSeason && currentSeason->index ? *currentSeason->index : SeasonSchedule::k_nullSeason;
    schedule.NextSeasonStart = nextSeason && nextSeason->startDate ? *nextSeason->startDate : base::DateTime::MinValue;
}

namespace {

// ordered_json writes keys in insertion order, so the order of these assignments is the order in
// the save.
nlohmann::ordered_json RewardJson(int32_t type, const std::string& item, int64_t amount) {
    nlohmann::ordered_json r = nlohmann::ordered_json::object();
    r["RewardType"] = type;
    r["ItemGuid"] = item;
    r["Amount"] = amount;
    return r;
}

}  // namespace

// Floats are widened to double when stored: 0.1f is written as 0.10000000149011612, while a whole
// value such as 50 is written as 50.0.
nlohmann::ordered_json SeasonProgressJson(const SeasonScoreProgressData& p) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["OwnedDrivers"] = p.OwnedDrivers;
    j["MaxDrivers"] = p.MaxDrivers;
    j["OwnedDriverProgress"] = p.OwnedDriverProgress;
    j["OwnedDriverUpgrades"] = p.OwnedDriverUpgrades;
    j["MaxDriverUpgrades"] = p.MaxDriverUpgrades;
    j["OwnedDriverUpgradeProgress"] = p.OwnedDriverUpgradeProgress;
    j["OwnedComponents"] = p.OwnedComponents;
    j["MaxComponents"] = p.MaxComponents;
    j["OwnedComponentsProgress"] = p.OwnedComponentsProgress;
    j["OwnedComponentUpgrades"] = p.OwnedComponentUpgrades;
    j["MaxComponentUpgrades"] = p.MaxComponentUpgrades;
    j["OwnedComponentUpgradeProgress"] = p.OwnedComponentUpgradeProgress;
    j["HighestDivisionReached"] = p.HighestDivisionReached;
    j["MaxLeagueDivisions"] = p.MaxLeagueDivisions;
    j["WeeklyLeagueProgress"] = p.WeeklyLeagueProgress;
    j["CurrentSeries"] = p.CurrentSeries;
    j["MaxSeries"] = p.MaxSeries;
    j["SeriesScore"] = p.SeriesScore;
    j["GrandPrixProgress"] = p.GrandPrixProgress;
    j["GrandPrixRankingProgress"] = p.GrandPrixRankingProgress;
    j["RaceCount"] = p.RaceCount;
    j["RaceCountProgress"] = p.RaceCountProgress;
    j["WinCount"] = p.WinCount;
    j["WinCountProgress"] = p.WinCountProgress;
    j["SoftCurrency"] = p.SoftCurrency;
    j["OverallProgress"] = p.OverallProgress;
    return j;
}

nlohmann::ordered_json SeasonRewardsJson(const SeasonRefreshResponse& reply, const SeasonScoreProgressData& progress) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // Borrowed from the reply, and null when no milestone came; the fields below then fall back to
    // 0 or an empty string.
    const SeasonMilestoneDTO* milestone = reply.milestone.get();
    j["MilestonePercentage"] = progress.OverallProgress;
    // The cast makes the JSON number a float: a reduction of 5 is written as 5.0, not 5.
    j["CrateReductionTime"] = static_cast<float>(milestone ? milestone->crateTimeReduction : 0);
    j["Frame"] = milestone && milestone->portraitFrame ? *milestone->portraitFrame : std::string();
    j["CCPoints"] = milestone ? milestone->ccPoints : 0;
    nlohmann::ordered_json cards = nlohmann::ordered_json::array();
    // A missing list gives an empty array without the coin entry; a present but empty list still
    // gives the coin entry. With one card, one null and a balance of 500, the array holds the card
    // (type -1) and then type 0 with amount 500.
    if (reply.awardedCards) {
        for (const auto& card : *reply.awardedCards) {
            if (card) cards.push_back(RewardJson(-1, card->cardId.value_or(""), card->amount));
        }
        // Then one coin reward: the coin balance of the profile the reply carries.
        cards.push_back(RewardJson(0, "", reply.user ? reply.user->softCurrency : 0));
    }
    j["NewStarterCards"] = std::move(cards);
    nlohmann::ordered_json crates = nlohmann::ordered_json::array();
    if (reply.crateRewards) {
        for (const auto& crate : *reply.crateRewards) {
            if (!crate) continue;
            nlohmann::ordered_json c = nlohmann::ordered_json::object();
            c["GUID"] = crate->crateId.value_or("");
            nlohmann::ordered_json rewards = nlohmann::ordered_json::array();
            // A crate without rewards is still listed, with an empty array; only null crates are
            // skipped.
            if (crate->rewards) {
                for (const auto& r : *crate->rewards) {
                    if (r) rewards.push_back(RewardJson(r->type, r->itemGUID.value_or(""), r->amount));
                }
            }
            c["Rewards"] = std::move(rewards);
            c["RareCardCount"] = crate->rareCardCount;
            c["EpicCardCount"] = crate->epicCardCount;
            crates.push_back(std::move(c));
        }
    }
    j["MilestoneCratesReceived"] = std::move(crates);
    j["UpdatedCardsRecords"] = nlohmann::ordered_json::array();
    return j;
}

// False means either that there is no handler or that it did not take the call; both callers turn
// it into Fail with status 0.
bool SeasonTransitionService::Send(const RequestCall& call) {
    IRequestHandler* handler = RequestHandlerOrGlobal(m_services.requestHandler);
    return handler != nullptr && handler->TryExecuteRequest(call);
}

// Logs first, so the text is recorded before the handler runs, which may restart the session.
// Either hook may be empty.
void SeasonTransitionService::Fail(const std::string& text) {
    if (m_services.logException) m_services.logException(text);
    if (OnSeasonRefreshedFailed) OnSeasonRefreshedFailed();
}

// The request on its way holds the service (its callbacks share it): the service lives until
// the reply is handled, and goes with the request when the backend drops it unanswered (the
// game shutting down), where a service holding itself would never be freed.
void SeasonTransitionService::RefreshSeason() {
    auto context = ChangeContext::Builder().WithSource("SeasonCleanup").WithSourceInfo("SeasonCleanup").Build();
    // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already owns the service.
    std::shared_ptr<SeasonTransitionService> self = shared_from_this();
    auto request = Request<CleanUpSeasonResponse>::Builder(EndPoints::k_cleanupSeason)
                       .WithChangeContext(context)
                       .WithSuccessCallback([self](const std::shared_ptr<CleanUpSeasonResponse>&) { self->SendRefresh(); })
                       .WithFailureCallback([self](int32_t status, const std::string& message) {
                           self->Fail("Season cleanup failed " + std::to_string(status) + ": " + message);
                       })
                       .Build();
    // This failure is raised inside the call, so the failure handler can run before RefreshSeason
    // returns.
    if (!Send(request->MakeCall())) Fail("Season cleanup failed 0: request dropped");
}

void SeasonTransitionService::SendRefresh() {
    auto context = ChangeContext::Builder().WithSource("SeasonRefresh").WithSourceInfo("SeasonRefresh").Build();
    std::shared_ptr<SeasonTransitionService> self = shared_from_this();
    auto request = Request<SeasonRefreshResponse>::Builder(EndPoints::k_refreshSeason)
                       .WithChangeContext(context)
                       .WithSuccessCallback([self](const std::shared_ptr<SeasonRefreshResponse>& reply) {
                           // A success without a body is read as an empty reply: progress is all
                           // zeros, rewards are empty, and OnSeasonRefreshed is still raised. The
                           // object is static so that the reference stays valid.
                           static const SeasonRefreshResponse k_empty{};
                           const SeasonRefreshResponse& r = reply ? *reply : k_empty;
                           const SeasonScoreProgressData progress =
                               r.results ? SeasonScoreProgressData::FromDTO(*r.results) : SeasonScoreProgressData();
                           const Json rewards = SeasonRewardsJson(r, progress);
                           if (self->OnSeasonRefreshed) self->OnSeasonRefreshed(SeasonProgressJson(progress), rewards);
                       })
                       .WithFailureCallback([self](int32_t status, const std::string& message) {
                           self->Fail("Season refresh failed " + std::to_string(status) + ": " + message);
                       })
                       .Build();
    if (!Send(request->MakeCall())) Fail("Season refresh failed 0: request dropped");
}

bool SeasonChangeOver::Start(std::function<void(const Json& progress, const Json& rewards)> onRefreshed,
                             std::function<void()> onFailed) {
    if (InProgress()) {
        if (m_hooks.log) m_hooks.log("A season change-over is already in progress: this 442 starts nothing.");
        return false;
    }
    // Set before RefreshSeason, which may fail at once and clear the flag; setting it afterwards
    // would overwrite that.
    m_inProgress = true;
    auto service = std::make_shared<SeasonTransitionService>(m_hooks.service);
    // Kept weakly, so the request alone keeps the service alive after Start returns; a shared_ptr
    // here would hold the gate shut after a dropped request.
    m_running = service;
    std::weak_ptr<bool> alive = m_alive;
    // The handler captures no reference to the service, which would form a cycle and keep it from
    // being freed. The weak token tells whether this object still exists before any member is
    // touched.
    service->OnSeasonRefreshed = [this, alive, onRefreshed](const Json& progress, const Json& rewards) {
        if (alive.expired()) return;
        // The handler restarts the session; the gate stays shut while it runs.
        if (onRefreshed) onRefreshed(progress, rewards);
        // Checked again because the handler may have destroyed this object.
        if (!alive.expired()) m_inProgress = false;
    };
    service->OnSeasonRefreshedFailed = [this, alive, onFailed] {
        if (alive.expired()) return;
        if (onFailed) onFailed();
        if (!alive.expired()) m_inProgress = false;
    };
    service->RefreshSeason();
    // True means a change-over was started, not that it succeeded: if the first request was
    // dropped, onFailed has already run.
    return true;
}

}  // namespace pitlune
