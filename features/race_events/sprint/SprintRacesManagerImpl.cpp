/*
 * Holds the client's state of the sprint race: the event, the player's entry, all entries, the
 * pending prizes and a small cache in the save. Server data arrives through ParseSync,
 * ParseRaceRoundup and the replies to the three requests; it is built into records and installed
 * by the setters, which subscribe to the new record and route an event code. Derived values such
 * as series, goal and position are worked out on each call. Update has to be called regularly,
 * since the start and end events are raised only from there.
 */
#include "features/race_events/sprint/SprintRacesManagerImpl.h"

#include "backend/persistence/Save.h"
#include "base/JsonText.h"

#include <algorithm>

namespace pitlune {
namespace {

// An absent array gives an empty list and null entries are dropped, so callers may dereference
// each model in the result without a test.
template <class Dto, class Model>
std::vector<std::shared_ptr<Model>> Build(const base::WireRecordArray<Dto>& dtos) {
    std::vector<std::shared_ptr<Model>> models;
    if (!dtos) return models;
    for (const auto& dto : *dtos) {
        if (dto) models.push_back(Model::MakeFromDTO(*dto));
    }
    return models;
}

// The result is never null, even for an empty list; the setters use it in place of a missing
// collection.
template <class Model>
ObservableCollectionPtr<Model> Collection(std::vector<std::shared_ptr<Model>> items) {
    return std::make_shared<ObservableCollection<Model>>(std::move(items));
}

// Positions by points, highest first; a stable sort keeps the list order among equal points.
int32_t PositionIn(const std::vector<std::shared_ptr<SprintRaceParticipantModel>>& list,
                   const SprintRaceParticipantModel& participant) {
    // Null entries are left out before sorting because the comparison dereferences both sides;
    // they take up no position either.
    std::vector<std::shared_ptr<SprintRaceParticipantModel>> ordered;
    for (const auto& entry : list) {
        if (entry) ordered.push_back(entry);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a->Points() > b->Points(); });
    // The match is by player id, not by pointer, so a record from another list finds its place
    // too. For example, A 50, B 70, C 50 sorts to B, A, C, and C gets position 3.
    for (size_t i = 0; i < ordered.size(); ++i) {
        if (ordered[i]->QuarnId() == participant.QuarnId()) return static_cast<int32_t>(i + 1);
    }
    // Positions start at 1, so 0 is free to mean that the participant is not in the list.
    return 0;
}

}  // namespace

// Both collections start empty rather than null, and their setters keep it that way;
// GetPendingPrizeModel and GetPlayerDataModelForEvent dereference them without a test. The
// subscriptions are made directly here, so construction routes no event.
SprintRacesManagerImpl::SprintRacesManagerImpl(std::shared_ptr<ISprintRacesNetworkHandler> network, Services services)
    : m_network(std::move(network)),
      m_services(std::move(services)),
      m_allPlayerData(Collection<SprintRacePlayerDataModel>({})),
      m_pendingPrizes(Collection<SprintRacePendingPrizeModel>({})) {
    m_allPlayerDataSub = m_allPlayerData->CollectionChanged.Subscribe(
        [this](const auto&) { Route(SprintRaceEventCode::AllPlayerDataChanged); });
    m_pendingPrizesSub = m_pendingPrizes->CollectionChanged.Subscribe(
        [this](const auto&) { Route(SprintRaceEventCode::PendingPrizesChanged); });
}

base::DateTime SprintRacesManagerImpl::Now() const {
    // Without a server time service the device's UTC clock decides when events start and end.
    return m_services.serverTime ? m_services.serverTime() : base::DateTime::UtcNow();
}

void SprintRacesManagerImpl::Route(SprintRaceEventCode code) const {
    if (m_services.routeEvent) m_services.routeEvent(code);
}

void SprintRacesManagerImpl::Log(const std::string& line) const {
    if (m_services.log) m_services.log(line);
}

void SprintRacesManagerImpl::LogError(const std::string& line) const {
    if (m_services.logError) m_services.logError(line);
}

// ---- models ----

