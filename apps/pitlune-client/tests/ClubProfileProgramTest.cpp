// The club profile and leaving the club in the booted program on the fixture backend's coherent
// world, by taps only: the home's clubs tab opens the clubs screen of the world player's club;
// the club's name in the header opens its profile with the club's texts and its members' rows
// (best first); a member's row opens that member's player profile; leave opens the leave
// confirmation, whose leave takes the player out of the club (the backend's store holds him in
// none) and on to join and create, whose back goes home. A search result opens another club's profile with the join
// button its join type gives. A club found by its short code is joined from its profile: the own
// club is left first, and the joined-club popup names the new club over its clubs screen. A
// captain edits the club's settings through their small popups and saves them; a president may
// also rename the club, and is sent to hand the presidency on when he would leave. A captain
// writes a club-wide message in the composer's text entries and sends it; its cool-down then
// greys the profile's message button. With the world's club league on, the clubs tab opens a
// finished exhibition's results, then the division change, whose continue claims the result; in
// a running exhibition the first visit opens the clubs screen, whose league tab's divisions
// button shows the ladder; once a clubmate scores (told by the club server over the club
// socket), the next tap on the clubs tab opens the activity update with his gain. Leaving the
// club reports the club left, with its exhibition place while the club league runs. Another
// club's profile offers its report: a reason sends it, and the club stays reported (greyed, with
// the hours left) across a restart until 48 hours of the server's clock have passed.

#include "app/content/RestService.h"
#include "app/game/Game.h"
#include "analytics/QuarnAnalytics.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/clubs/game/ClubDivision.h"
#include "features/clubs/game/ClubLeaguesManager.h"
#include "features/clubs/game/QZClubManager.h"
#include "features/clubs/module/ClubJoinedPopup.h"
#include "features/clubs/module/ClubLeagueScreens.h"
#include "features/clubs/module/ClubMessagePopups.h"
#include "features/clubs/module/ClubProfilePopups.h"
#include "features/clubs/module/ClubSettingsPopups.h"
#include "features/clubs/module/ClubSearchTab.h"
#include "features/clubs/module/ClubUiRow.h"
#include "features/home/module/HomePopups.h"
#include "testing/backend/FixtureBackend.h"
#include "testing/backend/FixtureClubRest.h"
#include "testing/clubsocket/ClubSocketFixture.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/core/UIEnumTable.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/UITextInputPopup.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace pitlune::client {
namespace {

// Looks the popup up afresh on each call and gives null in four cases: no screen manager, the
// manager does not count the popup as open, the popup is of another class than T, or the object
// itself says it is not open. Waits use it both ways: a non-null result ends a wait for opening, a
// null one a wait for closing. The pointer is borrowed from the screen manager, so callers ask
// again after letting the host run instead of keeping it.
template <typename T>
T* CppOpenPopup(PopupNames name) {
    const QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr || !screens->IsPopupOpen(name)) return nullptr;
    auto* popup = dynamic_cast<T*>(screens->GetPopup(name));
    return popup != nullptr && popup->IsOpen() ? popup : nullptr;
}

// A text of the open club profile (or "<none>"), by its path under the popup's panel.
std::string CppProfileText(const std::string& path) {
    // The class is fixed to the club profile here; CppPopupText further down does the same for a
    // class the caller names.
    auto* popup = CppOpenPopup<UIGameClubProfilePopup>(PopupNames::ClubProfilePopup);
    kiln::GameObject* object = popup != nullptr ? popup->GetGameObject().FindChild("Canvas/Backdrop/" + path) : nullptr;
    // A hidden object reads the same as a missing one, so the none marker covers a closed popup, a
    // wrong path, a hidden group and an object without a text widget. An existing but blank label
    // comes back as an empty string instead, which a wait for "not none" accepts.
    if (object == nullptr || !object->IsActiveInHierarchy()) return "<none>";
    // A label may be either of two widget classes. The plain one is tried first, then the rich
    // one, whose text comes back raw with its markup, as the description count's expected text
    // shows.
    if (const QuarnText* text = object->GetComponent<QuarnText>()) return text->GetText();
    const QuarnTextPro* rich = object->GetComponent<QuarnTextPro>();
    return rich != nullptr ? rich->GetText() : std::string("<none>");
}

// The text of the first shown label of that name under `root`, depth first (empty: none).
std::string CppShownText(kiln::GameObject& root, const std::string& name) {
    // Only descendants are compared by name, not the root itself, and a child is tested before its
    // own children. So with two labels of the same name the one met first in child order wins.
    for (kiln::GameObject* child : root.GetChildren()) {
        // An inactive child is skipped with its whole subtree, so a hidden panel's label of the
        // same name cannot be returned in place of the visible one.
        if (!child->IsActiveInHierarchy()) continue;
        const QuarnText* text = child->GetName() == name ? child->GetComponent<QuarnText>() : nullptr;
        // A label with the right name but no text does not end the search: it goes on below that
        // label and then through its siblings. That is why an empty result can be waited on as
        // "nothing filled in yet".
        if (text != nullptr && !text->GetText().empty()) return text->GetText();
        const std::string below = CppShownText(*child, name);
        if (!below.empty()) return below;
    }
    return {};
}

// Gives None while there is no screen manager or no current screen, so wait conditions can compare
// it from the first frame of the boot without null checks of their own.
ScreenNames CppScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* screen = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return screen != nullptr ? screen->ScreenName() : ScreenNames::None;
}

// Boots on the coherent world and taps the home's clubs tab, until the clubs screen shows a tab.
bool CppOpenClubsScreen(kiln::HeadlessHost& host, QuarnScreenManager& screens) {
    // The host must already be running; this waits and taps. Membership is part of the condition
    // because a player without a club ends up on join and create, and an open popup would take the
    // tap meant for the tab. The cast also gives null for as long as the club manager is absent,
    // which simply keeps the wait going.
    if (!boot_rig::RunUntil(host, [&] {
            const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
            return clubs != nullptr && clubs->IsUserInClub() && !screens.IsAnyPopupOpen() && CppScreen() == ScreenNames::HomeScreen;
        }, {.gameSeconds = 60.0}))
        return false;
    // TapPath answers with an empty string when the tap went through and otherwise with the reason
    // it did not. The whole file relies on that convention: empty means success.
    if (!tappaths::TapPath(host, screens, "HomeScreen/ClubsTab", 30.0).empty()) return false;
    // Being on the clubs screen is not enough. It picks its starting tab a little later, so the
    // wait also needs the pending flag gone and an overlay named; a tab tapped before that could
    // be replaced by the starting one.
    return boot_rig::RunUntil(host, [] {
        const auto* club = dynamic_cast<const UIGameClubScreen*>(Game::ScreenManager()->CurrentScreen());
        return club != nullptr && club->Screen() != nullptr && !club->Screen()->StartingTabPending() && !club->OpenOverlayName().empty();
    }, {.gameSeconds = 30.0});
}

// Types `term` into the clubs screen's search tab and taps search, until the fixture has the
// search; empty, or what went wrong.
std::string CppSearchFor(kiln::HeadlessHost& host, QuarnScreenManager& screens, testing::FixtureBackend& fixture, const std::string& term) {
    // The search tab must already be showing, since the field belongs to it; the callers tap
    // ClubScreen/SearchTab first. This tap is what opens the on-screen keyboard used below.
    if (std::string failed = tappaths::TapPath(host, screens, "ClubScreen/SearchField", 30.0); !failed.empty()) return failed;
    boot_rig::RunFor(host, 0.1);
    if (ClubPlatformCalls::Get().keyboards.empty()) return "no keyboard";
    // The list holds the keyboards opened so far, so the last entry belongs to the tap just made.
    // The text is set before the status turns to Done, because Done is the sign that typing has
    // ended; the short run after it lets the field take the text over.
    HeadlessClubKeyboard& keyboard = *ClubPlatformCalls::Get().keyboards.back();
    keyboard.SetText(term);
    keyboard.SetStatus(kiln::KeyboardStatus::Done);
    boot_rig::RunFor(host, 0.2);
    // Counted before the tap so that an earlier search cannot end the wait. With one search
    // already recorded, before is 1 and the wait needs a second request.
    const std::size_t before = fixture.RequestsTo("api/game/clubs/search").size();
    if (std::string failed = tappaths::TapPath(host, screens, "ClubScreen/SearchButton", 30.0); !failed.empty()) return failed;
    if (!boot_rig::RunUntil(host, [&] { return fixture.RequestsTo("api/game/clubs/search").size() > before; }, {.gameSeconds = 20.0}))
        return "no search sent";
    // The fixture records the request before the result rows are drawn, so the host runs on for a
    // moment; callers tap Result1 straight after this returns.
    boot_rig::RunFor(host, 0.5);
    return {};
}

// Walks from the clubs screen to the club's profile, to one member's profile and back, then
// through the leave confirmation to join and create, and finally home. The steps run inside the
// booted program and only record what they saw; the checks come after the program has ended.
TEST(ClubProfileProgramTest, TheOwnClubsProfileShowsItsMembersOpensOneAndLeavesTheClub) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    // Each flag starts at the value its check rejects, so a step that was not reached fails its
    // check. The tests below keep to this as well, which is why flags that are expected to end
    // false start out true.
    bool clubScreen = false, profileOpen = false, memberProfile = false, leaveOpen = false, joinCreate = false, backHome = false;
    // These hold TapPath's answers. Empty means the tap worked, but it is also the value of a tap
    // that was not reached, so the ASSERTs on the stage flags are needed beside them to show that
    // the walk got that far.
    std::string profileTap, memberTap, closeTap, leaveTap, confirmTap;
    std::string clubName, profileName, members, firstMember, secondMember, memberShown, leaveButton;
    std::size_t leavesSent = 0;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-profile-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        // A fatal check inside the lambda leaves just the lambda, not the test: the program still
        // shuts down and the checks after the boot still run.
        ASSERT_NE(screens, nullptr);
        clubScreen = CppOpenClubsScreen(host, *screens);
        if (!clubScreen) return;
        const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        // Read while the player is still a member, since the club is gone from the manager once he
        // has left. CppOpenClubsScreen has already waited for the membership, so the manager and
        // the club are there to be read.
        clubName = clubs->UserClub()->Club->Name.value_or("");
        profileTap = tappaths::TapPath(host, *screens, "ClubScreen/ClubProfileButton", 30.0);
        // Waits for the second member's name rather than for the popup itself, because the list
        // may fill after the popup has opened. Once that row has a name, the count and both rows
        // can be read together.
        profileOpen = boot_rig::RunUntil(host, [] { return CppProfileText("Members/Member2/Name") != "<none>"; }, {.gameSeconds = 20.0});
        if (!profileOpen) return;
        members = CppProfileText("MemberCount");
        profileName = CppProfileText("ClubName");
        firstMember = CppProfileText("Members/Member1/Name");
        secondMember = CppProfileText("Members/Member2/Name");
        // The second row: that member's profile.
        memberTap = tappaths::TapPath(host, *screens, "ClubProfilePopup/Member2", 30.0);
        // The popup being open does not mean its name is filled in. Polling the shown text covers
        // both, because it stays empty while the popup is closed and while its label is blank.
        const auto shownName = [] {
            auto* profile = CppOpenPopup<UIPlayerProfilePopup>(PopupNames::PlayerProfilePopup);
            return profile != nullptr ? CppShownText(profile->GetGameObject(), "Name") : std::string();
        };
        memberProfile = boot_rig::RunUntil(host, [&] { return !shownName().empty(); }, {.gameSeconds = 10.0});
        memberShown = shownName();
        closeTap = tappaths::TapPath(host, *screens, "PlayerProfilePopup/CloseButton", 30.0);
        boot_rig::RunFor(host, 0.5);
        leaveTap = tappaths::TapPath(host, *screens, "ClubProfilePopup/LeaveButton", 30.0);
        // The confirmation must be up before its own leave button can be tapped. If it does not
        // come, the walk stops here and leaveOpen names the failed stage.
        leaveOpen = boot_rig::RunUntil(host, [] { return CppOpenPopup<UIGameClubLeavePopup>(PopupNames::ClubPopup_LeaveClub) != nullptr; },
                                       {.gameSeconds = 10.0});
        if (!leaveOpen) return;
        if (auto* leave = CppOpenPopup<UIGameClubLeavePopup>(PopupNames::ClubPopup_LeaveClub)) {
            const QuarnText* label = leave->GetGameObject().FindChild("Canvas/Backdrop/LeaveButton/Label")->GetComponent<QuarnText>();
            leaveButton = label != nullptr ? label->GetText() : std::string();
        }
        confirmTap = tappaths::TapPath(host, *screens, "ClubPopup_LeaveClub/LeaveButton", 30.0);
        joinCreate = boot_rig::RunUntil(host, [] { return CppScreen() == ScreenNames::ClubJoinCreateScreen; }, {.gameSeconds = 20.0});
        // Taken after the change of screen, by which time the leave has been sent and answered. A
        // count of exactly one also shows that the confirmation did not send the leave twice.
        leavesSent = fixture.RequestsTo("api/game/clubs/leaveclub").size();
        // Back from join and create goes home (not to the clubs screen of the club just left).
        boot_rig::RunFor(host, 1.0);  // past the buttons' debounce of the last tap
        // Tapped only when join and create really came up, because the same back control on
        // another screen could also lead home and would then prove nothing.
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
    // The rows are ordered by points, so the captain's 820 puts her right below the owner's 1200.
    // The member profile checked further down must show this same name, which ties the tapped row
    // to the popup it opened.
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

