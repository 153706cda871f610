// The scene values beside the weather: the designers' values, the scene's directional light,
// the cloud shadows, the notification badges' shared look, the showroom's gyroscope tilt, the
// registered instance and the colour conversions.

#include "media/rendering/ShaderConsts.h"
#include "media/rendering/ShaderUtils.h"

#include "engine/GameObject.h"
#include "engine/Gyroscope.h"
#include "engine/Light.h"
#include "engine/Material.h"
#include "engine/QualitySettings.h"
#include "engine/RenderSettings.h"
#include "engine/ShaderGlobalVectors.h"
#include "engine/Texture2D.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Animator.h"
#include "ui/core/QuarnAnimatedUI.h"
#include "ui/widgets/NotificationBadge.h"
#include "ui/widgets/WidgetServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace pitlune {
namespace {

using InstanceType = ShaderConsts::ShaderConstsInstanceType;

// A test world with short ways to what the shaders would read. Vectors live in a separate store
// from floats, colours and textures. The float, vector and colour getters give an empty optional
// for a name that was never published, which the tests use to tell unset from zero.
struct Values {
    kiln::testing::TestWorld world;
    kiln::ShaderGlobals& Globals() { return kiln::ShaderGlobals::Of(world.GetEngine()); }
    std::optional<kiln::Vector4> Vector(const char* name) {
        return kiln::ShaderGlobalVectors::Of(world.GetEngine()).GetVector(name);
    }
    // The angles are in degrees. The light comes back by reference, so a caller can go on to set
    // its colour, intensity or enabled state.
    kiln::Light& AddLight(const char* name, kiln::LightType type, kiln::Vector3 euler) {
        kiln::GameObject& object = world.GetEngine().CreateGameObject(name);
        object.GetTransform().SetEulerAngles(euler);
        kiln::Light& light = object.AddComponent<kiln::Light>();
        light.type = type;
        return light;
    }
};

// A failed ASSERT leaves this helper but not the calling test. It is needed here because the lines
// below dereference the optional.
void ExpectVector(const std::optional<kiln::Vector4>& got, kiln::Vector4 want, const char* what) {
    ASSERT_TRUE(got.has_value()) << what;
    EXPECT_NEAR(got->x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got->y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got->z, want.z, 1e-5f) << what;
    EXPECT_NEAR(got->w, want.w, 1e-5f) << what;
}

// Alpha is compared as well, which matters for the light colour, where the intensity scales all
// four channels.
void ExpectColor(const std::optional<kiln::Color>& got, kiln::Color want, const char* what) {
    ASSERT_TRUE(got.has_value()) << what;
    EXPECT_NEAR(got->r, want.r, 1e-5f) << what;
    EXPECT_NEAR(got->g, want.g, 1e-5f) << what;
    EXPECT_NEAR(got->b, want.b, 1e-5f) << what;
    EXPECT_NEAR(got->a, want.a, 1e-5f) << what;
}

// The light is picked by type, enabled state and order: the lamp is no directional light, the
// switched-off sun is passed over, and of the two left the one created first wins.
TEST(ShaderConstsSceneValuesTest, TheDesignersValuesAndTheFirstDirectionalLightArePublished) {
    Values scene;
    // The scene's lights before the component: a point light first, a switched-off sun, then
    // the sun the shaders take (pointing straight down), then another one.
    scene.AddLight("lamp", kiln::LightType::Point, {0.0f, 0.0f, 0.0f}).intensity = 5.0f;
    scene.AddLight("off sun", kiln::LightType::Directional, {0.0f, 90.0f, 0.0f}).SetEnabled(false);
    kiln::Light& sun = scene.AddLight("sun", kiln::LightType::Directional, {90.0f, 0.0f, 0.0f});
    sun.color = {1.0f, 0.8f, 0.5f, 1.0f};
    sun.intensity = 2.0f;
    scene.AddLight("second sun", kiln::LightType::Directional, {0.0f, 90.0f, 0.0f});

    // The constructor publishes by itself; the values are read below without any update.
    ShaderConsts consts(scene.world.GetEngine());
    kiln::ShaderGlobals& globals = scene.Globals();
    EXPECT_EQ(globals.GetFloat("_LightmapScale"), 2.0f);
    EXPECT_EQ(globals.GetFloat("_LightmapSpecScale"), 1.0f);
    ExpectColor(globals.GetColor("_ReflectionCubemapAmbientColor"), {0.1f, 0.1f, 0.1f, 0.0f}, "ambient tint");
    ExpectColor(globals.GetColor("_ReflectionCubemapSkyColor"), {0.25f, 0.25f, 0.25f, 0.0f}, "sky tint");
    EXPECT_EQ(globals.GetFloat("_SkyRotation"), 0.0f);
    // Towards the light: up, for a sun shining down.
    ExpectVector(scene.Vector("_EnvLightDir"), {0.0f, 1.0f, 0.0f, 0.0f}, "light direction");
    // Every channel is doubled by the intensity of 2: 0.8 becomes 1.6, and alpha goes from 1 to 2.
    ExpectColor(globals.GetColor("_EnvLightColor"), {2.0f, 1.6f, 1.0f, 2.0f}, "light colour times intensity");

    consts.LightmapScale = 3.0f;
    consts.LightmapSpecScale = 0.5f;
    consts.ReflectionCubemapSkyColor = {0.5f, 0.4f, 0.3f, 0.2f};
    consts.m_skyRotation = 45.0f;
    sun.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // now shining along +x
    // Publishes the changed fields and reads the sun's transform again, so a light that turns is
    // followed.
    consts.UpdateShaderVars();
    EXPECT_EQ(globals.GetFloat("_LightmapScale"), 3.0f);
    EXPECT_EQ(globals.GetFloat("_LightmapSpecScale"), 0.5f);
    ExpectColor(globals.GetColor("_ReflectionCubemapSkyColor"), {0.5f, 0.4f, 0.3f, 0.2f}, "sky tint changed");
    EXPECT_EQ(globals.GetFloat("_SkyRotation"), 45.0f);
    // The vector points towards the light, so a sun shining along +x gives -x.
    ExpectVector(scene.Vector("_EnvLightDir"), {-1.0f, 0.0f, 0.0f, 0.0f}, "light direction after the turn");

    // Without a directional light the last values stay.
    for (const char* name : {"sun", "second sun"}) {
        // Both suns have to go, or the second would take over from the first. The lamp stays
        // active but does not count as a sun.
        for (kiln::Light* light : scene.world.GetEngine().FindObjectsOfType<kiln::Light>())
            if (light->GetName() == name) light->GetGameObject().SetActive(false);
    }
    consts.UpdateShaderVars();
    ExpectVector(scene.Vector("_EnvLightDir"), {-1.0f, 0.0f, 0.0f, 0.0f}, "kept without a sun");
    ExpectColor(globals.GetColor("_EnvLightColor"), {2.0f, 1.6f, 1.0f, 2.0f}, "kept without a sun");
}

// Walks through all four combinations of switch and texture on one instance, so a case must also
// clear what the case before it left behind.
TEST(ShaderConstsSceneValuesTest, CloudShadowsNeedBothTheSwitchAndATexture) {
    Values scene;
    ShaderConsts consts(scene.world.GetEngine());
    const auto texture = std::make_shared<kiln::Texture2D>(4, 4, "clouds");
    // The published vector holds a thousandth of these: scroll 9 and 7 become 0.009 and 0.007, and
    // scale 250 becomes 0.25.
    consts.CloudScale = 250.0f;
    consts.CloudScroll = {9.0f, 7.0f};
    struct Case {
        bool enabled;
        bool withTexture;
        bool inUse;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}, Case{false, false, false}}) {
        consts.EnableCloudShadows = c.enabled;
        consts.CloudShadowTexture = c.withTexture ? texture : nullptr;
        consts.UpdateShaderVars();
        const std::string what = std::string(c.enabled ? "on" : "off") + (c.withTexture ? " with a texture" : " without");
        EXPECT_EQ(scene.Globals().GetTexture("_CloudShadowTexture"), c.inUse ? texture : nullptr) << what;
        // Scroll and scale are published in every case. The last component is the one that
        // changes: 0 with shadows in use, 1 without.
        ExpectVector(scene.Vector("_CloudShadowParameters"), {0.009f, 0.007f, 0.25f, c.inUse ? 0.0f : 1.0f}, what.c_str());
    }
}

