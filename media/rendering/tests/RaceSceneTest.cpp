// The race scene's picture read back by its pixels: a round circuit of 48 points with one red car
// on it. The wet surface mirrors the car where the race camera asks for the planar reflection,
// and nowhere when it does not, under the whole-track view, at the lowest quality level or while
// the blit pass belongs to the overlay renderer (the surface pass then shades nothing).

#include "media/rendering/RaceScene.h"

#include "engine/Material.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "engine/ui/ImageEffects.h"
#include "engine/ui/RenderTexture.h"
#include "media/ShaderLods.h"
#include "media/rendering/ClockHands.h"
#include "media/rendering/MainCameraBlit.h"
#include "media/rendering/MeshLod.h"
#include "media/rendering/RealtimeReflection.h"
#include "media/rendering/SceneProps.h"
#include "media/rendering/ShaderConsts.h"
#include "sim/math/HVector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

namespace pitlune {
namespace {

using CameraType = RaceScene::CameraType;

constexpr float kRadius = 60.0f;
const kiln::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

std::vector<QZSimulation::AITrackPoint> RoundCircuit() {
    std::vector<QZSimulation::AITrackPoint> points(48);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(points.size()) * 6.2831853f;
        points[i].PositionLeft = {std::cos(a) * (kRadius - 6.0f), 0.0f, std::sin(a) * (kRadius - 6.0f)};
        points[i].PositionRight = {std::cos(a) * (kRadius + 6.0f), 0.0f, std::sin(a) * (kRadius + 6.0f)};
    }
    return points;
}

std::tm At(int hour, int minute, int second) {
    std::tm t{};
    t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second;
    return t;
}

struct Circuit {
    explicit Circuit(bool reflections = true, int32_t quality = 2, RaceScene::Mirror mirror = RaceScene::Mirror::Planar)
        : Circuit(RaceScene::Options{320, 180, reflections, quality, [] { return At(15, 42, 30); }, mirror}) {}
    explicit Circuit(RaceScene::Options options) : scene(std::move(options)) {
        scene.SetTrack(RoundCircuit());
        scene.SetView(CameraType::aerial, car);
        scene.SetCars({{car, kRed}});
    }
    kiln::CaptureImage Picture(float wetness = 0.5f) { return scene.Picture({wetness, 0.0f}); }
    // Pixels of the picture reddened beyond the lit surface: the car or its mirror image.
    static int32_t Reddish(const kiln::CaptureImage& image, int y0, int y1) {
        int32_t n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < image.width; ++x) {
                const kiln::Color32 c = image.At(x, y);
                if (c.r > c.g + 40 && c.r > c.b + 40) ++n;
            }
        return n;
    }
    // The car's screen row (from the top of the picture) and the row of its foot's mirror point.
    int CarFootRow() const {
        const kiln::Vector3 s = const_cast<RaceScene&>(scene).MainCamera().WorldToScreenPoint(car);
        return 180 - static_cast<int>(s.y);
    }
    kiln::Vector3 car{kRadius, 0.0f, 0.0f};
    RaceScene scene;
};

int32_t Differing(const kiln::CaptureImage& a, const kiln::CaptureImage& b) {
    int32_t n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
        n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    return n;
}

TEST(RaceSceneTest, TheWetSurfaceMirrorsTheCarOnlyWhereTheCameraAsksForTheReflection) {
    Circuit on(true), off(false);
    const kiln::CaptureImage mirrored = on.Picture(), plain = off.Picture();
    ASSERT_EQ(mirrored.width, 320);
    EXPECT_GT(on.scene.LastShaded().surfacePixels, 3000) << "the track fills much of the picture";
    EXPECT_GT(on.scene.LastShaded().mirroredPixels, 0);
    EXPECT_EQ(on.scene.LastShaded().reflectionWidth, 160) << "half the camera's pixels";
    EXPECT_EQ(off.scene.LastShaded().mirroredPixels, 0);
    EXPECT_EQ(off.scene.LastShaded().reflectionWidth, 0) << "no texture published for a camera that does not ask";
    EXPECT_EQ(off.scene.LastShaded().surfacePixels, on.scene.LastShaded().surfacePixels) << "the same surface, shaded alike";
    // Below the car's foot only the mirror shows red: the car's image upside down.
    const int foot = on.CarFootRow();
    ASSERT_GT(foot, 0);
    ASSERT_LT(foot + 8, 180);
    EXPECT_GT(Circuit::Reddish(mirrored, foot + 1, std::min(180, foot + 12)), 10);
    EXPECT_EQ(Circuit::Reddish(plain, foot + 1, std::min(180, foot + 12)), 0);
    EXPECT_GT(Differing(mirrored, plain), 20);
    // A wetter surface mirrors more strongly: more of the mirror image passes the red test.
    Circuit dry(true), wet(true);
    const kiln::CaptureImage dryPicture = dry.Picture(0.0f), wetPicture = wet.Picture(1.0f);
    EXPECT_GT(Circuit::Reddish(wetPicture, foot + 1, 180), Circuit::Reddish(dryPicture, foot + 1, 180));
}

