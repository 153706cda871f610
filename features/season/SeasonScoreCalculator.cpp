/*
 * Fetches the season score from the backend, follows which milestone it has reached and answers
 * lookups in the season configuration. The remote source merges simultaneous requests into one and
 * serves repeats from its cache for a while. The calculator asks its source for progress, compares
 * the overall percentage with the milestone list and routes an event when the reached milestone
 * changes. Its configuration starts as the shipped asset and is replaced by content updates, while
 * the sync response sets the season stage and the announced year.
 */
#include "features/season/SeasonScoreCalculator.h"

#include "app/QZEventCode.h"
#include "backend/request/EndPoints.h"
#include "backend/request/RequestHandlerOrGlobal.h"

#include <cstdio>

namespace pitlune {

// Components here are the car parts of the wire record. OverallProgress, taken from
// milestonePercentage, is the value GetLocalSeasonScore measures against the milestones.
SeasonScoreProgressData SeasonScoreProgressData::FromDTO(const SeasonScoreProgressDataDTO& r) {
    SeasonScoreProgressData d;
    d.OwnedDrivers = r.driversUnlocked;
    d.MaxDrivers = r.maxNumDrivers;
    d.OwnedDriverProgress = r.driverScore;
    d.OwnedDriverUpgrades = r.numDriverUpgrades;
    d.MaxDriverUpgrades = r.maxDriverUpgrades;
    d.OwnedDriverUpgradeProgress = r.driverUpgradeScore;
    d.OwnedComponents = r.carPartsUnlocked;
    d.MaxComponents = r.maxNumCarParts;
    d.OwnedComponentsProgress = r.carPartScore;
    d.OwnedComponentUpgrades = r.numCarPartUpgrades;
    d.MaxComponentUpgrades = r.maxCarPartUpgrades;
    d.OwnedComponentUpgradeProgress = r.carPartUpgradeScore;
    d.HighestDivisionReached = r.highestDivision;
    d.MaxLeagueDivisions = r.maxDivision;
    d.WeeklyLeagueProgress = r.weeklyLeagueScore;
    d.CurrentSeries = r.currentSeries;
    d.MaxSeries = r.maxSeries;
    d.SeriesScore = r.seriesScore;
    d.GrandPrixProgress = r.gpEventScore;
    d.GrandPrixRankingProgress = r.bestGpEventScore;
    d.RaceCount = r.raceCompleted;
    d.RaceCountProgress = r.raceCompletedScore;
    d.WinCount = r.raceWon;
    d.WinCountProgress = r.raceWonScore;
    d.SoftCurrency = r.softCurrency;
    d.OverallProgress = r.milestonePercentage;
    return d;
}

// The index counts from 0 and MaxSeries is treated as the last index, hence the + 1 on both. With
// MaxSeries 9 there are ten steps, and index 4 gives 0.1 * 100 * 5 = 50.
float SeasonScoreProgressData::GetCompletionPercentageAtSeries(int32_t seriesIndex) const {
    return (1.0f / static_cast<float>(MaxSeries + 1)) * 100.0f * static_cast<float>(seriesIndex + 1);
}

// ---- the remote source ----

RemoteSeasonScoreProgressSource::RemoteSeasonScoreProgressSource(Services services) : m_services(std::move(services)) {
    m_callbacks.reserve(k_callbackListDefaultCapacity);
}

RemoteSeasonScoreProgressSource::~RemoteSeasonScoreProgressSource() { *m_alive = false; }

base::DateTime RemoteSeasonScoreProgressSource::Now() const {
    // The pause between requests is measured on the server's clock when the service supplies one,
    // otherwise on the device's UTC time.
    return m_services.serverTime ? m_services.serverTime() : base::DateTime::UtcNow();
}

void RemoteSeasonScoreProgressSource::RequestScoreProgress(SeasonScoreSuccessFn onSuccess, SeasonScoreFailureFn onFailure) {
    // A fresh cache is answered at once, so onSuccess can run before this method returns. Callers
    // must be ready for that.
    if (m_cachedProgressData && m_nextRequestTimestamp >= Now()) {
        if (onSuccess) onSuccess(*m_cachedProgressData);
        return;
    }
    // Queued before the pending check, so a caller arriving during a running request is answered
    // by that request's reply instead of sending a second one.
    m_callbacks.emplace_back(std::move(onSuccess), std::move(onFailure));
    if (m_requestPending) return;
    // Set before Execute, so that a callback running inside Execute can clear it and have the last
    // word.
    m_requestPending = true;
    std::weak_ptr<bool> alive = m_alive;
    auto request =
        Request<SeasonScoreResponse>::Builder(EndPoints::k_getServerSeasonScoreCalculation)
            .WithSuccessCallback([this, alive](const std::shared_ptr<SeasonScoreResponse>& reply) {
                // The callback holds a bare this, so the weak pointer has to be tested before any
                // member is touched.
                if (alive.expired()) return;
                m_requestPending = false;
                // Only a success starts the pause. After a failure the time stamp stays in the
                // past and the next caller sends a new request right away.
                m_nextRequestTimestamp = Now().AddSeconds(k_requestPauseInSeconds);
                // A reply without results still counts as a success: callers get a default-built
                // progress, which is then cached for the whole pause.
                m_cachedProgressData = reply && reply->results ? SeasonScoreProgressData::FromDTO(*reply->results)
                                                               : SeasonScoreProgressData();
                // The queue is emptied before any callback runs, because a callback may request
                // again and append to m_callbacks, which would upset a loop over the member
                // itself.
                auto callbacks = std::move(m_callbacks);
                m_callbacks.clear();
                // A copy, so that all callbacks of this round see the same progress even if one of
                // them causes the cache to be replaced.
                const SeasonScoreProgressData progress = *m_cachedProgressData;
                for (auto& [success, failure] : callbacks) {
                    if (success) success(progress);
                }
                if (m_services.routeEvent) m_services.routeEvent(k_seasonScoreUpdateReceived);
            })
            .WithFailureCallback([this, alive](int32_t status, const std::string& message) {
                if (alive.expired()) return;
                m_requestPending = false;
                if (m_services.logError) {
                    m_services.logError(k_logSectionName, "GetServerSeasonScoreCalculation Request Failed with error: (" +
                                                              std::to_string(status) + ") - " + message);
                }
                // Cached progress isn't handed out in place of a failed request; every queued
                // caller hears of the failure.
                auto callbacks = std::move(m_callbacks);
                m_callbacks.clear();
                for (auto& [success, failure] : callbacks) {
                    if (failure) failure();
                }
            })
            .Build();
    IRequestHandler* handler = RequestHandlerOrGlobal(m_services.requestHandler);
    if (!request->Execute(handler)) {
        // Dropped: no callback will run, so the queued callers hear of it as a failure now.
        m_requestPending = false;
        auto callbacks = std::move(m_callbacks);
        m_callbacks.clear();
        for (auto& [success, failure] : callbacks) {
            if (failure) failure();
        }
    }
}

// ---- the calculator ----

SeasonScoreCalculator::SeasonScoreCalculator(std::shared_ptr<ISeasonScoreProgressSource> source,
                                             SeasonRefreshConfig config, Services services)
    : m_seasonScoreProgressSource(std::move(source)),
      m_serialisedConfig(std::move(config)),
      m_runtimeConfig(RuntimeSeasonRefreshConfig::MakeFromConfig(m_serialisedConfig)),
      m_services(std::move(services)),
      m_currentSeasonStage(m_serialisedConfig.m_seasonStage) {
    // The configuration, the runtime form and the stage are initialised from one another, so
    // m_serialisedConfig has to be declared before the two that read it. The handler registered
    // here is bound to this object and must be taken off again in the destructor.
    if (m_services.router) {
        m_services.router->AddHandlerForValues(
            EventRouter::Handler0(this, &SeasonScoreCalculator::MarkProgressDataDirty),
            {QZEventCode::CardsChanged, QZEventCode::MedalChanged, QZEventCode::PlayerHighestDivisionChanged});
    }
}

SeasonScoreCalculator::~SeasonScoreCalculator() {
    if (m_services.router) {
        // The handler and the list of codes must match those in the constructor. A code added
        // there but not here would leave the router with a handler for a destroyed object.
        m_services.router->RemoveHandlerForValues(
            EventRouter::Handler0(this, &SeasonScoreCalculator::MarkProgressDataDirty),
            {QZEventCode::CardsChanged, QZEventCode::MedalChanged, QZEventCode::PlayerHighestDivisionChanged});
    }
}

// The routeEvent function takes precedence over the router, so an event goes out once when both
// are set. With neither, it is dropped.
void SeasonScoreCalculator::Route(int32_t code) const {
    if (m_services.routeEvent) {
        m_services.routeEvent(code);
    } else if (m_services.router) {
        m_services.router->RouteEvent(static_cast<QZEventCode>(code));
    }
}

std::string SeasonScoreCalculator::TruncatedYearFromSeason(int32_t season) {
    const std::string year = FullYearFromSeason(season);
    // 2024 becomes "24". The size check also protects the subtraction, which would wrap around for
    // a text shorter than two characters.
    return year.size() <= 2 ? year : year.substr(year.size() - 2);
}

std::string SeasonScoreCalculator::GetPercentFromFloatProgress(float percent) {
    char text[64];
    // 12.5 becomes "12.50%"; the doubled percent sign prints one. Even the largest float needs
    // fewer than 50 characters in this form, so the buffer is big enough.
    std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(percent));
    return text;
}

