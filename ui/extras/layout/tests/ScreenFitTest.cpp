/*
 * Checks how the UI adapts to the screen's shape and safe area: a scaling ratio picked by aspect
 * ratio, padding around screen margins, and a fill that grows over the bottom margin. The tests
 * build objects in a fresh TestWorld, set the host's screen before the component under test wakes,
 * and then read back plain values from scalers, rectangles and images. The adjuster tests drive it
 * by a direct resolution call, by waking, and by events sent through the global EventRouter. The
 * safe area tests need frames to run before their results can be read.
 */
#include "ui/extras/layout/ScreenFit.h"

#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/EventRouter.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/UIEnums.h"
#include "ui/widgets/QuarnImage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pitlune {
namespace {

using Setting = AspectRatioAdjuster::AspectRatioSetting;

// Holds the world that owns the created objects, so the references handed out by Make and
// MakeScreen are valid only while this struct lives.
struct Adjusted {
    kiln::testing::TestWorld world;

    AspectRatioAdjuster& Make(std::vector<Setting> settings) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject("adjuster");
        object.SetActive(false);  // the settings are designer data, in place before it wakes
        AspectRatioAdjuster& adjuster = object.AddComponent<AspectRatioAdjuster>();
        adjuster.m_settings = std::move(settings);
        object.SetActive(true);
        return adjuster;
    }

    // A screen with a root canvas that has a scaler and a nested canvas that has none.
    QuarnScreenBase& MakeScreen(kiln::CanvasScaler*& scaler) {
        // The caller gets the root's scaler through the reference parameter. The nested canvas
        // makes the adjuster meet a canvas without a scaler when it handles the screen.
        kiln::GameObject& root = world.GetEngine().CreateGameObject("screen");
        root.AddComponent<kiln::Canvas>();
        scaler = &root.AddComponent<kiln::CanvasScaler>();
        kiln::GameObject& nested = world.GetEngine().CreateGameObject("nested", &root);
        nested.AddComponent<kiln::Canvas>();
        return root.AddComponent<QuarnScreenBase>();
    }
};

// The choice goes to the lowest ratio that the screen reaches, not to the closest one. 2400 / 1080
// = 2.22 reaches both 1.5 and 2.0, yet "phone" wins. 1024 / 768 = 1.33 reaches neither, and 1500 /
// 1000 = 1.5 shows that the limit itself counts.
TEST(AspectRatioAdjusterTest, ChoosesTheSettingByTheLongOverTheShortSide) {
    struct Case {
        int width, height;
        std::optional<std::string> chosen;
    };
    // Listed in descending order, so finding "phone" at the front afterwards proves that the
    // adjuster sorted its list.
    const std::vector<Setting> settings = {{"wide", 2.0f, 0.25f}, {"phone", 1.5f, 0.75f}};
    for (const Case& c : {Case{2400, 1080, "phone"}, Case{1080, 2400, "phone"}, Case{1024, 768, std::nullopt},
                          Case{768, 1024, std::nullopt}, Case{1500, 1000, "phone"}}) {
        Adjusted a;
        AspectRatioAdjuster& adjuster = a.Make(settings);
        adjuster.HandleResolutionChange(c.width, c.height);
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height);
        // Must be an ASSERT: if the two disagreed, going on could dereference an empty optional
        // below.
        ASSERT_EQ(adjuster.ChosenSetting().has_value(), c.chosen.has_value()) << label;
        if (c.chosen) {
            EXPECT_EQ(adjuster.ChosenSetting()->Name, *c.chosen) << label;
            EXPECT_EQ(adjuster.CanvasScalingRatio(), 0.75f) << label;
        } else {
            // With no setting chosen the ratio falls back to 1, not to the value of a neighbouring
            // setting.
            EXPECT_EQ(adjuster.CanvasScalingRatio(), 1.0f) << label;
        }
        // The list is left sorted by ascending ratio.
        EXPECT_EQ(adjuster.m_settings.front().Name, "phone");
    }
    Adjusted empty;
    AspectRatioAdjuster& none = empty.Make({});
    EXPECT_FALSE(none.GetSettings(2400, 1080).has_value());
    EXPECT_EQ(none.CanvasScalingRatio(), 1.0f);
}

