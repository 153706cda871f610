/*
 * Checks how script text is read into steps, without running an app. A good script gives one step
 * per action, each with its line number; a bad one gives an error and no steps.
 */
#include "debug/race/platform_test_app/TestScript.h"

#include <gtest/gtest.h>

namespace QuarnPlatform {
namespace {

TEST(TestScript, ReadsEveryVerbWithItsArguments) {
    const auto result = ReadTestScript(
        "# boot\n"
        "toggle Boot/Amplitude off\n"
        "\n"
        "press Boot/Start\r\n"
        "choose QuarnPlatform/Viewport/Social/Provider k_eApple\n"
        "type Analytics/EventName  Hello world \n"
        "type Analytics/EventName\n"
        "wait 1.5");
    ASSERT_FALSE(result.error) << *result.error;
    ASSERT_EQ(result.steps.size(), 6u);
    EXPECT_EQ(result.steps[0].verb, ScriptVerb::Toggle);
    EXPECT_FALSE(result.steps[0].on);
    EXPECT_EQ(result.steps[0].line, 2u);
    // This line ends in a carriage return as well, which must not become part of the path.
    EXPECT_EQ(result.steps[1].path, "Boot/Start");
    EXPECT_EQ(result.steps[2].argument, "k_eApple");
    EXPECT_EQ(result.steps[3].argument, "Hello world");  // the rest of the line, trimmed
    EXPECT_EQ(result.steps[4].argument, "");             // typing nothing is allowed
    EXPECT_EQ(result.steps[5].verb, ScriptVerb::Wait);
    EXPECT_DOUBLE_EQ(result.steps[5].seconds, 1.5);
}

TEST(TestScript, RefusesMalformedLinesNamingTheLine) {
    // The wait rows cover a missing number, a negative one, a huge one, one that is not a number
    // and one with a unit behind it.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"click Boot/Start", "line 1: unknown step 'click'"},
        {"press\n", "line 1: a control path is missing"},
        {"press Boot/Start\npress /Boot", "line 2: a control path is missing"},
        {"press Boot//Start", "a control path is missing or malformed"},
        {"press Boot/Start now", "press takes only a path"},
        {"toggle Boot/KDP yes", "toggle takes on or off"},
        {"choose Social/Provider", "choose takes an option"},
        {"wait", "wait takes a number"},
        {"wait -1", "wait takes a number"},
        {"wait 1e9", "wait takes a number"},
        {"wait nan", "wait takes a number"},
        {"wait 2s", "wait takes a number"},
    };
    for (const auto& c : cases) {
        const auto result = ReadTestScript(c.text);
        ASSERT_TRUE(result.error) << c.text;
        // Looks for a part of the message, so a row may leave out the line prefix.
        EXPECT_NE(result.error->find(c.error), std::string::npos) << c.text << " gave " << *result.error;
        // Holds for the third row too: its first line is good, yet that step is not handed out.
        EXPECT_TRUE(result.steps.empty()) << c.text;
    }
}

TEST(TestScript, EmptyAndCommentOnlyScriptsHaveNoSteps) {
    // The last text has a line of spaces only, which counts as blank.
    for (const char* text : {"", "\n\n", "# nothing\n   \n"}) {
        const auto result = ReadTestScript(text);
        EXPECT_FALSE(result.error) << text;
        EXPECT_TRUE(result.steps.empty()) << text;
    }
}

}  // namespace
}  // namespace QuarnPlatform
