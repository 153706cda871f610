/*
 * Runs the overlay, screen and popup launcher pages in a drawn debug panel and checks which
 * buttons appear and what a press launches. The fixture supplies id lists that tests can edit and
 * callbacks that add a line to a call log instead of opening anything. A test starts a page, opens
 * it by title and compares the buttons below the search row, which are either folded into
 * categories or filtered by the search string. Launching an overlay or a screen closes the panel,
 * so Open has to come before the next press.
 */
#include "debug/meta/DebugLaunchers.h"

#include "debug/meta/panel/testing/PanelPresser.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pitlune {
namespace {

// Every member name of a name enumeration but None, as the screen manager lists them.
template <typename E>
std::vector<std::string> AllIds() {
    std::vector<std::string> ids;
    // Starts at 1 because None holds value 0, and relies on the values running without gaps up to
    // the count. The result is sorted by name, not by value.
    for (int32_t i = 1; i < UIEnumCount<E>(); ++i) ids.emplace_back(UIEnumName(static_cast<E>(i)));
    std::sort(ids.begin(), ids.end());
    return ids;
}

class DebugLaunchersTest : public ::testing::Test {
protected:
    DebugLaunchersTest() : presser(1024, 20000) {
        // The id getters read the members at each call, so a test may change a list even after the
        // page has been drawn.
        services.screenIds = [this] { return screens; };
        services.popupIds = [this] { return popups; };
        services.overlayIds = [this] { return overlays; };
        services.goToScreen = [this](ScreenNames s) { calls.push_back("screen " + ToString(s)); };
        // Turns the two flags into words: won with best lap gives "winnings won lap", and neither
        // gives "winnings lost".
        services.goToRaceWinnings = [this](bool won, bool lap) {
            calls.push_back(std::string("winnings ") + (won ? "won" : "lost") + (lap ? " lap" : ""));
        };
        services.goToFeatureRaceWinnings = [this] { calls.push_back("feature winnings"); };
        services.openPopup = [this](PopupNames p) { calls.push_back("popup " + ToString(p)); };
        services.openOverlay = [this](OverlayNames o) { calls.push_back("overlay " + ToString(o)); };
        services.showDynamicPopup = [this](DebugDynamicPopup p) { calls.push_back("dynamic " + std::to_string(int(p))); };
        services.logError = [this](const std::string& line) { errors.push_back(line); };
    }

    // Brings the page into view from whatever state the last press left. The search row is drawn
    // only while the page is unfolded, and pressing the title again would fold it, so the title is
    // pressed only when that row is missing. The last pass leaves a fresh item log for the caller.
    void Open(const std::string& title) {
        if (!presser.panel->IsVisible()) {
            ASSERT_TRUE(presser.Press("Open Debug"));
        }
        presser.Pass();
        if (presser.gui.Find("Clear Search") == nullptr) {
            ASSERT_TRUE(presser.Press(title));
        }
        presser.Pass();
    }
    // The page's buttons below its search row (the panel's own come after them).
    std::vector<std::string> Buttons() {
        presser.Pass();
        std::vector<std::string> found;
        bool below = false;
        for (const auto& item : presser.gui.Items()) {
            if (item.kind != "button") continue;
            if (item.caption == "Close Debug") break;
            // Collecting comes before the flag is set, so the search row's own button is not
            // listed.
            if (below) found.push_back(item.caption);
            if (item.caption == "Clear Search") below = true;
        }
        return found;
    }

    // Declared first and so destroyed last among the members; the pages that hold its gui are
    // locals of the tests and go earlier still.
    testing::PanelPresser presser;
    DebugLauncherServices services;
    std::vector<std::string> screens = AllIds<ScreenNames>();
    std::vector<std::string> popups = AllIds<PopupNames>();
    std::vector<std::string> overlays = AllIds<OverlayNames>();
    std::vector<std::string> calls;
    std::vector<std::string> errors;
};

TEST_F(DebugLaunchersTest, OverlaysFoldIntoTheirCategoriesAndRaceHudFindsEveryRaceHudOverlay) {
    DebugOverlays page(presser.gui, services);
    page.Start();
    Open("Overlays");
    // Nothing is unfolded yet, so only the category headers are drawn.
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"Cards Screen", "Clubs", "FTUE", "Race", "Season Score", "Other"}));

    // Case and blanks do not count in a search: this text finds ids that begin with RaceHUD.
    page.SearchString() = "race hud";
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"Race HUD Camera Mode Overlay", "Race HUD Commentary Overlay",
                                                   "Race HUD Driver Indicators Overlay", "Race HUD Player Bar Overlay",
                                                   "Race HUD Safety Car Overlay", "Race HUD Weather Overlay"}));
    ASSERT_TRUE(presser.Press("Race HUD Commentary Overlay"));
    // The call carries the id, not the spaced caption on the button.
    EXPECT_EQ(calls, std::vector<std::string>{"overlay RaceHUDCommentaryOverlay"});
    EXPECT_FALSE(presser.panel->IsVisible());

    // Blanks only: the key is empty and matches every overlay, in the filtered view (no headers).
    Open("Overlays");
    page.SearchString() = "   ";
    EXPECT_EQ(Buttons().size(), overlays.size());
    page.SearchString().clear();
    ASSERT_TRUE(presser.Press("Season Score"));
    // An unfolded category lists its entries between its own header and the next one.
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"Cards Screen", "Clubs", "FTUE", "Race", "Season Score",
                                                   "Season Score Main Overlay", "Season Score Results Overlay", "Other"}));
}