TEST(RaceSceneTest, TheWholeTrackViewLooksDownOnTheCircuitAndStopsTheReflection) {
    Circuit scene;
    const kiln::CaptureImage aerial = scene.Picture();
    ASSERT_GT(scene.scene.LastShaded().mirroredPixels, 0);
    scene.scene.SetView(CameraType::entireTrack, scene.car);
    const kiln::CaptureImage overview = scene.Picture();
    EXPECT_EQ(scene.scene.View(), CameraType::entireTrack);
    EXPECT_EQ(scene.scene.LastShaded().mirroredPixels, 0) << "the top-down view draws no planar reflection";
    EXPECT_GT(Differing(aerial, overview), 320 * 180 / 4);
    // Looking straight down, the whole circuit is in the picture: the car shows at its place.
    const kiln::Vector3 s = scene.scene.MainCamera().WorldToScreenPoint(scene.car);
    EXPECT_GT(s.x, 0.0f);
    EXPECT_LT(s.x, 320.0f);
    EXPECT_GT(s.y, 0.0f);
    EXPECT_LT(s.y, 180.0f);
    // Back to the aerial view: the reflection again.
    scene.scene.SetView(CameraType::aerial, scene.car);
    scene.Picture();
    EXPECT_GT(scene.scene.LastShaded().mirroredPixels, 0);
}

// The race's fog: the far circuit hazes towards the fog colour, the followed car (nearer than
// the fog's start) and the sky keep theirs, and the whole picture is as without fog once it is
// turned off again.
TEST(RaceSceneTest, TheFogHazesTheFarCircuitAndLeavesTheNearCarAndTheSkyClear) {
    // A fog near enough for this small circuit: from 60 m to 420 m.
    RaceScene::Options near{320, 180, true, 2, [] { return At(15, 42, 30); }, RaceScene::Mirror::Planar, 60.0f, 420.0f};
    Circuit fogged(near), clear(near);
    fogged.scene.SetFog(true);
    const kiln::CaptureImage hazy = fogged.Picture(), plain = clear.Picture();
    EXPECT_TRUE(fogged.scene.LastShaded().fog);
    EXPECT_GT(fogged.scene.LastShaded().foggedPixels, 0);
    EXPECT_FALSE(clear.scene.LastShaded().fog);
    EXPECT_EQ(clear.scene.LastShaded().foggedPixels, 0);
    EXPECT_GT(Differing(hazy, plain), 200);

    const auto pixel = [](const kiln::CaptureImage& image, kiln::Vector2 at) {
        return image.At(static_cast<int>(at.x), static_cast<int>(at.y));
    };
    const std::optional<kiln::Vector2> car = fogged.scene.PicturePoint(fogged.car + kiln::Vector3{0.0f, 0.4f, 0.0f});
    // The track a quarter lap ahead, about 115 m from the eye.
    const std::optional<kiln::Vector2> far = fogged.scene.PicturePoint({0.0f, 0.0f, kRadius});
    ASSERT_TRUE(car && far);
    ASSERT_TRUE(far->x >= 0 && far->x < 320 && far->y >= 0 && far->y < 180) << far->x << "," << far->y;
    EXPECT_EQ(pixel(hazy, *car), pixel(plain, *car)) << "the followed car is nearer than the fog's start";
    EXPECT_EQ(hazy.At(0, 0), plain.At(0, 0)) << "the sky is not fogged";
    const kiln::Color32 before = pixel(plain, *far), after = pixel(hazy, *far);
    const auto toFog = [](kiln::Color32 c) {
        return std::abs(c.r - 204) + std::abs(c.g - 214) + std::abs(c.b - 224);  // the fog's colour
    };
    EXPECT_LT(toFog(after), toFog(before)) << "the far track moves towards the fog colour";

    fogged.scene.SetFog(false);
    EXPECT_EQ(Differing(fogged.Picture(), clear.Picture()), 0);
    EXPECT_EQ(fogged.scene.LastShaded().foggedPixels, 0);
}

