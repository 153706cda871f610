#pragma once
// The working sprint races manager: the current event with the player's bucket, the player's
// entries and the pending prizes, taken from the full sync and the race round-up; registration,
// the sprint race sync and the prize claim; the questions the screens ask; the player's entry
// kept in the local save (saved after every change); the event's start and end routed when
// the server clock reaches them.

#include "base/DateTime.h"
#include "base/Event.h"
#include "base/Guid.h"
#include "features/race_events/IRaceEventServices.h"
#include "features/race_events/sprint/SprintRaceModels.h"
#include "features/race_events/sprint/SprintRacesNetworkHandler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pitlune {

class Save;

// The router events the sprint race screens listen to.
enum class SprintRaceEventCode : int32_t {
    ModelChanged = 1,
    PlayerDataChanged = 2,
    PrizeDefinitionChanged = 3,
    ParticipantModelChanged = 4,
    PendingPrizesChanged = 5,
    AllPlayerDataChanged = 6,
    EventStarted = 7,
    EventEnded = 8,
    FeatureStatusChanged = 9,
};

class SprintRacesManagerImpl : public ISprintRacesManager {
public:
    static constexpr int32_t k_bucketSeriesIndexNotFound = -1;

    struct Services {
        // The server time; every comparison of the feature reads it.
        std::function<base::DateTime()> serverTime;
        // The player's save (holds the entry cache and the player's id) and its writer.
        std::function<Save*()> currentSave;
        std::function<void()> writeSave;
        // The highest series reached; the save's when empty.
        std::function<int32_t()> highestSeriesReached;
        // Routes a sprint race event with its payload (the event model for 1, 7 and 8).
        std::function<void(SprintRaceEventCode code)> routeEvent;
        // Analytics: "SprintEvent.Enrolled" and a race's completion (points gained, position).
        std::function<void()> sprintEventEnrolled;
        std::function<void(int64_t pointsGained, int32_t position)> sprintEventRaceComplete;
        // Hands a claim reply's card records to the card manager.
        std::function<void(const SprintRaceClaimPrizeResponse& reply)> updateCardRecords;
        std::function<void(const std::string& line)> log;
        std::function<void(const std::string& line)> logError;
    };

    SprintRacesManagerImpl(std::shared_ptr<ISprintRacesNetworkHandler> network, Services services);

    // The screens' values.
    const std::shared_ptr<SprintRaceModel>& EventModel() const { return m_eventModel; }
    void SetEventModel(std::shared_ptr<SprintRaceModel> model);
    const std::shared_ptr<SprintRacePlayerDataModel>& PlayerDataModel() const { return m_playerDataModel; }
    void SetPlayerDataModel(std::shared_ptr<SprintRacePlayerDataModel> model);
    const ObservableCollectionPtr<SprintRacePendingPrizeModel>& PendingPrizeModels() const { return m_pendingPrizes; }
    void SetPendingPrizeModels(ObservableCollectionPtr<SprintRacePendingPrizeModel> prizes);
    const ObservableCollectionPtr<SprintRacePlayerDataModel>& AllPlayerDataModels() const { return m_allPlayerData; }
    void SetAllPlayerDataModels(ObservableCollectionPtr<SprintRacePlayerDataModel> entries);

    int32_t EventSeries() const;
    // Stored in the cache and saved; nothing without a cache.
    void SetEventSeries(int32_t series);
    bool CanParticipate() const override;
    bool IsParticipating() const { return m_playerDataModel != nullptr; }
    bool HasPendingRewards() const { return m_pendingPrizes && !m_pendingPrizes->Empty(); }
    bool HasPlayedInitialUnlockAnimation() const;
    void SetHasPlayedInitialUnlockAnimation(bool played);
    base::DateTime LastSyncTimestamp() const { return m_lastSyncTimestamp; }
    bool IsUnlocked() const { return m_isUnlocked; }