bool SeasonScoreCalculator::SetConfigFromContentLatest(const SeasonRefreshConfigDTO& config) {
    try {
        // The new configuration is built in full beside the old one, so a refusal leaves the old
        // one in force. The two season values are handed over from the running configuration,
        // which keeps a year set by the sync response across content updates.
        RuntimeSeasonRefreshConfig next = RuntimeSeasonRefreshConfig::MakeFromConfigDTO(
            m_runtimeConfig.HighestSupportedSeason, m_runtimeConfig.HighestAnnouncedSeasonYear, config, m_serialisedConfig);
        // Replaces the milestone list, so pointers obtained from TryGetMilestoneData or
        // GetNextMilestoneDataAchievable must not be kept across a content update.
        m_runtimeConfig = std::move(next);
    } catch (const SeasonConfigError& e) {
        if (m_services.logError) m_services.logError(std::string("Season refresh configuration refused: ") + e.what());
        return false;
    }
    // The remembered milestones are positions in the old list.
    const int32_t count = static_cast<int32_t>(m_runtimeConfig.MilestoneDataList.size());
    // With 4 milestones left, a remembered index of 5 is reset to -1, while 3 is kept. After a
    // reset the next GetLocalSeasonScore that finds a reached milestone routes the achievement
    // event again.
    if (m_cachedCurrentMilestone >= count) m_cachedCurrentMilestone = -1;
    if (m_cachedLastMilestoneSeen >= count) m_cachedLastMilestoneSeen = -1;
    return true;
}

