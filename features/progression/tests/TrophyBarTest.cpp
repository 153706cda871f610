// The animated trophy bar on a linear curve: across a milestone boundary from the last-seen
// total, the bonus bank's buck rolling over, and a hidden bar standing still.

#include "features/progression/pit_pass/TrophyBar.h"

#include <gtest/gtest.h>

namespace {

using namespace QZ::PitPass;

const base::DateTime k_start(2026, 3, 1, 12, 0, 0, base::DateTimeKind::Utc);

// The environment's cache callback holds this rig's address, so the rig must stay in place and
// outlive the passes it makes. It returns a pointer to the rig's own cache, which lets a test read
// what the bar wrote back.
struct TrophyBarRig {
    std::optional<PitPassInfoCache> cache;
    std::shared_ptr<PitPassEnvironment> env = std::make_shared<PitPassEnvironment>();
    TrophyBarRig(int32_t lastSeenTotal, float lastSeenBar) {
        cache = PitPassInfoCache::ForNewPass("p", lastSeenTotal);
        cache->m_lastSeenTrophyBarValue = lastSeenBar;
        // One day after the start keeps the server time inside the 30-day event.
        env->serverTime = [] { return k_start.AddDays(1); };
        env->infoCache = [this]() -> PitPassInfoCache* { return cache ? &*cache : nullptr; };
    }
    PitPass Make(int32_t points, int32_t bankCount) {
        auto event = std::make_shared<PitPassEventDTO>();
        event->startDate = k_start;
        event->endDate = k_start.AddDays(30);
        event->bonusBankMaxBucks = 50;
        event->bonusBankTrophiesPerBuck = 3;
        event->milestones.emplace();
        // Each value is the cost of its own step, not a running total: the two milestones together
        // take 10 + 20 = 30 trophies.
        for (int32_t p : {10, 20}) {
            auto m = std::make_shared<MilestoneDTO>();
            m->points = p;
            event->milestones->push_back(m);
        }
        PitPassDTO dto;
        dto.pitPassEvent = event;
        dto.pitPassPlayerData = std::make_shared<PitPassPlayerDataDTO>();
        dto.pitPassPlayerData->currentPoints = points;
        dto.pitPassPlayerData->bonusBankTrophiesCount = bankCount;
        return PitPass(dto, env);
    }
};

// Frames of 0.1 s until the bar rests (bounded).
int RunToIdle(TrophyBar& bar, const PitPass& pass) {
    int frames = 0;
    // The bound of 1000 frames makes a bar that never rests fail an expectation instead of hanging
    // the test.
    while (bar.BarState() == TrophyBar::State::Animating && frames < 1000) {
        bar.Update(pass, 0.1f, true);
        ++frames;
    }
    return frames;
}

// The last seen total of 8 lies in milestone 0, so the bar first runs from 8 to 10. The pass now
// has 15, which leaves 5 of the 20 for milestone 1, and that appears only after Refresh.
TEST(TrophyBar, FillsTheLastSeenMilestoneThenTheNext) {
    TrophyBarRig rig(8, 8.0f);
    const PitPass pass = rig.Make(15, 0);
    TrophyBar bar;
    int barFull = 0;
    bar.onMilestoneBarFull = [&barFull] { ++barFull; };
    bar.ReachedNewMilestone = true;
    bar.SetBarValueToLastSeen(pass);
    EXPECT_EQ(bar.BarContent(), TrophyBar::Content::Milestones);
    EXPECT_EQ(bar.MilestoneLabel(), 0);
    EXPECT_FLOAT_EQ(bar.Maximum(), 10.0f);
    EXPECT_FLOAT_EQ(bar.Target(), 10.0f);
    EXPECT_EQ(bar.BarState(), TrophyBar::State::Animating);
    EXPECT_GT(RunToIdle(bar, pass), 1);
    EXPECT_EQ(bar.BarState(), TrophyBar::State::Idle);
    EXPECT_EQ(barFull, 1);
    // The cache already takes the full total of 15, although the bar has only filled milestone 0
    // so far.
    EXPECT_EQ(rig.cache->m_lastSeenTrophiesTotal, 15);

    bar.Refresh(pass);
    EXPECT_EQ(bar.MilestoneLabel(), 1);
    EXPECT_FLOAT_EQ(bar.Target(), 5.0f);
    EXPECT_FLOAT_EQ(bar.Maximum(), 20.0f);
}

// After the 30 trophies for the milestones, 32 leaves 2 towards a buck of 3. At 34 the bank has
// taken 4, which is one full buck and 1 towards the next.
TEST(TrophyBar, BucksRollOverAndHiddenBarsStandStill) {
    // Bank unlocked (30 trophies cover both milestones): last seen 2 of 3, now 1 of the next buck.
    TrophyBarRig rig(32, 2.0f);
    const PitPass pass = rig.Make(34, 1);
    TrophyBar bar;
    bar.SetBarValueToLastSeen(pass);
    EXPECT_EQ(bar.BarContent(), TrophyBar::Content::Bucks);
    EXPECT_FLOAT_EQ(bar.Target(), 3.0f);
    // Five seconds of hidden frames neither move the bar nor end its animation, so it can continue
    // once it is shown.
    for (int i = 0; i < 50; ++i) bar.Update(pass, 0.1f, false);
    EXPECT_FLOAT_EQ(bar.Current(), 2.0f);
    EXPECT_EQ(bar.BarState(), TrophyBar::State::Animating);

    bar.Update(pass, 0.1f, true);
    RunToIdle(bar, pass);  // fills to 3, restarts from 0 towards 1
    EXPECT_FLOAT_EQ(bar.Target(), 1.0f);
    RunToIdle(bar, pass);
    EXPECT_FLOAT_EQ(bar.Current(), 1.0f);
    EXPECT_EQ(bar.BarState(), TrophyBar::State::Idle);
}

}  // namespace
