/*
 * Tests the fabricated pit pass and the debug section that works on the current pass. The first
 * test reads the fake back and checks its track; the others feed a real PitPassManager with
 * variants of the same fake through the server sync. Button presses end up as recorded requests,
 * and a reply given by the test flows back into the manager, whose state the section draws on the
 * next pass. A pass therefore has to be synced before a test presses buttons that act on the
 * current one.
 */
#include "debug/meta/progression/DebugPitPass.h"

#include "base/JsonWireReader.h"
#include "debug/meta/progression/FakePitPass.h"
#include "debug/meta/progression/testing/SectionRig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pitlune::testing {
namespace {

using QZ::PitPass::PitPassDTO;
using QZ::PitPass::PitPassManager;
using QZ::PitPass::PitPassPlayerDataDTO;
using QZ::PitPass::UpdatedPitPassPlayerDataResponse;
using T = RewardData::Type;

TEST(FakePitPassTest, ReadsBackWithTheTellingRows) {
    const auto pass = MakeFakePitPass(nullptr);
    ASSERT_TRUE(pass && pass->Event() && pass->PlayerData());
    const auto& event = *pass->Event();
    EXPECT_EQ(event.Version, 1);
    EXPECT_EQ(event.Index, 66);
    EXPECT_EQ(event.IAPCode, "2022_pitpass_cycle1_qz");
    EXPECT_EQ(event.StartDate, *base::DateTime::TryParseIso("2022-06-21T10:58:20.801Z"));
    // The fake runs for just two hours, although its milestones reach calendar day 26. SyncedPass
    // widens the dates for that reason.
    EXPECT_EQ((event.EndDate - event.StartDate).TotalHours(), 2.0);
    EXPECT_EQ(event.BonusBankMaxBucks, 100);
    EXPECT_EQ(event.BonusBankTrophiesPerBuck, 30);
    EXPECT_EQ(event.SkipMilestoneBucksCostPerTrophy, 5);
    EXPECT_FALSE(event.Theme.empty());
    ASSERT_EQ(event.Milestones.size(), 33u);

    struct Row {
        size_t index;
        int32_t points;
        bool featured;
        int32_t day;
        T basicType;
        int64_t basicAmount;
        T premiumType;
        int64_t premiumAmount;
    };
    // Points belong to the single milestone and are not a running total: the last row needs 45 on
    // top of what the earlier ones took.
    const std::vector<Row> rows = {
        {0, 0, false, 0, T::CarPart, 4, T::CarPart, 4},
        {1, 3, false, 1, T::Boost, 9, T::Boost, 45},
        {3, 3, false, 3, T::Crate, 1, T::Crate, 1},
        {4, 6, true, 4, T::SoftCurrency, 50000, T::Livery, 1},
        {17, 18, false, 13, T::SoftCurrency, 200000, T::HardCurrency, 50},
        {32, 45, true, 26, T::Crate, 1, T::Crate, 1},
    };
    for (const auto& row : rows) {
        const auto& m = event.Milestones[row.index];
        EXPECT_EQ(m.Points, row.points) << row.index;
        EXPECT_EQ(m.Featured, row.featured) << row.index;
        EXPECT_EQ(m.CalendarDayIndex, row.day) << row.index;
        // Asserted rather than expected, because the lines below read element 0.
        ASSERT_EQ(m.BasicRewards.size(), 1u);
        ASSERT_EQ(m.PremiumRewards.size(), 1u);
        EXPECT_EQ(m.BasicRewards[0]->RewardType, row.basicType) << row.index;
        EXPECT_EQ(m.BasicRewards[0]->Amount, row.basicAmount) << row.index;
        EXPECT_EQ(m.PremiumRewards[0]->RewardType, row.premiumType) << row.index;
        EXPECT_EQ(m.PremiumRewards[0]->Amount, row.premiumAmount) << row.index;
    }
    // The rows compare type and amount only, so the crates' item ids are checked apart. Free and
    // premium track carry different ones.
    EXPECT_EQ(event.Milestones[3].BasicRewards[0]->ItemGuid, "Dynamic-2");
    EXPECT_EQ(event.Milestones[3].PremiumRewards[0]->ItemGuid, "Dynamic-3");

    // Steps of 3 from 0 to 45, days rising from 0 to 26, the six featured ones.
    std::vector<size_t> featured;
    for (size_t i = 0; i < event.Milestones.size(); ++i) {
        const auto& m = event.Milestones[i];
        if (m.Featured) featured.push_back(i);
        EXPECT_EQ(m.Points % 3, 0) << i;
        // The first milestone has no predecessor, but it still takes part in the two checks above.
        if (i == 0) continue;
        const auto& before = event.Milestones[i - 1];
        // Neighbours may share a value or differ by one step of 3; a drop or a jump of 6 fails.
        EXPECT_TRUE(m.Points == before.Points || m.Points == before.Points + 3) << i;
        EXPECT_GE(m.CalendarDayIndex, before.CalendarDayIndex) << i;
    }
    EXPECT_EQ(featured, (std::vector<size_t>{4, 8, 16, 23, 27, 32}));

    const auto& player = *pass->PlayerData();
    // The player data must name the same pass as the event, or the two halves would not belong
    // together.
    EXPECT_EQ(player.PassId, event.PassId());
    EXPECT_EQ(player.CurrentPoints, 0);
    EXPECT_FALSE(player.IsPremiumUnlocked);
    EXPECT_TRUE(player.PrizeLevelsClaimed.empty());
    EXPECT_EQ(player.PrizeLevelsUnlockedSeries, std::optional<std::vector<int32_t>>(std::vector<int32_t>{0}));
    EXPECT_FALSE(player.QuarnId.empty());

    // The first pass is still held here, so the new one cannot land on its address and the
    // comparison is meaningful.
    EXPECT_NE(MakeFakePitPass(nullptr), pass);  // a new pass on every call
}

// The fake pass as the server's sync sends it, with this player data.
std::shared_ptr<PitPassDTO> SyncedPass(int32_t points, std::vector<int32_t> claimed, bool premium = false) {
    // The text is parsed anew on each call, so the changes below stay within this one copy.
    auto dto = base::ReadWire<PitPassDTO>(FakePitPassText(), "fake");
    dto->pitPassPlayerData->currentPoints = points;
    dto->pitPassPlayerData->prizeLevelsClaimed = std::move(claimed);
    dto->pitPassPlayerData->isPro = premium;
    // Open on the calendar for the whole track.
    dto->pitPassEvent->startDate = *base::DateTime::TryParseIso("2022-06-01T00:00:00Z");
    // Together with the start date this gives a window of 30 days, which holds day 26 of the last
    // milestone and the manager's fixed time.
    dto->pitPassEvent->endDate = *base::DateTime::TryParseIso("2022-07-01T00:00:00Z");
    dto->pitPassEvent->debugCalendarDaySpanInMinutes.reset();
    return dto;
}

// The returned pointer shares ownership, so the player data outlives a temporary pass given as the
// argument.
std::shared_ptr<PitPassPlayerDataDTO> PlayerData(const std::shared_ptr<PitPassDTO>& pass) {
    return pass->pitPassPlayerData;
}

class DebugPitPassTest : public ::testing::Test {
protected:
    DebugPitPassTest() {
        QZ::PitPass::PitPassManagerServices ms;
        // Lies inside the window set by SyncedPass, which makes a synced pass the current one.
        ms.serverTime = [] { return *base::DateTime::TryParseIso("2022-06-21T11:00:00Z"); };
        // Both this and the section's own service read the same flag, so the manager and the
        // section can never disagree about it.
        ms.featureEnabled = [this] { return enabled; };
        ms.featureUnlocked = [this] { return unlocked; };
        manager = std::make_unique<PitPassManager>(ms);
        DebugPitPassServices services;
        services.manager = manager.get();
        services.featureEnabled = [this] { return enabled; };
        services.openWelcomePopup = [this](std::shared_ptr<QZ::PitPass::PitPass> pass) { welcomed = pass; };
        services.requestHandler = &rig.requests;
        section = std::make_unique<DebugPitPass>(rig.gui, services);
        rig.Open(*section);
    }
    void Sync(std::shared_ptr<PitPassDTO> pass) {
        QZ::PitPass::PitPassSyncResponse sync;
        sync.pitPasses.emplace();
        // Creates the optional list before the pass is added. Syncing again replaces the player
        // data, which lets a test change its state halfway.
        sync.pitPasses->push_back(std::move(pass));
        manager->ProcessPitPassServerResponse(&sync);
    }
    // For requests answered with updated player data. Adding trophies has a reply type of its own,
    // so that test builds it by hand.
    void Reply(size_t index, std::shared_ptr<PitPassPlayerDataDTO> data) {
        auto reply = std::make_shared<UpdatedPitPassPlayerDataResponse>();
        reply->pitPassPlayerData = std::move(data);
        rig.requests.Succeed(index, reply);
    }
    std::vector<std::string> SectionLabels() { return rig.Captions("label"); }

