/*
 * Checks how RaceSimRunner cuts one update into sub-steps, how it bounds their number, and what
 * still runs while the race stands still. The fixture brings a local race to its countdown, and
 * the tests set the time scale on the shared race state before they call Update. In the first
 * three tests a recording subclass replaces the car stepping, so they see only step lengths; the
 * last one uses the real runner and reads ticks and sim time. Runners made within one test share
 * the same race state, so changes to it carry over from one to the next.
 */
#include "race/instance/RaceSimRunner.h"

#include "sim/cars/WeatherSystem.h"
#include "race/instance/LocalRace.h"
#include "race/instance/testing/RaceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace QZSimulation::testing {
namespace {

using FeatureRaces::RaceSimRunner;
using pitlune::RaceMode;

// Keeps the sub-step lengths instead of stepping the cars.
class RecordingSimRunner final : public RaceSimRunner {
public:
    using RaceSimRunner::RaceSimRunner;

    std::vector<float> PhysicsSteps;
    std::vector<float> RaceSteps;

protected:
    // Neither override calls the base class, so a thousand sub-steps cost a thousand list entries
    // and the cars stay where they are.
    void PhysicsUpdate(float dt) override { PhysicsSteps.push_back(dt); }
    void RaceUpdate(float dt) override { RaceSteps.push_back(dt); }
};

// Both vectors need one entry per update: the test loops over stepsPerUpdate and uses the same
// index in carryAfter.
struct SubStepCase {
    std::string name;
    float timeWarp;
    float timeScale;
    std::vector<std::vector<float>> stepsPerUpdate;  // sub-step lengths of each update
    std::vector<float> carryAfter;                   // the carry after each update
};

class FeatureRaceSimRunnerTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs on a race that did not
    // reach its countdown.
    void SetUp() override { ASSERT_TRUE(stand.StepUntil(RaceMode::RaceCountdown)); }

    std::unique_ptr<RecordingSimRunner> MakeRunner() {
        const auto& race = *stand.Race;
        return std::make_unique<RecordingSimRunner>(race.Cars, race.RaceState()->GetWeather(), race.RaceState(),
                                                    race.GetTrackLayout(), stand.Logger, director);
    }

    // Has to be declared before director, which is built from its members; C++ initialises members
    // in declaration order.
    RaceStand<LocalRace> stand{SampleRaceOptions{}, 3, true, false};
    RaceDirector director{stand.Race->Rules, *stand.Race->Cars, stand.Race->RaceState(), stand.Race->RaceManipulator(),
                          stand.Logger};
};

TEST_F(FeatureRaceSimRunnerTest, SubStepsFollowTheTimeScaleWithoutCollapsing) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> thousandSteps(RaceSimRunner::k_maxSubStepsPerUpdate, 0.033f);
    // A step is the warp times the tick, and the scale divided by the warp gives the number of
    // steps: warp 1 and scale 8 make eight steps of 0.033, while warp and scale 1.6 make one of
    // 0.0528. Below the warp the scaled tick itself is stepped: scale 0.5 makes one step of 0.0165
    // per update, and the carry swings between 0.0165 and 0. With warp 0 the steps have no length
    // and could never use up the time, so the bound must end that update too. An update that hits
    // the bound keeps no carry.
    const std::vector<SubStepCase> cases = {
        {"real time", 1.0f, 1.0f, {{0.033f}, {0.033f}, {0.033f}}, {0.0f, 0.0f, 0.0f}},
        {"real time at the rules' warp", 1.6f, 1.6f, {{1.6f * 0.033f}, {1.6f * 0.033f}}, {0.0f, 0.0f}},
        {"eight times", 1.0f, 8.0f, {std::vector<float>(8, 0.033f), std::vector<float>(8, 0.033f)}, {0.0f, 0.0f}},
        {"half speed steps the scaled tick", 1.0f, 0.5f, {{0.0165f}, {0.0165f}, {0.0165f}}, {0.0165f, 0.0f, 0.0165f}},
        {"stopped", 1.0f, 0.0f, {{}, {}}, {0.0f, 0.0f}},
        {"NaN steps nothing and keeps no carry", 1.0f, std::nanf(""), {{}, {}}, {0.0f, 0.0f}},
        {"infinite speed is bounded", 1.0f, inf, {thousandSteps, thousandSteps}, {0.0f, 0.0f}},
        {"a huge speed is bounded", 1.0f, 1.0e7f, {thousandSteps}, {0.0f}},
        {"no step length is bounded too", 0.0f, 1.0f, {std::vector<float>(RaceSimRunner::k_maxSubStepsPerUpdate, 0.0f)},
         {0.0f}},
    };
    for (const SubStepCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto& state = *stand.Race->RaceState();
        state.GameModeTimeWarp = c.timeWarp;
        state.RaceTimeScale = c.timeScale;
        // The carry lives in the runner, so a new one keeps the previous case's remainder out of
        // this case.
        auto runner = MakeRunner();
        for (std::size_t update = 0; update < c.stepsPerUpdate.size(); ++update) {
            SCOPED_TRACE(update);
            runner->PhysicsSteps.clear();
            runner->RaceSteps.clear();
            runner->Update(0.033f);
            EXPECT_EQ(runner->PhysicsSteps.size(), c.stepsPerUpdate[update].size());
            // EXPECT_EQ does not stop the test, so this check keeps the index inside both lists
            // when the counts differ.
            if (runner->PhysicsSteps.size() == c.stepsPerUpdate[update].size()) {
                for (std::size_t i = 0; i < runner->PhysicsSteps.size(); ++i) {
                    EXPECT_FLOAT_EQ(runner->PhysicsSteps[i], c.stepsPerUpdate[update][i]) << i;
                }
            }
            // Exact equality is meant: physics and race must get the same lengths in the same
            // order.
            EXPECT_EQ(runner->RaceSteps, runner->PhysicsSteps);
            EXPECT_NEAR(runner->DtCarry(), c.carryAfter[update], 1e-6f);
        }
    }
}

