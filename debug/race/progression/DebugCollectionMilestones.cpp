/*
 * Reads the milestone data afresh on each pass, keeps it in a member and draws the player's part
 * and the milestone list from it. Without data only the button that asks for fake data is offered.
 * Points and claims go out through callbacks; nothing here edits the data itself.
 */
#include "debug/race/progression/DebugCollectionMilestones.h"

#include "base/Format.h"
#include "debug/meta/progression/FakePitPass.h"
#include "debug/meta/progression/ProgressionText.h"

#include <algorithm>

namespace pitlune {

DebugCollectionMilestones::DebugCollectionMilestones(DebugGui& gui, DebugCollectionMilestonesServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Collection Milestones";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

// The whole step to the next milestone would overshoot it by what was already earned in the
// step: only the rest is sent.
int32_t DebugCollectionMilestones::PointsMissingForNextMilestone(const CollectionMilestonesData& data) {
    const CollectionMilestoneProgress progress = data.GetMilestoneProgress(nullptr);
    // With 100 points required and 40 earned in the step, 60 are sent. If the earned points
    // already reach the requirement, the difference is 0 or less and 1 is sent.
    return std::max(1, progress.NextMilestonePointsRequired - progress.PointsTowardsMilestone);
}

void DebugCollectionMilestones::draw() {
    if (!m_services.managerPresent || !m_services.managerPresent()) return;
    if (!m_services.featureEnabled || !m_services.featureEnabled()) {
        m_gui.Label("Collection Milestones Feature Disabled");
        return;
    }
    // Must be set and tested for null before the two sections below, since DrawPlayerData and
    // DrawMilestones dereference it without a test of their own.
    m_data = m_services.data ? m_services.data() : nullptr;
    if (!m_data) {
        m_gui.Label("No Collection Milestones Data");
        button("Create Fake Data", [this] {
            if (m_services.createFakeData) m_services.createFakeData();
        });
        return;
    }
    button("Open Milestones Screen", [this] {
        if (m_services.openMilestonesScreen) m_services.openMilestonesScreen(m_data);
    });
    Section("Collection Player Data", [this] { DrawPlayerData(); });
    Section("Collection Milestones", [this] { DrawMilestones(); });
}

void DebugCollectionMilestones::DrawPlayerData() {
    // Data can exist without a player record; then only the label is drawn and the point and claim
    // buttons are left out.
    const auto& player = m_data->PlayerData;
    if (!player) {
        m_gui.Label("No Collection Player Data to show");
        return;
    }
    m_gui.Label("QuarnId: " + player->QuarnId);
    m_gui.Label(base::Format("CurrentPoints: {0}", player->CurrentPoints));
    m_gui.Label("Prize Levels Claimed: ");
    const auto& claimed = player->PrizeLevelsClaimed;
    // Levels are numbered from 0, and each label but the last ends in a comma.
    for (size_t i = 0; i < claimed.size(); ++i)
        m_gui.Label(base::Format("{0}. {1}", i, static_cast<bool>(claimed[i])) + (i + 1 < claimed.size() ? ", " : ""));
    m_gui.TextField("points", m_pointsToAddTextString);
    m_gui.SameLine();
    const int32_t points = debugtext::ParseInt32OrZero(m_pointsToAddTextString);
    button("Debug Add Points", [this, points] {
        // Anything below 1 is raised to 1, so 0 and -5 both send a single point.
        if (m_services.addCollectionPoints) m_services.addCollectionPoints(points < 1 ? 1 : points);
    });
    // The lambda holds its own shared pointer, so the missing points are worked out from the data
    // drawn in this pass, even if the member is replaced later.
    auto data = m_data;
    button("Add Points Required for Next Milestone", [this, data] {
        if (m_services.addCollectionPoints) m_services.addCollectionPoints(PointsMissingForNextMilestone(*data));
    });
    button("Debug Claim all Pending Milestone Rewards", [this] {
        if (m_services.claimAllPending) m_services.claimAllPending();
    });
}

void DebugCollectionMilestones::DrawMilestones() {
    if (m_data->Milestones.empty()) {
        m_gui.Label("No Collection Milestones to show");
        return;
    }
    for (const auto& milestone : m_data->Milestones) {
        m_gui.Label(std::to_string(milestone.Index) + ")");
        m_gui.Label(base::Format("Points to Unlock: {0}", milestone.PointsToUnlockFromPrevious));
        m_gui.Label("Reward: ");
        // Only the first reward is shown. A milestone with no rewards, or a null first one, stops
        // after the "Reward: " label and the loop moves on to the next.
        if (milestone.Rewards.empty() || !milestone.Rewards.front()) continue;
        const auto& reward = *milestone.Rewards.front();
        m_gui.Label("Reward Type: " + RewardTypeName(reward.RewardType));
        m_gui.SameLine();
        m_gui.Label("Reward Item Guid: " + reward.ItemGuid);
        m_gui.SameLine();
        m_gui.Label(base::Format("Reward Amount: {0}", reward.Amount));
    }
}

}  // namespace pitlune
