/*
 * Requests the sync reply and spreads it over the receivers, with m_isSyncing keeping syncs from
 * overlapping. SyncServer calls Send at once or first runs a coroutine that waits for the path to
 * be free; the outcome then reaches OnSyncSuccess or OnSyncFailure, and both clear m_isSyncing so
 * a later sync can start. On success ApplySteps runs the receivers in the order written, then come
 * the data platform session and OnSyncComplete. m_isReady follows its own path: SyncServer clears
 * it, and ApplyReadiness sets it, or GameReady does once a refresh has completed.
 * SessionStateSyncReceiver, at the end, forwards the session steps to a SessionState.
 */
#include "backend/sync/SyncManager.h"

#include "app/GameEventCode.h"
#include "backend/request/EndPoints.h"
#include "backend/sync/SessionState.h"
#include "base/Exceptions.h"
#include "engine/Engine.h"
#include "foundation/EventRouter.h"
#include "foundation/QZStaticCoroutine.h"
#include "foundation/logging/QZLogUtil.h"

#include <exception>
#include <optional>
#include <utility>

namespace pitlune {

namespace {

constexpr std::string_view kSyncManagerSection = SyncManager::k_logSectionName;

// The receiver a step needs; a missing one fails that step only.
template <class T>
T& Need(const std::shared_ptr<T>& receiver, std::string_view name) {
    // Throws instead of returning null, so callers can chain a call on the result; the Guarded
    // around the step turns the exception into a log line.
    if (!receiver) throw base::InvalidOperationException("The sync has no " + std::string(name) + " receiver.");
    return *receiver;
}

// Runs one step; an exception is logged under the step's name and the sync goes on.
template <class F>
void Guarded(std::string_view step, F&& body) {
    // The body runs before Guarded returns, so the step lambdas may capture the reply and locals
    // by reference.
    try {
        body();
    } catch (const std::exception& error) {
        QZLogUtil::LogError(kSyncManagerSection, "OnSyncSuccess: the step \"" + std::string(step) + "\" failed (" + error.what() +
                                          "); going on with the next step.");
    } catch (...) {
        // Catches what does not derive from std::exception, which would otherwise leave through
        // OnSyncSuccess and skip the remaining steps.
        QZLogUtil::LogError(kSyncManagerSection, "OnSyncSuccess: the step \"" + std::string(step) +
                                          "\" failed with an unknown error; going on with the next step.");
    }
}

}  // namespace

// A null router is replaced here, but a null handler is kept as null and resolved in Send. m_self
// is a shared cell holding this object's address, so the object must stay where it was built.
SyncManager::SyncManager(SyncReceivers receivers, PathBusyQuery pathBusy, IRequestHandler* handler, EventRouter* router,
                         SyncManagerSettings settings)
    : m_receivers(std::move(receivers)),
      m_pathBusy(std::move(pathBusy)),
      m_handler(handler),
      m_router(router != nullptr ? router : &EventRouter::Global()),
      m_settings(settings),
      m_self(std::make_shared<SyncManager*>(this)) {}

// The cell is nulled first so that reply callbacks find no manager; then the waiting coroutine is
// stopped, because its body uses this object's members on every frame.
SyncManager::~SyncManager() {
    *m_self = nullptr;
    StopWaiting();
}

void SyncManager::StopWaiting() {
    // Stop is called only when a wait was started and a coroutine host exists; the handle is
    // cleared in either case.
    if (!m_wait.IsEmpty() && QZStaticCoroutine::Existing() != nullptr) QZStaticCoroutine::Stop(m_wait);
    m_wait = {};
}

void SyncManager::SyncServer() {
    // Returns before m_isReady is touched, so a repeated call during a sync changes nothing.
    if (m_isSyncing) return;
    m_isReady = false;
    QZLogUtil::Log(kSyncManagerSection, "Sync Server");
    // Must be set before the wait or Send: Send can fail before it returns, and OnSyncFailure then
    // clears the flag. Set afterwards, it would stay true and block every later sync.
    m_isSyncing = true;
    // An empty query is skipped here, since calling an empty std::function throws. The coroutine
    // therefore starts only with a usable query and calls it unchecked.
    if (m_pathBusy && m_pathBusy(EndPoints::k_sync.Url())) {
        QZLogUtil::Log(kSyncManagerSection, "A request to " + EndPoints::k_sync.Url() + " is under way; the sync waits for it to end.");
        m_wait = QZStaticCoroutine::Start(WaitForPathThenSend());
        return;
    }
    Send();
}

kiln::Task SyncManager::WaitForPathThenSend() {
    double waited = 0.0;
    while (m_pathBusy(EndPoints::k_sync.Url())) {
        // The limit is tested only while the path is still busy, and must be exceeded, not just
        // reached. With a limit of 120 and frames of 0.5 s, 240 frames give exactly 120.0 and the
        // wait goes on; one more gives 120.5 and the sync fails, unless the path has become free
        // by then, in which case it is sent.
        if (waited > m_settings.requestWaitLimitSeconds) {
            // Cleared before the failure is routed: a listener may call SyncServer again and store
            // a new wait, which clearing afterwards would lose.
            m_wait = {};
            OnSyncFailure(k_statusNotSent, "Another request to " + EndPoints::k_sync.Url() +
                                               " did not end in time; the sync was not sent.");
            co_return;
        }
        co_await kiln::WaitForNextFrame();
        waited += kiln::UnscaledFrameSeconds();
    }
    // The wait is over, so the handle is dropped before Send, whose failure path can also lead to
    // a new SyncServer call.
    m_wait = {};
    Send();
}

void SyncManager::Send() {
    // The callbacks hold the cell weakly and never capture this. They check twice: the lock fails
    // once the cell is gone, and a null inside it means the destructor has begun while something
    // else still held the cell.
    std::weak_ptr<SyncManager*> self = m_self;
    auto request = Request<SyncResponse>::Builder(EndPoints::k_sync)
                       .WithQuietRequest(true)
                       .WithSuccessCallback([self](const std::shared_ptr<SyncResponse>& reply) {
                           const auto live = self.lock();
                           if (!live || *live == nullptr) return;
                           // A success without a body ends as a failure with status -1, which
                           // keeps it apart from k_statusNotSent (0).
                           if (!reply) {
                               (*live)->OnSyncFailure(-1, "The sync reply is empty.");
                               return;
                           }
                           (*live)->OnSyncSuccess(*reply);
                       })
                       .WithFailureCallback([self](int32_t status, const std::string& message) {
                           const auto live = self.lock();
                           if (live && *live != nullptr) (*live)->OnSyncFailure(status, message);
                       })
                       .Build();
    IRequestHandler* handler = m_handler != nullptr ? m_handler : RequestHandlerWrapper::GlobalRequestHandler;
    // A refusal is reported as a failure so that m_isSyncing is cleared; otherwise no later sync
    // could start.
    if (!request->Execute(handler)) {
        OnSyncFailure(k_statusNotSent, "The request handler refused the sync request.");
    }
}

void SyncManager::OnSyncSuccess(const SyncResponse& reply) {
    QZLogUtil::Log(kSyncManagerSection, "OnSyncSuccess, update data across the game...");
    // Both flags change before the first step, so code called from a step already sees HasSynced
    // true and IsSyncing false.
    m_hasSynced = true;
    m_isSyncing = false;
    ApplySteps(reply);
    QZLogUtil::Log(kSyncManagerSection, "OnSyncSuccess done");
    Guarded("data platform session", [&] { StartDataPlatformSession(reply); });
    // Comes last so that listeners find the steps already run. It does not imply IsReady, which
    // can still be false while expired race-weekend records are refreshed.
    Guarded("sync complete event", [&] { OnSyncComplete.Invoke(); });
}

// Each receiver call has its own guard, so a failure costs that step alone. Keep the order when
// adding steps: some of them read what an earlier one stored.
void SyncManager::ApplySteps(const SyncResponse& reply) {
    SyncReceivers& r = m_receivers;
    Guarded("remote config", [&] { Need(r.remoteConfig, "remote config").SetFromSyncResponse(reply.configVars); });
    Guarded("simulation data", [&] { Need(r.simData, "simulation data").SetAiTrackLoadoutFeatureFlagFromServer(reply.configVars); });
    Guarded("season schedule", [&] {
        Need(r.seasonSchedule, "season schedule").SetFromSyncResponse(reply.currentSeason, reply.nextSeason);
    });
    Guarded("season score", [&] {
        Need(r.seasonScoreCalculator, "season score").SetFromSyncResponse(reply.currentSeason, reply.nextSeason);
    });
    Guarded("cards", [&] { Need(r.cards, "cards").SetDeckFromServer(reply.deck); });
    Guarded("crates", [&] { Need(r.crates, "crates").SetRecordsFromServer(reply.crates); });
    Guarded("first-run flags", [&] { Need(r.ftue, "first-run").SetFlagsFromServer(reply.ftueProgress); });
    Guarded("easy races", [&] { Need(r.easyRaces, "easy races").UpdateEasyRacesStateFromServer(reply.ftueProgress); });
    Guarded("spinner", [&] { Need(r.spinner, "spinner").ParseSpinnerValuesFromResponse(reply.spinnerInfo); });
    Guarded("league prizes", [&] {
        Need(r.leaderboards, "leaderboards").SetPendingLeaguePrizesFromServer(reply.pendingEventPrizes);
    });
    Guarded("weekly league", [&] { Need(r.leaderboards, "leaderboards").SetWeeklyLeagueDataFromServer(reply.weeklyEvent); });
    Guarded("weekly league player", [&] {
        Need(r.leaderboards, "leaderboards")
            .SetWeeklyLeaguePlayerDataFromServer(reply.weeklyEventPlayerData, reply.allEventPlayerData);
    });
    Guarded("rewarded ads", [&] { Need(r.rewardedAds, "rewarded ads").OnReceivedAdConfigAndUserProgress(reply.rewardedAd); });
    Guarded("grand slam", [&] {
        Need(r.grandSlam, "grand slam").SetDatesAndQualificationStateFromServer(reply.configVars, reply.grandSlamInfo);
    });
    Guarded("liveries", [&] { Need(r.liveries, "liveries").SetUpLiveriesFromServer(reply.liveryInfo); });
    ApplyOffers(reply);
    Guarded("race weekends", [&] { Need(r.raceWeekends, "race weekends").SetRaceWeekendDataFromServer(reply.gpEvents); });
    Guarded("race weekend player data", [&] {
        Need(r.raceWeekends, "race weekends").SetRaceWeekendPlayerDataFromServer(reply.gpEventPlayerDataArray);
    });
    // Must follow both race-weekend steps, because it asks that receiver whether the player
    // records it was just given have expired.
    ApplyReadiness();
    // Needs two receivers: a missing session fails this step as well, since the season is read
    // from it.
    Guarded("medals", [&] {
        Need(r.medals, "medals")
            .ProcessResponse(reply.medals, reply.pastThreeEventIds, reply.pastThreeEventThemes,
                             Need(r.session, "session").UserSeason());
    });
    Guarded("trade-in time", [&] { Need(r.session, "session").SetNextAssetsTradeTimestamp(reply.tradeInResetTime); });
    Guarded("pit pass", [&] {
        if (r.pitPass) r.pitPass->ProcessPitPassServerResponse(reply.pitPass);
    });
    ApplyClubs(reply);
    // The unlock number becomes a bool: 0 gives false, 1 or 3 gives true.
    Guarded("sprint races", [&] {
        if (r.sprintRaces) r.sprintRaces->ParseSync(reply.sprintRaceInfo, reply.sprintRacesUnlocked > 0);
    });
    // Needs the flag, the receiver and the record together; if one is absent the step does nothing
    // and logs nothing.
    Guarded("creator code", [&] {
        if (FlagOn("DevadCreatorRegistrationEnabled") && r.devad && reply.devad) r.devad->SetModelFromDTO(reply.devad);
    });
    Guarded("power-ups", [&] { Need(r.powerUps, "power-ups").HandleSyncResponse(reply.powerUpEffects); });
    Guarded("objectives", [&] { Need(r.objectives, "objectives").HandleSyncResponse(reply.objectivesSync); });
    Guarded("crate record queue", [&] { Need(r.crateQueue, "crate record queue").HandleSync(); });
    ApplyCollectionMilestones(reply);
    Guarded("club tournament", [&] {
        if (r.clubTournaments && reply.clubTournamentInfo) r.clubTournaments->ParseTournament(reply.clubTournamentInfo);
    });
    Guarded("legendary drivers", [&] {
        Need(r.session, "session").UpdateWinsRemainingCounter(reply.winsRemainingToUnlockLegendaryDrivers);
    });
    Guarded("feature races", [&] { Need(r.featureRaces, "feature races").SetContentFromServerSync(reply.featureRaces); });
}

void SyncManager::ApplyOffers(const SyncResponse& reply) {
    ISyncOffers* offers = m_receivers.offers.get();
    // Guarded apart from the next step, so the seen marks are still handled when the replacement
    // throws. With no offers receiver both steps log a failure.
    Guarded("offers", [&] { Need(m_receivers.offers, "offers").ReplaceOffersFromServer(reply.offerReceipts, reply.offers); });
    Guarded("driver-unlock offers", [&] {
        if (offers == nullptr) throw base::InvalidOperationException("The sync has no offers receiver.");
        // Several driver-unlock offers at once are all marked seen; a single one keeps its state.
        const std::vector<std::string> ids = offers->GetCurrentOfferIds(SyncOfferFilter::DriverUnlockOffers);
        // One id returns here untouched; with three ids, all three are marked. The ids are held in
        // a local vector, so marking an offer cannot disturb the loop.
        if (ids.size() < 2) return;
        for (const std::string& id : ids) offers->MarkOfferSeen(id);
    });
}

void SyncManager::ApplyReadiness() {
    // Becomes true only as the last act of the guarded body. If the receiver is missing, or the
    // query or Subscribe throws, it stays false and the fallback below sets m_isReady, even where
    // the body had already set it to false.
    bool decided = false;
    Guarded("readiness", [&] {
        ISyncRaceWeekends& weekends = Need(m_receivers.raceWeekends, "race weekends");
        if (weekends.HasExpiredPlayerData()) {
            m_isReady = false;
            // From here readiness depends on the event: GameReady sets the flag and then
            // unsubscribes, so one refresh is enough.
            m_gameReadyHandle = weekends.OnPlayerEventDataRefreshCompleted().Subscribe([this] { GameReady(); });
        } else {
            m_isReady = true;
        }
        decided = true;
    });
    // Without an answer from the race-weekend manager nothing can be waited for.
    if (!decided) m_isReady = true;
}

void SyncManager::GameReady() {
    m_isReady = true;
    m_gameReadyHandle.Unsubscribe();
}

void SyncManager::ApplyClubs(const SyncResponse& reply) {
    SyncReceivers& r = m_receivers;
    // Without a clubs receiver the club chat is skipped too, even if a chat receiver is present.
    if (!r.clubs) return;
    bool enabled = false;
    // enabled starts as false, so a flag lookup that throws is logged and then treated as clubs
    // being off.
    Guarded("clubs flag", [&] { enabled = FlagOn("ClubsEnabled"); });
    if (!enabled) return;
    Guarded("clubs config", [&] { r.clubs->ReceiveClubsConfig(reply.clubsConfig); });
    Guarded("club", [&] { r.clubs->ProcessClubServerResponse(reply.club); });
    Guarded("club chat", [&] {
        if (r.clubChat) r.clubChat->ParseSyncResponse(reply.chatAvailable, reply.maxMessageLength, reply.clubChatPlayerData);
    });
}

void SyncManager::ApplyCollectionMilestones(const SyncResponse& reply) {
    ISyncCollectionMilestones* milestones = m_receivers.collectionMilestones.get();
    if (milestones == nullptr) return;
    // The season is -1 when the reply has no current season or that season has no index; an index
    // of 7 is passed on as 7. The setup and points cache steps get the same value.
    const int32_t season = reply.currentSeason && reply.currentSeason->index ? *reply.currentSeason->index : -1;
    Guarded("collection milestones", [&] { milestones->SetupMilestonesForCurrentSeason(season); });
    Guarded("collection player data", [&] { milestones->SetPlayerData(reply.collectionMilestonePlayerData); });
    Guarded("collection points", [&] { milestones->SetUpCollectionPointsCacheForSeason(season); });
}

void SyncManager::StartDataPlatformSession(const SyncResponse& reply) {
    ISyncAnalytics& analytics = Need(m_receivers.analytics, "analytics");
    // Thrown to the guard in OnSyncSuccess: no session is started, but OnSyncComplete is still
    // raised.
    if (!reply.user) throw base::InvalidOperationException("The sync reply has no user profile.");
    const QZUserAppProfile& user = *reply.user;
    std::string ageRange = "N/A";
    if (m_receivers.consent) {
        if (auto group = m_receivers.consent->AgeGroupText()) ageRange = *group;
    }
    // Compares the two dates as received, before any parsing: a player counts as new when the
    // previous login equals the registration.
    const bool isNew = user.registrationDate == user.previousLoginDate;
    // A registration date that does not read as a date costs the session its registration time
    // only (sent as 0 and logged): the data platform still hears the login.
    const std::string registrationText = user.registrationDate.value_or(std::string());
    const std::optional<base::DateTime> registration = base::DateTime::TryParseIso(registrationText);
    if (!registration) {
        QZLogUtil::LogError(kSyncManagerSection, "The synced profile's registration date \"" + registrationText +
                                          "\" is not a date; the data platform's session starts with registration time 0.");
    }
    // Converted to universal time first, so the milliseconds are counted from the Unix epoch in
    // UTC.
    const int64_t registered = registration ? registration->ToUniversalTime().ToUnixTimeMilliseconds() : 0;
    analytics.KDPStartSession(user.quarnId.value_or(std::string()), registered, isNew, ageRange);
}

// Without a flags receiver the check stops at the first operand and gives false.
bool SyncManager::FlagOn(std::string_view flag) const {
    return m_receivers.featureFlags && m_receivers.featureFlags->IsFeatureEnabled(flag);
}

void SyncManager::OnSyncFailure(int32_t status, const std::string& message) {
    // Cleared before the event is routed, so a listener may call SyncServer at once. m_hasSynced
    // is left alone: after an earlier success it stays true even though this sync failed.
    m_isSyncing = false;
    QZLogUtil::Log(kSyncManagerSection, "OnSyncFailure. Status=" + std::to_string(status) + ", stopping boot...");
    m_router->RouteEvent(GameEventCode::Network_RequestFailed,
                         std::vector<EventParameter>{status, message, EndPoints::k_sync.Url()});
}

SessionState& SessionStateSyncReceiver::State() const {
    SessionState* state = m_state ? m_state() : nullptr;
    // The provider is asked on every call and its pointer is not kept, so a replaced state is
    // picked up. A missing provider or a null state throws, and during a sync this fails only the
    // step that asked.
    if (state == nullptr) throw base::InvalidOperationException("There is no session state.");
    return *state;
}

int32_t SessionStateSyncReceiver::UserSeason() const { return State().UserSeason; }

void SessionStateSyncReceiver::SetNextAssetsTradeTimestamp(base::DateTime tradeInResetTime) {
    State().NextAssetsTradeTimestamp = tradeInResetTime;
}

void SessionStateSyncReceiver::UpdateWinsRemainingCounter(int32_t winsRemainingToUnlock) {
    State().UpdateWinsRemainingCounter(winsRemainingToUnlock);
}

}  // namespace pitlune
