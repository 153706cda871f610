// The pit pass reward cells over recorded widgets: the cell states by claim, calendar, trophies
// and premium; taps, claims and pulses by state; the rotating group; the number line; the
// featured display's order.

#include "features/progression/pit_pass/PitPassRewardCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace QZ::PitPass;
using State = PitPassMilestoneRewardElementData::RewardState;

// The cells' server clock stands one hour after this, still on day 0, so a milestone with calendar
// day 1 is held and one with day 0 is open.
const base::DateTime k_cellsStart(2026, 3, 1, 12, 0, 0, base::DateTimeKind::Utc);

// Milestones of 10 trophies each, open from day 0 except where `days` holds them; the free
// track of each holds two rewards (100 and 200 coins), the premium one a driver; `featured` are
// the featured milestones.
std::shared_ptr<PitPass> CellsPass(int32_t points, bool premium, std::vector<int32_t> claimed = {}, std::vector<int32_t> days = {},
                                   std::vector<int32_t> featured = {}, size_t count = 8) {
    // Built on the first call and shared by all passes made here. That works because it carries
    // only a fixed clock and no state that one test could leave behind for the next.
    static auto env = [] {
        auto e = std::make_shared<PitPassEnvironment>();
        e->serverTime = [] { return k_cellsStart.AddHours(1); };
        return e;
    }();
    auto event = std::make_shared<PitPassEventDTO>();
    event->id = base::Guid::Parse("6f1c2a7e-4b8d-4a51-9c3e-2d7f0b1a9e44");
    event->startDate = k_cellsStart;
    event->endDate = k_cellsStart.AddDays(30);
    event->milestones.emplace();
    for (size_t i = 0; i < count; ++i) {
        auto m = std::make_shared<MilestoneDTO>();
        m->points = 10;
        // `days` may be shorter than the milestone list; the milestones past its end open on day
        // 0. So {0, 1} holds milestone 1 alone.
        m->calendarDayIndex = i < days.size() ? days[i] : 0;
        m->featured = std::find(featured.begin(), featured.end(), static_cast<int32_t>(i)) != featured.end();
        m->basicRewards.emplace();
        for (int64_t coins : {100, 200}) {
            auto r = std::make_shared<pitlune::RewardDataDTO>();
            r->type = 0;
            r->amount = coins;
            m->basicRewards->push_back(r);
        }
        m->premiumRewards.emplace();
        auto driver = std::make_shared<pitlune::RewardDataDTO>();
        driver->type = 3;
        // The milestone's index is part of the item id, so a test can tell from a reward which
        // milestone it was taken from.
        driver->itemGUID = std::string("driver-") + std::to_string(i);
        driver->amount = 1;
        m->premiumRewards->push_back(driver);
        event->milestones->push_back(m);
    }
    auto player = std::make_shared<PitPassPlayerDataDTO>();
    player->passId = event->id.ToString();
    player->currentPoints = points;
    player->isPro = premium;
    player->prizeLevelsClaimed = claimed;
    PitPassDTO dto;
    dto.pitPassEvent = event;
    dto.pitPassPlayerData = player;
    return std::make_shared<PitPass>(dto, env);
}