// Changing a field does nothing by itself. The dirty flag makes the next Update publish the whole
// look and is cleared by it.
TEST(ShaderConstsSceneValuesTest, TheBadgesLookIsPublishedInTheFrameAfterABadgeMarksItDirty) {
    Values scene;
    ShaderConsts consts(scene.world.GetEngine());
    kiln::ShaderGlobals& globals = scene.Globals();
    consts.m_pipScale = 0.5f;
    consts.Update(1.0f / 30.0f);
    // An empty value, not 0, shows that the update never wrote the global.
    EXPECT_FALSE(globals.GetFloat("_PipScale").has_value()) << "not dirty: nothing published";

    consts.m_primaryColour = {0.0f, 1.0f, 0.0f, 1.0f};
    consts.m_secondaryColour = {0.0f, 0.0f, 1.0f, 0.5f};
    consts.m_bloomScaleA = 0.7f;
    consts.m_bloomOpacityA = 0.6f;
    consts.m_bloomScaleB = 0.2f;
    consts.m_bloomOpacityB = 0.1f;
    consts.m_ringScale = 0.3f;
    consts.m_ringThickness = 0.25f;
    consts.m_notificationBadgePropertiesDirty = true;
    consts.Update(1.0f / 30.0f);
    EXPECT_FALSE(consts.m_notificationBadgePropertiesDirty);
    ExpectColor(globals.GetColor("_NotificationPrimaryColour"), {0.0f, 1.0f, 0.0f, 1.0f}, "primary");
    ExpectColor(globals.GetColor("_NotificationSecondaryColour"), {0.0f, 0.0f, 1.0f, 0.5f}, "secondary");
    for (const auto& [name, value] : {std::pair{"_PipScale", 0.5f}, std::pair{"_BloomScaleA", 0.7f},
                                      std::pair{"_BloomOpacityA", 0.6f}, std::pair{"_BloomScaleB", 0.2f},
                                      std::pair{"_BloomOpacityB", 0.1f}, std::pair{"_RingScale", 0.3f},
                                      std::pair{"_RingThickness", 0.25f}})
        EXPECT_EQ(globals.GetFloat(name), value) << name;

    consts.m_pipScale = 0.9f;
    consts.Update(1.0f / 30.0f);
    // The update above cleared the flag, so 0.9 is held back and the global keeps 0.5 from the
    // last publication.
    EXPECT_EQ(globals.GetFloat("_PipScale"), 0.5f) << "a change without the flag waits";
}

