// The clubs screen's search tab in the booted program on the fixture backend's coherent world:
// the home's clubs tab opens the clubs screen of the world player's club, and by taps its
// search tab shows the search panel, an empty field searches nothing, and a typed name finds the
// world's clubs as the backend's search answers (an invite-only club among them, a closed one
// never), each result row showing its club; a term nothing matches shows the no-results
// message, and the clear button empties the list and the field. The league tab shows the
// club's division and perks, with the starting-soon text while no exhibition runs, and leaves
// the body to the members when their tab is tapped.

#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/clubs/module/ClubSearchTab.h"
#include "features/clubs/module/ClubUiRow.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pitlune::client {
namespace {

// Looked up afresh on each call, so the answer follows whatever screen is current. It is null
// without a screen manager and while another screen is up, which lets the waits below poll it from
// the moment of the tap.
UIGameClubScreen* CspClubScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    return screens != nullptr ? dynamic_cast<UIGameClubScreen*>(screens->CurrentScreen()) : nullptr;
}

// Paths are relative to one panel under the screen's body: "Results/Result1" becomes
// "Canvas/Body/SearchPanel/Results/Result1". An empty path drops the trailing slash and gives the
// panel itself.
kiln::GameObject* CspPanelPart(const std::string& path, const std::string& panel = "SearchPanel") {
    UIGameClubScreen* screen = CspClubScreen();
    return screen != nullptr ? screen->GetGameObject().FindChild("Canvas/Body/" + panel + (path.empty() ? std::string() : "/" + path)) : nullptr;
}

// A part counts as shown only when its parents are active too. False also covers a part that is
// not found, so a mistyped path reads the same as a hidden part.
bool CspShown(const std::string& path, const std::string& panel = "SearchPanel") {
    kiln::GameObject* object = CspPanelPart(path, panel);
    return object != nullptr && object->IsActiveInHierarchy();
}

std::string CspText(const std::string& path, const std::string& panel = "SearchPanel") {
    kiln::GameObject* object = CspPanelPart(path, panel);
    const QuarnText* text = object != nullptr ? object->GetComponent<QuarnText>() : nullptr;
    return text != nullptr ? text->GetText() : std::string("<none>");
}

// The names the shown result rows carry, top to bottom.
std::vector<std::string> CspRowsShown() {
    std::vector<std::string> names;
    // Rows are named from 1, not 0. Hidden rows are skipped rather than added as blanks, so the
    // list's length is the number of rows on screen, at most k_rowsShown.
    for (int32_t row = 1; row <= ClubSearchLook::k_rowsShown; ++row) {
        const std::string path = "Results/Result" + std::to_string(row);
        if (CspShown(path)) names.push_back(CspText(path + "/Name"));
    }
    return names;
}

