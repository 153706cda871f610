/*
 * Keeps the client's copy of the club tournament current and carries prize claims through to their
 * analytics. A server section becomes a new event model in ParseTournament, and SetEventModel then
 * refreshes the saved model, sets the start and end timers and routes the change. Sync callers are
 * stacked in m_syncCallbacks, so one reply, after a cool-down if needed, answers them together.
 * Timers and network replies reach the manager through the shared m_alive pointer, which the
 * destructor empties. The wrapper forwards calls to the real manager or the dummy, and disposes
 * the old one before it switches.
 */
#include "pitlune_config/DebugTools.h"

#include "features/club_chat/tournaments/ClubTournamentManager.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"
#include "wire/core/messages/ChangeContext.h"

namespace QZ::ClubTournaments {

#ifdef PITLUNE_DEBUG_TOOLS
// The header only declares these two, so code that uses them must sit under the same macro or the
// build without debug tools fails to link.
const PostEndpoint ClubTournamentEndpoints::DebugRegister{"debug/api/game/clubtournaments/register"};
const PostEndpoint ClubTournamentEndpoints::DebugAddPendingResult{"debug/api/game/clubtournaments/addpendingresult"};
#endif

namespace {
constexpr const char* kClubTournamentManagerSection = ClubTournamentManagerImpl::k_logSectionName;

// Waits the given game time once, then runs the action once.
kiln::Task MakeDelayedEventCoroutine(float secondsToWait, std::function<void()> onTriggered) {
    // The action was taken by value, so it lives in the coroutine's frame for the whole wait and
    // does not depend on the caller's scope.
    co_await kiln::WaitForSeconds(secondsToWait);
    onTriggered();
}

// Gives a negative number for a moment already past; both callers ask only after finding that now
// is before the moment.
float SecondsUntil(base::DateTime moment, base::DateTime now) {
    return static_cast<float>((moment - now).TotalSeconds());
}
}  // namespace

// Any value other than ClubTournamentClubReward gets the player reward's name, so a new source
// needs its own branch here.
const char* RewardSourceName(ClubTournamentRewardSource source) {
    return source == ClubTournamentRewardSource::ClubTournamentClubReward ? "ClubTournamentClubReward"
                                                                          : "ClubTournamentPlayerReward";
}

// Sends the claim with the event id as its only payload field. The change context labels the
// currency changes of this request, in both directions, as coming from the tournament. The result
// tells whether the request was accepted for sending, not whether the claim succeeded.
bool ClubTournamentNetworkHandler::ClaimPrizes(
    const base::Guid& eventId, std::function<void(const std::shared_ptr<ClubTournamentClaimPrizeResponse>&)> ok,
    Failure fail) {
    Payload body = Payload::object();
    body["eventId"] = eventId.ToString();
    auto context = ChangeContext::Builder()
                       .WithCurrencyIncreaseReason("ClubTournament")
                       .WithCurrencyDecreaseReason("ClubTournament")
                       .WithSource("ClubTournament")
                       .WithSourceInfo("ClubTournament")
                       .Build();
    auto request = Request<ClubTournamentClaimPrizeResponse>::Builder(ClubTournamentEndpoints::ClaimPrize)
                       .WithPayload(std::move(body))
                       .WithChangeContext(std::move(context))
                       .WithSuccessCallback(std::move(ok))
                       .WithFailureCallback(std::move(fail))
                       .Build();
    // The global handler is looked up at the time of the call, so a handler installed after this
    // object was built is still used when none was injected.
    return request->Execute(m_handler ? m_handler : RequestHandlerWrapper::GlobalRequestHandler);
}

bool ClubTournamentNetworkHandler::Sync(std::function<void(const std::shared_ptr<ClubTournamentSyncResponse>&)> ok,
                                        Failure fail) {
    // The sync carries neither a payload nor a change context, unlike the claim.
    auto request = Request<ClubTournamentSyncResponse>::Builder(ClubTournamentEndpoints::Sync)
                       .WithSuccessCallback(std::move(ok))
                       .WithFailureCallback(std::move(fail))
                       .Build();
    return request->Execute(m_handler ? m_handler : RequestHandlerWrapper::GlobalRequestHandler);
}

std::shared_ptr<ClubTournamentClaimPrizeInfoModel> ClubTournamentClaimPrizeInfoModelFactory::Make(
    const ClubTournamentClaimPrizeResponse& response) {
    auto model = std::make_shared<ClubTournamentClaimPrizeInfoModel>();
    // The pending result, the prize definition and the ranked entry are dereferenced, so each is
    // tested first. The lists and the status need no test: an empty list in the reply simply gives
    // an empty list here.
    if (response.pendingUserResult) {
        model->PendingUserResult = std::make_shared<ClubTournamentMemberResultModel>(*response.pendingUserResult);
    }
    if (response.prizeDefinition) {
        model->PrizeDefinition = std::make_shared<const ClubTournamentDivisionPrizeModel>(
            *response.prizeDefinition, SectionLogger("ClubTournamentDivisionPrizeModel"));
    }
    model->Rewards = RewardsFrom(response.rewards);
    model->CrateRewards = Items(response.crateRewards);
    model->CardRecords = Items(response.cardRecords);
    model->PrizeStatus = response.prizeStatus;
    model->ClubLeaderboard = ModelsFrom<ClubTournamentClubLeaderboardEntryModel>(response.clubLeaderboardEntries);
    model->MemberLeaderboard = ModelsFrom<ClubTournamentMemberLeaderboardEntryModel>(response.memberLeaderboardEntries);
    model->GlobalLeaderboard = ModelsFrom<ClubTournamentGlobalLeaderboardEntryModel>(response.globalLeaderboardEntries);
    if (response.rankedGlobalLeaderboardEntry) {
        model->RankedGlobalLeaderboardEntry =
            std::make_shared<ClubTournamentRankedGlobalLeaderboardEntryModel>(*response.rankedGlobalLeaderboardEntry);
    }
    return model;
}

// m_alive holds the address of this manager in a shared cell. Each delayed callback that needs the
// manager keeps a copy of the cell instead of a bare this, and checks its content before use.
ClubTournamentManagerImpl::ClubTournamentManagerImpl(ClubTournamentServices services)
    : m_services(std::move(services)), m_alive(std::make_shared<ClubTournamentManagerImpl*>(this)) {}

ClubTournamentManagerImpl::~ClubTournamentManagerImpl() {
    // Stopping the routines does not cover a request still in flight. Its callbacks hold their own
    // copy of m_alive, so the cell must be emptied as well for a late reply to find no manager.
    Cancel(m_startRoutine);
    Cancel(m_endRoutine);
    Cancel(m_syncRoutine);
    *m_alive = nullptr;
}

void ClubTournamentManagerImpl::Route(ClubTournamentEventCode code, bool flag) const {
    if (m_services.route) m_services.route(code, m_eventModel, flag);
}

// Stops the routine if there is one and empties the handle in every case. The empty handle matters
// by itself, since CallSync reads a set m_syncRoutine as a sync already on its way.
void ClubTournamentManagerImpl::Cancel(std::optional<kiln::Coroutine>& handle) {
    if (handle && m_services.scheduler) m_services.scheduler->Stop(*handle);
    handle.reset();
}

std::optional<ClubTournamentPersistentModel> ClubTournamentManagerImpl::PersistentModel() const {
    return m_services.loadPersistentModel ? m_services.loadPersistentModel() : std::nullopt;
}

void ClubTournamentManagerImpl::SetPersistentModel(const std::optional<ClubTournamentPersistentModel>& model) {
    if (m_services.storePersistentModel) m_services.storePersistentModel(model);
}

void ClubTournamentManagerImpl::SavePersistentModel() {
    if (m_services.savePersistentModel) m_services.savePersistentModel();
}

// The old timers go first, because they belong to the dates of the previous model. The new model
// must be in place before RefreshPersistentModel, which reads m_eventModel. A null model is
// accepted: it clears the saved model, sets no timers and is still routed.
void ClubTournamentManagerImpl::SetEventModel(std::shared_ptr<ClubTournamentInfoModel> model) {
    Cancel(m_startRoutine);
    Cancel(m_endRoutine);
    m_eventModel = std::move(model);
    RefreshPersistentModel();
    if (m_eventModel && m_eventModel->ClubTournament) {
        // Each timer is set only if its date lies ahead. For a model that arrives in the middle of
        // an event, the start is skipped and only the end is scheduled.
        Schedule(m_startRoutine, m_eventModel->ClubTournament->StartDate, true);
        Schedule(m_endRoutine, m_eventModel->ClubTournament->EndDate, false);
    }
    const bool named = m_eventModel && m_eventModel->ClubTournament;
    QZLogUtil::Log(kClubTournamentManagerSection, "Event model changed. Event: " + (named ? m_eventModel->ClubTournament->Id.ToString() : "None"));
    Route(ClubTournamentEventCode::EventInfoModelChanged);
}

void ClubTournamentManagerImpl::RefreshPersistentModel() {
    // Without a tournament and the player's data in it there is nothing the saved values could
    // belong to, so they are cleared.
    if (!m_eventModel || !m_eventModel->ClubTournament || !m_eventModel->ClubTournamentData) {
        SetPersistentModel(std::nullopt);
        return;
    }
    const bool inClub = m_services.isUserInClub && m_services.isUserInClub();
    // Outside a club the id is the default Guid. The validity check below gets nullopt in that
    // case, while a newly stored model gets the default Guid.
    const base::Guid clubId = inClub && m_services.clubId ? m_services.clubId() : base::Guid();
    const auto saved = PersistentModel();
    // A saved model that still fits is left alone, so repeated syncs of the same event do not
    // reset what it has recorded. Otherwise a new one is stored for this event, club, bucket and
    // division, with its last two values at 0.
    if (saved && saved->IsModelValidForEvent(m_eventModel.get(), inClub ? std::optional(clubId) : std::nullopt)) return;
    SetPersistentModel(ClubTournamentPersistentModel{m_eventModel->ClubTournament->Id, clubId,
                                                     m_eventModel->ClubTournamentData->BucketId,
                                                     m_eventModel->BucketDivisionIndex, 0, 0});
}

// Replaces the routine behind the handle with one that fires at the given moment. With now at
// 09:58:30 and the moment at 10:00:00 it waits 90 seconds. If the moment is now or past, or there
// is no scheduler, the handle stays empty and nothing fires.
void ClubTournamentManagerImpl::Schedule(std::optional<kiln::Coroutine>& handle, base::DateTime moment, bool start) {
    Cancel(handle);
    const auto now = Now();
    if (!(now < moment) || !m_services.scheduler) return;
    auto alive = m_alive;
    auto fire = [alive, start] {
        if (ClubTournamentManagerImpl* self = *alive) start ? self->OnEventStarted() : self->OnEventEnded();
    };
    handle = m_services.scheduler->Start(MakeDelayedEventCoroutine(SecondsUntil(moment, now), fire));
    QZLogUtil::Log(kClubTournamentManagerSection, base::Format(start ? "Scheduled event start at: {0}." : "Scheduled event end at: {0}.", moment));
}

void ClubTournamentManagerImpl::OnEventStarted() {
    // This runs inside the routine itself, which is about to finish, so the handle is only dropped
    // and not stopped.
    m_startRoutine.reset();
    Route(ClubTournamentEventCode::EventInfoModelChanged);
}

void ClubTournamentManagerImpl::OnEventEnded() {
    m_endRoutine.reset();
    // At the end the current data becomes the single entry of AllEventData. It must be stored
    // there before the reset, or the model would lose it. The tournament itself stays in the
    // model, so screens can still tell which event ended.
    if (m_eventModel && m_eventModel->ClubTournamentData) {
        m_eventModel->AllEventData = {m_eventModel->ClubTournamentData};
        m_eventModel->ClubTournamentData.reset();
    }
    Route(ClubTournamentEventCode::EventInfoModelChanged);
}

void ClubTournamentManagerImpl::ParseTournament(const ClubTournamentInfoDTO& info) {
    // A section from any source restarts the cool-down: one that arrives with a club join at
    // 12:00:00 holds back an ordinary sync until 12:00:30.
    NextSyncTimestamp = Now().AddSeconds(s_syncCooldownSeconds);
    auto model = std::make_shared<ClubTournamentInfoModel>(m_services.time, SectionLogger("ClubTournamentInfoModel"),
                                                           m_services.infoServices);
    model->SetData(info);
    SetEventModel(std::move(model));
}

// Sends now, waits for the cool-down, or joins a sync already scheduled. Outside a club the
// failure callback runs at once and nothing is stacked.
void ClubTournamentManagerImpl::CallSync(Done onSuccess, Done onFailure) {
    if (!(m_services.isUserInClub && m_services.isUserInClub())) {
        QZLogUtil::Log(kClubTournamentManagerSection, "Can't sync club tournament because user is not in a club");
        if (onFailure) onFailure();
        return;
    }
    // The callbacks are stacked before sending, because SendSync may be refused on the spot and
    // then answers from this stack.
    m_syncCallbacks.emplace_back(std::move(onSuccess), std::move(onFailure));
    const auto now = Now();
    if (!(now < NextSyncTimestamp) && !m_syncRoutine) {
        SendSync();
        return;
    }
    // The handle stays set while a delayed sync waits and while its request is in flight. Callers
    // in that time need only their place on the stack.
    if (m_syncRoutine) {
        QZLogUtil::Log(kClubTournamentManagerSection, base::Format("Sync already scheduled. Scheduled at {0}", NextSyncTimestamp));
        return;
    }
    auto alive = m_alive;
    // With NextSyncTimestamp at 12:00:30 and now at 12:00:10, the routine sends after 20 seconds.
    m_syncRoutine = m_services.scheduler->Start(MakeDelayedEventCoroutine(SecondsUntil(NextSyncTimestamp, now), [alive] {
        if (*alive) (*alive)->SendSync();
    }));
    QZLogUtil::Log(kClubTournamentManagerSection, base::Format("Sync endpoint is on cooldown. Scheduled sync at: {0}.", NextSyncTimestamp));
}

void ClubTournamentManagerImpl::CallImmediateSync(Done onSuccess, Done onFailure) {
    // Moving the timestamp to now and dropping the waiting routine meets both conditions under
    // which CallSync sends at once. Callers who waited for the dropped routine stay on the stack
    // and share this reply. If a request is already in flight no second one goes out, and its
    // reply answers this caller too.
    NextSyncTimestamp = Now();
    Cancel(m_syncRoutine);
    CallSync(std::move(onSuccess), std::move(onFailure));
}

// One sync at a time: the reply to the one in flight answers every caller stacked meanwhile.
void ClubTournamentManagerImpl::SendSync() {
    if (m_syncInFlight || !m_services.network) return;
    m_syncInFlight = true;
    auto alive = m_alive;
    const bool queued = m_services.network->Sync(
        [alive](const std::shared_ptr<ClubTournamentSyncResponse>& reply) {
            ClubTournamentManagerImpl* self = *alive;
            if (!self) return;
            // The model is replaced before the callers are answered, so their success callbacks
            // read the new data. A reply without a section counts as a success too and leaves the
            // model as it was.
            if (reply && reply->clubTournamentInfo) self->ParseTournament(*reply->clubTournamentInfo);
            const auto data = self->m_eventModel ? self->m_eventModel->ClubTournamentData : nullptr;
            QZLogUtil::Log(kClubTournamentManagerSection, "Successfully synced club tournament. Bucket: " +
                                         (data ? data->BucketId.ToString() : std::string("None")) + ".");
            self->AnswerSyncs(true);
        },
        [alive](int32_t status, const std::string& message) {
            ClubTournamentManagerImpl* self = *alive;
            if (!self) return;
            QZLogUtil::LogError(kClubTournamentManagerSection, base::Format("Failed to sync club tournament. {0} - {1}", status, message));
            self->AnswerSyncs(false);
        });
    if (!queued) {
        // Refused by the request gate (not logged in): nobody else will answer the callers.
        m_syncInFlight = false;
        QZLogUtil::LogWarning(kClubTournamentManagerSection, "Club tournament sync was not sent");
        AnswerSyncs(false);
    }
}

void ClubTournamentManagerImpl::AnswerSyncs(bool success) {
    // The state is settled before any callback runs, so a callback may call CallSync again. It
    // then finds the new cool-down and is scheduled 30 seconds ahead instead of sending at once.
    m_syncInFlight = false;
    m_syncRoutine.reset();
    NextSyncTimestamp = Now().AddSeconds(s_syncCooldownSeconds);
    // The stack is moved to a local first, so callers added by a callback wait for the next sync
    // and do not disturb this loop. Answers run newest first: callers A, B, C hear C, B, A.
    auto callbacks = std::move(m_syncCallbacks);
    m_syncCallbacks.clear();
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it) {
        const auto& action = success ? it->first : it->second;
        if (action) action();
    }
}