// Trophies and the bought premium go in through the pass, while the claimed and restricted flags
// are handed to Make directly, so a case can combine them freely.
TEST(PitPassRewardElementData, StatesByClaimCalendarTrophiesAndPremium) {
    struct Case {
        const char* name;
        bool premiumTrack, premiumBought, claimed, restricted;
        int32_t points;
        State state;
    };
    // The order of the checks shows in the cases: a claim beats everything, even with 0 trophies,
    // a held milestone and no premium. After that a free reward needs both the trophies and the
    // calendar, and 9 of 10 is still short. A premium reward that is reached but not bought is
    // PremiumLocked.
    const Case cases[] = {
        {"free, reached", false, false, false, false, 10, State::Claimable},
        {"free, short of trophies", false, false, false, false, 9, State::FreeLocked},
        {"free, held by the calendar", false, false, false, true, 10, State::FreeLocked},
        {"premium, reached, bought", true, true, false, false, 10, State::Claimable},
        {"premium, reached, not bought", true, false, false, false, 10, State::PremiumLocked},
        {"premium, claimed, now held and not bought", true, false, true, true, 0, State::Claimed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pass = CellsPass(c.points, c.premiumBought);
        const auto data = PitPassMilestoneRewardElementData::Make(pass, 0, c.premiumTrack, c.claimed, c.restricted);
        EXPECT_EQ(data.ElementRewardState, c.state);
        EXPECT_EQ(data.Rewards.size(), c.premiumTrack ? 1u : 2u);
    }
    // The state does not depend on progress: 0 trophies still give FeaturedDisplay. The reward is
    // the premium one of the milestone asked for, and that milestone need not be marked as
    // featured in the pass.
    const auto featured = PitPassMilestoneRewardElementData::CreateFeaturedMilestoneRewardElementData(CellsPass(0, false), 3);
    EXPECT_EQ(featured.ElementRewardState, State::FeaturedDisplay);
    ASSERT_EQ(featured.Rewards.size(), 1u);
    EXPECT_EQ(featured.Rewards[0]->ItemGuid, "driver-3");
}

// One reward cell with its own router, so an event sent in one rig does not reach the cell of
// another. The callbacks capture `this`, so the rig must not move, and the cell is declared last
// so that it goes before the router and the log it uses.
struct CellRig {
    pitlune::EventRouter router;
    std::vector<std::string> calls;
    // The failure callback of the latest claim, empty before the first one. Success has no
    // callback; it arrives as an event through the router.
    std::function<void()> failClaim;
    std::unique_ptr<PitPassMilestoneRewardElement> cell;
    CellRig() {
        PitPassRewardCellServices s;
        s.claimPrize = [this](const std::shared_ptr<PitPass>&, int32_t milestone, bool premium, std::function<void()> onFailure) {
            calls.push_back("claim " + std::to_string(milestone) + (premium ? " premium" : " free"));
            failClaim = std::move(onFailure);
        };
        s.openLoadingPopup = [this] { calls.push_back("loading open"); };
        s.closeLoadingPopup = [this] { calls.push_back("loading close"); };
        s.openInfo = [this](const pitlune::RewardData& r, const std::shared_ptr<PitPass>&, int32_t m) {
            calls.push_back("info " + std::to_string(static_cast<int32_t>(r.RewardType)) + " of " + std::to_string(m));
        };
        PitPassRewardCellWidgets w;
        w.setLockIconShown = [this](bool shown) { calls.push_back(shown ? "lock shown" : "lock hidden"); };
        w.showReward = [this](const pitlune::RewardData& r, const std::shared_ptr<PitPass>&, int32_t) {
            calls.push_back("reward " + std::to_string(r.Amount));
        };
        w.setInfoButtonShown = [this](bool shown) { calls.push_back(shown ? "info shown" : "info hidden"); };
        w.fireTrigger = [this](const char* t) { calls.push_back(t); };
        cell = std::make_unique<PitPassMilestoneRewardElement>(std::move(s), std::move(w), router);
        // Starts the cell's listening for claim events. Without this call the routed claims in the
        // tests would not reach it.
        cell->OnEnable();
    }
};

// Takes one cell through several states in a row, as a reused cell would go, and then through a
// claim of its own.
TEST(PitPassMilestoneRewardElement, LooksByStateClaimsOnlyWhenClaimableAndMarksItsOwnTracksClaim) {
    CellRig rig;
    auto pass = CellsPass(5, false);
    rig.cell->SetRewardElement(PitPassMilestoneRewardElementData::Make(pass, 0, true, false, false), 0);
    // The lock is hidden first and shown again only for PremiumLocked, so a lock left from the
    // cell's previous state cannot stay on a reward that is not locked.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"lock hidden", "reward 1", "PremiumLocked", "lock shown"}));
    rig.calls.clear();
    rig.cell->PlayPulsatingAnimation();
    rig.cell->OnClick();
    // Only the pulse is recorded. The click on a premium-locked reward adds nothing, neither a
    // claim nor a loading popup.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"PulseLocked"}));

    for (bool claimed : {false, true}) {
        rig.calls.clear();
        rig.cell->SetRewardElement(PitPassMilestoneRewardElementData::Make(pass, 0, false, claimed, false), 1);
        // Drops what setting the reward recorded, so the check below sees the click and the pulse
        // alone.
        rig.calls.clear();
        rig.cell->OnClick();  // FreeLocked (5 of 10 trophies) or Claimed: nothing
        rig.cell->PlayPulsatingAnimation();
        EXPECT_TRUE(rig.calls.empty()) << claimed;
    }

    // With 10 trophies per milestone, 25 reach milestone 1 (total 20) but not milestone 2 (total
    // 30).
    pass = CellsPass(25, false);
    rig.calls.clear();
    // The last argument picks which reward of the track the cell shows: index 1 is the 200 coins,
    // where index 0 would be the 100.
    rig.cell->SetRewardElement(PitPassMilestoneRewardElementData::Make(pass, 1, false, false, false), 1);
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"lock hidden", "reward 200", "info hidden", "Claimable"}));
    rig.calls.clear();
    rig.cell->ShowInfoPopup();
    rig.cell->PlayPulsatingAnimation();
    rig.cell->OnClick();
    // "info 0 of 1" is reward type 0 of milestone 1. The claim names the milestone and its track,
    // not the single reward, so both coin rewards are claimed together.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"info 0 of 1", "PulseClaimable", "claim 1 free", "loading open"}));
    rig.calls.clear();
    rig.failClaim();
    // A failed claim only closes the loading popup. The cell stays Claimable, as checked further
    // down, so the player can click again.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"loading close"}));

    // Claims: any closes the loading popup; the cell's milestone with its own track claimed turns it Claimed.
    rig.calls.clear();
    // Milestone 0 is not this cell's, yet the loading popup must close, since the event ends the
    // wait whichever cell shows the reward.
    rig.router.RouteEvent(pitlune::PitPassEventCodes::PitPass_ClaimedReward, int32_t{0});
    // The event carries only the milestone, so the cell has to find the track in the pass's player
    // data. That data must therefore be replaced before the event is sent.
    auto premiumOnly = std::make_shared<PitPassPlayerData>(*pass->PlayerData());
    premiumOnly->PrizeLevelsClaimed = {0, 2};  // milestone 1's premium track
    pass->SetPitPassPlayerData(premiumOnly);
    rig.router.RouteEvent(pitlune::PitPassEventCodes::PitPass_ClaimedReward, int32_t{1});
    // Two events give two closes and no "Claimed" trigger: the milestone matched on the second,
    // but only the premium track was claimed and this cell shows the free one.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"loading close", "loading close"}));
    EXPECT_EQ(rig.cell->CurrentState(), State::Claimable);
    auto freeToo = std::make_shared<PitPassPlayerData>(*premiumOnly);
    // Claims are numbered per track, two to a milestone: 2 is milestone 1's premium track and 3
    // its free one.
    freeToo->PrizeLevelsClaimed = {0, 3};
    pass->SetPitPassPlayerData(freeToo);
    rig.calls.clear();
    rig.router.RouteEvent(pitlune::PitPassEventCodes::PitPass_ClaimedReward, int32_t{1});
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"loading close", "Claimed"}));
    EXPECT_EQ(rig.cell->CurrentState(), State::Claimed);

    // Disabling ends the listening, so a claim event no longer even closes the loading popup
    // through this cell.
    rig.cell->OnDisable();
    rig.calls.clear();
    rig.router.RouteEvent(pitlune::PitPassEventCodes::PitPass_ClaimedReward, int32_t{1});
    EXPECT_TRUE(rig.calls.empty());
}

