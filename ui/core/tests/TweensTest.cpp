#include "ui/core/Tweens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pitlune::tweens {
namespace {

constexpr float kTweenTolerance = 1e-5f;

constexpr Ease kEveryEase[] = {Ease::Linear,  Ease::InQuad,     Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,
                               Ease::OutCubic, Ease::InOutCubic, Ease::InSine,  Ease::OutSine,   Ease::InOutSine};

TEST(TweenEase, EveryEaseRunsFromZeroToOneWithoutGoingBack) {
    for (const Ease ease : kEveryEase) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f);
        // Outside [0, 1] the fraction is clamped.
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(ease, 2.0f), 1.0f);
        float last = 0.0f;
        for (int i = 1; i <= 64; ++i) {
            const float v = EaseValue(ease, static_cast<float>(i) / 64.0f);
            EXPECT_GE(v, last - kTweenTolerance) << i;
            last = v;
        }
    }
}

TEST(TweenEase, ValuesInsideTheRange) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.25f, 0.5f * (1.0f - std::sqrt(0.5f))},
        {Ease::InOutSine, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, kTweenTolerance) << static_cast<int>(c.ease) << " at " << c.t;
    }
}

// A fade of 0.5 s after a delay of 0.25 s, in-out cubic, stepped by 0.125 s frames: nothing is
// written during the delay, the first value is the start, the last the end, and the completion
// runs once, after the end value.
TEST(TweenRunnerTest, AFadeWritesNothingDuringItsDelayThenEasesToItsEndAndCompletesOnce) {
    TweenRunner runner;
    std::vector<std::string> seen;
    runner.Value(0.0f, 1.0f, {.duration = 0.5f, .delay = 0.25f, .ease = Ease::InOutCubic, .onComplete = [&] { seen.push_back("done"); }},
                 [&](float a) { seen.push_back(std::to_string(a)); });
    struct Frame {
        std::vector<std::string> written;
        bool running;
    };
    const Frame frames[] = {
        {{}, true},                           // 0.125: in the delay
        {{std::to_string(0.0f)}, true},       // 0.25: the delay's end
        {{std::to_string(0.0625f)}, true},    // 0.375
        {{std::to_string(0.5f)}, true},       // 0.5
        {{std::to_string(0.9375f)}, true},    // 0.625
        {{std::to_string(1.0f), "done"}, false},  // 0.75: the end value, then the completion
        {{}, false},                          // nothing after
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        seen.clear();
        runner.Step(0.125f);
        EXPECT_EQ(seen, frames[i].written) << "frame " << i;
        EXPECT_EQ(runner.RunningCount(), frames[i].running ? 1u : 0u) << "frame " << i;
    }
}

