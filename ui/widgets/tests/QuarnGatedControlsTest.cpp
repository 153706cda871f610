/*
 * Checks that a tap on the gated dropdown and the gated input field takes effect only when the
 * input gate lets it through. A table of small functions lets one test body add, query and reset
 * either control, and a second test follows typed text into the field after a refused and an
 * accepted tap.
 */
#include "ui/widgets/QuarnGatedControls.h"

#include "ui/core/GestureController.h"
#include "ui/widgets/tests/QuarnButtonKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace pitlune {
namespace {

using widgettest::ButtonWorld;

constexpr kiln::Vector2 kCentre{150, 150};

// A tap on the gated dropdown or input field: refused during a screen load and within the
// gate's pause after another control's press; accepted otherwise.
struct GatedCase {
    const char* name;
    // Hands back a reference to the component just added. The lambdas spell out that return type,
    // because a deduced one would return the control by value.
    std::function<kiln::Selectable&(kiln::GameObject&)> add;
    // The casts in these functions are unchecked, so they are valid only for the control that the
    // same row's add created.
    std::function<bool(kiln::Selectable&)> engaged;  // list open / editing
    std::function<void(kiln::Selectable&)> reset;
};

TEST(QuarnGatedControlsTest, ATapPassesTheInputGateFirst) {
    const GatedCase cases[] = {
        {"dropdown",
         [](kiln::GameObject& o) -> kiln::Selectable& {
             auto& d = o.AddComponent<QuarnDropdown>();
             d.AddOptions({"A", "B"});
             return d;
         },
         [](kiln::Selectable& s) { return static_cast<QuarnDropdown&>(s).IsExpanded(); },
         [](kiln::Selectable& s) { static_cast<QuarnDropdown&>(s).Hide(); }},
        {"input field", [](kiln::GameObject& o) -> kiln::Selectable& { return o.AddComponent<QuarnInputField>(); },
         [](kiln::Selectable& s) { return static_cast<QuarnInputField&>(s).IsFocused(); },
         [](kiln::Selectable& s) { static_cast<QuarnInputField&>(s).DeactivateInputField(); }},
    };
    for (const GatedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonWorld w;
        kiln::GameObject& object = w.MakeTarget(c.name, {100, 100, 100, 100});
        kiln::Selectable& control = c.add(object);
        object.SetActive(true);

        GestureController::SetWaitingForScreens(true);
        w.Tap(kCentre);
        EXPECT_FALSE(c.engaged(control)) << "during a screen load";
        GestureController::SetWaitingForScreens(false);

        // Outlasts the gate's pause, so the claim on the next line can succeed.
        w.RunFor(0.3);
        // Claims the gate as another control would, so the tap that follows falls inside the new
        // pause.
        ASSERT_TRUE(GestureController::CanPressButton(0, false));  // another control's press
        w.Tap(kCentre);
        EXPECT_FALSE(c.engaged(control)) << "inside the pause after another press";

        // Lets that pause run out. The same tap, on the same control, must now open the list or
        // start editing.
        w.RunFor(0.3);
        w.Tap(kCentre);
        EXPECT_TRUE(c.engaged(control));
        // Closes the list or ends the editing before this row's world is destroyed.
        c.reset(control);
    }
}

// A refused tap must not give the field the keyboard either, so text typed afterwards has to go
// nowhere.
TEST(QuarnGatedControlsTest, ARefusedTapOnTheInputFieldTakesNoTypedText) {
    ButtonWorld w;
    kiln::GameObject& object = w.MakeTarget("field", {100, 100, 100, 100});
    auto& field = object.AddComponent<QuarnInputField>();
    object.SetActive(true);
    GestureController::SetWaitingForScreens(true);
    w.Tap(kCentre);
    w.Engine().GetInput().TypeText("hi");
    // The typed text is handled during a frame, so the field is read after one has run.
    w.Frame();
    EXPECT_EQ(field.GetText(), "");
    GestureController::SetWaitingForScreens(false);
    w.RunFor(0.3);
    w.Tap(kCentre);
    w.Engine().GetInput().TypeText("hi");
    w.Frame();
    // Exactly one "hi": the text typed after the refused tap was dropped and not kept until the
    // field got focus.
    EXPECT_EQ(field.GetText(), "hi");
}

}  // namespace
}  // namespace pitlune