// Runs two searches in one boot, one for an open club and one for a club that takes requests, and
// compares the caption of the join button each profile shows.
TEST(ClubProfileProgramTest, ASearchResultOpensThatClubsProfileWithItsJoinButton) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    // The first field is the input; the others are filled in from the profile the search leads to.
    // A search that breaks off leaves them empty, and the comparisons after the boot then fail for
    // that club.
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
        // Each round must end with the profile closed and the search tab in view again, since the
        // next round starts by tapping the search field. A failed tap breaks out of the loop, as
        // later rounds could not be reached either.
        for (Found& club : found) {
            if (!tappaths::TapPath(host, *screens, "ClubScreen/SearchField", 30.0).empty()) break;
            boot_rig::RunFor(host, 0.1);
            if (ClubPlatformCalls::Get().keyboards.empty()) break;
            HeadlessClubKeyboard& keyboard = *ClubPlatformCalls::Get().keyboards.back();
            keyboard.SetText(club.typed);
            keyboard.SetStatus(kiln::KeyboardStatus::Done);
            boot_rig::RunFor(host, 0.2);
            // The count differs from round to round: with one request per search it is 0 before
            // the first and 1 before the second, so a fixed number would let the second wait pass
            // at once on the first search's request.
            const std::size_t before = fixture.RequestsTo("api/game/clubs/search").size();
            if (!tappaths::TapPath(host, *screens, "ClubScreen/SearchButton", 30.0).empty()) break;
            boot_rig::RunUntil(host, [&] { return fixture.RequestsTo("api/game/clubs/search").size() > before; }, {.gameSeconds = 20.0});
            boot_rig::RunFor(host, 0.5);
            if (!tappaths::TapPath(host, *screens, "ClubScreen/Result1", 30.0).empty()) break;
            // This wait accepts any club's name, so it relies on the profile of the previous round
            // being closed. Were that still open, its name would end the wait immediately and be
            // stored for the wrong club.
            boot_rig::RunUntil(host, [] { return CppProfileText("ClubName") != "<none>"; }, {.gameSeconds = 10.0});
            club.name = CppProfileText("ClubName");
            club.joinType = CppProfileText("JoinType");
            club.join = CppProfileText("NonMemberObjects/JoinButton/Label");
            // Closes the profile so that the next round can reach the search field and so that the
            // wait for its club name starts from a closed popup.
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

// The joined-club popup's text of that path under its panel (or "<none>").
std::string CppJoinedText(const std::string& path) {
    // Unlike CppProfileText this does not ask whether the label is visible, and it reads only the
    // plain text widget. The none marker therefore means that the popup is closed or that there is
    // no such label at the path.
    auto* popup = CppOpenPopup<UIGameJoinedClubPopup>(PopupNames::JoinedClubPopup);
    kiln::GameObject* object = popup != nullptr ? popup->GetGameObject().FindChild("Canvas/Backdrop/" + path) : nullptr;
    const QuarnText* text = object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
    return text != nullptr ? text->GetText() : std::string("<none>");
}

// Follows the longer way into another club: search, profile, join, the question to leave the own
// club, the leave request, then the join request and the celebration. Both requests come out of
// the single confirmation, without a second tap on join.
TEST(ClubProfileProgramTest, AClubFoundByItsCodeIsJoinedThroughLeavingTheOwnAndCelebrated) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    bool clubScreen = false, profileOpen = false, leaveOpen = false, joinedOpen = false, joinedClosed = false;
    std::string searchFailed, resultTap, joinTap, leaveTap, continueTap, foundName, infoText, joinedName, headerName;
    std::size_t leavesSent = 0, joinsSent = 0;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-join-code-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        clubScreen = CppOpenClubsScreen(host, *screens);
        if (!clubScreen) return;
        if (!tappaths::TapPath(host, *screens, "ClubScreen/SearchTab", 30.0).empty()) return;
        boot_rig::RunFor(host, 0.3);
        // Apex Hunters' code: eight characters with no blank, so the search asks for the short code.
        searchFailed = CppSearchFor(host, *screens, fixture, "APXHUNT1");
        if (!searchFailed.empty()) return;
        resultTap = tappaths::TapPath(host, *screens, "ClubScreen/Result1", 30.0);
        // Waits for the join button's caption instead of the club's name: the button sits in the
        // group for non-members, so its being visible also shows that the profile treats the
        // player as an outsider.
        profileOpen = boot_rig::RunUntil(host, [] { return CppProfileText("NonMemberObjects/JoinButton/Label") != "<none>"; },
                                         {.gameSeconds = 10.0});
        if (!profileOpen) return;
        foundName = CppProfileText("ClubName");
        joinTap = tappaths::TapPath(host, *screens, "ClubProfilePopup/JoinButton", 30.0);
        leaveOpen = boot_rig::RunUntil(host, [] { return CppOpenPopup<UIGameClubLeavePopup>(PopupNames::ClubPopup_LeaveClub) != nullptr; },
                                       {.gameSeconds = 10.0});
        if (!leaveOpen) return;
        leaveTap = tappaths::TapPath(host, *screens, "ClubPopup_LeaveClub/LeaveButton", 30.0);
        // Both halves are needed. The popup's text shows that the join was answered, and the
        // screen shows that the program has already moved to the new club behind the popup.
        joinedOpen = boot_rig::RunUntil(host, [] { return CppJoinedText("ClubName") != "<none>" && CppScreen() == ScreenNames::ClubScreen; },
                                        {.gameSeconds = 20.0});
        // The two counts are read before the early return below, so when the celebration does not
        // come the checks can still tell whether the leave or the join was missing.
        leavesSent = fixture.RequestsTo("api/game/clubs/leaveclub").size();
        joinsSent = fixture.RequestsTo("api/game/clubs/joinclub").size();
        if (!joinedOpen) return;
        infoText = CppJoinedText("InfoText");
        joinedName = CppJoinedText("ClubName");
        // Lets the popup settle before its button is tapped, as a tap soon after the last one can
        // fall within the buttons' debounce.
        boot_rig::RunFor(host, 1.0);
        continueTap = tappaths::TapPath(host, *screens, "JoinedClubPopup/ContinueButton", 30.0);
        joinedClosed = boot_rig::RunUntil(host, [] { return CppOpenPopup<UIGameJoinedClubPopup>(PopupNames::JoinedClubPopup) == nullptr; },
                                          {.gameSeconds = 5.0});
        boot_rig::RunFor(host, 0.5);
        // Read after the popup has closed, and from the clubs screen's own labels, so it checks
        // the screen and not the popup's copy of the name. On any other screen the cast gives null
        // and the name stays empty, which fails the check.
        if (auto* club = dynamic_cast<UIGameClubScreen*>(Game::ScreenManager()->CurrentScreen()))
            headerName = CppShownText(club->GetGameObject(), "ClubName");
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(clubScreen);
    ASSERT_EQ(searchFailed, "");
    EXPECT_EQ(resultTap, "");
    ASSERT_TRUE(profileOpen) << "the code finds the club";
    EXPECT_EQ(foundName, "Apex Hunters");
    EXPECT_EQ(joinTap, "");
    ASSERT_TRUE(leaveOpen) << "a member of a club leaves it before joining another";
    EXPECT_EQ(leaveTap, "");
    EXPECT_EQ(leavesSent, 1u);
    EXPECT_EQ(joinsSent, 1u) << "the join follows the leave's answer";
    ASSERT_TRUE(joinedOpen) << "the joined-club popup over the new club's screen";
    EXPECT_EQ(infoText, "You joined the club!");
    EXPECT_EQ(joinedName, "Apex Hunters");
    EXPECT_EQ(continueTap, "");
    EXPECT_TRUE(joinedClosed);
    EXPECT_EQ(headerName, "Apex Hunters");
}

// A text (or "<none>") and whether a button is offered, under an open popup's panel.
template <typename T>
std::string CppPopupText(PopupNames name, const std::string& path) {
    // T must be the class registered under that popup name: for another class the cast inside
    // CppOpenPopup fails and the answer is the none marker, the same as for a closed popup.
    auto* popup = CppOpenPopup<T>(name);
    kiln::GameObject* object = popup != nullptr ? popup->GetGameObject().FindChild("Canvas/Backdrop/" + path) : nullptr;
    if (object == nullptr || !object->IsActiveInHierarchy()) return "<none>";
    if (const QuarnText* text = object->GetComponent<QuarnText>()) return text->GetText();
    const QuarnTextPro* rich = object->GetComponent<QuarnTextPro>();
    return rich != nullptr ? rich->GetText() : std::string("<none>");
}

// Answers whether a tap would do something: the popup is open, the object is visible, it has a
// button, and the button is interactable. A greyed button, a hidden one and a mistyped path all
// give false, so a test that expects false should also show that the popup was open.
template <typename T>
bool CppOffered(PopupNames name, const std::string& path) {
    auto* popup = CppOpenPopup<T>(name);
    kiln::GameObject* object = popup != nullptr ? popup->GetGameObject().FindChild("Canvas/Backdrop/" + path) : nullptr;
    const kiln::Button* button = object != nullptr && object->IsActiveInHierarchy() ? object->GetComponent<kiln::Button>() : nullptr;
    return button != nullptr && button->IsInteractable();
}

// Opens the own club's profile from the clubs screen, until its member rows and controls show.
bool CppOpenOwnProfile(kiln::HeadlessHost& host, QuarnScreenManager& screens) {
    // Expects the clubs screen to be in front with its header showing. Waiting for the second
    // member's row means the profile's data has arrived, so the controls that depend on the
    // player's role can be read next.
    if (!tappaths::TapPath(host, screens, "ClubScreen/ClubProfileButton", 30.0).empty()) return false;
    return boot_rig::RunUntil(host, [] { return CppProfileText("Members/Member2/Name") != "<none>"; }, {.gameSeconds = 20.0});
}

// Types into the keyboard the last tap opened and finishes it.
bool CppType(kiln::HeadlessHost& host, const std::string& typed) {
    // Needs a keyboard that is still up. One that is already Done stays in the list, so its status
    // is checked as well; otherwise the text would go to a field that has stopped listening. The
    // result is false in both cases, and callers that ignore it notice through the text they read
    // back.
    if (ClubPlatformCalls::Get().keyboards.empty()) return false;
    HeadlessClubKeyboard& keyboard = *ClubPlatformCalls::Get().keyboards.back();
    if (keyboard.Status() != kiln::KeyboardStatus::Visible) return false;
    keyboard.SetText(typed);
    keyboard.SetStatus(kiln::KeyboardStatus::Done);
    boot_rig::RunFor(host, 0.2);
    return true;
}

