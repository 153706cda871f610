/*
 * Turns a pass into the ordered rows of a list and answers where a milestone sits in it. Build
 * lays down one reward row per milestone and then inserts the other rows among them, so a
 * milestone index and a list position can differ and the lookups search the rows. A built track is
 * a snapshot that keeps no link to the pass: build it again when the pass changes, and give
 * FirstPositioning the pass it was built from.
 */
#include "features/progression/pit_pass/PitPassMilestoneTrack.h"

#include "base/Format.h"
#include "foundation/logging/QZLogUtil.h"

namespace QZ::PitPass {

using pitlune::QZLogUtil;

BonusBankState BonusBankStateOf(const PitPass& pass, bool isCurrentPass) {
    if (!pass.HasUnlockedBonusBank(false)) return BonusBankState::Locked;
    if (isCurrentPass) return pass.CanClaimBonusBankDeposit() ? BonusBankState::Unlocked : BonusBankState::LockedPremium;
    // Tested before the claim check, so a bank already claimed reads Collected whatever
    // CanClaimBonusBankDeposit says. The current pass has returned above and never shows
    // Collected.
    if (pass.PlayerData() && pass.PlayerData()->BonusBankClaimed) return BonusBankState::Collected;
    return pass.CanClaimBonusBankDeposit() ? BonusBankState::Collectable : BonusBankState::NotCollectable;
}

PitPassMilestoneTrack PitPassMilestoneTrack::Build(const PitPass& pass, bool isCurrentPass, bool isCurrentlyActive) {
    PitPassMilestoneTrack track;
    const PitPassEvent& event = *pass.Event();
    // May be null, unlike the event, which must exist. Without player data no cell is claimed, no
    // skip row appears and the bank stays Locked.
    const PitPassPlayerData* player = pass.PlayerData().get();
    const auto count = static_cast<int32_t>(event.Milestones.size());
    int32_t skipCandidate = -1;
    for (int32_t i = 0; i < count; ++i) {
        const bool restricted = event.IsMilestoneCalendarRestricted(i);
        PitPassScrollerModel row;
        row.Type = PitPassScrollerModelType::Reward;
        row.MilestoneIndex = i;
        row.FreeRewardData = {ClaimType::Free, player && player->HasMilestoneRewardBeenClaimed(i, ClaimType::Free), restricted};
        row.PremiumRewardData = {ClaimType::Premium, player && player->HasMilestoneRewardBeenClaimed(i, ClaimType::Premium),
                                 restricted};
        track.m_models.push_back(row);
        if (restricted && track.m_firstCalendarRestrictedMilestoneIndex < 0) track.m_firstCalendarRestrictedMilestoneIndex = i;
        if (!restricted && skipCandidate < 0 && player && !pass.CanAffordMilestone(i, false)) skipCandidate = i;
    }
    const int32_t held = track.m_firstCalendarRestrictedMilestoneIndex;
    // With milestone 0 held there is no unlock row, though the stored index is still 0.
    if (held > 0) {
        PitPassScrollerModel unlock;
        unlock.Type = PitPassScrollerModelType::MilestoneUnlockInfo;
        unlock.BlockedUntil = event.GetMilestoneUnlockTimestamp(held);
        unlock.Index = held;
        unlock.NumOfMilestonesToBeUnlocked = event.GetNumOfMilestonesToBeUnlocked(held);
        // Goes in before the skip row, so a skip candidate below the held milestone still matches
        // its list position. With 10 milestones, held 6 and candidate 3, the unlock row lands at
        // 6, then the skip row at 3 moves it to 7.
        track.m_models.insert(track.m_models.begin() + held, unlock);
    }
    if (skipCandidate > 0 && event.SkipMilestoneBucksCostPerTrophy != 0 && isCurrentlyActive) {
        PitPassScrollerModel skip;
        skip.Type = PitPassScrollerModelType::SkipMilestone;
        skip.Index = skip.MilestoneToSkipIndex = skipCandidate;
        skip.CostToSkip = pass.GetCostToSkipMilestone(skipCandidate, skip.TrophiesToAward);
        track.m_models.insert(track.m_models.begin() + skipCandidate, skip);
    }
    if (event.BonusBankMaxBucks != 0) {
        PitPassScrollerModel bank;
        bank.Type = PitPassScrollerModelType::BonusBank;
        // The size before the push is the bank's own position: 10 rewards plus two inserted rows
        // give 12.
        bank.Index = static_cast<int32_t>(track.m_models.size());
        bank.State = player ? BonusBankStateOf(pass, isCurrentPass) : BonusBankState::Locked;
        track.m_models.push_back(bank);
    }
    return track;
}

int32_t PitPassMilestoneTrack::ListPositionOfMilestone(int32_t milestoneIndex) const {
    for (size_t i = 0; i < m_models.size(); ++i) {
        // The type test matters because the other rows keep MilestoneIndex -1 and would match a
        // search for -1.
        if (m_models[i].Type == PitPassScrollerModelType::Reward && m_models[i].MilestoneIndex == milestoneIndex) {
            return static_cast<int32_t>(i);
        }
    }
    QZLogUtil::LogError(k_logSectionName,
                        base::Format("Milestone index {0} did not belong to a milestone reward model as expected!", milestoneIndex));
    return -1;
}

int32_t PitPassMilestoneTrack::MilestoneAtListPosition(int32_t position) const {
    if (position >= 0 && static_cast<size_t>(position) < m_models.size() &&
        m_models[static_cast<size_t>(position)].Type == PitPassScrollerModelType::Reward) {
        return m_models[static_cast<size_t>(position)].MilestoneIndex;
    }
    QZLogUtil::LogError(k_logSectionName,
                        base::Format("Scroll index {0} did not belong to a milestone reward model as expected!", position));
    return -1;
}

int32_t PitPassMilestoneTrack::LastCompletedMilestonePosition(const PitPass& pass) const {
    if (!pass.PlayerData()) return 0;
    if (pass.HasUnlockedBonusBank(false)) return static_cast<int32_t>(m_models.size()) - 1;
    const int32_t next = pass.GetMilestoneProgress(false).NextMilestoneIndex;
    for (size_t i = 0; i < m_models.size(); ++i) {
        // Next milestone 4 finds the row of milestone 3; next milestone 0 matches no row and falls
        // through to 0.
        if (m_models[i].Type == PitPassScrollerModelType::Reward && m_models[i].MilestoneIndex + 1 == next) {
            return static_cast<int32_t>(i);
        }
    }
    return 0;
}

PitPassMilestoneTrack::FirstScroll PitPassMilestoneTrack::FirstPositioning(const PitPass& pass) const {
    if (!pass.PlayerData()) return {};
    // Claimable milestones and the held one lie before any inserted row, so their list
    // positions are their milestone indices.
    if (pass.IsAnyMilestoneReadyToClaim(false)) return {pass.GetLastClaimableMilestoneIndex(), false};
    const int32_t held = m_firstCalendarRestrictedMilestoneIndex;
    // Build puts the unlock row at the held index, so this position shows that row and not the
    // reward row below it. The bound of 1 mirrors Build, which adds no such row for 0 or -1.
    if (held >= 1 && pass.CanAffordMilestone(held, false)) return {held, true};
    return {LastCompletedMilestonePosition(pass), false};
}

}  // namespace QZ::PitPass
