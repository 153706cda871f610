// The club list rows: activity pips, the club card, the search result tap (which once threw
// inside the click for a row without a club), the join panel, and the league rows' kinds and tap.

#include "features/clubs/ui/ClubListItems.h"
#include "features/clubs/ui/testing/ClubUiRig.h"

#include <gtest/gtest.h>

namespace {

using namespace pitlune::clubs_ui;
using pitlune::clubs_ui::testing::ClubUiRig;
using Kind = LeagueRowView::Kind;

// Checks the club list's view functions by comparing the values they return, and its two tap
// handlers by what the rig records: opened popups, logged errors and sent requests. The clock,
// member limits and club ids are passed in, so results don't depend on the day of the run. Tests
// with a rig build their own, and within a test the order of calls matters, because later checks
// count from what earlier taps left behind.
TEST(ClubListItemsTest, PipsLightAt1And34And68) {
    struct Case {
        int32_t activity;
        std::array<bool, 3> pips;
    };
    // The values sit on both sides of each threshold: 33 still lights one pip and 34 lights the
    // second, 67 still lights two and 68 lights the third.
    for (const Case c : {Case{0, {false, false, false}}, Case{1, {true, false, false}}, Case{33, {true, false, false}},
                         Case{34, {true, true, false}}, Case{67, {true, true, false}}, Case{68, {true, true, true}},
                         Case{100, {true, true, true}}}) {
        EXPECT_EQ(ActivityPips(c.activity), c.pips) << c.activity;
    }
    const base::DateTime now(2026, 5, 1, 12, 0, 0, base::DateTimeKind::Utc);
    QZClubModel club;
    club.Name = "Apex";
    club.NumMembers = 12;
    club.LastActive = now.AddDays(-2);
    // The time is an argument, so the two-day gap stays fixed. It gives 67, one short of the 68
    // the third pip needs.
    const auto card = ClubCardFor(club, 1234567, 30, now);
    EXPECT_EQ(card.memberCount, "12/30");
    EXPECT_EQ(card.reputation, "1,234,567");
    EXPECT_EQ(card.pips, (std::array<bool, 3>{true, true, false}));  // active 2 days ago: 67
}

TEST(ClubListItemsTest, ASearchRowWithoutAClubOrIdLogsAndOpensNothing) {
    ClubUiRig rig;
    OnSearchResultTapped(rig.Services(), rig.manager.get(), nullptr);
    auto empty = std::make_shared<QZClubModel>();
    // A club that exists but has a default id takes a different path from a null one. The errors
    // are compared by index, so these two calls must keep their order.
    OnSearchResultTapped(rig.Services(), rig.manager.get(), empty);
    EXPECT_TRUE(rig.ui.empty());
    ASSERT_EQ(rig.errors.size(), 2u);
    EXPECT_EQ(rig.errors[0].second, "Club has not been set on this button");
    EXPECT_EQ(rig.errors[1].second, "Not a valid club id");

    // A real result opens the profile; the player's own club opens with the player's user club.
    rig.JoinByMembers(QZ::Clubs::QZClubRole::Member, {});
    auto other = ClubUiRig::OtherClub(Quarn::Clubs::ClubJoinType::Open)->Club;
    OnSearchResultTapped(rig.Services(), rig.manager.get(), other);
    // A copy has the same id but another address, so the handler can't recognise the player's club
    // by its pointer. The payload must still be the manager's own user club object, not one
    // wrapped around this copy.
    auto own = std::make_shared<QZClubModel>(*rig.manager->UserClub()->Club);
    OnSearchResultTapped(rig.Services(), rig.manager.get(), own);
    ASSERT_EQ(rig.popupData.size(), 2u);
    EXPECT_EQ(std::any_cast<std::shared_ptr<QZUserClub>>(rig.popupData[0])->Club, other);
    EXPECT_EQ(std::any_cast<std::shared_ptr<QZUserClub>>(rig.popupData[1]), rig.manager->UserClub());
}

TEST(ClubListItemsTest, TheJoinPanelShowsTheSpinnerUntilResultsAndTheEmptyMessageForNone) {
    ClubUiRig rig;
    auto v = JoinPanelFor(*rig.manager);
    EXPECT_TRUE(v.spinner);
    EXPECT_FALSE(v.enabledObjects || v.noResults);
    // An empty listing counts as an answer. Before it arrives noResults is false as well, which
    // keeps "still searching" apart from "nothing found".
    rig.manager->ReceiveClubSearchListings(QZClubManager::Listing{});
    v = JoinPanelFor(*rig.manager);
    EXPECT_FALSE(v.spinner);
    EXPECT_TRUE(v.noResults);
    EXPECT_EQ(v.rows, 0);
}

TEST(ClubListItemsTest, DividersAboveTheClubsDivisionPromoteAndOthersRelegate) {
    pitlune::QZExhibitionLeaderboardEntry mine;
    mine.clubId = "me";
    pitlune::QZExhibitionLeaderboardEntry theirs;
    theirs.clubId = "other";
    struct Case {
        pitlune::LeaderboardUIEntryInfo info;
        const pitlune::QZExhibitionLeaderboardEntry* entry;
        Kind kind;
        bool promotion, demotion, highlight;
    };
    // The player's club is in division 4. A divider for 5 is above it and promotes, while one for
    // 4 is not above it and so relegates. Club rows are highlighted by comparing the entry's club
    // id with "me".
    for (const Case& c : {Case{{true, 5, 0}, nullptr, Kind::PromotionDivider, true, false, false},
                          Case{{true, 4, 0}, nullptr, Kind::RelegationDivider, false, true, false},
                          Case{{false, 0, 0}, &mine, Kind::Club, false, false, true},
                          Case{{false, 0, 1}, &theirs, Kind::Club, false, false, false}}) {
        const auto v = LeagueRowFor(c.info, c.entry, 4, "me");
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.promotion, c.promotion);
        EXPECT_EQ(v.demotion, c.demotion);
        EXPECT_EQ(v.highlight, c.highlight);
        EXPECT_FALSE(v.divider);
    }
    // The text names the divider's division, 5, not the club's division, 4.
    EXPECT_EQ(LeagueRowFor({true, 5, 0}, nullptr, 4, "me").promotionText,
              (LocText{"CLUB_LEAGUE_PROMOTION_THRESHOLD", {"DIVISION_5_NAME"}}));
}

