/*
 * Checks the race's hotkeys at two levels: single entries, which turn the polled key state into
 * press and release callbacks and format their own description, and the registry, which lists them
 * in order. Input is a plain object that the tests fill by hand, and nothing fires until an entry
 * is updated with it.
 */
#include "race/live/DebugRaceHotkeys.h"

#include <gtest/gtest.h>

namespace QZSimulation {
namespace {

using kiln::KeyCode;

// The registry offers no public way to add an entry; the race's own tools would derive.
class FilledHotkeys : public DebugRaceHotkeys {
public:
    using DebugRaceHotkeys::Add;
};

TEST(DebugRaceHotkeysTest, ANewRegistryListsNothing) {
    EXPECT_TRUE(DebugRaceHotkeys().GetHotkeyListDescriptions().empty());
}

TEST(DebugRaceHotkeysTest, DescriptionsUseTheKeyNameWithoutAlpha) {
    // Digit keys drop the "Alpha" prefix, so Alpha1 reads "1". An empty description also drops the
    // colon.
    const std::tuple<KeyCode, const char*, const char*> cases[] = {
        {KeyCode::Alpha1, "Pause", "1: Pause"}, {KeyCode::Alpha1, "", "1"},       {KeyCode::Space, "Play", "Space: Play"},
        {KeyCode::F5, "", "F5"},                {KeyCode::Q, "Quit", "Q: Quit"},  {KeyCode::Mouse1, "", "Mouse1"},
        {KeyCode::LeftArrow, "", "LeftArrow"},
    };
    for (const auto& [key, description, line] : cases) {
        DebugRaceHotkeys::HotKeyEntry entry(key, {}, {}, description, 0);
        EXPECT_EQ(entry.GetDescriptionString(), line);
    }
    // A code without a name falls back to its number.
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(400)), "400");
}

TEST(DebugRaceHotkeysTest, AHeldKeyPressesOnceAndReleasesOnce) {
    int presses = 0, releases = 0;
    DebugRaceHotkeys::HotKeyEntry entry(KeyCode::P, [&] { ++presses; }, [&] { ++releases; }, "Pause", 0);
    kiln::Input input;
    input.PressKey(KeyCode::P);
    // The key stays down over three polls, and only the change from up to down counts.
    for (int poll = 0; poll < 3; ++poll) entry.Update(input);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 0);
    input.ReleaseKey(KeyCode::P);
    entry.Update(input);
    entry.Update(input);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
}

TEST(DebugRaceHotkeysTest, AReleaseWithoutAPressActionStillFires) {
    int releases = 0;
    DebugRaceHotkeys::HotKeyEntry entry(KeyCode::R, {}, [&] { ++releases; }, "", 0);
    kiln::Input input;
    // A poll with the key up from the start must not count as a release.
    entry.Update(input);
    input.PressKey(KeyCode::R);
    entry.Update(input);
    input.ReleaseKey(KeyCode::R);
    entry.Update(input);
    EXPECT_EQ(releases, 1);
}

TEST(DebugRaceHotkeysTest, EntriesAreListedByUpdateOrderThenKeyCode) {
    FilledHotkeys hotkeys;
    hotkeys.Add({KeyCode::B, {}, {}, "second", 1});
    hotkeys.Add({KeyCode::Alpha2, {}, {}, "first", 0});
    hotkeys.Add({KeyCode::A, {}, {}, "also second", 1});
    // Update order 0 comes first although it was added second; within order 1, A precedes B by key
    // code, whatever the order of adding.
    EXPECT_EQ(hotkeys.GetHotkeyListDescriptions(), (std::vector<std::string>{"2: first", "A: also second", "B: second"}));
}

}  // namespace
}  // namespace QZSimulation
