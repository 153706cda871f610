/*
 * Checks the engine's clocks by running whole frames in a TestWorld and comparing step counts and
 * times with values worked out by hand. A counting component records what a fixed step sees, while
 * the other tests read Time directly. Each test builds its own world, because the counts and
 * totals start with the engine and would carry over.
 */
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

namespace kiln::test {
namespace {

// Keeps the delta and time seen in the latest FixedUpdate, so a test can tell what the clock
// reports inside a step after the frames are over.
class FixedCounter : public Component {
public:
    void FixedUpdate() override {
        ++steps;
        const Time& time = GetEngine().GetTime();
        deltaSeen = time.GetDeltaTime();
        timeSeen = time.GetTime();
    }
    int steps = 0;
    float deltaSeen = 0.0f;
    float timeSeen = 0.0f;
};

TEST(Clocks, FixedStepsFollowTheScaledClock) {
    struct Case {
        double framesPerSecond;
        float timeScale;
        int frames;
        int steps;
    };
    const Case cases[] = {
        {30.0, 1.0f, 30, 30},   // 1.0 s of 0.033 s steps: the 31st is due only at 1.023 s
        {60.0, 1.0f, 60, 30},
        {10.0, 2.0f, 10, 60},   // 2.0 s of scaled time
        {10.0, 0.0f, 10, 0},
        {1.0, 1.0f, 3, 30},     // each 1 s frame is capped at a third of a second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.framesPerSecond) + " fps at scale " + std::to_string(c.timeScale));
        testing::TestWorld world;
        Engine& engine = world.GetEngine();
        engine.GetTime().SetTimeScale(c.timeScale);
        FixedCounter& counter = engine.CreateGameObject("Counter").AddComponent<FixedCounter>();
        // At 10 fps and scale 2 a frame adds 0.2 s, so ten frames give 2.0 s: 60 steps end at 1.98
        // s and the 61st would need 2.013 s.
        world.RunFrames(c.frames, c.framesPerSecond);
        EXPECT_EQ(counter.steps, c.steps);
        EXPECT_EQ(engine.GetTime().GetFixedStepCount(), c.steps);
        if (c.steps > 0) {
            EXPECT_FLOAT_EQ(counter.deltaSeen, 0.033f);
            // The product is formed in double and narrowed once, so the expectation carries no
            // error from adding 0.033f up in float.
            EXPECT_FLOAT_EQ(counter.timeSeen, static_cast<float>(c.steps * static_cast<double>(0.033f)));
        }
    }
}

TEST(Clocks, ScaledUnscaledAndRealTimeAdvanceByTheirOwnRules) {
    testing::TestWorld world;
    Engine& engine = world.GetEngine();
    const Time& time = engine.GetTime();
    world.RunFrames(4, 4.0);  // 1 s
    engine.GetTime().SetTimeScale(0.5f);
    world.RunFrame(1.0);      // a 1 s frame, capped to a third of a second before scaling

    EXPECT_EQ(time.GetFrameCount(), 5);
    EXPECT_FLOAT_EQ(time.GetUnscaledDeltaTime(), 1.0f);
    EXPECT_FLOAT_EQ(time.GetDeltaTime(), (1.0f / 3.0f) * 0.5f);
    // The unscaled clock takes the long frame whole, 1 + 1 = 2 s, while the scaled one gains a
    // sixth of a second.
    EXPECT_FLOAT_EQ(time.GetUnscaledTime(), 2.0f);
    EXPECT_FLOAT_EQ(time.GetTime(), 1.0f + (1.0f / 3.0f) * 0.5f);

    world.Host().PauseFor(10.0);  // the paused span counts for real time only
    world.RunFrame(4.0);
    // 2 s so far, 10 s paused and a frame of 0.25 s.
    EXPECT_FLOAT_EQ(time.GetRealtimeSinceStartup(), 12.25f);
    EXPECT_FLOAT_EQ(time.GetUnscaledDeltaTime(), 0.25f);
    EXPECT_FLOAT_EQ(time.GetUnscaledTime(), 2.25f);
    EXPECT_FALSE(engine.GetApplication().IsPaused());
}

TEST(Clocks, SettingsOutOfRangeAreRefused) {
    testing::TestWorld world;
    Time& time = world.GetEngine().GetTime();
    EXPECT_THROW(time.SetTimeScale(-1.0f), base::ArgumentOutOfRangeException);
    EXPECT_THROW(time.SetFixedDeltaTime(0.0f), base::ArgumentOutOfRangeException);
    EXPECT_THROW(time.SetMaximumDeltaTime(std::numeric_limits<float>::infinity()), base::ArgumentOutOfRangeException);
    // A refused value must leave the earlier setting in place.
    EXPECT_FLOAT_EQ(time.GetTimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(time.GetFixedDeltaTime(), 0.033f);
}

}  // namespace
}  // namespace kiln::test