TEST_F(FeatureRaceSimRunnerTest, RealTimeAndWeatherRunOnWhileTheRaceIsStopped) {
    auto& state = *stand.Race->RaceState();
    state.RaceTimeScale = 0.0f;
    auto runner = MakeRunner();
    const float realBefore = state.ElapsedRealTime;
    const float weatherBefore = state.GetWeather()->GetTimeToNextWeather();
    for (int32_t i = 0; i < 30; ++i) runner->Update(0.033f);
    EXPECT_TRUE(runner->PhysicsSteps.empty());
    // Thirty ticks of 0.033 s are 0.99 s. Real time and the weather countdown follow the unscaled
    // tick, so both move by that much at scale 0.
    EXPECT_NEAR(state.ElapsedRealTime - realBefore, 30 * 0.033f, 1e-4f);
    EXPECT_NEAR(weatherBefore - state.GetWeather()->GetTimeToNextWeather(), 30 * 0.033f, 1e-3f);
}

TEST_F(FeatureRaceSimRunnerTest, TheBoundAndTheNaNAreReported) {
    auto& state = *stand.Race->RaceState();
    auto runner = MakeRunner();
    // Drops what was logged during set-up, so the counts below cover only these updates.
    stand.Logger->Clear();
    state.RaceTimeScale = std::numeric_limits<float>::infinity();
    runner->Update(0.033f);
    runner->Update(0.033f);
    // Both updates hit the bound, yet the message may appear only once.
    EXPECT_EQ(stand.Logger->Count("sub-steps asked for in one update; running 1000, the rest is dropped"), 1);
    state.RaceTimeScale = std::nanf("");
    runner->Update(0.033f);
    EXPECT_EQ(stand.Logger->Count("E scaledDt is NaN. Forcing it to 0"), 1);
    // Back to normal speed, the race steps as before.
    state.RaceTimeScale = state.GameModeTimeWarp;
    runner->PhysicsSteps.clear();
    runner->Update(0.033f);
    EXPECT_EQ(runner->PhysicsSteps.size(), 1u);
}

// The runner that really steps the cars moves the race on in sim time, and only in sim time
// for the stepped length.
TEST_F(FeatureRaceSimRunnerTest, SteppingAdvancesSimTimeAndTicksPerSubStep) {
    const auto& race = *stand.Race;
    auto& state = *race.RaceState();
    race.Cars->SetupRace();
    // Four times the warp gives four sub-steps per update, so ten updates make 40 ticks, each
    // worth the warp times 0.033 s of sim time.
    state.RaceTimeScale = state.GameModeTimeWarp * 4.0f;
    RaceSimRunner runner(race.Cars, state.GetWeather(), race.RaceState(), race.GetTrackLayout(), stand.Logger,
                         director);
    const int32_t ticksBefore = state.TotalTicks;
    const float simBefore = state.ElapsedSimTime;
    for (int32_t i = 0; i < 10; ++i) runner.Update(0.033f);
    EXPECT_EQ(state.TotalTicks - ticksBefore, 40);
    EXPECT_NEAR(state.ElapsedSimTime - simBefore, 40 * state.GameModeTimeWarp * 0.033f, 1e-3f);
}

}  // namespace
}  // namespace QZSimulation::testing