// Edits description, region, join type and badge one after the other, each through its own small
// popup, then saves once. After each popup the form is read again to see that the choice came
// back; the server and the live club are looked at only after the save.
TEST(ClubProfileProgramTest, ACaptainEditsTheClubsSettingsThroughTheirPopupsAndSavesThem) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    // Role 2 makes the world's player a captain; the next test uses 3 for the president. It is set
    // before the boot, so the program meets the role the first time it loads the club.
    fixture.SetWorldPlayerClubRole(2);
    bool clubScreen = false, profileOpen = false, settingsOpen = false, descriptionOpen = false, regionOpen = false, badgeOpen = false;
    // renameOffered starts true because a captain must not be offered the rename; if the settings
    // were not reached, the check would fail instead of passing by default.
    bool renameOffered = true, settingsClosed = false, badgeChanged = false;
    std::vector<bool> badgeOffers;
    std::string tabPreview;
    int32_t optionChosen = 0;
    std::vector<std::string> failedTaps;
    std::string countShown, descriptionShown, regionBefore, regionPicked, regionShown, joinTypeBefore, joinTypeShown, liveDescription;
    nlohmann::json update;
    std::string text;
    // Collects failed taps with their paths and carries on, so one comparison with an empty list
    // after the boot names each tap that went wrong, in order.
    const auto tap = [&](kiln::HeadlessHost& host, QuarnScreenManager& screens, const std::string& path) {
        if (std::string failed = tappaths::TapPath(host, screens, path, 30.0); !failed.empty()) failedTaps.push_back(path + ": " + failed);
        boot_rig::RunFor(host, 0.6);  // past the buttons' debounce
    };
    using Settings = UIGameClubSettingsPopup;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-settings-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        clubScreen = CppOpenClubsScreen(host, *screens);
        if (!clubScreen) return;
        profileOpen = CppOpenOwnProfile(host, *screens);
        if (!profileOpen) return;
        tap(host, *screens, "ClubProfilePopup/SettingsButton");
        settingsOpen = boot_rig::RunUntil(host, [] { return CppOpenPopup<Settings>(PopupNames::ClubSettingsPopup) != nullptr; }, {.gameSeconds = 5.0});
        if (!settingsOpen) return;
        // The form is read before anything is changed, so that the later checks can demand that
        // region and join type differ from these values.
        renameOffered = CppOffered<Settings>(PopupNames::ClubSettingsPopup, "EditNameButton");
        regionBefore = CppPopupText<Settings>(PopupNames::ClubSettingsPopup, "Region");
        joinTypeBefore = CppPopupText<Settings>(PopupNames::ClubSettingsPopup, "JoinType");
        // The description: its popup opens on the keyboard; what is typed shows with its count.
        tap(host, *screens, "ClubSettingsPopup/EditDescriptionButton");
        // Needs no wait of its own: the tap helper has already let the host run for 0.6 seconds,
        // within which the popup opens.
        descriptionOpen = CppOpenPopup<UIGameClubEditTextPopup>(PopupNames::ClubDescPopup) != nullptr;
        CppType(host, "Sunday sprints, all welcome.");
        // Read before confirming, since the count belongs to the description popup. The typed
        // sentence has 28 characters including its three blanks and two punctuation marks, so the
        // count must show 28 of 120.
        countShown = CppPopupText<UIGameClubEditTextPopup>(PopupNames::ClubDescPopup, "Count");
        tap(host, *screens, "ClubDescPopup/ConfirmButton");
        descriptionShown = CppPopupText<Settings>(PopupNames::ClubSettingsPopup, "Description");
        // The region: a page down from the club's own, the second row.
        tap(host, *screens, "ClubSettingsPopup/RegionButton");
        regionOpen = CppOpenPopup<UIGameClubRegionPopup>(PopupNames::ClubRegionPopup) != nullptr;
        tap(host, *screens, "ClubRegionPopup/DownButton");
        // Read before the row is tapped. The picked region is whatever the scrolled list offers in
        // its second row, and the form must show the same text afterwards, so the test does not
        // depend on a particular region.
        regionPicked = CppPopupText<UIGameClubRegionPopup>(PopupNames::ClubRegionPopup, "Rows/Row2/Label");
        tap(host, *screens, "ClubRegionPopup/Row2");
        regionShown = CppPopupText<Settings>(PopupNames::ClubSettingsPopup, "Region");
        tap(host, *screens, "ClubSettingsPopup/NextJoinType");
        // One step through the join types is enough here: the check asks for a different text than
        // before, not for a certain one.
        joinTypeShown = CppPopupText<Settings>(PopupNames::ClubSettingsPopup, "JoinType");
        // The badge: the second tab's second option, confirmed.
        const auto badgeBefore = CppOpenPopup<Settings>(PopupNames::ClubSettingsPopup)->Edited()->ClubBadge;
        tap(host, *screens, "ClubSettingsPopup/BadgeButton");
        badgeOpen = CppOpenPopup<UIGameClubsEditBadgePopup>(PopupNames::ClubsEditBadgePopup) != nullptr;
        tap(host, *screens, "ClubsEditBadgePopup/Tab2");
        // Options are numbered from one while the badge stores an index from zero. If the badge
        // already has index 1, that is Option2, so Option3 is taken; in any other case Option2 is.
        // Either way the choice is a real change, which keeps badgeChanged from passing without
        // one.
        const int32_t option = badgeBefore.GetIndexOfElement(QZ::Clubs::QZClubBadge::Element::ForegroundColor) == 1 ? 3 : 2;
        tap(host, *screens, "ClubsEditBadgePopup/Option" + std::to_string(option));
        // The tab shown and the option chosen are no buttons; the tab previews the choice.
        using Badge = UIGameClubsEditBadgePopup;
        // Order matters, as the expected list is compared by position: other tab, shown tab,
        // chosen option, another option. For the last one, 5 minus the option turns 2 into 3 and 3
        // into 2, so it names the one of the pair that was not chosen.
        badgeOffers = {CppOffered<Badge>(PopupNames::ClubsEditBadgePopup, "Tabs/Tab1"), CppOffered<Badge>(PopupNames::ClubsEditBadgePopup, "Tabs/Tab2"),
                       CppOffered<Badge>(PopupNames::ClubsEditBadgePopup, "Options/Option" + std::to_string(option)),
                       CppOffered<Badge>(PopupNames::ClubsEditBadgePopup, "Options/Option" + std::to_string(5 - option))};
        tabPreview = CppPopupText<Badge>(PopupNames::ClubsEditBadgePopup, "Tabs/Tab2/Preview");
        // Copied out because option exists only inside the lambda, while the preview is compared
        // after the boot.
        optionChosen = option;
        tap(host, *screens, "ClubsEditBadgePopup/ConfirmButton");
        // Edited() is the form's working copy, so this shows the choice coming back from the badge
        // popup before anything is saved. The stored index is the option number less one, for
        // example 1 for Option2.
        if (auto* settings = CppOpenPopup<Settings>(PopupNames::ClubSettingsPopup))
            badgeChanged = settings->Edited()->ClubBadge.GetIndexOfElement(QZ::Clubs::QZClubBadge::Element::ForegroundColor) == option - 1;
        tap(host, *screens, "ClubSettingsPopup/SaveButton");
        // The popup closes once the server has accepted the update, so the request log and the
        // live club are read after this wait and not right after the tap.
        settingsClosed = boot_rig::RunUntil(host, [] { return CppOpenPopup<Settings>(PopupNames::ClubSettingsPopup) == nullptr; }, {.gameSeconds = 10.0});
        const auto updates = fixture.RequestsTo("api/game/clubs/update");
        // Parsed with exceptions turned off: a malformed body gives a discarded value instead of
        // throwing inside the running program, and the is_object check after the boot then reports
        // it.
        if (!updates.empty()) update = nlohmann::json::parse(updates.back().body, nullptr, false);
        const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        // Read from the club manager and not from the form, so it shows that the running program
        // took over the saved text.
        if (clubs != nullptr && clubs->IsUserInClub()) liveDescription = clubs->UserClub()->Club->Description.value_or("");
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(clubScreen);
    ASSERT_TRUE(profileOpen);
    ASSERT_TRUE(settingsOpen) << "a captain's profile of his club offers its settings";
    EXPECT_EQ(failedTaps, std::vector<std::string>{});
    EXPECT_FALSE(renameOffered) << "only the president renames the club";
    EXPECT_TRUE(descriptionOpen);
    EXPECT_EQ(countShown, "<b>28</b>/120");
    EXPECT_EQ(descriptionShown, "Sunday sprints, all welcome.");
    EXPECT_TRUE(regionOpen);
    EXPECT_NE(regionShown, regionBefore);
    // Comparing with the row's own text catches an offset between the scrolled rows and the
    // regions behind them, which a mere "has changed" would let through.
    EXPECT_EQ(regionShown, regionPicked) << "the row tapped is the club's region";
    EXPECT_NE(joinTypeShown, joinTypeBefore);
    EXPECT_TRUE(badgeOpen);
    EXPECT_EQ(badgeOffers, (std::vector<bool>{true, false, false, true})) << "the other tab, the shown tab, the chosen option, another option";
    EXPECT_EQ(tabPreview, std::to_string(optionChosen)) << "the tab previews the option chosen";
    EXPECT_TRUE(badgeChanged) << "the badge popup's choice comes back to the form";
    EXPECT_TRUE(settingsClosed) << "the server took the update";
    // Must stay fatal and come before the lookup below, since reading a member with value() from
    // something that is not a JSON object throws.
    ASSERT_TRUE(update.is_object()) << "one update sent";
    EXPECT_EQ(update["club"].value("description", std::string()), "Sunday sprints, all welcome.");
    EXPECT_EQ(liveDescription, "Sunday sprints, all welcome.") << "the club itself changes with the server's answer";
}