    // The full sync (and the sprint race sync): absent lists leave what is held, present ones
    // (also empty) replace it; an absent info drops the event and the cache.
    void ParseSync(const std::shared_ptr<SprintRaceInfoDTO>& info, bool isUnlocked);
    // After each race: empty lists leave what is held and a held event is not replaced; the
    // first round-up that brings the player's entry starts the cache.
    void ParseRaceRoundup(const std::shared_ptr<SprintRaceInfoDTO>& info);

    void RegisterForEvent(base::Guid eventId, std::function<void()> onSuccess, std::function<void()> onFailure);
    void RequestSync(std::function<void()> onSuccess, std::function<void()> onFailure);
    void ClaimPrize(base::Guid eventId, base::Guid bucketId, std::shared_ptr<const ChangeContext> changeContext,
                    std::function<void(const std::shared_ptr<SprintRacePendingPrizeModel>&,
                                       const std::shared_ptr<SprintRaceClaimPrizeResponse>&)>
                        onSuccess,
                    std::function<void()> onFailure);

    int64_t GetLastDisplayedPoints() const;
    void UpdateLastDisplayedPoints(int64_t newPoints);

    // Ordered by points, highest first, equal points in collection order; 1-based, 0 when the
    // participant is not in the event, -1 without an event.
    int32_t GetParticipantPosition(const std::shared_ptr<SprintRaceModel>& eventModel,
                                   const std::shared_ptr<SprintRaceParticipantModel>& participant) const;
    int64_t GetRequiredPointsForCurrentSeries(const std::shared_ptr<SprintRaceModel>& model) const;
    bool IsPlayerParticipantModel(const std::shared_ptr<SprintRaceParticipantModel>& participant) const;
    std::shared_ptr<SprintRaceParticipantModel> GetPlayerParticipantModel(const std::shared_ptr<SprintRaceModel>& model) const;
    std::shared_ptr<SprintRacePrizeDefinitionModel> GetPrizeDefinitionForCurrentSeries(
        const std::shared_ptr<SprintRaceModel>& model) const;
    std::shared_ptr<SprintRacePlayerDataModel> GetPlayerDataModelForEvent(base::Guid eventId) const;
    std::shared_ptr<SprintRacePendingPrizeModel> GetPendingPrizeModel() const;

    // The cache as the save holds it, none when absent or invalid.
    std::optional<SprintRaceInfoCache> Cache() const;

    // Called every frame: routes EventStarted and EventEnded once the server clock reaches the
    // held event's dates. Dates already passed when the event was assigned route nothing.
    void Update();
    bool HasStartTimer() const { return m_startDue.has_value(); }
    bool HasEndTimer() const { return m_endDue.has_value(); }

private:
    base::DateTime Now() const;
    void Route(SprintRaceEventCode code) const;
    void Log(const std::string& line) const;
    void LogError(const std::string& line) const;
    void StoreCache(const std::optional<SprintRaceInfoCache>& cache);
    void StartCache(int32_t series, base::Guid eventId, base::Guid bucketId);
    void KeepSyncedEntry(int32_t series);
    void DropCache();
    void ReplaceParticipants(std::vector<std::shared_ptr<SprintRaceParticipantModel>> participants);
    std::optional<base::Guid> PlayerId() const;
    std::shared_ptr<SprintRacePrizeDefinitionModel> PrizeStepFor(const std::shared_ptr<SprintRaceModel>& model,
                                                                 int32_t series) const;

    std::shared_ptr<ISprintRacesNetworkHandler> m_network;
    Services m_services;
    bool m_isUnlocked = false;
    base::DateTime m_lastSyncTimestamp;
    std::shared_ptr<SprintRaceModel> m_eventModel;
    std::shared_ptr<SprintRacePlayerDataModel> m_playerDataModel;
    ObservableCollectionPtr<SprintRacePlayerDataModel> m_allPlayerData;
    ObservableCollectionPtr<SprintRacePendingPrizeModel> m_pendingPrizes;
    base::ScopedEventHandle m_eventModelSub;
    base::ScopedEventHandle m_playerDataSub;
    base::ScopedEventHandle m_pendingPrizesSub;
    base::ScopedEventHandle m_allPlayerDataSub;
    std::optional<base::DateTime> m_startDue;
    std::optional<base::DateTime> m_endDue;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune
