// The clubs screen over the game's club manager: the starting tab one frame after the
// transition in, the tab switch, the member list and its snap, and the league overlay.

#include "features/clubs/ui/ClubsScreen.h"
#include "features/clubs/ui/testing/ClubUiRig.h"

#include "app/QZEventCode.h"

#include <gtest/gtest.h>

namespace {

using namespace pitlune::clubs_ui;
using pitlune::clubs_ui::testing::ClubUiRig;
using QZ::Clubs::QZClubRole;

// The chat opens first only when the rules are accepted and the chat consent is given. If either
// is missing, the member overlay opens instead.
TEST(ClubsScreenTest, TheStartingTabComesOneFrameAfterTheTransitionIn) {
    struct Case {
        bool rules, consent;
        const char* overlay;
    };
    // Each refusal is tried alone, so a screen that looked at only one of the two conditions would
    // fail one of the last two cases.
    for (const Case c : {Case{true, true, names::ClubScreenChatOverlay}, Case{false, true, names::ClubScreenMemberOverlay},
                         Case{true, false, names::ClubScreenMemberOverlay}}) {
        ClubUiRig rig;
        rig.JoinByMembers(QZClubRole::Member, {});
        rig.rulesAccepted = c.rules;
        rig.chatConsent = c.consent;
        ClubsScreen screen(rig.Services(), rig.manager.get(), 0.5f);
        screen.TransitionIn();
        EXPECT_TRUE(screen.StartingTabPending());
        // TransitionIn only schedules the switch. The overlay must not be in the log until a frame
        // has been stepped.
        EXPECT_FALSE(rig.Saw(std::string("overlay+ ") + c.overlay));
        // A second transition in while the switch is pending starts no other.
        screen.TransitionIn();
        EXPECT_EQ(rig.frames.Pending(), 1u);
        rig.frames.Step();
        // Counting exactly one opening, after two transitions in, catches a doubled switch that a
        // plain search of the log would miss.
        EXPECT_EQ(rig.Count(std::string("overlay+ ") + c.overlay), 1u) << c.overlay;
        EXPECT_FALSE(screen.StartingTabPending());
        EXPECT_EQ(screen.HeaderView().clubName, "Pit Crew");
        EXPECT_FLOAT_EQ(screen.HeaderView().gradientAlpha, 0.5f);
    }
}

// The log keeps tab order: chat, member, league, search. Index 2 is the league, and its overlay
// opens in its own place in that order, not after all the others have closed. TabOn uses the same
// indexes.
TEST(ClubsScreenTest, ASwitchOpensOneOverlayAndClosesTheOtherThree) {
    ClubUiRig rig;
    ClubsScreen screen(rig.Services(), rig.manager.get(), 1.0f);
    screen.SwitchTab(2);
    EXPECT_EQ(rig.ui, (std::vector<std::string>{"overlay- ClubScreenChatOverlay", "overlay- ClubScreenMemberOverlay",
                                                 "overlay+ ClubScreenLeagueOverlay", "overlay- ClubScreenSearchOverlay"}));
    EXPECT_EQ(screen.TabOn(), (std::array<bool, 4>{false, false, true, false}));
}

TEST(ClubsScreenTest, LosingTheClubGoesToJoinAndCreateAndTheBadgeFollowsTheChat) {
    ClubUiRig rig;
    rig.JoinByMembers(QZClubRole::Member, {});
    ClubsScreen screen(rig.Services(), rig.manager.get(), 1.0f);
    screen.TransitionIn();
    EXPECT_FALSE(screen.ChatBadgeShown());
    // Changing the number alone does nothing to the badge. The screen reads it again when
    // ViewedClubChatMessages is routed.
    rig.unseenChat = 3;
    pitlune::EventRouter::Global().RouteEvent(pitlune::QZEventCode::ViewedClubChatMessages);
    EXPECT_EQ(screen.ChatBadgeCount(), 3);
    // No event is routed by hand here: leaving through the manager is enough to send the screen to
    // join and create.
    rig.manager->LeaveClub(Quarn::Clubs::ClubLeaveReason::Kicked);
    EXPECT_TRUE(rig.Saw("screen ClubJoinCreateScreen"));
    // Transitioned out, the screen hears nothing and its pending switch is dropped.
    screen.TransitionOut();
    rig.ui.clear();
    // No frame has run since TransitionIn, so this step would carry out the starting tab's switch
    // if it were still waiting. The log was cleared just before, so any entry in it comes from
    // this step or from the event below.
    rig.frames.Step();
    pitlune::EventRouter::Global().RouteEvent(pitlune::ClubEventCode::Club_UserClubLeft);
    EXPECT_TRUE(rig.ui.empty());
}

// The player is in a club, so an empty name can come only from the flag. Compare the first test,
// where the same join gives "Pit Crew".
TEST(ClubsScreenTest, WithTheFlagOffTheHeaderStaysEmpty) {
    ClubUiRig rig;
    rig.flagsOff.insert("ClubsEnabled");
    rig.JoinByMembers(QZClubRole::Member, {});
    ClubsScreen screen(rig.Services(), rig.manager.get(), 1.0f);
    screen.TransitionIn();
    EXPECT_EQ(screen.HeaderView().clubName, "");
}

// Higher reputation comes first: amy and zed with 50, the player with 20, bob with 5. The tie at
// 50 goes by name, and role plays no part, since zed is a captain and still follows amy. That puts
// the player on row 2, counted from zero.
TEST(ClubsMembersOverlayTest, MembersSortByReputationThenNameAndTheListSnapsToThePlayer) {
    ClubUiRig rig;
    rig.JoinByMembers(QZClubRole::Member,
                      {ClubUiRig::Member(base::Guid::NewGuid(), QZClubRole::Captain, "zed", 50),
                       ClubUiRig::Member(base::Guid::NewGuid(), QZClubRole::Member, "amy", 50),
                       ClubUiRig::Member(base::Guid::NewGuid(), QZClubRole::Member, "bob", 5)},
                      25, 20);
    ClubMembersOverlay overlay(rig.Services(), rig.manager.get());
    overlay.TransitionIn();
    std::vector<std::string> order;
    for (const auto& m : overlay.SortedClubMembers()) order.push_back(*m->DisplayName);
    EXPECT_EQ(order, (std::vector<std::string>{"amy", "zed", "me", "bob"}));
    EXPECT_EQ(overlay.SnappedRow(), 2);
    EXPECT_FALSE(overlay.SpinnerShown());
    EXPECT_TRUE(rig.errors.empty());
    // The club says 6 members while 4 are loaded: 6 rows, two of them empty.
    rig.manager->UserClub()->Club->NumMembers = 6;
    // NumMembers is written straight into the model, so the overlay has to be told to refresh
    // through an event. The row count then follows the club's own number, 6, and not the four
    // loaded members.
    pitlune::EventRouter::Global().RouteEvent(pitlune::ClubEventCode::Club_MemberRoleChanged);
    EXPECT_EQ(overlay.RowCount(), 6);
}

TEST(ClubsMembersOverlayTest, AnEmptyListShowsTheSpinnerAndAMissingPlayerSnapsToTheTop) {
    ClubUiRig rig;
    rig.JoinByMembers(QZClubRole::Member, {ClubUiRig::Member(base::Guid::NewGuid(), QZClubRole::Member, "amy", 1)});
    // Joining loads members, so the list is emptied afterwards to reach the state in which none
    // have arrived. No row is snapped to while the spinner shows.
    rig.manager->UserClub()->SetClubMembers(QZUserClub::MemberMap{});
    ClubMembersOverlay overlay(rig.Services(), rig.manager.get());
    overlay.TransitionIn();
    EXPECT_TRUE(overlay.SpinnerShown());
    EXPECT_FALSE(overlay.SnappedRow());

    // The new member has a fresh id and is not the player. The list is therefore no longer empty,
    // but the search for the player still fails and falls back to row 0.
    auto other = QZClubMemberModel::MakeFromDTO(*ClubUiRig::Member(base::Guid::NewGuid(), QZClubRole::Member, "x", 3));
    rig.manager->UserClub()->AddMember(other);
    pitlune::EventRouter::Global().RouteEvent(pitlune::ClubEventCode::Club_MembersReceived);
    EXPECT_FALSE(overlay.SpinnerShown());
    EXPECT_EQ(overlay.SnappedRow(), 0);
    // One error in total means that the empty list before reported nothing: a missing player is an
    // error only once there are members to search.
    ASSERT_EQ(rig.errors.size(), 1u);
    EXPECT_EQ(rig.errors[0].first, "ClubScreenMembersOverlay");
    EXPECT_EQ(rig.errors[0].second, "Could not find user in Club members list. Snapping to index 0 instead.");
}

TEST(ClubLeagueOverlayTest, TheSnapRowFollowsThePromotionSlots) {
    struct Case {
        int32_t position, tier2, tier3, total, row;
    };
    // Positions count from 1 and rows from 0, with up to three extra rows between the places.
    // Position 3 gives 2 + 1 = 3, position 7 gives 6 + 2 = 8 and position 9 gives 8 + 3 = 11. With
    // no slots at all, the three extra rows come first, so position 2 gives 1 + 3 = 4.
    for (const Case c : {Case{1, 2, 2, 6, 0}, Case{3, 2, 2, 6, 3}, Case{7, 2, 2, 6, 8}, Case{9, 2, 2, 6, 11},
                         Case{6, 0, 2, 2, 8}, Case{2, 0, 0, 0, 4}, Case{3, 2, 0, 4, 3}, Case{6, 2, 0, 4, 8}}) {
        EXPECT_EQ(LeagueSnapRow(c.position, c.tier2, c.tier3, c.total), c.row)
            << c.position << " t2 " << c.tier2 << " t3 " << c.tier3 << " T " << c.total;
    }
}

TEST(ClubLeagueOverlayTest, WithoutARunningExhibitionTheNotRunningObjectsShow) {
    ClubUiRig rig;
    rig.JoinByMembers(QZClubRole::Member, {});
    pitlune::ClubLeaguesServices ls;
    // Server time is read from the rig by reference, so the rig must outlive the league manager.
    // No other league service is set.
    ls.serverTime = [&rig] { return rig.now; };
    pitlune::ClubLeaderboardManager league(ls);
    ClubLeagueOverlay overlay(rig.Services(), rig.manager.get(), &league);
    overlay.Refresh();
    EXPECT_TRUE(overlay.ViewState().notRunningShown);
    EXPECT_TRUE(overlay.ViewState().startingSoonShown);
    EXPECT_FALSE(overlay.ViewState().leaderboardShown);
    EXPECT_FALSE(overlay.ViewState().endsInTimerShown);
    EXPECT_EQ(overlay.ViewState().exhibitionNumber, (LocText{"EXHIBITION", {}}));
    EXPECT_EQ(overlay.ViewState().clubDivision, 4);

    league.Exhibition = std::make_shared<pitlune::QZExhibition>();
    // The index counts from zero, so 2 is shown to the player as exhibition "3". Without an
    // exhibition the title has no number.
    league.Exhibition->index = 2;
    // The start lies one hour before the rig's time and the end five hours after, so the
    // exhibition is running at the next Refresh.
    league.Exhibition->startDate = rig.now.AddHours(-1);
    league.Exhibition->endDate = rig.now.AddHours(5);
    overlay.Refresh();
    EXPECT_TRUE(overlay.ViewState().leaderboardShown);
    EXPECT_FALSE(overlay.ViewState().notRunningShown);
    EXPECT_EQ(overlay.ViewState().exhibitionNumber, (LocText{"EXHIBITION_NUMBER", {"3"}}));
    EXPECT_EQ(overlay.ViewState().endsAt, league.Exhibition->endDate);
    overlay.OnClickViewAllDivisions();
    EXPECT_TRUE(rig.Saw("open ClubLeagueDivisionsPopup"));
}

}  // namespace
