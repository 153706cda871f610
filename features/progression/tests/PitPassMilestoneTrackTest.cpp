// The milestone screen's list rows built from a pass: where the unlock, skip and bonus bank rows
// go (and when they are left out), the bank row's state, and where the screen first scrolls.

#include "features/progression/pit_pass/PitPassMilestoneTrack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace QZ::PitPass {
namespace {

// Serves as the pass's server time, so open and held milestones never depend on the real clock.
// With the default start 1.5 days earlier, a pass began on 9 June at 00:00: a day 0 milestone is
// open, and a day 2 milestone opens on 11 June at 00:00, twelve hours ahead, so it is held.
const base::DateTime k_now(2026, 6, 10, 12, 0, 0, base::DateTimeKind::Utc);

// The case tables fill this by position, so the field order matters: {{0, 0, 0}, 15, {}, false, 0}
// sets skipPrice to 0, and one more number would set bankMaxBucks. A new field goes last to keep
// those rows' meaning.
struct PassSetup {
    std::vector<int32_t> days;  // each milestone's calendar day (10 trophies each)
    int32_t points = 0;
    // One value per milestone, read as flags: 1 means the free reward was claimed. The list may be
    // shorter than days.
    std::vector<int32_t> claimed = {};
    bool premium = false;
    int32_t skipPrice = 2;
    int32_t bankMaxBucks = 50;
    bool bankClaimed = false;
    double startedDaysAgo = 1.5;
};

PitPass Make(const PassSetup& setup) {
    auto event = std::make_shared<PitPassEventDTO>();
    event->id = base::Guid::Parse("0b0b0b0b-0000-4000-8000-00000000000b");
    event->startDate = k_now.AddSeconds(-setup.startedDaysAgo * 86400.0);
    event->endDate = k_now.AddDays(20);
    event->skipMilestoneBucksCostPerTrophy = setup.skipPrice;
    event->bonusBankMaxBucks = setup.bankMaxBucks;
    event->bonusBankTrophiesPerBuck = 5;
    // The milestone list is optional, so it has to be created before the loop pushes through it.
    event->milestones.emplace();
    for (int32_t day : setup.days) {
        auto m = std::make_shared<MilestoneDTO>();
        // Equal costs put milestone i's total at 10 * (i + 1): 25 points reach milestones 0 and 1
        // and are 5 short of milestone 2.
        m->points = 10;
        m->calendarDayIndex = day;
        event->milestones->push_back(m);
    }
    PitPassDTO dto;
    dto.pitPassEvent = event;
    dto.pitPassPlayerData = std::make_shared<PitPassPlayerDataDTO>();
    dto.pitPassPlayerData->passId = event->id.ToString();
    dto.pitPassPlayerData->currentPoints = setup.points;
    dto.pitPassPlayerData->isPro = setup.premium;
    std::vector<int32_t> claimed = setup.claimed;
    // Pads with 0, so a setup names claims only up to the last claimed milestone and the rest
    // count as unclaimed.
    claimed.resize(setup.days.size(), 0);
    dto.pitPassPlayerData->prizeLevelsClaimed = claimed;
    if (setup.bankClaimed) dto.pitPassPlayerData->bonusBankClaimedAt = int64_t{1};
    auto env = std::make_shared<PitPassEnvironment>();
    env->serverTime = [] { return k_now; };
    return PitPass(dto, env);
}

// The rows in order: R<milestone>, U<held milestone>, S<milestone to skip>, B.
std::string Layout(const PitPassMilestoneTrack& track) {
    std::string out;
    for (const auto& m : track.Models()) {
        if (!out.empty()) out += ' ';
        // Each row type keeps its milestone in a different field. Index is the held milestone on
        // an unlock row but the list position on the bank row, so the two must not be read alike.
        switch (m.Type) {
            case PitPassScrollerModelType::Reward: out += "R" + std::to_string(m.MilestoneIndex); break;
            case PitPassScrollerModelType::MilestoneUnlockInfo: out += "U" + std::to_string(m.Index); break;
            case PitPassScrollerModelType::SkipMilestone: out += "S" + std::to_string(m.MilestoneToSkipIndex); break;
            case PitPassScrollerModelType::BonusBank: out += "B"; break;
        }
    }
    return out;
}

TEST(PitPassMilestoneTrack, UnlockSkipAndBankRowsGoWhereThePassSays) {
    struct Case {
        const char* name;
        PassSetup setup;
        bool active;
        const char* layout;
    };
    // A skip row stands before the next unreached milestone: 25 points reach 0 and 1, which gives
    // S2 ahead of R2. It is left out when that milestone is 0 or held, when the price is 0, or
    // when the pass is not active. The unlock row stands before the first held milestone, unless
    // that is milestone 0.
    const Case cases[] = {
        {"held at 4, nothing reached", {{0, 0, 0, 0, 2, 2}, 0}, true, "R0 R1 R2 R3 U4 R4 R5 B"},
        {"held at 4, skip before it", {{0, 0, 0, 0, 2, 2}, 25}, true, "R0 R1 S2 R2 R3 U4 R4 R5 B"},
        {"the first milestone held: no unlock row", {{2, 2, 2}, 0}, true, "R0 R1 R2 B"},
        {"no skip for milestone 0", {{0, 0, 0}, 5}, true, "R0 R1 R2 B"},
        {"no skip at a price of 0", {{0, 0, 0}, 15, {}, false, 0}, true, "R0 R1 R2 B"},
        {"no skip on an ended pass", {{0, 0, 0}, 15}, false, "R0 R1 R2 B"},
        {"held milestones are not skipped", {{0, 0, 2}, 20}, true, "R0 R1 U2 R2 B"},
        {"no bank row without a bank", {{0, 0, 0}, 15, {}, false, 2, 0}, true, "R0 S1 R1 R2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PitPass pass = Make(c.setup);
        // Whether the pass has ended comes from this flag, not from the dates: Make sets the end
        // 20 days ahead in every case.
        const auto track = PitPassMilestoneTrack::Build(pass, true, c.active);
        EXPECT_EQ(Layout(track), c.layout);
        for (const auto& m : track.Models()) {
            if (m.Type == PitPassScrollerModelType::BonusBank) {
                EXPECT_EQ(m.Index, static_cast<int32_t>(track.Models().size()) - 1);
            }
        }
    }
    // The rows' own fields.
    const PitPass pass = Make({{0, 0, 0, 0, 2, 2}, 25, {1}});
    // The rows are R0 R1 S2 R2 R3 U4 R4 R5 B, and the fixed positions below depend on that order.
    const auto track = PitPassMilestoneTrack::Build(pass, true, true);
    EXPECT_EQ(track.FirstCalendarRestrictedMilestoneIndex(), 4);
    const auto& skip = track.Models()[2];
    EXPECT_EQ(skip.CostToSkip, 10);  // 5 trophies short of 30, 2 bucks each
    EXPECT_EQ(skip.TrophiesToAward, 5);
    const auto& unlock = track.Models()[5];
    // Milestones 4 and 5 are both held until day 2, so the one unlock row stands for two.
    EXPECT_EQ(unlock.NumOfMilestonesToBeUnlocked, 2);
    EXPECT_EQ(unlock.BlockedUntil, pass.Event()->GetMilestoneUnlockTimestamp(4));
    const auto& first = track.Models()[0];
    // Claimed value 1 covers the free reward alone, so the premium cell of the same milestone
    // stays unclaimed.
    EXPECT_EQ(first.FreeRewardData, (PitPassMilestoneCell{ClaimType::Free, true, false}));
    EXPECT_EQ(first.PremiumRewardData, (PitPassMilestoneCell{ClaimType::Premium, false, false}));
    EXPECT_TRUE(track.Models()[6].FreeRewardData.CalendarRestricted);
    // List positions drift from milestone numbers as extra rows come in: the skip row moves
    // milestone 2 to position 3, and the unlock row then moves milestone 4 to position 6. A
    // milestone that is not on the track gives -1.
    EXPECT_EQ(track.ListPositionOfMilestone(2), 3);
    EXPECT_EQ(track.ListPositionOfMilestone(9), -1);
    EXPECT_EQ(track.MilestoneAtListPosition(5), -1);  // the unlock row
    EXPECT_EQ(track.MilestoneAtListPosition(6), 4);
}

TEST(PitPassMilestoneTrack, TheBankRowsStateByPassReachPremiumAndClaim) {
    struct Case {
        const char* name;
        bool current;
        int32_t points;
        bool premium, claimed;
        BonusBankState state;
    };
    // Three milestones of 10 make 30 the total that reaches the last one. On a current pass
    // premium decides between Unlocked and LockedPremium; on an ended pass it decides whether
    // there is anything to collect, and the claim then separates Collected from Collectable.
    const Case cases[] = {
        {"last milestone not reached", true, 20, true, false, BonusBankState::Locked},
        {"current pass with premium", true, 30, true, false, BonusBankState::Unlocked},
        {"current pass without premium", true, 30, false, false, BonusBankState::LockedPremium},
        {"ended pass, bank claimed", false, 30, true, true, BonusBankState::Collected},
        {"ended pass, bank to collect", false, 30, true, false, BonusBankState::Collectable},
        {"ended pass without premium", false, 30, false, false, BonusBankState::NotCollectable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PassSetup setup{{0, 0, 0}, c.points};
        setup.premium = c.premium;
        setup.bankClaimed = c.claimed;
        const PitPass pass = Make(setup);
        EXPECT_EQ(BonusBankStateOf(pass, c.current), c.state);
        const auto track = PitPassMilestoneTrack::Build(pass, c.current, c.current);
        // Stops the test here if there are no rows, since back() on an empty list is undefined.
        ASSERT_FALSE(track.Models().empty());
        EXPECT_EQ(track.Models().back().State, c.state);
    }
}

TEST(PitPassMilestoneTrack, TheFirstScrollGoesToTheClaimTheHeldMilestoneOrTheLastCompleted) {
    struct Case {
        const char* name;
        PassSetup setup;
        PitPassMilestoneTrack::FirstScroll scroll;
    };
    // The number in a scroll is a list position, not a milestone: the last case expects 3 on a
    // track of milestones 0 to 2, which is the bank row after R0 R1 R2. Only the held milestone's
    // unlock row is pulsed.
    const Case cases[] = {
        {"milestones 0 and 1 ready: the last of them", {{0, 0, 0, 0}, 25}, {1, false}},
        {"everything claimed, milestone 3 afforded but held: its unlock row, pulsed",
         {{0, 0, 0, 2}, 40, {1, 1, 1}},
         {3, true}},
        {"milestone 1 claimed, 2 not reached: milestone 1's row", {{0, 0, 0, 0}, 25, {1, 1}}, {1, false}},
        {"nothing reached: the top", {{0, 0, 0, 0}, 5}, {0, false}},
        {"the bank unlocked: the last row", {{0, 0, 0}, 30, {1, 1, 1}}, {3, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PitPass pass = Make(c.setup);
        const auto track = PitPassMilestoneTrack::Build(pass, true, true);
        // Prints the rows on failure, so the wrong position can be matched to a row.
        EXPECT_EQ(track.FirstPositioning(pass), c.scroll) << Layout(track);
    }
}

}  // namespace
}  // namespace QZ::PitPass