// The realtime reflection in place of the planar one: the race camera's mirror image of the car
// below its foot, in a texture three quarters of the picture's size (half below the top level,
// none at the lowest); unlike the planar reflection it goes on in the whole-track view. The
// ground in the mirror's plane is not in the mirror: only what stands on it. Its plane rises
// with the player's selected car.
TEST(RaceSceneTest, TheRealtimeReflectionMirrorsTheCarForTheRaceCameraInEveryView) {
    using Mirror = RaceScene::Mirror;
    {
        Circuit realtime(true, 2, Mirror::Realtime), off(false, 2, Mirror::Realtime);
        ASSERT_NE(realtime.scene.Realtime(), nullptr);
        EXPECT_EQ(off.scene.Realtime(), nullptr);
        const kiln::CaptureImage mirrored = realtime.Picture(), plain = off.Picture();
        const RaceScene::Shaded shaded = realtime.scene.LastShaded();
        EXPECT_EQ(shaded.reflectionWidth, 240);
        EXPECT_EQ(shaded.reflectionHeight, 135);
        EXPECT_GT(shaded.mirroredPixels, 0);
        EXPECT_LT(shaded.mirroredPixels, shaded.surfacePixels / 2) << "the ground itself is clipped out of the mirror";
        EXPECT_EQ(off.scene.LastShaded().mirroredPixels, 0);
        EXPECT_EQ(off.scene.LastShaded().reflectionWidth, 0);
        const int foot = realtime.CarFootRow();
        ASSERT_GT(foot, 0);
        ASSERT_LT(foot + 8, 180);
        EXPECT_GT(Circuit::Reddish(mirrored, foot + 1, std::min(180, foot + 12)), 10);
        EXPECT_EQ(Circuit::Reddish(plain, foot + 1, std::min(180, foot + 12)), 0);
        EXPECT_LE(Differing(mirrored, plain), shaded.mirroredPixels);

        realtime.scene.SetView(CameraType::entireTrack, realtime.car);
        realtime.Picture();
        EXPECT_EQ(realtime.scene.LastShaded().reflectionWidth, 240) << "the top-down view keeps the realtime reflection";

        // The player's selected car lifted: the mirror's plane follows its height.
        realtime.scene.SetView(CameraType::aerial, realtime.car);
        realtime.scene.SetCars({{realtime.car + kiln::Vector3{0.0f, 1.5f, 0.0f}, kRed, true}});
        realtime.Picture();
        EXPECT_FLOAT_EQ(realtime.scene.Realtime()->FinalYOffset(), 1.5f);
    }
    {
        Circuit lower(true, 1, Mirror::Realtime);
        lower.Picture();
        EXPECT_EQ(lower.scene.LastShaded().reflectionWidth, 160);
        EXPECT_GT(lower.scene.LastShaded().mirroredPixels, 0);
    }
    {
        Circuit lowest(true, 0, Mirror::Realtime);
        lowest.Picture();
        EXPECT_EQ(lowest.scene.LastShaded().reflectionWidth, 0);
        EXPECT_EQ(lowest.scene.LastShaded().mirroredPixels, 0);
    }
}