// Follows the look along its whole way: the badge hands it to the installed service, which writes
// it to the registered ShaderConsts and marks it dirty, and that instance's Update publishes it.
TEST(ShaderConstsSceneValuesTest, ABadgeOnScreenPublishesItsLookThroughTheRegisteredInstance) {
    Values scene;
    WidgetServices services;
    services.setNotificationBadgeLook = &ShaderConsts::WriteBadgeLookToInstance;
    WidgetServices::Install(services);
    // The services are installed for the whole process. A destructor removes them even when an
    // ASSERT leaves the test early, so later tests do not inherit the hook.
    struct Uninstall {
        ~Uninstall() { WidgetServices::Install({}); }
    } uninstall;
    kiln::GameObject& object = scene.world.GetEngine().CreateGameObject("Badge");
    object.AddComponent<kiln::Animator>();
    object.AddComponent<QuarnAnimatedUI>();
    NotificationBadge& badge = object.AddComponent<NotificationBadge>();
    badge.m_look.m_pipScale = 0.35f;
    badge.m_look.m_ringThickness = 0.75f;
    badge.m_look.m_primaryColour = {0.2f, 0.4f, 0.6f, 1.0f};

    // No instance yet: the badge's look goes nowhere.
    scene.world.RunFrames(1);
    ShaderConsts consts(scene.world.GetEngine());
    // The look sent before the instance existed was not kept for it; the badge has to send it
    // again.
    EXPECT_FALSE(consts.m_notificationBadgePropertiesDirty);
    scene.world.RunFrames(1);  // the badge copies its look after the frame's updates
    EXPECT_TRUE(consts.m_notificationBadgePropertiesDirty);
    // The frame only copied the look into the fields; the globals change with this call.
    consts.Update(1.0f / 30.0f);
    EXPECT_EQ(scene.Globals().GetFloat("_PipScale"), 0.35f);
    EXPECT_EQ(scene.Globals().GetFloat("_RingThickness"), 0.75f);
    ExpectColor(scene.Globals().GetColor("_NotificationPrimaryColour"), {0.2f, 0.4f, 0.6f, 1.0f}, "the badge's colour");
}

