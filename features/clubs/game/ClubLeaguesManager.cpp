/*
 * Drives the league from one sync request to a displayed leaderboard. A sync reply sets the
 * exhibition and then leads to a waiting result, a registration or the club's bucket; the last two
 * go on to the leaderboard request, whose reply rebuilds the ranking and the screen rows and
 * routes the change event. A coroutine started from the sync reply asks for the next sync after
 * the exhibition's end, which closes the circle. The manager's request callbacks are wrapped in
 * WhileAlive, and the cool-downs decide whether a step may send.
 */
#include "features/clubs/game/ClubLeaguesManager.h"

#include "features/clubs/IClubServices.h"
#include "foundation/QZCoroutineScheduler.h"
#include "foundation/logging/QZLogUtil.h"
#include "app/QZEventCode.h"

namespace pitlune {

namespace {

constexpr const char* kClubLeaguesManagerSection = ClubLeaderboardManager::kLogSectionName;

// Built on first use and shared by every manager that was given no scheduler of its own.
QZCoroutineScheduler& DefaultScheduler() {
    static QZCoroutineScheduler scheduler;
    return scheduler;
}

}  // namespace

// ---------------------------------------------------------------- network handler

IRequestHandler* ClubLeaderboardNetworkHandler::Handler() const {
    // m_services refers to the manager's own copy, so the choice is made anew for each request and
    // a global handler set later is still picked up.
    return m_services.requestHandler != nullptr ? m_services.requestHandler : RequestHandlerWrapper::GlobalRequestHandler;
}

// Without the hook every path reads as idle: syncs are then never held back here and
// AbandonIfQueued does nothing.
bool ClubLeaderboardNetworkHandler::IsActiveOrQueued(const std::string& path) const {
    return m_services.isRequestActiveOrQueued && m_services.isRequestActiveOrQueued(path);
}

// Has the shape of ClubLeaderboardRequestEndpointFormat but does not use it, so the two must be
// changed together.
std::string ClubLeaderboardNetworkHandler::LeaderboardPath(const std::string& exhibitionId, const std::string& bucketId) {
    return "api/game/clubleagues/" + exhibitionId + "/" + bucketId;
}

bool ClubLeaderboardNetworkHandler::TryRequestClubLeagueSync(
    std::function<void(const std::shared_ptr<ClubLeagueSyncResponse>&)> onSuccess) {
    // The check takes the bare path, while the request itself is built from GetEndpoint. The
    // cool-down is not touched here; it starts only when a reply arrives.
    if (IsActiveOrQueued(s_clubLeagueSyncEndpoint)) return false;
    Request<ClubLeagueSyncResponse>::Builder(GetEndpoint(s_clubLeagueSyncEndpoint))
        .WithSuccessCallback(std::move(onSuccess))
        .Build()
        ->Execute(Handler());
    return true;
}

void ClubLeaderboardNetworkHandler::RequestLeaderboardDataForClub(std::shared_ptr<QZExhibition> exhibition,
                                                                  const std::string& bucketId,
                                                                  LeaderboardSuccess onSuccess) {
    // Kept so that AbandonQueuedClubLeagueRequests can name this request later; only the latest
    // path is remembered. The exhibition must not be null, and a missing id leaves an empty path
    // segment.
    _lastLeaderboardRequest = LeaderboardPath(exhibition->id.value_or(std::string()), bucketId);
    Request<ReceiveExhibitionLeaderboardResponse>::Builder(GetEndpoint(_lastLeaderboardRequest))
        .WithSuccessCallback([exhibition, onSuccess = std::move(onSuccess)](const auto& reply) {
            // Hands back the exhibition the request was made for, since the manager's own
            // Exhibition may have been replaced by the time the reply comes.
            onSuccess(exhibition, reply);
        })
        .Build()
        ->Execute(Handler());
}

void ClubLeaderboardNetworkHandler::RegisterForExhibition(
    const std::string& exhibitionId, const base::Guid& clubId,
    std::function<void(const std::shared_ptr<ClubRegisterForExhibitionResponse>&)> onSuccess) {
    Payload payload = Payload::object();
    payload["exhibitionId"] = exhibitionId;
    payload["clubId"] = clubId.ToString();
    Request<ClubRegisterForExhibitionResponse>::Builder(PostEndpoint(s_clubLeagueRegisterEndpoint))
        .WithPayload(std::move(payload))
        .WithSuccessCallback(std::move(onSuccess))
        .Build()
        ->Execute(Handler());
}

void ClubLeaderboardNetworkHandler::ClaimExhibitionResult(
    std::function<void(const std::shared_ptr<ProfileResponse>&)> onSuccess) {
    Request<ProfileResponse>::Builder(PostEndpoint(s_clubExhibitionRewardClaimEndpoint))
        .WithSuccessCallback(std::move(onSuccess))
        .Build()
        ->Execute(Handler());
}

void ClubLeaderboardNetworkHandler::AbandonIfQueued(const std::string& path, const char* warning) {
    // The path is empty until the first leaderboard request has been made.
    if (path.empty() || !IsActiveOrQueued(path)) return;
    QZLogUtil::LogWarning(kClubLeaguesManagerSection, warning);
    if (m_services.abandonFirstRequestWithUrl) m_services.abandonFirstRequestWithUrl(path, true);
}

void ClubLeaderboardNetworkHandler::AbandonQueuedClubLeagueRequests() {
    AbandonIfQueued(s_clubLeagueSyncEndpoint, "Cancelling a sync request that was no longer valid.");
    AbandonIfQueued(s_clubLeagueRegisterEndpoint, "Cancelling a register request that was no longer valid.");
    AbandonIfQueued(s_clubExhibitionRewardClaimEndpoint,
                    "Cancelling a exhibition reward claim request that was no longer valid.");
    AbandonIfQueued(_lastLeaderboardRequest, "Cancelling a league leaderboard request that was no longer valid.");
}

// ---------------------------------------------------------------- the exhibition end watcher

// Checks once per second of game time; ends once the exhibition is gone or its end plus the
// delay has passed. The manager stops it when disposed, so the pointer outlives every step.
kiln::Task WatchExhibitionEnd(ClubLeaderboardManager* manager, int32_t delaySeconds) {
    // The exhibition is read again at each step, so when a sync replaces it the loop follows the
    // new end. With an end at 12:00:00 and a delay of 7, the first check at or after 12:00:07 ends
    // the loop. While the game does not exist the time test is skipped and the loop keeps waiting,
    // but a missing exhibition ends it regardless. Both exits reach the manager's final step and
    // so ask for a sync.
    while (true) {
        const auto& exhibition = manager->Exhibition;
        const bool gameExists = !manager->m_services.gameExists || manager->m_services.gameExists();
        if (!exhibition) break;
        if (gameExists && !(manager->ServerTime() < exhibition->endDate.AddSeconds(delaySeconds))) break;
        co_await kiln::WaitForSeconds(1.0f);
    }
    manager->OnExhibitionEndWatcherFinished();
}

// ---------------------------------------------------------------- manager

ClubLeaderboardManager::ClubLeaderboardManager(ClubLeaguesServices services)
    : m_services(std::move(services)), m_clubLeaderboardNetworkHandler(m_services) {
    // The event takes the ordinary route through ClubLeagueSync, so one that arrives during the
    // cool-down sends nothing.
    m_userClubReceivedSubscription.emplace(Router(), EventRouter::Handler0([this] { ClubLeagueSync(); }),
                                           std::vector<EventValue>{ClubEventCode::Club_UserClubReceived});
}

ClubLeaderboardManager::~ClubLeaderboardManager() { Dispose(); }

// Can run twice, once by the owner and again from the destructor, because each part clears its own
// mark. A scheduler passed in the services must still exist here while a watcher is running.
void ClubLeaderboardManager::Dispose() {
    if (m_userClubReceivedSubscription) {
        m_userClubReceivedSubscription->Dispose();
        m_userClubReceivedSubscription.reset();
    }
    // The watcher holds this object: it must not outlive it.
    if (m_watcherRunning) {
        Scheduler().Stop(m_onExhibitionEndCoroutine);
        m_watcherRunning = false;
        m_onExhibitionEndCoroutine = {};
    }
}

std::shared_ptr<const QZClubModel> ClubLeaderboardManager::UserClub() const {
    return m_services.userClub ? m_services.userClub() : nullptr;
}

base::Guid ClubLeaderboardManager::UserClubId() const {
    const auto club = UserClub();
    return club ? club->ClubId : base::Guid();
}

base::DateTime ClubLeaderboardManager::ServerTime() const {
    return m_services.serverTime ? m_services.serverTime() : base::DateTime::UtcNow();
}

EventRouter& ClubLeaderboardManager::Router() const {
    return m_services.router != nullptr ? *m_services.router : EventRouter::Global();
}

ICoroutineScheduler& ClubLeaderboardManager::Scheduler() const {
    return m_services.scheduler != nullptr ? *m_services.scheduler : DefaultScheduler();
}

bool ClubLeaderboardManager::IsExhibitionRunning() const {
    if (!Exhibition) return false;
    const base::DateTime now = ServerTime();
    // The start belongs to the exhibition and the end does not: from 10:00 to 12:00 this is true
    // at 10:00 and false at 12:00.
    return !(now < Exhibition->startDate) && now < Exhibition->endDate;
}

const ClubDivisionData* ClubLeaderboardManager::GetClubDivisionData(int32_t divisionID) const {
    // The qualifier is needed: inside the class the plain name finds this member and hides the
    // free function.
    return pitlune::GetClubDivisionData(m_divisions, divisionID);
}

// Positions count from 1, and -1 means there is no leaderboard or no club. Callers that want the
// entry subtract 1 first.
int32_t ClubLeaderboardManager::GetUserClubPosition() const {
    if (!m_exhibitionLeaderboard || !InClub()) return -1;
    return m_exhibitionLeaderboard->GetUserClubPosition(UserClubId());
}

std::shared_ptr<QZExhibitionLeaderboardEntry> ClubLeaderboardManager::GetLeaderboardEntry(int32_t index) const {
    return m_exhibitionLeaderboard ? m_exhibitionLeaderboard->GetEntry(index) : nullptr;
}

int32_t ClubLeaderboardManager::GetLeaderboardNumEntries() const {
    return m_exhibitionLeaderboard ? m_exhibitionLeaderboard->GetNumEntries() : 0;
}

int32_t ClubLeaderboardManager::GetNumLeaderboardUIEntries() const {
    return static_cast<int32_t>(m_clubLeaderboardUIHelper.GetLeaderboardUIEntryInfos().size());
}

LeaderboardUIEntryInfo ClubLeaderboardManager::GetLeaderboardUIEntryInfo(int32_t index) const {
    const auto& rows = m_clubLeaderboardUIHelper.GetLeaderboardUIEntryInfos();
    if (index < 0 || index >= static_cast<int32_t>(rows.size())) return {};
    return rows[static_cast<size_t>(index)];
}

// The timers are not stopped at 0 and run on below it, so readiness has to be tested as "not above
// 0", never as "equal to 0".
void ClubLeaderboardManager::UpdateCooldownTimers(float deltaTime) {
    m_currentSyncRequestCooldownTime -= deltaTime;
    m_currentLeaderboardDataRequestCooldownTime -= deltaTime;
}

void ClubLeaderboardManager::ResetCooldownTimers() {
    m_currentSyncRequestCooldownTime = 0.0f;
    m_currentLeaderboardDataRequestCooldownTime = 0.0f;
}

// Lifts the cool-downs only: a player without a club, or a sync already active or queued, still
// stops the request.
void ClubLeaderboardManager::ForceClubLeagueSync() {
    ResetCooldownTimers();
    ClubLeagueSync();
}

void ClubLeaderboardManager::ClubLeagueSync() {
    // The cool-down is set when a reply arrives, so a sync that fails does not delay the next
    // attempt.
    if (!InClub() || m_currentSyncRequestCooldownTime > 0.0f) return;
    m_clubLeaderboardNetworkHandler.TryRequestClubLeagueSync(
        WhileAlive([this](const std::shared_ptr<ClubLeagueSyncResponse>& reply) { OnClubSyncSuccess(reply); }));
}

void ClubLeaderboardManager::OnClubSyncSuccess(const std::shared_ptr<ClubLeagueSyncResponse>& reply) {
    // A null reply changes nothing and leaves the cool-down unstarted.
    if (!reply) return;
    m_currentSyncRequestCooldownTime = kClubLeagueSyncRequestCooldown;
    QZLogUtil::Log(kClubLeaguesManagerSection, "OnClubSyncSuccess.");
    // Must be read before SetExhibitionDataFromServer replaces the exhibition. The periodic
    // refresh is put off only when an exhibition appears where there was none; later syncs leave
    // its time alone.
    const bool knewExhibition = Exhibition != nullptr;
    SetExhibitionDataFromServer(reply->exhibition);
    if (!knewExhibition && Exhibition) {
        m_nextLeaderboardRefreshTime = ServerTime().AddMinutes(kClubLeagueleaderboardDataRefreshCooldownMinutes);
    }
    // The order decides: a result wins over a registration, and a registration over club data.
    // With a result no leaderboard is requested here, and ExhibitionClubData stays null as
    // SetExhibitionDataFromServer left it; the sync sent after ClaimExhibitionResult carries on
    // from there.
    if (reply->result) {
        ExhibitionResultsReady = true;
        ExhibitionResult = reply->result;
    } else if (reply->register_ && reply->exhibition) {
        m_clubLeaderboardNetworkHandler.RegisterForExhibition(
            reply->exhibition->id.value_or(std::string()), UserClubId(),
            WhileAlive([this](const std::shared_ptr<ClubRegisterForExhibitionResponse>& registered) {
                if (!registered) return;
                QZLogUtil::Log(kClubLeaguesManagerSection, "Club Was Registered For Exhibition");
                SetExhibitionClubDataFromServer(registered->clubData);
            }));
    } else {
        // Also taken when registration is asked for without an exhibition. The club data may be
        // null; GetExhibitionLeaderboardData then falls back to a sync.
        SetExhibitionClubDataFromServer(reply->clubData);
    }
}

void ClubLeaderboardManager::SetExhibitionDataFromServer(const std::shared_ptr<QZExhibition>& exhibition) {
    QZLogUtil::Log(kClubLeaguesManagerSection, "SetExhibitionDataFromServer");
    Exhibition = exhibition;
    // A reply without prize definitions keeps the division table already loaded.
    if (Exhibition && Exhibition->prizeDefinitions && !Exhibition->prizeDefinitions->empty()) {
        QZLogUtil::Log(kClubLeaguesManagerSection, "SetDivisionDataFromExhibition");
        SetDivisionData(Exhibition->prizeDefinitions);
    }
    // The bucket belongs to the previous reply. It is dropped before the event below is routed, so
    // listeners see none until the caller sets the new one.
    ExhibitionClubData = nullptr;
    // Only a reply with an exhibition has an end to watch; a watcher started without one
    // would end at once and must not keep the slot of the next exhibition's watcher. An end
    // already watched is not watched again: a server still naming the ended exhibition would
    // otherwise be asked for a sync at each reply.
    if (Exhibition && !m_watcherRunning && !AlreadyWatched(*Exhibition)) StartExhibitionEndWatcher();
    if (Exhibition && m_services.cacheExhibitionIndex) m_services.cacheExhibitionIndex(Exhibition->index);
    OnLeaderboardDataChanged();
}

// Both the id and the end must match: the same exhibition with its end moved from 12:00 to 13:00
// counts as new and can be watched again.
bool ClubLeaderboardManager::AlreadyWatched(const QZExhibition& exhibition) const {
    return m_watchedEnd && m_watchedEnd->first == exhibition.id.value_or(std::string()) &&
           m_watchedEnd->second == exhibition.endDate;
}

void ClubLeaderboardManager::StartExhibitionEndWatcher() {
    // Recorded before Start, because the watcher can finish inside Start and ask for a sync whose
    // reply comes back to AlreadyWatched.
    m_watchedEnd.emplace(Exhibition->id.value_or(std::string()), Exhibition->endDate);
    // With the hook, the random delay spreads the syncs of many clients over different seconds
    // after the end.
    const int32_t delay = m_services.randomRange ? m_services.randomRange(1, 29) : 1;
    // Must come before Start: set afterwards, it would overwrite the false left by a watcher that
    // ended at once, and no later watcher would be started.
    m_watcherRunning = true;
    // The first check runs inside Start: a watcher that ends there has already cleared the
    // running flag, and its handle is not kept.
    const kiln::Coroutine handle = Scheduler().Start(WatchExhibitionEnd(this, delay));
    m_onExhibitionEndCoroutine = m_watcherRunning ? handle : kiln::Coroutine{};
}

void ClubLeaderboardManager::OnExhibitionEndWatcherFinished() {
    // Cleared ahead of the sync, so that its reply finds the slot free and can start the next
    // exhibition's watcher.
    m_watcherRunning = false;
    m_onExhibitionEndCoroutine = {};
    ResetCooldownTimers();
    ClubLeagueSync();
}

void ClubLeaderboardManager::SetExhibitionClubDataFromServer(const std::shared_ptr<QZExhibitionClubData>& clubData) {
    QZLogUtil::Log(kClubLeaguesManagerSection, "SetExhibitionClubDataFromServer");
    ExhibitionClubData = clubData;
    GetExhibitionLeaderboardData();
}

// Needs both Exhibition and ExhibitionClubData, which its callers check. It does not look at the
// cool-down itself, which is how the periodic refresh gets past it.
void ClubLeaderboardManager::RequestLeaderboard() {
    m_clubLeaderboardNetworkHandler.RequestLeaderboardDataForClub(
        Exhibition, ExhibitionClubData->bucketId.value_or(std::string()),
        WhileAlive([this](const std::shared_ptr<QZExhibition>& exhibition,
                          const std::shared_ptr<pitlune::ReceiveExhibitionLeaderboardResponse>& reply) {
            ReceiveExhibitionLeaderboardResponse(exhibition, reply);
        }));
}

void ClubLeaderboardManager::GetExhibitionLeaderboardData() {
    if (!InClub() || m_currentLeaderboardDataRequestCooldownTime > 0.0f) return;
    if (Exhibition && ExhibitionClubData) {
        RequestLeaderboard();
    } else {
        // Without this a recent sync would still be cooling down and ClubLeagueSync would send
        // nothing.
        ResetCooldownTimers();
        ClubLeagueSync();
    }
    // Set last because ResetCooldownTimers in the branch above clears it. It also breaks a circle:
    // a sync that answers without club data comes back to this method, which now returns early
    // instead of asking for another sync.
    m_currentLeaderboardDataRequestCooldownTime = kClubLeagueLeaderboardDataRequestCooldown;
}

void ClubLeaderboardManager::RefreshExhibitionLeaderboardData() {
    // The refresh time starts at MinValue, so the first call with a club and an exhibition is due
    // at once.
    if (!InClub() || !Exhibition || ServerTime() < m_nextLeaderboardRefreshTime) return;
    // Moved on before anything is sent, so a failed request also waits for the next turn: a
    // refresh at 10:00 allows the next at 10:30.
    m_nextLeaderboardRefreshTime = ServerTime().AddMinutes(kClubLeagueleaderboardDataRefreshCooldownMinutes);
    if (ExhibitionClubData) {
        RequestLeaderboard();
        return;
    }
    const std::string player = m_services.playerId ? m_services.playerId() : std::string();
    QZLogUtil::LogError(kClubLeaguesManagerSection, "User '" + player + "' in club '" + UserClubId().ToString() +
                                      "' is unexpected not registered for exhibition '" +
                                      Exhibition->id.value_or(std::string()) + "', forcing club sync");
    ResetCooldownTimers();
    ClubLeagueSync();
}

void ClubLeaderboardManager::ReceiveExhibitionLeaderboardResponse(
    const std::shared_ptr<QZExhibition>& exhibition,
    const std::shared_ptr<pitlune::ReceiveExhibitionLeaderboardResponse>& reply) {
    // A null reply keeps the leaderboard and rows already shown.
    if (!reply) return;
    QZLogUtil::Log(kClubLeaguesManagerSection, "SetExhibitionLeaderboardFromServer");
    if (m_exhibitionLeaderboard) {
        m_exhibitionLeaderboard->Reset();
    } else {
        m_exhibitionLeaderboard = std::make_unique<QZExhibitionLeaderboard>();
    }
    const auto club = UserClub();
    const base::Guid userClubId = UserClubId();
    // value_or returns a copy by value, which the loop keeps alive. A missing list reads as empty,
    // so the leaderboard ends up ready but without entries.
    for (const auto& entry : reply->leaderboardEntries.value_or(std::vector<std::shared_ptr<QZExhibitionLeaderboardEntry>>{})) {
        if (!entry) continue;
        const std::string clubId = entry->clubId.value_or(std::string());
        // An entry needs its club properties to be listed. For the player's own club they can be
        // rebuilt from the local model, so that club does not drop out of its own ranking; for
        // others there is no source and the entry is skipped.
        if (entry->clubProperties) {
            m_exhibitionLeaderboard->AddEntry(entry);
        } else if (club && clubId == userClubId.ToString()) {
            entry->clubProperties = std::make_shared<QZClubProperties>(club->ClubId, club->Name, club->ClubBadge);
            m_exhibitionLeaderboard->AddEntry(entry);
            QZLogUtil::LogWarning(kClubLeaguesManagerSection, "clubProperties for exhibitionLeaderboardEntry of player's own club (id: " +
                                                clubId + ") was null");
        } else {
            QZLogUtil::LogError(kClubLeaguesManagerSection, "clubProperties for exhibitionLeaderboardEntry with clubId " + clubId +
                                              " is null - adding entry to leaderboard skipped");
        }
    }
    // Runs after the last AddEntry and before the rows are built, because the zones are worked out
    // from each entry's rank.
    m_exhibitionLeaderboard->SortAndSetUpRanks(userClubId);
    // The division recorded for this exhibition comes first, and the club's own division is used
    // only without club data. If neither is found the pointer is null, and the rows then carry no
    // dividers.
    const ClubDivisionData* division =
        ExhibitionClubData ? GetClubDivisionData(ExhibitionClubData->division)
                           : (club ? GetClubDivisionData(club->ClubDivision) : nullptr);
    m_clubLeaderboardUIHelper.SetLeaderboardUIEntryInfos(exhibition ? exhibition->index : 0,
                                                         m_exhibitionLeaderboard->GetEntries(),
                                                         m_exhibitionLeaderboard->GetNumRanks(), division, m_divisions);
    // Comes last, so listeners that read the rows on the event get the new ones.
    OnLeaderboardDataChanged();
}

void ClubLeaderboardManager::OnLeaderboardDataChanged() {
    QZLogUtil::Log(kClubLeaguesManagerSection, "OnLeaderboardDataChanged");
    // Routed even without a club or leaderboard, since screens must also redraw when data went
    // away.
    Router().RouteEvent(QZEventCode::ExhibitionLeaderboardDataChanged);
    if (!InClub() || !m_exhibitionLeaderboard) return;
    // From a position counted from 1 to an index counted from 0: third place reads entry 2.
    const auto entry = GetLeaderboardEntry(GetUserClubPosition() - 1);
    if (!entry || !m_services.userClubTotalPoints || !m_services.setUserClubTotalPoints) return;
    // The club's total never goes down here: the socket's deltas may already be ahead.
    if (m_services.userClubTotalPoints() < entry->score) m_services.setUserClubTotalPoints(entry->score);
}

void ClubLeaderboardManager::ClearClubData() {
    ExhibitionClubData = nullptr;
    m_exhibitionLeaderboard.reset();
    m_clubLeaderboardUIHelper = ClubLeaderboardUIHelper();
    // Makes the refresh due at once for the next club. Exhibition is kept, so the next sync does
    // not count it as new and does not push this time 30 minutes ahead.
    m_nextLeaderboardRefreshTime = base::DateTime::MinValue;
    ResetCooldownTimers();
    Router().RouteEvent(QZEventCode::ExhibitionLeaderboardDataChanged);
}

void ClubLeaderboardManager::ClaimExhibitionResult() {
    // The result is dropped only once the claim succeeds, so a failed claim can be repeated. The
    // reply's content is not read; the cool-downs are cleared so that the sync after it is not
    // refused.
    m_clubLeaderboardNetworkHandler.ClaimExhibitionResult(WhileAlive([this](const std::shared_ptr<ProfileResponse>&) {
        ExhibitionResultsReady = false;
        ExhibitionResult = nullptr;
        ResetCooldownTimers();
        ClubLeagueSync();
    }));
}

void ClubLeaderboardManager::SetDivisionData(const base::WireRecordArray<ClubDivisionDataDTO>& divisions) {
    // Replaces the whole table. It is fed from the latest content and from an exhibition's prize
    // definitions, and whichever arrives last stands.
    m_divisions = BuildClubDivisionTable(divisions);
}

void ClubLeaderboardManager::SetDivisionDataFromContentLatest(const base::WireRecordArray<ClubDivisionDataDTO>& divisions) {
    QZLogUtil::Log(kClubLeaguesManagerSection, "SetDivisionDataFromContentLatest");
    SetDivisionData(divisions);
}

// Builds a made-up result locally, without a request, and leaves it in the same two fields a sync
// reply fills. It needs a loaded leaderboard, club data and a club, and otherwise only logs an
// error.
void ClubLeaderboardManager::GetFakeExhibitionResults() {
    const auto club = UserClub();
    if (!m_exhibitionLeaderboard || !ExhibitionClubData || !club) {
        QZLogUtil::LogError(kClubLeaguesManagerSection, "Exhibition Leaderboard not ready yet");
        return;
    }
    auto result = std::make_shared<QZExhibitionUserResult>();
    result->entries.emplace();
    for (const int64_t score : {100, 95, 90, 85, 80}) {
        auto entry = std::make_shared<QZExhibitionLeaderboardEntry>();
        entry->bucketId = ExhibitionClubData->bucketId;
        entry->score = score;
        // The player's club takes the score 90 and so stands third of the five; the others share a
        // placeholder id and name.
        if (score == 90) {
            entry->clubId = club->ClubId.ToString();
            entry->clubProperties = std::make_shared<QZClubProperties>(club->ClubId, club->Name, club->ClubBadge);
            entry->location = club->Location;
        } else {
            entry->clubId = "000";
            entry->clubProperties = std::make_shared<QZClubProperties>(base::Guid(), std::string("Fake Club"),
                                                                       QZ::Clubs::QZClubBadge());
            entry->location = "en";
        }
        result->entries->push_back(entry);
    }
    result->clubName = club->Name;
    result->index = 0;
    result->division = 0;
    result->newDivision = 1;
    // The club's real position in the loaded leaderboard, which need not be the third place its
    // made-up score has in the entries.
    result->rank = GetUserClubPosition();
    ExhibitionResult = result;
    ExhibitionResultsReady = true;
}

}  // namespace pitlune
