// Engine sound: band weights, the on/off-load balance, the damped sources that never overshoot,
// and the ambient set's lag, which must equal the set delay.

#include "media/audio/EngineAudio.h"
#include "media/audio/testing/RecordingAudio.h"

#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pitlune::audio {
namespace {

// Cosine ease from 0 at t = 0 to 1 at t = 1. S(t) + S(1 - t) = 1, so two loops crossing on it keep
// a constant sum: S(0.25) = 0.146 and S(0.75) = 0.854.
float S(float t) { return (1.0f - std::cos(std::numbers::pi_v<float> * t)) / 2.0f; }

// Owns the damped sources. All() hands out raw pointers that the engine goes on using in Update,
// so a Loops must outlive the engine's last update.
struct Loops {
    explicit Loops(int count) {
        for (int i = 0; i < count; ++i) {
            auto source = std::make_shared<testing::RecordingAudioSource>();
            source->SetClip(std::make_shared<AudioClip>());
            source->SetVolume(0.0f);
            damped.push_back(std::make_unique<DampedAudioSource>(source));
        }
    }
    std::vector<DampedAudioSource*> All() {
        std::vector<DampedAudioSource*> out;
        for (auto& d : damped) out.push_back(d.get());
        return out;
    }
    std::vector<std::unique_ptr<DampedAudioSource>> damped;
};

TEST(EngineAudioTest, BandWeightsByTable) {
    struct Row {
        int32_t band, count;
        float b, weight;
    };
    // The two blended rows meet at the same weight: 1 - S(0.25) = S(0.75) = 0.854. The middle band
    // reaches zero on both sides, while the outer bands stay full on their open side.
    const Row rows[] = {
        {0, 1, -3.0f, 1.0f},          {0, 1, 5.0f, 1.0f},  // one band: always full
        {0, 3, -1.0f, 1.0f},                               // the first band is full below its range
        {0, 3, 0.75f, 1.0f - S(0.25f)}, {1, 3, 0.25f, S(0.75f)}, {1, 3, 0.5f, 1.0f},
        {2, 3, 2.0f, 1.0f},                                // the last band is full above
        {1, 3, 1.6f, 0.0f},           {1, 3, -0.6f, 0.0f},
    };
    for (const Row& row : rows)
        EXPECT_NEAR(EngineAudio::BandWeight(row.band, row.count, row.b), row.weight, 1e-6f) << row.band << " " << row.b;
}

TEST(EngineAudioTest, LoadBalancesOnAndOffAndAMismatchedSetIsSwitchedOff) {
    kiln::testing::TestWorld world;
    {
        Loops on(2), off(2);
        EngineAudio engine;
        engine.Setup(on.All(), off.All(), {});
        engine.SetRpm(0.0f);
        // Ten seconds at a constant rpm let the load and the damped volumes settle before they are
        // read.
        for (int i = 0; i < 300; ++i) engine.Update(1.0f / 30.0f);
        EXPECT_NEAR(engine.EngineLoad(), 0.5f, 1e-6f);  // steady: on and off share evenly
        EXPECT_NEAR(engine.VolumeOn(), 0.5f, 1e-6f);
        EXPECT_NEAR(on.damped[0]->Volume(), 0.5f, 1e-6f);
        EXPECT_NEAR(off.damped[0]->Volume(), 0.5f, 1e-6f);
        engine.SetRpm(1.0f);  // rising fast: full load, the on-load share at its top
        engine.Update(1.0f / 30.0f);
        EXPECT_FLOAT_EQ(engine.EngineLoad(), 1.0f);
        EXPECT_NEAR(engine.VolumeOn(), S(0.625f), 1e-6f);
        // A literal beside the formula, so an error in S itself would show: (1 - cos(112.5°)) / 2
        // = 0.691.
        EXPECT_NEAR(engine.VolumeOn(), 0.691f, 1e-3f);
    }
    Loops on(3), off(2);
    EngineAudio engine;
    engine.Setup(on.All(), off.All(), {});
    EXPECT_EQ(world.Messages().back().message, "ERROR! Offload Disabled! On and off clip count must be the same! 3 != 2");
    engine.SetRpm(0.5f);
    // With off-load disabled, a single update must put the whole share on the on-load set, and the
    // off loops keep the zero volume they were built with.
    engine.Update(0.1f);
    EXPECT_FLOAT_EQ(engine.VolumeOn(), 1.0f);
    EXPECT_FLOAT_EQ(off.damped[0]->Volume(), 0.0f);
}

TEST(EngineAudioTest, ADampedSourceMovesAtItsRateWithoutOvershootAndRestsPaused) {
    Loops loop(1);
    DampedAudioSource& damped = *loop.damped[0];
    damped.m_damping = 0.5f;  // two units of volume a second
    damped.SetVolume(0.35f);
    std::vector<float> seen;
    for (int i = 0; i < 10; ++i) {
        // Each step may move 0.1 / 0.5 = 0.2, so the volume goes 0, 0.2, then 0.35, where a full
        // step would have reached 0.4.
        damped.Update(0.1f);
        seen.push_back(damped.Source().GetVolume());
        ASSERT_LE(damped.Source().GetVolume(), 0.35f);
    }
    EXPECT_NEAR(seen[0], 0.2f, 1e-6f);
    EXPECT_NEAR(seen[1], 0.35f, 1e-6f);
    EXPECT_TRUE(damped.Source().IsPlaying());
    EXPECT_FALSE(damped.Enabled());  // at rest: its frame work stops
    // The new target arrives while the source is at rest, and must still take effect: 0.35, 0.15,
    // 0.
    damped.SetVolume(0.0f);
    for (int i = 0; i < 5; ++i) damped.Update(0.1f);
    EXPECT_EQ(damped.Source().GetVolume(), 0.0f);
    EXPECT_FALSE(damped.Source().IsPlaying());
    EXPECT_FALSE(damped.SourceEnabled());
    // No update follows, so the pitch must reach the source at once, even while it is paused.
    damped.SetPitchFactor(2.0f);
    EXPECT_FLOAT_EQ(damped.Source().GetPitch(), 1.1f);
}

TEST(EngineAudioTest, TheAmbientSetLagsByTheDelay) {
    for (float delay : {0.5f, 1.0f, 2.0f, 3.0f, 0.0f, -1.0f}) {
        Loops on(2), ambient(2);
        EngineAudio engine;
        engine.m_ambientModule.m_ambDelay = delay;
        engine.Setup(on.All(), {}, ambient.All());
        const float dt = 1.0f / 60.0f;
        // Ten seconds at zero rpm, longer than the longest delay, so the step to 1 starts from a
        // settled history.
        for (int i = 0; i < 600; ++i) engine.Update(dt);
        engine.SetRpm(1.0f);
        float t = 0.0f;
        // The ten-second cap ends the loop if the sample never arrives; the check on t then fails.
        while (engine.DelayedSample() < 1.0f && t < 10.0f) {
            engine.Update(dt);
            t += dt;
        }
        const float expected = std::max(delay, 0.0f);
        // The lag is only as fine as the sample spacing plus one update. A 3 s delay allows 0.12 +
        // 0.017 s; a 0.5 s delay gives 0.02, raised to 1/30.
        const float spacing = std::max(std::max(delay, 0.0f) / 25.0f, 1.0f / 30.0f);
        EXPECT_NEAR(t, expected, spacing + dt) << delay;
    }
}

}  // namespace
}  // namespace pitlune::audio