// Covers the two things that set a president apart from a captain here: he may rename the club,
// and with clubmates around him he gets the transfer popup where others get the leave
// confirmation.
TEST(ClubProfileProgramTest, APresidentRenamesTheClubAndMustHandThePresidencyOnBeforeLeaving) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.SetWorldPlayerClubRole(3);
    bool clubScreen = false, profileOpen = false, renameOffered = false, nameOpen = false, transferOpen = false, transferClosed = false;
    bool leaveOpened = false, fieldWhileTyping = true, fieldAfterTyping = false;
    std::vector<std::string> failedTaps;
    // reopenedWith starts with a marker text instead of an empty one, so "no keyboard came up" can
    // be told from "a keyboard came up without the typed text".
    std::string nameShown, sentName, headerName, reopenedWith = "<no keyboard>";
    std::string text;
    const auto tap = [&](kiln::HeadlessHost& host, QuarnScreenManager& screens, const std::string& path) {
        if (std::string failed = tappaths::TapPath(host, screens, path, 30.0); !failed.empty()) failedTaps.push_back(path + ": " + failed);
        boot_rig::RunFor(host, 0.6);
    };
    using Settings = UIGameClubSettingsPopup;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-president-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        clubScreen = CppOpenClubsScreen(host, *screens);
        if (!clubScreen) return;
        profileOpen = CppOpenOwnProfile(host, *screens);
        if (!profileOpen) return;
        tap(host, *screens, "ClubProfilePopup/SettingsButton");
        renameOffered = CppOffered<Settings>(PopupNames::ClubSettingsPopup, "EditNameButton");
        tap(host, *screens, "ClubSettingsPopup/EditNameButton");
        nameOpen = CppOpenPopup<UIGameClubEditTextPopup>(PopupNames::ClubNamePopup) != nullptr;
        // The popup opens with its keyboard up: its field is no tap target until the keyboard
        // is done, and then a tap on it brings the keyboard back with the text typed so far.
        fieldWhileTyping = CppOffered<UIGameClubEditTextPopup>(PopupNames::ClubNamePopup, "Field");
        CppType(host, "Pit");
        fieldAfterTyping = CppOffered<UIGameClubEditTextPopup>(PopupNames::ClubNamePopup, "Field");
        // Counting before the tap shows whether the tap itself opened a keyboard. Exactly one more
        // must be in the list; otherwise the last entry would be the finished one, which also
        // holds "Pit" and would make the check pass wrongly.
        const std::size_t keyboardsBefore = ClubPlatformCalls::Get().keyboards.size();
        tap(host, *screens, "ClubNamePopup/Field");
        if (ClubPlatformCalls::Get().keyboards.size() == keyboardsBefore + 1) reopenedWith = ClubPlatformCalls::Get().keyboards.back()->Text();
        // The search's wildcards are no part of a name.
        CppType(host, "Pit*Wall?Racers");
        // Confirming hands the name back to the settings form only; the server hears of it with
        // the save below.
        tap(host, *screens, "ClubNamePopup/ConfirmButton");
        nameShown = CppPopupText<Settings>(PopupNames::ClubSettingsPopup, "Name");
        tap(host, *screens, "ClubSettingsPopup/SaveButton");
        // The wait ends when the settings close on the server's answer. By then the request is in
        // the log and the new name is on its way to the clubs screen's header, which is read at
        // the end.
        boot_rig::RunUntil(host, [] { return CppOpenPopup<Settings>(PopupNames::ClubSettingsPopup) == nullptr; }, {.gameSeconds = 10.0});
        const auto updates = fixture.RequestsTo("api/game/clubs/update");
        if (!updates.empty()) sentName = nlohmann::json::parse(updates.back().body, nullptr, false)["club"].value("name", std::string());
        // Leaving, with clubmates: the transfer of power, not the leave confirmation.
        tap(host, *screens, "ClubProfilePopup/LeaveButton");
        // Both popups are looked at after the same tap: the transfer one must be open and the
        // leave confirmation must not, so opening the two together would fail as well.
        transferOpen = CppOpenPopup<UIGameClubTransferOfPowerPopup>(PopupNames::ClubPopup_TransferofPower) != nullptr;
        leaveOpened = screens->IsPopupOpen(PopupNames::ClubPopup_LeaveClub);
        tap(host, *screens, "ClubPopup_TransferofPower/OkButton");
        transferClosed = CppOpenPopup<UIGameClubTransferOfPowerPopup>(PopupNames::ClubPopup_TransferofPower) == nullptr;
        // The profile is closed before the header is read, so the name comes from the clubs screen
        // itself, the place a player sees after the rename.
        tap(host, *screens, "ClubProfilePopup/CloseButton");
        if (auto* club = dynamic_cast<UIGameClubScreen*>(Game::ScreenManager()->CurrentScreen()))
            headerName = CppShownText(club->GetGameObject(), "ClubName");
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(clubScreen);
    ASSERT_TRUE(profileOpen);
    EXPECT_EQ(failedTaps, std::vector<std::string>{});
    EXPECT_TRUE(renameOffered);
    EXPECT_TRUE(nameOpen);
    EXPECT_FALSE(fieldWhileTyping) << "a tap on the field while its keyboard is up would do nothing";
    EXPECT_TRUE(fieldAfterTyping);
    EXPECT_EQ(reopenedWith, "Pit");
    // The two wildcard characters are dropped and nothing is put in their place: "Pit*Wall?Racers"
    // has 15 characters, the name kept has 13. The request is checked for the same text, so the
    // cleaning happens before the name is sent.
    EXPECT_EQ(nameShown, "PitWallRacers");
    EXPECT_EQ(sentName, "PitWallRacers");
    EXPECT_EQ(headerName, "PitWallRacers") << "the clubs screen's header names the club as the server now has it";
    EXPECT_TRUE(transferOpen);
    EXPECT_FALSE(leaveOpened);
    EXPECT_TRUE(transferClosed);
}

// Follows the message through its states: both fields empty with send off, a cancelled entry that
// changes nothing, both fields filled with send on, then the request and the greyed button on the
// profile.
TEST(ClubProfileProgramTest, ACaptainWritesAndSendsAClubWideMessageWhoseCooldownGreysTheButton) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.SetWorldPlayerClubRole(2);
    // sendOfferedEmpty and, on the next line, messageOfferedAfter are expected to end false and so
    // start true; if the composer did not open, they would not look like a success.
    bool clubScreen = false, profileOpen = false, composerOpen = false, entryOpen = false, sendOfferedEmpty = true, sendOffered = false;
    bool composerClosed = false, messageOfferedAfter = true, cancelKept = false;
    std::vector<std::string> failedTaps;
    std::string titleShown, bodyShown, placeholder, entryHeader;
    nlohmann::json sent;
    std::string text;
    const auto tap = [&](kiln::HeadlessHost& host, QuarnScreenManager& screens, const std::string& path) {
        if (std::string failed = tappaths::TapPath(host, screens, path, 30.0); !failed.empty()) failedTaps.push_back(path + ": " + failed);
        boot_rig::RunFor(host, 0.6);
    };
    // Types into the focused field of the text entry, as the host's keyboard does.
    const auto type = [](kiln::HeadlessHost& host, const std::string& typed) {
        // This goes through the engine's input to whichever field has the focus, unlike CppType,
        // which fills the club popups' own keyboard object. The text entry popup must therefore be
        // open and focused before anything is typed.
        host.GetEngine().GetInput().TypeText(typed);
        boot_rig::RunFor(host, 0.2);
    };
    using Composer = UIGameClubMessagePopup;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-message-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        clubScreen = CppOpenClubsScreen(host, *screens);
        if (!clubScreen) return;
        profileOpen = CppOpenOwnProfile(host, *screens);
        if (!profileOpen) return;
        tap(host, *screens, "ClubProfilePopup/MessageButton");
        composerOpen = CppOpenPopup<Composer>(PopupNames::ClubsMessagePopup) != nullptr;
        if (!composerOpen) return;
        // Read before anything is typed, while the label still shows its hint. The check compares
        // it with the text key, so a hint that was not translated is noticed.
        placeholder = CppPopupText<Composer>(PopupNames::ClubsMessagePopup, "TitleButton/Text");
        sendOfferedEmpty = CppOffered<Composer>(PopupNames::ClubsMessagePopup, "SendButton");
        tap(host, *screens, "ClubsMessagePopup/TitleButton");
        entryOpen = CppOpenPopup<UITextInputPopup>(PopupNames::TextInputPopup) != nullptr;
        type(host, "Race night");
        tap(host, *screens, "TextInputPopup/ConfirmButton");
        // A cancelled entry leaves the body as it was (empty).
        tap(host, *screens, "ClubsMessagePopup/BodyButton");
        type(host, "never sent");
        tap(host, *screens, "TextInputPopup/CancelButton");
        // The hint is back in the body's place, which means that the cancelled text was dropped
        // and the body is still empty. The next entry then starts from nothing.
        cancelKept = CppPopupText<Composer>(PopupNames::ClubsMessagePopup, "BodyButton/Text") == "Enter a message";
        tap(host, *screens, "ClubsMessagePopup/BodyButton");
        type(host, "Everyone on track at eight.");
        tap(host, *screens, "TextInputPopup/ConfirmButton");
        titleShown = CppPopupText<Composer>(PopupNames::ClubsMessagePopup, "TitleButton/Text");
        bodyShown = CppPopupText<Composer>(PopupNames::ClubsMessagePopup, "BodyButton/Text");
        // Send was off with both fields empty and must be on now that title and body are
        // confirmed; the two readings together show that the button follows the content.
        sendOffered = CppOffered<Composer>(PopupNames::ClubsMessagePopup, "SendButton");
        tap(host, *screens, "ClubsMessagePopup/SendButton");
        // The composer closing is the sign that the server answered, so the request is looked up
        // after it. The last one in the log is parsed without exceptions, as in the settings test.
        composerClosed = boot_rig::RunUntil(host, [] { return CppOpenPopup<Composer>(PopupNames::ClubsMessagePopup) == nullptr; }, {.gameSeconds = 10.0});
        const auto sends = fixture.RequestsTo("api/game/clubs/clubinboxmessage");
        if (!sends.empty()) sent = nlohmann::json::parse(sends.back().body, nullptr, false);
        // Gives the profile time to redraw its buttons after the composer has gone; the cool-down
        // begins with the accepted message.
        boot_rig::RunFor(host, 0.5);
        messageOfferedAfter = CppOffered<UIGameClubProfilePopup>(PopupNames::ClubProfilePopup, "MemberObjects/MessageButton");
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(clubScreen);
    ASSERT_TRUE(profileOpen);
    ASSERT_TRUE(composerOpen) << "a captain's profile of his club offers the club-wide message";
    EXPECT_EQ(failedTaps, std::vector<std::string>{});
    EXPECT_NE(placeholder, "ENTER_MESSAGE_TITLE") << "the placeholder's text, not its key";
    EXPECT_FALSE(sendOfferedEmpty);
    EXPECT_TRUE(entryOpen);
    EXPECT_TRUE(cancelKept);
    EXPECT_EQ(titleShown, "Race night");
    EXPECT_EQ(bodyShown, "Everyone on track at eight.");
    EXPECT_TRUE(sendOffered);
    EXPECT_TRUE(composerClosed) << "the server took the message";
    ASSERT_TRUE(sent.is_object());
    EXPECT_EQ(sent.value("title", std::string()), "Race night");
    EXPECT_EQ(sent.value("text", std::string()), "Everyone on track at eight.");
    EXPECT_FALSE(messageOfferedAfter) << "the two-hour cool-down greys the message button";
}

// A shown text under the current screen's backdrop (or "<none>").
std::string CppScreenText(const std::string& path) {
    // Works for any current screen that keeps its content under Canvas/Backdrop and does not ask
    // for its class. The caller has to know which screen is up, because the same path on another
    // screen would be read just as well.
    const QuarnScreenManager* screens = Game::ScreenManager();
    QuarnScreenBase* screen = screens != nullptr ? screens->CurrentScreen() : nullptr;
    kiln::GameObject* object = screen != nullptr ? screen->GetGameObject().FindChild("Canvas/Backdrop/" + path) : nullptr;
    if (object == nullptr || !object->IsActiveInHierarchy()) return "<none>";
    if (const QuarnText* text = object->GetComponent<QuarnText>()) return text->GetText();
    const QuarnTextPro* rich = object->GetComponent<QuarnTextPro>();
    return rich != nullptr ? rich->GetText() : std::string("<none>");
}

// The shown rows' names of a list under the current screen's backdrop, top first.
std::vector<std::string> CppScreenRows(const std::string& list, int32_t rows) {
    // Rows are numbered from one, and hidden ones are skipped rather than ending the loop. The
    // size is therefore the number of rows shown, and a position in the result equals the row
    // number less one only when no row in between is hidden.
    std::vector<std::string> names;
    for (int32_t row = 1; row <= rows; ++row) {
        const std::string name = CppScreenText(list + "/Row" + std::to_string(row) + "/Name");
        if (name != "<none>") names.push_back(name);
    }
    return names;
}

// Boots on the coherent world with its club league, until the league has synced what the clubs
// navigation asks (the result, or the running exhibition's board).
bool CppAtHomeWithLeague(kiln::HeadlessHost& host, bool result) {
    // The flag picks which piece of league data must be in: the ended exhibition's result or the
    // running one's board. The clubs tab is tapped right after this, and where it leads depends on
    // that data, so a quiet home screen alone would be too early.
    return boot_rig::RunUntil(host, [result] {
        const QuarnScreenManager* screens = Game::ScreenManager();
        const bool ready = result ? ClubLeagueNavigation::ExhibitionResultsReady() : ClubLeagueNavigation::LeaderboardReady();
        return ready && screens != nullptr && !screens->IsAnyPopupOpen() && CppScreen() == ScreenNames::HomeScreen;
    }, {.gameSeconds = 90.0});
}

