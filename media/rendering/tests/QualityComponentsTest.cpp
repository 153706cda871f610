// Components that follow the quality level: objects kept from a minimum level up, and the
// post-processing profile by level.

#include "media/rendering/QualityComponents.h"

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/QualitySettings.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(QualityComponentsTest, ObjectsBelowTheirMinimumLevelSwitchOffAndVolumesTakeTheirLevelsProfile) {
    struct Row {
        int32_t level;
        bool kept;           // an object needing level 2
        const char* profile;  // the volume's profile afterwards
    };
    const Row rows[] = {{0, false, "low"}, {1, false, "medium"}, {2, true, "high"}, {3, true, "very high"}, {4, true, "designed"}};
    for (const Row& row : rows) {
        kiln::HeadlessHost host;
        kiln::Engine& engine = host.GetEngine();
        kiln::QualitySettings::Of(engine).SetQualityLevel(row.level);
        // Built inactive so the designers' value is in place when it wakes.
        kiln::GameObject& prop = engine.CreateGameObject("prop");
        prop.SetActive(false);
        prop.AddComponent<DeactivateOnLowPower>().m_minimumPower = 2;
        prop.SetActive(true);
        EXPECT_EQ(prop.IsActiveSelf(), row.kept) << row.level;

        kiln::GameObject& post = engine.CreateGameObject("post");
        post.SetActive(false);
        auto& volume = post.AddComponent<PostProcessVolume>();
        volume.sharedProfile = std::make_shared<PostProcessProfile>(PostProcessProfile{"designed"});
        auto& settings = post.AddComponent<PostProcessVolumeQualitySettings>();
        settings.m_volumeProfileLow = std::make_shared<PostProcessProfile>(PostProcessProfile{"low"});
        settings.m_volumeProfileMedium = std::make_shared<PostProcessProfile>(PostProcessProfile{"medium"});
        settings.m_volumeProfileHigh = std::make_shared<PostProcessProfile>(PostProcessProfile{"high"});
        settings.m_volumeProfileVeryHigh = std::make_shared<PostProcessProfile>(PostProcessProfile{"very high"});
        post.SetActive(true);
        EXPECT_EQ(volume.sharedProfile->name, row.profile) << row.level;
    }
    // Without a volume on its object the settings do nothing.
    kiln::HeadlessHost host;
    kiln::GameObject& bare = host.GetEngine().CreateGameObject("bare");
    bare.AddComponent<PostProcessVolumeQualitySettings>();
    EXPECT_EQ(bare.GetComponent<PostProcessVolume>(), nullptr);
}

}  // namespace
}  // namespace pitlune
