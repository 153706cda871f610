// The planar reflection's per-camera textures: sized by mode, kept while the size holds,
// remade when it changes, and dropped with their camera.

#include "media/rendering/PlanarReflectionTargets.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

using Modes = PlanarReflectionTargets::ResolutionModes;

TEST(PlanarReflectionTargetsTest, SizeFactorsByMode) {
    struct Row {
        Modes mode;
        std::optional<float> cameraSet;
        float factor;
    };
    // In these rows the camera's own factor of 0.6 replaces the mode's only under Full; Quarter
    // keeps its 0.25. The value 9 lies outside the enum and has to fall back to one half.
    for (const Row& row : {Row{Modes::Full, {}, 1.0f}, Row{Modes::Half, {}, 0.5f}, Row{Modes::Third, {}, 0.33f},
                           Row{Modes::Quarter, {}, 0.25f}, Row{Modes::Multiplier, {}, 0.7f}, Row{Modes::Full, 0.6f, 0.6f},
                           Row{Modes::Quarter, 0.6f, 0.25f}, Row{static_cast<Modes>(9), {}, 0.5f}})
        EXPECT_FLOAT_EQ(PlanarReflectionTargets::SizeFactor(row.mode, 0.7f, row.cameraSet), row.factor) << static_cast<int>(row.mode);
    // 1920 * 0.33 = 633.6 and 1080 * 0.33 = 356.4, and both are cut down to whole pixels, not
    // rounded. Custom takes the given 256 x 128 whatever the screen size.
    EXPECT_EQ(PlanarReflectionTargets::WantedResolution(Modes::Third, 1, {}, {}, 1920, 1080), (std::pair{633, 356}));
    EXPECT_EQ(PlanarReflectionTargets::WantedResolution(Modes::Custom, 1, {}, {256, 128}, 1920, 1080), (std::pair{256, 128}));
}

TEST(PlanarReflectionTargetsTest, TexturesAreKeptWhileTheirSizeHoldsAndGoWithTheirCamera) {
    PlanarReflectionTargets targets;
    const auto wanted = PlanarReflectionTargets::WantedResolution(Modes::Third, 1, {}, {}, 1920, 1080);
    for (int frame = 0; frame < 5; ++frame) targets.Prepare(1, wanted);
    EXPECT_EQ(targets.TexturesMade(), 1u);  // not remade every frame
    EXPECT_EQ(targets.Prepare(1, wanted).width, 633);
    targets.Prepare(1, {960, 540});
    EXPECT_EQ(targets.TexturesMade(), 2u);
    for (uint64_t camera = 2; camera < 10; ++camera) targets.Prepare(camera, wanted);
    EXPECT_EQ(targets.Count(), 9u);
    for (uint64_t camera = 2; camera < 10; ++camera) targets.Forget(camera);
    EXPECT_EQ(targets.Count(), 1u);
    // Serial 2 is the second texture made, camera 1's 960 x 540 one. Getting it again shows that
    // making and forgetting the eight other cameras left it alone.
    EXPECT_EQ(targets.Prepare(1, {960, 540}).serial, 2u);
}

}  // namespace
}  // namespace pitlune
