#pragma once
// The sprint race records the sprint races manager owns and the screens read: the event with its
// prize steps and the bucket's entrants, the player's entry, the pending prizes, and the small
// record the local save keeps of the player's current entry. Every setter raises the record's
// ModelChanged, also when the value is unchanged (the screens redraw on each notification);
// a change of a subscribed collection's membership raises the owner's ModelChanged too.

#include "base/DateTime.h"
#include "base/Event.h"
#include "base/Guid.h"
#include "features/race_events/sprint/ObservableCollection.h"
#include "wire/core/messages/ClubRecords.h"
#include "wire/core/messages/RewardData.h"
#include "wire/core/messages/SprintRaceRecords.h"

#include <cstdint>
#include <memory>
#include <string>

namespace pitlune {

// The entrant's livery: a livery id and three colour ids. Entrants built from the wire carry
// the empty value (the bucket's standings never show liveries).
struct LiveryInfo {
    std::string LiveryId;
    std::string ColourId;
    std::string ColourId2;
    std::string ColourId3;
    bool operator==(const LiveryInfo&) const = default;
};

namespace sprint_detail {
// Subscribes owner-notification to a collection; replacing the collection ends the old subscription.
template <typename T>
class CollectionLink {
public:
    void Attach(const ObservableCollectionPtr<T>& collection, std::function<void()> changed) {
        m_handle = base::ScopedEventHandle();
        if (collection) {
            m_handle = base::ScopedEventHandle(
                collection->CollectionChanged.Subscribe([changed = std::move(changed)](const auto&) { changed(); }));
        }
    }

private:
    base::ScopedEventHandle m_handle;
};
}  // namespace sprint_detail

#define PITLUNE_SPRINT_PROPERTY(Type, Name)       \
public:                                           \
    const Type& Name() const { return m_##Name; } \
    void Set##Name(Type value) {                  \
        m_##Name = std::move(value);              \
        RaiseChanged();                           \
    }                                             \
                                                  \
private:                                          \
    Type m_##Name{};

#define PITLUNE_SPRINT_COLLECTION(Type, Name)                              \
public:                                                                    \
    const ObservableCollectionPtr<Type>& Name() const { return m_##Name; } \
    void Set##Name(ObservableCollectionPtr<Type> value) {                  \
        m_##Name = std::move(value);                                       \
        m_##Name##Link.Attach(m_##Name, [this] { RaiseChanged(); });       \
        RaiseChanged();                                                    \
    }                                                                      \
                                                                           \
private:                                                                   \
    ObservableCollectionPtr<Type> m_##Name;                                \
    sprint_detail::CollectionLink<Type> m_##Name##Link;

// Records are shared and never copied: the collection subscriptions name the record.
#define PITLUNE_SPRINT_RECORD(Class)                     \
public:                                                  \
    Class(const Class&) = delete;                        \
    Class& operator=(const Class&) = delete;             \
    base::Event<Class&> ModelChanged;                    \
                                                         \
private:                                                 \
    void RaiseChanged() { ModelChanged.Invoke(*this); }

class SprintRacePrizeDefinitionModel {
    PITLUNE_SPRINT_RECORD(SprintRacePrizeDefinitionModel)
    PITLUNE_SPRINT_PROPERTY(int64_t, Index)
    PITLUNE_SPRINT_PROPERTY(int64_t, DataVersion)
    PITLUNE_SPRINT_PROPERTY(int64_t, RequiredSprintRacePoints)
    PITLUNE_SPRINT_COLLECTION(RewardData, Rewards)
public:
    SprintRacePrizeDefinitionModel() = default;
    SprintRacePrizeDefinitionModel(int64_t index, int64_t dataVersion, int64_t requiredPoints,
                                   ObservableCollectionPtr<RewardData> rewards);
    // An absent reward list reads as empty.
    static std::shared_ptr<SprintRacePrizeDefinitionModel> MakeFromDTO(const SprintRacePrizeDefinitionDTO& dto);
};

class SprintRaceParticipantModel {
    PITLUNE_SPRINT_RECORD(SprintRaceParticipantModel)
    PITLUNE_SPRINT_PROPERTY(base::Guid, QuarnId)
    PITLUNE_SPRINT_PROPERTY(std::string, SocialId)
    PITLUNE_SPRINT_PROPERTY(std::string, SocialName)
    PITLUNE_SPRINT_PROPERTY(std::string, FrameId)
    PITLUNE_SPRINT_PROPERTY(std::string, PitPassProId)
    PITLUNE_SPRINT_PROPERTY(int64_t, Points)
    PITLUNE_SPRINT_PROPERTY(LiveryInfo, Livery)
public:
    SprintRaceParticipantModel() = default;
    SprintRaceParticipantModel(base::Guid quarnId, base::Guid bucketId, std::string socialId, std::string socialName,
                               std::string region, std::string frameId, std::string pitPassProId, int64_t points,
                               std::shared_ptr<QZClubProperties> clubProperties, LiveryInfo livery);
    static std::shared_ptr<SprintRaceParticipantModel> MakeFromDTO(const SprintRaceLeaderboardEntryDTO& dto);

private:
    base::Guid m_bucketId;
    std::string m_region;
    std::shared_ptr<QZClubProperties> m_clubProperties;
};

class SprintRaceModel {
    PITLUNE_SPRINT_RECORD(SprintRaceModel)
public:
    enum class State : int32_t { Scheduling = 0, Running = 1, Awarding = 2, Finished = 3, RetryAwarding = 4 };

