#pragma once
// Interface header: what the composition root calls of objectives, collection milestones and the pit pass.
// The progression feature implements these (and may widen them), taking the wire records as
// the server sent them; until it is built the rows that hold them stay empty.

#include "app/game/IGameRow.h"
#include "app/game/IDisposable.h"
#include "app/game/PitPassEventCodes.h"
#include "wire/core/messages/ObjectiveRecords.h"
#include "wire/core/messages/PitPassRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pitlune {

// The collection milestones' router events (the screens and the entry button hear them).
enum class CollectionMilestoneEventCodes : int32_t {
    // Before the points of a card upgrade's reply are stored; no payload.
    Network_CollectionPointsGained = 0,
    // After new player data is stored; no payload.
    Network_ReceivedCollectionPlayerData = 1,
    // First thing on a successful claim; the milestone index (int32_t).
    CollectionMilestones_ClaimedReward = 2,
    // A successful claim whose reward is not a crate; the reward (RewardData).
    CollectionMilestones_PrizeAwarded = 3,
    CollectionMilestones_ReadyToUpdateEntryButtonState = 4,
};

class ICollectionMilestonesManager {
public:
    virtual ~ICollectionMilestonesManager() = default;
};

// Switches between the real and the do-nothing collection milestones manager.
class ICollectionMilestonesManagerWrapper : public ICollectionMilestonesManager, public IGameRow {
public:
    virtual void SetImplementation(bool enabled) = 0;
    void SwitchImplementation(bool enabled) override { SetImplementation(enabled); }
};

class IObjectivesManager : public IDisposable {
public:
    virtual void UpdateObjectiveProgress(const std::vector<std::shared_ptr<ProgressDTO>>& progress) = 0;
    // Adds to the objective points (a negative delta spends them).
    virtual void ChangeCurrentObjectivePoints(int64_t delta) = 0;
};

class IPitPassManager {
public:
    virtual ~IPitPassManager() = default;
    virtual bool IsFeatureEnabledAndUnlocked() const = 0;
    // The current pit pass; none when there is none.
    virtual std::shared_ptr<PitPassDTO> CurrentPitPass() const = 0;
};

}  // namespace pitlune