// Stops all three routines and tells the waiting sync callers that they failed, newest first, so
// none of them keeps waiting for a routine that has been stopped.
void ClubTournamentManagerImpl::CleanUp() {
    Cancel(m_syncRoutine);
    Cancel(m_startRoutine);
    Cancel(m_endRoutine);
    auto callbacks = std::move(m_syncCallbacks);
    m_syncCallbacks.clear();
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it) {
        if (it->second) it->second();
    }
}

void ClubTournamentManagerImpl::DisposeSubscriptions() {
    // The flag is cleared before the callbacks in CleanUp run. It gates only the two club events
    // below; syncs and claims do not look at it.
    m_subscribed = false;
    CleanUp();
}

void ClubTournamentManagerImpl::OnJoinClubResponse(int32_t result, const std::shared_ptr<ClubTournamentInfoDTO>& section) {
    // Only a join with result 0 that brings a section changes the model; otherwise the current one
    // stays.
    if (m_subscribed && result == 0 && section) ParseTournament(*section);
}

void ClubTournamentManagerImpl::OnUserClubLeft() {
    if (!m_subscribed) return;
    QZLogUtil::Log(kClubTournamentManagerSection, "User left club, clearing club tournament data");
    // Only what depends on the club is emptied, in the same model object, so holders of the
    // pointer see the change. The tournament and the results not yet claimed stay.
    if (m_eventModel) {
        m_eventModel->ClubTournamentData.reset();
        m_eventModel->BucketDivisionIndex = ClubTournamentInfoModel::InvalidDivisionIndex;
        m_eventModel->ClubLeaderboardEntries.clear();
        m_eventModel->MemberLeaderboardEntries.clear();
    }
    // The cool-down is lifted, so the first sync after joining another club need not wait for one
    // started in the old club.
    NextSyncTimestamp = Now();
    SetPersistentModel(std::nullopt);
    CleanUp();
    // Without a model there is nothing the screens could redraw.
    if (m_eventModel) Route(ClubTournamentEventCode::EventInfoModelChanged);
}