void SprintRacesManagerImpl::SetEventModel(std::shared_ptr<SprintRaceModel> model) {
    // The old subscription and both due times go before the new model is installed, so the former
    // event can no longer raise a change, a start or an end through this manager.
    m_eventModelSub = base::ScopedEventHandle();
    m_startDue.reset();
    m_endDue.reset();
    m_eventModel = std::move(model);
    if (m_eventModel) {
        m_eventModelSub = m_eventModel->ModelChanged.Subscribe([this](SprintRaceModel&) { Route(SprintRaceEventCode::ModelChanged); });
        // One reading of the clock serves both tests. For an event from 10:00 to 12:00 installed
        // at 11:00 only the end is scheduled; installed at 09:00, both are.
        const base::DateTime now = Now();
        // A start or end already passed raises nothing.
        if (now < m_eventModel->EventStartDate()) {
            m_startDue = m_eventModel->EventStartDate();
            Log("Scheduled event start at: " + m_eventModel->EventStartDate().ToIsoString() + ".");
        }
        if (now < m_eventModel->EventEndDate()) {
            m_endDue = m_eventModel->EventEndDate();
            Log("Scheduled event end at: " + m_eventModel->EventEndDate().ToIsoString() + ".");
        }
    }
    // This is routed for a null model as well, so listeners learn that the event is gone.
    Route(SprintRaceEventCode::ModelChanged);
}

void SprintRacesManagerImpl::Update() {
    // With nothing scheduled the clock is not read at all, which keeps the regular call cheap.
    if (!m_startDue && !m_endDue) return;
    const base::DateTime now = Now();
    if (m_startDue && *m_startDue <= now) {
        // The due time is cleared before routing, so each schedule fires once. It also lets a
        // listener install another event from inside the call: the due times that SetEventModel
        // sets then are not wiped afterwards.
        m_startDue.reset();
        Route(SprintRaceEventCode::EventStarted);
    }
    // The end is tested after the start, so an Update that comes late, after both times, raises
    // EventStarted and then EventEnded in the same call.
    if (m_endDue && *m_endDue <= now) {
        m_endDue.reset();
        Route(SprintRaceEventCode::EventEnded);
    }
}

// Null is allowed and means that the player has no entry. This also changes the derived values:
// without an entry EventSeries no longer reads the cached series.
void SprintRacesManagerImpl::SetPlayerDataModel(std::shared_ptr<SprintRacePlayerDataModel> model) {
    m_playerDataSub = base::ScopedEventHandle();
    m_playerDataModel = std::move(model);
    if (m_playerDataModel) {
        m_playerDataSub = m_playerDataModel->ModelChanged.Subscribe(
            [this](SprintRacePlayerDataModel&) { Route(SprintRaceEventCode::PlayerDataChanged); });
    }
    Route(SprintRaceEventCode::PlayerDataChanged);
}

void SprintRacesManagerImpl::SetPendingPrizeModels(ObservableCollectionPtr<SprintRacePendingPrizeModel> prizes) {
    // The handle is released first so that a change to the old collection no longer routes
    // anything; the new collection gets its own subscription before listeners are told.
    m_pendingPrizesSub = base::ScopedEventHandle();
    // Null becomes an empty collection, which keeps the member dereferenceable everywhere.
    m_pendingPrizes = prizes ? std::move(prizes) : Collection<SprintRacePendingPrizeModel>({});
    m_pendingPrizesSub = m_pendingPrizes->CollectionChanged.Subscribe(
        [this](const auto&) { Route(SprintRaceEventCode::PendingPrizesChanged); });
    Route(SprintRaceEventCode::PendingPrizesChanged);
}

void SprintRacesManagerImpl::SetAllPlayerDataModels(ObservableCollectionPtr<SprintRacePlayerDataModel> entries) {
    m_allPlayerDataSub = base::ScopedEventHandle();
    // As with the pending prizes, null is replaced by an empty collection, because the lookup by
    // event iterates over it without a test.
    m_allPlayerData = entries ? std::move(entries) : Collection<SprintRacePlayerDataModel>({});
    m_allPlayerDataSub = m_allPlayerData->CollectionChanged.Subscribe(
        [this](const auto&) { Route(SprintRaceEventCode::AllPlayerDataChanged); });
    Route(SprintRaceEventCode::AllPlayerDataChanged);
}