// Goes through the ended exhibition in the order a player meets it: results, division change,
// clubs screen. The claim request is counted on both sides of the last continue to show which tap
// sends it.
TEST(ClubProfileProgramTest, AFinishedExhibitionsResultsAndDivisionChangeLeadToTheClubsScreenAndClaimTheResult) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    // True gives the world an exhibition that has ended with its result waiting; the tests of a
    // running exhibition pass false.
    fixture.UseWorldClubLeague(true);
    bool ready = false, results = false, change = false, clubScreen = false;
    std::vector<std::string> failedTaps, table, ladder;
    std::string finished, clubName, ranking, header, clubNameExpected;
    // Both counts start at values their checks refuse, 1 where 0 is expected and 0 where 1 is, so
    // a walk that stops early cannot pass for a correct claim.
    std::size_t claimsBefore = 1, claimsAfter = 0;
    std::string text;
    const auto tap = [&](kiln::HeadlessHost& host, QuarnScreenManager& screens, const std::string& path) {
        if (std::string failed = tappaths::TapPath(host, screens, path, 30.0); !failed.empty()) failedTaps.push_back(path + ": " + failed);
        boot_rig::RunFor(host, 0.6);
    };
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-results-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        ready = CppAtHomeWithLeague(host, true);
        if (!ready) return;
        const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        clubNameExpected = clubs->UserClub()->Club->Name.value_or("");
        tap(host, *screens, "HomeScreen/ClubsTab");
        results = boot_rig::RunUntil(host, [] { return CppScreen() == ScreenNames::ClubsExhibitionResultsScreen; }, {.gameSeconds = 10.0});
        if (!results) return;
        finished = CppScreenText("Finished");
        clubName = CppScreenText("ClubName");
        ranking = CppScreenText("Ranking");
        // The constant is the most rows the table can show. The world's league fills five of them,
        // and CppScreenRows leaves the hidden rest out.
        table = CppScreenRows("Table", ClubLeagueScreensLook::k_tableRowsShown);
        tap(host, *screens, "ClubsExhibitionResultsScreen/ContinueButton");
        change = boot_rig::RunUntil(host, [] { return CppScreen() == ScreenNames::ClubsExhibitionDivisionChangeScreen; }, {.gameSeconds = 10.0});
        if (!change) return;
        header = CppScreenText("Header");
        for (int32_t row = 1; row <= ClubLeagueScreensLook::k_ladderRows; ++row) {
            const std::string note = CppScreenText("Ladder/Row" + std::to_string(row) + "/Note");
            // Only the two marked rows are kept, the division the club is in now and the one it
            // was in. After a promotion these are different rows, so the list must have two
            // entries.
            if (note == "Your club" || note == "Was here") ladder.push_back(CppScreenText("Ladder/Row" + std::to_string(row) + "/Name") + ": " + note);
        }
        // Taken after the results screen's continue and before this screen's, so a zero here shows
        // that neither opening nor leaving the results claims anything.
        claimsBefore = fixture.RequestsTo("api/game/clubs/player/claimexhibitionresult").size();
        tap(host, *screens, "ClubsExhibitionDivisionChangeScreen/ContinueButton");
        clubScreen = boot_rig::RunUntil(host, [] { return CppScreen() == ScreenNames::ClubScreen; }, {.gameSeconds = 10.0});
        // The change of screen does not wait for the claim to go out, so the request gets a wait
        // of its own before it is counted.
        boot_rig::RunUntil(host, [&] { return !fixture.RequestsTo("api/game/clubs/player/claimexhibitionresult").empty(); }, {.gameSeconds = 10.0});
        claimsAfter = fixture.RequestsTo("api/game/clubs/player/claimexhibitionresult").size();
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(ready) << "the league syncs the ended exhibition's result";
    EXPECT_EQ(failedTaps, std::vector<std::string>{});
    ASSERT_TRUE(results) << "the clubs tab opens the results first";
    EXPECT_EQ(finished, "Exhibition 4 has finished") << "the exhibition's index counted from one";
    EXPECT_EQ(clubName, clubNameExpected);
    EXPECT_EQ(ranking, "Your club finished 1. (groups: 1)");
    // Best first, the player's club on top.
    ASSERT_EQ(table.size(), 5u);
    // Each row's text carries its place in front of the name. The size check above has to be
    // fatal, since rows up to index 4 are read here.
    EXPECT_EQ(table[0], "1. " + clubNameExpected);
    EXPECT_EQ(table[1], "2. Apex Hunters");
    EXPECT_EQ(table[4], "5. Closed Garage");
    ASSERT_TRUE(change);
    EXPECT_EQ(header, "Promoted!");
    EXPECT_EQ(ladder.size(), 2u) << "the old and the new division marked";
    EXPECT_EQ(claimsBefore, 0u) << "the results claim nothing";
    EXPECT_TRUE(clubScreen);
    EXPECT_EQ(claimsAfter, 1u) << "the division change's continue claims the result";
}

// With nothing seen earlier the clubs tab goes straight to the clubs screen. From there the league
// tab's ladder is read row by row and compared with the names the program's own division helpers
// give, so no division name is written into the test.
TEST(ClubProfileProgramTest, ARunningExhibitionsFirstVisitOpensTheClubsScreenWhoseLeagueTabShowsTheDivisions) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.UseWorldClubLeague(false);
    bool ready = false, clubScreen = false, divisions = false, closed = false;
    std::vector<std::string> failedTaps, ladder;
    std::string ownRow, top;
    std::string text;
    const auto tap = [&](kiln::HeadlessHost& host, QuarnScreenManager& screens, const std::string& path) {
        if (std::string failed = tappaths::TapPath(host, screens, path, 30.0); !failed.empty()) failedTaps.push_back(path + ": " + failed);
        boot_rig::RunFor(host, 0.6);
    };
    using Divisions = UIGameClubLeagueDivisionsPopup;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-divisions-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        ready = CppAtHomeWithLeague(host, false);
        if (!ready) return;
        // Nothing seen before to compare with: the clubs screen itself, no activity update.
        tap(host, *screens, "HomeScreen/ClubsTab");
        clubScreen = boot_rig::RunUntil(host, [] { return CppScreen() == ScreenNames::ClubScreen; }, {.gameSeconds = 10.0});
        if (!clubScreen) return;
        tap(host, *screens, "ClubScreen/LeagueTab");
        tap(host, *screens, "ClubScreen/DivisionsButton");
        divisions = CppOpenPopup<Divisions>(PopupNames::ClubLeagueDivisionsPopup) != nullptr;
        for (int32_t row = 1; row <= ClubLeagueScreensLook::k_ladderRows; ++row) {
            const std::string path = "Ladder/Row" + std::to_string(row);
            const std::string name = CppPopupText<Divisions>(PopupNames::ClubLeagueDivisionsPopup, path + "/Name");
            // Rows without a visible name are passed over, so ladder.front() is the first division
            // actually shown, whichever row it stands in.
            if (name == "<none>") continue;
            ladder.push_back(name);
            // Remembers the name of the row marked as the player's own; it becomes the first half
            // of the pair that is compared at the end.
            if (CppPopupText<Divisions>(PopupNames::ClubLeagueDivisionsPopup, path + "/Note") == "Your club") ownRow = name;
        }
        tap(host, *screens, "ClubLeagueDivisionsPopup/CloseButton");
        closed = CppOpenPopup<Divisions>(PopupNames::ClubLeagueDivisionsPopup) == nullptr;
        const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        top = ClubDivisionExtensions::LocalizedName(static_cast<ClubDivision>(clubs_ui::LadderTop()), [](std::string_view key) { return Game::Localise(key); });
        // Adds the division that the club manager holds behind a separator, so that a single
        // string carries both values out of the lambda and a failure can print them together.
        if (clubs != nullptr) ownRow += " / " + ClubDivisionExtensions::LocalizedName(static_cast<ClubDivision>(clubs->UserClub()->Club->ClubDivision),
                                                                                    [](std::string_view key) { return Game::Localise(key); });
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(ready) << "the league loads the running exhibition's board";
    EXPECT_EQ(failedTaps, std::vector<std::string>{});
    ASSERT_TRUE(clubScreen);
    ASSERT_TRUE(divisions) << "the league tab's divisions button";
    ASSERT_FALSE(ladder.empty());
    EXPECT_EQ(ladder.front(), top) << "the top division first";
    // The club's own division is the one marked.
    const std::size_t slash = ownRow.find(" / ");
    ASSERT_NE(slash, std::string::npos) << ownRow;
    // The separator is three characters long, so the second half begins at slash + 3. For "Name /
    // Name" slash is 4 and the halves are characters 0 to 3 and 7 onward. Had no row been marked,
    // slash would be 0 and the empty first half would not match.
    EXPECT_EQ(ownRow.substr(0, slash), ownRow.substr(slash + 3));
    EXPECT_TRUE(closed);
}

// The club's keys of the event leaving the club sends, as the program's analytics provider
// received it: the club left, with its place in the running exhibition's board only while the
// world's club league runs (second of five) and its board is in.
struct ClubLeaveSeen {
    // ready stays false if the league's board did not load, and joinCreate if the player did not
    // get out of the club; the test looks at both before it trusts the events.
    bool ready = false, joinCreate = false;
    std::vector<std::string> failedTaps;
    std::vector<Quarn::Analytics::EventParameters> leaves;
    // Stays at -1 when no board was ready, which is the expected state in the run without a club
    // league.
    int32_t shownPosition = -1;
};

// Boots a world of its own, leaves the club by taps, and hands back what was seen on the way and
// what the analytics provider received. Running it once with and once without the league lets the
// test compare two otherwise equal departures.
ClubLeaveSeen LeaveTheClubAndReadItsEvent(bool clubLeague) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    if (clubLeague) fixture.UseWorldClubLeague(false);
    // Created before the boot and read after it, so that it is in place when the leave event is
    // sent from inside the program.
    const Quarn::Analytics::InspectedProviderEvents provider("OfflineProductAnalytics");
    ClubLeaveSeen seen;
    std::string text;
    const auto tap = [&](kiln::HeadlessHost& host, QuarnScreenManager& screens, const std::string& path) {
        if (std::string failed = tappaths::TapPath(host, screens, path, 30.0); !failed.empty()) seen.failedTaps.push_back(path + ": " + failed);
        boot_rig::RunFor(host, 0.6);
    };
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-leave-event-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        if (screens == nullptr) return;
        // Without a club league there is no board to wait for, so the run counts as ready at once;
        // CppOpenClubsScreen still waits for home and for the club.
        seen.ready = !clubLeague || CppAtHomeWithLeague(host, false);
        if (!seen.ready || !CppOpenClubsScreen(host, *screens)) return;
        const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        // The place is noted before leaving, as the manager has no club of his to rank afterwards.
        // The event's value is later compared with this one.
        if (const auto* league = clubs != nullptr ? clubs->LeaguesManager() : nullptr; league != nullptr && league->GetIsLeaderboardReady())
            seen.shownPosition = league->GetUserClubPosition();
        tap(host, *screens, "ClubScreen/ClubProfileButton");
        tap(host, *screens, "ClubProfilePopup/LeaveButton");
        tap(host, *screens, "ClubPopup_LeaveClub/LeaveButton");
        seen.joinCreate = boot_rig::RunUntil(host, [] { return CppScreen() == ScreenNames::ClubJoinCreateScreen; }, {.gameSeconds = 20.0});
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    EXPECT_EQ(code, 0) << text;
    // Read after the program has ended, so events sent late during the shutdown are included.
    // Keeping all the matches rather than the first lets the test notice a leave that was reported
    // twice.
    for (const auto& [name, payload] : provider.Events())
        if (name == "Club.Leave") seen.leaves.push_back(payload);
    return seen;
}

TEST(ClubProfileProgramTest, LeavingTheClubReportsTheClubLeftWithItsExhibitionPlaceWhileTheClubLeagueRuns) {
    // Two separate boots, each with its own fixture; the trace names the one a failure belongs to.
    // A failing ASSERT in the first ends the test before the second starts.
    for (const bool clubLeague : {false, true}) {
        SCOPED_TRACE(clubLeague ? "the club league runs" : "no club league");
        const ClubLeaveSeen seen = LeaveTheClubAndReadItsEvent(clubLeague);
        ASSERT_TRUE(seen.ready) << "the league loads the running exhibition's board";
        EXPECT_EQ(seen.failedTaps, std::vector<std::string>{});
        EXPECT_TRUE(seen.joinCreate) << "the player left the club";
        ASSERT_EQ(seen.leaves.size(), 1u);
        const Quarn::Analytics::EventParameters& leave = seen.leaves.front();
        // The default of -1 tells a missing key from a wrong number. Twelve is the count the
        // profile shows while the player is still a member, so the event must describe the club as
        // it was before he left.
        EXPECT_EQ(leave.value("ClubMembers", -1), 12) << "the club left: " << leave.dump();
        if (clubLeague) {
            EXPECT_EQ(seen.shownPosition, 2) << "the world's club is second of five";
            EXPECT_EQ(leave.value("ClubDivisionPosition", -1), seen.shownPosition) << leave.dump();
        } else {
            // Without a league the key has to be absent altogether; a place of zero or -1 would
            // fail here too.
            EXPECT_FALSE(leave.contains("ClubDivisionPosition")) << "no exhibition runs: " << leave.dump();
        }
    }
}