void ClubTournamentManagerImpl::ClaimPrizes(const ClubTournamentMemberResultModel* result, Claimed onSuccess,
                                            Done onFailure) {
    // A null result gives the default Guid, so one check covers both a missing result and a result
    // without an event.
    const base::Guid eventId = result ? result->EventId : base::Guid();
    if (eventId == base::Guid()) {
        QZLogUtil::LogError(kClubTournamentManagerSection, "Can't claim club tournament prizes because event id null");
        if (onFailure) onFailure();
        return;
    }
    auto alive = m_alive;
    // The caller's pointer is not guaranteed to last until the reply, so the result is copied for
    // the analytics report. It also outlives the clearing of model->Results below, which may hold
    // the original.
    auto claimed = result ? std::make_shared<ClubTournamentMemberResultModel>(*result) : nullptr;
    const bool queued = m_services.network && m_services.network->ClaimPrizes(
        eventId,
        [alive, eventId, claimed, onSuccess, onFailure](const std::shared_ptr<ClubTournamentClaimPrizeResponse>& reply) {
            ClubTournamentManagerImpl* self = *alive;
            if (!self) return;
            // A success without a body says nothing of what was claimed: the caller hears a
            // failure (its loading popup closes) and the results stay for the next claim.
            if (!reply) {
                QZLogUtil::LogError(kClubTournamentManagerSection,
                                    "Failed to claim rewards. Event: " + eventId.ToString() + ". The reply had no body");
                if (onFailure) onFailure();
                return;
            }
            // The claimed results are removed and the club and member boards are replaced by those
            // of the reply. The global board goes only into the info model handed to the caller.
            if (auto model = self->m_eventModel) {
                model->Results.clear();
                model->ClubLeaderboardEntries = ModelsFrom<ClubTournamentClubLeaderboardEntryModel>(reply->clubLeaderboardEntries);
                model->MemberLeaderboardEntries =
                    ModelsFrom<ClubTournamentMemberLeaderboardEntryModel>(reply->memberLeaderboardEntries);
            }
            QZLogUtil::Log(kClubTournamentManagerSection, base::Format("Successfully claimed club tournament prizes. Event: {0}.", eventId.ToString()));
            // Listeners are told of the change before the card records are updated and before
            // onSuccess runs, so the caller's own reaction comes last.
            self->Route(ClubTournamentEventCode::EventInfoModelChanged);
            auto info = ClubTournamentClaimPrizeInfoModelFactory::Make(*reply);
            if (self->m_services.updateCardRecords) self->m_services.updateCardRecords(info->CardRecords);
            self->ReportClaim(*claimed);
            if (onSuccess) onSuccess(info);
        },
        [eventId, onFailure](int32_t status, const std::string& message) {
            QZLogUtil::LogError(kClubTournamentManagerSection, base::Format("Failed to claim rewards. Event: {0}. {1} - {2}", eventId.ToString(),
                                                       status, message));
            if (onFailure) onFailure();
        });
    // Covers both a missing network handler and a refused request. The network handler runs no
    // callback after a refusal, so the caller hears of the failure once.
    if (!queued) {
        QZLogUtil::LogError(kClubTournamentManagerSection, "Failed to claim rewards. Event: " + eventId.ToString() + ". The request was not sent");
        if (onFailure) onFailure();
    }
}