void SprintRacesManagerImpl::ReplaceParticipants(std::vector<std::shared_ptr<SprintRaceParticipantModel>> participants) {
    // Participants live in the event record, so without an event the list is dropped.
    if (!m_eventModel) return;
    // Nothing is routed here directly: the setter raises the record's ModelChanged, and the
    // subscription made in SetEventModel turns that into the event code.
    m_eventModel->SetParticipantModels(Collection(std::move(participants)));
}

// ---- the cache ----

std::optional<SprintRaceInfoCache> SprintRacesManagerImpl::Cache() const {
    // The cache is parsed from the save's text on each call and returned as a copy. Changing that
    // copy does nothing until it is passed to StoreCache.
    Save* save = m_services.currentSave ? m_services.currentSave() : nullptr;
    if (!save || !save->IsSprintRaceInfoCached()) return std::nullopt;
    auto cache = SprintRaceInfoCache::FromJson(save->m_sprintRaceInfoCache.Text());
    // Unreadable text and a cache without an event GUID both count as no cache, so callers have a
    // single case to handle.
    if (!cache || !cache->IsValid()) return std::nullopt;
    return cache;
}

void SprintRacesManagerImpl::StoreCache(const std::optional<SprintRaceInfoCache>& cache) {
    Save* save = m_services.currentSave ? m_services.currentSave() : nullptr;
    if (!save) return;
    // None replaces the stored text with an empty JsonText; this is how DropCache clears the
    // entry.
    save->m_sprintRaceInfoCache = cache ? base::JsonText::FromTrustedText(cache->ToJson()) : base::JsonText();
    // The save is written at once, so each change through the cache setters costs a write.
    if (m_services.writeSave) m_services.writeSave();
}

// This overwrites whatever was cached: the shown points restart at 0 and the unlock animation
// counts as not yet played.
void SprintRacesManagerImpl::StartCache(int32_t series, base::Guid eventId, base::Guid bucketId) {
    StoreCache(SprintRaceInfoCache(series, eventId, bucketId, 0, false));
}

void SprintRacesManagerImpl::DropCache() {
    Save* save = m_services.currentSave ? m_services.currentSave() : nullptr;
    // Without this test each sync that brings no race info would write the save again for nothing.
    if (!save || !save->IsSprintRaceInfoCached()) return;
    StoreCache(std::nullopt);
}

// ---- derived values ----

int32_t SprintRacesManagerImpl::EventSeries() const {
    // While the player is entered, the bucket's series counts, not the player's progress since.
    // For example, someone who entered in series 3 and has now reached 5 still gets 3; once the
    // entry is cleared the answer is 5.
    if (m_playerDataModel) {
        if (auto cache = Cache()) return cache->Series;
    }
    if (m_services.highestSeriesReached) return m_services.highestSeriesReached();
    Save* save = m_services.currentSave ? m_services.currentSave() : nullptr;
    return save ? save->GetCurrentSeries() : 0;
}

// Only an existing cache is updated. None is created, because the series alone lacks the event and
// bucket that a cache needs.
void SprintRacesManagerImpl::SetEventSeries(int32_t series) {
    auto cache = Cache();
    if (!cache) return;
    cache->Series = series;
    StoreCache(cache);
}

std::shared_ptr<SprintRacePrizeDefinitionModel> SprintRacesManagerImpl::PrizeStepFor(
    const std::shared_ptr<SprintRaceModel>& model, int32_t series) const {
    if (!model || !model->PrizeDefinitionModels()) return nullptr;
    for (const auto& step : *model->PrizeDefinitionModels()) {
        // The step is found by its Index value, not by its place in the list, so the definitions
        // may come in any order or with gaps.
        if (step && step->Index() == series) return step;
    }
    return nullptr;
}