    // Members are destroyed in reverse order: the section goes first, then the manager it points
    // to, and the rig with its request handler last.
    SectionRig rig;
    bool enabled = true, unlocked = true;
    std::unique_ptr<PitPassManager> manager;
    std::shared_ptr<QZ::PitPass::PitPass> welcomed;
    std::unique_ptr<DebugPitPass> section;
};

TEST_F(DebugPitPassTest, FlagAndUnlockGateWhatIsDrawn) {
    enabled = false;
    // The exact list shows that with the feature off not even the unlock state is drawn.
    EXPECT_EQ(SectionLabels(), (std::vector<std::string>{"Pit Pass Feature Enabled: False"}));
    enabled = true;
    unlocked = false;
    // An enabled but locked feature stops after the second line and offers the unlock button; the
    // pass tools appear once both flags are true.
    EXPECT_EQ(SectionLabels(),
              (std::vector<std::string>{"Pit Pass Feature Enabled: True", "Pit Pass Feature Unlocked: False"}));
    EXPECT_TRUE(rig.Has("Unlock"));
    EXPECT_FALSE(rig.Has("Debug Add Trophies"));
    unlocked = true;
    const auto labels = SectionLabels();
    for (const char* line : {"No Future Pit Pass", "No Current Pit Pass", "No Previous Pit Pass"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), line), labels.end()) << line;
}