// More cells than rewards: the group has to repeat rewards to fill them and keep them in step as
// it rotates.
TEST(PitPassMilestoneRewardElementGroup, ThreeCellsOverTwoRewardsRotate) {
    std::vector<std::unique_ptr<CellRig>> rigs;
    std::vector<PitPassMilestoneRewardElement*> cells;
    for (int i = 0; i < 3; ++i) {
        // Each rig is held by a pointer, so the cell addresses collected here and the `this` in
        // its callbacks stay valid while the vector grows.
        rigs.push_back(std::make_unique<CellRig>());
        cells.push_back(rigs.back()->cell.get());
    }
    std::vector<std::string> animator;
    PitPassMilestoneRewardElementGroup group(
        cells, [&animator](const char* p, int32_t v) { animator.push_back(std::string(p) + " " + std::to_string(v)); },
        [&animator](const char* p, bool v) { animator.push_back(std::string(p) + (v ? " true" : " false")); });
    // Gathers the amounts shown since the last call, in cell order, and empties the logs, so each
    // check sees one round only. `rfind` with position 0 is a starts-with test, and `substr(7)`
    // cuts off "reward ".
    const auto shown = [&rigs] {
        std::vector<std::string> rewards;
        for (auto& rig : rigs) {
            for (const std::string& call : rig->calls) {
                if (call.rfind("reward ", 0) == 0) rewards.push_back(call.substr(7));
            }
            rig->calls.clear();
        }
        return rewards;
    };
    group.SetUpAllRewardElements(PitPassMilestoneRewardElementData::Make(CellsPass(10, false), 0, false, true, false));
    EXPECT_TRUE(group.HasRewards());
    // RewardCount is the number of rewards, 2, not the number of cells, 3.
    EXPECT_EQ(animator, (std::vector<std::string>{"RewardCount 2", "ClaimedReward true"}));
    // Cell i shows reward i modulo 2, which gives rewards 0, 1, 0.
    EXPECT_EQ(shown(), (std::vector<std::string>{"100", "200", "100"}));
    group.OnRewardElementRotation();
    // Each rotation moves every cell on by one reward: (i + 1) modulo 2 gives 1, 0, 1. With two
    // rewards, the second rotation is back at the start.
    EXPECT_EQ(shown(), (std::vector<std::string>{"200", "100", "200"}));
    group.OnRewardElementRotation();
    EXPECT_EQ(shown(), (std::vector<std::string>{"100", "200", "100"}));
}

