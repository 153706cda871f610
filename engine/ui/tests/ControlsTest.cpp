/*
 * Drives the UI controls through a headless engine: simulated mouse, touch and typed input is fed
 * in, a frame is run, and the control's value, its events and the graphics linked to it are
 * checked. A shared scene supplies the event system and the canvas that carry the input to a
 * control. The controls are built in code and given one frame before the first input reaches them.
 */
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/tests/UiTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiln {
namespace {

using testkit::MakeCanvas;
using testkit::MakeImage;

struct Scene {
    // Members initialise in declaration order: the host has to exist before engine can refer into
    // it, and the canvas initialiser already uses engine. Reordering these three would read an
    // unbound reference.
    HeadlessHost host;
    Engine& engine = host.GetEngine();
    Canvas& canvas = [this]() -> Canvas& {
        engine.CreateGameObject("events").AddComponent<EventSystem>();
        return MakeCanvas(engine, "canvas", 0);
    }();

    void Tap(Vector2 at) {
        engine.GetInput().SetMousePosition(at);
        engine.GetInput().PressMouseButton(0);
        // The press gets a frame of its own, so the release below arrives as a separate event in
        // the next one.
        host.RunFrames(1, 30);
        engine.GetInput().ReleaseMouseButton(0);
        host.RunFrames(1, 30);
    }
    void Touch(Vector2 at, TouchPhase phase) {
        // The leading 1 stays the same from call to call, so Began, Moved and Ended calls in a row
        // read as one finger's gesture.
        engine.GetInput().SetTouches({{1, at, {}, phase}});
        host.RunFrames(1, 30);
    }
};

TEST(ToggleTest, ClicksFlipAndAGroupKeepsOneOn) {
    Scene scene;
    GameObject& groupObject = scene.engine.CreateGameObject("group", &scene.canvas.GetGameObject());
    EnsureRectTransform(groupObject).Stretch();
    ToggleGroup& group = groupObject.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i) {
        Image& image = MakeImage(groupObject, ("t" + std::to_string(i)).c_str(), {100.0f * static_cast<float>(i), 0, 80, 80});
        Toggle& toggle = image.GetGameObject().AddComponent<Toggle>();
        // Toggle 0 starts on. Its listener is added further down, so the log holds just what the
        // taps cause.
        toggle.SetIsOnWithoutNotify(i == 0);
        toggle.SetGroup(&group);
        // The index is captured by value because the loop variable is gone by the time a tap calls
        // the listener.
        toggle.onValueChanged.AddListener([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(&toggle);
    }
    scene.host.RunFrames(1, 30);
    // Toggle i spans x from 100 * i to 100 * i + 80, so x = 140 hits toggle 1 and x = 240 hits
    // toggle 2. The group turns the old toggle off before the new one reports itself on, hence
    // "0-" ahead of "1+".
    scene.Tap({140, 40});
    EXPECT_EQ(log, (std::vector<std::string>{"0-", "1+"}));
    EXPECT_TRUE(toggles[1]->GetIsOn());
    // The group's last toggle on stays on; with switching off allowed it goes off.
    log.clear();
    scene.Tap({140, 40});
    EXPECT_TRUE(toggles[1]->GetIsOn());
    EXPECT_TRUE(log.empty());
    group.SetAllowSwitchOff(true);
    scene.Tap({140, 40});
    EXPECT_FALSE(group.AnyTogglesOn());
    // Not interactable: nothing changes.
    toggles[2]->SetInteractable(false);
    scene.Tap({240, 40});
    EXPECT_FALSE(toggles[2]->GetIsOn());
}

TEST(SliderTest, PressJumpsDragFollowsAndWholeNumbersRound) {
    Scene scene;
    Image& track = MakeImage(scene.canvas.GetGameObject(), "slider", {0, 0, 200, 20});
    Slider& slider = track.GetGameObject().AddComponent<Slider>();
    Image& fill = MakeImage(track.GetGameObject(), "fill", {0, 0, 0, 20});
    slider.SetFillRect(&fill.GetRectTransform());
    slider.SetMaxValue(10.0f);
    slider.SetWholeNumbers(true);
    std::vector<float> values;
    slider.onValueChanged.AddListener([&](float v) { values.push_back(v); });
    scene.host.RunFrames(1, 30);
    scene.Touch({50, 10}, TouchPhase::Began);
    EXPECT_FLOAT_EQ(slider.GetValue(), 3.0f);  // 2.5 rounds to even
    scene.Touch({70, 10}, TouchPhase::Moved);
    scene.Touch({150, 10}, TouchPhase::Moved);
    scene.Touch({150, 10}, TouchPhase::Ended);
    // The pointer at 150 of 200 px asks for 7.5 of 10, which whole numbers turn into 8. The fill's
    // right anchor follows the stored value, 8 / 10 = 0.8, and not the pointer's 0.75.
    EXPECT_FLOAT_EQ(slider.GetValue(), 8.0f);
    EXPECT_FLOAT_EQ(fill.GetRectTransform().GetAnchorMax().x, 0.8f);
    EXPECT_EQ(values.front(), 3.0f);
    // A value set from code is clamped to the range as well: 42 becomes the maximum, 10.
    slider.SetValue(42.0f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 10.0f);
}

TEST(InputFieldTest, TypedTextIsValidatedLimitedAndShownUnparsed) {
    Scene scene;
    Image& box = MakeImage(scene.canvas.GetGameObject(), "field", {0, 0, 300, 40});
    InputField& field = box.GetGameObject().AddComponent<InputField>();
    GameObject& labelObject = scene.engine.CreateGameObject("text", &box.GetGameObject());
    RichTextLabel& label = labelObject.AddComponent<RichTextLabel>();
    field.SetTextComponent(&label);
    field.SetCharacterLimit(8);
    // Returning 0 refuses the character; any other return value is what gets inserted.
    field.onValidateInput = [](const std::string&, int, char32_t c) -> char32_t { return c == U'*' ? 0 : c; };
    std::vector<std::string> submitted;
    field.onSubmit.AddListener([&](const std::string& text) { submitted.push_back(text); });
    scene.host.RunFrames(1, 30);
    scene.engine.GetInput().TypeText("ignored");  // not focused yet
    scene.host.RunFrames(1, 30);
    EXPECT_EQ(field.GetText(), "");
    scene.Tap({20, 20});
    ASSERT_TRUE(field.IsFocused());
    scene.engine.GetInput().TypeText("<b>*x</b>\xF0\x9F\x98\x80");
    scene.host.RunFrames(1, 30);
    // "*" refused; 8 UTF-16 units fill up at "<b>x</b>", the emoji (two units) does not fit.
    EXPECT_EQ(field.GetText(), "<b>x</b>");
    // Rich text is off on the label, so tags the user types appear as plain characters instead of
    // acting as markup.
    EXPECT_FALSE(label.GetRichText());
    EXPECT_EQ(label.GetParsedText(), "<b>x</b>");
    // The two backspaces take ">" and "b" off the end, leaving "<b>x</". The newline submits that
    // text and ends the editing; it is not inserted.
    scene.engine.GetInput().TypeText("\b\b\n");
    scene.host.RunFrames(1, 30);
    EXPECT_EQ(submitted, (std::vector<std::string>{"<b>x</"}));
    EXPECT_FALSE(field.IsFocused());

    struct Case {
        InputField::CharacterValidation validation;
        const char* typed;
        const char* kept;
    };
    // Characters are judged one by one against what was kept so far. The integer rule takes a
    // minus at the start but not after "12", the decimal rule one point, the e-mail rule one "@",
    // and the name rule drops a leading or doubled space.
    const Case cases[] = {
        {InputField::CharacterValidation::Integer, "-12-3a", "-123"},
        {InputField::CharacterValidation::Decimal, "1.2.3", "1.23"},
        {InputField::CharacterValidation::Alphanumeric, "ab c_1", "abc1"},
        {InputField::CharacterValidation::EmailAddress, "a@b@c.d", "a@bc.d"},
        {InputField::CharacterValidation::Name, " Jo  Ann", "Jo Ann"},
    };
    // Zero lifts the limit, and without the callback the built-in validation is the one filter
    // left.
    field.SetCharacterLimit(0);
    field.onValidateInput = nullptr;
    for (const Case& c : cases) {
        field.SetCharacterValidation(c.validation);
        field.SetText("");
        field.SetText(c.typed);
        EXPECT_EQ(field.GetText(), c.kept) << c.typed;
    }
}

TEST(DropdownTest, ChoosingAnOptionSetsTheValueAndCloses) {
    Scene scene;
    Image& box = MakeImage(scene.canvas.GetGameObject(), "dropdown", {0, 400, 200, 40});
    Dropdown& dropdown = box.GetGameObject().AddComponent<Dropdown>();
    GameObject& captionObject = scene.engine.CreateGameObject("caption", &box.GetGameObject());
    RichTextLabel& caption = captionObject.AddComponent<RichTextLabel>();
    dropdown.SetCaptionText(&caption);
    dropdown.AddOptions({"Easy", "Medium", "Hard"});
    std::vector<int> chosen;
    dropdown.onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
    scene.host.RunFrames(1, 30);
    EXPECT_EQ(caption.GetText(), "Easy");
    scene.Tap({100, 420});
    ASSERT_TRUE(dropdown.IsExpanded());
    // Asserted before the rows are indexed, since an empty list would make the next line read out
    // of bounds.
    ASSERT_EQ(dropdown.GetItemToggles().size(), 3u);
    EXPECT_TRUE(dropdown.GetItemToggles()[0]->GetIsOn());
    // Rows hang below the dropdown: the third is 80 to 120 px below its bottom edge.
    scene.Tap({100, 400 - 100});
    EXPECT_FALSE(dropdown.IsExpanded());
    // Options count from 0, so "Hard" is 2.
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    EXPECT_EQ(caption.GetText(), "Hard");
    // An index past the end is clamped to the last option: 7 becomes 2.
    dropdown.SetValue(7);
    EXPECT_EQ(dropdown.GetValue(), 2);
}

}  // namespace
}  // namespace kiln