bool SprintRacesManagerImpl::CanParticipate() const {
    if (!m_eventModel) return false;
    const base::DateTime now = Now();
    // The start is inclusive and the end exclusive: for an event from 10:00 to 12:00, 10:00 sharp
    // allows entry and 12:00 sharp does not.
    if (!m_eventModel->HasStarted(now) || m_eventModel->HasEnded(now)) return false;
    const auto step = PrizeStepFor(m_eventModel, EventSeries());
    if (!step) return false;
    // Only the step with index 0 depends on the unlock flag; for higher series the flag is not
    // looked at.
    if (step->Index() == 0 && !m_isUnlocked) return false;
    // A step without a positive goal cannot be raced for, so it closes the event to this series.
    return step->RequiredSprintRacePoints() > 0;
}

bool SprintRacesManagerImpl::HasPlayedInitialUnlockAnimation() const {
    const auto cache = Cache();
    return cache && cache->HasPlayerInitialUnlockAnimation;
}

// Like the other cache writers, this reads the cache, changes one field and stores the whole.
// Without a cache the value is dropped, and the matching getter keeps answering false.
void SprintRacesManagerImpl::SetHasPlayedInitialUnlockAnimation(bool played) {
    auto cache = Cache();
    if (!cache) return;
    cache->HasPlayerInitialUnlockAnimation = played;
    StoreCache(cache);
}

int64_t SprintRacesManagerImpl::GetLastDisplayedPoints() const {
    const auto cache = Cache();
    return cache ? cache->LastDisplayedPoints : 0;
}

void SprintRacesManagerImpl::UpdateLastDisplayedPoints(int64_t newPoints) {
    auto cache = Cache();
    if (!cache) return;
    cache->LastDisplayedPoints = newPoints;
    StoreCache(cache);
}

std::optional<base::Guid> SprintRacesManagerImpl::PlayerId() const {
    Save* save = m_services.currentSave ? m_services.currentSave() : nullptr;
    if (!save) return std::nullopt;
    // An id that does not parse gives none, so no participant is then taken for the player.
    return base::Guid::TryParse(save->GetQuarnId());
}

// The two failure values differ: -1 means there is no event, 0 means there is an event but the
// participant is missing or not in its list.
int32_t SprintRacesManagerImpl::GetParticipantPosition(const std::shared_ptr<SprintRaceModel>& eventModel,
                                                       const std::shared_ptr<SprintRaceParticipantModel>& participant) const {
    if (!eventModel) return -1;
    if (!participant || !eventModel->ParticipantModels()) return 0;
    return PositionIn(eventModel->ParticipantModels()->Items(), *participant);
}

int64_t SprintRacesManagerImpl::GetRequiredPointsForCurrentSeries(const std::shared_ptr<SprintRaceModel>& model) const {
    const auto step = GetPrizeDefinitionForCurrentSeries(model);
    return step ? step->RequiredSprintRacePoints() : 0;
}

// The model is the caller's, but the series is the manager's own, so a model other than the held
// one is judged by the same series.
std::shared_ptr<SprintRacePrizeDefinitionModel> SprintRacesManagerImpl::GetPrizeDefinitionForCurrentSeries(
    const std::shared_ptr<SprintRaceModel>& model) const {
    return PrizeStepFor(model, EventSeries());
}

bool SprintRacesManagerImpl::IsPlayerParticipantModel(const std::shared_ptr<SprintRaceParticipantModel>& participant) const {
    const auto id = PlayerId();
    return participant && id && participant->QuarnId() == *id;
}

std::shared_ptr<SprintRaceParticipantModel> SprintRacesManagerImpl::GetPlayerParticipantModel(
    const std::shared_ptr<SprintRaceModel>& model) const {
    const auto id = PlayerId();
    if (!model || !id || !model->ParticipantModels()) return nullptr;
    for (const auto& p : *model->ParticipantModels()) {
        if (p && p->QuarnId() == *id) return p;
    }
    return nullptr;
}

std::shared_ptr<SprintRacePlayerDataModel> SprintRacesManagerImpl::GetPlayerDataModelForEvent(base::Guid eventId) const {
    for (const auto& entry : *m_allPlayerData) {
        if (entry && entry->EventId() == eventId) return entry;
    }
    return nullptr;
}