// The x and y of the attitude quaternion, scaled to length 1, become the two gradient offsets.
TEST(ShaderConstsSceneValuesTest, TheShowroomsTiltIsTheNormalisedAttitudeOfTheGyroscope) {
    struct Case {
        kiln::Quaternion attitude;
        float x, y;
    };
    Values scene;
    kiln::Gyroscope& gyro = kiln::Gyroscope::Of(scene.world.GetEngine());
    // Support has to be set before the instance is built, because the constructor is what switches
    // the gyroscope on.
    gyro.SetSupported(true);
    ShaderConsts consts(scene.world.GetEngine(), InstanceType::ShowRoom);
    EXPECT_TRUE(gyro.IsEnabled()) << "the showroom switches the gyroscope on";
    // For example, (3, 4, 0, 0) has length 5 and gives 0.6 and 0.8, while four ones have length 2
    // and give 0.5 and 0.5.
    for (const Case c : {Case{{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 0.0f}, Case{{3.0f, 4.0f, 0.0f, 0.0f}, 0.6f, 0.8f},
                         Case{{0.5f, -0.5f, 0.5f, 0.5f}, 0.5f, -0.5f}, Case{{1.0f, 1.0f, 1.0f, 1.0f}, 0.5f, 0.5f},
                         // Too short to normalise: the identity.
                         Case{{0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f}}) {
        gyro.SetAttitude(c.attitude);
        consts.Update(1.0f / 30.0f);
        EXPECT_NEAR(*scene.Globals().GetFloat("_HoloGradientOffset_X"), c.x, 1e-6f) << c.attitude.x;
        EXPECT_NEAR(*scene.Globals().GetFloat("_HoloGradientOffset_Y"), c.y, 1e-6f) << c.attitude.y;
    }

    // A scripted gyroscope moves on with the engine's frames.
    gyro.SetScript({{0.0f, 0.0f, 0.0f, 1.0f}, {3.0f, 0.0f, 4.0f, 0.0f}, {0.0f, 2.0f, 0.0f, 0.0f}});
    // The second scripted attitude has length 5 with 3 in x and 4 in z, giving 0.6 and 0; the
    // third has 2 in y alone, giving 0 and 1.
    std::vector<float> xs, ys;
    for (int frame = 0; frame < 4; ++frame) {
        consts.Update(1.0f / 30.0f);
        xs.push_back(*scene.Globals().GetFloat("_HoloGradientOffset_X"));
        ys.push_back(*scene.Globals().GetFloat("_HoloGradientOffset_Y"));
        // The script moves on after the values are read, so the first reading belongs to the first
        // attitude. The fourth reading finds the script used up and repeats the last one.
        scene.world.RunFrames(1);
    }
    EXPECT_EQ(xs, (std::vector<float>{0.0f, 0.6f, 0.0f, 0.0f}));
    EXPECT_EQ(ys, (std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f})) << "the last attitude stays";
}

// Each pair lacks one of the two conditions, the showroom type or a supported gyroscope, and
// either lack is enough to publish nothing.
TEST(ShaderConstsSceneValuesTest, NoTiltInTheRaceSceneOrWithoutAGyroscope) {
    for (const auto& [type, supported] : {std::pair{InstanceType::RaceScene, true}, std::pair{InstanceType::ShowRoom, false}}) {
        Values scene;
        kiln::Gyroscope& gyro = kiln::Gyroscope::Of(scene.world.GetEngine());
        gyro.SetSupported(supported);
        ShaderConsts consts(scene.world.GetEngine(), type);
        // Already of length 1 and clearly not zero, so a tilt published by mistake would be seen.
        gyro.SetAttitude({0.6f, 0.8f, 0.0f, 0.0f});
        consts.Update(1.0f / 30.0f);
        EXPECT_FALSE(scene.Globals().GetFloat("_HoloGradientOffset_X").has_value()) << static_cast<int>(type) << supported;
        // Whether the gyroscope is on follows support, not the type: in the race scene it runs and
        // is still not published.
        EXPECT_EQ(gyro.IsEnabled(), supported);
    }
}

// Losing the registered instance does not promote another one at once. The survivor registers in
// its own next Update and then sets fog and shadow distance again.
TEST(ShaderConstsSceneValuesTest, AnotherInstanceStillAliveTakesOverInItsNextFrame) {
    for (const auto& [level, shadows] : {std::pair{1, 180.0f}, std::pair{2, 240.0f}}) {
        Values scene;
        kiln::Engine& engine = scene.world.GetEngine();
        kiln::QualitySettings::Of(engine).SetQualityLevel(level);
        kiln::RenderSettings::Of(engine).fog = true;
        ShaderConsts showroom(engine, InstanceType::ShowRoom);
        // The overview turned the fog off while the second one remembered it on.
        showroom.SetEntireTrackCameraActive(true);
        EXPECT_FALSE(kiln::RenderSettings::Of(engine).fog);
        {
            // Held by pointer inside a block, so that it is destroyed at the closing brace while
            // showroom lives on.
            auto race = std::make_unique<ShaderConsts>(engine);
            EXPECT_EQ(ShaderConsts::Instance(), race.get()) << "the newest registers";
            race->Update(1.0f / 30.0f);
            showroom.Update(1.0f / 30.0f);
            EXPECT_EQ(ShaderConsts::Instance(), race.get()) << "a registered one keeps its place";
            // Moves the distance away from the level's own value, so the later check can only pass
            // if it is set again.
            kiln::QualitySettings::Of(engine).shadowDistance = 40.0f;
        }
        EXPECT_FALSE(ShaderConsts::HasInstance()) << "the registered one went";
        showroom.m_cloudCover = 0.5f;
        showroom.Update(1.0f / 30.0f);
        EXPECT_EQ(ShaderConsts::Instance(), &showroom) << level;
        EXPECT_TRUE(kiln::RenderSettings::Of(engine).fog) << "its remembered fog comes back";
        EXPECT_EQ(kiln::QualitySettings::Of(engine).shadowDistance, shadows) << level;
        EXPECT_EQ(scene.Globals().GetFloat("_CloudCover"), 0.5f) << "and it publishes";
    }
    // The loop's showroom instances are gone by now and must not stay registered for the next
    // test.
    EXPECT_FALSE(ShaderConsts::HasInstance());
}

TEST(ShaderConstsSceneValuesTest, ColourConversionsForShaderConstants) {
    const kiln::Color colour{0.5f, 0.2f, 1.0f, 0.4f};
    ExpectVector(ShaderConsts::ToLinear(colour), {0.25f, 0.04f, 1.0f, 0.4f}, "squared, alpha kept");
    ExpectVector(ShaderConsts::ToLinear(colour, 0.9f), {0.25f, 0.04f, 1.0f, 0.9f}, "squared, alpha given");
    struct Case {
        kiln::Color specular;
        float k;
    };
    // The factors expected here fit one minus the largest specular channel, not below zero: 0.5
    // leaves 0.5, black leaves 1, and 1.5 would give -0.5 but is held at 0.
    for (const Case c : {Case{{0.2f, 0.5f, 0.1f, 1.0f}, 0.5f}, Case{{0.0f, 0.0f, 0.0f, 0.0f}, 1.0f},
                         Case{{1.5f, 0.0f, 0.0f, 1.0f}, 0.0f}}) {
        const kiln::Color got = ShaderConsts::EnergyConserve(colour, c.specular);
        ExpectColor(got, {0.5f * c.k, 0.2f * c.k, 1.0f * c.k, 0.4f}, "diffuse scaled, alpha kept");
        ExpectColor(ShaderUtils::EnergyConserve(colour, c.specular), got, "the same as ShaderUtils");
    }

    kiln::Material paint("Car/Paint");
    // The property has to exist beforehand: it is what tells a paint material from the kerb below,
    // which is left alone.
    paint.SetColor("_PaintDiffuseColorF0", {});
    ShaderUtils::SetCarPaintGlossColour(paint, {0.8f, 0.4f, 0.2f, 0.3f});
    ExpectColor(paint.GetColor("_PaintDiffuseColorF0"), {0.8f, 0.4f, 0.2f, 0.3f}, "F0");
    // F90 is half of F0 in each colour channel, 0.8 giving 0.4, with alpha set to 1 whatever the
    // given alpha was.
    ExpectColor(paint.GetColor("_PaintDiffuseColorF90"), {0.4f, 0.2f, 0.1f, 1.0f}, "F90");
    kiln::Material plain("Track/Kerb");
    ShaderUtils::SetCarPaintGlossColour(plain, {0.8f, 0.4f, 0.2f, 0.3f});
    EXPECT_FALSE(plain.HasProperty("_PaintDiffuseColorF90")) << "no paint: left alone";
}

}  // namespace
}  // namespace pitlune
