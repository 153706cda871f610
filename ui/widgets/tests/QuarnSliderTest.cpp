/*
 * Drags sliders with a simulated finger and checks when and in what format the value is written to
 * an attached label. SliderScene supplies the event system, the canvas and tracks 200 units wide
 * starting at x = 0, so a touch at x selects x / 200 of the range. A gesture is a chain of Touch
 * calls from Began through Moved to Ended, each running one frame.
 */
#include "ui/widgets/QuarnSlider.h"

#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// The order of the members matters: engine refers into world, and the canvas initialiser uses
// engine. Members are initialised in declaration order, so moving one up would use another before
// it exists.
struct SliderScene {
    kiln::testing::TestWorld world;
    kiln::Engine& engine = world.GetEngine();
    kiln::GameObject& canvas = [this]() -> kiln::GameObject& {
        // The event system has to exist for touches to be delivered to the sliders.
        engine.CreateGameObject("events").AddComponent<kiln::EventSystem>();
        kiln::GameObject& object = engine.CreateGameObject("Canvas");
        object.AddComponent<kiln::Canvas>();
        return object;
    }();

    QuarnSlider& Slider(bool wholeNumbers, float maxValue) {
        kiln::GameObject& object = engine.CreateGameObject("Slider", &canvas);
        // Kept inactive until the range and rounding are set, so the slider wakes with its final
        // settings.
        object.SetActive(false);
        kiln::Image& track = object.AddComponent<kiln::Image>();
        track.GetRectTransform().SetLayout({0, 0}, {0, 0}, {0, 0}, {200, 20}, {0, 0});
        QuarnSlider& slider = object.AddComponent<QuarnSlider>();
        slider.SetMaxValue(maxValue);
        slider.SetWholeNumbers(wholeNumbers);
        object.SetActive(true);
        return slider;
    }
    void Touch(kiln::Vector2 at, kiln::TouchPhase phase) {
        // The id is always 1, so successive calls describe one finger. Only one gesture can be in
        // progress at a time.
        engine.GetInput().SetTouches({{1, at, {}, phase}});
        world.RunFrame();
    }
};

TEST(QuarnSliderTest, TheLabelChangesOnlyDuringADrag) {
    SliderScene scene;
    QuarnSlider& whole = scene.Slider(true, 10.0f);
    kiln::GameObject& labelObject = scene.engine.CreateGameObject("Value", &scene.canvas);
    QuarnText& label = labelObject.AddComponent<QuarnText>();
    label.SetText("-");
    whole.SetText(&label);
    // The label stands 5 units right of the slider over its full height.
    EXPECT_EQ(labelObject.GetParent(), &whole.GetGameObject());
    EXPECT_EQ(label.GetRectTransform().GetAnchorMin(), (kiln::Vector2{1, 0}));
    EXPECT_EQ(label.GetRectTransform().GetAnchorMax(), (kiln::Vector2{1, 1}));
    EXPECT_EQ(label.GetRectTransform().GetAnchoredPosition(), (kiln::Vector2{5, 0}));
    EXPECT_EQ(label.GetAlignment(), kiln::TextAnchor::MiddleLeft);
    scene.world.RunFrame();

    whole.SetValue(4.0f);  // by code: label unchanged
    EXPECT_EQ(label.GetText(), "-");
    // 60 / 200 of a range of 10 gives 3.
    scene.Touch({60, 10}, kiln::TouchPhase::Began);  // a press jumps the value, not the label
    EXPECT_FLOAT_EQ(whole.GetValue(), 3.0f);
    EXPECT_EQ(label.GetText(), "-");
    scene.Touch({62, 10}, kiln::TouchPhase::Moved);  // the drag begins after the threshold
    // 61 / 200 * 10 = 3.05, which rounds to the 3 already held. The label still changes from "-"
    // to "3", so it is the drag that writes it, not a change of value.
    scene.Touch({61, 10}, kiln::TouchPhase::Moved);
    EXPECT_EQ(label.GetText(), "3");
    scene.Touch({61, 10}, kiln::TouchPhase::Ended);

    // A float slider with a rich-text label shows two decimals.
    QuarnSlider& fraction = scene.Slider(false, 1.0f);
    // Moves the second track up to y 100 to 120, so that touches at y = 110 reach it and not the
    // first slider.
    fraction.GetGameObject().GetComponent<kiln::RectTransform>()->SetAnchoredPosition({0, 100});
    kiln::GameObject& proObject = scene.engine.CreateGameObject("ProValue", &scene.canvas);
    QuarnTextPro& pro = proObject.AddComponent<QuarnTextPro>();
    fraction.SetText(&pro);
    EXPECT_TRUE(fraction.HasTextPro());
    EXPECT_FALSE(fraction.HasText());
    EXPECT_EQ(pro.GetAlignment(), kiln::TextAlignmentOptions::MidlineLeft);
    scene.world.RunFrame();
    scene.Touch({100, 110}, kiln::TouchPhase::Began);
    scene.Touch({101, 110}, kiln::TouchPhase::Moved);
    // Back at x = 100, the middle of the track: 100 / 200 of a range of 1 is 0.5, shown as "0.50".
    scene.Touch({100, 110}, kiln::TouchPhase::Moved);
    EXPECT_EQ(pro.GetText(), "0.50");
    scene.Touch({100, 110}, kiln::TouchPhase::Ended);
}

TEST(QuarnSliderTest, PrecisionFormats) {
    SliderScene scene;
    QuarnSlider& slider = scene.Slider(false, 10.0f);
    EXPECT_EQ(slider.Precision(), "#0.00");
    // The number of decimals stops at four, so a precision of 7 gives the same format as 4 would.
    // Zero drops the decimal point altogether.
    const std::pair<int, const char*> cases[] = {{0, "0"}, {1, "#0.0"}, {2, "#0.00"}, {3, "#0.000"}, {7, "#0.0000"}};
    for (const auto& [precision, format] : cases) {
        slider.SetPrecision(precision);
        EXPECT_EQ(slider.Precision(), format);
    }
    // A whole-number slider formats without decimals although no precision was set on it, whereas
    // the float slider above starts with two.
    EXPECT_EQ(scene.Slider(true, 5.0f).Precision(), "0");
}

}  // namespace
}  // namespace pitlune
