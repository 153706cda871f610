#pragma once
// "Collection Milestones": the player's collection data and the season's milestones, the
// milestones screen, points added through the server's debug end-point and the claim of every
// pending milestone reward (through the callbacks below).

#include "debug/meta/panel/DebugSectionBehaviour.h"
#include "features/progression/collection_milestones/CollectionMilestonesData.h"

#include <functional>
#include <memory>
#include <string>

namespace pitlune {

struct DebugCollectionMilestonesServices {
    std::function<bool()> managerPresent;    // Game.CollectionMilestonesManager
    std::function<bool()> featureEnabled;    // FeatureFlagKey CollectionMilestonesEnabled
    std::function<std::shared_ptr<CollectionMilestonesData>()> data;  // TryGetCollectionMilestonesData; none when it fails
    std::function<void()> createFakeData;    // CreateFakeCollectionMilestones
    std::function<void(std::shared_ptr<CollectionMilestonesData>)> openMilestonesScreen;
    std::function<void(int32_t points)> addCollectionPoints;  // DebugAddCollectionPoints, no callback
    std::function<void()> claimAllPending;   // DebugClaimAllPendingMilestoneRewards
};

class DebugCollectionMilestones : public DebugSectionBehaviour {
public:
    DebugCollectionMilestones(DebugGui& gui, DebugCollectionMilestonesServices services);

    // The points still missing to the next milestone, at least 1.
    static int32_t PointsMissingForNextMilestone(const CollectionMilestonesData& data);
    std::string m_pointsToAddTextString;

protected:
    void draw() override;

private:
    void DrawPlayerData();
    void DrawMilestones();

    DebugCollectionMilestonesServices m_services;
    std::shared_ptr<CollectionMilestonesData> m_data;
};

}  // namespace pitlune