TEST_F(DebugPitPassTest, ClaimedPrizeLevelsAreListedWithSeparatorsButTheLast) {
    Sync(SyncedPass(10, {1, 2, 5}));
    const auto labels = SectionLabels();
    const auto at = std::find(labels.begin(), labels.end(), "Prize Levels Claimed: ");
    ASSERT_NE(at, labels.end());
    // Each level is a label of its own, so the separator is part of the text and the last one goes
    // without.
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 4), (std::vector<std::string>{"1, ", "2, ", "5"}));
    Sync(SyncedPass(10, {}));
    const auto none = SectionLabels();
    // With nothing claimed the word joins the heading's label, so no separate label follows it.
    EXPECT_NE(std::find(none.begin(), none.end(), "Prize Levels Claimed: None"), none.end());
}

TEST_F(DebugPitPassTest, MilestonesUnfoldFromZeroOnTheCurrentPassWithTheCalendarLine) {
    Sync(SyncedPass(0, {}));
    // Milestones start folded, so nothing of them may be visible before the press.
    EXPECT_FALSE(rig.Has("Milestone Points: 45"));
    ASSERT_TRUE(rig.Press("Milestones (click to show)"));
    const auto labels = SectionLabels();
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "Basic Rewards"), 33);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "0)"), labels.end());
    // Numbering runs from "0)" to "32)" for the 33 milestones; a "33)" would mean that it began at
    // one.
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "33)"), labels.end());
    // Counts by prefix because the value after it may differ between milestones, while the line
    // itself must appear for each.
    EXPECT_EQ(std::count_if(labels.begin(), labels.end(),
                            [](const std::string& l) { return l.rfind("Is Calendar Restricted: ", 0) == 0; }),
              33);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Reward Type: SoftCurrency"), labels.end());
}

TEST_F(DebugPitPassTest, AddTrophiesSendsAtLeastOneAndTheReplyReachesTheManager) {
    Sync(SyncedPass(0, {}));
    struct Row {
        const char* text;
        int32_t sent;
    };
    // Empty text, zero and text that is no number all become 1; a valid 7 is sent unchanged.
    for (const Row& row : std::vector<Row>{{"", 1}, {"0", 1}, {"1", 1}, {"7", 7}, {"x", 1}}) {
        section->m_trophiesToSet = row.text;
        ASSERT_TRUE(rig.Press("Debug Add Trophies"));
        EXPECT_EQ(rig.requests.Last().Url, "debug/api/game/pitpass/addtrophies");
        EXPECT_EQ((*rig.requests.Last().Payload)["trophies"], row.sent) << row.text;
    }
    auto reply = std::make_shared<DebugAddTrophiesResponse>();
    reply->pitPassPlayerData = PlayerData(SyncedPass(7, {}));
    // Answers the newest of the five requests. The others stay open, which does not keep the
    // button from working.
    rig.requests.Succeed(rig.requests.calls.size() - 1, reply);
    // First the manager's own state, then the label drawn from it, so a reply that stops halfway
    // is noticed.
    EXPECT_EQ(manager->Current()->PlayerData()->CurrentPoints, 7);
    EXPECT_TRUE(rig.Has("Current Points: 7"));
}