TEST(RaceSceneTest, NoReflectionOrGlowAtTheLowestLevelAndNoSurfacePassOnTheOverlayRenderer) {
    // The lamps' glows in their warm colour.
    const auto glowing = [](const kiln::CaptureImage& image) {
        int32_t n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const kiln::Color32 c = image.At(x, y);
                n += c.r > 245 && c.g > 225 && c.g < 245 && c.b > 125 && c.b < 155;
            }
        return n;
    };
    Circuit high(true, 2), low(true, 0);
    ASSERT_GT(low.scene.GlowCount(), 0u);
    EXPECT_GT(glowing(high.Picture()), 0);
    EXPECT_EQ(glowing(low.Picture()), 0);
    EXPECT_EQ(low.scene.LastShaded().mirroredPixels, 0);
    EXPECT_GT(low.scene.LastShaded().surfacePixels, 0);

    Circuit scene;
    MainCameraBlitPass::m_isOverlayMode = true;  // crates opening: the pass is the overlay renderer's
    const kiln::CaptureImage raw = scene.Picture();
    MainCameraBlitPass::m_isOverlayMode = false;
    EXPECT_EQ(scene.scene.LastShaded().surfacePixels, 0);
    int32_t keyed = 0;
    for (int y = 0; y < raw.height; ++y)
        for (int x = 0; x < raw.width; ++x) {
            const kiln::Color32 c = raw.At(x, y);
            keyed += c.r == RaceScene::k_surfaceKey.r && c.g == RaceScene::k_surfaceKey.g && c.b == RaceScene::k_surfaceKey.b;
        }
    EXPECT_GT(keyed, 3000) << "the surface unshaded, in its key colour";
    scene.Picture();
    EXPECT_GT(scene.scene.LastShaded().surfacePixels, 3000);
}

// The director's broadcast reaches the cars' levels of detail: the stripe and number plate show as
// the camera type asks; the overview scenery shows only with the whole-track group.
TEST(RaceSceneTest, TheCameraBroadcastSetsTheCarsDetailAndTheOverviewSceneryFollowsTheGroup) {
    Circuit scene;
    const auto count = [](const kiln::CaptureImage& image, kiln::Color32 want) {
        int32_t n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const kiln::Color32 c = image.At(x, y);
                n += std::abs(c.r - want.r) < 3 && std::abs(c.g - want.g) < 3 && std::abs(c.b - want.b) < 3;
            }
        return n;
    };
    const kiln::Color32 plate{13, 13, 13, 255};
    struct Row {
        CameraType type;
        int32_t level;
    };
    for (const Row row : {Row{CameraType::pitStop, 2}, Row{CameraType::aerial, 1}, Row{CameraType::raceStart, 2}}) {
        MeshLod::SetCameraTypeAll(row.type);
        const kiln::CaptureImage picture = scene.Picture();
        EXPECT_EQ(scene.scene.CarDetailLevel(0), row.level) << static_cast<int>(row.type);
        EXPECT_EQ(count(picture, plate) > 0, row.level == 2) << static_cast<int>(row.type);
    }
    MeshLod::SetCameraTypeAll(CameraType::entireTrack);
    scene.scene.SetView(CameraType::entireTrack, scene.car);
    const kiln::CaptureImage without = scene.Picture();
    EXPECT_EQ(scene.scene.CarDetailLevel(0), 0);
    scene.scene.ShowOverviewScenery(true);
    const kiln::CaptureImage with = scene.Picture();
    const kiln::Color32 mark{255, 217, 0, 255};
    EXPECT_EQ(count(without, mark), 0);
    EXPECT_GT(count(with, mark), 0) << "the quarter marks";
}

// The reflection volumes over the circuit's quarters: a car takes its volumes' sky into its
// paint; the cube texture of the last volume made is what the shaders see.
TEST(RaceSceneTest, TheCarsPaintTakesTheSkyOfTheReflectionVolumesItIsIn) {
    Circuit scene;
    ASSERT_EQ(scene.scene.VolumeCount(), 4u);
    const std::optional<kiln::Color> sky = scene.scene.ReflectedSky(scene.car);
    ASSERT_TRUE(sky);
    EXPECT_FALSE(scene.scene.ReflectedSky({5000.0f, 0.0f, 0.0f})) << "outside every volume";
    const kiln::CaptureImage picture = scene.Picture();
    const kiln::Vector3 at = scene.scene.MainCamera().WorldToScreenPoint(scene.car + kiln::Vector3{1.5f, 0.4f, 0.0f});  // beside the number plate, below the stripe
    const kiln::Color32 seen = picture.At(static_cast<int>(at.x), 180 - 1 - static_cast<int>(at.y));
    EXPECT_NEAR(seen.r, 255.0f * (0.7f + 0.3f * sky->r), 2.0f);
    EXPECT_NEAR(seen.g, 255.0f * 0.3f * sky->g, 2.0f);
    EXPECT_NEAR(seen.b, 255.0f * 0.3f * sky->b, 2.0f);
    EXPECT_NE(kiln::ShaderGlobals::Of(scene.scene.GetEngine()).GetTexture("_ReflectionCubemap1"), nullptr);
}

