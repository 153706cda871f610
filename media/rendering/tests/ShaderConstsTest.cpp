// The race scene's shader values on the virtual clock: weather ramps, wetness following,
// camera switches and the race's end.

#include "media/rendering/ShaderConsts.h"

#include "engine/Material.h"
#include "engine/QualitySettings.h"
#include "engine/RenderSettings.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using pitlune::WeatherType;

// One instance on its own world, driven by calling Update directly. The world is declared first
// because consts is built from its engine.
struct Scene {
    kiln::testing::TestWorld world;
    ShaderConsts consts{world.GetEngine()};
    float wetness = 0.0f;
    WeatherType weather = WeatherType::Sunny;
    // Gives -1 for a global that was never published, so a check against 0 cannot pass by
    // accident.
    float Global(const char* name) { return kiln::ShaderGlobals::Of(world.GetEngine()).GetFloat(name).value_or(-1.0f); }
    void Begin() {
        // The callbacks read the fields at the time they are called, so a test changes the race by
        // assigning to them. They capture this, so the scene must not move.
        consts.OnRaceBegun({[this] { return wetness; }, [this] { return weather; }});
    }
};

TEST(ShaderConstsTest, HeavyRainRampsCloudsAndDarknessOverASecond) {
    Scene scene;
    scene.Begin();
    EXPECT_FLOAT_EQ(scene.Global("_CloudCover"), 0.0f);
    EXPECT_FLOAT_EQ(scene.Global("_GlobalDarken"), 0.0f);
    scene.weather = WeatherType::HeavyRain;
    // A new weather value is announced by this call, which starts the ramps.
    scene.consts.OnWeatherChanged();
    const float dt = 1.0f / 30.0f;
    float previous = 0.0f;
    int frames = 0;
    // The limit of 100 frames ends the loop if the cover never reaches 1.
    while (scene.Global("_CloudCover") < 1.0f && frames < 100) {
        scene.consts.Update(dt);
        ++frames;
        ASSERT_GE(scene.Global("_CloudCover"), previous);  // rises every frame
        previous = scene.Global("_CloudCover");
        // Darkness moves at most about 0.3 / 30 = 0.01 in a frame, so the tolerance allows the two
        // ramps to be one frame apart.
        EXPECT_NEAR(scene.Global("_GlobalDarken"), 0.3f * previous, 0.011f);  // the same pace, each ending on its target
    }
    EXPECT_NEAR(frames * dt, 1.0f, 2 * dt);
    EXPECT_NEAR(scene.Global("_GlobalDarken"), 0.3f, 1e-5f);
}

TEST(ShaderConstsTest, WetnessIsFollowedInStepsAboveTwoHundredths) {
    Scene scene;
    scene.Begin();
    scene.consts.m_cloudCover = 1.0f;
    // The step is measured from the published value, in both directions: 0.31 is 0.01 from 0.30
    // and is held back, while 0.33 is 0.03 from it and goes through.
    for (const auto& [race, published] : {std::pair{0.30f, 0.30f}, std::pair{0.31f, 0.30f}, std::pair{0.33f, 0.33f}, std::pair{0.0f, 0.0f}}) {
        scene.wetness = race;
        scene.consts.Update(1.0f / 30.0f);
        EXPECT_FLOAT_EQ(scene.Global("_TrackWetness"), published) << race;
    }
}

TEST(ShaderConstsTest, CameraSwitchesSetFogAndShadowsAndTheRaceEndResets) {
    Scene scene;
    kiln::RenderSettings::Of(scene.world.GetEngine()).fog = true;
    kiln::QualitySettings& quality = kiln::QualitySettings::Of(scene.world.GetEngine());
    scene.consts.SetEntireTrackCameraActive(true);
    EXPECT_FALSE(kiln::RenderSettings::Of(scene.world.GetEngine()).fog);
    EXPECT_FLOAT_EQ(scene.Global("_GlobalDarken"), 0.8f);  // the overview's own darkening
    scene.consts.SetEntireTrackCameraActive(false);
    EXPECT_TRUE(kiln::RenderSettings::Of(scene.world.GetEngine()).fog);
    // An active pit stop camera shortens the shadows to 40. Leaving it sets the distance of the
    // current quality level: 240 at level 2, 180 at levels 1 and 0.
    for (const auto& [level, active, distance] : {std::tuple{2, true, 40.0f}, std::tuple{2, false, 240.0f}, std::tuple{1, false, 180.0f},
                                                  std::tuple{0, false, 180.0f}}) {
        quality.SetQualityLevel(level);
        scene.consts.SetPitStopCameraActive(active);
        EXPECT_FLOAT_EQ(quality.shadowDistance, distance) << level;
    }

    scene.Begin();
    scene.weather = WeatherType::LightRain;
    scene.wetness = 0.5f;
    scene.consts.OnWeatherChanged();
    // Lets the rain take effect for half a second, so the race's end has something to reset.
    scene.consts.Update(0.5f);
    scene.consts.OnRaceFinished();
    EXPECT_FLOAT_EQ(scene.Global("_CloudCover"), 0.0f);
    EXPECT_FLOAT_EQ(scene.Global("_TrackWetness"), 0.0f);
    EXPECT_FLOAT_EQ(scene.Global("_GlobalDarken"), 0.0f);
    EXPECT_FALSE(scene.consts.Subscribed());
    scene.consts.OnWeatherChanged();  // no longer listening
    // A whole second passes, long enough for a ramp that was still running to show.
    scene.consts.Update(1.0f);
    EXPECT_FLOAT_EQ(scene.Global("_CloudCover"), 0.0f);
}

}  // namespace
}  // namespace pitlune
