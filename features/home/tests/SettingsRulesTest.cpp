// The settings popup's speaker icons, speaker taps, panel mode and consent blocks.
#include "features/home/settings/SettingsRules.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(SettingsRules, SpeakerLevelsAtTheirBounds) {
    struct Case { float v; const char* want; };
    // Each upper bound belongs to the lower level: 0.25 is still level 0 while 0.2501 is level 1,
    // and 0.75 is level 2. Zero and below count as muted, and the smallest step above zero already
    // shows a speaker.
    const Case cases[] = {{-0.1f, "IsMuted"}, {0.0f, "IsMuted"}, {0.01f, "IsSpeakerLevel0"},
                          {0.25f, "IsSpeakerLevel0"}, {0.2501f, "IsSpeakerLevel1"}, {0.5f, "IsSpeakerLevel1"},
                          {0.75f, "IsSpeakerLevel2"}, {0.7501f, "IsSpeakerLevel3"}, {1.0f, "IsSpeakerLevel3"}};
    for (const auto& c : cases) EXPECT_EQ(SpeakerAnimatorBool(SpeakerLevelOf(c.v)), c.want) << c.v;
}

TEST(SettingsRules, SpeakerTapAndMode) {
    // A tap on a muted speaker goes to full volume, and a tap on an audible one goes to 0 whatever
    // its level.
    EXPECT_EQ(SpeakerTapValue(0.0f), 1.0f);
    EXPECT_EQ(SpeakerTapValue(0.3f), 0.0f);
    EXPECT_EQ(SettingsModeFor(true), SettingsMode::ThreeTabs);
    EXPECT_EQ(SettingsModeFor(false), SettingsMode::TwoTabs);
}

TEST(SettingsRules, ConsentBlockOfTheAgeGroupOnlyWhileTheConsentPlatformMayShow) {
    struct Case {
        bool showable;
        int32_t group;
        bool tracking;
        ConsentBlocks want;
    };
    // Groups 0, 1 and 2 each show their own block, and group 3 shows the last. Tracking adds the
    // fourth block for group 2 and changes nothing in the other groups' rows. An unknown group of
    // -1 shows none, and neither does any row that is not showable.
    const Case cases[] = {
        {true, 0, true, {true, false, false, false, false}},
        {true, 1, true, {false, true, false, false, false}},
        {true, 2, false, {false, false, true, false, false}},
        {true, 2, true, {false, false, true, true, false}},
        {true, 3, true, {false, false, false, false, true}},
        {true, -1, true, {}},
        {false, 2, true, {}},
        {false, 3, false, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConsentBlocksFor(c.showable, c.group, c.tracking), c.want) << c.showable << " " << c.group << " " << c.tracking;
    }
}

}  // namespace
}  // namespace pitlune
