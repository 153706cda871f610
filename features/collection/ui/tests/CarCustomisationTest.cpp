/*
 * Drives the livery screen through callbacks that record what it paints, applies, logs and
 * navigates to. The livery given to OnWillTransitionIn is the applied one; selections and colour
 * changes alter a working copy, and ApplyLivery makes that copy the applied one. Back first closes
 * an open colour selector or preset list, and otherwise leaves, asking first when there are
 * unapplied changes. OnWillTransitionOut returns the screen to whatever was last applied.
 */
#include "features/collection/ui/CarCustomisation.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// painted records what the car wears and applied what was actually saved, so a preview can be told
// from a committed choice. Each screen is local to its test and is gone before the fixture its
// services point to.
struct CustomisationFixture : ::testing::Test {
    std::vector<LiveryChoice> painted, applied;
    std::vector<int32_t> went;
    std::function<void()> yes;
    std::vector<std::string> errors;
    int tips = 0;
    std::vector<std::string> drawn{"r1", "r2", "r3", "r4"};
    // Counts the colours drawn and also picks the next one, wrapping round after "r4".
    std::size_t draws = 0;
    // "start" and "gold" owned and fully customisable, "old" neither.
    std::vector<LiveryDesign> designs{{"start", 1, {}, {true, true, true}, true},
                                      {"gold", 2 | 64, {{"7", "8", "9"}, {"1", "2", "3"}}, {true, true, true}, true},
                                      {"old", 8, {}, {false, true, true}, false}};

    CarCustomisationServices Services() {
        CarCustomisationServices s;
        s.paintCar = [this](const LiveryChoice& l) { painted.push_back(l); };
        s.setLivery = [this](const LiveryChoice& l) { applied.push_back(l); };
        // The answer is stored, not run, so a test can look at the state while the question is
        // still open and then say yes by calling it.
        s.confirmExit = [this](std::function<void()> onYes) { yes = std::move(onYes); };
        s.goToScreen = [this](int32_t d) { went.push_back(d); };
        s.logError = [this](const std::string& e) { errors.push_back(e); };
        s.randomColour = [this] { return drawn[draws++ % drawn.size()]; };
        s.showBuyFirstTip = [this] { ++tips; };
        return s;
    }
};

TEST_F(CustomisationFixture, LeavingWithUnappliedChangesAsksAndRestoresTheAppliedLivery) {
    UICarCustomisationScreen screen(designs, FilterMemoryType::MultiActiveFilter, Services());
    const LiveryChoice applied0{"start", {"1", "1", "1"}};
    screen.OnWillTransitionIn(applied0);
    // The working livery still equals the applied one, so there is nothing to apply.
    EXPECT_FALSE(screen.ApplyInteractable());
    screen.OnSelectLivery("gold", {"1", "1", "1"});
    screen.SelectColour(1, "5");
    EXPECT_TRUE(screen.ApplyInteractable());
    screen.OnBackButton(11);
    EXPECT_TRUE(went.empty()) << "unapplied changes: the player is asked first";
    // Stops the test here if no question was asked, since calling an empty std::function throws.
    ASSERT_TRUE(yes);
    // Saying yes carries on to the destination given to the back button, 11. The livery itself is
    // put back only by the transition out below.
    yes();
    EXPECT_EQ(went, std::vector<int32_t>{11});
    screen.OnWillTransitionOut();
    EXPECT_EQ(screen.Livery(), applied0);
    EXPECT_EQ(painted.back(), applied0) << "the car wears the applied livery again";
    // Discarding the changes repaints the car but must not save anything.
    EXPECT_TRUE(applied.empty());
}