void ClubTournamentManagerImpl::ReportClaim(const ClubTournamentMemberResultModel& result) {
    // Runs once for the club prize and once for the member prize. Prizes of soft currency and a
    // crate give one rewardClaimed with the soft currency, then two rewardGiven. The HasPrizes
    // check must come first, because front() needs at least one element.
    auto report = [&](const auto& prize, ClubTournamentRewardSource source) {
        if (!prize || !prize->HasPrizes()) return;
        if (m_services.rewardClaimed) m_services.rewardClaimed(result, source, *prize->Prizes.front());
        for (const auto& reward : prize->Prizes) {
            switch (reward->RewardType) {
                case RewardData::Type::SoftCurrency:
                case RewardData::Type::HardCurrency:
                case RewardData::Type::Boost:
                case RewardData::Type::Crate:
                    if (m_services.rewardGiven) m_services.rewardGiven(source, *reward);
                    break;
                // A type not listed above is logged and not passed to rewardGiven, so a new reward
                // type has to be added to the cases to be reported.
                default:
                    QZLogUtil::LogException(kClubTournamentManagerSection, base::ArgumentOutOfRangeException(base::Format(
                                                          "Unknown reward type: {0}", static_cast<int32_t>(reward->RewardType))));
            }
        }
    };
    report(result.ClubPrize, ClubTournamentRewardSource::ClubTournamentClubReward);
    report(result.MemberPrize, ClubTournamentRewardSource::ClubTournamentPlayerReward);
}

