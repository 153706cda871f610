// The feature race country progress tile: its flag, its objectives done over the total, and the
// colours of its selection (white tile with black text when selected, the reverse otherwise).

#include "features/platform_rows/FeatureRaceDetailsPanel.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Sprite.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnText.h"

#include <gtest/gtest.h>

#include <memory>

namespace pitlune {
namespace {

bool SameColour(kiln::Color a, kiln::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST(FeatureRaceCountryProgressItem, ShowsTheFlagAndProgressAndSwapsItsColoursWithTheSelection) {
    kiln::testing::TestWorld world;
    UIFeatureRaceCountryProgressItem& item =
        BuildFeatureRaceCountryProgressItem(world.GetEngine().CreateGameObject("Canvas"), {0.0f, 0.0f, 0.2f, 0.1f});
    world.RunFrames(1);
    ASSERT_NE(item.m_background, nullptr);
    ASSERT_NE(item.m_flag, nullptr);
    ASSERT_NE(item.m_progressLabel, nullptr);

    const auto flag = std::make_shared<kiln::Sprite>();
    item.SetSelected(true);
    item.Setup(flag, 5, 2);
    EXPECT_EQ(item.m_flag->GetSprite(), flag);
    EXPECT_EQ(item.m_progressLabel->GetText(), "2/5");
    EXPECT_FALSE(item.IsSelected()) << "a set-up tile starts deselected";

    struct Case {
        bool selected;
        kiln::Color background, text;
    };
    for (const Case& c : {Case{true, kiln::Color::White(), kiln::Color::Black()}, Case{false, kiln::Color::Black(), kiln::Color::White()},
                          Case{true, kiln::Color::White(), kiln::Color::Black()}}) {
        item.SetSelected(c.selected);
        EXPECT_EQ(item.IsSelected(), c.selected);
        EXPECT_TRUE(SameColour(item.m_background->GetColor(), c.background)) << "selected " << c.selected;
        EXPECT_TRUE(SameColour(item.m_progressLabel->GetColor(), c.text)) << "selected " << c.selected;
    }

    // A second set-up (another country, all done) replaces the flag and text and deselects again.
    const auto other = std::make_shared<kiln::Sprite>();
    item.Setup(other, 3, 3);
    EXPECT_EQ(item.m_flag->GetSprite(), other);
    EXPECT_EQ(item.m_progressLabel->GetText(), "3/3");
    EXPECT_FALSE(item.IsSelected());
    EXPECT_TRUE(SameColour(item.m_background->GetColor(), kiln::Color::Black()));
}

}  // namespace
}  // namespace pitlune