// The callback given to BootOnFixture drives the screens and only records what it sees in these
// locals; most expectations are checked after it returns.
TEST(ClubSearchProgramTest, TheSearchTabFindsTheWorldsClubsByTypedNamesAndClears) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    struct Search {
        const char* typed;
        std::vector<std::string> found;
    };
    // Invite-only clubs are found by the basic search; closed ones never.
    const std::vector<Search> searches = {
        {"apex", {"Apex Hunters"}},
        {"brakers", {"Late Brakers"}},
        {"garage", {}},
    };
    // What one search left behind: rows holds the names read from the row labels, names the list
    // the search tab itself keeps, so a drawing error can be told from a wrong answer.
    struct Seen {
        std::string typed;
        std::vector<std::string> rows, names;
        bool noResults = false;
        std::string searchTap;
    };
    std::vector<Seen> seen;
    std::string searchTabTap, emptyTap, clearTap, blankField, fieldAfterClear;
    bool panelShown = false, clubScreen = false;
    std::size_t searchesBeforeEmpty = 0, searchesAfterEmpty = 0;
    std::vector<std::string> rowsAfterClear;
    // Starts as true, the opposite of what is expected, so the check passes only if the value was
    // really read after the clear.
    bool noResultsAfterClear = true;
    std::string text;
    // An ASSERT inside this callback leaves the callback, not the test. The test then goes on
    // below, where clubScreen, still false, stops it.
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-search-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
            const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
            return clubs != nullptr && clubs->IsUserInClub() && !screens->IsAnyPopupOpen();
        }, {.gameSeconds = 60.0})) << "the world player is in his club at home";
        // The home's clubs tab: the clubs screen of the player's club.
        ASSERT_EQ(tappaths::TapPath(host, *screens, "HomeScreen/ClubsTab", 30.0), "");
        // Being the current screen is not enough: the starting tab must be settled and an overlay
        // open before the first tab is tapped, so that the panel seen afterwards is the tap's
        // doing.
        clubScreen = boot_rig::RunUntil(host, [] {
            const UIGameClubScreen* club = CspClubScreen();
            return club != nullptr && club->Screen() != nullptr && !club->Screen()->StartingTabPending() && !club->OpenOverlayName().empty();
        }, {.gameSeconds = 30.0});
        if (!clubScreen) return;
        // TapPath's result is kept as text and compared with "" later, so a failed tap prints its
        // own reason in the test's output.
        searchTabTap = tappaths::TapPath(host, *screens, "ClubScreen/SearchTab", 30.0);
        boot_rig::RunFor(host, 0.3);
        panelShown = CspShown("") && CspClubScreen()->SearchTab().IsOpen();
        blankField = CspText("SearchField/Text");
        // An empty field searches nothing.
        searchesBeforeEmpty = fixture.RequestsTo("api/game/clubs/search").size();
        // The second of game time after the tap gives a request the chance to show up before the
        // count is taken again.
        emptyTap = tappaths::TapPath(host, *screens, "ClubScreen/SearchButton", 30.0);
        boot_rig::RunFor(host, 1.0);
        searchesAfterEmpty = fixture.RequestsTo("api/game/clubs/search").size();
        for (const Search& search : searches) {
            Seen now;
            // Leaving the loop early makes seen shorter than searches, which the size check after
            // the run reports.
            if (!tappaths::TapPath(host, *screens, "ClubScreen/SearchField", 30.0).empty()) break;
            if (ClubPlatformCalls::Get().keyboards.empty()) break;
            // The tap on the field adds a keyboard to the list, so the last one belongs to this
            // search. Its text is set before its status, so that it already holds the word when it
            // reports Done.
            HeadlessClubKeyboard& keyboard = *ClubPlatformCalls::Get().keyboards.back();
            keyboard.SetText(search.typed);
            keyboard.SetStatus(kiln::KeyboardStatus::Done);
            boot_rig::RunFor(host, 0.2);
            now.typed = CspText("SearchField/Text");
            // Counted before the tap: a request sent during the tap would otherwise be in the
            // starting count, and the wait below would run to its limit.
            const std::size_t before = fixture.RequestsTo("api/game/clubs/search").size();
            now.searchTap = tappaths::TapPath(host, *screens, "ClubScreen/SearchButton", 30.0);
            // Both conditions are needed, since the spinner is also hidden before the request goes
            // out. A wait that runs out is not reported here; it shows as wrong results in the
            // checks below.
            boot_rig::RunUntil(host, [&] {
                return fixture.RequestsTo("api/game/clubs/search").size() > before && !CspShown("Spinner");
            }, {.gameSeconds = 20.0});
            boot_rig::RunFor(host, 0.3);
            now.rows = CspRowsShown();
            now.names = CspClubScreen()->SearchTab().ResultNames();
            now.noResults = CspShown("NoResults");
            seen.push_back(std::move(now));
        }
        // The order of the searches matters here: "garage" comes last and finds nothing, so its
        // message is still up for the clear button to take down.
        clearTap = tappaths::TapPath(host, *screens, "ClubScreen/ClearButton", 30.0);
        boot_rig::RunFor(host, 0.3);
        rowsAfterClear = CspRowsShown();
        noResultsAfterClear = CspShown("NoResults");
        fieldAfterClear = CspText("SearchField/Text");
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(clubScreen) << "the home's clubs tab opens the clubs screen for a player in a club";
    ASSERT_EQ(searchTabTap, "");
    EXPECT_TRUE(panelShown);
    EXPECT_EQ(blankField, "Club name or code");
    EXPECT_EQ(emptyTap, "");
    EXPECT_EQ(searchesAfterEmpty, searchesBeforeEmpty) << "an empty field sends no search";

    // Must stop the test on a mismatch, because the loop indexes seen by the positions in
    // searches.
    ASSERT_EQ(seen.size(), searches.size());
    for (std::size_t i = 0; i < searches.size(); ++i) {
        EXPECT_EQ(seen[i].typed, searches[i].typed) << "the field shows what was typed";
        EXPECT_EQ(seen[i].searchTap, "");
        EXPECT_EQ(seen[i].names, searches[i].found) << searches[i].typed;
        EXPECT_EQ(seen[i].rows, searches[i].found) << "the rows show the results: " << searches[i].typed;
        // The message is expected exactly when the list is empty: shown for "garage", hidden for
        // "apex" and "brakers".
        EXPECT_EQ(seen[i].noResults, searches[i].found.empty()) << searches[i].typed;
    }
    EXPECT_EQ(clearTap, "");
    EXPECT_TRUE(rowsAfterClear.empty());
    EXPECT_FALSE(noResultsAfterClear);
    // With nothing typed the same label carries this prompt, so a cleared field reads as it did
    // before the first search.
    EXPECT_EQ(fieldAfterClear, "Club name or code");
}

