#include "features/collection/ui/CarCustomisation.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

struct CustomisationFixture : ::testing::Test {
    std::vector<LiveryChoice> painted, applied;
    std::vector<int32_t> went;
    std::function<void()> yes;
    std::vector<LiveryDesign> designs{{"start", 1, {}}, {"gold", 2 | 64, {{7, 8, 9}, {1, 2, 3}}}, {"old", 8, {}}};

    CarCustomisationServices Services() {
        CarCustomisationServices s;
        s.paintCar = [this](const LiveryChoice& l) { painted.push_back(l); };
        s.setLivery = [this](const LiveryChoice& l) { applied.push_back(l); };
        s.confirmExit = [this](std::function<void()> onYes) { yes = std::move(onYes); };
        s.goToScreen = [this](int32_t d) { went.push_back(d); };
        return s;
    }
};

TEST_F(CustomisationFixture, LeavingWithUnappliedChangesAsksAndRestoresTheAppliedLivery) {
    UICarCustomisationScreen screen(designs, FilterMemoryType::MultiActiveFilter, Services());
    const LiveryChoice applied0{"start", {1, 1, 1}};
    screen.OnWillTransitionIn(applied0);
    EXPECT_FALSE(screen.ApplyInteractable());
    screen.OnSelectLivery("gold");
    screen.SelectColour(1, 5);
    EXPECT_TRUE(screen.ApplyInteractable());
    screen.OnBackButton(11);
    EXPECT_TRUE(went.empty()) << "unapplied changes: the player is asked first";
    ASSERT_TRUE(yes);
    yes();
    EXPECT_EQ(went, std::vector<int32_t>{11});
    screen.OnWillTransitionOut();
    EXPECT_EQ(screen.Livery(), applied0);
    EXPECT_EQ(painted.back(), applied0) << "the car wears the applied livery again";
    EXPECT_TRUE(applied.empty());
}

TEST_F(CustomisationFixture, AppliedChangesLeaveWithoutAskingAndPresetsCancelBack) {
    UICarCustomisationScreen screen(designs, FilterMemoryType::MultiActiveFilter, Services());
    screen.OnWillTransitionIn({"gold", {1, 1, 1}});
    screen.ShowPresets();
    screen.OnPresetSelected(0);
    EXPECT_EQ(screen.Livery().colours, (std::array<int32_t, 3>{7, 8, 9}));
    screen.OnBackButton(11);  // with the presets open, back cancels them
    EXPECT_EQ(screen.Livery().colours, (std::array<int32_t, 3>{1, 1, 1}));
    EXPECT_FALSE(screen.ShowingPresets());
    screen.SelectColour(0, 4);
    screen.SelectColour(3, 4);  // out of range: ignored
    screen.ApplyLivery();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_FALSE(screen.ApplyInteractable());
    screen.HandleExitEvent(1);
    EXPECT_EQ(went, std::vector<int32_t>{1});
    screen.OnWillTransitionOut();
    EXPECT_EQ(screen.Livery().colours[0], 4);
}

TEST_F(CustomisationFixture, FiltersNarrowTheList) {
    UICarCustomisationScreen multi(designs, FilterMemoryType::MultiActiveFilter, Services());
    EXPECT_EQ(multi.ShownLiveries().size(), 3u);
    multi.OnLiveryFilterChanged(1, true);  // Premium
    EXPECT_EQ(multi.ShownLiveries(), std::vector<std::string>{"gold"});
    multi.OnLiveryFilterChanged(6, true);  // 2022 as well
    EXPECT_EQ(multi.ShownLiveries(), (std::vector<std::string>{"gold", "old"}));
    multi.ClearAllFilters();
    EXPECT_EQ(multi.ShownLiveries().size(), 3u);
    UICarCustomisationScreen single(designs, FilterMemoryType::SingleActiveFilter, Services());
    single.OnLiveryFilterChanged(1, true);
    single.OnLiveryFilterChanged(0, true);
    EXPECT_EQ(single.ShownLiveries(), std::vector<std::string>{"start"});
    EXPECT_THROW(UICarCustomisationScreen(designs, static_cast<FilterMemoryType>(7), Services()), base::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace pitlune