std::shared_ptr<SprintRacePendingPrizeModel> SprintRacesManagerImpl::GetPendingPrizeModel() const {
    // Only the first prize is offered. ClaimPrize removes the claimed one, and the next in the
    // list then moves to the front.
    return m_pendingPrizes->Empty() ? nullptr : (*m_pendingPrizes)[0];
}

// ---- the sync and the round-up ----

void SprintRacesManagerImpl::ParseSync(const std::shared_ptr<SprintRaceInfoDTO>& info, bool isUnlocked) {
    // Sections missing from the info leave the held records as they are; only an info missing
    // altogether clears the event and the cache.
    m_isUnlocked = isUnlocked;
    if (!info) {
        SetEventModel(nullptr);
        DropCache();
        return;
    }
    if (info->sprintRace) {
        auto model = SprintRaceModel::MakeFromDTO(*info->sprintRace);
        if (info->sprintRaceLeaderboardEntries) {
            // The participants are filled in before SetEventModel subscribes to the record, so
            // listeners get one ModelChanged for the complete event instead of a first one with an
            // empty bucket.
            model->SetParticipantModels(
                Collection(Build<SprintRaceLeaderboardEntryDTO, SprintRaceParticipantModel>(info->sprintRaceLeaderboardEntries)));
        }
        SetEventModel(std::move(model));
    }
    if (info->sprintRacePlayerData) SetPlayerDataModel(SprintRacePlayerDataModel::MakeFromDTO(*info->sprintRacePlayerData));
    // The event and the entry have to be installed by now, since KeepSyncedEntry compares them. It
    // also has to come before SetEventSeries, which needs an existing cache.
    if (info->sprintRacePlayerData && !Cache()) KeepSyncedEntry(info->sprintRaceBucketSeriesIndex);
    SetEventSeries(info->sprintRaceBucketSeriesIndex);
    // Here only absence keeps the old list: a list that is present but empty replaces it, so
    // entries or prizes gone on the server disappear here too. The round-up treats empty lists
    // differently.
    if (info->sprintRaceAllEventPlayerData) {
        SetAllPlayerDataModels(
            Collection(Build<SprintRacePlayerDataDTO, SprintRacePlayerDataModel>(info->sprintRaceAllEventPlayerData)));
    }
    if (info->sprintRacePendingEventPrizes) {
        SetPendingPrizeModels(
            Collection(Build<SprintRacePendingPrizeDTO, SprintRacePendingPrizeModel>(info->sprintRacePendingEventPrizes)));
    }
}

// A save without the entry's cache (a new device, a reinstall) while the sync reports the
// player entered in the held event: the cache keeps the bucket's series, which EventSeries and
// the prize step read; without it they would fall back to the highest series reached. The
// enrolment was reported where the player entered, so none is reported here.
void SprintRacesManagerImpl::KeepSyncedEntry(int32_t series) {
    // A negative series index starts no cache.
    if (series < 0 || !m_eventModel || !m_playerDataModel) return;
    // The cache ties one event to one bucket, so an entry for some other event must not be stored
    // under the held event's id.
    if (m_playerDataModel->EventId() != m_eventModel->EventId()) return;
    StartCache(series, m_eventModel->EventId(), m_playerDataModel->BucketId());
}