    PITLUNE_SPRINT_PROPERTY(int64_t, BucketSize)
    PITLUNE_SPRINT_PROPERTY(base::Guid, EventId)
    PITLUNE_SPRINT_PROPERTY(int64_t, Version)
    PITLUNE_SPRINT_PROPERTY(base::DateTime, EventStartDate)
    PITLUNE_SPRINT_PROPERTY(base::DateTime, EventEndDate)
    PITLUNE_SPRINT_PROPERTY(std::string, Name)
    PITLUNE_SPRINT_PROPERTY(std::string, Description)
    PITLUNE_SPRINT_PROPERTY(int64_t, EventType)
    PITLUNE_SPRINT_PROPERTY(State, EventState)
    PITLUNE_SPRINT_COLLECTION(SprintRacePrizeDefinitionModel, PrizeDefinitionModels)
    PITLUNE_SPRINT_COLLECTION(SprintRaceParticipantModel, ParticipantModels)
public:
    SprintRaceModel() = default;
    SprintRaceModel(int64_t bucketSize, base::Guid id, int64_t version, base::DateTime start, base::DateTime end,
                    std::string name, std::string description, int64_t eventType, State state,
                    ObservableCollectionPtr<SprintRacePrizeDefinitionModel> prizeDefinitions,
                    ObservableCollectionPtr<SprintRaceParticipantModel> participants);
    // The participants start empty (the manager fills them from the leaderboard entries); an
    // absent prize definition list reads as empty.
    static std::shared_ptr<SprintRaceModel> MakeFromDTO(const SprintRaceDTO& dto);

    // Both inclusive: at the exact start instant the event has started.
    bool HasStarted(base::DateTime now) const { return EventStartDate() <= now; }
    bool HasEnded(base::DateTime now) const { return EventEndDate() <= now; }
};

class SprintRacePlayerDataModel {
    PITLUNE_SPRINT_RECORD(SprintRacePlayerDataModel)
    PITLUNE_SPRINT_PROPERTY(base::Guid, QuarnId)
    PITLUNE_SPRINT_PROPERTY(base::Guid, EventId)
    PITLUNE_SPRINT_PROPERTY(base::Guid, BucketId)
    PITLUNE_SPRINT_PROPERTY(base::DateTime, EntryDateTime)
    PITLUNE_SPRINT_PROPERTY(std::string, Region)
    PITLUNE_SPRINT_PROPERTY(std::string, SocialId)
    PITLUNE_SPRINT_PROPERTY(std::string, DisplayName)
public:
    SprintRacePlayerDataModel() = default;
    SprintRacePlayerDataModel(base::Guid quarnId, base::Guid eventId, base::Guid bucketId, base::DateTime entry,
                              std::string region, std::string socialId, std::string displayName);
    static std::shared_ptr<SprintRacePlayerDataModel> MakeFromDTO(const SprintRacePlayerDataDTO& dto);
};

class SprintRacePendingPrizeModel {
    PITLUNE_SPRINT_RECORD(SprintRacePendingPrizeModel)
    PITLUNE_SPRINT_PROPERTY(base::Guid, BucketId)
    PITLUNE_SPRINT_PROPERTY(base::Guid, UserId)
    PITLUNE_SPRINT_PROPERTY(base::Guid, EventId)
    PITLUNE_SPRINT_PROPERTY(int64_t, FinalScore)
    PITLUNE_SPRINT_PROPERTY(int32_t, LeaderboardPosition)
    PITLUNE_SPRINT_PROPERTY(int32_t, NumEntrants)
    PITLUNE_SPRINT_COLLECTION(RewardData, Prizes)
public:
    SprintRacePendingPrizeModel() = default;
    SprintRacePendingPrizeModel(base::Guid bucketId, base::Guid userId, base::Guid eventId, int64_t finalScore,
                                int32_t position, int32_t numEntrants, ObservableCollectionPtr<RewardData> prizes);
    // An absent prize list reads as empty.
    static std::shared_ptr<SprintRacePendingPrizeModel> MakeFromDTO(const SprintRacePendingPrizeDTO& dto);
};

#undef PITLUNE_SPRINT_PROPERTY
#undef PITLUNE_SPRINT_COLLECTION
#undef PITLUNE_SPRINT_RECORD

// The player's current entry as the local save keeps it. Invalid (counts as absent) while the
// event GUID is empty.
class SprintRaceInfoCache {
public:
    SprintRaceInfoCache() = default;
    SprintRaceInfoCache(int32_t series, base::Guid sprintRaceGuid, base::Guid bucketGuid, int64_t lastDisplayedPoints,
                        bool hasPlayerInitialUnlockAnimation)
        : Series(series),
          LastDisplayedPoints(lastDisplayedPoints),
          HasPlayerInitialUnlockAnimation(hasPlayerInitialUnlockAnimation),
          m_sprintRaceGuid(sprintRaceGuid),
          m_bucketGuid(bucketGuid) {}

    int32_t Series = 0;
    int64_t LastDisplayedPoints = 0;
    bool HasPlayerInitialUnlockAnimation = false;

    base::Guid SprintRaceGuid() const { return m_sprintRaceGuid; }
    void SetSprintRaceGuid(base::Guid guid) { m_sprintRaceGuid = guid; }
    base::Guid BucketGuid() const { return m_bucketGuid; }
    void SetBucketGuid(base::Guid guid) { m_bucketGuid = guid; }
    bool IsValid() const { return !m_sprintRaceGuid.IsEmpty(); }

    // The save's form: a JSON object with the five fields, GUIDs as lower-case hyphenated text.
    std::string ToJson() const;
    // Unreadable text gives none (the manager treats it as no cache).
    static std::optional<SprintRaceInfoCache> FromJson(const std::string& text);

    bool operator==(const SprintRaceInfoCache&) const = default;

private:
    base::Guid m_sprintRaceGuid;
    base::Guid m_bucketGuid;
};

}  // namespace pitlune