TEST_F(DebugPitPassTest, ClaimNamesTheTrackAndSendsTheLevel) {
    Sync(SyncedPass(9, {}));
    section->m_prizeLevelToClaim = "4";
    ASSERT_TRUE(rig.Press("Claim Prize (Free)"));
    EXPECT_EQ((*rig.requests.Last().Payload)["prizeLevel"], 4);
    // Claim type 1 is the free track and 2 the premium one.
    EXPECT_EQ((*rig.requests.Last().Payload)["claimType"], 1);
    // Ticking the box switches the track and with it the button's caption, so the premium caption
    // exists only after this press.
    ASSERT_TRUE(rig.Press("[ ]"));
    ASSERT_TRUE(rig.Press("Claim Prize (Premium)"));
    EXPECT_EQ(rig.requests.Last().Url, "api/game/pitpass/claimprize");
    EXPECT_EQ((*rig.requests.Last().Payload)["claimType"], 2);
}

TEST_F(DebugPitPassTest, EachDebugPathIsSentForTheCurrentPass) {
    Sync(SyncedPass(0, {}));
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Debug Unlock all Milestones", "debug/api/user/pitpass/unlockallmilestones"},
        {"Debug Fill Bonus Bank To Max", "debug/api/user/pitpass/fillbonusbank"},
        {"Debug Empty Bonus Bank", "debug/api/user/pitpass/emptybonusbank"},
        {"Debug Clear Claimed Clubmate Gifts", "debug/api/game/clubs/pitpass/gifts/clearclaimed"},
        {"Debug Clear ALL Clubmate Gifts", "debug/api/game/clubs/pitpass/gifts/clear"},
    };
    for (const auto& [caption, path] : rows) {
        ASSERT_TRUE(rig.Press(caption)) << caption;
        EXPECT_EQ(rig.requests.Last().Url, path);
        // Each request has to name the pass it acts on, here the one the manager holds as current.
        EXPECT_EQ((*rig.requests.Last().Payload)["pitPassId"], manager->Current()->Event()->PassId());
    }
    // Replies are matched by index, so the first request can still be answered after four more
    // were sent.
    Reply(0, PlayerData(SyncedPass(45, {})));  // every milestone reached
    EXPECT_EQ(manager->Current()->PlayerData()->CurrentPoints, 45);
}

TEST_F(DebugPitPassTest, ClaimAllFollowsTheRepliesUntilNothingIsClaimableAndStopsOnARefusal) {
    // Milestone 0 costs 0 and milestone 1 costs 3, so 3 trophies pay for exactly these two.
    // Milestone 2 costs another 3 and would need 6 in total.
    Sync(SyncedPass(3, {}));  // trophies for milestones 0 and 1 (the track's points add up)
    ASSERT_TRUE(rig.Press("Debug Claim all Pending Milestone Rewards"));
    // Claiming everything closes the panel; the run goes on through the replies without further
    // presses.
    EXPECT_FALSE(rig.panel->IsVisible());
    ASSERT_EQ(rig.requests.calls.size(), 1u);
    EXPECT_EQ((*rig.requests.Last().Payload)["prizeLevel"], 0);
    // The claimed list goes by position: one entry covers level 0, so the run moves on to level 1.
    Reply(0, PlayerData(SyncedPass(3, {1})));
    ASSERT_EQ(rig.requests.calls.size(), 2u);
    EXPECT_EQ((*rig.requests.Last().Payload)["prizeLevel"], 1);
    // Both affordable levels now have an entry. The player has no premium, so the free prizes are
    // all there is to claim.
    Reply(1, PlayerData(SyncedPass(3, {1, 1})));
    EXPECT_EQ(rig.requests.calls.size(), 2u);  // nothing left to claim

    // A reply that changes nothing ends the run instead of sending the same claim again.
    Sync(SyncedPass(3, {1}));
    // A second requests object on the same manager and handler. It must live until its reply has
    // been handled, as the run continues from there.
    PitPassDebugRequests requests(manager.get(), &rig.requests);
    requests.DebugClaimAllPendingMilestoneRewards();
    ASSERT_EQ(rig.requests.calls.size(), 3u);
    // Level 1 is still unclaimed after this reply, so without the stop each answer would trigger
    // the same claim again.
    Reply(2, PlayerData(SyncedPass(3, {1})));
    EXPECT_EQ(rig.requests.calls.size(), 3u);
}

TEST_F(DebugPitPassTest, WelcomePopupGetsAFreshFakePass) {
    Sync(SyncedPass(0, {}));
    ASSERT_TRUE(rig.Press("Welcome popup"));
    // The service only stores the pass it was given, so this also proves that the popup was asked
    // to open.
    ASSERT_TRUE(welcomed);
    EXPECT_EQ(welcomed->Event()->Index, 66);
    EXPECT_EQ(welcomed->Event()->Milestones.size(), 33u);
}

}  // namespace
}  // namespace pitlune::testing