// The world's club server over its club store, and the socket table that sends the program's
// club socket to it (the chat's host stays the shipped one).
struct WorldClubServer {
    // The server runs for as long as this object lives, so the object must outlive every boot that
    // connects to it.
    testing::ClubSocketFixture server;
    std::filesystem::path table;

    // Ties the socket server to the same club store the fixture's REST answers come from, then
    // writes a socket table that differs from the program's own in a single host. Points added to
    // the store later can thus reach the program through the socket.
    explicit WorldClubServer(testing::FixtureBackend& fixture) {
        std::string quarnId;
        const std::shared_ptr<testing::FixtureClubRest> store = fixture.WorldClubStore(quarnId);
        // Accepts whatever token the program presents, because the login is not what these tests
        // are about.
        server.SetTokenCheck([](const std::string&) { return true; });
        if (store) server.ServeClubStore(store, quarnId);
        std::ifstream file(boot_rig::SourceFolder() + "/data/client/game_sockets.json");
        nlohmann::ordered_json endpoints = nlohmann::ordered_json::parse(file);
        for (auto& entry : endpoints["endpoints"]) {
            // Only the entry named Club is redirected, to the port the local server was given. The
            // other entries are written back as they were read, and the ordered JSON type keeps
            // their keys in order.
            if (entry["Endpoint"] == "Club") entry["DetailsObject"]["m_prodHost"] = "wss://127.0.0.1:" + std::to_string(server.Port());
        }
        // The process id in the name keeps test processes that run side by side from overwriting
        // each other's table.
        table = std::filesystem::temp_directory_path() / ("pitlune-club-activity-sockets-" + std::to_string(::getpid()) + ".json");
        // The stream is a temporary that closes at the end of this statement, so the table is
        // completely written before the program opens it.
        std::ofstream(table, std::ios::binary) << endpoints.dump();
    }
    ~WorldClubServer() {
        // Removal reports into an error code instead of throwing, so a table that is already gone
        // does not turn the destructor into a crash.
        std::error_code ignored;
        std::filesystem::remove(table, ignored);
    }
    void Use(ProgramOptions& options) const {
        // The program gets a path and not the content, so the table must still exist when it
        // boots; it is deleted together with this object. The CA file goes along because the
        // redirected host is reached over wss.
        options.socketEndpoints = table.string();
        options.socketCaFile = server.CaFile();
    }
};

// Finds a clubmate by id among the members the program holds at this moment; null means no club,
// no list entry yet, or a foreign id. The ids are compared as parsed values, so the spelling of
// the text does not matter. Waits call it anew at each poll to see the current points.
QZ::Clubs::QZClubManager::MemberPtr CppClubmate(const std::string& id) {
    const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
    if (clubs == nullptr || !clubs->IsUserInClub()) return nullptr;
    for (const auto& member : clubs->UserClub()->ClubMembersList())
        if (member != nullptr && member->QuarnId == base::Guid::Parse(id)) return member;
    return nullptr;
}

// Two visits to the clubs tab with a score in between: the first stores what the player has seen,
// the store then gives a clubmate 50 points, and the second visit must open the update before the
// clubs screen.
TEST(ClubProfileProgramTest, AClubmatesScoreToldOverTheClubSocketOpensTheActivityUpdateAtTheNextVisit) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.UseWorldClubLeague(false);
    // Declared after the fixture and outside the boot: it uses the fixture's store, is destroyed
    // before it, and stays up for the whole run of the program.
    WorldClubServer clubServer(fixture);
    const std::string juno = "7a1e0c00-0000-4000-8000-000000000001";  // the world's first clubmate, 820 points
    bool synced = false, clubScreen = false, home = false, scored = false, activity = false, continued = false;
    std::vector<std::string> failedTaps;
    int64_t gained = 0;
    std::string text;
    const auto tap = [&](kiln::HeadlessHost& host, QuarnScreenManager& screens, const std::string& path) {
        if (std::string failed = tappaths::TapPath(host, screens, path, 30.0); !failed.empty()) failedTaps.push_back(path + ": " + failed);
        boot_rig::RunFor(host, 0.6);
    };
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-activity-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        // The club socket's sync brings the members with their points.
        const auto membersHeld = [&] { return CppClubmate(juno) != nullptr && CppClubmate(juno)->Points == 820; };
        // The members come first and the league's board second; the && starts the second wait only
        // when the clubmate is held with her 820 points. Both must be in before the first visit,
        // as it records the points later gains are measured from.
        synced = boot_rig::RunUntil(host, membersHeld, {.gameSeconds = 60.0, .waiting = [&] { return !membersHeld(); }}) &&
                 CppAtHomeWithLeague(host, false);
        if (!synced) return;
        // The first visit: nothing seen before, the clubs screen; its members tab keeps the
        // members' points as seen.
        tap(host, *screens, "HomeScreen/ClubsTab");
        clubScreen = boot_rig::RunUntil(host, [] { return CppScreen() == ScreenNames::ClubScreen; }, {.gameSeconds = 10.0});
        if (!clubScreen) return;
        boot_rig::RunFor(host, 0.5);
        // Tapped only if the control can be found at this moment, so a layout in which it is not
        // on offer is not recorded as a failed tap.
        if (tappaths::ResolveControl(*screens, "ClubScreen/MembersTab") != nullptr) tap(host, *screens, "ClubScreen/MembersTab");
        tap(host, *screens, "ClubScreen/HomeTab");
        home = boot_rig::RunUntil(host, [] { return CppScreen() == ScreenNames::HomeScreen && !Game::ScreenManager()->IsAnyPopupOpen(); },
                                  {.gameSeconds = 10.0});
        // The player must be off the clubs screen before the score changes, so that the gain meets
        // him on his next visit and not while he is looking at the members.
        if (!home) return;
        std::string quarnId;
        // Asks the fixture for the store again and changes it directly, without a request from the
        // program. What the program learns of it has to come from the club server.
        fixture.WorldClubStore(quarnId)->AddPoints(juno, 50);
        // 820 points plus the 50 just added. The second visit waits for this total, because until
        // it arrives there is no gain to show.
        const auto told = [&] { return CppClubmate(juno) != nullptr && CppClubmate(juno)->Points == 870; };
        scored = boot_rig::RunUntil(host, told, {.gameSeconds = 20.0, .waiting = [&] { return !told(); }});
        if (!scored) return;
        tap(host, *screens, "HomeScreen/ClubsTab");
        activity = boot_rig::RunUntil(host, [] { return CppScreen() == ScreenNames::ClubsActivityUpdateScreen; }, {.gameSeconds = 10.0});
        if (!activity) {
            // Puts the screens and popups open at that moment into the list of failures, so the
            // message says where the second visit led instead.
            failedTaps.push_back("the second visit: " + tappaths::OpenNow(*screens).Line());
            return;
        }
        if (const auto* screen = dynamic_cast<const UIGameClubsActivityUpdateScreen*>(Game::ScreenManager()->CurrentScreen());
            screen != nullptr && screen->Logic() != nullptr) {
            for (const auto& member : screen->Logic()->Gains()) {
                // In this list a member's points are the gain since the last visit and not the
                // total: 50 is expected, not 870.
                if (member != nullptr && member->QuarnId == base::Guid::Parse(juno)) gained = member->Points;
            }
        }
        boot_rig::RunFor(host, 1.0);
        tap(host, *screens, "ClubsActivityUpdateScreen/ContinueButton");
        continued = boot_rig::RunUntil(host, [] { return CppScreen() == ScreenNames::ClubScreen; }, {.gameSeconds = 10.0});
    }, text, [&clubServer](ProgramOptions& options) {
        options.client.virtualTransferPacing = 1.0;
        clubServer.Use(options);
    });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(synced) << "the club socket's sync and the league's board";
    EXPECT_EQ(failedTaps, std::vector<std::string>{});
    ASSERT_TRUE(clubScreen) << "the first visit has nothing to compare with";
    ASSERT_TRUE(home);
    ASSERT_TRUE(scored) << "the club server tells the clubmate's new score";
    ASSERT_TRUE(activity) << "the next visit shows the gain first";
    EXPECT_EQ(gained, 50);
    EXPECT_TRUE(continued);
}

// Every club popup is modal: while it is open, the only controls a tap reaches are its own, not
// the clubs screen's tabs and header beside it nor the bars' buttons. A captain walks through his
// club's profile, its settings, the club-wide message, the leave confirmation, then the inbox's
// invitation to the joined-club popup; at each, the tappable controls are read.
TEST(ClubProfileProgramTest, AnOpenClubPopupTakesTheTapsMeantForTheScreenAndBarsBelowIt) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.SetWorldPlayerClubRole(2);
    // seen lists the popups that came up, in order, and reachedBelow the controls outside them
    // that were still tappable; the test wants the first complete and the second empty.
    std::vector<std::string> failedTaps, reachedBelow, seen;
    std::string text;
    const auto tap = [&](kiln::HeadlessHost& host, QuarnScreenManager& screens, const std::string& path) {
        if (std::string failed = tappaths::TapPath(host, screens, path, 30.0); !failed.empty()) failedTaps.push_back(path + ": " + failed);
        boot_rig::RunFor(host, 0.6);  // past the buttons' debounce
    };
    // The popup open on top, and the controls outside it that a tap would reach now.
    const auto check = [&](kiln::HeadlessHost& host, QuarnScreenManager& screens, PopupNames popup) {
        const std::string name(UIEnumName(popup));
        // A popup that does not open is noted and its reading skipped, since controls read then
        // would belong to whatever else is on top.
        if (!boot_rig::RunUntil(host, [&] { return screens.IsPopupOpen(popup); }, {.gameSeconds = 10.0})) {
            failedTaps.push_back(name + " did not open: " + tappaths::OpenNow(screens).Line());
            return;
        }
        boot_rig::RunFor(host, 0.5);
        seen.push_back(name);
        for (const std::string& control : tappaths::TappableControls(host.GetEngine(), screens)) {
            // Looking for the prefix at position 0 is a "starts with" test, and the slash keeps a
            // longer popup name with the same beginning from matching. With the leave popup open,
            // ClubPopup_LeaveClub/LeaveButton passes, while ClubScreen/HomeTab would be recorded.
            if (control.rfind(name + "/", 0) != 0) reachedBelow.push_back(name + ": " + control);
        }
    };
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-popups-modal-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        if (!CppOpenClubsScreen(host, *screens) || !CppOpenOwnProfile(host, *screens)) {
            failedTaps.push_back("the own club's profile: " + tappaths::OpenNow(*screens).Line());
            return;
        }
        // From here each popup is closed before the next is opened from the same parent, because
        // the parent's buttons can be tapped only when nothing lies over them. Region is cancelled
        // first, then the settings, which brings the profile back for the message and the leave.
        check(host, *screens, PopupNames::ClubProfilePopup);
        tap(host, *screens, "ClubProfilePopup/SettingsButton");
        check(host, *screens, PopupNames::ClubSettingsPopup);
        tap(host, *screens, "ClubSettingsPopup/RegionButton");
        check(host, *screens, PopupNames::ClubRegionPopup);
        tap(host, *screens, "ClubRegionPopup/CancelButton");
        tap(host, *screens, "ClubSettingsPopup/CloseButton");
        tap(host, *screens, "ClubProfilePopup/MessageButton");
        check(host, *screens, PopupNames::ClubsMessagePopup);
        tap(host, *screens, "ClubsMessagePopup/CloseButton");
        tap(host, *screens, "ClubProfilePopup/LeaveButton");
        check(host, *screens, PopupNames::ClubPopup_LeaveClub);
        tap(host, *screens, "ClubPopup_LeaveClub/CancelButton");
        // Cancelling the leave may or may not leave the profile standing. It is closed only if it
        // is open, so that no failed tap is recorded and the top bar becomes reachable.
        if (screens->IsPopupOpen(PopupNames::ClubProfilePopup)) tap(host, *screens, "ClubProfilePopup/CloseButton");
        // The inbox's invitation: accepting it asks to leave first, then celebrates the new club.
        std::string inbox;
        // Fills inbox and tests it in one step. The path stays empty while the button cannot be
        // tapped, so the wait also shows that the bar is free again after the popups.
        boot_rig::RunUntil(host, [&] { return !(inbox = rendered::TappablePathTo(host, *screens, "InboxButton")).empty(); },
                           {.gameSeconds = 10.0});
        // Falls back to the bare name when no path was found, so that the tap fails under a
        // readable name and lands in the list instead of being skipped.
        tap(host, *screens, inbox.empty() ? std::string("InboxButton") : inbox);
        check(host, *screens, PopupNames::InboxHub);
        tap(host, *screens, "InboxHub/ClubsTab");
        // Row0 is the newest message, which in this world is the invitation. Waiting for its
        // accept button rather than for the row makes sure that the tap has a target.
        boot_rig::RunUntil(host, [&] { return tappaths::ResolveControl(*screens, "InboxHub/Row0/AcceptButton") != nullptr; },
                           {.gameSeconds = 20.0});
        tap(host, *screens, "InboxHub/Row0/AcceptButton");
        check(host, *screens, PopupNames::ClubPopup_LeaveClub);
        tap(host, *screens, "ClubPopup_LeaveClub/LeaveButton");
        check(host, *screens, PopupNames::JoinedClubPopup);
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    EXPECT_EQ(failedTaps, std::vector<std::string>{});
    // The leave popup stands in the list twice, once opened from the profile and cancelled, once
    // asked for by the invitation and confirmed. Comparing the order also catches a popup that was
    // skipped.
    EXPECT_EQ(seen, (std::vector<std::string>{"ClubProfilePopup", "ClubSettingsPopup", "ClubRegionPopup", "ClubsMessagePopup",
                                              "ClubPopup_LeaveClub", "InboxHub", "ClubPopup_LeaveClub", "JoinedClubPopup"}));
    EXPECT_EQ(reachedBelow, std::vector<std::string>{}) << "a tap beside the popup reached what lies below it";
}