// The animator state is 1 for reached and 0 for short, or 2 and 3 for the same two when the
// calendar holds the milestone.
TEST(PitPassNumberline, StateTrackAndLabelsByReachAndCalendar) {
    struct Case {
        const char* name;
        int32_t index, points;
        std::vector<int32_t> days;
        int32_t state;
        bool top, track;
        float value;
    };
    // The track value is the progress from this milestone towards the next, not below 0: at 15
    // trophies milestone 0 gives (15 - 10) / 10 = 0.5, and milestone 1, still 5 short of its total
    // of 20, gives 0. Only the first milestone has the top track.
    const Case cases[] = {
        {"first, reached, half of the next", 0, 15, {}, 1, true, true, 0.5f},
        {"short, nothing towards the next", 1, 15, {}, 0, false, true, 0.0f},
        {"held, reached", 1, 25, {0, 1}, 2, false, true, 0.5f},
        {"held, short", 1, 12, {0, 1}, 3, false, true, 0.0f},
        {"the last: no track on", 7, 80, {}, 1, false, false, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pass = CellsPass(c.points, false, {}, c.days);
        std::vector<std::string> texts;
        int32_t state = -1;
        bool top = false, track = false;
        // Starts at a value that progress cannot take. The last milestone expects it unchanged,
        // which shows that the track value is not set at all when there is no next milestone.
        float value = -1.0f;
        PitPassNumberlineWidgets w;
        w.setLevelNumber = [&texts](const std::string& t) { texts.push_back(t); };
        w.setTrophyAmount = [&texts](const std::string& t) { texts.push_back(t); };
        w.setTopTrackShown = [&top](bool s) { top = s; };
        w.setAnimatorInt = [&state](const char*, int32_t v) { state = v; };
        w.setNumberTrackShown = [&track](bool s) { track = s; };
        w.setNumberTrackValue = [&value](float v) { value = v; };
        SetPitPassMilestoneNumberLabel(w, c.index, *pass);
        // The level label is the index itself, counted from 0, and the amount is the milestone's
        // own 10 trophies, not the running total.
        EXPECT_EQ(texts, (std::vector<std::string>{std::to_string(c.index), "10"}));
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(track, c.track);
        EXPECT_FLOAT_EQ(value, c.value);
    }
}

TEST(PitPassFeaturedRewardsDisplay, ShowsTheLastFeaturedFirstAndWrapsOrHidesWithoutAny) {
    CellRig rig;
    std::vector<bool> shownStates;
    // The display drives the rig's cell by reference, so the rig is declared first and outlives
    // it.
    PitPassFeaturedRewardsDisplay display(*rig.cell, [&shownStates](bool shown) { shownStates.push_back(shown); });
    display.Initialise(CellsPass(0, false, {}, {}, {2, 7}));
    EXPECT_EQ(shownStates, std::vector<bool>{true});
    std::vector<int32_t> order{display.ShownMilestone()};
    display.ShowNextReward();
    order.push_back(display.ShownMilestone());
    display.ShowNextReward();
    order.push_back(display.ShownMilestone());
    // It starts at 7, the last featured milestone, goes on to 2 and is back at 7 after two steps.
    // Milestones that are not featured are skipped.
    EXPECT_EQ(order, (std::vector<int32_t>{7, 2, 7}));
    EXPECT_EQ(rig.calls.back(), "Banner");

    // Initialising again with no featured milestones must drop the earlier list: the display
    // hides, reports -1, and asking for the next reward does nothing to the cell.
    display.Initialise(CellsPass(0, false));
    EXPECT_EQ(shownStates, (std::vector<bool>{true, false}));
    EXPECT_EQ(display.ShownMilestone(), -1);
    rig.calls.clear();
    display.ShowNextReward();
    EXPECT_TRUE(rig.calls.empty());
}

}  // namespace