// Each car's paint material is set from the volumes it is in: between two volumes at the top
// shader level both slots by equal weights with the blend keyword (one slot below that level),
// inside a volume's full-influence box that volume alone, outside every volume the empty values.
// The paint's sky read back from the material is the registries' answer for the car's place.
TEST(RaceSceneTest, EachCarsPaintMaterialHoldsTheVolumesItIsIn) {
    const char* blend = "REFLECTION_CUBEMAP_BLEND";
    const char* single = "REFLECTION_CUBEMAP_SINGLE";
    struct LevelsBack {
        ~LevelsBack() { ShaderLods::ResetForTests(); }
    } levelsBack;
    ShaderLods::SetLod(2);
    Circuit scene;
    const kiln::Vector3 inner{48.0f, 0.0f, 48.0f}, outside{5000.0f, 0.0f, 0.0f};
    scene.scene.SetCars({{scene.car, kRed}, {inner, kRed}, {outside, kRed}});
    scene.Picture();
    ASSERT_NE(scene.scene.CarPaint(2), nullptr);
    const kiln::Material& between = *scene.scene.CarPaint(0);
    EXPECT_TRUE(between.IsKeywordEnabled(blend));
    EXPECT_FALSE(between.IsKeywordEnabled(single));
    EXPECT_NE(between.GetTexture("_ReflectionCubemap1"), nullptr);
    EXPECT_NE(between.GetTexture("_ReflectionCubemap2"), nullptr);
    EXPECT_NE(between.GetTexture("_ReflectionCubemap1"), between.GetTexture("_ReflectionCubemap2"));
    EXPECT_NEAR(between.GetVector(RaceScene::k_paintWeights).x, 0.5f, 1e-4f);
    EXPECT_NEAR(between.GetVector(RaceScene::k_paintWeights).y, 0.5f, 1e-4f);
    const std::optional<kiln::Color> blended = RaceScene::PaintSky(between), asked = scene.scene.ReflectedSky(scene.car);
    ASSERT_TRUE(blended && asked);
    EXPECT_NEAR(blended->r, asked->r, 1e-4f);
    EXPECT_NEAR(blended->g, asked->g, 1e-4f);
    EXPECT_NEAR(blended->b, asked->b, 1e-4f);

    // The volume over the circuit's far quarter (its centre at 48, 20, 48; 124.8 by 80 by 124.8).
    const kiln::Material& alone = *scene.scene.CarPaint(1);
    EXPECT_TRUE(alone.IsKeywordEnabled(single));
    EXPECT_FALSE(alone.IsKeywordEnabled(blend));
    EXPECT_EQ(alone.GetTexture("_ReflectionCubemap2"), nullptr);
    EXPECT_FLOAT_EQ(alone.GetVector(RaceScene::k_paintWeights).x, 1.0f);
    const kiln::Vector4 max = alone.GetVector("_ReflectionCubemapMax1"), at = alone.GetVector("_ReflectionCubemapPosAndHDRScale1");
    EXPECT_NEAR(max.x, 110.4f, 1e-3f);
    EXPECT_NEAR(max.y, 60.0f, 1e-3f);
    EXPECT_NEAR(max.z, 110.4f, 1e-3f);
    EXPECT_FLOAT_EQ(at.w, 1.0f) << "the exposure";

    const kiln::Material& none = *scene.scene.CarPaint(2);
    EXPECT_TRUE(none.IsKeywordEnabled(single));
    EXPECT_EQ(none.GetTexture("_ReflectionCubemap1"), nullptr);
    EXPECT_FLOAT_EQ(none.GetFloat("_ReflectionCubemapDiffuseScale1"), 1.0f);
    EXPECT_FALSE(RaceScene::PaintSky(none));

    // A lower shader level blends no volumes: the one with the smaller weight, alone.
    ShaderLods::SetLod(1);
    scene.Picture();
    EXPECT_TRUE(scene.scene.CarPaint(0)->IsKeywordEnabled(single));
    EXPECT_EQ(scene.scene.CarPaint(0)->GetTexture("_ReflectionCubemap2"), nullptr);
    EXPECT_FLOAT_EQ(scene.scene.CarPaint(0)->GetVector(RaceScene::k_paintWeights).x, 1.0f);
}