// How a tween meets steps that do not fit its times.
TEST(TweenRunnerTest, StepsLongerThanTheDelayOrTheTweenAndZeroDurations) {
    struct Case {
        const char* name;
        float duration, delay, step;
        std::vector<float> written;  // over two steps
        int completedAfterFirst;
    };
    const Case cases[] = {
        // What is left of the delay goes on into the tween: 0.375 s in of 0.5 s.
        {"leftover delay", 0.5f, 0.125f, 0.5f, {7.5f, 10.0f}, 0},
        // One step past the end writes the end value and completes.
        {"step past the end", 0.5f, 0.25f, 2.0f, {10.0f}, 1},
        // Zero duration: the end value on the first step, none when the tween is created.
        {"zero duration", 0.0f, 0.0f, 0.125f, {10.0f}, 1},
        {"zero duration after a delay", 0.0f, 0.25f, 0.125f, {10.0f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TweenRunner runner;
        std::vector<float> written;
        int completed = 0;
        runner.Value(0.0f, 10.0f, {.duration = c.duration, .delay = c.delay, .ease = Ease::Linear, .onComplete = [&] { ++completed; }},
                     [&](float v) { written.push_back(v); });
        EXPECT_TRUE(written.empty());
        runner.Step(c.step);
        EXPECT_EQ(completed, c.completedAfterFirst);
        runner.Step(c.step);
        ASSERT_EQ(written.size(), c.written.size());
        for (size_t i = 0; i < written.size(); ++i) EXPECT_NEAR(written[i], c.written[i], kTweenTolerance) << i;
        EXPECT_EQ(completed, 1);
    }
}

TEST(TweenRunnerTest, KillStopsWhereItIsOrJumpsToTheEndWithItsCompletion) {
    struct Case {
        bool complete;
        float lastValue;
        int completions;
    };
    for (const Case& c : {Case{false, 5.0f, 0}, Case{true, 10.0f, 1}}) {
        SCOPED_TRACE(c.complete);
        TweenRunner runner;
        float value = -1.0f;
        int completions = 0;
        const TweenRunner::Id id =
            runner.Value(0.0f, 10.0f, {.duration = 1.0f, .ease = Ease::Linear, .onComplete = [&] { ++completions; }}, [&](float v) { value = v; });
        runner.Step(0.5f);
        EXPECT_TRUE(runner.IsRunning(id));
        EXPECT_TRUE(runner.Kill(id, c.complete));
        EXPECT_FALSE(runner.IsRunning(id));
        EXPECT_FALSE(runner.Kill(id, c.complete)) << "a second kill finds nothing";
        runner.Step(1.0f);
        EXPECT_NEAR(value, c.lastValue, kTweenTolerance);
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(runner.RunningCount(), 0u);
    }
    // KillAll with completion ends every tween at its end, each completion once.
    TweenRunner runner;
    std::vector<float> ends(3, -1.0f);
    int completions = 0;
    for (int i = 0; i < 3; ++i) {
        runner.Value(0.0f, static_cast<float>(i + 1), {.duration = 1.0f, .delay = 0.5f * i, .onComplete = [&] { ++completions; }},
                     [&ends, i](float v) { ends[i] = v; });
    }
    runner.KillAll(true);
    runner.Step(5.0f);
    EXPECT_EQ(ends, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(completions, 3);
}

// Completions that chain a next tween or stop another one during the same step.
TEST(TweenRunnerTest, CompletionsMayStartAndKillTweensWhileTheRunnerSteps) {
    TweenRunner runner;
    std::vector<std::string> log;
    TweenRunner::Id other = 0;
    runner.Value(0.0f, 1.0f, {.duration = 0.25f, .ease = Ease::Linear, .onComplete = [&] {
                                  log.push_back("first done");
                                  runner.Kill(other);
                                  runner.Delay({.duration = 0.25f, .onComplete = [&] { log.push_back("chained done"); }});
                              }},
                 [&](float v) { log.push_back("first " + std::to_string(v)); });
    other = runner.Value(0.0f, 1.0f, {.duration = 1.0f, .ease = Ease::Linear, .onComplete = nullptr}, [&](float v) { log.push_back("other " + std::to_string(v)); });
    runner.Step(0.25f);
    // The killed tween writes nothing more; the chained one has not stepped yet.
    EXPECT_EQ(log, (std::vector<std::string>{"first " + std::to_string(1.0f), "first done"}));
    EXPECT_EQ(runner.RunningCount(), 1u);
    runner.Step(0.125f);
    EXPECT_EQ(log.size(), 2u);
    runner.Step(0.125f);
    EXPECT_EQ(log.back(), "chained done");
    EXPECT_EQ(runner.RunningCount(), 0u);
}

TEST(TweenRunnerTest, AMoveEasesEveryAxisAndEndsExactlyAtItsTarget) {
    TweenRunner runner;
    std::vector<kiln::Vector3> at;
    runner.Vector({0.0f, 0.0f, 0.0f}, {10.0f, -20.0f, 4.0f}, {.duration = 1.0f, .ease = Ease::InOutCubic, .onComplete = nullptr},
                  [&](kiln::Vector3 v) { at.push_back(v); });
    for (int i = 0; i < 4; ++i) runner.Step(0.25f);
    ASSERT_EQ(at.size(), 4u);
    EXPECT_NEAR(at[0].x, 0.625f, kTweenTolerance);
    EXPECT_NEAR(at[0].y, -1.25f, kTweenTolerance);
    EXPECT_NEAR(at[1].z, 2.0f, kTweenTolerance);
    EXPECT_EQ(at[3], (kiln::Vector3{10.0f, -20.0f, 4.0f}));
}

TEST(TweenPunch, TheShareSwingsAndFadesAndElasticityScalesTheBackSwing) {
    struct Case {
        float t;
        int vibrato;
        float elasticity;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 10, 1.0f, 0.0f},     {1.0f, 10, 1.0f, 0.0f},
        {0.05f, 10, 1.0f, 0.95f},   // the first peak, towards the punch
        {0.15f, 10, 1.0f, -0.85f},  // the first swing back, as far as elasticity 1 allows
        {0.15f, 10, 0.5f, -0.425f}, {0.15f, 10, 0.0f, 0.0f}, {0.15f, 10, 3.0f, -0.85f},  // clamped to 1
        {0.5f, 1, 1.0f, 0.5f},      {0.25f, 0, 1.0f, std::sqrt(0.5f) * 0.75f},          // vibrato at least 1
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PunchShare(c.t, c.vibrato, c.elasticity), c.expected, 1e-4f)
            << c.t << " vibrato " << c.vibrato << " elasticity " << c.elasticity;
    }
}

// A tick's punch scale of (2, 2, 2) over 0.15 s with vibrato 10 and elasticity 1: it leaves and
// returns to (1, 1, 1) exactly, never past 1 + the punch, and its completion runs once.
TEST(TweenPunch, APunchScaleStartsAndEndsAtItsBase) {
    TweenRunner runner;
    std::vector<kiln::Vector3> scales;
    int completions = 0;
    runner.Punch({1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f}, {.duration = 0.15f, .ease = Ease::Linear, .onComplete = [&] { ++completions; }}, 10,
                 1.0f, [&](kiln::Vector3 s) { scales.push_back(s); });
    for (int i = 0; i < 40; ++i) runner.Step(0.005f);
    ASSERT_FALSE(scales.empty());
    float highest = 0.0f, lowest = 10.0f;
    for (const kiln::Vector3& s : scales) {
        EXPECT_EQ(s.x, s.y);
        EXPECT_EQ(s.y, s.z);
        highest = std::max(highest, s.x);
        lowest = std::min(lowest, s.x);
    }
    EXPECT_GT(highest, 2.5f);
    EXPECT_LE(highest, 3.0f);
    EXPECT_LT(lowest, 0.0f) << "elasticity 1 swings back below the base";
    EXPECT_EQ(scales.back(), (kiln::Vector3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(completions, 1);
}

}  // namespace
}  // namespace pitlune::tweens
