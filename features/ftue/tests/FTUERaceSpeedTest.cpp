// The practice race's speed along the configuration's curves, the zero-duration case and the
// camera goals of the rotate and zoom steps.

#include "features/ftue/FTUERaceSpeed.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pitlune::test {
namespace {

// Drives the race speed controller frame by frame through fake services that record the speeds and
// camera events it sends, and compares the records with hand-worked values. The rig's services
// read its race, zoom and yaw fields at the moment they are called, so a test changes a field and
// then makes the next call. Whether to pause is passed into Update as a plain bool, which the
// first test takes from a step's own delay. Camera goals are measured from a start pose, so that
// test calls TakeCameraStart before checking them.
void ExpectSpeeds(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "frame " << i;
}

struct FTUERaceSpeedRig {
    FTUEConfiguration config;
    std::vector<float> speeds;
    std::vector<std::string> errors, events;
    float zoom = 0, yaw = 0;
    bool race = true;
    // The lambdas hold a pointer to this rig, so a copied or moved rig would still report into the
    // old one.
    FTUERaceSpeed speed{Services(), [this](const std::string& e) { errors.push_back(e); }};

    FTUERaceServices Services() {
        FTUERaceServices s;
        s.hasInProcessRace = [this] { return race; };
        s.setSpeed = [this](float v, bool audio) {
            EXPECT_TRUE(audio);
            speeds.push_back(v);
        };
        s.currentZoom = [this] { return zoom; };
        s.currentYaw = [this] { return yaw; };
        s.playerZoomedCamera = [this] { events.push_back("zoomed"); };
        s.playerRotatedCamera = [this] { events.push_back("rotated"); };
        return s;
    }
};

// A pausing step with delay 2: speed 1 until the delay, 1 s down the slow-down curve, and
// 1 s up the speed-up curve once the flow leaves the step.
TEST(FTUERaceSpeed, FollowsTheCurvesAroundAPause) {
    FTUERaceSpeedRig rig;
    FTUEStepConfig step;
    step.m_pauseRace = true;
    step.m_delay = 2.0f;
    const float dt = 0.25f;
    float timer = 0;
    FTUEStepWorld none;
    // The timer grows after each Update, so these eight frames see 0 to 1.75, all short of the
    // delay of 2.
    for (int i = 0; i < 8; ++i, timer += dt) rig.speed.Update(rig.config, step.ShouldPauseRace(none, timer), dt);
    for (float s : rig.speeds) EXPECT_FLOAT_EQ(s, 1.0f);
    rig.speeds.clear();
    // Eight steps of 0.25 add up to exactly 2.0 in binary floating point, so the very first frame
    // here already pauses.
    for (int i = 0; i < 6; ++i, timer += dt) rig.speed.Update(rig.config, step.ShouldPauseRace(none, timer), dt);
    // The first pausing frame still sends the curve's start. Each later one drops by 0.25, so 0
    // comes on the fifth frame and the sixth sends it again.
    ExpectSpeeds(rig.speeds, {1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f});
    EXPECT_FALSE(rig.speed.IsAnimating());
    rig.speeds.clear();
    for (int i = 0; i < 5; ++i) rig.speed.Update(rig.config, false, dt);
    ExpectSpeeds(rig.speeds, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_TRUE(rig.errors.empty());
}

TEST(FTUERaceSpeed, AZeroDurationTakesTheCurveEndAtOnce) {
    // A negative duration has to act like zero: a single Update lands on the end of the curve.
    for (float duration : {0.0f, -1.0f}) {
        FTUERaceSpeedRig rig;
        rig.config.m_slowDownRaceDuration = duration;
        rig.config.m_speedUpRaceDuration = duration;
        rig.speed.Update(rig.config, true, 0.1f);
        EXPECT_FLOAT_EQ(rig.speed.Speed(), 0.0f);
        rig.speed.Update(rig.config, false, 0.1f);
        EXPECT_FLOAT_EQ(rig.speed.Speed(), 1.0f);  // the race moves again
        EXPECT_FALSE(rig.speed.IsAnimating());
        EXPECT_TRUE(rig.errors.empty());
    }
}

TEST(FTUERaceSpeed, ANaNCurveStopsTheRaceAndLogs) {
    FTUERaceSpeedRig rig;
    rig.config.m_slowDownRaceCurve = kiln::AnimationCurve::Constant(std::nanf(""));
    rig.speed.Update(rig.config, true, 0.1f);
    EXPECT_FLOAT_EQ(rig.speed.Speed(), 0.0f);
    ASSERT_EQ(rig.errors.size(), 1u);
    // Searching with rfind from position 0 makes this a prefix test, so the timer value that
    // follows is left open.
    EXPECT_EQ(rig.errors[0].rfind("m_raceSpeed is NaN. Forcing to 0. Info: m_raceSpeedChangeTimer=", 0), 0u);
}

TEST(FTUERaceSpeed, NothingWithoutAnInProcessRace) {
    FTUERaceSpeedRig rig;
    rig.race = false;
    rig.speed.Update(rig.config, true, 0.1f);
    EXPECT_TRUE(rig.speeds.empty());
}

TEST(FTUECameraGoals, RotationAndZoom) {
    // The angle is the short way round: 350 is 10 from 0, and 725 loses two full turns to leave 5.
    EXPECT_FLOAT_EQ(FTUERaceSpeed::RotationAngle(0, 350), 10.0f);
    EXPECT_FLOAT_EQ(FTUERaceSpeed::RotationAngle(10, -40), 50.0f);
    EXPECT_FLOAT_EQ(FTUERaceSpeed::RotationAngle(0, 725), 5.0f);
    FTUERaceSpeedRig rig;
    rig.zoom = 10;
    rig.yaw = 0;
    rig.speed.TakeCameraStart();
    rig.yaw = 350;
    rig.speed.CheckCameraGoals(rig.config, EFTUELocalFlag::AllowCameraRotate);
    EXPECT_TRUE(rig.events.empty());
    // From the start yaw of 0, 350 was only 10 degrees away and raised nothing, while 315 is 45
    // away and is enough.
    rig.yaw = 315;
    rig.speed.CheckCameraGoals(rig.config, EFTUELocalFlag::AllowCameraRotate);
    rig.zoom = 60;  // exactly 50 more
    rig.speed.CheckCameraGoals(rig.config, EFTUELocalFlag::AllowCameraZoom);
    // A goal already met is not remembered, so checking it again raises the event again.
    rig.speed.CheckCameraGoals(rig.config, EFTUELocalFlag::AllowCameraRotate);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"rotated", "zoomed", "rotated"}));
}

}  // namespace
}  // namespace pitlune::test
