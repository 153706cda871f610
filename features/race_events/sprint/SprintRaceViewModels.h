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
#include "wire/core/messages/ChangeContext.h"
#include "wire/core/messages/CrateRecords.h"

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

// The home button's values: the player's points against the goal, the event's dates and the
// button's state (a pending prize first, then the entry).
class SprintRacesHomeButtonViewModel {
public:
    enum class State : int32_t { NotEnrolled = 0, Enrolled = 1, RewardsReady = 2 };

    explicit SprintRacesHomeButtonViewModel(SprintRacesManagerImpl* manager) : m_manager(manager) {}

    Box<int64_t> Points, MaxPoints;
    Box<base::DateTime> StartDate, EndDate;
    Box<State> EventState;

    const std::shared_ptr<SprintRaceModel>& Model() const { return m_model; }
    // Points (0 without the player's row), goal, dates (the earliest date without a model),
    // then the state, in that order.
    void SetModel(std::shared_ptr<SprintRaceModel> model);
    State GetCurrentSprintRaceState() const;
    // The save's points last shown (0 without a sprint race cache); stored only with one.
    int64_t GetLastDisplayedPoints() const { return m_manager != nullptr ? m_manager->GetLastDisplayedPoints() : 0; }
    void UpdateLastDisplayedPoints(int64_t points) {
        if (m_manager != nullptr) m_manager->UpdateLastDisplayedPoints(points);
    }
    SprintRacesManagerImpl* Manager() const { return m_manager; }

private:
    SprintRacesManagerImpl* m_manager;
    std::shared_ptr<SprintRaceModel> m_model;
};

// The sprint rewards popup's model: the claim of its prize and what the claim's reply shows
// (coins after a second, or the reply's crates through the crate manager, whose popup's close
// ends the presentation), and the registration for the next event. Its neighbours come through
// the services so that the popup and its tests drive it alike.
class SprintRaceRewardsPopupViewModel {
public:
    using Claimed = std::function<void(const std::shared_ptr<SprintRacePendingPrizeModel>&,
                                       const std::shared_ptr<SprintRaceClaimPrizeResponse>&)>;
    struct Services {
        // The manager's ClaimPrize.
        std::function<void(base::Guid eventId, base::Guid bucketId, std::shared_ptr<const ChangeContext> context, Claimed onSuccess,
                           std::function<void()> onFailure)>
            claimPrize;
        // The crate manager's opening of a reply's crates; `onClosed` when its popup closes.
        std::function<void(const std::vector<std::string>& crateIds, const base::WireRecordArray<CrateRewardsDataDTO>& crateRewards,
                           std::shared_ptr<const ChangeContext> context, std::function<void()> onClosed)>
            openCrates;
        // Runs the callback after the seconds (a scheduler's delayed call).
        std::function<void(double seconds, std::function<void()> callback)> runAfter;
        std::function<bool()> canParticipate;
        std::function<void(base::Guid eventId, std::function<void()> onSuccess, std::function<void()> onFailure)> registerForEvent;
        // The manager's player data model set to none.
        std::function<void()> clearPlayerData;
        std::function<void(const std::string&)> logError;
    };
    static constexpr double k_softCurrencyAnimDelay = 1.0;

    explicit SprintRaceRewardsPopupViewModel(Services services) : m_services(std::move(services)) {}

    // The prize shown; its event is the one the player may enter next.
    std::shared_ptr<SprintRacePendingPrizeModel> Prize;
    base::Guid NextEventId;

    bool HasFinishPosition() const { return Prize != nullptr && Prize->LeaderboardPosition() > 0; }
    bool CanRegisterForEvent() const { return m_services.canParticipate && m_services.canParticipate(); }
    void ClaimPrizes(Claimed onRequestSuccess, std::function<void()> onRequestFailure, std::function<void()> onPrizesClaimed);
    void RegisterForEvent(std::function<void()> onSuccess, std::function<void()> onFailure);

private:
    void Present(const SprintRaceClaimPrizeResponse& reply, int32_t position, std::function<void()> onPrizesClaimed);

    Services m_services;
    // A newer delayed presentation replaces the pending one.
    int64_t m_delayedGeneration = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace pitlune