// A livery image of the car: the car alone (no track, grass or sky) on a transparent background,
// saved under the automatic capture name.
TEST(RaceSceneTest, ALiveryCaptureShowsTheCarAloneOnATransparentBackground) {
    Circuit scene;
    scene.Picture();
    const auto folder = std::filesystem::temp_directory_path() / ("pitlune-livery-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::path written;
    const kiln::CaptureImage image = scene.scene.CaptureCar(0, folder, &written);
    ASSERT_EQ(image.width, 160);
    int32_t opaque = 0, clear = 0, reddish = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const kiln::Color32 c = image.At(x, y);
            opaque += c.a == 255;
            clear += c.a == 0;
            reddish += c.a == 255 && c.r > c.g + 40 && c.r > c.b + 40;
        }
    EXPECT_GT(opaque, 500);
    EXPECT_GT(clear, 5000);
    EXPECT_EQ(opaque + clear, image.width * image.height) << "the board is opaque, nothing else is drawn";
    EXPECT_GT(reddish, 300) << "the red paint";
    EXPECT_EQ(image.At(0, 0).a, 0);
    EXPECT_TRUE(std::filesystem::exists(written)) << written;
    EXPECT_EQ(written.parent_path(), folder);
    std::filesystem::remove_all(folder);
}

// The clouds follow the cloud controller: its emission from the cloud cover, up to its maximum,
// none at its low quality level; seen from the whole-track view above the circuit.
TEST(RaceSceneTest, CloudsComeAtTheControllersRateUpToItsMaximumAndGoWhenItStops) {
    Circuit scene;
    kiln::HeadlessHost consts;
    ShaderConsts shaderConsts(consts.GetEngine());
    shaderConsts.m_cloudCover = 0.5f;
    CloudParticles particles;
    CloudController controller;
    controller.m_ShaderConsts = &shaderConsts;
    controller.m_CloudPFX = &particles;
    controller.CloudEmissionRate = 4.0f;  // 2 a second at half cover
    controller.MaxNumberOfClouds = 6;
    controller.Start(2);
    for (int i = 0; i < 30; ++i) {  // one second
        controller.Update();
        scene.scene.StepClouds(particles, 1.0f / 30.0f);
    }
    EXPECT_EQ(scene.scene.CloudCount(), 2);
    for (int i = 0; i < 300; ++i) {
        controller.Update();
        scene.scene.StepClouds(particles, 1.0f / 30.0f);
    }
    EXPECT_EQ(scene.scene.CloudCount(), 6) << "at the maximum";
    scene.scene.SetView(CameraType::entireTrack, scene.car);
    const kiln::CaptureImage cloudy = scene.Picture();
    particles.active = false;
    scene.scene.StepClouds(particles, 1.0f / 30.0f);
    EXPECT_EQ(scene.scene.CloudCount(), 0);
    const kiln::CaptureImage clear = scene.Picture();
    EXPECT_GT(Differing(cloudy, clear), 0) << "the clouds show over the circuit";

    CloudParticles low;
    CloudController off;
    off.m_ShaderConsts = &shaderConsts;
    off.m_CloudPFX = &low;
    off.Start(0);  // the low quality level: no clouds
    off.Update();
    scene.scene.StepClouds(low, 10.0f);
    EXPECT_EQ(scene.scene.CloudCount(), 0);
}

TEST(RaceSceneTest, TheStartLineClockShowsTheDevicesTime) {
    Circuit scene;
    scene.Picture();
    const ClockHandsController* clock = scene.scene.Clock();
    ASSERT_NE(clock, nullptr);
    EXPECT_NEAR(clock->m_hourHand_front->GetLocalRotation().EulerAngles().z, 360.0f - 111.0f, 1e-3f);
    EXPECT_NEAR(clock->m_minuteHand_front->GetLocalRotation().EulerAngles().z, 360.0f - 255.0f, 1e-3f);
    EXPECT_NEAR(clock->m_secondHand_front->GetLocalRotation().EulerAngles().z, 360.0f - 180.0f, 1e-3f);
}

