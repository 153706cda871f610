/*
 * Checks how RaceSpeedController eases the race between full speed and a stop. SetSpeedMultipler
 * starts a transition with a target, a duration and a curve, and each Update then writes the
 * resulting time scale to the shared race state. RunUpdates drives the controller tick by tick and
 * collects what it wrote.
 */
#include "race/instance/RaceSpeedController.h"

#include "race/instance/tests/FeatureRaceTestSupport.h"
#include "race/instance/testing/RaceTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace QZSimulation::testing {
namespace {

using FeatureRaces::RaceSpeedController;
using KilnEngineNetStandard::HEase;

constexpr float kTick = 0.033f;

struct Transition {
    std::vector<float> multipliers;  // after each update
    // Counted from 1; stays -1 when the transition does not complete within the updates run.
    int32_t updatesToComplete = -1;
};

Transition RunUpdates(RaceSpeedController& controller, SharedRaceState& state, int32_t maxUpdates) {
    Transition result;
    for (int32_t i = 1; i <= maxUpdates; ++i) {
        controller.Update(kTick);
        // Dividing by the warp makes 1 mean normal speed: 1.6 / 1.6 = 1.
        result.multipliers.push_back(state.RaceTimeScale / state.GameModeTimeWarp);
        // Keeps the first completion only; the loop runs on, so later values are recorded too.
        if (result.updatesToComplete < 0 && controller.IsTransitionComplete()) result.updatesToComplete = i;
    }
    return result;
}

TEST(FeatureRaceSpeedController, PauseEasesOutToAStopAndResumeEasesBackIn) {
    auto state = MakeRaceState();
    state->GameModeTimeWarp = 1.6f;
    state->RaceTimeScale = 1.6f;
    auto logger = std::make_shared<RecordingLogger>();
    RaceSpeedController controller(state, logger);

    controller.SetSpeedMultipler(0.0f, 2.0f, HEase::OutCubic);
    EXPECT_TRUE(controller.IsStoppingRace());
    // Index 29 is the 30th update: 0.99 s of 2 s, a fraction of 0.495, which leaves 0.505 cubed,
    // about 0.129.
    const Transition pause = RunUpdates(controller, *state, 70);
    // 2 s of 0.033 s ticks: the fraction reaches 1 on the 61st.
    EXPECT_EQ(pause.updatesToComplete, 61);
    EXPECT_TRUE(controller.IsRaceStopped());
    EXPECT_EQ(state->RaceTimeScale, 0.0f);
    // Out-cubic: after half the time the race already runs at an eighth of its speed.
    EXPECT_NEAR(pause.multipliers[29], 0.125f, 0.01f);
    // Covers all 70 values, so the speed may not rise again after the stop.
    for (std::size_t i = 1; i < pause.multipliers.size(); ++i) EXPECT_LE(pause.multipliers[i], pause.multipliers[i - 1]);

    controller.SetSpeedMultipler(1.0f, 2.0f, HEase::InCubic);
    const Transition resume = RunUpdates(controller, *state, 70);
    EXPECT_EQ(resume.updatesToComplete, 61);
    // In-cubic: after half the time only an eighth of the speed is back.
    EXPECT_NEAR(resume.multipliers[29], 0.125f, 0.01f);
    EXPECT_FLOAT_EQ(state->RaceTimeScale, 1.6f);
    EXPECT_FALSE(controller.IsRunningScaled());
    EXPECT_FALSE(logger->Contains("Another transition"));
}

TEST(FeatureRaceSpeedController, IdleItLeavesTheTimeScaleAloneAndAnOverrideWarns) {
    auto state = MakeRaceState();
    state->RaceTimeScale = 5.0f;  // a debug speed
    auto logger = std::make_shared<RecordingLogger>();
    RaceSpeedController controller(state, logger);
    for (int32_t i = 0; i < 10; ++i) controller.Update(kTick);
    // No transition was started, so the updates must not write the scale.
    EXPECT_EQ(state->RaceTimeScale, 5.0f);

    controller.SetSpeedMultipler(0.0f, 2.0f, HEase::OutCubic);
    RunUpdates(controller, *state, 30);
    const float halfway = controller.CurrentMultiplier();
    controller.SetSpeedMultipler(1.0f, 2.0f, HEase::InCubic);
    EXPECT_EQ(logger->Count("W Another transition is active, overriding that last one, this could look weird!"), 1);
    // The new transition starts from where the old one was.
    controller.Update(kTick);
    // In-cubic hardly moves in its first tick (0.0165 cubed is about 0.0000045), so the value
    // stays next to halfway; a start from 0 would fall below it.
    EXPECT_GE(controller.CurrentMultiplier(), halfway);
    EXPECT_LT(controller.CurrentMultiplier(), halfway + 0.01f);
}

}  // namespace
}  // namespace QZSimulation::testing
