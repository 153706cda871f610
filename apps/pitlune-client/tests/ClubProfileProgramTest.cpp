// The club profile and leaving the club in the booted program on the fixture backend's coherent
// world, by taps only: the home's clubs tab opens the clubs screen of the world player's club;
// the club's name in the header opens its profile with the club's texts and its members' rows
// (best first); a member's row opens that member's player profile; leave opens the leave
// confirmation, whose leave takes the player out of the club (the backend's store holds him in
// none) and on to join and create, whose back goes home. A search result opens another club's profile with the join
// button its join type gives.

#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/clubs/module/ClubProfilePopups.h"
#include "features/clubs/module/ClubSearchTab.h"
#include "features/clubs/module/ClubUiRow.h"
#include "features/home/module/HomePopups.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune::client {
namespace {

template <typename T>
T* CppOpenPopup(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr || !screens->IsPopupOpen(name)) return nullptr;
    auto* popup = dynamic_cast<T*>(screens->GetPopup(name));
    return popup != nullptr && popup->IsOpen() ? popup : nullptr;
}

// A text of the open club profile (or "<none>"), by its path under the popup's panel.
std::string CppProfileText(const std::string& path) {
    auto* popup = CppOpenPopup<UIGameClubProfilePopup>(PopupNames::ClubProfilePopup);
    kiln::GameObject* object = popup != nullptr ? popup->GetGameObject().FindChild("Canvas/Backdrop/" + path) : nullptr;
    const QuarnText* text = object != nullptr && object->IsActiveInHierarchy() ? object->GetComponent<QuarnText>() : nullptr;
    return text != nullptr ? text->GetText() : std::string("<none>");
}

// The text of the first shown label of that name under `root`, depth first (empty: none).
std::string CppShownText(kiln::GameObject& root, const std::string& name) {
    for (kiln::GameObject* child : root.GetChildren()) {
        if (!child->IsActiveInHierarchy()) continue;
        const QuarnText* text = child->GetName() == name ? child->GetComponent<QuarnText>() : nullptr;
        if (text != nullptr && !text->GetText().empty()) return text->GetText();
        const std::string below = CppShownText(*child, name);
        if (!below.empty()) return below;
    }
    return {};
}

ScreenNames CppScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* screen = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return screen != nullptr ? screen->ScreenName() : ScreenNames::None;
}

// Boots on the coherent world and taps the home's clubs tab, until the clubs screen shows a tab.
bool CppOpenClubsScreen(kiln::HeadlessHost& host, QuarnScreenManager& screens) {
    if (!boot_rig::RunUntil(host, [&] {
            const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
            return clubs != nullptr && clubs->IsUserInClub() && !screens.IsAnyPopupOpen() && CppScreen() == ScreenNames::HomeScreen;
        }, {.gameSeconds = 60.0}))
        return false;
    if (!tappaths::TapPath(host, screens, "HomeScreen/ClubsTab", 30.0).empty()) return false;
    return boot_rig::RunUntil(host, [] {
        const auto* club = dynamic_cast<const UIGameClubScreen*>(Game::ScreenManager()->CurrentScreen());
        return club != nullptr && club->Screen() != nullptr && !club->Screen()->StartingTabPending() && !club->OpenOverlayName().empty();
    }, {.gameSeconds = 30.0});
}