void SprintRacesManagerImpl::ParseRaceRoundup(const std::shared_ptr<SprintRaceInfoDTO>& info) {
    if (!info) return;
    base::Guid bucketId = base::Guid::Empty;
    const int32_t series = info->sprintRaceBucketSeriesIndex;
    // An event already held is kept, with only its participants refreshed further down; the
    // round-up's event is taken only when there is none.
    if (!m_eventModel && info->sprintRace) {
        m_isUnlocked = true;
        SetEventModel(SprintRaceModel::MakeFromDTO(*info->sprintRace));
        SetEventSeries(series);
    }
    if (info->sprintRacePlayerData) {
        SetPlayerDataModel(SprintRacePlayerDataModel::MakeFromDTO(*info->sprintRacePlayerData));
        bucketId = m_playerDataModel->BucketId();
    }
    // The missing cache marks the first round-up after entering. Enrolment is reported and the
    // cache started; later round-ups find the cache and do not report again. The entry is
    // installed above so that its bucket id can be stored, and without one the bucket stays empty.
    if (series >= 0 && !Cache() && m_eventModel) {
        if (m_services.sprintEventEnrolled) m_services.sprintEventEnrolled();
        StartCache(series, m_eventModel->EventId(), bucketId);
    }
    if (info->sprintRaceLeaderboardEntries && !info->sprintRaceLeaderboardEntries->empty()) {
        auto fresh = Build<SprintRaceLeaderboardEntryDTO, SprintRaceParticipantModel>(info->sprintRaceLeaderboardEntries);
        // The old row has to be read before ReplaceParticipants below puts the new list in place;
        // afterwards the points gained could no longer be worked out.
        const auto oldOne = GetPlayerParticipantModel(m_eventModel);
        std::shared_ptr<SprintRaceParticipantModel> newOne;
        if (const auto id = PlayerId()) {
            for (const auto& p : fresh) {
                // No null test is needed here because Build has dropped null entries.
                if (p->QuarnId() == *id) {
                    newOne = p;
                    break;
                }
            }
        }
        if (newOne && m_services.sprintEventRaceComplete) {
            // The report carries the points gained and the new position. Going from 120 to 150
            // points reports 30; without an old row the full 150 count as gained. The position is
            // taken from the new list, not from the held one.
            m_services.sprintEventRaceComplete(newOne->Points() - (oldOne ? oldOne->Points() : 0), PositionIn(fresh, *newOne));
        }
        ReplaceParticipants(std::move(fresh));
    }
    // Unlike in the sync, an empty list is ignored here, so a round-up can replace the entries and
    // the pending prizes but not clear them.
    if (info->sprintRaceAllEventPlayerData && !info->sprintRaceAllEventPlayerData->empty()) {
        SetAllPlayerDataModels(
            Collection(Build<SprintRacePlayerDataDTO, SprintRacePlayerDataModel>(info->sprintRaceAllEventPlayerData)));
    }
    if (info->sprintRacePendingEventPrizes && !info->sprintRacePendingEventPrizes->empty()) {
        SetPendingPrizeModels(
            Collection(Build<SprintRacePendingPrizeDTO, SprintRacePendingPrizeModel>(info->sprintRacePendingEventPrizes)));
    }
}

// ---- requests ----

void SprintRacesManagerImpl::RegisterForEvent(base::Guid eventId, std::function<void()> onSuccess,
                                              std::function<void()> onFailure) {
    // The token expires with the manager, so a reply that comes after its destruction returns
    // before any member is used.
    std::weak_ptr<bool> alive = m_alive;
    m_network->RegisterForEvent(
        eventId,
        [this, alive, eventId, onSuccess](const std::shared_ptr<SprintRaceRegisterResponse>& reply) {
            if (alive.expired()) return;
            m_isUnlocked = true;
            const int32_t series = reply ? reply->bucketSeries : 0;
            // The entry is installed before the bucket id is read from the model, since StartCache
            // stores that id.
            if (reply && reply->playerData) SetPlayerDataModel(SprintRacePlayerDataModel::MakeFromDTO(*reply->playerData));
            const base::Guid bucket = m_playerDataModel ? m_playerDataModel->BucketId() : base::Guid::Empty;
            // The cache belongs to the event registered for, which the held model may not be yet.
            const base::Guid event = eventId;
            StartCache(series, event, bucket);
            // These participants go into the held event; if none is held yet, ReplaceParticipants
            // drops them.
            if (reply && reply->leaderboardEntries) {
                ReplaceParticipants(Build<SprintRaceLeaderboardEntryDTO, SprintRaceParticipantModel>(reply->leaderboardEntries));
            }
            m_lastSyncTimestamp = Now();
            if (m_services.sprintEventEnrolled) m_services.sprintEventEnrolled();
            Log("Successfully registered. Event: " + event.ToString() + ". Bucket: " + bucket.ToString() +
                ". Series: " + std::to_string(series));
            // The caller is told last, when entry, cache, participants and timestamp are all in
            // place for it to read.
            if (onSuccess) onSuccess();
        },
        [this, alive, eventId, onFailure](int32_t status, const std::string& message) {
            if (alive.expired()) return;
            LogError("Failed to register. Event: " + eventId.ToString() + ". " + std::to_string(status) + " - " + message);
            if (onFailure) onFailure();
        });
}

