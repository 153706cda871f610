#pragma once
// The rows of the pit pass milestone screen's list, built from a pass: one reward row per
// milestone (free and premium side by side), the unlock row where the calendar first holds a
// milestone back, the skip row before the first open milestone the player cannot afford yet, and
// the bonus bank's row last. Also where the screen first scrolls to and the list positions of
// milestones. The screen's views fill themselves from these models; nothing here draws.

#include "features/progression/pit_pass/PitPass.h"

#include <cstdint>
#include <vector>

namespace QZ::PitPass {

enum class PitPassScrollerModelType : int32_t { Reward = 0, MilestoneUnlockInfo = 1, SkipMilestone = 2, BonusBank = 3 };

enum class BonusBankState : int32_t { Locked = 0, LockedPremium = 1, Unlocked = 2, Collectable = 3, Collected = 4, NotCollectable = 5 };

// One reward cell of a milestone row.
struct PitPassMilestoneCell {
    ClaimType Track = ClaimType::Free;
    bool Claimed = false;
    bool CalendarRestricted = false;
    bool operator==(const PitPassMilestoneCell&) const = default;
};

// One row of the list; the fields its type does not use keep their defaults.
struct PitPassScrollerModel {
    PitPassScrollerModelType Type = PitPassScrollerModelType::Reward;
    // Reward
    int32_t MilestoneIndex = -1;
    PitPassMilestoneCell FreeRewardData{ClaimType::Free};
    PitPassMilestoneCell PremiumRewardData{ClaimType::Premium};
    // Unlock (the held milestone), skip (the milestone to skip) and bonus bank (its position)
    int32_t Index = -1;
    // Unlock
    base::DateTime BlockedUntil;
    int32_t NumOfMilestonesToBeUnlocked = 0;
    // Skip
    int32_t MilestoneToSkipIndex = -1;
    int32_t CostToSkip = 0;
    int32_t TrophiesToAward = 0;
    // Bonus bank
    BonusBankState State = BonusBankState::Locked;
};

// The bank's row state: locked until the last milestone is reached; on the current pass
// unlocked with premium, else locked behind premium; on an ended pass collected, collectable or
// not collectable.
BonusBankState BonusBankStateOf(const PitPass& pass, bool isCurrentPass);

class PitPassMilestoneTrack {
public:
    static constexpr const char* k_logSectionName = "UIPitPassMilestoneScreen";

    // `isCurrentPass`: the manager's current pass; `isCurrentlyActive`: that, and not ended.
    static PitPassMilestoneTrack Build(const PitPass& pass, bool isCurrentPass, bool isCurrentlyActive);

    const std::vector<PitPassScrollerModel>& Models() const { return m_models; }
    int32_t FirstCalendarRestrictedMilestoneIndex() const { return m_firstCalendarRestrictedMilestoneIndex; }

    // The list position of a milestone's reward row; -1 (logged) when no reward row carries it.
    int32_t ListPositionOfMilestone(int32_t milestoneIndex) const;
    // The milestone of the reward row at a list position; -1 (logged) for another row.
    int32_t MilestoneAtListPosition(int32_t position) const;

    // Where the screen first scrolls: centred on the last claimable milestone when one is ready,
    // else to the unlock row with a pulse when the milestone it holds is already afforded, else
    // centred on the last completed milestone.
    struct FirstScroll {
        int32_t Position = 0;
        bool Pulse = false;
        bool operator==(const FirstScroll&) const = default;
    };
    FirstScroll FirstPositioning(const PitPass& pass) const;
    // The last list position once the bank is unlocked; else the reward row of the milestone
    // before the next one to reach (0 when there is none).
    int32_t LastCompletedMilestonePosition(const PitPass& pass) const;

private:
    std::vector<PitPassScrollerModel> m_models;
    int32_t m_firstCalendarRestrictedMilestoneIndex = -1;
};

}  // namespace QZ::PitPass