TEST_F(CustomisationFixture, AppliedChangesLeaveWithoutAskingAndPresetsCancelBack) {
    UICarCustomisationScreen screen(designs, FilterMemoryType::MultiActiveFilter, Services());
    screen.OnWillTransitionIn({"gold", {"1", "1", "1"}});
    screen.ShowPresets();
    // Preset 0 of "gold" replaces all three colours at once, from "1", "1", "1" to "7", "8", "9",
    // as a preview that can still be cancelled.
    screen.OnPresetSelected(0);
    EXPECT_EQ(screen.Livery().colours, (std::array<std::string, 3>{"7", "8", "9"}));
    screen.OnBackButton(11);  // with the presets open, back cancels them
    EXPECT_EQ(screen.Livery().colours, (std::array<std::string, 3>{"1", "1", "1"}));
    EXPECT_FALSE(screen.ShowingPresets());
    screen.SelectColour(0, "4");
    screen.SelectColour(3, "4");  // out of range: ignored
    screen.ApplyLivery();
    ASSERT_EQ(applied.size(), 1u);
    // Applying moves the baseline to the current livery, which is why the exit below goes straight
    // to 1 without a question.
    EXPECT_FALSE(screen.ApplyInteractable());
    screen.HandleExitEvent(1);
    EXPECT_EQ(went, std::vector<int32_t>{1});
    screen.OnWillTransitionOut();
    // The transition out restores the applied livery, and that now includes the "4" chosen above.
    EXPECT_EQ(screen.Livery().colours[0], "4");
}

// The colour selector remembers the colours it opened on: a cancel (or the phone's back) puts
// them back on the car, a confirm keeps the choice; a design not owned opens no selector but
// the tip, and an index outside the three is logged.
TEST_F(CustomisationFixture, TheColourSelectorCancelsBackToTheColoursItOpenedOn) {
    UICarCustomisationScreen screen(designs, FilterMemoryType::MultiActiveFilter, Services());
    const LiveryChoice applied0{"start", {"1", "2", "3"}};
    screen.OnWillTransitionIn(applied0);
    ASSERT_TRUE(screen.ShowColourSelector(1));
    EXPECT_EQ(screen.SelectorIndex(), 1);
    screen.SelectColour(1, "5");
    screen.CancelColourSelector();
    EXPECT_EQ(screen.Livery(), applied0);
    EXPECT_EQ(painted.back(), applied0) << "the car wears the colours again";
    // An index of -1 means that no selector is open.
    EXPECT_EQ(screen.SelectorIndex(), -1);

    ASSERT_TRUE(screen.ShowColourSelector(2));
    screen.SelectColour(2, "6");
    // With the selector open the destination 11 is not used: this press only cancels the "6", and
    // leaving would take another one.
    screen.OnBackButton(11);
    EXPECT_TRUE(went.empty()) << "back closes the selector first";
    EXPECT_EQ(screen.Livery(), applied0);

    ASSERT_TRUE(screen.ShowColourSelector(0));
    screen.SelectColour(0, "6");
    // Hiding confirms, unlike cancelling: "6" stays in the first place, the other two colours are
    // untouched, and the change still has to be applied.
    screen.HideColourSelector();
    EXPECT_EQ(screen.Livery().colours, (std::array<std::string, 3>{"6", "2", "3"}));
    EXPECT_TRUE(screen.ApplyInteractable());

    EXPECT_FALSE(screen.ShowColourSelector(3));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Liveries only support three colours (Primary, Secondary, Tertiary), 3 isn't between 0 and 2.");
    // The refusal for an unowned design shows the tip and logs no error, unlike the bad index
    // above.
    screen.OnSelectLivery("old", {"1", "2", "3"});
    EXPECT_FALSE(screen.ShowColourSelector(1));
    EXPECT_EQ(tips, 1);
    EXPECT_EQ(screen.SelectorIndex(), -1);
    screen.MarkOwned("old");
    EXPECT_TRUE(screen.ShowColourSelector(1)) << "once bought its colours open";
}