void SprintRacesManagerImpl::RequestSync(std::function<void()> onSuccess, std::function<void()> onFailure) {
    std::weak_ptr<bool> alive = m_alive;
    m_network->Sync(
        [this, alive, onSuccess](const std::shared_ptr<SprintRaceSyncResponse>& reply) {
            if (alive.expired()) return;
            // A reply without race info is passed on as null, which makes ParseSync clear the
            // event and the cache. A sync made through this request also marks the feature as
            // unlocked.
            ParseSync(reply ? reply->sprintRaceInfo : nullptr, true);
            m_lastSyncTimestamp = Now();
            Log("Successfully synced.");
            if (onSuccess) onSuccess();
        },
        [this, alive, onFailure](int32_t, const std::string&) {
            if (alive.expired()) return;
            // A failed sync moves the timestamp too, so a periodic caller waits a full interval.
            m_lastSyncTimestamp = Now();
            LogError("Failed to sync.");
            if (onFailure) onFailure();
        });
}

void SprintRacesManagerImpl::ClaimPrize(
    base::Guid eventId, base::Guid bucketId, std::shared_ptr<const ChangeContext> changeContext,
    std::function<void(const std::shared_ptr<SprintRacePendingPrizeModel>&, const std::shared_ptr<SprintRaceClaimPrizeResponse>&)>
        onSuccess,
    std::function<void()> onFailure) {
    std::weak_ptr<bool> alive = m_alive;
    m_network->ClaimPrize(
        eventId, bucketId, std::move(changeContext),
        [this, alive, eventId, bucketId, onSuccess](const std::shared_ptr<SprintRaceClaimPrizeResponse>& reply) {
            if (alive.expired()) return;
            std::vector<std::shared_ptr<SprintRacePendingPrizeModel>> kept;
            for (const auto& prize : *m_pendingPrizes) {
                // Prizes are matched by bucket. The rest go into a new collection that is
                // installed in one step, so listeners get one change however many are removed.
                if (prize && prize->BucketId() != bucketId) kept.push_back(prize);
            }
            SetPendingPrizeModels(Collection(std::move(kept)));
            // The series is read while the claimed entry's cache still exists. After DropCache it
            // would fall back to the highest series reached, and the log line below would name the
            // wrong one.
            const int32_t series = EventSeries();
            // Only the claimed entry's cache goes: a player already entered in a new event
            // keeps that entry's series and shown points.
            if (const auto cache = Cache(); cache && cache->BucketGuid() == bucketId) DropCache();
            if (reply && reply->leaderboardEntries) {
                ReplaceParticipants(Build<SprintRaceLeaderboardEntryDTO, SprintRaceParticipantModel>(reply->leaderboardEntries));
            }
            if (reply && m_services.updateCardRecords) m_services.updateCardRecords(*reply);
            // On success the caller gets a non-null prize: without one in the reply it is a blank
            // record, whose position 0 counts as no finish position.
            auto prize = reply && reply->prize ? SprintRacePendingPrizeModel::MakeFromDTO(*reply->prize)
                                               : std::make_shared<SprintRacePendingPrizeModel>();
            Log("Successfully claimed rewards. Event: " + eventId.ToString() + ". Bucket: " + bucketId.ToString() +
                ". Series: " + std::to_string(series));
            if (onSuccess) onSuccess(prize, reply);
        },
        [this, alive, eventId, bucketId, onFailure](int32_t status, const std::string& message) {
            // A failed claim leaves the pending prizes and the cache untouched, so the same prize
            // can be claimed again.
            if (alive.expired()) return;
            LogError("Failed to claim rewards. Event: " + eventId.ToString() + ". Bucket: " + bucketId.ToString() + ". " +
                     std::to_string(status) + " - " + message);
            if (onFailure) onFailure();
        });
}

}  // namespace pitlune
