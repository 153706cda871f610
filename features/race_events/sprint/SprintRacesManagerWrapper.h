#pragma once
// What the composition root holds as the sprint races manager: it forwards to the working
// manager while the feature flag is on and answers as the dummy (no open event, requests that
// fail at once) while it is off. It starts on the dummy; each real switch is announced once
// (FeatureStatusChanged with the new state). The working manager is made once and keeps its
// models across switches.

#include "features/race_events/IRaceEventServices.h"
#include "features/race_events/sprint/SprintRacesManagerImpl.h"

#include <functional>
#include <memory>

namespace pitlune {

class SprintRacesManagerWrapper final : public ISprintRacesManagerWrapper {
public:
    // featureStatusChanged is the router's FeatureStatusChanged with the new state; it hears
    // false at once (the wrapper starts on the dummy).
    SprintRacesManagerWrapper(std::shared_ptr<SprintRacesManagerImpl> working,
                              std::function<void(bool enabled)> featureStatusChanged);

    void RefreshImplementation(bool enabled) override;
    bool IsWorkingActive() const { return m_workingActive; }
    // The working manager, none while the dummy is active.
    SprintRacesManagerImpl* Active() const { return m_workingActive ? m_working.get() : nullptr; }

    bool CanParticipate() const override;
    bool IsParticipating() const;
    bool HasPendingRewards() const;
    // The dummy's event is an empty one (never none), its prizes a fresh empty collection on each read.
    std::shared_ptr<SprintRaceModel> EventModel() const;
    ObservableCollectionPtr<SprintRacePendingPrizeModel> PendingPrizeModels() const;

    // The dummy takes no sync data.
    void ParseSync(const std::shared_ptr<SprintRaceInfoDTO>& info, bool isUnlocked);
    void ParseRaceRoundup(const std::shared_ptr<SprintRaceInfoDTO>& info);
    // The dummy fails every request at once, without reaching the backend.
    void RegisterForEvent(base::Guid eventId, std::function<void()> onSuccess, std::function<void()> onFailure);
    void RequestSync(std::function<void()> onSuccess, std::function<void()> onFailure);
    void ClaimPrize(base::Guid eventId, base::Guid bucketId, std::shared_ptr<const ChangeContext> changeContext,
                    std::function<void(const std::shared_ptr<SprintRacePendingPrizeModel>&,
                                       const std::shared_ptr<SprintRaceClaimPrizeResponse>&)>
                        onSuccess,
                    std::function<void()> onFailure);
    void Update();

private:
    std::shared_ptr<SprintRacesManagerImpl> m_working;
    std::function<void(bool)> m_featureStatusChanged;
    std::shared_ptr<SprintRaceModel> m_dummyEvent = std::make_shared<SprintRaceModel>();
    bool m_workingActive = false;
};

}  // namespace pitlune