void SeasonScoreCalculator::SetFromSyncResponse(const std::shared_ptr<SeasonDTO>& currentSeason,
                                                const std::shared_ptr<SeasonDTO>& nextSeason) {
    // Only 0 to 2 are accepted before the cast to SeasonStage. Anything else, or a missing value,
    // returns to the asset's stage and doesn't keep the previous one.
    if (currentSeason && currentSeason->seasonStage && *currentSeason->seasonStage >= 0 &&
        *currentSeason->seasonStage <= 2) {
        m_currentSeasonStage = static_cast<SeasonStage>(*currentSeason->seasonStage);
    } else {
        m_currentSeasonStage = m_serialisedConfig.m_seasonStage;
    }
    // An index of 0 is treated like no next season at all, and the year then returns to the
    // asset's.
    if (nextSeason && nextSeason->index && *nextSeason->index != 0) {
        m_runtimeConfig.HighestAnnouncedSeasonYear = GetSeasonYearFromIndex(*nextSeason->index);
    } else {
        m_runtimeConfig.HighestAnnouncedSeasonYear = m_serialisedConfig.m_highestAnnouncedSeasonYear;
    }
    Route(k_seasonStageReceived);
}

std::optional<SeasonScoreProgressData> SeasonScoreCalculator::GetLocalSeasonScore() {
    std::optional<SeasonScoreProgressData> progress =
        m_seasonScoreProgressSource ? m_seasonScoreProgressSource->GetLocalScoreProgress() : std::nullopt;
    if (!progress) return progress;
    const int32_t reached = ReachedIndex(progress->OverallProgress);
    // Any change counts, also a fall from a higher milestone to a lower one. Below the first
    // milestone reached is -1, and the remembered index stays as it was.
    if (reached >= 0 && reached != m_cachedCurrentMilestone) {
        // Stored before routing, so a handler that calls back into this method finds the milestone
        // unchanged and doesn't set off the event again.
        m_cachedCurrentMilestone = reached;
        Route(k_seasonScoreMilestoneAchieved);
    }
    // On the first calculation the current milestone is also taken as the last one seen, so
    // progress made before then doesn't look new. Later changes leave m_cachedLastMilestoneSeen
    // behind.
    if (!m_hasCalculatedFirstTime) {
        m_cachedLastMilestoneSeen = m_cachedCurrentMilestone;
        m_hasCalculatedFirstTime = true;
    }
    return progress;
}