TEST(AspectRatioAdjusterTest, ScreensCreatedAfterItGetTheMatchFactorOnTheirScalers) {
    Adjusted a;
    // The size has to be set before Make, because the adjuster makes its choice while waking.
    a.world.Host().SetScreenSize(2400, 1080);
    kiln::CanvasScaler* before = nullptr;
    a.MakeScreen(before);
    AspectRatioAdjuster& adjuster = a.Make({{"phone", 1.5f, 0.75f}});  // chooses on waking
    EXPECT_EQ(adjuster.CanvasScalingRatio(), 0.75f);

    kiln::CanvasScaler* scaler = nullptr;
    QuarnScreenBase& screen = a.MakeScreen(scaler);
    // The test sends the event itself and runs no frame, so the factor must reach the scaler
    // during the call.
    EventRouter::Global().RouteEvent(QuarnUIEventCode::ScreenCreated, EventParameter(&screen));
    EXPECT_EQ(scaler->GetMatchWidthOrHeight(), 0.75f);
    EXPECT_EQ(before->GetMatchWidthOrHeight(), 0.0f);  // made before the adjuster subscribed

    // Gone, it no longer listens.
    kiln::CanvasScaler* later = nullptr;
    QuarnScreenBase& third = a.MakeScreen(later);
    // The router is global and outlives the object, so a subscription left behind would still be
    // called here. The adjuster reference is dead from this line on.
    a.world.GetEngine().DestroyImmediate(&adjuster.GetGameObject());
    EventRouter::Global().RouteEvent(QuarnUIEventCode::ScreenCreated, EventParameter(&third));
    EXPECT_EQ(later->GetMatchWidthOrHeight(), 0.0f);
}

// A padded element stretched over a root canvas; optionally with a scaler of 1080 reference height.
kiln::RectTransform& MakePadded(kiln::testing::TestWorld& world, bool scaler) {
    kiln::GameObject& root = world.GetEngine().CreateGameObject("canvas");
    root.AddComponent<kiln::Canvas>();
    if (scaler) {
        // On a 3840 x 2160 screen both axes give the same scale, 3840 / 1920 = 2160 / 1080 = 2, so
        // the result doesn't depend on the scaler's match factor.
        auto& s = root.AddComponent<kiln::CanvasScaler>();
        s.SetUiScaleMode(kiln::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        s.SetReferenceResolution({1920, 1080});
    }
    kiln::GameObject& object = world.GetEngine().CreateGameObject("padded", &root);
    kiln::RectTransform& rect = kiln::EnsureRectTransform(object);
    rect.Stretch();
    object.AddComponent<iPhoneXScreenPadding>();
    // Lets the padding run once, so that callers read finished offsets.
    world.RunFrame();
    return rect;
}

TEST(SafeAreaTest, PaddingInsetsByTheMarginsInCanvasUnits) {
    {
        kiln::testing::TestWorld world;
        kiln::RectTransform& rect = MakePadded(world, false);
        EXPECT_EQ(rect.GetOffsetMin(), (kiln::Vector2{0, 0}));
        EXPECT_EQ(rect.GetOffsetMax(), (kiln::Vector2{0, 0}));
    }
    // A 2160-high screen with a notch of 132 on the left, 60 on the right and 63 at the bottom;
    // the scaler's 1080 reference height halves every margin.
    kiln::testing::TestWorld world;
    world.Host().SetScreenSize(3840, 2160);
    // The rectangle is x, y, width, height with y counted from the bottom. The top margin is 2160
    // - 63 - 2097 = 0, which is why the upper offset stays 0 below.
    world.Host().SetSafeArea({132, 63, 3840 - 132 - 60, 2160 - 63});
    kiln::RectTransform& rect = MakePadded(world, true);
    EXPECT_FLOAT_EQ(rect.GetComponent<iPhoneXScreenPadding>()->CanvasReferenceScale(), 0.5f);
    EXPECT_FLOAT_EQ(rect.GetOffsetMin().x, 66.0f);
    EXPECT_FLOAT_EQ(rect.GetOffsetMin().y, 31.5f);
    // Offsets of the upper right corner point inwards when negative: 60 x 0.5 = 30 becomes -30.
    EXPECT_FLOAT_EQ(rect.GetOffsetMax().x, -30.0f);
    EXPECT_FLOAT_EQ(rect.GetOffsetMax().y, 0.0f);
}

TEST(SafeAreaTest, AFullscreenFillGrowsByTheBottomMarginOnce) {
    kiln::testing::TestWorld world;
    world.Host().SetScreenSize(1000, 2000);
    world.Host().SetSafeArea({0, 100, 1000, 1900});
    kiln::GameObject& root = world.GetEngine().CreateGameObject("canvas");
    root.AddComponent<kiln::Canvas>();
    kiln::GameObject& object = world.GetEngine().CreateGameObject("fill", &root);
    QuarnImage& image = object.AddComponent<QuarnImage>();
    image.SetType(kiln::Image::Type::Filled);
    image.SetFillAmount(0.5f);
    object.AddComponent<AdjustFullscreenFillToSafeAreaPosition>();
    // Several frames show that the margin is added once: 100 / 2000 = 0.05 gives 0.55, while
    // adding it per frame would reach 0.65.
    world.RunFrames(3);
    EXPECT_FLOAT_EQ(image.GetFillAmount(), 0.55f);
}

}  // namespace
}  // namespace pitlune