TEST(ClubSearchProgramTest, TheLeagueTabShowsTheClubsDivisionAndPerksAndGivesWayToTheMembers) {
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    std::string leagueTap, membersTap, title, division, flags, loadouts;
    // endsIn and board start as true because they are expected to be false; a run that never reads
    // them fails.
    bool clubScreen = false, shown = false, startingSoon = false, endsIn = true, board = true, hiddenAfter = false, membersShown = false;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-club-league-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        ASSERT_TRUE(boot_rig::RunUntil(host, [&] {
            const auto* clubs = dynamic_cast<const QZ::Clubs::QZClubManager*>(Game::QZClubManager());
            return clubs != nullptr && clubs->IsUserInClub() && !screens->IsAnyPopupOpen();
        }, {.gameSeconds = 60.0}));
        // The home's clubs tab: the clubs screen of the player's club.
        ASSERT_EQ(tappaths::TapPath(host, *screens, "HomeScreen/ClubsTab", 30.0), "");
        clubScreen = boot_rig::RunUntil(host, [] {
            const UIGameClubScreen* club = CspClubScreen();
            return club != nullptr && club->Screen() != nullptr && !club->Screen()->StartingTabPending() && !club->OpenOverlayName().empty();
        }, {.gameSeconds = 30.0});
        if (!clubScreen) return;
        leagueTap = tappaths::TapPath(host, *screens, "ClubScreen/LeagueTab", 30.0);
        boot_rig::RunFor(host, 0.5);
        // The whole panel is read before the members tab is tapped, while it still has the body.
        shown = CspShown("", "LeaguePanel");
        title = CspText("Title", "LeaguePanel");
        division = CspText("Division", "LeaguePanel");
        flags = CspText("Flags", "LeaguePanel");
        loadouts = CspText("Loadouts", "LeaguePanel");
        startingSoon = CspShown("StartingSoon", "LeaguePanel");
        endsIn = CspShown("EndsIn", "LeaguePanel");
        board = CspShown("Leaderboard", "LeaguePanel");
        membersTap = tappaths::TapPath(host, *screens, "ClubScreen/MembersTab", 30.0);
        boot_rig::RunFor(host, 0.5);
        // Hidden and missing look alike here; it is the earlier shown, read from the same path,
        // that proves the panel exists.
        hiddenAfter = !CspShown("", "LeaguePanel");
        // The member rows lie directly under the body, beside the panels.
        kiln::GameObject* rows = CspClubScreen()->GetGameObject().FindChild("Canvas/Body/MemberRows");
        membersShown = rows != nullptr && rows->IsActiveInHierarchy();
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(clubScreen);
    EXPECT_EQ(leagueTap, "");
    EXPECT_TRUE(shown);
    // The world's club is in the first division and no exhibition runs at the world's time.
    EXPECT_EQ(title, "Exhibition");
    EXPECT_EQ(division, "Beginner");
    // Only the wording is matched, so the numbers in the perks may change with the world's data.
    EXPECT_NE(flags.find("flags per win"), std::string::npos) << flags;
    EXPECT_NE(loadouts.find("loadouts"), std::string::npos) << loadouts;
    // These three go together: without a running exhibition the starting-soon text takes the place
    // of the end time and the leaderboard.
    EXPECT_TRUE(startingSoon);
    EXPECT_FALSE(endsIn);
    EXPECT_FALSE(board);
    EXPECT_EQ(membersTap, "");
    EXPECT_TRUE(hiddenAfter) << "the league panel leaves the body to the members";
    EXPECT_TRUE(membersShown);
}

}  // namespace
}  // namespace pitlune::client
