// The milestone tracks' row views fill their widgets from their models: the pit pass reward row's
// divider, extension and calendar gradient around the calendar's hold and the next milestone to
// reach, the unlock row's countdown text, the skip row's popup, the bank row's animator and claim
// button, the ensemble view's choice of sub-view; the collection rows' zig-zag and onboarding tags.

#include "base/Exceptions.h"
#include "features/progression/collection_milestones/CollectionMilestoneRowView.h"
#include "features/progression/pit_pass/PitPassTrackViews.h"
#include "features/progression/testing/PitPassTrackWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace QZ::PitPass::track_views_test {

using namespace track_world;

// The defaulted equality compares a whole row in one expectation. A label of -1 means the number
// label was not set, because milestones count from 0.
struct RewardRowSeen {
    bool divider = false, extended = false, gradient = false;
    int32_t label = -1;
    bool operator==(const RewardRowSeen&) const = default;
};

// The widget callbacks write straight into `seen` and, when given, `triggers`, so both must
// outlive the returned view. The cell callbacks stay unset, so the tests also rely on the view
// accepting a row without them.
std::unique_ptr<PitPassRewardItemView> RecordingRewardRow(PitPassRowServices services, RewardRowSeen& seen,
                                                          std::vector<std::string>* triggers = nullptr) {
    PitPassRewardRowWidgets w;
    w.setMilestoneNumberLabel = [&seen](int32_t i, const PitPass&) { seen.label = i; };
    w.setDividerShown = [&seen](bool b) { seen.divider = b; };
    w.setExtended = [&seen](bool b) { seen.extended = b; };
    w.setCalendarGradientShown = [&seen](bool b) { seen.gradient = b; };
    w.fireTrigger = [triggers](const char* t) {
        if (triggers) triggers->push_back(t);
    };
    return std::make_unique<PitPassRewardItemView>(std::move(services), std::move(w));
}

// Type is left at its default. The ensemble test hands such a model over and expects the reward
// sub-view, so the default has to remain the reward kind.
PitPassScrollerModel RewardModel(int32_t i) {
    PitPassScrollerModel m;
    m.MilestoneIndex = i;
    return m;
}

