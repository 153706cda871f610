// The members overlay's rows on the engine: one row per member slot of the club (empty rows past
// the loaded list), position, name, reputation with group separators and role, the player's own
// row highlighted; a later refresh keeps the rows and writes only those whose text changed; a
// member row's tap opens the player profile popup over the club's members.

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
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

// A tap on a member's row opens the player profile popup with the game's payload: every sorted
// member as a record with the player's club's badge and name, starting at the tapped row, in the
// own club's state; an empty row's tap opens nothing. After a reorder, the same row opens the
// member now shown there.
TEST(ClubMemberRowsTest, AMemberRowsTapOpensTheProfilePopupOverTheClubsMembers) {
    kiln::testing::TestWorld world;
    ClubUiRig rig;
    const base::Guid zed = base::Guid::NewGuid(), amy = base::Guid::NewGuid();
    rig.JoinByMembers(QZClubRole::Member,
                      {ClubUiRig::Member(zed, QZClubRole::Captain, "zed", 300), ClubUiRig::Member(amy, QZClubRole::ViceCaptain, "amy", 200)});
    rig.manager->UserClub()->Club->NumMembers = 4;  // one empty row
    const QZ::Clubs::QZClubBadge badge(2, 1, 3, 0, 4);
    rig.manager->UserClub()->Club->ClubBadge = badge;
    ClubMembersOverlay overlay(rig.Services(), rig.manager.get());
    overlay.AttachRows(world.GetEngine().CreateGameObject("Content"));
    overlay.TransitionIn();
    const ClubMemberRows& rows = *overlay.Rows();
    ASSERT_EQ(rows.Shown(), 4u);

    const auto tapped = [&](std::size_t row) -> std::shared_ptr<pitlune::UIPlayerProfilePopupData> {
        const std::size_t before = rig.popupData.size();
        if (rows.RowButton(row) == nullptr) {
            ADD_FAILURE() << "row " << row << " has no button";
            return nullptr;
        }
        rows.RowButton(row)->onClick.Invoke();
        if (rig.popupData.size() == before) return nullptr;
        EXPECT_EQ(rig.ui.back(), "open PlayerProfilePopup");
        const auto* data = std::any_cast<std::shared_ptr<pitlune::QuarnPopupData>>(&rig.popupData.back());
        return data != nullptr ? std::dynamic_pointer_cast<pitlune::UIPlayerProfilePopupData>(*data) : nullptr;
    };
    const auto data = tapped(1);
    ASSERT_NE(data, nullptr) << "the payload is the profile popup's own";
    EXPECT_EQ(data->ProfilePopupState, pitlune::PlayerProfilePopupState::PlayersClubMembers);
    EXPECT_EQ(data->StartingPlayerIndex, 1);
    ASSERT_EQ(data->PlayerProfiles.size(), 3u);
    std::vector<std::string> names;
    for (const auto& profile : data->PlayerProfiles) names.push_back(profile.m_displayName);
    EXPECT_EQ(names, (std::vector<std::string>{"zed", "amy", "me"}));
    const pitlune::PlayerProfileData& shown = data->PlayerProfiles[1];
    EXPECT_EQ(shown.m_quarnId, amy);
    ASSERT_TRUE(shown.m_clubData.has_value());
    EXPECT_EQ(shown.m_clubData->m_clubName, "Pit Crew");
    EXPECT_EQ(shown.m_clubData->m_role, QZClubRole::ViceCaptain);
    EXPECT_EQ(shown.m_clubData->m_clubBadge, badge);

    EXPECT_EQ(tapped(3), nullptr) << "an empty row opens nothing";

    // amy moves to the top: the first row now opens her.
    rig.manager->UserClub()->ClubMembers().at(amy)->Points = 1000;
    pitlune::EventRouter::Global().RouteEvent(pitlune::ClubEventCode::Club_UserClubPointsUpdated);
    const auto again = tapped(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->StartingPlayerIndex, 0);
    EXPECT_EQ(again->PlayerProfiles.at(0).m_quarnId, amy);
}

}  // namespace