// The cars' wheels in the picture: each race frame turns them by the fake wheel rotation's step
// through both wheel materials, and only the car's pixels change; a car that turns steers its
// front wheels by half the turn; the livery stripe shows its team's gradient, not its white.
TEST(RaceSceneTest, TheWheelsTurnAndSteerInThePictureAndTheStripeTakesItsTeamsGradient) {
    Circuit scene(false);
    const kiln::CaptureImage before = scene.Picture();
    const FakeWheelRotation* wheels = scene.scene.CarWheels(0);
    ASSERT_NE(wheels, nullptr);
    ASSERT_EQ(wheels->m_allMats.size(), 2u) << "the paintwork's and the detail's own materials";
    for (int i = 0; i < 5; ++i) scene.scene.StepWheels();
    for (const auto& material : wheels->m_allMats)
        EXPECT_NEAR(material->GetFloat("_WheelRotationAngle"), 5.0f * RaceScene::k_wheelDegreesPerFrame * 3.14159265f / 180.0f, 1e-5f);
    const kiln::CaptureImage after = scene.Picture();
    // Every changed pixel lies on the car's board (its screen box, with a pixel's slack).
    const kiln::Vector3 lo = scene.scene.MainCamera().WorldToScreenPoint(scene.car + kiln::Vector3{-2.5f, -0.2f, 0.0f});
    const kiln::Vector3 hi = scene.scene.MainCamera().WorldToScreenPoint(scene.car + kiln::Vector3{2.5f, 2.2f, 0.0f});
    int32_t changed = 0, outside = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 320; ++x) {
            const kiln::Color32 a = before.At(x, y), b = after.At(x, y);
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            ++changed;
            const float sy = static_cast<float>(180 - 1 - y);
            outside += static_cast<float>(x) < std::min(lo.x, hi.x) - 1 || static_cast<float>(x) > std::max(lo.x, hi.x) + 1 ||
                       sy < std::min(lo.y, hi.y) - 1 || sy > std::max(lo.y, hi.y) + 1;
        }
    EXPECT_GT(changed, 0) << "the spokes turned";
    EXPECT_EQ(outside, 0);

    // Straight on, then a turn of atan(3/5) to the right: the front wheels take half of it.
    const FakeWheelRotation& steered = *wheels;
    scene.scene.SetCars({{scene.car + kiln::Vector3{0.0f, 0.0f, 5.0f}, kRed}});
    scene.scene.StepWheels();
    EXPECT_NEAR(steered.m_steeringAngle, 0.0f, 1e-6f);
    scene.scene.SetCars({{scene.car + kiln::Vector3{3.0f, 0.0f, 10.0f}, kRed}});
    scene.scene.StepWheels();
    EXPECT_NEAR(steered.m_steeringAngle, std::asin(3.0f / std::sqrt(34.0f)) * 0.5f, 1e-4f);
    EXPECT_NEAR(steered.m_allMats[0]->GetFloat("_WheelSteerAngle"), -steered.m_steeringAngle, 1e-6f);

    // The red team's stripe: light red from its gradient (dark red to pale red), grey-blue free.
    const RecolourSprites* recolour = scene.scene.CarStripeRecolour(0);
    ASSERT_NE(recolour, nullptr);
    ASSERT_NE(recolour->_customMaterial, nullptr);
    EXPECT_NE(recolour->_customMaterial, recolour->_material) << "a private copy";
    EXPECT_EQ(recolour->_customMaterial->GetTexture(RecolourSprites::k_baseTexture), recolour->_baseTexture);
    Circuit plain(false);
    const kiln::CaptureImage seen = plain.Picture();
    const kiln::Vector3 at = plain.scene.MainCamera().WorldToScreenPoint(plain.car + kiln::Vector3{1.5f, 1.0f, 0.0f});
    const kiln::Color32 stripe = seen.At(static_cast<int>(at.x), 180 - 1 - static_cast<int>(at.y));
    EXPECT_GT(stripe.r, 225);
    EXPECT_GT(stripe.g, 100);
    EXPECT_LT(stripe.g, 175);
    EXPECT_NEAR(stripe.g, stripe.b, 4);
}