// Randomising draws the three colours onto the car for an owned design whose three colours
// are all customisable; for any other it does nothing.
TEST_F(CustomisationFixture, RandomisingDrawsThreeColoursOnlyForAnOwnedFullyCustomisableDesign) {
    UICarCustomisationScreen screen(designs, FilterMemoryType::MultiActiveFilter, Services());
    screen.OnWillTransitionIn({"start", {"1", "2", "3"}});
    ASSERT_TRUE(screen.RandomizeColours());
    EXPECT_EQ(screen.Livery().colours, (std::array<std::string, 3>{"r1", "r2", "r3"}));
    EXPECT_EQ(painted.back(), screen.Livery());
    screen.OnSelectLivery("old", {"1", "2", "3"});
    // Taken after the selection, so a repaint caused by selecting "old" is not mistaken for one
    // caused by randomising.
    const std::size_t paints = painted.size();
    EXPECT_FALSE(screen.CanRandomize());
    EXPECT_FALSE(screen.RandomizeColours());
    EXPECT_EQ(painted.size(), paints);
    // Still the three draws of the first call: the refused one must not use up colours either.
    EXPECT_EQ(draws, 3u);
}

// The colour buttons: shown for the customisable colours, labelled by their place among them.
TEST(ColourButtonsTest, EachCustomisableColourIsLabelledByItsPlaceAmongThem) {
    const char* P = "TEAM_CREATION_PRIMARY_COLOR_TITLE";
    const char* S = "TEAM_CREATION_SECONDARY_COLOR_TITLE";
    const char* T = "TEAM_CREATION_TERTIARY_COLOR_TITLE";
    // A label follows the count of customisable colours so far, not the button's index. With the
    // first colour locked, the second button takes the primary title and the third the secondary
    // one.
    const struct {
        std::array<bool, 3> customisable;
        std::array<const char*, 3> labels;
    } cases[] = {{{true, true, true}, {P, S, T}},       {{false, true, true}, {nullptr, P, S}},
                 {{true, false, true}, {P, nullptr, S}}, {{false, false, true}, {nullptr, nullptr, P}},
                 {{true, true, false}, {P, S, nullptr}}, {{false, false, false}, {nullptr, nullptr, nullptr}}};
    for (const auto& c : cases) {
        const ColourButtons buttons = ColourButtonsOf(c.customisable);
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::to_string(c.customisable[0]) + std::to_string(c.customisable[1]) + std::to_string(c.customisable[2]) +
                         " button " + std::to_string(i));
            EXPECT_EQ(buttons.shown[i], c.customisable[i]);
            // A null label is compared as an empty string, so both count as no label.
            EXPECT_STREQ(buttons.labelKeys[i] ? buttons.labelKeys[i] : "", c.labels[i] ? c.labels[i] : "");
        }
    }
}

TEST_F(CustomisationFixture, FiltersNarrowTheList) {
    UICarCustomisationScreen multi(designs, FilterMemoryType::MultiActiveFilter, Services());
    EXPECT_EQ(multi.ShownLiveries().size(), 3u);
    multi.OnLiveryFilterChanged(1, true);  // Premium
    EXPECT_EQ(multi.ShownLiveries(), std::vector<std::string>{"gold"});
    // Adding a filter widens the list here, since in this mode a design stays if it matches one of
    // the active filters.
    multi.OnLiveryFilterChanged(6, true);  // 2022 as well
    EXPECT_EQ(multi.ShownLiveries(), (std::vector<std::string>{"gold", "old"}));
    multi.ClearAllFilters();
    EXPECT_EQ(multi.ShownLiveries().size(), 3u);
    UICarCustomisationScreen single(designs, FilterMemoryType::SingleActiveFilter, Services());
    single.OnLiveryFilterChanged(1, true);
    // In single mode the new filter replaces the earlier one: "gold" goes and "start" comes, where
    // multi mode would show both.
    single.OnLiveryFilterChanged(0, true);
    EXPECT_EQ(single.ShownLiveries(), std::vector<std::string>{"start"});
    // 7 is not a known mode, and the constructor refuses it before any list is built.
    EXPECT_THROW(UICarCustomisationScreen(designs, static_cast<FilterMemoryType>(7), Services()), base::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace pitlune
