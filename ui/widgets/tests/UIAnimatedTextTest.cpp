/*
 * Checks the repair of rich text whose closing tags lack an opening, and the life of an animated
 * message that drives two kinds of label on one object. The message is set, started, displayed in
 * full, and cleared when the component is disabled.
 */
#include "ui/widgets/UIAnimatedText.h"

#include "engine/testing/TestWorld.h"
#include "ui/widgets/QuarnText.h"
#include "ui/widgets/QuarnTextPro.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(UIAnimatedTextTest, FixClosedTagsPutsTheMissingOpeningsInFront) {
    struct Case {
        const char* text;
        const char* fixed;
    };
    // Each unmatched closing tag puts its opening before those already added, so "x</b></u>"
    // becomes "<u><b>x</b></u>" and stays properly nested. An opening colour tag needs a value and
    // gets #ffffff00.
    const Case cases[] = {
        {"bold</b> rest", "<b>bold</b> rest"},
        {"red</color> rest", "<color=#ffffff00>red</color> rest"},
        {"<b>fine</b>", "<b>fine</b>"},
        {"a</i>b</i>", "<i><i>a</i>b</i>"},
        {"x</b></u>", "<u><b>x</b></u>"},
        {"no tags", "no tags"},
        {"</1> digits are no name", "</1> digits are no name"},
    };
    for (const Case& c : cases) EXPECT_EQ(UIAnimatedText::FixClosedTags(c.text), c.fixed) << c.text;
}

TEST(UIAnimatedTextTest, ShowsTheFullTextInBothLabelsAndClearsThemWhenDisabled) {
    kiln::testing::TestWorld world;
    kiln::GameObject& object = world.GetEngine().CreateGameObject("Dialog");
    QuarnText& plain = object.AddComponent<QuarnText>();
    QuarnTextPro& pro = object.AddComponent<QuarnTextPro>();
    UIAnimatedText& animated = object.AddComponent<UIAnimatedText>();
    // Setting the text only stores it; the labels stay blank until the message is displayed.
    animated.UpdateText("Welcome!");
    EXPECT_EQ(plain.GetText(), "");
    animated.MessageStarted();
    EXPECT_TRUE(animated.IsAnimating());
    animated.Display();
    EXPECT_EQ(plain.GetText(), "Welcome!");
    EXPECT_EQ(pro.GetText(), "Welcome!");
    // Disabling in the middle of a message also ends the animation, so it cannot be left marked as
    // running.
    animated.SetEnabled(false);
    EXPECT_EQ(pro.GetText(), "");
    EXPECT_FALSE(animated.IsAnimating());
}

}  // namespace
}  // namespace pitlune
