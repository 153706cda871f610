#pragma once
// What the sprint race screens show, read from the records and the working sprint races
// manager: the event's header (prize crates, dates, goal), the bucket's standings in display
// order and one standings row. Every value is a Box the screens subscribe to once; each
// assignment notifies, equal value or not. A view model given no manager answers as the dummy
// does (no goal, no prize step, no pending prize).

#include "base/DateTime.h"
#include "base/Guid.h"
#include "features/race_events/sprint/SprintRaceModels.h"
#include "features/race_events/sprint/SprintRacesManagerImpl.h"
#include "foundation/Box.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pitlune {

class SprintRaceEventViewModel {
public:
    explicit SprintRaceEventViewModel(const SprintRacesManagerImpl* manager) : m_manager(manager) {}

    Box<base::Guid> FirstPlaceCrateGuid, SecondPlaceCrateGuid, ThirdPlaceCrateGuid;
    Box<base::DateTime> StartDate, EndDate;
    Box<int64_t> MaxPoints;

    const std::shared_ptr<SprintRaceModel>& Model() const { return m_model; }
    // A prize step with fewer than three rewards, or a reward whose item is not GUID text,
    // shows the empty GUID for the missing crate.
    void SetModel(std::shared_ptr<SprintRaceModel> model);
    void OnPrizeDefinitionChanged() { SetModel(m_model); }
    void OnNewSeriesReached() { SetModel(m_model); }

private:
    const SprintRacesManagerImpl* m_manager;
    std::shared_ptr<SprintRaceModel> m_model;
};

class SprintRaceScreenViewModel {
public:
    explicit SprintRaceScreenViewModel(const SprintRacesManagerImpl* manager) : m_manager(manager) {}

    Box<std::vector<std::shared_ptr<SprintRaceParticipantModel>>> OrderedParticipants;

    const std::shared_ptr<SprintRaceModel>& Model() const { return m_model; }
    // Orders by points (highest first, ties in collection order); with a pending prize the
    // player's row moves to the prize's final position when that lies within 1..count.
    void SetModel(std::shared_ptr<SprintRaceModel> model);
    // False without an event.
    bool HasEventEnded(base::DateTime now) const;

private:
    const SprintRacesManagerImpl* m_manager;
    std::shared_ptr<SprintRaceModel> m_model;
};

class SprintRaceParticipantViewModel {
public:
    static constexpr int64_t k_minPoints = 0;

    // currentPitPassId: the current pit pass's id, none when there is no pit pass.
    SprintRaceParticipantViewModel(const SprintRacesManagerImpl* manager,
                                   std::function<std::optional<base::Guid>()> currentPitPassId)
        : m_manager(manager), m_currentPitPassId(std::move(currentPitPassId)) {}

    Box<std::string> SocialId, SocialName, FrameId;
    Box<int64_t> CurrentPoints;
    Box<float> ReachedPercentage;
    Box<LiveryInfo> Livery;
    Box<bool> IsPlayer, IsPitPassOwner, IsFilled, IsNew;
    Box<int32_t> Position;

    std::shared_ptr<SprintRaceModel> EventModel;

    // No participant: IsFilled false, the other values keep what they held.
    void SetModel(std::shared_ptr<SprintRaceParticipantModel> participant);
    // Premium only when the entrant's pit pass id equals the current one's GUID text exactly
    // (lower case, hyphens).
    static bool HasPitPassPremium(const SprintRaceParticipantModel& participant, const std::optional<base::Guid>& passId);
    static float CalculateFilledPercentage(int64_t current, int64_t min, int64_t max);

private:
    const SprintRacesManagerImpl* m_manager;
    std::function<std::optional<base::Guid>()> m_currentPitPassId;
    std::shared_ptr<SprintRaceParticipantModel> m_participant;
};

}  // namespace pitlune
