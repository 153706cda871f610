// The settings popup's speaker icons, speaker taps and panel mode.
#include "features/home/settings/SettingsRules.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(SettingsRules, SpeakerLevelsAtTheirBounds) {
    struct Case { float v; const char* want; };
    const Case cases[] = {{-0.1f, "IsMuted"}, {0.0f, "IsMuted"}, {0.01f, "IsSpeakerLevel0"},
                          {0.25f, "IsSpeakerLevel0"}, {0.2501f, "IsSpeakerLevel1"}, {0.5f, "IsSpeakerLevel1"},
                          {0.75f, "IsSpeakerLevel2"}, {0.7501f, "IsSpeakerLevel3"}, {1.0f, "IsSpeakerLevel3"}};
    for (const auto& c : cases) EXPECT_EQ(SpeakerAnimatorBool(SpeakerLevelOf(c.v)), c.want) << c.v;
}

TEST(SettingsRules, SpeakerTapAndMode) {
    EXPECT_EQ(SpeakerTapValue(0.0f), 1.0f);
    EXPECT_EQ(SpeakerTapValue(0.3f), 0.0f);
    EXPECT_EQ(SettingsModeFor(true), SettingsMode::ThreeTabs);
    EXPECT_EQ(SettingsModeFor(false), SettingsMode::TwoTabs);
}

}  // namespace
}  // namespace pitlune
