// The season score hub in the booted program on the fixture backend's coherent world with its
// season's score hub open (the program's --season-stage score-hub), by taps only: the first home
// screen shows the arrived popup; the home's CC store entry fetches the player's score and opens
// the hub at it, past the first of the world's three milestones; the weekly leagues and highest
// series views of the category popup highlight the player's division and series among all of the
// league's divisions and the game's series (a view with fewer rows than the world's divisions or
// series threw on its highlight), the races and wins views have a row for each of the content's
// five steps and highlight the step the player reached, and the popup closes by its own button
// back to the hub; the milestone screen marks the first milestone reached and the second next.
// A player whose races stand exactly at the races ladder's lowest step sees that step highlighted
// in the bottom row, and one whose wins fall short of the wins ladder's lowest step sees no row
// highlighted (every step's row shown) rather than a row out of the ladder.

#include "app/game/Game.h"
#include "apps/pitlune-client/tests/ClientBootRig.h"
#include "apps/pitlune-client/tests/ClientFrameLoop.h"
#include "boot/TapPaths.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "features/season/module/SeasonScoreScreens.h"
#include "testing/backend/FixtureBackend.h"
#include "ui/core/QuarnScreenManager.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pitlune::client {
namespace {

ScreenNames ShpScreen() {
    const QuarnScreenManager* screens = Game::ScreenManager();
    const QuarnScreenBase* screen = screens != nullptr ? screens->CurrentScreen() : nullptr;
    return screen != nullptr ? screen->ScreenName() : ScreenNames::None;
}

std::string ShpText(const QuarnText* label) { return label != nullptr ? label->GetText() : std::string("<none>"); }

// A list view of the open category popup: how many rows, which one the highlight took, its title.
struct ShpListView {
    std::size_t rows = 0;
    int hiddenRow = -1;
    std::string title;
};

template <class View>
std::optional<ShpListView> ShpOpenListView() {
    QuarnScreenManager* screens = Game::ScreenManager();
    if (screens == nullptr || !screens->IsPopupOpen(PopupNames::SeasonScoreCategoryPopup)) return std::nullopt;
    auto* popup = screens->GetPopupIfOpen(PopupNames::SeasonScoreCategoryPopup);
    if (popup == nullptr) return std::nullopt;
    for (View* view : popup->GetGameObject().GetComponentsInChildren<View>(true)) {
        if (view->m_highlightedRow == nullptr || !view->m_highlightedRow->IsActiveSelf()) continue;
        ShpListView seen;
        seen.rows = view->m_rows.size();
        for (std::size_t r = 0; r < view->m_rows.size(); ++r)
            if (!view->m_rows[r]->IsActiveSelf()) seen.hiddenRow = static_cast<int>(r);
        seen.title = ShpText(view->m_highlightedTitle);
        return seen;
    }
    return std::nullopt;
}

struct HubWalk {
    bool arrived = false, hub = false, milestones = false;
    std::string progress, achieved;
    float fraction = -1.0f;
    std::optional<ShpListView> leagues, series, races, wins;
    std::map<int32_t, UISeasonScoreMilestoneItem::State> states;
};

template <class View>
std::optional<ShpListView> ShpCategory(kiln::HeadlessHost& host, QuarnScreenManager& screens, const std::string& button) {
    if (!tappaths::TapPath(host, screens, "SeasonScoreHubScreen/" + button, 30.0).empty()) return std::nullopt;
    std::optional<ShpListView> seen;
    boot_rig::RunUntil(host, [&] { return (seen = ShpOpenListView<View>()).has_value(); }, {.gameSeconds = 10.0});
    tappaths::TapPath(host, screens, "SeasonScoreCategoryPopup/CloseButton", 30.0);
    boot_rig::RunUntil(host, [&] { return !screens.IsPopupOpen(PopupNames::SeasonScoreCategoryPopup); }, {.gameSeconds = 10.0});
    boot_rig::RunFor(host, 1.0);  // past the buttons' debounce
    return seen;
}

void WalkTheHub(kiln::HeadlessHost& host, HubWalk& walk) {
    QuarnScreenManager* screens = Game::ScreenManager();
    ASSERT_NE(screens, nullptr);
    walk.arrived = boot_rig::RunUntil(host, [&] {
        return ShpScreen() == ScreenNames::HomeScreen && screens->IsPopupOpen(PopupNames::SeasonScoreArrivedPopup);
    }, {.gameSeconds = 60.0});
    if (!walk.arrived) return;
    if (!tappaths::TapPath(host, *screens, "SeasonScoreArrivedPopup/CloseButton", 30.0).empty()) return;
    boot_rig::RunFor(host, 1.0);
    if (!tappaths::TapPath(host, *screens, "HomeScreen/CCStoreButton", 30.0).empty()) return;
    walk.hub = boot_rig::RunUntil(host, [&] { return ShpScreen() == ScreenNames::SeasonScoreHubScreen && !screens->IsAnyPopupOpen(); },
                                  {.gameSeconds = 30.0});
    if (!walk.hub) return;
    boot_rig::RunFor(host, 1.0);
    const auto* hub = dynamic_cast<const UIGameSeasonScoreHubScreen*>(screens->CurrentScreen());
    walk.progress = ShpText(hub->m_totalProgressLabel);
    walk.achieved = ShpText(hub->m_milestoneAchievedLabel);
    walk.fraction = hub->Fraction();
    walk.leagues = ShpCategory<SeasonCategoryWeeklyLeaguesItem>(host, *screens, "WeeklyLeaguesButton");
    walk.series = ShpCategory<SeasonCategoryHighestSeriesItem>(host, *screens, "HighestSeriesReachedButton");
    walk.races = ShpCategory<SeasonCategoryRacesItem>(host, *screens, "RaceCountButton");
    walk.wins = ShpCategory<SeasonCategoryWinsItem>(host, *screens, "WinCountButton");
    if (!tappaths::TapPath(host, *screens, "SeasonScoreHubScreen/MilestonesButton", 30.0).empty()) return;
    walk.milestones = boot_rig::RunUntil(host, [&] {
        const auto* screen = dynamic_cast<const UIGameSeasonScoreMilestoneScreen*>(screens->CurrentScreen());
        return screen != nullptr && screen->Items().size() == 3;
    }, {.gameSeconds = 20.0});
    if (const auto* screen = dynamic_cast<const UIGameSeasonScoreMilestoneScreen*>(screens->CurrentScreen())) {
        for (const auto& [index, item] : screen->Items()) walk.states[index] = item->CurrentState();
    }
}

// A ladder view of the open category popup once it shows the count it was opened with: its rows,
// whether a row is highlighted (which one is hidden for it, and the highlight's title) and the
// ladder's titles as drawn.
struct ShpLadderSeen {
    std::size_t rows = 0;
    bool highlighted = false;
    std::vector<int> hiddenRows;
    std::string title;
    std::vector<std::string> stepTitles;
};

template <class View>
std::optional<ShpLadderSeen> ShpLadder(kiln::HeadlessHost& host, QuarnScreenManager& screens, const std::string& button,
                                       const std::string& count) {
    if (!tappaths::TapPath(host, screens, "SeasonScoreHubScreen/" + button, 30.0).empty()) return std::nullopt;
    std::optional<ShpLadderSeen> seen;
    boot_rig::RunUntil(host, [&] {
        auto* popup = screens.GetPopupIfOpen(PopupNames::SeasonScoreCategoryPopup);
        if (popup == nullptr) return false;
        for (View* view : popup->GetGameObject().GetComponentsInChildren<View>(true)) {
            if (ShpText(view->m_countLabel) != count || view->m_rows.empty()) continue;
            ShpLadderSeen now;
            now.rows = view->m_rows.size();
            now.highlighted = view->m_highlightedRow != nullptr && view->m_highlightedRow->IsActiveSelf();
            for (std::size_t r = 0; r < view->m_rows.size(); ++r)
                if (!view->m_rows[r]->IsActiveSelf()) now.hiddenRows.push_back(static_cast<int>(r));
            if (now.highlighted) now.title = ShpText(view->m_highlightedTitle);
            for (const QuarnText* title : view->m_ladderTitles) now.stepTitles.push_back(ShpText(title));
            seen = std::move(now);
            return true;
        }
        return false;
    }, {.gameSeconds = 10.0});
    tappaths::TapPath(host, screens, "SeasonScoreCategoryPopup/CloseButton", 30.0);
    boot_rig::RunUntil(host, [&] { return !screens.IsPopupOpen(PopupNames::SeasonScoreCategoryPopup); }, {.gameSeconds = 10.0});
    boot_rig::RunFor(host, 1.0);  // past the buttons' debounce
    return seen;
}

TEST(SeasonScoreHubProgramTest, TheHubOfTheWorldsEndedSeasonShowsThePlayersScoreDivisionSeriesAndMilestones) {
    boot_rig::ProgramRows rows;  // the program's settings of the rows (the season score's among them)
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.UseWorldSeasonStage(2);
    HubWalk walk;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-score-hub-", [&](kiln::HeadlessHost& host) { WalkTheHub(host, walk); },
                                             text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(walk.arrived) << "the first home screen of a season whose hub is open shows the arrived popup";
    ASSERT_TRUE(walk.hub) << "the CC store entry opens the hub once the score arrived";
    EXPECT_EQ(fixture.RequestsTo("api/game/seasonscore").size(), 1u);
    EXPECT_EQ(walk.progress, "25.76%") << "the way from the first milestone (33 %) to the second (66 %) at 41.5 %";
    EXPECT_NE(walk.achieved.find("Milestone 1"), std::string::npos) << walk.achieved;
    EXPECT_NEAR(walk.fraction, (41.5f - 33.0f) / (66.0f - 33.0f), 1e-3f) << "the bar from the first milestone toward the second";

    // The player's highest division (4, Challenger I) among the league's thirteen, the highest on top.
    ASSERT_TRUE(walk.leagues.has_value()) << "the weekly leagues view highlights a row";
    EXPECT_EQ(walk.leagues->rows, 13u);
    EXPECT_EQ(walk.leagues->hiddenRow, 12 - 4);
    EXPECT_EQ(walk.leagues->title, "Challenger I");
    // His series (index 2) among the game's twelve, the last on top.
    ASSERT_TRUE(walk.series.has_value()) << "the highest series view highlights a row";
    EXPECT_EQ(walk.series->rows, 12u);
    EXPECT_EQ(walk.series->hiddenRow, 11 - 2);
    EXPECT_EQ(walk.series->title, "Series 3");
    // The world's ladders have five steps each (races 10 ... 200, wins 5 ... 100), the highest on
    // top: his 42 races reached the second step (30), his 17 wins the second (15).
    struct Ladder {
        const char* name;
        const std::optional<ShpListView>& seen;
        const char* title;
    };
    for (const Ladder& ladder : {Ladder{"races", walk.races, "30"}, Ladder{"wins", walk.wins, "15"}}) {
        SCOPED_TRACE(ladder.name);
        ASSERT_TRUE(ladder.seen.has_value()) << "the view highlights a row";
        EXPECT_EQ(ladder.seen->rows, 5u);
        EXPECT_EQ(ladder.seen->hiddenRow, 4 - 1);
        EXPECT_EQ(ladder.seen->title, ladder.title);
    }
    EXPECT_EQ(text.find("Highlighted item's index"), std::string::npos) << "no view was out of its rows";

    ASSERT_TRUE(walk.milestones);
    using State = UISeasonScoreMilestoneItem::State;
    EXPECT_EQ(walk.states, (std::map<int32_t, State>{{0, State::Current}, {1, State::Next}, {2, State::Locked}}));
}

// The ladders' lowest step, by taps: his 10 races are the races ladder's first step (10 of 10,
// 30, 60, 120, 200), which sits in the bottom row; his 4 wins are short of the wins ladder's first
// step (5), so no row is highlighted and every step's row shows.
TEST(SeasonScoreHubProgramTest, TheLaddersLowestStepIsTheBottomRowAndACountShortOfItHighlightsNoRow) {
    boot_rig::ProgramRows rows;
    testing::FixtureBackend fixture;
    fixture.UseCoherentWorld();
    fixture.UseWorldSeasonStage(2);
    fixture.SetWorldSeasonRaceCounts(10, 4);
    std::optional<ShpLadderSeen> races, wins;
    bool hub = false;
    std::string text;
    const int code = boot_rig::BootOnFixture(fixture, "pitlune-client-score-ladder-", [&](kiln::HeadlessHost& host) {
        QuarnScreenManager* screens = Game::ScreenManager();
        ASSERT_NE(screens, nullptr);
        const bool arrived = boot_rig::RunUntil(host, [&] {
            return ShpScreen() == ScreenNames::HomeScreen && screens->IsPopupOpen(PopupNames::SeasonScoreArrivedPopup);
        }, {.gameSeconds = 60.0});
        if (!arrived || !tappaths::TapPath(host, *screens, "SeasonScoreArrivedPopup/CloseButton", 30.0).empty()) return;
        boot_rig::RunFor(host, 1.0);
        if (!tappaths::TapPath(host, *screens, "HomeScreen/CCStoreButton", 30.0).empty()) return;
        hub = boot_rig::RunUntil(host, [&] { return ShpScreen() == ScreenNames::SeasonScoreHubScreen && !screens->IsAnyPopupOpen(); },
                                 {.gameSeconds = 30.0});
        if (!hub) return;
        boot_rig::RunFor(host, 1.0);
        races = ShpLadder<SeasonCategoryRacesItem>(host, *screens, "RaceCountButton", "10");
        wins = ShpLadder<SeasonCategoryWinsItem>(host, *screens, "WinCountButton", "4");
    }, text, [](ProgramOptions& options) { options.client.virtualTransferPacing = 1.0; });
    ASSERT_EQ(code, 0) << text;
    ASSERT_TRUE(hub) << "the CC store entry opens the hub";

    ASSERT_TRUE(races.has_value()) << "the races view shows his 10 races";
    EXPECT_EQ(races->rows, 5u);
    EXPECT_EQ(races->stepTitles, (std::vector<std::string>{"10", "30", "60", "120", "200"}));
    EXPECT_TRUE(races->highlighted) << "a count equal to the lowest step has reached it";
    EXPECT_EQ(races->hiddenRows, std::vector<int>{4}) << "the lowest step is the bottom row";
    EXPECT_EQ(races->title, "10");

    ASSERT_TRUE(wins.has_value()) << "the wins view shows his 4 wins";
    EXPECT_EQ(wins->rows, 5u);
    EXPECT_FALSE(wins->highlighted) << "4 wins are short of the first step (5)";
    EXPECT_TRUE(wins->hiddenRows.empty()) << "every step's row shows";
    EXPECT_EQ(text.find("Highlighted item's index"), std::string::npos) << "no view was out of its rows";
}

}  // namespace
}  // namespace pitlune::client
