/*
 * Checks the feature flags section over a real flags manager holding three flags. The rows for
 * flag states come from that manager, while the saved cache rows come from the fixture's own
 * vector. Clearing the cache therefore empties the vector and leaves the manager's values alone.
 */
#include "debug/race/progression/DebugFeatureFlags.h"

#include "debug/meta/progression/testing/SectionRig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pitlune::testing {
namespace {

FeatureFlagInfoDTO Flag(FeatureFlagKey key, bool value) {
    FeatureFlagInfoDTO dto;
    dto.key = static_cast<int32_t>(key);
    dto.defaultValue = value;
    return dto;
}

class DebugFeatureFlagsTest : public ::testing::Test {
protected:
    DebugFeatureFlagsTest()
        : manager({Flag(FeatureFlagKey::ClubsEnabled, true), Flag(FeatureFlagKey::SpinnersEnabled, false),
                   Flag(FeatureFlagKey::WebStoreEnabled, true)},
                  nullptr) {
        // The manager supplies the base callbacks; the two below replace its save data and cache
        // clearing, so they must be assigned after this line.
        DebugFeatureFlagsServices s = FeatureFlagServicesOf(manager);
        s.saveData = [this] { return saved; };
        s.clearCache = [this] {
            ++cleared;
            saved.clear();
        };
        section = std::make_unique<DebugFeatureFlags>(rig.gui, s);
        rig.Open(*section);
    }

    // Declared ahead of the section, so it is still alive when the section is destroyed.
    FeatureFlagsManager manager;
    std::vector<FeatureFlagSaveData> saved;
    int cleared = 0;
    SectionRig rig;
    std::unique_ptr<DebugFeatureFlags> section;
};

TEST_F(DebugFeatureFlagsTest, OneDisplayOnlyRowPerFlagThenTheCache) {
    saved = {{FeatureFlagKey::WebStoreEnabled, true, std::string("ab-7")}, {FeatureFlagKey::SpinnersEnabled, false, std::nullopt}};
    const auto buttons = rig.Captions("button");
    const auto title = std::find(buttons.begin(), buttons.end(), "Feature Flags");
    ASSERT_NE(title, buttons.end());
    // Takes just the captions between the section's title and the panel's closing button. The
    // comparison is exact, so an added row or a changed order fails it.
    EXPECT_EQ(std::vector<std::string>(title + 1, std::find(title, buttons.end(), "Close Debug")),
              (std::vector<std::string>{"SpinnersEnabled: Off", "ClubsEnabled: On", "WebStoreEnabled: On",
                                        "Clear Feature Flag Cache"}));
    EXPECT_TRUE(rig.Has("WebStoreEnabled - True - ab-7"));
    // A saved flag without a test id keeps the trailing separator, with nothing after it.
    EXPECT_TRUE(rig.Has("SpinnersEnabled - False - "));
    EXPECT_TRUE(rig.Has("TestID: "));
    // A press on a flag's row changes nothing.
    ASSERT_TRUE(rig.Press("SpinnersEnabled: Off"));
    EXPECT_FALSE(manager.IsFeatureEnabled(FeatureFlagKey::SpinnersEnabled));
    EXPECT_TRUE(rig.Has("SpinnersEnabled: Off"));
    ASSERT_TRUE(rig.Press("Clear Feature Flag Cache"));
    EXPECT_EQ(cleared, 1);
    EXPECT_FALSE(rig.Has("WebStoreEnabled - True - ab-7"));
}

}  // namespace
}  // namespace pitlune::testing
