/*
 * Keeps the client's copy of the weekly league, its boards and its prizes in step with the
 * backend. UpdateLeagueStatusAndRegistration works out what is missing and calls the request
 * methods, which pass through one shared gate (GateAllows, StartRequest, Send). Their replies flow
 * into the Set...FromServer methods, which change the stored league, player entries, prizes and
 * boards and raise change events for listeners. UpdateCooldownTimers has to run regularly, or a
 * request kind that was sent once is never allowed again. Neighbours are reached through the
 * optional functions in m_services, so an unset one is tested before use.
 */
#include "features/season/LeaderboardManager.h"

#include "backend/request/RequestHandlerOrGlobal.h"
#include "base/WireTextOr.h"

#include "backend/persistence/Save.h"
#include "backend/request/EndPoints.h"
#include "wire/core/messages/ChangeContext.h"

#include <algorithm>

namespace pitlune {

namespace {

// Turns a request state into its index in m_requestCooldowns, so the enum values must stay inside
// that array's bounds.
size_t Slot(LeaderboardRequestState state) { return static_cast<size_t>(state); }

}  // namespace

LeaderboardManager::LeaderboardManager(Services services) : m_services(std::move(services)) {}

LeaderboardManager::~LeaderboardManager() { *m_alive = false; }

base::DateTime LeaderboardManager::Now() const {
    // Falls back to the device's UTC clock when no server clock is supplied, so league dates then
    // depend on the device's time.
    return m_services.serverTime ? m_services.serverTime() : base::DateTime::UtcNow();
}

void LeaderboardManager::Log(const std::string& message) const {
    if (m_services.log) m_services.log(LogKind::Log, k_logSectionName, message);
}

void LeaderboardManager::LogWarning(const std::string& message) const {
    if (m_services.log) m_services.log(LogKind::Warning, k_logSectionName, message);
}

void LeaderboardManager::LogError(const std::string& message, bool withSection) const {
    // The section is passed as an empty string when withSection is false. With no log function
    // set, the message is dropped.
    if (m_services.log) m_services.log(LogKind::Error, withSection ? k_logSectionName : "", message);
}

LeaderboardPlayerIdentity LeaderboardManager::Identity() const {
    // An unset function yields an empty id instead of a failure, so the rows built from this
    // identity can carry empty ids.
    return {m_services.userId ? m_services.userId() : std::string(),
            m_services.associatedSocialId ? m_services.associatedSocialId() : std::string()};
}

// ---- views ----

const WeeklyLeaguePlayerData* LeaderboardManager::CurrentWeeklyLeaguePlayerData() const {
    if (!m_weeklyLeague) return nullptr;
    // Player entries are keyed by league ID, so the map can also hold entries from earlier
    // leagues; only the one matching m_weeklyLeague counts as current. The returned pointer lasts
    // until that entry is erased, which a claim or an arriving prize does.
    auto it = m_weeklyLeaguePlayerData.find(m_weeklyLeague->LeagueID);
    return it == m_weeklyLeaguePlayerData.end() ? nullptr : &it->second;
}

// Gives the ID only when the player has an entry in the current league. A league that is known but
// not joined gives nullopt.
std::optional<std::string> LeaderboardManager::CurrentLeagueID() const {
    const WeeklyLeaguePlayerData* data = CurrentWeeklyLeaguePlayerData();
    if (data == nullptr) return std::nullopt;
    return data->LeagueID;
}

std::optional<std::string> LeaderboardManager::CurrentLeagueBucketID() const {
    const WeeklyLeaguePlayerData* data = CurrentWeeklyLeaguePlayerData();
    if (data == nullptr) return std::nullopt;
    return data->BucketID;
}

// Uses the session's number as a position in m_divisions, which works because
// SetDivisionDataFromServer keeps the list sorted by division ID. Out-of-range numbers are
// clamped: with 10 divisions, -1 gives Beginner and 12 gives the ID of the last one.
Division LeaderboardManager::CurrentDivision() const {
    const int32_t n = m_services.sessionCurrentDivision ? m_services.sessionCurrentDivision() : 0;
    if (m_divisions.empty()) {
        LogError("trying to look up division before the division list has been received from the server", true);
        return Division::Beginner;
    }
    if (n < 0) {
        LogError("currentDivision is lower than 0. currentDivision is : " + std::to_string(n), true);
        return Division::Beginner;
    }
    if (static_cast<size_t>(n) >= m_divisions.size()) {
        LogError("currentDivision is higher than expected division count. currentDivision is : " + std::to_string(n),
                 true);
        return m_divisions.back().DivisionID();
    }
    return m_divisions[static_cast<size_t>(n)].DivisionID();
}

// Clamps in the same way as CurrentDivision, but an empty division list is answered with Beginner
// without logging an error.
Division LeaderboardManager::HighestDivision() const {
    const int32_t n = m_services.sessionHighestDivision ? m_services.sessionHighestDivision() : 0;
    if (m_divisions.empty()) return Division::Beginner;
    if (n < 0) {
        LogError("highestDivision is lower than 0. highestDivision is : " + std::to_string(n), true);
        return Division::Beginner;
    }
    if (static_cast<size_t>(n) >= m_divisions.size()) {
        LogError("highestDivision is higher than expected division count. highestDivision is : " + std::to_string(n),
                 true);
        return m_divisions.back().DivisionID();
    }
    return m_divisions[static_cast<size_t>(n)].DivisionID();
}

// Searches by ID, not by position. The pointer refers into m_divisions, so it must not be kept
// across SetDivisionDataFromServer, which rebuilds the list.
const DivisionData* LeaderboardManager::GetDivisionData(Division division) const {
    for (const DivisionData& data : m_divisions) {
        if (data.DivisionID() == division) return &data;
    }
    return nullptr;
}

const DivisionData* LeaderboardManager::GetCurrentDivisionData() const {
    const int32_t n = m_services.sessionCurrentDivision ? m_services.sessionCurrentDivision() : 0;
    const DivisionData* data = GetDivisionData(static_cast<Division>(n));
    // A number that matches no division falls back to the Beginner data. The result is still null
    // when the list holds no Beginner, as before the divisions arrive, so callers must check it.
    return data != nullptr ? data : GetDivisionData(Division::Beginner);
}

const DivisionData* LeaderboardManager::GetHighestDivisionData() const {
    const int32_t n = m_services.sessionHighestDivision ? m_services.sessionHighestDivision() : 0;
    const DivisionData* data = GetDivisionData(static_cast<Division>(n));
    return data != nullptr ? data : GetDivisionData(Division::Beginner);
}

// The end moment itself counts as ended, and with no league the answer is false.
bool LeaderboardManager::HasLeagueEnded() const { return m_weeklyLeague && Now() >= m_weeklyLeague->EndDate; }

const WeeklyLeaguePendingPrize* LeaderboardManager::GetFirstUnclaimedWeeklyLeagueResult() const {
    // The pointer refers into a vector that each prize poll rebuilds and each successful claim
    // shrinks, so read it and let it go.
    return m_unclaimedWeeklyResults.empty() ? nullptr : &m_unclaimedWeeklyResults.front();
}

float LeaderboardManager::GetLeagueLeaderboardRefreshCooldown() const {
    return m_requestCooldowns[Slot(LeaderboardRequestState::WeeklyLeagueRefreshLeaderboard)];
}

float LeaderboardManager::GetRequestCooldown(LeaderboardRequestState state) const {
    return m_requestCooldowns[Slot(state)];
}

bool LeaderboardManager::ShouldShowLoadingSpinner(ELeaderboardType currentScreen) const {
    using S = LeaderboardRequestState;
    // A claim in flight shows the spinner on every screen, so it is tested before the screen type.
    // The prize poll never shows one, as it is not listed in any case below.
    if (m_requestState == S::WeeklyLeagueClaimPrize) return true;
    switch (currentScreen) {
        case ELeaderboardType::Friends:
            return m_requestState == S::SocialLeaderboardRefresh;
        case ELeaderboardType::League:
            return m_requestState == S::WeeklyLeagueRegistering || m_requestState == S::WeeklyLeagueRefresh ||
                   m_requestState == S::WeeklyLeagueRefreshLeaderboard;
        case ELeaderboardType::Global:
            break;
    }
    return false;
}

const Leaderboard* LeaderboardManager::GetLeaderboard(ELeaderboardType type) const {
    auto it = m_leaderboards.find(type);
    return it == m_leaderboards.end() ? nullptr : &it->second;
}

int32_t LeaderboardManager::GetPlayerPosition(ELeaderboardType type) const {
    const Leaderboard* board = GetLeaderboard(type);
    // While a board does not exist, the getters answer with position 1, score 0 and an entry count
    // of 1, but GetLeaderboardEntry returns null. A caller looping over the count must therefore
    // still check the entry pointer, even for index 0.
    return board ? board->GetPlayerPosition() : 1;
}

int64_t LeaderboardManager::GetPlayerScore(ELeaderboardType type) const {
    const Leaderboard* board = GetLeaderboard(type);
    return board ? board->GetPlayerScore() : 0;
}

const LeaderboardEntry* LeaderboardManager::GetLeaderboardEntry(ELeaderboardType type, int32_t index) const {
    const Leaderboard* board = GetLeaderboard(type);
    return board ? board->GetEntry(index) : nullptr;
}

int32_t LeaderboardManager::GetLeaderboardNumEntries(ELeaderboardType type) const {
    const Leaderboard* board = GetLeaderboard(type);
    return board ? board->GetNumEntries() : 1;
}

// Creates the board on first use. GetLeaderboard returning null is how the status update knows a
// board has not been asked for, so calling this also marks the board as present. The reference
// stays valid when other boards are added, since a std::map does not move its elements.
Leaderboard& LeaderboardManager::Board(ELeaderboardType type) {
    auto it = m_leaderboards.find(type);
    if (it == m_leaderboards.end()) {
        // The warning callback captures this manager's address, so the boards must not outlive the
        // manager.
        it = m_leaderboards.emplace(type, Leaderboard([this](const std::string& m) { LogWarning(m); })).first;
    }
    return it->second;
}

// ---- the gate ----

void LeaderboardManager::UpdateCooldownTimers(float deltaTime) {
    for (size_t i = 1; i < m_requestCooldowns.size(); ++i) m_requestCooldowns[i] -= deltaTime;
}

bool LeaderboardManager::GateAllows(LeaderboardRequestState state) const {
    // Both conditions matter: any request in flight blocks all kinds, while a cool-down blocks
    // only its own kind. The timers start at 0, so the first request of each kind need not wait.
    // After a refresh sets 30.0, sixty ticks of 0.5 bring it to 0 and open the gate again.
    return m_requestState == LeaderboardRequestState::None && m_requestCooldowns[Slot(state)] <= 0.0f;
}

// Must run before the request is executed. If a callback ran during Execute, setting the state
// afterwards would overwrite its release and leave the gate shut. The cool-down counts from
// sending, so the time spent waiting for the reply is part of it.
void LeaderboardManager::StartRequest(LeaderboardRequestState state, float cooldown) {
    m_requestState = state;
    m_requestCooldowns[Slot(state)] = cooldown;
}

// The template can be defined in this source file because it is private and used only here.
template <class T>
void LeaderboardManager::Send(std::shared_ptr<Request<T>> request) {
    IRequestHandler* handler = RequestHandlerOrGlobal(m_services.requestHandler);
    if (!request->Execute(handler)) {
        Log("request dropped: " + request->Url);
        // Without this release the gate would stay shut for every kind, because only callbacks
        // reset the state otherwise. The remaining cool-down stops a handler that keeps refusing
        // from being asked again on every update.
        m_requestState = LeaderboardRequestState::None;
    }
}

// ---- status update ----

WeeklyLeaguePrizeState LeaderboardManager::ComputePrizeState() const {
    // The order sets the priority: prizes already in hand win over prizes still being waited for.
    if (!m_unclaimedWeeklyResults.empty()) return WeeklyLeaguePrizeState::PrizesReadyToClaim;
    const bool registered = IsPlayerRegistered();
    if (m_weeklyLeague && registered &&
        (m_weeklyLeague->State == WeeklyLeague::WeeklyLeagueState::Awarding ||
         m_weeklyLeague->State == WeeklyLeague::WeeklyLeagueState::RetryAwarding)) {
        return WeeklyLeaguePrizeState::PrizesExpected;
    }
    // Every entry beyond the current league's belongs to another league whose prize has not
    // arrived. With entries for A and B and B current, 2 > 1 gives PrizesExpected; with B alone, 1
    // > 1 is false and the result is NoPrize. If the player is not registered, a single leftover
    // entry is enough, as 1 > 0.
    if (m_weeklyLeaguePlayerData.size() > (registered ? 1u : 0u)) return WeeklyLeaguePrizeState::PrizesExpected;
    return WeeklyLeaguePrizeState::NoPrize;
}

void LeaderboardManager::UpdateLeagueStatusAndRegistration() {
    bool leagueChanged = false;
    // The league's state is advanced first, because both the prize state and the decisions below
    // read it.
    if (m_weeklyLeague) leagueChanged = m_weeklyLeague->UpdateState(Now());
    const WeeklyLeaguePrizeState prizeState = ComputePrizeState();
    const bool prizeChanged = prizeState != m_prizeState;
    m_prizeState = prizeState;
    // Listeners are told only when something moved, so calling this every frame does not raise an
    // event every frame.
    if (leagueChanged || prizeChanged) TriggerLeaderboardChanged();

    // The calls from here on compete for one gate, so their order is a priority: the first that
    // sends blocks the rest until its reply. Those left out are tried again on a later update,
    // because their conditions still hold.
    if (!IsPlayerRegistered() && m_weeklyLeague && m_weeklyLeague->State == WeeklyLeague::WeeklyLeagueState::Running) {
        RegisterForLeague();
    }
    // Polling stops by itself: once a prize is stored, the state becomes PrizesReadyToClaim and
    // this condition fails.
    if (m_prizeState == WeeklyLeaguePrizeState::PrizesExpected) CheckUnclaimedRewards();
    if (GetLeaderboard(ELeaderboardType::League) == nullptr) GetWeeklyLeagueLeaderboardData();
    if (GetLeaderboard(ELeaderboardType::Friends) == nullptr) GetSocialLeaderboardData();
    // A league that is past its running phase is refreshed to pick up its successor, and a missing
    // one to fetch the first. RefreshWeeklyLeague's own cool-down limits how often this reaches
    // the backend.
    if (!m_weeklyLeague || m_weeklyLeague->State == WeeklyLeague::WeeklyLeagueState::Awarding ||
        m_weeklyLeague->State == WeeklyLeague::WeeklyLeagueState::Finished ||
        m_weeklyLeague->State == WeeklyLeague::WeeklyLeagueState::RetryAwarding) {
        RefreshWeeklyLeague();
    }
}

void LeaderboardManager::TriggerLeaderboardChanged() {
    Log("TriggerLeaderboardChanged");
    // Sends only the league board's code; the friends board has its own event, raised in
    // SetSocialLeaderboardFromServer.
    if (m_services.routeEvent) m_services.routeEvent(k_leagueLeaderboardDataChanged);
}

// ---- requests ----

void LeaderboardManager::RegisterForLeague() {
    constexpr auto state = LeaderboardRequestState::WeeklyLeagueRegistering;
    // The league is needed for its ID in the payload, so nothing is sent and no cool-down starts
    // without one.
    if (!GateAllows(state) || !m_weeklyLeague) return;
    StartRequest(state, kRegisterForLeagueCooldown);
    Log("RegisterForLeague");
    Payload payload = Payload::object();
    payload["eventId"] = m_weeklyLeague->LeagueID;
    std::weak_ptr<bool> alive = m_alive;
    Send(Request<WeeklyLeagueRegisterResponse>::Builder(EndPoints::k_registerForLeague)
             .WithPayload(std::move(payload))
             .WithMaxRetries(1)
             .WithSuccessCallback([this, alive](const std::shared_ptr<WeeklyLeagueRegisterResponse>& reply) {
                 // This test must come before any member is touched, as the captured this pointer
                 // dangles once the manager is destroyed. The other callbacks follow the same
                 // rule.
                 if (alive.expired()) return;
                 Log("Player Was Registered For League");
                 if (reply) {
                     SetWeeklyLeaguePlayerDataFromServer(reply->playerData, std::nullopt);
                     // When the reply brings the board along, the League board is created here and
                     // the status update has no need to request it separately.
                     if (reply->leaderboardEntries) SetWeeklyLeagueLeaderboardFromServer(reply->leaderboardEntries);
                 }
                 // Released after the data is stored, so a request attempted by a listener during
                 // the update finds the gate shut.
                 m_requestState = LeaderboardRequestState::None;
             })
             .WithFailureCallback([this, alive](int32_t status, const std::string& message) {
                 if (alive.expired()) return;
                 // Forgets the league after a refused registration. The next status update then
                 // sees no league and fetches it afresh instead of repeating the registration with
                 // the same data.
                 m_weeklyLeague.reset();
                 LogError("RegisterForLeague Error " + std::to_string(status) + ": " + message, false);
                 m_requestState = LeaderboardRequestState::None;
             })
             .Build());
}

void LeaderboardManager::RefreshWeeklyLeague() {
    constexpr auto state = LeaderboardRequestState::WeeklyLeagueRefresh;
    if (!GateAllows(state)) return;
    StartRequest(state, kRefreshWeeklyLeagueCooldown);
    Log("RefreshWeeklyLeague");
    std::weak_ptr<bool> alive = m_alive;
    Send(Request<WeeklyLeagueResponse>::Builder(EndPoints::k_refreshWeeklyLeague)
             .WithMaxRetries(1)
             .WithSuccessCallback([this, alive](const std::shared_ptr<WeeklyLeagueResponse>& reply) {
                 if (alive.expired()) return;
                 if (reply) {
                     // The player's entry goes in before the league, so listeners to the event
                     // raised for the new league already find the player registered in it.
                     SetWeeklyLeaguePlayerDataFromServer(reply->playerData, std::nullopt);
                     SetWeeklyLeagueDataFromServer(reply->qzEvent);
                 }
                 m_requestState = LeaderboardRequestState::None;
             })
             .WithFailureCallback([this, alive](int32_t status, const std::string& message) {
                 if (alive.expired()) return;
                 LogError("RefreshWeeklyLeague Error " + std::to_string(status) + ": " + message, false);
                 m_requestState = LeaderboardRequestState::None;
             })
             .Build());
}

bool LeaderboardManager::GetWeeklyLeagueLeaderboardData() {
    constexpr auto state = LeaderboardRequestState::WeeklyLeagueRefreshLeaderboard;
    if (!GateAllows(state)) return false;
    Log("GetWeeklyLeagueLeaderboardData.");
    const WeeklyLeaguePlayerData* player = CurrentWeeklyLeaguePlayerData();
    // Without an entry there is no bucket to ask for. Returning before StartRequest keeps the
    // cool-down unspent, so the board can be requested as soon as registration succeeds.
    if (player == nullptr) {
        Log("GetWeeklyLeagueLeaderboardData. No player data, no bucket.");
        return false;
    }
    StartRequest(state, kRefreshWeeklyLeagueLeaderboardCooldown);
    std::weak_ptr<bool> alive = m_alive;
    Send(Request<WeeklyLeagueLeaderboardResponse>::Builder(
             FormatPath(EndPoints::k_refreshWeeklyLeagueLeaderboard, m_weeklyLeague->LeagueID, player->BucketID))
             .WithMaxRetries(1)
             .WithSuccessCallback([this, alive](const std::shared_ptr<WeeklyLeagueLeaderboardResponse>& reply) {
                 if (alive.expired()) return;
                 if (reply) SetWeeklyLeagueLeaderboardFromServer(reply->leaderboardEntries);
                 m_requestState = LeaderboardRequestState::None;
             })
             .WithFailureCallback([this, alive](int32_t status, const std::string& message) {
                 if (alive.expired()) return;
                 Log("GetWeeklyLeagueLeaderboardData error " + std::to_string(status) + ": " + message);
                 m_requestState = LeaderboardRequestState::None;
             })
             .Build());
    return true;
}

void LeaderboardManager::CheckUnclaimedRewards() {
    constexpr auto state = LeaderboardRequestState::WeeklyLeagueCheckPrizes;
    if (!GateAllows(state)) return;
    StartRequest(state, kPollUnclaimedRewardsCooldown);
    Log("CheckUnclaimedRewards");
    std::weak_ptr<bool> alive = m_alive;
    Send(Request<WeeklyLeagueRewardsResponse>::Builder(EndPoints::k_pollUnclaimedRewards)
             .WithMaxRetries(1)
             .WithSuccessCallback([this, alive](const std::shared_ptr<WeeklyLeagueRewardsResponse>& reply) {
                 if (alive.expired()) return;
                 // A successful reply without a list is passed on as nullopt, which empties the
                 // stored prizes. A failed request leaves them as they were.
                 SetPendingLeaguePrizesFromServer(reply ? reply->prizes : std::nullopt);
                 m_requestState = LeaderboardRequestState::None;
             })
             .WithFailureCallback([this, alive](int32_t status, const std::string& message) {
                 if (alive.expired()) return;
                 LogError("CheckUnclaimedRewards Error " + std::to_string(status) + ": " + message, true);
                 m_requestState = LeaderboardRequestState::None;
             })
             .Build());
}

void LeaderboardManager::GetSocialLeaderboardData() {
    constexpr auto state = LeaderboardRequestState::SocialLeaderboardRefresh;
    // Returning here leaves the Friends board uncreated, so the status update tries again later.
    // Past this point the board exists, and that automatic call stops.
    if (!GateAllows(state)) return;
    Log("GetSocialLeaderboardData");
    Leaderboard& friends = Board(ELeaderboardType::Friends);
    // Old rows go before the request is sent, so until the reply arrives the board holds the
    // player's row alone.
    friends.Reset();
    LeaderboardEntry own = m_services.playerEntry ? m_services.playerEntry() : LeaderboardEntry();
    const LeaderboardPlayerIdentity identity = Identity();
    own.QuarnID = identity.UserId;
    own.SocialID = identity.AssociatedSocialId;
    // Position 1 is provisional; it is right while the player is alone and is worked out again
    // when friends are added.
    own.LeaderboardPosition = 1;
    own.IsPlayer = true;
    own.PitPassProId.clear();
    friends.AddEntry(std::move(own));
    const bool linked = m_services.isAssociatedWithSocial && m_services.isAssociatedWithSocial();
    const bool permitted = m_services.hasFriendsPermission && m_services.hasFriendsPermission();
    // Leaves with the player's row in place and without touching the gate or the cool-down, since
    // there is nothing to ask the backend.
    if (!linked || !permitted) return;
    StartRequest(state, kRefreshSocialLeaderboardCooldown);
    std::weak_ptr<bool> alive = m_alive;
    Send(Request<WeeklyLeagueLeaderboardResponse>::Builder(EndPoints::k_refreshSocialLeaderboard)
             .WithMaxRetries(1)
             .WithSuccessCallback([this, alive](const std::shared_ptr<WeeklyLeagueLeaderboardResponse>& reply) {
                 if (alive.expired()) return;
                 if (reply) SetSocialLeaderboardFromServer(reply->leaderboardEntries);
                 m_requestState = LeaderboardRequestState::None;
             })
             .WithFailureCallback([this, alive](int32_t status, const std::string& message) {
                 if (alive.expired()) return;
                 LogError("GetSocialLeaderboardData Error " + std::to_string(status) + ": " + message, true);
                 m_requestState = LeaderboardRequestState::None;
             })
             .Build());
}

// Each path reports through onComplete, if one is given, except when the manager is destroyed
// before the reply. Refusals by an empty list or a shut gate are reported before this method
// returns.
void LeaderboardManager::ClaimFirstLeaguePrize(std::function<void(bool)> onComplete) {
    constexpr auto state = LeaderboardRequestState::WeeklyLeagueClaimPrize;
    if (m_unclaimedWeeklyResults.empty()) {
        LogError("ClaimFirstLeaguePrize Error. No prizes to claim!", false);
        if (onComplete) onComplete(false);
        return;
    }
    if (!GateAllows(state)) {
        if (onComplete) onComplete(false);
        return;
    }
    StartRequest(state, kClaimLeagueRewardEndPointCooldown);
    Log("ClaimFirstLeaguePrize");
    const WeeklyLeaguePendingPrize& prize = m_unclaimedWeeklyResults.front();
    // The IDs are copied because the stored prize list can be replaced by server data while the
    // claim is in flight.
    const std::string leagueId = prize.LeagueID;
    const std::string bucketId = prize.BucketID;
    Payload payload = Payload::object();
    payload["eventId"] = leagueId;
    payload["bucketId"] = bucketId;
    // Read when the claim is sent, before its reply can bring a promotion or relegation into the
    // session's division.
    const std::string sourceInfo = m_services.leagueSourceInfo ? m_services.leagueSourceInfo(CurrentDivision()) : "";
    auto context = ChangeContext::Builder()
                       .WithCurrencyIncreaseReason("League")
                       .WithCurrencyDecreaseReason("League")
                       .WithSource("League")
                       .WithSourceInfo(sourceInfo)
                       .Build();
    std::weak_ptr<bool> alive = m_alive;
    // The success callback, the failure callback and the dropped path below all need the same
    // function, so it is moved once into shared storage.
    auto done = std::make_shared<std::function<void(bool)>>(std::move(onComplete));
    auto request = Request<WeeklyLeaguePrizeDetailsResponse>::Builder(EndPoints::k_claimLeagueRewardEndPoint)
                       .WithPayload(std::move(payload))
                       .WithChangeContext(context)
                       .WithSuccessCallback(
                           [this, alive, leagueId, bucketId, done](const std::shared_ptr<WeeklyLeaguePrizeDetailsResponse>& reply) {
                               if (alive.expired()) return;
                               OnClaimLeaguePrize(reply, leagueId, bucketId, *done);
                           })
                       .WithFailureCallback([this, alive, done](int32_t status, const std::string& message) {
                           if (alive.expired()) return;
                           LogError("ClaimFirstLeaguePrize Error " + std::to_string(status) + ": " + message, false);
                           // The claim still counts as in flight during the callback.
                           if (*done) (*done)(false);
                           m_requestState = LeaderboardRequestState::None;
                       })
                       .Build();
    // Executes the request directly instead of through Send, which would release the gate but
    // could not tell the caller.
    IRequestHandler* handler = RequestHandlerOrGlobal(m_services.requestHandler);
    if (!request->Execute(handler)) {
        // Dropped: no callback will run, so the caller hears of it here.
        Log("request dropped: " + request->Url);
        if (*done) (*done)(false);
        m_requestState = LeaderboardRequestState::None;
    }
}

void LeaderboardManager::OnClaimLeaguePrize(const std::shared_ptr<WeeklyLeaguePrizeDetailsResponse>& reply,
                                            const std::string& leagueId, const std::string& bucketId,
                                            const std::function<void(bool)>& onComplete) {
    Log("onClaimLeaguePrize");
    // Removing the entry and the prize together keeps ComputePrizeState from waiting for, or
    // offering, a prize already claimed.
    m_weeklyLeaguePlayerData.erase(leagueId);
    std::erase_if(m_unclaimedWeeklyResults, [&](const WeeklyLeaguePendingPrize& p) { return p.LeagueID == leagueId; });
    // The prize definition is the division the league was played in; the profile the reply
    // carries already holds the division after a promotion or relegation, so the crate is taken
    // from the played division's brackets, not from the current division.
    m_prizeData = reply && reply->prizeDefinition ? std::make_shared<DivisionPrizeData>(*reply->prizeDefinition) : nullptr;
    // Without a prize definition in the reply this uses the current division's data, which is null
    // while no divisions are held.
    const DivisionPrizeData* played = m_prizeData ? m_prizeData.get() : GetCurrentDivisionData();
    static const WeeklyLeaguePrizeDetailsResponse k_empty{};
    // A null reply is replaced by an empty record, so a successful claim still yields a details
    // object and still ends in onComplete(true).
    m_claimedPrize = std::make_shared<WeeklyLeaguePrizeDetails>(reply ? *reply : k_empty, Identity(), played);
    if (m_services.leagueEnded) m_services.leagueEnded(*m_claimedPrize, bucketId, leagueId);
    // Here the gate opens before the callback, unlike on failure, so the callback finds no request
    // in flight. Another claim still has to wait out the claim cool-down.
    m_requestState = LeaderboardRequestState::None;
    if (onComplete) onComplete(true);
}

// ---- data from the server ----

void LeaderboardManager::SetDivisionDataFromServer(const base::WireRecordArray<DivisionDataDTO>& divisions) {
    Log("SetDivisionDataFromServer");
    m_divisions.clear();
    if (divisions) {
        for (const auto& record : *divisions) {
            if (record) m_divisions.emplace_back(*record);
        }
    }
    // The session's division numbers are used as positions in this list, so it must be in ID order
    // whatever order the server sent.
    std::stable_sort(m_divisions.begin(), m_divisions.end(), [](const DivisionData& a, const DivisionData& b) {
        return static_cast<int32_t>(a.DivisionID()) < static_cast<int32_t>(b.DivisionID());
    });
}

void LeaderboardManager::SetPendingLeaguePrizesFromServer(const base::WireRecordArray<WeeklyLeaguePendingPrizeDTO>& prizes) {
    Log("SetPendingLeaguePrizesFromServer");
    // The list is replaced, not merged, so a null list means that no prizes are pending.
    m_unclaimedWeeklyResults.clear();
    if (!prizes) return;
    for (const auto& record : *prizes) {
        if (!record) continue;
        if (!record->bucketId || record->bucketId->empty()) {
            LogWarning("WeeklyLeaguePendingPrize invalid data. Doesn't contain bucketId!");
            continue;
        }
        WeeklyLeaguePendingPrize prize(*record);
        // Copied because prize is moved from below while the ID is still needed afterwards.
        const std::string leagueId = prize.LeagueID;
        auto same = std::find_if(m_unclaimedWeeklyResults.begin(), m_unclaimedWeeklyResults.end(),
                                 [&](const WeeklyLeaguePendingPrize& p) { return p.LeagueID == leagueId; });
        if (same != m_unclaimedWeeklyResults.end()) {
            *same = std::move(prize);  // the backend sends one per league; a second replaces it in place
        } else {
            m_unclaimedWeeklyResults.push_back(std::move(prize));
        }
        if (m_weeklyLeague && m_weeklyLeague->LeagueID == leagueId) m_weeklyLeague->SetAwarded();
        // The prize has arrived, so the entry that stood for waiting on it goes. Left in place, it
        // would bring back PrizesExpected after the claim and restart the poll.
        m_weeklyLeaguePlayerData.erase(leagueId);
        TriggerLeaderboardChanged();
    }
}

void LeaderboardManager::SetWeeklyLeagueDataFromServer(const std::shared_ptr<WeeklyLeagueDTO>& record) {
    Log("SetWeeklyLeagueDataFromServer");
    // A reply without a league keeps the current one instead of clearing it.
    if (!record) return;
    m_weeklyLeague = std::make_shared<WeeklyLeague>(*record, Now());
    for (const DivisionPrizeData& prize : m_weeklyLeague->DivisionPrizes) {
        // Prizes are matched by Index() and reach only divisions already stored, so the division
        // list has to be set before the league for them to be applied.
        for (DivisionData& division : m_divisions) {
            if (division.Index() == prize.Index()) {
                division.ApplyDivisionPrizeData(prize);
                break;
            }
        }
    }
    TriggerLeaderboardChanged();
}

void LeaderboardManager::SetWeeklyLeaguePlayerDataFromServer(
    const std::shared_ptr<WeeklyLeaguePlayerDataDTO>& weeklyEventPlayerData,
    const base::WireRecordArray<WeeklyLeaguePlayerDataDTO>& allEventPlayerData) {
    Log("SetWeeklyLeaguePlayerDataFromServer");
    std::vector<std::shared_ptr<WeeklyLeaguePlayerDataDTO>> records;
    // A non-empty full list wins over the single record, which is used only when the list is
    // missing or empty.
    if (allEventPlayerData && !allEventPlayerData->empty()) {
        records = *allEventPlayerData;
    } else if (weeklyEventPlayerData) {
        records.push_back(weeklyEventPlayerData);
    } else {
        Log("Response has no weekly event player data");
        return;
    }
    for (const auto& record : records) {
        if (!record || base::TextOrEmpty(record->eventId).empty()) {
            Log("SetWeeklyLeaguePlayerDataFromServer - a weeklyPlayerData is null.");
            continue;
        }
        // A stored entry is never overwritten.
        m_weeklyLeaguePlayerData.try_emplace(base::TextOrEmpty(record->eventId), *record);
    }
    // Runs even when every record was skipped or already known; only a reply with no player data
    // at all returns earlier.
    if (m_services.leagueDataUpdated) m_services.leagueDataUpdated();
    TriggerLeaderboardChanged();
}

void LeaderboardManager::SetWeeklyLeagueLeaderboardFromServer(const base::WireRecordArray<LeaderboardEntryDTO>& entries) {
    Log("SetWeeklyLeagueLeaderboardFromServer");
    if (!entries) return;  // a reply without the list leaves the board as it was
    Leaderboard& board = Board(ELeaderboardType::League);
    // Cleared only once a new list is in hand, so the old rows stay readable while a refresh is in
    // flight.
    board.Reset();
    const LeaderboardPlayerIdentity identity = Identity();
    for (const auto& record : *entries) {
        if (record) board.AddEntry(LeaderboardEntry::MakeLeaderboardEntry(*record, identity));
    }
    board.Sort();
    TriggerLeaderboardChanged();
}

void LeaderboardManager::SetSocialLeaderboardFromServer(const base::WireRecordArray<LeaderboardEntryDTO>& entries) {
    Log("SetSocialLeaderboardFromServer");
    // Adds to the board without resetting it, because GetSocialLeaderboardData has already cleared
    // it and put in the player's own row.
    Leaderboard& board = Board(ELeaderboardType::Friends);
    const LeaderboardPlayerIdentity identity = Identity();
    if (entries) {
        for (const auto& record : *entries) {
            if (record) board.AddEntry(LeaderboardEntry::MakeSocialLeaderboardEntry(*record, identity));
        }
    }
    board.Sort();
    // Has to follow the sort, as the player's place depends on the final order of the rows.
    board.UpdatePlayerPosition();
    if (m_services.routeEvent) m_services.routeEvent(k_socialLeaderboardDataChanged);
}

// ---- race count ----

base::DateTime LeaderboardManager::LeagueWeekStart(base::DateTime utcNow) {
    const int32_t day = static_cast<int32_t>(utcNow.DayOfWeek());
    // Counts the days back to Monday, with Sunday as 0. Monday gives (1 + 6) % 7 = 0, Wednesday (3
    // + 6) % 7 = 2 and Sunday (0 + 6) % 7 = 6, so Sunday closes the week instead of opening it.
    return utcNow.Date().AddDays(-static_cast<double>((day + 6) % 7));
}

void LeaderboardManager::LeagueRaceCompleted() {
    Save* save = m_services.currentSave ? m_services.currentSave() : nullptr;
    if (save == nullptr) return;
    // The server's clock, not the device's: a device set a day wrong must not move the week.
    const base::DateTime now = Now();
    // The old stamp must be compared before it is overwritten below. If the last race was on
    // Sunday and this one is on Monday, the stamp lies before the week start, so the count drops
    // to 0 and becomes 1. A stamp exactly at the week start belongs to the new week and keeps the
    // count.
    if (save->m_lastLeagueRaceCountUpdate < LeagueWeekStart(now)) save->m_leagueRaceCount = 0;
    save->m_leagueRaceCount += 1;
    save->m_lastLeagueRaceCountUpdate = now;
    if (m_services.writeSave) m_services.writeSave();
}

}  // namespace pitlune