// The recolour shader maps each texel's luminance along the gradient and keeps its alpha.
TEST(RaceSceneTest, TheRecolourShaderReadsTheGradientAtEachTexelsLuminance) {
    auto base = kiln::RenderTexture::Create({3, 1});
    base->SetPixel(0, 0, {0, 0, 0, 255});
    base->SetPixel(1, 0, {255, 255, 255, 255});
    base->SetPixel(2, 0, {255, 255, 255, 0});
    auto gradient = kiln::RenderTexture::Create({2, 1});
    gradient->SetPixel(0, 0, {10, 20, 30, 255});
    gradient->SetPixel(1, 0, {200, 150, 100, 255});
    kiln::Material material{std::string(RaceScene::k_recolourShaderName)};
    material.SetTexture(RecolourSprites::k_baseTexture, base);
    material.SetTexture(RecolourSprites::k_gradientTexture, gradient);
    kiln::ImageShaders::Register(std::string(RaceScene::k_recolourShaderName), RaceScene::RecolourShader());
    auto out = kiln::RenderTexture::Create({3, 1});
    ASSERT_TRUE(kiln::Graphics::Blit(*base, *out, material));
    const struct {
        int x;
        kiln::Color32 expected;
    } cases[] = {{0, {10, 20, 30, 255}}, {1, {200, 150, 100, 255}}, {2, {200, 150, 100, 0}}};
    for (const auto& c : cases) {
        const kiln::Color32 got = out->GetPixel(c.x, 0);
        EXPECT_EQ(got.r, c.expected.r) << c.x;
        EXPECT_EQ(got.g, c.expected.g) << c.x;
        EXPECT_EQ(got.b, c.expected.b) << c.x;
        EXPECT_EQ(got.a, c.expected.a) << c.x;
    }
}

// The banner wall across the track: a car without the player's tag drives through it and leaves
// it standing; the player's car blows it into debris that flies on down the track, with its dust;
// when the dust has gone the particle handler's event clears the debris away; driving in again
// (the next lap) smashes it again.
TEST(RaceSceneTest, ThePlayersCarSmashesTheBannerWallAndTheDebrisGoesWhenTheDustSettles) {
    Circuit scene(false);
    const std::optional<kiln::Vector3> wall = scene.scene.WallPosition();
    ASSERT_TRUE(wall);
    ASSERT_NE(scene.scene.Wall(), nullptr);
    const SmashableWall& smashable = *scene.scene.Wall();
    ASSERT_EQ(smashable.numWallPieces, 6);
    const kiln::Vector3 before = *wall + kiln::Vector3{-10.0f, 0.0f, -10.0f}, past = *wall + kiln::Vector3{0.0f, 0.0f, 40.0f};
    const auto driveTo = [&](kiln::Vector3 at, bool player) {
        scene.scene.SetCars({{at, kRed, player}});
        scene.scene.StepProps(1.0f / 30.0f);
    };
    driveTo(before, false);
    driveTo(*wall, false);
    EXPECT_EQ(scene.scene.WallSmashes(), 0) << "only the player's car smashes it";
    EXPECT_TRUE(smashable.m_solidWall->IsActiveSelf());
    EXPECT_FALSE(smashable.m_debrisParent->IsActiveSelf());

    driveTo(past, true);
    driveTo(*wall, true);
    ASSERT_EQ(scene.scene.WallSmashes(), 1);
    EXPECT_FALSE(smashable.m_solidWall->IsActiveSelf());
    EXPECT_TRUE(smashable.m_debrisParent->IsActiveSelf());
    EXPECT_GT(scene.scene.DustAlive(), 0);
    // The blast comes from the approach side: every piece flies on and up.
    const kiln::Vector3 along = *wall - smashable.m_forceLocator->GetPosition();
    for (const SmashableWall::DebrisPiece& piece : smashable.m_debrisPieces) {
        EXPECT_FALSE(piece.body->IsKinematic());
        const kiln::Vector3 v = piece.body->GetVelocity();
        EXPECT_GT(v.x * along.x + v.z * along.z, 0.0f);
    }
    // Still driving through: no second smash until the car has left and come back.
    driveTo(*wall + kiln::Vector3{0.0f, 0.0f, 1.0f}, true);
    EXPECT_EQ(scene.scene.WallSmashes(), 1);
    for (int i = 0; i < 60 && scene.scene.DustSettled() == 0; ++i) driveTo(past, true);
    EXPECT_EQ(scene.scene.DustSettled(), 1);
    EXPECT_EQ(scene.scene.DustAlive(), 0);
    EXPECT_FALSE(smashable.m_debrisParent->IsActiveSelf()) << "cleared away";

    driveTo(*wall, true);
    EXPECT_EQ(scene.scene.WallSmashes(), 2);
    EXPECT_TRUE(smashable.m_debrisParent->IsActiveSelf());
}

}  // namespace
}  // namespace pitlune