// A text of the join and create screen (or "<none>" while it is hidden or absent), by its path
// under the screen's canvas.
std::string CppJoinCreateText(const std::string& path) {
    // This screen keeps its panels directly under the canvas, so CppScreenText with its backdrop
    // prefix does not fit. As in the other readers, a visible but blank label gives an empty
    // string and not the none marker, a difference the form's error check uses.
    const QuarnScreenManager* screens = Game::ScreenManager();
    auto* screen = screens != nullptr ? dynamic_cast<UIGameClubJoinCreateScreen*>(screens->CurrentScreen()) : nullptr;
    kiln::GameObject* object = screen != nullptr ? screen->GetGameObject().FindChild("Canvas/" + path) : nullptr;
    if (object == nullptr || !object->IsActiveInHierarchy()) return "<none>";
    if (const QuarnText* text = object->GetComponent<QuarnText>()) return text->GetText();
    const QuarnTextPro* rich = object->GetComponent<QuarnTextPro>();
    return rich != nullptr ? rich->GetText() : std::string("<none>");
}

// Out of his club, the player browses the recommended clubs' cards on join and create: each
// card shows its club's name, members and reputation; the create tab shows the form with its
// placeholder and price, whose off submit tells why; back on the join tab, a card opens that
// club's profile, whose join takes him into the club, celebrated over its clubs screen.
TEST(ClubProfileProgramTest, OutOfAClubTheJoinCardsOpenAClubThatIsJoinedAndTheCreateFormTellsWhyItWaits) {
    // The way out of the club is only a means here, so its taps are not recorded one by one: if
    // one fails, the lambda returns, joinCreate stays false and the first ASSERT after the boot
    // reports it.
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    bool joinCreate = false, cardsShown = false, formShown = false, errorShown = false, profileOpen = false, joined = false;
    std::string createTap, submitTap, joinTabTap, cardTap, joinTap;
    std::vector<std::string> cardNames;
    std::string apexMembers, apexReputation, namePlaceholder, submitLabel, error, profileName, joinLabel, joinedName, headerClub;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-join-cards-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        if (!CppOpenClubsScreen(host, *screens)) return;
        if (!tappaths::TapPath(host, *screens, "ClubScreen/ClubProfileButton", 30.0).empty()) return;
        if (!boot_rig::RunUntil(host, [] { return CppProfileText("ClubName") != "<none>"; }, {.gameSeconds = 20.0})) return;
        if (!tappaths::TapPath(host, *screens, "ClubProfilePopup/LeaveButton", 30.0).empty()) return;
        if (!boot_rig::RunUntil(host, [] { return CppOpenPopup<UIGameClubLeavePopup>(PopupNames::ClubPopup_LeaveClub) != nullptr; },
                                {.gameSeconds = 10.0}))
            return;
        if (!tappaths::TapPath(host, *screens, "ClubPopup_LeaveClub/LeaveButton", 30.0).empty()) return;
        joinCreate = boot_rig::RunUntil(host, [] { return CppScreen() == ScreenNames::ClubJoinCreateScreen; }, {.gameSeconds = 20.0});
        if (!joinCreate) return;
        // The recommended clubs arrive as cards.
        cardsShown = boot_rig::RunUntil(host, [] { return CppJoinCreateText("JoinPanel/Cards/Card1/Name") != "<none>"; }, {.gameSeconds = 20.0});
        // The card's position is found by the club's name, so the test does not depend on the
        // order of the recommendations. Cards count from one, which leaves 0 free to mean "not
        // among them".
        int apex = 0;
        for (int card = 1; card <= ClubJoinCreateLook::k_cardsShown; ++card) {
            const std::string prefix = "JoinPanel/Cards/Card" + std::to_string(card) + "/";
            const std::string name = CppJoinCreateText(prefix + "Name");
            // The cards are filled from the front, so the first one without a name ends the list.
            if (name == "<none>") break;
            cardNames.push_back(name);
            if (name != "Apex Hunters") continue;
            apex = card;
            apexMembers = CppJoinCreateText(prefix + "Members");
            apexReputation = CppJoinCreateText(prefix + "Reputation");
        }
        boot_rig::RunFor(host, 1.0);  // past the buttons' debounce of the last tap
        createTap = tappaths::TapPath(host, *screens, "ClubJoinCreateScreen/CreateTab", 30.0);
        // The name button's label belongs to the create panel, so its being visible shows that the
        // tab has switched. Waiting for it keeps the two readings below from returning the none
        // marker.
        formShown = boot_rig::RunUntil(host, [] { return CppJoinCreateText("CreatePanel/NameButton/Label") != "<none>"; }, {.gameSeconds = 10.0});
        namePlaceholder = CppJoinCreateText("CreatePanel/NameButton/Label");
        submitLabel = CppJoinCreateText("CreatePanel/SubmitButton/Label");
        // No name yet: the submit is off, and a tap on it says why.
        submitTap = tappaths::TapPath(host, *screens, "ClubJoinCreateScreen/InvisibleButton", 30.0);
        // The label is blank until there is something to complain about, so any text ends the
        // wait. The none marker would do so as well, which is why the error is also compared with
        // that marker after the boot.
        errorShown = boot_rig::RunUntil(host, [] { return !CppJoinCreateText("CreatePanel/Error").empty(); }, {.gameSeconds = 10.0});
        error = CppJoinCreateText("CreatePanel/Error");
        joinTabTap = tappaths::TapPath(host, *screens, "ClubJoinCreateScreen/JoinTab", 30.0);
        // Stops when the club has no card, and otherwise waits until the cards are visible again,
        // because they are hidden while the create tab is open. profileOpen stays false in either
        // case and its ASSERT reports the stop.
        if (apex == 0 || !boot_rig::RunUntil(host, [] { return CppJoinCreateText("JoinPanel/Cards/Card1/Name") != "<none>"; }, {.gameSeconds = 10.0}))
            return;
        cardTap = tappaths::TapPath(host, *screens, "ClubJoinCreateScreen/Card" + std::to_string(apex), 30.0);
        profileOpen = boot_rig::RunUntil(host, [] { return CppProfileText("NonMemberObjects/JoinButton/Label") != "<none>"; }, {.gameSeconds = 20.0});
        profileName = CppProfileText("ClubName");
        joinLabel = CppProfileText("NonMemberObjects/JoinButton/Label");
        if (!profileOpen) return;
        joinTap = tappaths::TapPath(host, *screens, "ClubProfilePopup/JoinButton", 30.0);
        // There is no leave question this time, as the player has no club: one tap on join leads
        // straight to the celebration over the clubs screen.
        joined = boot_rig::RunUntil(host, [] { return CppJoinedText("ClubName") != "<none>" && CppScreen() == ScreenNames::ClubScreen; },
                                    {.gameSeconds = 20.0});
        joinedName = CppJoinedText("ClubName");
        const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
        // Taken from the club manager, so besides what the popup and the screen show it proves
        // that the program holds the player as a member of the new club.
        if (clubs != nullptr && clubs->IsUserInClub()) headerClub = clubs->UserClub()->Club->Name.value_or("");
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(joinCreate) << "leaving the club leads to join and create";
    ASSERT_TRUE(cardsShown) << "the recommended clubs are drawn as cards";
    // A search never offers a closed club, nor the club just left.
    EXPECT_EQ(std::count(cardNames.begin(), cardNames.end(), "Closed Garage"), 0) << ::testing::PrintToString(cardNames);
    // A count of exactly one also rules out the same club being drawn on two cards.
    EXPECT_EQ(std::count(cardNames.begin(), cardNames.end(), "Apex Hunters"), 1) << ::testing::PrintToString(cardNames);
    // Compares the part before the slash only, so the member count is fixed while the club's
    // capacity is left open.
    EXPECT_EQ(apexMembers.substr(0, 2), "8/") << apexMembers;
    EXPECT_EQ(apexReputation, "3,100");
    EXPECT_EQ(createTap, "");
    ASSERT_TRUE(formShown) << "the create tab shows the form";
    EXPECT_EQ(namePlaceholder, "club name");
    // Checks just the beginning of the caption, since the price follows it; the zero that rfind
    // returns means that the text starts with the word.
    EXPECT_EQ(submitLabel.rfind("Create", 0), 0u) << submitLabel;
    EXPECT_EQ(submitTap, "");
    EXPECT_TRUE(errorShown) << "a tap on the off submit shows the name's error";
    EXPECT_NE(error, "<none>");
    EXPECT_EQ(joinTabTap, "");
    EXPECT_EQ(cardTap, "");
    ASSERT_TRUE(profileOpen) << "a card opens its club's profile";
    EXPECT_EQ(profileName, "Apex Hunters");
    EXPECT_EQ(joinLabel, "Join club");
    EXPECT_EQ(joinTap, "");
    EXPECT_TRUE(joined) << "the join leads to the new club's screen and its celebration";
    EXPECT_EQ(joinedName, "Apex Hunters");
    EXPECT_EQ(headerClub, "Apex Hunters");
}

// What one visit to another club's profile found: its report button (offered, tappable) and the
// line under the members that says when it may be reported again.
struct CppReportVisit {
    bool profileOpen = false;
    // Shown means the button is visible, even when grey; offered means that it can be tapped too.
    // A club reported lately must still show the button but not offer it, and only the two values
    // together tell that apart from a missing button.
    bool reportShown = false;
    bool reportOffered = false;
    std::string note = "<none>";
};

