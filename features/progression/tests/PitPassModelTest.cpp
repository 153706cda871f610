// The pit pass model's arithmetic: costs, progress from the live and the last-seen totals, the
// calendar gate, claimability, skips, the bonus bank, series overrides and the saved info cache.

#include "features/progression/pit_pass/PitPass.h"

#include <gtest/gtest.h>

namespace {

using namespace QZ::PitPass;

// Noon rather than midnight shows that calendar days are counted from the start time: a day 2
// milestone opens on 3 March at 12:00.
const base::DateTime k_start(2026, 3, 1, 12, 0, 0, base::DateTimeKind::Utc);

// Holds the state that a pass reads through its environment. The callbacks read these fields at
// each call, so a test can change now or powerUp after Make and the same pass sees it. They
// capture this, so the rig must outlive its passes and must not be copied or moved, or the
// callbacks would still point at the old object.
struct PitPassModelRig {
    base::DateTime now = k_start;
    bool powerUp = false;
    std::optional<PitPassInfoCache> cache;
    int saves = 0;
    std::shared_ptr<PitPassEnvironment> env = std::make_shared<PitPassEnvironment>();

    PitPassModelRig() {
        env->serverTime = [this] { return now; };
        env->trophiesPowerUpActive = [this] { return powerUp; };
        // Null stands for no saved cache. Otherwise the pointer leads into the rig's own cache, so
        // a test can see what the pass wrote there.
        env->infoCache = [this]() -> PitPassInfoCache* { return cache ? &*cache : nullptr; };
        env->saveInfoCache = [this] { ++saves; };
    }