void SeasonScoreCalculator::GetSeasonScoreFromServer(SeasonScoreSuccessFn onSuccess, SeasonScoreFailureFn onFailure) {
    // Without a source neither callback is called.
    if (m_seasonScoreProgressSource) m_seasonScoreProgressSource->RequestScoreProgress(std::move(onSuccess), std::move(onFailure));
}

void SeasonScoreCalculator::RefreshProgressData() {
    if (!m_isProgressDataDirty) return;
    // The progress in the reply is ignored: the request brings the source up to date, and
    // GetLocalSeasonScore then reads it there and updates the milestones. Failures are not
    // reported to anyone here, hence the null callback.
    GetSeasonScoreFromServer([this](const SeasonScoreProgressData&) { GetLocalSeasonScore(); }, nullptr);
}

// Picks the milestone with the highest requirement met, so the list needn't be sorted. With
// requirements 10, 50 and 30, a percent of 40 gives index 2. Of equal requirements the first wins;
// -1 means none is reached.
int32_t SeasonScoreCalculator::ReachedIndex(float percent) const {
    const auto& list = m_runtimeConfig.MilestoneDataList;
    int32_t best = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        const int32_t required = list[i].m_seasonScorePercentRequired;
        if (percent >= static_cast<float>(required) &&
            (best < 0 || required > list[static_cast<size_t>(best)].m_seasonScorePercentRequired)) {
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

// The counterpart of ReachedIndex: the lowest requirement still above percent. At exactly 30 a
// milestone of 30 is already reached and isn't returned. Null means nothing is left to achieve.
const SeasonMilestoneData* SeasonScoreCalculator::GetNextMilestoneDataAchievable(float percent) const {
    const SeasonMilestoneData* next = nullptr;
    for (const SeasonMilestoneData& m : m_runtimeConfig.MilestoneDataList) {
        if (static_cast<float>(m.m_seasonScorePercentRequired) > percent &&
            (next == nullptr || m.m_seasonScorePercentRequired < next->m_seasonScorePercentRequired)) {
            next = &m;
        }
    }
    return next;
}

// Returns the last position in the list whose requirement is met, which is the highest milestone
// only if the list ascends. For requirements 10, 50 and 30 at 60 percent it gives 2, where
// ReachedIndex gives 1.
int32_t SeasonScoreCalculator::GetHighestMilestoneIndex(float percent) const {
    const auto& list = m_runtimeConfig.MilestoneDataList;
    int32_t index = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (percent >= static_cast<float>(list[i].m_seasonScorePercentRequired)) index = static_cast<int32_t>(i);
    }
    return index;
}

const SeasonMilestoneData* SeasonScoreCalculator::TryGetMilestoneData(int32_t index) const {
    const auto& list = m_runtimeConfig.MilestoneDataList;
    if (index < 0 || index >= static_cast<int32_t>(list.size())) return nullptr;
    return &list[static_cast<size_t>(index)];
}

int64_t SeasonScoreCalculator::GetTotalCCPointsEarned(float percent) const {
    int64_t total = 0;
    for (const SeasonMilestoneData& m : m_runtimeConfig.MilestoneDataList) {
        // Adds up each reached milestone's own points and doesn't use m_totalCCPointsEarned. With
        // 100 points at 10 percent and 200 at 30, a percent of 30 gives 300.
        if (percent >= static_cast<float>(m.m_seasonScorePercentRequired)) total += m.m_ccPointsEarned;
    }
    return total;
}

namespace {
// Any index outside the table scores 0, so callers can pass a rank or difficulty the configuration
// doesn't cover. The column is checked per row, as the asset's tables aren't tested for equal
// lengths.
float TableValue(const FloatTable& table, int32_t row, int32_t column) {
    if (row < 0 || static_cast<size_t>(row) >= table.size()) return 0.0f;
    const auto& values = table[static_cast<size_t>(row)];
    if (column < 0 || static_cast<size_t>(column) >= values.size()) return 0.0f;
    return values[static_cast<size_t>(column)];
}
}  // namespace

float SeasonScoreCalculator::GetScoreForMedalRank(int32_t difficulty, int32_t medalRank) const {
    // Difficulty comes first because the runtime table is transposed: in the content the rank is
    // the row and the difficulty the column.
    return TableValue(m_runtimeConfig.MedalValues, difficulty, medalRank);
}

float SeasonScoreCalculator::GetScoreForHighestGrandPrixPosition(int32_t difficulty, int32_t positionRank) const {
    return TableValue(m_runtimeConfig.HighestGrandPrixEventPositionValues, difficulty, positionRank);
}

}  // namespace pitlune