TEST(ClubListItemsTest, TwoTapsBeforeTheAnswerMakeOnePairOfSubscriptionsAndTwoSearches) {
    ClubUiRig rig;
    int notFound = 0;
    LeagueRowTap tap(rig.Services(), rig.manager.get(), [&notFound] { ++notFound; });
    const auto id = base::Guid::NewGuid();
    tap.OnClick(id);
    // The second tap lands while the first is unanswered. It sends its own search and opens the
    // loading popup again, but must not subscribe a second time.
    tap.OnClick(id);
    EXPECT_EQ(rig.Paths(), (std::vector<std::string>(2, "api/game/club/" + id.ToString())));
    EXPECT_EQ(rig.Count("open LoadingPopup"), 2u);
    // Failing one of the two requests ends the wait. A second pair of subscriptions would make
    // notFound 2 here.
    rig.rest->FailLast(500, "gone");
    EXPECT_FALSE(tap.Waiting());
    EXPECT_EQ(notFound, 1);
    EXPECT_TRUE(rig.manager->IsClubIdInRecentlyDeletedList(id));
    // Known to be gone: no search the next time.
    tap.OnClick(id);
    EXPECT_EQ(rig.rest->sent.size(), 2u);
    EXPECT_EQ(notFound, 2);
}

}  // namespace

#include "features/clubs/ui/ClubInboxPanels.h"

namespace {

TEST(ClubInboxPanelsTest, AGiftAtItsClaimLimitCannotBeClaimed) {
    struct Case {
        int32_t claimed, max;
        bool interactable;
        const char* text;
    };
    // A gift can be claimed while claimed is below max. 0/0 is therefore already at its limit,
    // just like 3/3.
    for (const Case c : {Case{3, 3, false, "3/3"}, Case{2, 3, true, "2/3"}, Case{0, 0, false, "0/0"}}) {
        const auto v = pitlune::clubs_ui::GiftWidgetSetup(2500, c.claimed, c.max);
        EXPECT_EQ(v.claimInteractable, c.interactable);
        EXPECT_EQ(v.claimedGifts, c.text);
        EXPECT_EQ(v.goldAmount, "2,500");
    }
}

TEST(ClubInboxPanelsTest, ACampaignMessageSplitsAroundItsFirstImageTag) {
    using pitlune::clubs_ui::SplitCampaignMessage;
    // The text is cut at the first tag, and a later tag stays in the second part as plain
    // characters.
    const auto both = SplitCampaignMessage("Hello {img} world {img} again");
    EXPECT_EQ(both.text1, "Hello ");
    EXPECT_EQ(both.text2, " world {img} again");
    EXPECT_TRUE(both.inlineImage && both.text1Shown && both.text2Shown);
    // With the tag at the very start the first part is empty, so it is hidden rather than shown
    // blank.
    const auto leading = SplitCampaignMessage("{img}after");
    EXPECT_FALSE(leading.text1Shown);
    EXPECT_TRUE(leading.text2Shown);
    const auto plain = SplitCampaignMessage("no picture");
    EXPECT_EQ(plain.text1, "no picture");
    EXPECT_FALSE(plain.inlineImage || plain.text2Shown);
}

}  // namespace
