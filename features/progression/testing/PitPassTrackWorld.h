/*
 * Turns a short setup into a ready PitPass by filling the event and player DTOs and building the
 * pass from them, with an environment whose clock stands still. A test names just the fields it
 * cares about, and the defaults describe an event that is already running.
 */
#pragma once
// Passes for the milestone screen's and its rows' tests: milestones of 10 trophies each on the
// given calendar days, on a fixed server clock.

#include "features/progression/pit_pass/PitPass.h"

#include <memory>
#include <vector>

namespace QZ::PitPass::track_world {

inline const base::DateTime k_trackNow(2026, 6, 10, 12, 0, 0, base::DateTimeKind::Utc);

struct TrackPassSetup {
    std::vector<int32_t> days;  // each milestone's calendar day
    int32_t points = 0;
    std::vector<int32_t> claimed = {};
    bool premium = false;
    int32_t bankMaxBucks = 50;
    int32_t bankDeposit = 0;
    std::vector<int32_t> featured = {};
    int32_t index = 6;
    double endsInDays = 20;
};

inline std::shared_ptr<PitPass> MakeTrackPass(const TrackPassSetup& setup) {
    auto event = std::make_shared<PitPassEventDTO>();
    event->id = base::Guid::Parse("0c0c0c0c-0000-4000-8000-00000000000c");
    event->index = setup.index;
    // 36 hours before the fixed clock gives a start at midnight on 9 June; the default 20 days end
    // the event at noon on 30 June.
    event->startDate = k_trackNow.AddSeconds(-1.5 * 86400.0);
    event->endDate = k_trackNow.AddSeconds(setup.endsInDays * 86400.0);
    event->skipMilestoneBucksCostPerTrophy = 2;
    event->bonusBankMaxBucks = setup.bankMaxBucks;
    event->bonusBankTrophiesPerBuck = 5;
    event->milestones.emplace();
    for (size_t i = 0; i < setup.days.size(); ++i) {
        auto m = std::make_shared<MilestoneDTO>();
        m->points = 10;
        m->calendarDayIndex = setup.days[i];
        // Entries of featured are positions in days, not calendar days, and one that matches no
        // position has no effect.
        for (int32_t f : setup.featured) m->featured = m->featured || f == static_cast<int32_t>(i);
        m->premiumRewards.emplace();
        auto reward = std::make_shared<pitlune::RewardDataDTO>();
        reward->type = static_cast<int32_t>(pitlune::RewardData::Type::HardCurrency);
        // Amounts run 100, 101, 102, so a reward's amount tells which milestone it came from.
        reward->amount = 100 + static_cast<int64_t>(i);
        m->premiumRewards->push_back(reward);
        event->milestones->push_back(m);
    }
    PitPassDTO dto;
    dto.pitPassEvent = event;
    dto.pitPassPlayerData = std::make_shared<PitPassPlayerDataDTO>();
    dto.pitPassPlayerData->passId = event->id.ToString();
    dto.pitPassPlayerData->currentPoints = setup.points;
    dto.pitPassPlayerData->isPro = setup.premium;
    dto.pitPassPlayerData->bonusBankHardCurrencyAmount = setup.bankDeposit;
    std::vector<int32_t> claimed = setup.claimed;
    // One entry per milestone: with four days, {1} becomes {1, 0, 0, 0}, and a longer list is cut.
    claimed.resize(setup.days.size(), 0);
    dto.pitPassPlayerData->prizeLevelsClaimed = claimed;
    auto env = std::make_shared<PitPassEnvironment>();
    env->serverTime = [] { return k_trackNow; };
    return std::make_shared<PitPass>(dto, env);
}

}  // namespace QZ::PitPass::track_world