TEST(ClubProfileProgramTest, TheOwnClubsProfileShowsItsMembersOpensOneAndLeavesTheClub) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    bool clubScreen = false, profileOpen = false, memberProfile = false, leaveOpen = false, joinCreate = false, backHome = false;
    std::string profileTap, memberTap, closeTap, leaveTap, confirmTap;
    std::string clubName, profileName, members, firstMember, secondMember, memberShown, leaveButton;
    std::size_t leavesSent = 0;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-profile-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        clubScreen = CppOpenClubsScreen(host, *screens);
        if (!clubScreen) return;
        const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        clubName = clubs->UserClub()->Club->Name.value_or("");
        profileTap = tappaths::TapPath(host, *screens, "ClubScreen/ClubProfileButton", 30.0);
        profileOpen = boot_rig::RunUntil(host, [] { return CppProfileText("Members/Member2/Name") != "<none>"; }, {.gameSeconds = 20.0});
        if (!profileOpen) return;
        members = CppProfileText("MemberCount");
        profileName = CppProfileText("ClubName");
        firstMember = CppProfileText("Members/Member1/Name");
        secondMember = CppProfileText("Members/Member2/Name");
        // The second row: that member's profile.
        memberTap = tappaths::TapPath(host, *screens, "ClubProfilePopup/Member2", 30.0);
        const auto shownName = [] {
            auto* profile = CppOpenPopup<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup);
            return profile != nullptr ? CppShownText(profile->GetGameObject(), "Name") : std::string();
        };
        memberProfile = boot_rig::RunUntil(host, [&] { return !shownName().empty(); }, {.gameSeconds = 10.0});
        memberShown = shownName();
        closeTap = tappaths::TapPath(host, *screens, "PlayerProfilePopup/CloseButton", 30.0);
        boot_rig::RunFor(host, 0.5);
        leaveTap = tappaths::TapPath(host, *screens, "ClubProfilePopup/LeaveButton", 30.0);
        leaveOpen = boot_rig::RunUntil(host, [] { return CppOpenPopup<UIGameClubLeavePopup>(PopupNames::ClubPopup_LeaveClub) != nullptr; },
                                       {.gameSeconds = 10.0});
        if (!leaveOpen) return;
        if (auto* leave = CppOpenPopup<UIGameClubLeavePopup>(PopupNames::ClubPopup_LeaveClub)) {
            const QuarnText* label = leave->GetGameObject().FindChild("Canvas/Backdrop/LeaveButton/Label")->GetComponent<QuarnText>();
            leaveButton = label != nullptr ? label->GetText() : std::string();
        }
        confirmTap = tappaths::TapPath(host, *screens, "ClubPopup_LeaveClub/LeaveButton", 30.0);
        joinCreate = boot_rig::RunUntil(host, [] { return CppScreen() == ScreenNames::ClubJoinCreateScreen; }, {.gameSeconds = 20.0});
        leavesSent = fixture.RequestsTo("api/game/clubs/leaveclub").size();
        // Back from join and create goes home (not to the clubs screen of the club just left).
        boot_rig::RunFor(host, 1.0);  // past the buttons' debounce of the last tap
        if (joinCreate && tappaths::TapPath(host, *screens, tappaths::k_backControl, 30.0).empty())
            backHome = boot_rig::RunUntil(host, [] { return CppScreen() == ScreenNames::HomeScreen; }, {.gameSeconds = 10.0});
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(clubScreen) << "the home's clubs tab opens the clubs screen for a player in a club";
    EXPECT_EQ(profileTap, "");
    ASSERT_TRUE(profileOpen) << "the header's name opens the club's profile with its members";
    EXPECT_EQ(profileName, clubName);
    EXPECT_EQ(members, "12 members");
    // Best first: the owner (1200), then the captain (820).
    EXPECT_EQ(firstMember, "Dana Rusk");
    EXPECT_EQ(secondMember, "Juno Varga");
    EXPECT_EQ(memberTap, "");
    EXPECT_TRUE(memberProfile);
    EXPECT_EQ(memberShown, "Juno Varga") << "the tapped member's own profile";
    EXPECT_EQ(closeTap, "");
    EXPECT_EQ(leaveTap, "");
    ASSERT_TRUE(leaveOpen) << "leave asks first";
    EXPECT_EQ(leaveButton, "Leave") << "the club has other members: a plain leave";
    EXPECT_EQ(confirmTap, "");
    EXPECT_EQ(leavesSent, 1u);
    EXPECT_TRUE(joinCreate) << "out of the club, the clubs screen moves on to join and create";
    EXPECT_TRUE(backHome);
}

TEST(ClubProfileProgramTest, ASearchResultOpensThatClubsProfileWithItsJoinButton) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    struct Found {
        const char* typed;
        std::string name, joinType, join;
    };
    std::vector<Found> found = {{"apex", {}, {}, {}}, {"brakers", {}, {}, {}}};
    bool clubScreen = false;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-profile-search-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        clubScreen = CppOpenClubsScreen(host, *screens);
        if (!clubScreen) return;
        if (!tappaths::TapPath(host, *screens, "ClubScreen/SearchTab", 30.0).empty()) return;
        boot_rig::RunFor(host, 0.3);
        for (Found& club : found) {
            if (!tappaths::TapPath(host, *screens, "ClubScreen/SearchField", 30.0).empty()) break;
            boot_rig::RunFor(host, 0.1);
            if (ClubPlatformCalls::Get().keyboards.empty()) break;
            HeadlessClubKeyboard& keyboard = *ClubPlatformCalls::Get().keyboards.back();
            keyboard.SetText(club.typed);
            keyboard.SetStatus(kiln::KeyboardStatus::Done);
            boot_rig::RunFor(host, 0.2);
            const std::size_t before = fixture.RequestsTo("api/game/clubs/search").size();
            if (!tappaths::TapPath(host, *screens, "ClubScreen/SearchButton", 30.0).empty()) break;
            boot_rig::RunUntil(host, [&] { return fixture.RequestsTo("api/game/clubs/search").size() > before; }, {.gameSeconds = 20.0});
            boot_rig::RunFor(host, 0.5);
            if (!tappaths::TapPath(host, *screens, "ClubScreen/Result1", 30.0).empty()) break;
            boot_rig::RunUntil(host, [] { return CppProfileText("ClubName") != "<none>"; }, {.gameSeconds = 10.0});
            club.name = CppProfileText("ClubName");
            club.joinType = CppProfileText("JoinType");
            club.join = CppProfileText("NonMemberObjects/JoinButton/Label");
            tappaths::TapPath(host, *screens, "ClubProfilePopup/CloseButton", 30.0);
            boot_rig::RunFor(host, 0.5);
        }
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(clubScreen);
    // An open club offers a plain join, an invite-only one a request.
    EXPECT_EQ(found[0].name, "Apex Hunters");
    EXPECT_EQ(found[0].joinType, "Open");
    EXPECT_EQ(found[0].join, "Join club");
    EXPECT_EQ(found[1].name, "Late Brakers");
    EXPECT_EQ(found[1].join, "Request to join");
}

}  // namespace
}  // namespace pitlune::client