std::shared_ptr<ClubTournamentInfoModel> DummyClubTournamentManagerImpl::EventModel() const {
    // Built on the first call and shared by all callers afterwards, so a change made through the
    // returned pointer would be seen by everyone.
    static const auto s_dummyEventModel = [] {
        auto model = std::make_shared<ClubTournamentInfoModel>(nullptr, SectionLogger("DummyClubTournamentInfoModel"));
        model->RegistrationStatus = ClubTournamentRegistrationResult::InvalidTournament;
        model->PrizeStatus = ClubTournamentResultStatus::Max;
        return model;
    }();
    return s_dummyEventModel;
}

// The route is copied before services is moved into the real manager. This relies on m_route being
// declared ahead of m_actual in the class, since members are initialised in that order.
ClubTournamentManagerWrapper::ClubTournamentManagerWrapper(ClubTournamentServices services)
    : m_route(services.route),
      m_dummy(std::make_unique<DummyClubTournamentManagerImpl>()),
      m_actual(std::make_unique<ClubTournamentManagerImpl>(std::move(services))) {
    // No implementation is set yet, so this counts as a switch and already routes
    // FeatureStatusChanged with false during construction.
    SetImplementation(m_dummy.get());
}

void ClubTournamentManagerWrapper::SetImplementation(IClubTournamentManager* implementation) {
    if (implementation == m_implementation) return;
    // The pointer changes before the event is routed, so a listener that calls back into the
    // wrapper reaches the new implementation.
    m_implementation = implementation;
    const bool real = implementation == m_actual.get();
    QZLogUtil::Log("ClubTournamentManagerWrapper", std::string("Switched implementation to ") +
                                                       (real ? "ClubTournamentManagerImpl" : "DummyClubTournamentManagerImpl"));
    if (m_route) m_route(ClubTournamentEventCode::FeatureStatusChanged, nullptr, real);
}

void ClubTournamentManagerWrapper::RefreshImplementation(bool isFeatureEnabled) {
    // An unchanged flag keeps the running manager as it is: its start and end routines and
    // its waiting sync callers stay.
    if (m_flag == isFeatureEnabled) return;
    // m_flag starts empty, so the first call gets this far even with false. The dummy is then
    // already in place, and SetImplementation returns without an event.
    m_flag = isFeatureEnabled;
    // The old manager is disposed while it is still current, which stops its routines and fails
    // its waiting callers. The new one is subscribed only after the switch.
    Implementation().DisposeSubscriptions();
    SetImplementation(isFeatureEnabled ? static_cast<IClubTournamentManager*>(m_actual.get()) : m_dummy.get());
    Implementation().InitSubscriptions();
}

}  // namespace QZ::ClubTournaments
