// The members overlay's rows on the engine: one row per member slot of the club (empty rows past
// the loaded list), position, name, reputation with group separators and role, the player's own
// row highlighted; a later refresh keeps the rows and writes only those whose text changed.

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "features/clubs/ui/ClubsScreen.h"
#include "features/clubs/ui/testing/ClubUiRig.h"

#include <gtest/gtest.h>

namespace {

using namespace pitlune::clubs_ui;
using pitlune::clubs_ui::testing::ClubUiRig;
using QZ::Clubs::QZClubRole;

std::vector<std::string> Names(const ClubMemberRows& rows) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < rows.Shown(); ++i) names.push_back(rows.Row(i).empty ? "-" : rows.Row(i).name);
    return names;
}

TEST(ClubMemberRowsTest, RowsFollowTheSortedMembersAndARefreshRewritesOnlyWhatChanged) {
    kiln::testing::TestWorld world;
    ClubUiRig rig;
    const base::Guid zed = base::Guid::NewGuid(), amy = base::Guid::NewGuid();
    rig.JoinByMembers(QZClubRole::Member,
                      {ClubUiRig::Member(zed, QZClubRole::Captain, "zed", 1234567), ClubUiRig::Member(amy, QZClubRole::Member, "amy", 50)},
                      25, 20);
    rig.manager->UserClub()->Club->NumMembers = 5;  // two slots past the loaded list
    ClubMembersOverlay overlay(rig.Services(), rig.manager.get());
    overlay.AttachRows(world.GetEngine().CreateGameObject("Content"));
    overlay.TransitionIn();
    const ClubMemberRows& rows = *overlay.Rows();
    ASSERT_EQ(rows.Made(), 5u);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"zed", "amy", "me", "-", "-"}));
    const ClubMemberRowText first = rows.Row(0);
    EXPECT_EQ(first.position, "1");
    EXPECT_EQ(first.reputation, "1,234,567");
    EXPECT_EQ(first.role, "CAPTAIN");
    EXPECT_FALSE(first.own);
    EXPECT_TRUE(rows.Row(2).own) << "the player's own row";
    EXPECT_EQ(rows.Row(4).position, "5");

    // A status change: nothing shown changes, no row is made or written.
    rig.manager->UserClub()->ClubMembers().at(amy)->OnlineState = Quarn::Clubs::DTOs::ClubMemberOnlineStateObject::Online;
    pitlune::EventRouter::Global().RouteEvent(pitlune::ClubEventCode::Club_MembersStatusReceived);
    EXPECT_EQ(rows.Made(), 5u);
    EXPECT_EQ(rows.LastWritten(), 0u);

    // New points move amy above zed: the two rows swap texts, the rest stay as written.
    rig.manager->UserClub()->ClubMembers().at(amy)->Points = 2000000;
    pitlune::EventRouter::Global().RouteEvent(pitlune::ClubEventCode::Club_UserClubPointsUpdated);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"amy", "zed", "me", "-", "-"}));
    EXPECT_EQ(rows.LastWritten(), 2u);
    EXPECT_EQ(rows.Row(0).reputation, "2,000,000");

    // A smaller club hides the rows past its count and keeps them for later.
    rig.manager->UserClub()->Club->NumMembers = 3;
    pitlune::EventRouter::Global().RouteEvent(pitlune::ClubEventCode::Club_MemberRoleChanged);
    EXPECT_EQ(rows.Shown(), 3u);
    EXPECT_EQ(rows.Made(), 5u);
}

}  // namespace