    // Milestones costing the given points, each open from the given day.
    PitPass Make(std::vector<int32_t> points, int32_t currentPoints, std::vector<int32_t> claimed = {},
                 bool premium = false, std::vector<int32_t> days = {}) {
        auto event = std::make_shared<PitPassEventDTO>();
        event->id = base::Guid::Parse("6f1c2a7e-4b8d-4a51-9c3e-2d7f0b1a9e44");
        event->startDate = k_start;
        event->endDate = k_start.AddDays(30);
        event->skipMilestoneBucksCostPerTrophy = 2;
        event->bonusBankMaxBucks = 50;
        event->bonusBankTrophiesPerBuck = 10;
        event->trophiesWinReward = 20;
        event->milestones.emplace();
        for (size_t i = 0; i < points.size(); ++i) {
            auto m = std::make_shared<MilestoneDTO>();
            m->points = points[i];
            // Milestones without a given day get day 0 and are open from the start, so only the
            // calendar tests need to pass days.
            m->calendarDayIndex = i < days.size() ? days[i] : 0;
            // Features the odd indices, so a track of three has just milestone 1 featured.
            m->featured = i % 2 == 1;
            event->milestones->push_back(m);
        }
        auto player = std::make_shared<PitPassPlayerDataDTO>();
        player->passId = event->id.ToString();
        player->currentPoints = currentPoints;
        player->isPro = premium;
        // Passed on without padding, so the tests also cover a claimed list shorter than the
        // track, where the absent entries count as unclaimed.
        player->prizeLevelsClaimed = claimed;
        PitPassDTO dto;
        dto.pitPassEvent = event;
        dto.pitPassPlayerData = player;
        return PitPass(dto, env);
    }
};

TEST(PitPassModel, CostsAndProgressAcrossTheTrack) {
    struct Case {
        int32_t trophies;
        PitPass::MilestoneProgress progress;
        int32_t lastUnlocked;
        bool affords1, affords2;
    };
    // Costs of 10, 20 and 30 make totals of 10, 30 and 60. Progress is the current milestone, its
    // cost and the trophies towards it: 12 pays for milestone 0 and leaves 2 of 20. An exact total
    // counts as reached, so 30 moves on to milestone 2 with 0. Past the end, 75 stays on the last
    // milestone with a full 30.
    const Case cases[] = {
        {0, {0, 10, 0}, -1, false, false},
        {12, {1, 20, 2}, 0, false, false},
        {30, {2, 30, 0}, 1, true, false},
        {60, {2, 30, 30}, 2, true, true},
        {75, {2, 30, 30}, 2, true, true},
    };
    for (const Case& c : cases) {
        PitPassModelRig rig;
        const PitPass pass = rig.Make({10, 20, 30}, c.trophies);
        SCOPED_TRACE(c.trophies);
        EXPECT_EQ(pass.GetMilestoneProgress(false), c.progress);
        EXPECT_EQ(pass.GetLastUnlockedMilestoneIndex(), c.lastUnlocked);
        EXPECT_EQ(pass.CanAffordMilestone(1, false), c.affords1);
        EXPECT_EQ(pass.CanAffordMilestone(2, false), c.affords2);
    }
    PitPassModelRig rig;
    const PitPass empty = rig.Make({10, 20, 30}, 0);
    // Index -1 is the total before milestone 0, so the start of any segment can be asked for
    // without a special case.
    EXPECT_EQ(empty.TotalPointsRequiredForMilestone(-1), 0);
    EXPECT_EQ(empty.TotalPointsRequiredForMilestone(2), 60);
    // The result is not clamped at 0: milestone 2's segment starts at 30, and 0 trophies are 30
    // short of it.
    EXPECT_EQ(empty.GetCurrentPointsTowardsMilestone(2), -30);
}

TEST(PitPassModel, CachedTotalPicksTheSegmentLiveTotalTheProgress) {
    PitPassModelRig rig;
    // The total of 8 is what the player last saw. The id here differs from the pass's own, and the
    // cached total is used all the same.
    rig.cache = PitPassInfoCache::ForNewPass("p", 8);
    const PitPass pass = rig.Make({10, 20, 30}, 15);
    // Last seen 8 trophies (milestone 0), now 15: the bar of milestone 0 runs past its end.
    EXPECT_EQ(pass.GetMilestoneProgress(true), (PitPass::MilestoneProgress{0, 10, 15}));
    EXPECT_EQ(pass.GetMilestoneProgress(false), (PitPass::MilestoneProgress{1, 20, 5}));
    // With true the last-seen 8 is held against the cost of 10; with false the live 15 is.
    EXPECT_FALSE(pass.CanAffordMilestone(0, true));
    EXPECT_TRUE(pass.CanAffordMilestone(0, false));

    // Moves the last-seen total up to the live 15, stores the bar value and asks for one save.
    // After this the cached and live progress start from the same total.
    pass.PlayerData()->UpdatePitPassInfoCacheTrophiesSeen(*rig.env, 0.25f);
    EXPECT_EQ(rig.cache->m_lastSeenTrophiesTotal, 15);
    EXPECT_FLOAT_EQ(rig.cache->m_lastSeenTrophyBarValue, 0.25f);
    EXPECT_EQ(rig.saves, 1);
}

TEST(PitPassModel, CalendarGateByDaysAndByDebugSpan) {
    PitPassModelRig rig;
    PitPass pass = rig.Make({10, 10, 10}, 30, {}, false, {0, 2, 3});
    // One minute before the day is up the milestone is still held, and at the exact moment it
    // opens.
    rig.now = k_start.AddDays(2).AddMinutes(-1);
    EXPECT_TRUE(pass.Event()->IsMilestoneCalendarRestricted(1));
    EXPECT_EQ(pass.Event()->GetLatestCalendarUnlockedMilestoneIndex(), 0);
    rig.now = k_start.AddDays(2);
    EXPECT_FALSE(pass.Event()->IsMilestoneCalendarRestricted(1));
    EXPECT_TRUE(pass.Event()->IsMilestoneCalendarRestricted(2));
    EXPECT_EQ(pass.Event()->GetLatestCalendarUnlockedMilestoneIndex(), 1);
    EXPECT_EQ(pass.Event()->GetMilestoneUnlockTimestamp(1), k_start.AddDays(2));

    // Replaces the 24-hour day with 5 minutes for the milestone gate: day 2 comes after 10 minutes
    // and day 3 after 15.
    pass.Event()->DebugCalendarDaySpanInMinutes = 5.0f;
    rig.now = k_start.AddMinutes(9.9);
    EXPECT_TRUE(pass.Event()->IsMilestoneCalendarRestricted(1));
    rig.now = k_start.AddMinutes(10);
    EXPECT_FALSE(pass.Event()->IsMilestoneCalendarRestricted(1));
    EXPECT_EQ(pass.Event()->GetMilestoneUnlockTimestamp(2), k_start.AddMinutes(15));

    // The end time itself still belongs to the pass. The debug span is still set here, yet the
    // pass lasts its full 30 days, so the span does not shorten the pass.
    rig.now = k_start.AddDays(30);
    EXPECT_TRUE(pass.Event()->IsActive());
    rig.now = k_start.AddDays(30).AddMinutes(1);
    EXPECT_FALSE(pass.Event()->IsActive());
}

TEST(PitPassModel, ClaimabilityCountsOnlyReachedOpenMilestones) {
    struct Case {
        const char* name;
        int32_t trophies;
        std::vector<int32_t> claimed;
        bool premium;
        bool ready;
        int32_t first, last;
    };
    // Claimed values are flags: 1 is the free reward and 3 is free and premium together. An
    // unclaimed premium reward counts only if the player has premium, so {1, 1} without it leaves
    // nothing. With 30 trophies milestones 0 and 1 are reached, which gives first 0 and last 1; -1
    // means none.
    const Case cases[] = {
        {"free track of 0 open", 10, {}, false, true, 0, 0},
        {"premium track of 0 open", 10, {1}, true, true, 0, 0},
        {"both tracks of 0 claimed", 10, {3}, true, false, -1, -1},
        // The unreached milestones 1 and 2 have their premium tracks open: nothing to claim.
        {"premium open only on unreached milestones", 10, {3, 1}, true, false, -1, -1},
        {"free claimed, no premium", 30, {1, 1}, false, false, -1, -1},
        {"two reached", 30, {}, false, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PitPassModelRig rig;
        const PitPass pass = rig.Make({10, 20, 30}, c.trophies, c.claimed, c.premium);
        EXPECT_EQ(pass.IsAnyMilestoneReadyToClaim(false), c.ready);
        EXPECT_EQ(pass.GetFirstClaimableMilestoneIndex(), c.first);
        EXPECT_EQ(pass.GetLastClaimableMilestoneIndex(), c.last);
    }
    // A reached milestone whose day has not come is not claimable.
    PitPassModelRig rig;
    // 30 trophies reach milestone 1, but it opens on day 1 and the clock is still at the start.
    // Milestone 0's free reward is claimed and there is no premium, so nothing is left.
    const PitPass gated = rig.Make({10, 20, 30}, 30, {1}, false, {0, 1, 1});
    EXPECT_FALSE(gated.IsAnyMilestoneReadyToClaim(false));
    // An index past the claimed list answers false instead of reading beyond it.
    EXPECT_FALSE(gated.PlayerData()->HasMilestoneRewardBeenClaimed(4, ClaimType::Free));
}

TEST(PitPassModel, SkipBankSeriesAndReputation) {
    PitPassModelRig rig;
    PitPass pass = rig.Make({10, 20, 30}, 12, {1, 0}, true);
    int32_t award = 0;
    // Milestone 1 needs 30 in total, so 12 trophies are 18 short, at 2 bucks each. The 18 comes
    // back through award.
    EXPECT_EQ(pass.GetCostToSkipMilestone(1, award), 36);
    EXPECT_EQ(award, 18);
    // Milestone 0 uses 10 of the 12 trophies.
    EXPECT_EQ(pass.GetTotalUnspentTrophies(), 2);

    EXPECT_FALSE(pass.HasUnlockedBonusBank(false));
    PitPass full = rig.Make({10, 20, 30}, 60, {}, true);
    EXPECT_TRUE(full.HasUnlockedBonusBank(false));
    EXPECT_TRUE(full.CanClaimBonusBankDeposit());
    full.Event()->BonusBankTrophiesPerBuck = 0;  // no price per buck: shown locked
    EXPECT_FALSE(full.HasUnlockedBonusBank(false));
    // Puts the price back, so the next check fails because of the maximum alone.
    full.Event()->BonusBankTrophiesPerBuck = 10;
    full.Event()->BonusBankMaxBucks = 0;
    EXPECT_FALSE(full.HasUnlockedBonusBank(false));

    // Works on a copy and hands it back through the setter, which leaves the data object the pass
    // held until now unchanged.
    auto data = std::make_shared<PitPassPlayerData>(*pass.PlayerData());
    data->PrizeLevelsUnlockedSeries = std::vector<int32_t>{0, 3};
    pass.SetPitPassPlayerData(data);
    int32_t series = 0;
    EXPECT_TRUE(pass.TryGetSeriesOverrideForMilestoneReward(1, series));
    // The stored 3 comes back as 4, one higher than the entry.
    EXPECT_EQ(series, 4);
    EXPECT_FALSE(pass.TryGetSeriesOverrideForMilestoneReward(2, series));
    // A miss also overwrites the out value with -1, so the 4 from the call before does not linger.
    EXPECT_EQ(series, -1);
    EXPECT_EQ(pass.GetSeriesOverrideForCrateMilestoneReward(2, 3, 5, 2), 5);
    EXPECT_EQ(pass.GetSeriesOverrideForCrateMilestoneReward(2, 6, 5, 0), 6);

    // 10 percent of 25 is 2.5, and a half rounds away from zero on both sides: 3 and -3, where
    // rounding halves up would give -2 for the negative one.
    EXPECT_EQ(PitPassEvent::GetClubReputationBonus(25, 10.0f), 3);
    EXPECT_EQ(PitPassEvent::GetClubReputationBonus(-25, 10.0f), -3);

    EXPECT_EQ(pass.GetTrophiesForWinning(), 20);
    // The pass was made before this change and still doubles the reward from 20 to 40, because the
    // power-up is asked for on each call.
    rig.powerUp = true;
    EXPECT_EQ(pass.GetTrophiesForWinning(), 40);
    EXPECT_EQ(pass.Event()->GetFeaturedMilestoneIndicesReversed(), (std::vector<int32_t>{1}));
}

TEST(PitPassModel, PassWithoutMilestonesAnswersWithoutIndexing) {
    PitPassModelRig rig;
    // Trophies and premium are both given, so the locked bank and the -1 answers below come from
    // the empty track and not from a poor player.
    const PitPass pass = rig.Make({}, 40, {}, true);
    EXPECT_FALSE(pass.HasMilestones());
    EXPECT_EQ(pass.GetMilestoneProgress(false), PitPass::MilestoneProgress{});
    EXPECT_EQ(pass.GetLastUnlockedMilestoneIndex(), -1);
    EXPECT_FALSE(pass.IsAnyMilestoneReadyToClaim(false));
    EXPECT_FALSE(pass.HasUnlockedBonusBank(false));
    EXPECT_EQ(pass.Event()->GetLatestCalendarUnlockedMilestoneIndex(), -1);
}

// A pass the player has no data on yet (the future pass of a sync) answers as one with no
// trophies and nothing claimed: the screens may ask it anything.
TEST(PitPassModel, PassWithoutPlayerDataAnswersAsNoTrophiesAndNothingClaimed) {
    PitPassModelRig rig;
    PitPass pass = rig.Make({10, 20, 30}, 0);
    // Make attaches player data each time, so it has to be taken away here. The event stays, and
    // with it the costs and prices.
    pass.SetPitPassPlayerData(nullptr);
    EXPECT_EQ(pass.GetMilestoneProgress(false), (PitPass::MilestoneProgress{0, 10, 0}));
    EXPECT_EQ(pass.GetCurrentPointsTowardsMilestone(1), -10);
    EXPECT_EQ(pass.GetTotalUnspentTrophies(), 0);
    EXPECT_FALSE(pass.CanAffordMilestone(0, false));
    EXPECT_FALSE(pass.IsAnyMilestoneReadyToClaim(false));
    EXPECT_EQ(pass.GetFirstClaimableMilestoneIndex(), -1);
    int32_t award = 0;
    // A skip is priced from the whole missing total, not just milestone 1's own cost of 20: 10 +
    // 20 = 30 trophies at 2 bucks each.
    EXPECT_EQ(pass.GetCostToSkipMilestone(1, award), 60);
    EXPECT_EQ(award, 30);
    EXPECT_FALSE(pass.CanClaimBonusBankDeposit());
    EXPECT_FALSE(pass.IsBonusBankFull());
    int32_t series = 0;
    EXPECT_FALSE(pass.TryGetSeriesOverrideForMilestoneReward(0, series));
}

TEST(PitPassInfoCache, RoundTripsUnderMemberNamesAndUnreadableIsNone) {
    PitPassInfoCache cache = PitPassInfoCache::ForNewPass("pass-b", 30);
    EXPECT_TRUE(cache.m_shouldShowExhibitionWelcome);
    EXPECT_EQ(cache.m_lastSeenUnlockedMilestoneIndex, -1);
    cache.RecordMilestoneSkipped(2);
    cache.RecordMilestoneSkipped(2);
    cache.m_lastSeenTrophyBarValue = 0.5f;
    const std::string text = cache.ToJson();
    // The saved text uses the member names as keys, so renaming one would make values saved before
    // unreadable under the new name.
    EXPECT_NE(text.find("\"m_currentPitPassEventId\":\"pass-b\""), std::string::npos);
    auto back = PitPassInfoCache::FromJson(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->IsValid());
    EXPECT_EQ(back->m_lastSeenTrophiesTotal, 30);
    EXPECT_EQ(back->m_milestonesReachedViaSkip, (std::vector<int32_t>{2})) << "a milestone skipped twice is recorded once";
    EXPECT_TRUE(back->WasMilestoneReachedThroughSkip(2));
    EXPECT_FALSE(back->WasMilestoneReachedThroughSkip(1));

    // Broken syntax, a root that is not an object and a field of the wrong type each reject the
    // whole text, so a caller gets no cache rather than a half-filled one.
    for (const char* bad : {"", "{oops", "[1,2]", "{\"m_lastSeenTrophiesTotal\":\"many\"}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(PitPassInfoCache::FromJson(bad));
    }
    auto sparse = PitPassInfoCache::FromJson("{\"m_currentPitPassEventId\":\"\"}");
    ASSERT_TRUE(sparse);
    EXPECT_FALSE(sparse->IsValid());
    EXPECT_FALSE(sparse->WasMilestoneReachedThroughSkip(0));
    // The skip list exists even when its key is absent from the text, and looking up a milestone
    // in it simply finds nothing.
    EXPECT_TRUE(sparse->m_milestonesReachedViaSkip);
}

TEST(PitPassThemes, LookupByNameAndMissingTheme) {
    PitPassThemeCache themes;
    // Creates the optional list empty but present, since the loop calls size() and push_back
    // through it.
    base::WireRecordArray<pitlune::PitPassThemeMetadataDTO> dtos(std::in_place);
    for (const char* name : {"night", "dune", "night"}) {
        auto dto = std::make_shared<pitlune::PitPassThemeMetadataDTO>();
        dto->theme = name;
        // The size before the push numbers the entries night-0, dune-1 and night-2, so the two
        // themes named night can be told apart.
        dto->teamName = std::string(name) + "-" + std::to_string(dtos->size());
        dtos->push_back(dto);
    }
    themes.GetThemesFromServer(dtos);
    std::shared_ptr<const PitPassThemeMetadata> theme;
    ASSERT_TRUE(themes.TryGetPitPassTheme("night", theme));
    // The first of two themes with the same name wins.
    EXPECT_EQ(theme->TeamName, "night-0");
    EXPECT_FALSE(themes.TryGetPitPassTheme("storm", theme));
    // A miss resets the out pointer, so the theme found earlier cannot be mistaken for the answer.
    EXPECT_EQ(theme, nullptr);
    // An absent list empties the cache instead of keeping the themes from the last call.
    themes.GetThemesFromServer(std::nullopt);
    EXPECT_FALSE(themes.TryGetPitPassTheme("night", theme));
}

TEST(TrophyBar, FillDurationGrowsFromHalfASecondToTwo) {
    const std::pair<float, float> cases[] = {{0.0f, 0.5f}, {1.0f, 0.5f}, {4.0f, 1.0f}, {10.0f, 2.0f}, {40.0f, 2.0f}};
    for (const auto& [gained, seconds] : cases) EXPECT_FLOAT_EQ(TrophyBarFillDuration(gained), seconds) << gained;
}

}  // namespace