TEST_F(DebugLaunchersTest, ScreensWinningsEntriesCarryTheirPayloadsAndUnknownIdsAreLoggedAndLeftOut) {
    screens.push_back("NoSuchScreen");
    // Taken out before the page starts so that it can come back later as a screen the page did not
    // know at first.
    screens.erase(std::find(screens.begin(), screens.end(), "SpinnerScreen"));
    DebugScreens page(presser.gui, services);
    page.Start();
    Open("Screens");
    // Exactly one line after several passes: in the folded view the unknown id is not reported
    // again each time.
    EXPECT_EQ(errors, std::vector<std::string>{"unable to parse NoSuchScreen to a screen name"});
    ASSERT_TRUE(presser.Press("Race"));
    const std::vector<std::string> race = Buttons();
    for (const char* caption : {"Race Winnings Screen - Win GP Race AND Best Lap", "Debrief Screen", "League Ended Screen",
                                "Cards Screen Feature Races", "Feature Race Winnings Screen - TestRace 1"})
        EXPECT_NE(std::find(race.begin(), race.end(), caption), race.end()) << caption;
    // These sound like racing too, but are not listed under Race.
    for (const char* caption : {"Race Weekend Screen", "Qualifying Screen", "Club Tournament Leaderboard Screen"})
        EXPECT_EQ(std::find(race.begin(), race.end(), caption), race.end()) << caption;

    // Two blanks make no difference to the match, and both kinds of winnings entries are found.
    page.SearchString() = "race  win";
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"Feature Race Winnings Screen - TestRace 1",
                                                   "Race Winnings Screen - Win GP Race AND Best Lap",
                                                   "Race Winnings Screen - Win GP Race", "Race Winnings Screen - Lose GP Race"}));
    const std::pair<const char*, const char*> presses[] = {
        {"Race Winnings Screen - Win GP Race AND Best Lap", "winnings won lap"},
        {"Race Winnings Screen - Win GP Race", "winnings won"},
        {"Race Winnings Screen - Lose GP Race", "winnings lost"},
        {"Feature Race Winnings Screen - TestRace 1", "feature winnings"},
    };
    for (const auto& [caption, call] : presses) {
        calls.clear();
        // The launch before closed the panel. The search string outlives that, so the captions are
        // there again without unfolding a category.
        Open("Screens");
        ASSERT_TRUE(presser.Press(caption)) << caption;
        EXPECT_EQ(calls, std::vector<std::string>{call}) << caption;
        EXPECT_FALSE(presser.panel->IsVisible());
    }
    // A screen the manager learns of after the first pass shows in searches only.
    screens.push_back("SpinnerScreen");
    Open("Screens");
    page.SearchString().clear();
    ASSERT_TRUE(presser.Press("Boot"));
    const std::vector<std::string> boot = Buttons();
    EXPECT_NE(std::find(boot.begin(), boot.end(), "Splash Screen"), boot.end());
    EXPECT_EQ(std::find(boot.begin(), boot.end(), "Spinner Screen"), boot.end());
    // Remembers the length instead of expecting a fixed number, because one press takes several
    // passes and each may log.
    const size_t logged = errors.size();
    page.SearchString() = "spinner";
    calls.clear();
    ASSERT_TRUE(presser.Press("Spinner Screen"));
    EXPECT_EQ(calls, std::vector<std::string>{"screen SpinnerScreen"});
    EXPECT_GT(errors.size(), logged);  // the unknown id is logged again on every filtered pass
}

TEST_F(DebugLaunchersTest, PopupsNeverListTheYesNoPopupAndTheDynamicBoxShowsTheDesignersNotices) {
    DebugPopups page(presser.gui, services);
    page.Start();
    Open("Popups");
    // The dynamic popups come last, under a header of their own.
    EXPECT_EQ(Buttons(), (std::vector<std::string>{"Consumables", "Clubs", "Club Tournament", "Collection Milestones",
                                                   "Legendary Drivers", "Objectives", "Pit Pass", "GPs", "Season Change",
                                                   "Sprint Races", "Trading", "Other", "Dynamic Popups"}));
    ASSERT_TRUE(presser.Press("Other"));
    const std::vector<std::string> other = Buttons();
    EXPECT_NE(std::find(other.begin(), other.end(), "Popup - No Connection"), other.end());
    EXPECT_EQ(std::find(other.begin(), other.end(), "Yes No Popup"), other.end());
    ASSERT_TRUE(presser.Press("Popup - No Connection"));
    EXPECT_EQ(calls, std::vector<std::string>{"popup Popup_NoConnection"});

    Open("Popups");
    // Even a search that fits its name finds nothing, so the popup is left out of both views.
    page.SearchString() = "yesno";
    EXPECT_TRUE(Buttons().empty());
    page.SearchString() = "SuNsEt";
    EXPECT_EQ(Buttons(), std::vector<std::string>{"Region Sunset"});
    page.SearchString() = "memory";
    EXPECT_TRUE(Buttons().empty());  // "Low Memory" is not searchable

    page.SearchString().clear();
    ASSERT_TRUE(presser.Press("Dynamic Popups"));
    // Drops the earlier popup call so that the comparison sees the dynamic one alone.
    calls.clear();
    ASSERT_TRUE(presser.Press("Low Memory"));
    EXPECT_EQ(calls, std::vector<std::string>{"dynamic " + std::to_string(int(DebugDynamicPopup::LowMemory))});
    // The id list was not altered here, so each id was recognised.
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace pitlune