TEST(PitPassTrackViews, RewardRowsMarkTheCalendarsHoldAndTheNextMilestoneToReach) {
    // Milestones 3 and 4 wait for day 2; 15 trophies afford milestone 0 only.
    const auto pass = MakeTrackPass({{0, 0, 0, 2, 2}, 15});
    // A second pass object makes the current pass differ from the active one, which is how a case
    // shows the track of a previous pass.
    const auto other = MakeTrackPass({{0}, 0});
    struct Case {
        const char* name;
        int32_t milestone;
        bool current;
        RewardRowSeen seen;
    };
    // The expected values read divider, extended, gradient, label. With 15 trophies row 0 is
    // afforded and row 1 is not, so row 0 is extended, but only on the current pass. Row 2 is
    // extended on either pass because the hold starts at row 3. The gradient belongs to row 3
    // alone, since row 4 follows a row that is already held. In each case the divider is the
    // opposite of the extension.
    const Case cases[] = {
        {"the last afforded before an open unaffordable one", 0, true, {false, true, false, 0}},
        {"the same row on a previous pass", 0, false, {true, false, false, 0}},
        {"an open unaffordable row", 1, true, {true, false, false, 1}},
        {"the row before the hold", 2, true, {false, true, false, 2}},
        {"the row before the hold on a previous pass", 2, false, {false, true, false, 2}},
        {"the first held row", 3, true, {true, false, true, 3}},
        {"a held row after a held row", 4, true, {true, false, false, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record per case keeps a value set for the previous row from passing as this
        // row's.
        RewardRowSeen seen;
        PitPassRowServices s;
        s.activePass = [&] { return pass; };
        s.currentPass = [&] { return c.current ? pass : other; };
        auto row = RecordingRewardRow(s, seen);
        row->SetModel(RewardModel(c.milestone));
        EXPECT_EQ(seen, c.seen);
    }
    // Without an active pass the row fills nothing; the new-milestone animation fires its trigger.
    RewardRowSeen seen;
    std::vector<std::string> triggers;
    // Both pass callbacks are left unset here, instead of returning null, and SetModel has to cope
    // with that too.
    PitPassRowServices none;
    auto row = RecordingRewardRow(none, seen, &triggers);
    row->SetModel(RewardModel(0));
    EXPECT_EQ(seen, RewardRowSeen{});
    row->PlayNewMilestoneAnimation();
    EXPECT_EQ(triggers, std::vector<std::string>{"isNewMilestone"});
    // Edges of the track: nothing past either end.
    EXPECT_FALSE(IsViewBeforeFirstCalendarRestricted(4, *pass->Event()));
    // Index -1 stands before the first milestone, so the answer must be false without a lookup in
    // the list.
    EXPECT_FALSE(IsViewBeforeFirstUnaffordableAndNonRestricted(-1, *pass));
    // Milestone 0 is itself held here, but no open row comes before it, so it does not count as
    // following the start of a hold.
    EXPECT_FALSE(IsViewAfterCalendarRestrictionBanner(0, *MakeTrackPass({{3, 3}, 0})->Event()));
}

TEST(PitPassTrackViews, TheUnlockRowCountsDownWithOneOrManyMilestonesText) {
    struct Seen {
        base::DateTime target;
        bool onZero = false;
        std::string key;
        std::function<std::string(const std::string&)> manipulation;
        int unregistered = 0;
    } seen;
    // The callbacks refer to `seen`, which is declared first because the row still calls
    // unregisterZeroCallback while it is being destroyed.
    PitPassCountdownWidget timer;
    timer.countTo = [&](base::DateTime t, std::function<void()> zero) {
        seen.target = t;
        // Only the presence of the zero callback is recorded; the countdown never runs out in this
        // test.
        seen.onZero = static_cast<bool>(zero);
    };
    timer.unregisterZeroCallback = [&] { ++seen.unregistered; };
    timer.setKey = [&](const std::string& k) { seen.key = k; };
    timer.setTextManipulation = [&](std::function<std::string(const std::string&)> f) { seen.manipulation = std::move(f); };
    int refreshed = 0;
    {
        // The inner block ends the row's life before the last expectation, so the effect of its
        // destructor can be seen.
        PitPassMilestoneUnlockItemView row(timer, [&] { ++refreshed; });
        PitPassScrollerModel m;
        m.Type = PitPassScrollerModelType::MilestoneUnlockInfo;
        m.BlockedUntil = k_trackNow.AddDays(1);
        m.NumOfMilestonesToBeUnlocked = 2;
        row.SetModel(m);
        EXPECT_EQ(seen.target, k_trackNow.AddDays(1));
        EXPECT_TRUE(seen.onZero);
        EXPECT_EQ(seen.key, "PITPASS_N_MILESTONES_UNLOCK_IN");
        ASSERT_TRUE(seen.manipulation);
        // The manipulation puts the count and a space before the formatted time. The track
        // captures depend on this order, as they read the number back from the start of the text.
        EXPECT_EQ(seen.manipulation("1d 4h"), "2 1d 4h");
        m.NumOfMilestonesToBeUnlocked = 1;
        row.SetModel(m);  // a recycled row drops the count
        EXPECT_EQ(seen.key, "PITPASS_MILESTONE_UNLOCKS_IN");
        // The row must pass an empty function for a single milestone. If it merely skipped the
        // call, the function from the first model would remain and still prepend 2.
        EXPECT_FALSE(seen.manipulation);
        // Giving the row a new model does not unregister the callback; only destruction does, as
        // the count after the block shows.
        EXPECT_EQ(seen.unregistered, 0);
    }
    EXPECT_EQ(seen.unregistered, 1) << "a destroyed row leaves the countdown";
}

TEST(PitPassTrackViews, TheBankRowDrivesItsAnimatorAndClaimButton) {
    struct Case {
        const char* name;
        BonusBankState state;
        int32_t deposit;
        const char* trigger;
        bool claimable, maxed;
    };
    // The deposit is measured against a maximum of 50: 20 is not full, while 50 and 60 are. The
    // button is off in the two cases with an empty deposit, and stays on for a bank locked behind
    // premium that holds 10.
    const Case cases[] = {
        {"locked", BonusBankState::Locked, 0, "isLocked", false, false},
        {"locked behind premium", BonusBankState::LockedPremium, 10, "isLockedPitPass", true, false},
        {"unlocked", BonusBankState::Unlocked, 20, "isUnlocked", true, false},
        {"collectable and full", BonusBankState::Collectable, 50, "isCollectable", true, true},
        {"collected, full whatever the state", BonusBankState::Collected, 60, "isCollected", true, true},
        {"not collectable", BonusBankState::NotCollectable, 0, "isCollectLocked", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackPassSetup setup{{0, 0}, 20};
        setup.bankDeposit = c.deposit;
        const auto pass = MakeTrackPass(setup);
        std::vector<std::string> triggers;
        std::map<std::string, bool> bools;
        int32_t max = -1, perBuck = -1, deposit = -1;
        // Starting from the opposite of the expected value makes the check fail if the row never
        // sets the button.
        bool interactable = !c.claimable;
        std::vector<std::shared_ptr<PitPass>> claims;
        PitPassBonusBankRowWidgets w;
        w.setMaxAmount = [&](int32_t v) { max = v; };
        w.setDescription = [&](int32_t v) { perBuck = v; };
        w.setDepositAmount = [&](int32_t v) { deposit = v; };
        w.setClaimInteractable = [&](bool b) { interactable = b; };
        w.fireTrigger = [&](const char* t) { triggers.push_back(t); };
        w.setBool = [&](const char* n, bool b) { bools[n] = b; };
        PitPassRowServices s;
        s.activePass = [&] { return pass; };
        s.claimBonusBank = [&](const std::shared_ptr<PitPass>& p) { claims.push_back(p); };
        PitPassBonusBankItemView row(s, w);
        PitPassScrollerModel m;
        m.Type = PitPassScrollerModelType::BonusBank;
        m.State = c.state;
        row.SetModel(m);
        // Comparing the whole list also proves that one SetModel fires exactly one trigger.
        EXPECT_EQ(triggers, std::vector<std::string>{c.trigger});
        EXPECT_EQ(bools["isMaxed"], c.maxed);
        EXPECT_EQ(interactable, c.claimable);
        EXPECT_EQ(max, 50);
        EXPECT_EQ(perBuck, 5);
        // The deposit is shown uncapped: 60 stays 60 although the maximum is 50.
        EXPECT_EQ(deposit, c.deposit);
        EXPECT_EQ(row.State(), c.state);
        // The click is passed on in every case, including those whose button was switched off.
        // Blocking the press is left to the button's interactable state, not to this handler.
        row.OnClickCollectDeposit();
        ASSERT_EQ(claims.size(), 1u);
        EXPECT_EQ(claims[0], pass);
    }
}

TEST(PitPassTrackViews, TheEnsembleShowsOneSubViewPerRowKindAndRefusesOthers) {
    const auto pass = MakeTrackPass({{0, 0, 0}, 5});
    std::vector<std::tuple<int32_t, int32_t, int32_t>> skips;
    std::string cost;
    PitPassRowServices s;
    s.activePass = [&] { return pass; };
    s.currentPass = [&] { return pass; };
    s.openSkipPopup = [&](int32_t i, int32_t c, int32_t t) { skips.emplace_back(i, c, t); };
    RewardRowSeen seen;
    auto reward = RecordingRewardRow(s, seen);
    // The raw pointers are taken before the views are moved into the ensemble, which then owns
    // them. They stay valid for as long as the ensemble lives.
    auto* rewardView = reward.get();
    auto skip = std::make_unique<PitPassSkipMilestoneItemView>(s, [&](const std::string& text) { cost = text; });
    auto* skipView = skip.get();
    // The unlock and bank views get widgets without callbacks, since this test never shows those
    // two rows. They still have to be constructed and destroyed cleanly with them.
    PitPassEnsembleView ensemble(std::move(reward), std::make_unique<PitPassMilestoneUnlockItemView>(PitPassCountdownWidget{}),
                                 std::move(skip), std::make_unique<PitPassBonusBankItemView>(s, PitPassBonusBankRowWidgets{}));
    EXPECT_FALSE(ensemble.Model().has_value()) << "no sub-view chosen yet";
    ensemble.SetModel(RewardModel(1));
    EXPECT_EQ(ensemble.GetActiveView(), rewardView);
    EXPECT_TRUE(rewardView->Visible());
    // The label proves that the ensemble passes the model on to the chosen sub-view and does not
    // merely make it visible.
    EXPECT_EQ(seen.label, 1);
    PitPassScrollerModel skipModel;
    skipModel.Type = PitPassScrollerModelType::SkipMilestone;
    skipModel.Index = skipModel.MilestoneToSkipIndex = 2;
    skipModel.CostToSkip = 36;
    skipModel.TrophiesToAward = 18;
    ensemble.SetModel(skipModel);
    EXPECT_EQ(ensemble.GetActiveView(), skipView);
    EXPECT_FALSE(rewardView->Visible());
    EXPECT_TRUE(skipView->Visible());
    EXPECT_EQ(cost, "36");
    // The popup receives the milestone, the cost and the trophies in that order, here 2, 36 and
    // 18, all from the model set last.
    skipView->OnClickSkipButton();
    EXPECT_EQ(skips, (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{2, 36, 18}}));
    ASSERT_TRUE(ensemble.Model().has_value());
    EXPECT_EQ(ensemble.Model()->CostToSkip, 36);
    // Given back to the pool: every sub-view hidden, no model left.
    ensemble.SetModel(std::nullopt);
    EXPECT_FALSE(skipView->Visible());
    EXPECT_FALSE(ensemble.Model().has_value());
    // Hiding the ensemble also takes away its interactability, without a separate call.
    ensemble.SetVisible(false);
    EXPECT_FALSE(ensemble.IsVisible());
    EXPECT_FALSE(ensemble.Interactable());
    PitPassScrollerModel odd;
    // The value 7 lies outside the known row kinds. The try block is used so that the message can
    // be checked for that number as well as the exception type.
    odd.Type = static_cast<PitPassScrollerModelType>(7);
    try {
        ensemble.SetModel(odd);
        ADD_FAILURE() << "an unknown row kind was shown";
    } catch (const base::ArgumentOutOfRangeException& e) {
        EXPECT_NE(std::string(e.what()).find("Unsupported model type: 7"), std::string::npos) << e.what();
    }
}

TEST(CollectionMilestoneRows, RewardsZigZagDownTheTrackAndTheFirstTwoCarryTheNarratorsTags) {
    auto data = std::make_shared<pitlune::CollectionMilestonesData>();
    struct Seen {
        int32_t numberLine = -1, reward = -1;
        pitlune::CollectionMilestoneRowOrientation side = pitlune::CollectionMilestoneRowOrientation::Left;
        std::map<int32_t, bool> tags;
    };
    Seen seen;
    pitlune::CollectionMilestoneRowWidgets w;
    w.setUpNumberLine = [&](int32_t i, const pitlune::CollectionMilestonesData&, pitlune::CollectionMilestoneRowOrientation side) {
        seen.numberLine = i;
        // The side handed to the number line must agree with the free function, so that the line
        // and the reward turn the same way.
        EXPECT_EQ(side, pitlune::CollectionMilestoneRowOrientationOf(i));
    };
    w.setRewardElement = [&](int32_t i) { seen.reward = i; };
    w.setOrientation = [&](pitlune::CollectionMilestoneRowOrientation o) { seen.side = o; };
    w.setTag = [&](int32_t tag, bool on) { seen.tags[tag] = on; };
    // The provider reads this flag at each call, so the same row can lose its data later in the
    // test.
    bool hasData = true;
    pitlune::CollectionMilestoneRewardItemView row([&] { return hasData ? data : nullptr; }, w);
    using O = pitlune::CollectionMilestoneRowOrientation;
    struct Case {
        int32_t milestone;
        O side;
        bool tag1, tag2;
    };
    // Even milestones sit on the right and odd ones on the left. `seen` is kept between cases, so
    // the row has to switch tags off explicitly: milestone 1 must clear tag 1 left by milestone 0,
    // and milestone 2 must clear tag 2.
    const Case cases[] = {{0, O::Right, true, false}, {1, O::Left, false, true}, {2, O::Right, false, false}, {3, O::Left, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.milestone);
        row.SetModel(c.milestone);
        EXPECT_EQ(seen.numberLine, c.milestone);
        EXPECT_EQ(seen.reward, c.milestone);
        EXPECT_EQ(seen.side, c.side);
        EXPECT_EQ(seen.tags[1], c.tag1);
        EXPECT_EQ(seen.tags[2], c.tag2);
    }
    hasData = false;
    row.SetModel(0);
    // The 3 is left over from the last case of the loop; a row that filled itself would have
    // changed it to 0.
    EXPECT_EQ(seen.reward, 3) << "a row without the manager's data fills nothing";
}

}  // namespace QZ::PitPass::track_views_test