// Opens the profile of the club a search for `term` finds first, and reads its report controls.
CppReportVisit CppVisitFoundClub(kiln::HeadlessHost& host, QuarnScreenManager& screens, testing::FixtureBackend& fixture,
                                 const std::string& term, std::vector<std::string>& failedTaps) {
    // Needs a freshly booted program, because CppOpenClubsScreen starts from home. Failures go
    // into the caller's list while the visit carries on, so the result describes whatever was
    // reached.
    CppReportVisit visit;
    if (!CppOpenClubsScreen(host, screens)) {
        failedTaps.push_back("the clubs screen: " + tappaths::OpenNow(screens).Line());
        // Without the clubs screen nothing further can be tapped. The visit goes back with its
        // defaults, that is no profile, no report button and no note.
        return visit;
    }
    if (std::string failed = tappaths::TapPath(host, screens, "ClubScreen/SearchTab", 30.0); !failed.empty()) failedTaps.push_back(failed);
    boot_rig::RunFor(host, 0.3);
    if (std::string failed = CppSearchFor(host, screens, fixture, term); !failed.empty()) failedTaps.push_back(failed);
    if (std::string failed = tappaths::TapPath(host, screens, "ClubScreen/Result1", 30.0); !failed.empty()) failedTaps.push_back(failed);
    visit.profileOpen = boot_rig::RunUntil(host, [] { return CppProfileText("ClubName") != "<none>"; }, {.gameSeconds = 10.0});
    // The name is drawn first, so the report button and its note get a moment to settle before
    // they are read.
    boot_rig::RunFor(host, 0.3);
    auto* popup = CppOpenPopup<UIGameClubProfilePopup>(PopupNames::ClubProfilePopup);
    kiln::GameObject* report = popup != nullptr ? popup->GetGameObject().FindChild("Canvas/Backdrop/NonMemberObjects/ReportButton") : nullptr;
    visit.reportShown = report != nullptr && report->IsActiveInHierarchy();
    visit.reportOffered = CppOffered<UIGameClubProfilePopup>(PopupNames::ClubProfilePopup, "NonMemberObjects/ReportButton");
    visit.note = CppProfileText("ReportNote");
    return visit;
}

// The report file under the player's data folder (empty: none there).
std::string CppReportFile(const std::filesystem::path& data) {
    std::error_code error;
    // Searches the whole tree, so the test need not know in which subfolder the player's data is
    // kept. With the error code given, a folder that does not exist yields no entries instead of
    // an exception, and the result is empty.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data, error)) {
        if (entry.path().filename() != "clubReportingSaveData.dat") continue;
        std::ifstream file(entry.path());
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return {};
}

// Three boots on one data folder and one fixture, with the server's clock moved on between them:
// reported now, still blocked after 47 hours, open again after 49. The folder carries the report
// from boot to boot, the fixture carries the request log.
TEST(ClubProfileProgramTest, AnotherClubReportedFromItsProfileStaysReportedAcrossARestartUntilItsFortyEightHoursPass) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-club-report-" + std::to_string(::getpid()));
    // Removes what an earlier run with the same process id may have left; an old report file would
    // grey the button on the very first visit.
    std::filesystem::remove_all(data);
    std::vector<std::string> failedTaps;
    const auto tap = [&](kiln::HeadlessHost& host, QuarnScreenManager& screens, const std::string& path) {
        if (std::string failed = tappaths::TapPath(host, screens, path, 30.0); !failed.empty()) failedTaps.push_back(path + ": " + failed);
        boot_rig::RunFor(host, 0.6);
    };
    // The fixture outlives the single boots, so this log adds up: one report after the first boot,
    // two after the third.
    const auto reports = [&] { return fixture.RequestsTo("api/game/clubs/report"); };
    boot_rig::FolderBoot paced;
    paced.options = [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; };

    // The first boot: the profile offers the report; a reason sends it once, the popup closes and
    // the profile greys its button for 48 hours.
    CppReportVisit before, after;
    bool reasonsOpen = false, sent = false, popupClosed = false;
    std::ostringstream first;
    ClientOutcome outcome = boot_rig::BootOnFolder(fixture, data, [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        before = CppVisitFoundClub(host, *screens, fixture, "apex", failedTaps);
        if (!before.reportOffered) return;
        tap(host, *screens, "ClubProfilePopup/ReportButton");
        // Needs no wait, as the tap helper has already let the popup open. It is recorded before a
        // reason is tapped, because an accepted report closes the popup.
        reasonsOpen = screens->IsPopupOpen(PopupNames::ClubPopup_ReportClub);
        tap(host, *screens, "ClubPopup_ReportClub/NameButton");
        // A second tap while the first is answered sends nothing more.
        if (screens->IsPopupOpen(PopupNames::ClubPopup_ReportClub)) tappaths::TapPath(host, *screens, "ClubPopup_ReportClub/NameButton", 30.0);
        // Both halves are needed: the request shows that a reason was sent, the closed popup shows
        // that the server accepted it.
        sent = boot_rig::RunUntil(host, [&] { return !reports().empty() && !screens->IsPopupOpen(PopupNames::ClubPopup_ReportClub); },
                                  {.gameSeconds = 20.0});
        popupClosed = !screens->IsPopupOpen(PopupNames::ClubPopup_ReportClub);
        boot_rig::RunFor(host, 0.5);
        // Read from the profile that lies under the closed reasons, without a new search, so this
        // covers the button turning grey in place. The later boots check the same state on a
        // profile opened anew.
        after.profileOpen = CppProfileText("ClubName") != "<none>";
        after.reportOffered = CppOffered<UIGameClubProfilePopup>(PopupNames::ClubProfilePopup, "NonMemberObjects/ReportButton");
        after.note = CppProfileText("ReportNote");
    }, first, paced);
    ASSERT_EQ(outcome.exitCode, 0) << first.str();
    EXPECT_EQ(failedTaps, std::vector<std::string>{});
    ASSERT_TRUE(before.profileOpen);
    EXPECT_TRUE(before.reportOffered) << "another club's profile offers its report";
    EXPECT_EQ(before.note, "<none>");
    EXPECT_TRUE(reasonsOpen);
    ASSERT_TRUE(sent);
    EXPECT_TRUE(popupClosed) << "an accepted report closes the reasons";
    ASSERT_EQ(reports().size(), 1u) << "one report for the taps";
    const nlohmann::json body = nlohmann::json::parse(reports().front().body, nullptr, false);
    // The id is taken from the request instead of being written into the test; the report file is
    // searched for the same id below. An empty id is ruled out first, because it would be found in
    // any file.
    const std::string apex = body.value("clubId", std::string());
    EXPECT_FALSE(apex.empty());
    // The reasons travel as numbers: the name's is 0 and the third boot's "other" is 2. The
    // default of -1 tells a missing field from the valid 0.
    EXPECT_EQ(body.value("reasonReported", -1), 0) << "the name's reason as its number";
    EXPECT_FALSE(after.reportOffered) << "a club reported lately is not reported again";
    EXPECT_EQ(after.note, "Reported. You can report this club again in 48 h.");
    const std::string file = CppReportFile(data);
    EXPECT_NE(file.find(apex), std::string::npos) << file;

    // Restarted 47 hours later: the file keeps the report, and the button stays grey.
    fixture.ShiftClock(47 * 3600);
    // The clock has moved on by 47 of the 48 hours, so one is left and the note must say 1 h. This
    // boot sends nothing; it shows that the block comes from the saved file and is measured by the
    // server's time.
    CppReportVisit later;
    std::ostringstream second;
    outcome = boot_rig::BootOnFolder(fixture, data, [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        later = CppVisitFoundClub(host, *screens, fixture, "apex", failedTaps);
    }, second, paced);
    ASSERT_EQ(outcome.exitCode, 0) << second.str();
    ASSERT_TRUE(later.profileOpen) << second.str();
    EXPECT_TRUE(later.reportShown);
    EXPECT_FALSE(later.reportOffered);
    EXPECT_EQ(later.note, "Reported. You can report this club again in 1 h.");

    // Restarted once the 48 hours have passed: the report is offered again and goes out.
    fixture.ShiftClock(2 * 3600);
    // The two shifts add up to 47 + 2 = 49 hours, one past the limit. The profile must then offer
    // the report again and show no note.
    CppReportVisit again;
    std::ostringstream third;
    outcome = boot_rig::BootOnFolder(fixture, data, [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        again = CppVisitFoundClub(host, *screens, fixture, "apex", failedTaps);
        if (!again.reportOffered) return;
        tap(host, *screens, "ClubProfilePopup/ReportButton");
        tap(host, *screens, "ClubPopup_ReportClub/OtherButton");
        // Waits for the second entry of the shared log; the first one is from the first boot, so
        // "not empty" would be true at once.
        boot_rig::RunUntil(host, [&] { return reports().size() == 2; }, {.gameSeconds = 20.0});
    }, third, paced);
    // Removed before the checks of the last boot, since a failing ASSERT leaves the test at once
    // and would leave the folder behind.
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << third.str();
    ASSERT_TRUE(again.profileOpen) << third.str();
    EXPECT_TRUE(again.reportOffered) << "48 hours after the report the club may be reported again";
    EXPECT_EQ(again.note, "<none>");
    ASSERT_EQ(reports().size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(reports().back().body, nullptr, false).value("reasonReported", -1), 2);
    EXPECT_EQ(failedTaps, std::vector<std::string>{});
}

// The counterpart to the accepted report: after a refusal the reasons stay open with a note, and
// neither the button nor the note on the profile may change.
TEST(ClubProfileProgramTest, AReportTheServerRefusesSaysSoAndLeavesTheClubReportable) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.SetWorldClubReportResult(3);
    std::vector<std::string> failedTaps;
    CppReportVisit before;
    bool answered = false, stillOpen = false, refusedShown = false, offeredAfter = false;
    std::string note = "<none>";
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-report-refused-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        before = CppVisitFoundClub(host, *screens, fixture, "apex", failedTaps);
        if (!before.reportOffered) return;
        tappaths::TapPath(host, *screens, "ClubProfilePopup/ReportButton", 30.0);
        boot_rig::RunFor(host, 0.6);
        tappaths::TapPath(host, *screens, "ClubPopup_ReportClub/DescriptionButton", 30.0);
        // The fixture logs the request when it comes in, before the program has the answer. The
        // count of active transfers dropping to zero shows that the refusal has arrived as well;
        // without it the popup might be read while the request is still under way and would be
        // open for the wrong reason.
        answered = boot_rig::RunUntil(host, [&] { return fixture.RequestsTo("api/game/clubs/report").size() == 1 && RestService::Transport().ActiveCount() == 0; },
                                      {.gameSeconds = 20.0});
        boot_rig::RunFor(host, 0.6);
        stillOpen = screens->IsPopupOpen(PopupNames::ClubPopup_ReportClub);
        // The popup is asked for only when it is open. The note is looked up in the popup's tree
        // and counts only if it is visible, as the object may exist hidden before a refusal.
        kiln::GameObject* line = stillOpen ? screens->GetPopup(PopupNames::ClubPopup_ReportClub)->GetGameObject().FindChild("Canvas/Backdrop/RefusedNote") : nullptr;
        refusedShown = line != nullptr && line->IsActiveInHierarchy();
        // Closes the reasons before the profile beneath is read; its report button must then be
        // offered as it was before the refused attempt.
        tappaths::TapPath(host, *screens, "ClubPopup_ReportClub/CancelButton", 30.0);
        boot_rig::RunFor(host, 0.6);
        offeredAfter = CppOffered<UIGameClubProfilePopup>(PopupNames::ClubProfilePopup, "NonMemberObjects/ReportButton");
        note = CppProfileText("ReportNote");
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    EXPECT_EQ(failedTaps, std::vector<std::string>{});
    ASSERT_TRUE(before.reportOffered);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(stillOpen) << "a refused report keeps the reasons open";
    EXPECT_TRUE(refusedShown) << "and says it was not accepted";
    EXPECT_TRUE(offeredAfter) << "nothing was recorded: the club may be reported";
    EXPECT_EQ(note, "<none>");
}

}  // namespace
}  // namespace pitlune::client
