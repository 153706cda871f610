// The race scene as the player sees it: the car's pose between ticks, the HUD bars and wheels,
// the qualifying lap's placement; the camera rig's damping and blends; the aerial camera's touch
// gestures; the shot sets and the race cameras' shot decision with the dressing's camera-type
// broadcast; the map icons and pit crews; the ticker tapes; the track loader and the race hub.

#include <gtest/gtest.h>

#include "app/QZEventCode.h"
#include "base/Exceptions.h"
#include "engine/CameraRig.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Png.h"
#include "engine/ui/RectTransform.h"
#include "foundation/EventRouter.h"
#include "race/live/scene/CameraController.h"
#include "race/live/scene/CameraShots.h"
#include "race/live/scene/CameraTouch.h"
#include "race/live/scene/CarIcons.h"
#include "race/live/scene/CarLooks.h"
#include "race/live/scene/CarPose.h"
#include "race/live/scene/ChaseCamera.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/scene/RaceCameraRouting.h"
#include "race/live/scene/QualifyingCameras.h"
#include "race/live/scene/RaceCarPresentation.h"
#include "race/live/scene/RaceManager.h"
#include "race/live/scene/RaceSceneCameras.h"
#include "race/live/scene/RaceSceneBuilder.h"
#include "race/live/scene/SceneDressing.h"
#include "race/live/testing/ClientRaceStand.h"
#include "sim/cars/TrackLayout.h"
#include "sim/race/JsonDataProvider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QZSimulation {
namespace {

using pitlune::RaceMode;
using Mode = CameraController::CameraMode;
using Type = CameraController::CameraType;

// ---- pose, HUD bars, wheels, qualifying lap ----

TEST(CarPoseTest, PositionRunsOnPastTheLatestTickWhileTheHeadingStopsThere) {
    const float t = CarPose::BlendFactor(10.0 + 0.0495, 10.0);
    EXPECT_NEAR(t, 1.5f, 1e-4f);
    const HVector2 p = CarPose::BlendPosition(HVector2(0.0f, 0.0f), HVector2(2.0f, -4.0f), t);
    EXPECT_NEAR(p.x, 3.0f, 1e-3f);
    EXPECT_NEAR(p.y, -6.0f, 1e-3f);
    EXPECT_FLOAT_EQ(CarPose::BlendHeading(20.0f, 30.0f, t), 30.0f);
}

TEST(CarPoseTest, HeadingTurnsTheShorterWay) {
    struct Case {
        float from, to, t, expected;
    };
    const Case cases[] = {
        {350.0f, 10.0f, 0.5f, 360.0f},  // through 0°, not back through 180°
        {10.0f, 350.0f, 0.5f, 0.0f},
        {350.0f, 10.0f, 1.0f, 370.0f},  // the same direction as 10°
        {0.0f, 180.0f, 0.5f, 90.0f},
        {0.0f, 190.0f, 0.5f, -85.0f},
        {90.0f, 90.0f, 3.0f, 90.0f},
        {350.0f, 10.0f, -1.0f, 350.0f},  // t clamped below
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CarPose::BlendHeading(c.from, c.to, c.t), c.expected, 1e-3f) << c.from << " -> " << c.to;
    }
}

TEST(CarPoseTest, HudBarsJumpOrMoveByTheFrameTime) {
    EXPECT_FLOAT_EQ(CarPose::SmoothTowards(0.78f, 0.80f, 0.016f), 0.80f);
    EXPECT_NEAR(CarPose::SmoothTowards(0.60f, 0.80f, 0.1f), 0.60f + 0.1f * 0.20f, 1e-6f);
    EXPECT_NEAR(CarPose::SmoothTowards(0.60f, 0.80f, 5.0f), 0.80f, 1e-6f);  // frame time clamped to 1
    EXPECT_FLOAT_EQ(CarPose::SmoothDrsTowards(0.9f, 0.1f, 0.016f), 0.1f);   // above 0.5: at once
    EXPECT_FLOAT_EQ(CarPose::SmoothDrsTowards(0.505f, 0.5f, 0.016f), 0.5f);  // below 0.01: at once
    EXPECT_NEAR(CarPose::SmoothDrsTowards(0.2f, 0.5f, 0.5f), 0.35f, 1e-6f);
}

TEST(CarPoseTest, WheelRollGrowsAndWrapsAt32767Degrees) {
    const float oneTurn = CarPose::RollWheels(0.0f, 1.0f, CarPose::k_wheelCircumference, 1.0f);
    EXPECT_NEAR(oneTurn, 360.0f, 1e-2f);
    EXPECT_NEAR(CarPose::RollWheels(0.0f, 2.0f, CarPose::k_wheelCircumference, 1.0f), 720.0f, 1e-2f);
    const float wrapped = CarPose::RollWheels(32700.0f, 1.0f, CarPose::k_wheelCircumference, 1.0f);
    EXPECT_NEAR(wrapped, 32700.0f + 360.0f - 32767.0f, 0.05f);
    EXPECT_NEAR(CarPose::WheelRotationRadians(180.0f), -3.14159265f, 1e-5f);
}

TEST(CarPoseTest, QualifyingLapReachesTheLineAtLapLengthPlusTwoMetresPerRank) {
    const float lap = 5000.0f;
    for (int32_t rank : {0, 1, 7, 19}) {
        for (float offset : {-20.0f, 0.0f, 20.0f}) {
            EXPECT_NEAR(CarPose::QualifyingLapProgress(lap + 2.0f * static_cast<float>(rank), lap, rank, 0.8f, offset),
                        1.0f, 1e-5f)
                << rank;
            EXPECT_FLOAT_EQ(CarPose::QualifyingLapProgress(0.0f, lap, rank, 0.8f, offset), 0.0f);
        }
    }
    // At the random point the drift is the whole offset.
    const float d = 0.8f * lap;
    const float base = (d - 3.0f * 2.0f * 0.8f) / lap;
    EXPECT_GT(CarPose::QualifyingLapProgress(d, lap, 3, base, 10.0f), base + 9.9f / lap);
    EXPECT_FLOAT_EQ(CarPose::QualifyingLine(1), 0.15f);
    EXPECT_FLOAT_EQ(CarPose::QualifyingLine(3), 0.65f);
}

TEST(CarPoseTest, FrontWheelsSteerByTheHeadingChangeWithinTheirLimit) {
    struct Case {
        float steering, change, dt, want;
    };
    for (const Case c : {Case{0.0f, 2.5f, 1.0f / 60.0f, 0.5f * 50.0f / 60.0f},  // half steering, 5/6 of the way
                         Case{0.0f, 10.0f, 1.0f / 30.0f, 1.1f},                  // past 5°: the limit, all the way
                         Case{0.5f, -2.5f, 1.0f / 30.0f, -0.5f},
                         Case{0.2f, 0.0f, 0.0f, 0.2f}}) {
        EXPECT_NEAR(CarPose::SteerWheels(c.steering, c.change, c.dt), c.want, 1e-5f) << c.change << " at " << c.dt;
    }
    EXPECT_FLOAT_EQ(CarPose::HeadingChange(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(CarPose::HeadingChange(10.0f, 350.0f), -20.0f);
    EXPECT_FLOAT_EQ(CarPose::HeadingChange(0.0f, 180.0f), 180.0f);
    EXPECT_FLOAT_EQ(CarPose::HeadingChange(90.0f, 90.0f + 720.0f + 5.0f), 5.0f);
}

TEST(CarPoseTest, AClientCarIsDrawnBetweenItsTwoLatestTicks) {
    double now = 0.0;
    ClientCar car;
    ClientCarRaceLink link;
    link.engineTime = [&now] { return now; };
    car.SetRaceLink(link);
    Messages::CarTickFast tick{};
    tick.WorldPosX = 100.0f;
    tick.WorldPosY = 0.0f;
    tick.Yaw = 350.0f * 0.017453292f;
    tick.VelocityX = CarPose::k_wheelCircumference;
    car.FastUpdate(tick, 0.033f);
    now = 0.033;
    tick.WorldPosX = 102.0f;
    tick.Yaw = 10.0f * 0.017453292f;
    car.FastUpdate(tick, 0.033f);
    now = 0.033 + 0.0495;
    const ClientCar::FramePose pose = car.BlendedPose(now);
    EXPECT_NEAR(pose.position.x, 103.0f, 1e-3f);
    EXPECT_NEAR(std::fmod(pose.heading + 360.0f, 360.0f), 10.0f, 1e-2f);
    car.AnimateWheels(1.0f, 1.0f);
    EXPECT_NEAR(car.WheelRoll, 360.0f, 0.05f);
    car.PowerUnitBattery = 0.80f;
    car.PowerUnitBatteryUI = 0.78f;
    car.DrsBoostTimeProgress = 0.1f;
    car.DrsBoostTimeProgressUI = 0.9f;
    car.SmoothHudValues(0.016f);
    EXPECT_FLOAT_EQ(car.PowerUnitBatteryUI, 0.80f);
    EXPECT_FLOAT_EQ(car.DrsBoostTimeProgressUI, 0.1f);
}

// ---- camera rig ----

TEST(CameraRigTest, DampingIsTunedAtSixtyFramesASecond) {
    EXPECT_NEAR(kiln::TimeAdjustedFilterDamping(0.7f, 1.0f / 30.0f), 0.538f, 1e-3f);
    EXPECT_NEAR(kiln::TimeAdjustedFilterDamping(0.7f, 1.0f / 60.0f), 0.7f, 1e-5f);
    EXPECT_NEAR(kiln::TimeAdjustedFilterDamping(0.7f, 1.0f / 120.0f), 0.7f, 1e-5f);
    EXPECT_FLOAT_EQ(kiln::TimeAdjustedFilterDamping(0.0f, 0.1f), 0.0f);
    EXPECT_FLOAT_EQ(kiln::Smoothstep(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(kiln::Smoothstep(2.0f), 1.0f);
}

TEST(CameraRigTest, BrainShowsTheHighestPriorityAndCutsToAReactivatedCamera) {
    kiln::CameraBrain brain;
    brain.DefaultBlendTime = 1.0f;
    kiln::VirtualCamera a("A");
    kiln::VirtualCamera b("B");
    a.Position = {0.0f, 0.0f, 0.0f};
    b.Position = {10.0f, 0.0f, 0.0f};
    brain.Add(a);
    brain.Add(b);
    brain.Update(0.1f);
    EXPECT_EQ(brain.LiveCamera(), &a);  // ties: the earliest added
    b.Priority = 10;
    brain.Update(0.1f);
    EXPECT_EQ(brain.LiveCamera(), &b);
    ASSERT_TRUE(brain.IsBlending());
    brain.Update(0.5f);
    EXPECT_NEAR(brain.Position().x, 5.0f, 1e-4f);  // smoothstep(0.5) of the way
    brain.Update(0.6f);
    EXPECT_FALSE(brain.IsBlending());
    const int64_t cuts = brain.CutCount();
    a.Priority = 20;
    a.SetActive(false);
    a.SetActive(true);
    brain.Update(0.1f);
    EXPECT_EQ(brain.LiveCamera(), &a);
    EXPECT_FALSE(brain.IsBlending());
    EXPECT_EQ(brain.CutCount(), cuts + 1);
}

// ---- touch ----

// The body and aim stages and the rendering camera: an orbit stands back and above its target
// at the orbit's yaw and pitch, the aim looks at the target with the screen's up kept up, a damped
// aim at 30 frames a second turns two thirds of the way (k = 1/3 for a damping of 0.5), and the
// brain's pose on a rendering camera puts the target at the screen's centre.
TEST(CameraRigTest, OrbitAndAimPoseTheCameraAndTheBrainHandsItToTheRenderer) {
    const kiln::Vector3 target{10.0f, 0.0f, 20.0f};
    kiln::VirtualCamera orbit("orbit");
    orbit.FollowTarget = &target;
    orbit.LookAtTarget = &target;
    orbit.UseOrbit = true;
    orbit.Orbital = {50.0f, 90.0f, 30.0f};
    orbit.UpdatePose();
    EXPECT_NEAR(orbit.Position.x, 10.0f - 50.0f * std::cos(3.14159265f / 6.0f), 1e-3f);
    EXPECT_NEAR(orbit.Position.y, 25.0f, 1e-3f);
    EXPECT_NEAR(orbit.Position.z, 20.0f, 1e-3f);
    const kiln::Vector3 forward = orbit.Rotation * kiln::Vector3{0.0f, 0.0f, 1.0f};
    EXPECT_NEAR(forward.x, std::cos(3.14159265f / 6.0f), 1e-4f);
    EXPECT_NEAR(forward.y, -0.5f, 1e-4f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-4f);
    EXPECT_GT((orbit.Rotation * kiln::Vector3{0.0f, 1.0f, 0.0f}).y, 0.8f);  // upright
    EXPECT_NEAR((orbit.Rotation * kiln::Vector3{1.0f, 0.0f, 0.0f}).z, -1.0f, 1e-4f);  // looking along +x, right is −z

    // Looking straight down with +z kept up on screen.
    kiln::VirtualCamera down("down");
    down.Position = {0.0f, 100.0f, 0.0f};
    down.Up = {0.0f, 0.0f, 1.0f};
    down.UpdatePose();
    const kiln::Vector3 screenUp = down.Rotation * kiln::Vector3{0.0f, 1.0f, 0.0f};
    EXPECT_NEAR((down.Rotation * kiln::Vector3{0.0f, 0.0f, 1.0f}).y, -1.0f, 1e-5f);
    EXPECT_NEAR(screenUp.z, 1.0f, 1e-5f);

    kiln::VirtualCamera damped("damped");
    damped.Position = {0.0f, 0.0f, 0.0f};
    damped.LookAt = {0.0f, 0.0f, 10.0f};
    damped.UpdatePose();
    damped.AimDamping = 0.5f;
    damped.LookAt = {10.0f, 0.0f, 0.0f};  // a quarter turn
    damped.UpdatePose(1.0f / 30.0f);
    const kiln::Quaternion start = kiln::Quaternion::Identity();
    const kiln::Quaternion goal = kiln::RigMath::LookRotation({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    const kiln::Quaternion want = kiln::RigMath::Nlerp(start, goal, 2.0f / 3.0f);
    EXPECT_NEAR(damped.Rotation.y, want.y, 1e-4f);
    EXPECT_NEAR(damped.Rotation.w, want.w, 1e-4f);
    for (int i = 0; i < 120; ++i) damped.UpdatePose(1.0f / 30.0f);
    EXPECT_NEAR((damped.Rotation * kiln::Vector3{0.0f, 0.0f, 1.0f}).x, 1.0f, 1e-4f);

    kiln::HeadlessHost host;
    kiln::GameObject& eye = host.GetEngine().CreateGameObject("race camera");
    kiln::Camera& camera = eye.AddComponent<kiln::Camera>();
    kiln::CameraBrain brain;
    orbit.FieldOfView = 35.0f;
    brain.Add(orbit);
    brain.ApplyTo(camera);  // no live camera yet: untouched
    EXPECT_TRUE(camera.IsOrthographic());
    brain.Update(0.0f);
    brain.ApplyTo(camera);
    EXPECT_FALSE(camera.IsOrthographic());
    EXPECT_FLOAT_EQ(camera.GetFieldOfView(), 35.0f);
    const kiln::Vector3 centre = camera.WorldToScreenPoint(target);
    EXPECT_NEAR(centre.x, camera.GetPixelWidth() * 0.5f, 0.01f);
    EXPECT_NEAR(centre.y, camera.GetPixelHeight() * 0.5f, 0.01f);
    EXPECT_NEAR(centre.z, 50.0f, 1e-3f);
    EXPECT_GT(camera.WorldToScreenPoint({target.x, target.y + 5.0f, target.z}).y, centre.y);
    EXPECT_GT(camera.WorldToScreenPoint({target.x, target.y, target.z - 5.0f}).x, centre.x);  // −z is to the right
}

// A target group frames its members at their weighted mean and reaches every member's sphere; a
// mixing camera's output is its children's weighted blend, which the brain shows untouched.
TEST(CameraRigTest, TargetGroupsAndMixingCamerasBlendByWeight) {
    const kiln::Vector3 a{0.0f, 0.0f, 0.0f}, b{12.0f, 0.0f, 0.0f};
    kiln::TargetGroup group;
    group.Members = {{&a, 1.0f, 5.0f}, {&b, 3.0f, 2.0f}, {&b, 0.0f, 100.0f}};  // a weightless member takes no part
    group.Update();
    EXPECT_FLOAT_EQ(group.Centre().x, 9.0f);
    EXPECT_FLOAT_EQ(group.Radius(), 14.0f);  // 9 m to a, plus its 5 m

    kiln::VirtualCamera left("left"), right("right");
    left.Position = {0.0f, 10.0f, 0.0f};
    left.LookAt = {0.0f, 0.0f, 10.0f};
    left.FieldOfView = 30.0f;
    right.Position = {20.0f, 10.0f, 0.0f};
    right.LookAt = {20.0f, 0.0f, 10.0f};
    right.FieldOfView = 50.0f;
    kiln::MixingCamera mix("mix");
    mix.Children = {{&left, 1.0f}, {&right, 3.0f}};
    mix.Update(0.0f);
    EXPECT_FLOAT_EQ(mix.Output.Position.x, 15.0f);
    EXPECT_FLOAT_EQ(mix.Output.FieldOfView, 45.0f);
    EXPECT_NEAR((mix.Output.Rotation * kiln::Vector3{0.0f, 0.0f, 1.0f}).y, -std::sqrt(0.5f), 1e-4f);  // both look down 45°
    kiln::CameraBrain brain;
    brain.Add(mix.Output);
    brain.Update(0.1f);
    EXPECT_FLOAT_EQ(brain.Position().x, 15.0f);  // the brain does not re-aim a driven camera
    mix.Children[1].weight = 0.0f;
    mix.Update(0.0f);
    EXPECT_FLOAT_EQ(mix.Output.Position.x, 0.0f);
}

struct TouchRig {
    TouchRig() {
        touch.onTap = [this] { ++taps; };
        touch.YawDamping = 0.0f;
    }
    void Step(std::vector<CameraTouch::Touch> touches) { touch.GameUpdate(touches, 1.0f / 60.0f); }
    CameraTouch touch;
    int taps = 0;
};

TEST(CameraTouchTest, ShortTapsToggleAndLongerOnesOrPinchesDoNot) {
    struct Case {
        float move;
        int taps;
    };
    for (const Case c : {Case{14.0f, 1}, Case{15.0f, 0}, Case{0.0f, 1}}) {
        TouchRig rig;
        rig.Step({{1, {500.0f, 500.0f}}});
        rig.Step({{1, {500.0f + c.move, 500.0f}}});
        rig.Step({});
        EXPECT_EQ(rig.taps, c.taps) << c.move;
    }
    {
        TouchRig rig;  // a pinch, then the fingers lift one by one
        rig.Step({{1, {400.0f, 500.0f}}, {2, {600.0f, 500.0f}}});
        rig.Step({{1, {380.0f, 500.0f}}, {2, {620.0f, 500.0f}}});
        rig.Step({{1, {380.0f, 500.0f}}});
        rig.Step({});
        EXPECT_EQ(rig.taps, 0);
        EXPECT_LT(rig.touch.ZoomFactor, 0.25f);  // spreading the fingers brings the camera closer
    }
    {
        TouchRig rig;  // a tap off the screen's edge
        rig.Step({{1, {0.0f, 500.0f}}});
        rig.Step({});
        EXPECT_EQ(rig.taps, 0);
    }
}

// The factors pose the aerial camera: after a restart it orbits its target at 200 m, pitched −70°
// (the follow offset is the rotation by (pitch, yaw, 0) of (0, 0, distance)), at the field of view
// of its zoom; spreading two fingers brings it closer and lifts the pitch limit towards −25°.
TEST(CameraTouchTest, TheFactorsPoseTheAerialCamerasOrbitAndLens) {
    const kiln::Vector3 target{50.0f, 2.0f, -30.0f};
    kiln::VirtualCamera aerial("aerial");
    aerial.UseOrbit = true;
    aerial.FollowTarget = &target;
    aerial.LookAtTarget = &target;
    TouchRig rig;
    rig.touch.Camera = &aerial;
    rig.touch.YawDefault = 0.25f;
    rig.touch.Restart();
    EXPECT_NEAR(rig.touch.CurrentZoom, 200.0f, 1e-3f);
    EXPECT_NEAR(rig.touch.CurrentPitch, -70.0f, 1e-3f);
    EXPECT_NEAR(rig.touch.CurrentYaw, -90.0f, 1e-3f);
    EXPECT_NEAR(aerial.FieldOfView, 25.0f + 20.0f * (100.0f / 900.0f), 1e-4f);
    aerial.UpdatePose();
    const kiln::Vector3 offset = kiln::Quaternion::Euler(-70.0f, -90.0f, 0.0f) * kiln::Vector3{0.0f, 0.0f, 200.0f};
    EXPECT_NEAR(aerial.Position.x - target.x, offset.x, 1e-2f);
    EXPECT_NEAR(aerial.Position.y - target.y, offset.y, 1e-2f);
    EXPECT_NEAR(aerial.Position.z - target.z, offset.z, 1e-2f);
    EXPECT_GT(aerial.Position.y - target.y, 180.0f);
    EXPECT_EQ(rig.taps, 0);

    const float limitBefore = rig.touch.PitchLimit();
    rig.Step({{1, {400.0f, 900.0f}}, {2, {600.0f, 900.0f}}});
    for (int i = 1; i <= 20; ++i) rig.Step({{1, {400.0f - 5.0f * i, 900.0f}}, {2, {600.0f + 5.0f * i, 900.0f}}});
    rig.Step({});
    EXPECT_LT(rig.touch.CurrentZoom, 200.0f);
    EXPECT_GT(rig.touch.PitchLimit(), limitBefore - 1e-6f);
    aerial.UpdatePose();
    const kiln::Vector3 d = aerial.Position - target;
    EXPECT_NEAR(kiln::Magnitude(d), rig.touch.CurrentZoom, 1e-2f);
    EXPECT_LT(aerial.FieldOfView, 25.0f + 20.0f * (100.0f / 900.0f));
}

TEST(CameraTouchTest, OneFingerGestureLocksPastTwentyFiveSquarePixels) {
    TouchRig rig;
    rig.Step({{1, {500.0f, 500.0f}}});
    rig.Step({{1, {503.0f, 503.0f}}});  // 18 px²: unlocked
    EXPECT_FALSE(rig.touch.PitchLocked());
    EXPECT_FALSE(rig.touch.RotationLocked());
    rig.Step({{1, {506.0f, 503.0f}}});  // 45 px², mostly sideways: pitch locks
    EXPECT_TRUE(rig.touch.PitchLocked());
    TouchRig up;
    up.Step({{1, {500.0f, 500.0f}}});
    up.Step({{1, {501.0f, 510.0f}}});  // mostly vertical: rotation locks
    EXPECT_TRUE(up.touch.RotationLocked());
    up.Step({});
    up.Step({{1, {500.0f, 500.0f}}});  // a new gesture starts unlocked
    EXPECT_FALSE(up.touch.RotationLocked());
}

// ---- shot sets ----

TEST(CameraShotsTest, TrackDistanceCamerasTakeTheLastApplicableStretch) {
    kiln::VirtualCamera fallback("fallback"), a("a"), b("b"), w("wrap");
    TrackDistanceCameras set;
    set.m_fallbackCamera = &fallback;
    set.m_cameras = {{&a, 0.0f, 0.5f, false}, {&b, 0.4f, 0.9f, false}};
    EXPECT_EQ(set.GetCamera(0.45f), &b);
    EXPECT_EQ(set.GetCamera(0.2f), &a);
    EXPECT_EQ(set.GetCamera(0.95f), &fallback);
    set.m_cameras.push_back({&w, 0.9f, 0.1f, false});
    EXPECT_EQ(set.GetCamera(0.95f), &w);
    EXPECT_EQ(set.GetCamera(0.05f), &w);
    EXPECT_NEAR(set.GetRange(set.m_cameras[2]), 0.2f, 1e-6f);

    TrackDistanceCameras linked;
    linked.m_cameras = {{&a, 0.2f, 0.5f, false}, {&b, 0.0f, 0.8f, true}};
    EXPECT_EQ(linked.GetCamera(0.3f), &a);
    EXPECT_EQ(linked.GetCamera(0.6f), &b);
    EXPECT_FLOAT_EQ(linked.GetStartDistance(linked.m_cameras[1]), 0.5f);
    linked.m_cameras[0].m_linked = true;  // the first follows the last
    EXPECT_FLOAT_EQ(linked.GetStartDistance(linked.m_cameras[0]), 0.8f);
    TrackDistanceCameras single;
    single.m_cameras = {{&a, 0.3f, 0.6f, true}};
    EXPECT_FLOAT_EQ(single.GetStartDistance(single.m_cameras[0]), 0.3f);
}

TEST(CameraShotsTest, TheResultsTargetStandsOverTheMiddleOfTheTrackAtTheFirstPointsHeight) {
    TrackLayout layout;
    // x from -300 to 500 and z from -100 to 100; the first point stands at height 4.
    const std::array<std::array<float, 3>, 4> points = {
        {{-300.0f, 4.0f, 20.0f}, {500.0f, 9.0f, -100.0f}, {120.0f, -3.0f, 100.0f}, {0.0f, 0.0f, 0.0f}}};
    for (const auto& [x, y, z] : points) {
        AITrackPoint point;
        point.SetPosition(KilnEngineNetStandard::HVector3(x, y, z));
        layout.TrackPoints.push_back(point);
    }
    kiln::VirtualCamera orbit("results");
    kiln::TimelinePlayer timeline("results orbit");
    ResultsCamera shot;
    shot.m_virtualCamera = &orbit;
    shot.m_target = ResultsCamera::Target{};
    shot.m_followOffset = kiln::Vector3{3.0f, 40.0f, -120.0f};
    shot.m_playableDirector = &timeline;
    shot.Init(layout, 35.0f, 1.5f);
    ASSERT_TRUE(shot.m_target);
    EXPECT_FLOAT_EQ(shot.m_target->position.x, 100.0f);
    EXPECT_FLOAT_EQ(shot.m_target->position.y, 4.0f) << "the first point's height";
    EXPECT_FLOAT_EQ(shot.m_target->position.z, 0.0f);
    EXPECT_FLOAT_EQ(shot.m_target->yawDegrees, 35.0f);
    EXPECT_FLOAT_EQ(shot.m_followOffset->x, 3.0f) << "the sideways part is left";
    EXPECT_FLOAT_EQ(shot.m_followOffset->y, 60.0f);
    EXPECT_FLOAT_EQ(shot.m_followOffset->z, -180.0f);
    EXPECT_TRUE(shot.HasCamera(&orbit));
    EXPECT_FALSE(shot.HasCamera(nullptr));
    shot.Play();
    EXPECT_TRUE(timeline.IsPlaying());
    EXPECT_EQ(timeline.PlayCount(), 1);

    ResultsCamera bare;  // no target, no follow stage, no timeline: nothing to place or play
    bare.Init(layout, 35.0f, 1.5f);
    bare.Play();
    EXPECT_FALSE(bare.m_target);
    EXPECT_FALSE(bare.m_followOffset);
}

TEST(CameraShotsTest, ADrawOfOneTakesTheLastCandidate) {
    EXPECT_EQ(PickCandidate(1.0f, 3), 2);
    EXPECT_EQ(PickCandidate(0.0f, 3), 0);
    EXPECT_EQ(PickCandidate(0.66f, 3), 1);
    EXPECT_EQ(PickCandidate(0.999f, 1), 0);
}

// ---- the race cameras ----

// A race camera controller over a full set of shots, with every routed event and broadcast
// recorded in order.
struct CameraStand {
    // With a router, the controller routes its two camera events there (as the race scene does).
    explicit CameraStand(pitlune::EventRouter* router = nullptr) : controller(Services(router)) {
        finish.m_fallbackCamera = &finishFallback;
        finish.m_cameras = {{&finishA, 0.0f, 0.5f, false}, {&finishB, 0.5f, 1.0f, false}};
        start.m_establishingCameras = {&establishing};
        start.m_startCameras = {&startShot};
        pit.m_drivingInCamera = &drivingIn;
        pit.m_drivingOutCamera = &drivingOut;
        pit.m_tyreChangeCamera = &tyreChange;
        pit.m_tyreChangeCameraRival = &tyreChange;
        pit.m_repairingCamera = &repair;
        pit.m_repairingCameraRival = &repair;
        pit.m_pitStopSpan = 100;
        controller.m_raceFinishCameras = finish;
        controller.m_raceStartCameras = start;
        controller.m_pitStopCameras = pit;
        controller.m_entireTrackCameraHeight = 500.0f;
    }
    CameraController::Services Services(pitlune::EventRouter* router = nullptr) {
        CameraController::Services s;
        s.now = [this] { return now; };
        s.raceMode = [this] { return mode; };
        s.selectedCar = [this] { return car; };
        s.cameraChanged = [this](Mode m) { log.push_back("CameraChanged " + std::to_string(static_cast<int>(m))); };
        s.playerToggledCamera = [this] { log.emplace_back("PlayerToggledCamera"); ++toggles; };
        s.setCameraTypeAll = [this](Type t) {
            types.push_back(t);
            modesAtSwitches.push_back(controller.CurrentCameraMode());
            log.push_back("type " + std::to_string(static_cast<int>(t)));
            SetDressingCameraType(t);
        };
        s.enableEntireTrackCameraGroup = [this](bool on) { log.push_back(on ? "group on" : "group off"); };
        s.showSprites = [this](bool show, float, float scale, bool instant) {
            spritesShown = show;
            spriteScale = scale;
            spritesInstant = instant;
        };
        s.showEffects = [this](bool show) { effectsShown = show; };
        s.pingSelectedIcon = [this](int32_t n) { pings += n; };
        s.zoomFactor = [this] { return zoom; };
        s.carPosition = [this](int32_t id) { return carAt ? carAt(id) : std::nullopt; };
        s.pitClock = [this] { return pitClock ? pitClock() : std::nullopt; };
        s.logError = [this](std::string_view text) { errors.emplace_back(text); };
        s.log = [this](std::string_view text) { lines.emplace_back(text); };
        if (router) RouteCameraEvents(s, *router);
        return s;
    }
    void Frame(float dt = 0.1f) {
        now += dt;
        controller.Update(dt);
    }

    kiln::VirtualCamera finishFallback{"finish fallback"}, finishA{"finish A"}, finishB{"finish B"};
    kiln::VirtualCamera establishing{"establishing"}, startShot{"start"};
    kiln::VirtualCamera drivingIn{"driving in"}, drivingOut{"driving out"}, tyreChange{"tyre change"},
        repair{"repair"};
    TrackDistanceCameras finish;
    StartCameraController start;
    PitStopCameraController pit;
    float now = 0.0f;
    RaceMode mode = RaceMode::Qualifying;
    std::optional<CameraController::ShotCar> car = CameraController::ShotCar{3, false, false, false, 0.2f, 10};
    std::optional<float> zoom = 0.25f;
    // A car's world position by id, for the follow target (none: the target stays).
    std::function<std::optional<kiln::Vector3>(int32_t)> carAt;
    // The pit shots' clocks (none: the shots keep no time).
    std::function<std::optional<PitStopCameraController::ShotClock>()> pitClock;
    std::vector<std::string> log;
    std::vector<Type> types;
    std::vector<Mode> modesAtSwitches;  // the controller's mode at each broadcast
    std::vector<std::string> errors;
    std::vector<std::string> lines;  // the plain log
    int toggles = 0;
    int pings = 0;
    bool spritesShown = false;
    bool spritesInstant = false;
    float spriteScale = 0.0f;
    bool effectsShown = true;
    CameraController controller;
};

TEST(CameraControllerTest, SwitchesCutFirstThenHandOverPriorityAndBroadcastInOrder) {
    CameraStand stand;
    stand.controller.m_raceStartCameras.reset();
    stand.controller.PrepareCameras([] { return 0.0f; });
    EXPECT_EQ(stand.controller.CurrentCamera(), &stand.controller.m_aerialCamera);
    EXPECT_EQ(stand.controller.m_aerialCamera.Priority, 10);
    const std::vector<std::string> first{"group off", "type 0", "CameraChanged 0", "PlayerToggledCamera"};
    EXPECT_EQ(stand.log, first);
    stand.controller.m_brain.Update(0.1f);
    EXPECT_EQ(stand.controller.m_brain.CutCount(), 1);

    stand.log.clear();
    stand.controller.SetCameraMode(Mode::EntireTrack, -1);
    EXPECT_EQ(stand.controller.m_aerialCamera.Priority, 0);
    EXPECT_EQ(stand.controller.m_entireTrackCamera.Priority, 10);
    EXPECT_TRUE(stand.controller.IsEntireTrackCameraActive());
    const std::vector<std::string> second{"group on", "type 1", "CameraChanged 2"};
    EXPECT_EQ(stand.log, second);
    stand.controller.m_brain.Update(0.1f);
    EXPECT_TRUE(stand.controller.m_brain.IsBlending());  // a live camera existed: a blend
    stand.controller.SwitchCamera(&stand.controller.m_entireTrackCamera, true);
    stand.controller.m_brain.Update(0.1f);
    EXPECT_FALSE(stand.controller.m_brain.IsBlending());  // forced: a cut
}

// The race scene's director lives across races: a new race scene takes its cameras off the brain
// and forgets the last race's sets, start and mode, and the next race's sets start afresh (the
// old race's cameras can no longer go live, whatever their priority).
TEST(CameraControllerTest, ANewRaceStartsTheDirectorAfreshOnItsOwnSets) {
    CameraStand cams;
    cams.controller.PrepareCameras([] { return 0.0f; });
    cams.mode = RaceMode::Race;
    cams.controller.OnRaceStarted();
    cams.controller.SetCameraMode(Mode::EntireTrack, -1);
    cams.controller.Update(0.1f);
    ASSERT_TRUE(cams.controller.IsEntireTrackCameraActive());

    cams.controller.ResetForRace();
    EXPECT_FALSE(cams.controller.CamerasPrepared());
    EXPECT_EQ(cams.controller.CurrentCamera(), nullptr);
    EXPECT_EQ(cams.controller.CurrentCameraMode(), Mode::AerialDefault);
    EXPECT_FALSE(cams.controller.IsEntireTrackCameraActive());
    EXPECT_FALSE(cams.controller.m_pitStopCameras.has_value());
    cams.controller.m_brain.Update(0.1f);
    EXPECT_EQ(cams.controller.m_brain.LiveCamera(), nullptr);

    kiln::VirtualCamera nextStart{"next establishing"}, nextTimed{"next start"};
    StartCameraController next;
    next.m_establishingCameras = {&nextStart};
    next.m_startCameras = {&nextTimed};
    cams.controller.m_raceStartCameras = next;
    cams.mode = RaceMode::Qualifying;
    cams.controller.PrepareCameras([] { return 0.0f; });
    EXPECT_TRUE(cams.controller.StartCamerasActive());
    EXPECT_EQ(cams.controller.CurrentCamera(), &nextStart);
    EXPECT_EQ(cams.controller.CurrentCameraType(), Type::raceStart);
    cams.startShot.Priority = 100;
    cams.controller.m_brain.Update(0.1f);
    EXPECT_EQ(cams.controller.m_brain.LiveCamera(), &nextStart);
}

TEST(CameraControllerTest, CameraTypesFollowTheSetOrder) {
    CameraStand stand;
    kiln::VirtualCamera shared("in two sets");
    stand.controller.m_raceFinishCameras->m_cameras.push_back({&shared, 0.0f, 0.1f, false});
    stand.controller.m_raceStartCameras->m_startCameras.push_back(&shared);
    kiln::VirtualCamera other("other");
    const CameraController& c = stand.controller;
    EXPECT_EQ(c.TypeOf(&c.m_aerialCamera), Type::aerial);
    EXPECT_EQ(c.TypeOf(&c.m_entireTrackCamera), Type::entireTrack);
    EXPECT_EQ(c.TypeOf(&shared), Type::raceFinish);
    EXPECT_EQ(c.TypeOf(&stand.finishFallback), Type::raceFinish);
    EXPECT_EQ(c.TypeOf(&stand.establishing), Type::raceStart);
    EXPECT_EQ(c.TypeOf(&stand.repair), Type::pitStop);
    EXPECT_EQ(c.TypeOf(&c.m_resultsCamera), Type::results);
    EXPECT_EQ(c.TypeOf(&other), Type::aerial);
}

TEST(CameraControllerTest, ARaceRunsStartShotsAerialPitStopShotsAndResults) {
    CameraStand stand;
    CrowdGenerator crowd;
    TreeVisibilityController trees;
    PitStopAnimationController crew;
    TickerTapeController finishTape({{{10.0f}}}, false, 2, [] { return 0.5f; });
    stand.controller.PrepareCameras([] { return 1.0f; });
    EXPECT_EQ(stand.controller.CurrentCamera(), &stand.establishing);
    stand.mode = RaceMode::RaceCountdown;
    stand.Frame();
    EXPECT_EQ(stand.controller.CurrentCamera(), &stand.establishing);
    stand.controller.OnRaceCountdown(5);
    stand.Frame();
    EXPECT_TRUE(stand.controller.StartCamerasActive());
    stand.controller.OnRaceCountdown(4);
    stand.Frame();
    EXPECT_EQ(stand.controller.CurrentCamera(), &stand.controller.m_aerialCamera);
    EXPECT_FALSE(stand.establishing.IsActive());

    stand.mode = RaceMode::Race;
    stand.controller.OnRaceStarted();
    stand.Frame();
    EXPECT_EQ(stand.controller.CurrentCamera(), &stand.controller.m_aerialCamera);
    stand.car->inPitLane = true;
    stand.car->pittingThisLap = true;
    stand.car->nextSpan = 98;
    stand.Frame();
    EXPECT_EQ(stand.controller.CurrentCamera(), &stand.drivingIn);
    EXPECT_TRUE(crew.Visible);
    EXPECT_TRUE(finishTape.AllParticles()[0].rendered);
    stand.car->nextSpan = 103;  // out of the span range: the player's mode again
    stand.Frame();
    EXPECT_EQ(stand.controller.CurrentCamera(), &stand.controller.m_aerialCamera);
    EXPECT_FALSE(crew.Visible);

    stand.car->inPitLane = false;
    stand.car->finishedRace = true;
    stand.car->lapProgress = 0.7f;
    stand.Frame();
    EXPECT_EQ(stand.controller.CurrentCamera(), &stand.finishB);
    stand.mode = RaceMode::Finished;
    stand.Frame();
    EXPECT_EQ(stand.controller.CurrentCamera(), &stand.controller.m_resultsCamera);

    // Consecutive repeats of one shot aside, the broadcasts ran in the race's order.
    std::vector<Type> collapsed;
    for (Type t : stand.types) {
        if (collapsed.empty() || collapsed.back() != t) collapsed.push_back(t);
    }
    const std::vector<Type> order{Type::raceStart, Type::aerial, Type::pitStop, Type::aerial, Type::raceFinish,
                                  Type::results};
    EXPECT_EQ(collapsed, order);
    EXPECT_TRUE(stand.errors.empty());
}

// The race cameras over a race on the sample road circuit, seeded, raced against a real server
// race in virtual time: the selected car is the player's first driver, who is called in for one
// stop; the shots follow the race (start shots, aerial from countdown 4, the pit-stop shots while
// that car is near its box, aerial again, the finish shot, the results) and each dressing class
// is told the camera type after every switch.
TEST(CameraControllerTest, ARaceOnTheSampleCircuitRunsItsShotsInTheRacesOrder) {
    testing::SampleRaceOptions options;
    options.laps = 3;
    options.aiTeams = 3;
    testing::ClientRaceStand race(options);
    CameraStand cams;
    PitStopAnimationController crew;
    CrowdGenerator crowd;
    TreeVisibilityController trees;
    TickerTapeController finishTape({{{10.0f}}}, false, 2, [] { return 0.5f; });
    TickerTapeController pitTape({{{10.0f}}}, true, 2, [] { return 0.5f; });
    bool crewSawPitStop = false;
    // What each dressing instance was last told, frame by frame, repeats collapsed.
    std::map<std::string, std::vector<Type>> heard;
    auto listen = [&] {
        const std::pair<const char*, std::optional<Type>> told[] = {{"crew", crew.LastCameraType},
                                                                    {"crowd", crowd.LastCameraType},
                                                                    {"trees", trees.LastCameraType},
                                                                    {"finish tape", finishTape.LastCameraType},
                                                                    {"pit-stop tape", pitTape.LastCameraType}};
        for (const auto& [name, type] : told) {
            auto& seen = heard[name];
            if (type && (seen.empty() || seen.back() != *type)) seen.push_back(*type);
        }
    };
    std::vector<base::EventHandle> handles;
    bool prepared = false;
    bool called = false;
    race.BeforeClientStep = [&] {
        ClientRace& client = *race.Client;
        if (handles.empty()) {
            handles.push_back(client.OnQualifyingFinished.Subscribe([&] {
                cams.controller.PrepareCameras([] { return 0.5f; });
                prepared = true;
            }));
            handles.push_back(client.OnRaceCountDown.Subscribe([&](int32_t n) { cams.controller.OnRaceCountdown(n); }));
            handles.push_back(client.OnRaceStarted.Subscribe([&] { cams.controller.OnRaceStarted(); }));
            // The player's box: its bay's first span.
            for (const auto& point : race.Init.layout->TrackPoints)
                if (point.Type == AITrackPoint::EType::PitPlayer1) cams.controller.m_pitStopCameras->m_pitStopSpan = point.FirstSpan;
        }
        if (!called && client.GetRaceMode() == RaceMode::Race && client.RaceTime > 30.0f) {
            called = true;
            const auto fitted = client.Cars.GetLocalPlayerCar(0)->CurrentTyres;
            client.CmdSetPitState(0, fitted == pitlune::ETyreType::Hard ? pitlune::ETyreType::Medium : pitlune::ETyreType::Hard);
        }
    };
    // The selected car: the driver called in, until the stop is done; then the player's car
    // ahead, which is home before the race ends (the race ends with the last player's car home,
    // in the step that shows it finished: the finish shot needs a frame between the two).
    auto selected = [&]() -> const ClientCar* {
        const ClientCar* first = race.Client->Cars.GetLocalPlayerCar(0);
        const ClientCar* second = race.Client->Cars.GetLocalPlayerCar(1);
        if (first->NumPitStops == 0 || first->InPitLane()) return first;
        if (first->FinishedRace() != second->FinishedRace()) return first->FinishedRace() ? first : second;
        return first->RaceRankFast() <= second->RaceRankFast() ? first : second;
    };
    const bool ended = race.StepUntil([&] {
        if (race.Client) {
            const ClientCar* car = selected();
            cams.mode = race.Client->GetRaceMode();
            cams.car = CameraController::ShotCar{car->CarIndex(), car->InPitLane(), car->PittingThisLap(), car->FinishedRace(),
                                                 car->LapProgress(), car->NextSpan};
            if (prepared) cams.Frame(0.033f);
            crewSawPitStop = crewSawPitStop || crew.Visible;
            listen();
        }
        return race.ServerEnded && race.Client && race.Client->GetRaceMode() == RaceMode::Finished;
    });
    ASSERT_TRUE(ended);
    cams.Frame(0.033f);
    listen();
    ASSERT_TRUE(prepared);
    EXPECT_EQ(race.Client->Cars.GetLocalPlayerCar(0)->NumPitStops, 1);
    EXPECT_EQ(cams.controller.CurrentCamera(), &cams.controller.m_resultsCamera);

    std::vector<Type> collapsed;
    for (Type t : cams.types)
        if (collapsed.empty() || collapsed.back() != t) collapsed.push_back(t);
    const std::vector<Type> order{Type::raceStart, Type::aerial, Type::pitStop, Type::aerial, Type::raceFinish,
                                  Type::results};
    EXPECT_EQ(collapsed, order);
    ASSERT_EQ(heard.size(), 5u);
    for (const auto& [name, seen] : heard) EXPECT_EQ(seen, order) << name;
    EXPECT_TRUE(crewSawPitStop) << "the crew showed while the pit-stop shots ran";
    EXPECT_FALSE(crew.Visible);
    EXPECT_TRUE(cams.errors.empty()) << cams.errors.front();
}

TEST(CameraControllerTest, TheResultsShotIsPlacedWhenTheCamerasArePreparedAndPlaysAtTheFinish) {
    CameraStand stand;
    TrackLayout layout;
    for (const float x : {-300.0f, 500.0f}) {
        AITrackPoint point;
        point.SetPosition(KilnEngineNetStandard::HVector3(x, 2.0f, x / 5.0f));
        layout.TrackPoints.push_back(point);
    }
    CameraController::Services services = stand.Services();
    services.raceLayout = [&layout] { return &layout; };
    services.resultsCameraPlacement = [] { return std::pair<float, float>{90.0f, 2.0f}; };
    CameraController controller(services);
    kiln::TimelinePlayer orbit("results orbit");
    controller.m_resultsShot.m_target = ResultsCamera::Target{};
    controller.m_resultsShot.m_followOffset = kiln::Vector3{0.0f, 10.0f, -50.0f};
    controller.m_resultsShot.m_playableDirector = &orbit;
    controller.PrepareCameras([] { return 0.0f; });
    ASSERT_TRUE(controller.m_resultsShot.m_target);
    EXPECT_FLOAT_EQ(controller.m_resultsShot.m_target->position.x, 100.0f);
    EXPECT_FLOAT_EQ(controller.m_resultsShot.m_target->position.z, 20.0f);
    EXPECT_FLOAT_EQ(controller.m_resultsShot.m_target->yawDegrees, 90.0f);
    EXPECT_FLOAT_EQ(controller.m_resultsShot.m_followOffset->z, -100.0f);
    EXPECT_TRUE(controller.m_resultsShot.HasCamera(&controller.m_resultsCamera));
    EXPECT_FALSE(orbit.IsPlaying());
    controller.OnRaceFinished();
    EXPECT_TRUE(orbit.IsPlaying());
}

TEST(CameraControllerTest, ATapTogglesTheWholeTrackViewAndBack) {
    CameraStand stand;
    stand.controller.m_raceStartCameras.reset();
    stand.controller.PrepareCameras([] { return 0.0f; });
    CrowdGenerator crowd;
    TreeVisibilityController trees;
    stand.controller.OnTapScreen();  // qualifying: ignored
    EXPECT_FALSE(stand.controller.IsEntireTrackCameraActive());
    stand.mode = RaceMode::Race;
    const int toggles = stand.toggles;
    stand.controller.OnTapScreen();
    EXPECT_TRUE(stand.controller.IsEntireTrackCameraActive());
    EXPECT_EQ(stand.pings, 2);
    EXPECT_FALSE(crowd.Visible);
    EXPECT_FALSE(trees.Visible);
    stand.Frame();
    EXPECT_TRUE(stand.spritesShown);
    EXPECT_TRUE(stand.spritesInstant);
    EXPECT_NEAR(stand.spriteScale, 500.0f * 0.0024f, 1e-5f);
    EXPECT_FALSE(stand.effectsShown);
    stand.controller.OnTapScreen();
    EXPECT_EQ(stand.controller.CurrentCamera(), &stand.controller.m_aerialCamera);
    EXPECT_EQ(stand.toggles, toggles + 2);
    EXPECT_TRUE(crowd.Visible);
    stand.Frame();
    EXPECT_FALSE(stand.spritesShown);
    EXPECT_TRUE(stand.spritesInstant);  // leaving the whole-track view hides the icons at once
    EXPECT_TRUE(stand.effectsShown);
}

TEST(CameraControllerTest, FootageCaptureTapsCycleThroughEveryPreparedCameraAndWrap) {
    CameraStand stand;
    const std::vector<std::string>& lines = stand.lines;
    stand.controller.m_raceStartCameras.reset();
    stand.controller.PrepareCameras([] { return 0.0f; });
    stand.mode = RaceMode::Race;
    stand.controller.ToggleFootageCaptureMode();
    ASSERT_TRUE(stand.controller.FootageCaptureMode());
    // Aerial, whole track, the finish set (fallback, A, B), the pit set (the rival's shared
    // cameras once), results: ten, the first shown already.
    const std::vector<const kiln::VirtualCamera*> order{&stand.controller.m_entireTrackCamera, &stand.finishFallback, &stand.finishA,
                                                        &stand.finishB, &stand.drivingIn, &stand.tyreChange, &stand.repair,
                                                        &stand.drivingOut, &stand.controller.m_resultsCamera,
                                                        &stand.controller.m_aerialCamera};
    const int toggles = stand.toggles;
    for (const kiln::VirtualCamera* expected : order) {
        stand.controller.OnTapScreen();
        EXPECT_EQ(stand.controller.CurrentCamera(), expected) << expected->Name();
    }
    EXPECT_EQ(stand.toggles, toggles) << "footage taps are no whole-track toggles";
    ASSERT_EQ(lines.size(), order.size());
    EXPECT_EQ(lines.front(), "Switch to camera 1 : Entire Track Camera");
    EXPECT_EQ(lines.back(), "Switch to camera 0 : Aerial Camera");
    // Off again, a tap toggles the whole-track view as before.
    stand.controller.ToggleFootageCaptureMode();
    stand.controller.OnTapScreen();
    EXPECT_TRUE(stand.controller.IsEntireTrackCameraActive());
    EXPECT_EQ(stand.toggles, toggles + 1);
}

TEST(CameraControllerTest, IconsGrowAboveZoomPointSevenAndFocusBlendsByMode) {
    CameraStand stand;
    stand.controller.m_raceStartCameras.reset();
    stand.controller.PrepareCameras([] { return 0.0f; });
    stand.zoom = 0.85f;
    stand.Frame();
    EXPECT_TRUE(stand.spritesShown);
    EXPECT_NEAR(stand.spriteScale, 1.25f, 1e-5f);
    EXPECT_FALSE(stand.spritesInstant);
    stand.zoom = 0.7f;
    stand.Frame();
    EXPECT_FALSE(stand.spritesShown);

    stand.mode = RaceMode::Race;
    stand.controller.OnSwitchDrivers(4);
    EXPECT_FLOAT_EQ(stand.controller.FocusChangeDuration(), 0.3f);
    EXPECT_EQ(stand.controller.FocusPrev(), std::optional<int32_t>(4));
    stand.now += 0.15f;
    EXPECT_NEAR(stand.controller.FocusBlend(), 0.5f, 1e-5f);
    stand.controller.SetCameraMode(Mode::Cinematic, -1);
    stand.controller.OnSwitchDrivers(5);
    EXPECT_FLOAT_EQ(stand.controller.FocusChangeDuration(), 0.15f);
    EXPECT_EQ(stand.controller.FocusPrev(), std::optional<int32_t>(4));
    EXPECT_EQ(stand.controller.Focus(), std::optional<int32_t>(5));
}

TEST(CameraControllerTest, TheFollowTargetBlendsFromThePreviousCarToTheNew) {
    CameraStand stand;
    stand.mode = RaceMode::Race;
    CameraController::Services services = stand.Services();
    services.carPosition = [](int32_t id) { return std::optional<kiln::Vector3>(kiln::Vector3{id * 10.0f, 0.0f, 0.0f}); };
    CameraController controller(services);
    controller.OnSwitchDrivers(1);
    controller.LateUpdate();
    EXPECT_FLOAT_EQ(controller.FollowTarget().x, 10.0f);  // the first focus: no blend
    stand.now += 1.0f;
    controller.OnSwitchDrivers(3);
    stand.now += 0.15f;  // half of the aerial mode's 0.3 s
    controller.LateUpdate();
    EXPECT_NEAR(controller.FollowTarget().x, 20.0f, 1e-3f);
    stand.now += 1.0f;
    controller.LateUpdate();
    EXPECT_FLOAT_EQ(controller.FollowTarget().x, 30.0f);
    stand.mode = RaceMode::Qualifying;  // outside the race the focus holds the car at once
    controller.OnSwitchDrivers(1);
    controller.LateUpdate();
    EXPECT_FLOAT_EQ(controller.FollowTarget().x, 10.0f);
}

// ---- icons and crews ----

TEST(CarIconsTest, DrawOrdersPitIconsAndEffectRanges) {
    EXPECT_EQ(CarIcons::DrawOrder(20, 1, CarIcons::Kind::Player), 99);
    EXPECT_EQ(CarIcons::DrawOrder(20, 20, CarIcons::Kind::Crashed), 81);
    EXPECT_EQ(CarIcons::DrawOrder(20, 2, CarIcons::Kind::Rival), 77);
    EXPECT_EQ(CarIcons::DrawOrder(20, 20, CarIcons::Kind::Other), 1);
    EXPECT_TRUE(CarIcons::WantsPitIcon(102, 100, false));
    EXPECT_FALSE(CarIcons::WantsPitIcon(103, 100, false));
    EXPECT_FALSE(CarIcons::WantsPitIcon(100, 100, true));
    EXPECT_FALSE(CarIcons::EffectsAllowed(115, 100, false));
    EXPECT_TRUE(CarIcons::EffectsAllowed(116, 100, false));
    EXPECT_FALSE(CarIcons::EffectsAllowed(200, 100, true));
}

TEST(CarIconsTest, RankTextFollowsTheIconsLuminance) {
    const IconColor light{0.7f, 0.7f, 0.7f, 1.0f};
    const IconColor icon = CarIcons::IconColour(light, true);
    EXPECT_FLOAT_EQ(CarIcons::RankTextColour(icon, true).r, 0.0f);
    const IconColor dim = CarIcons::IconColour(light, false);  // luminance 0.49
    EXPECT_NEAR(dim.r, 0.49f, 1e-6f);
    EXPECT_FLOAT_EQ(CarIcons::RankTextColour(dim, false).r, 0.7f);
    EXPECT_FLOAT_EQ(CarIcons::RankTextColour(IconColor{0.5f, 0.5f, 0.5f, 1.0f}, true).r, 1.0f);
}

TEST(PitCrewTest, TheTyreChangeLastsThePredictedStopWithItsSpeedChoice) {
    struct Case {
        float total, repair, pitTime;
        int32_t speed;
        float multiplier;
    };
    const Case cases[] = {
        {4.0f, 0.0f, 3.133f, 1, 4.267f / 3.133f},
        {2.5f, 0.0f, 2.0f, 0, 1.25f},
        {8.0f, 5.0f, 2.133f, 0, 2.5f / 2.133f},
        {7.0f, 0.0f, 6.133f, 2, 6.267f / 6.133f},
    };
    for (const Case& c : cases) {
        const PitCrewTiming t = PitStopAnimationController::Timing(c.total, c.repair);
        EXPECT_NEAR(t.m_pitTime, c.pitTime, 1e-4f) << c.total;
        EXPECT_EQ(t.SpeedSelect, c.speed) << c.total;
        EXPECT_NEAR(t.Multiplier, c.multiplier, 1e-4f) << c.total;
    }
}

TEST(PitCrewTest, AFiveSecondRepairPlaysTheBreakdownAndOneCarWaits) {
    PitStopAnimationController crew;
    crew.carStopTimes = [](int32_t) { return std::make_pair(4.0f, 0.0f); };
    crew.OnCarStop(1, 8.0f, 5.0f, 10.0f);
    EXPECT_EQ(crew.WaitingCar(), std::optional<int32_t>(1));
    EXPECT_EQ(crew.Parameters["SpeedSelect"], 0.0f);
    crew.OnCarStop(2, 4.0f, 0.0f, 10.5f);
    crew.OnCarStop(3, 4.0f, 0.0f, 10.6f);  // replaces the queued car
    EXPECT_EQ(crew.QueuedCar(), std::optional<int32_t>(3));
    crew.IntroFinished(10.9f);
    EXPECT_EQ(crew.ActiveCar(), std::optional<int32_t>(1));
    crew.ChangeFinished(13.0f, 13.0f);
    EXPECT_EQ(crew.State(), AnimationState::Repairing);
    EXPECT_EQ(crew.Triggers.back(), "BreakdownIntro");
    EXPECT_NEAR(crew.Timing().m_pitTimeRepair, 3.7f, 1e-5f);
    crew.LateUpdate(16.0f, 16.6f);
    EXPECT_EQ(crew.State(), AnimationState::Repairing);
    crew.LateUpdate(16.7f, 16.7f);
    EXPECT_EQ(crew.State(), AnimationState::RepairingOutro);
    crew.ReleaseCar(17.5f);
    EXPECT_FLOAT_EQ(crew.TimeReleased(1), 17.5f);
    EXPECT_EQ(crew.WaitingCar(), std::optional<int32_t>(3));
    EXPECT_FALSE(crew.QueuedCar().has_value());
    EXPECT_EQ(crew.Parameters["SpeedSelect"], 1.0f);
}

TEST(PitCrewTest, OnlyItsOwnCarsEnteringThePitStartAStop) {
    using pitlune::EPitState;
    struct Case {
        const char* what;
        int32_t car;
        EPitState from, to;
        bool taken;
    };
    const Case cases[] = {
        {"car 1 queues", 4, EPitState::None, EPitState::Queueing, true},
        {"car 2 changes tyres", 5, EPitState::Queueing, EPitState::TyreChange, true},
        {"a car of the other team", 6, EPitState::None, EPitState::Queueing, false},
        {"no car", -1, EPitState::None, EPitState::Queueing, false},
        {"out of a repair", 4, EPitState::Repairing, EPitState::TyreChange, false},
        {"into a repair", 4, EPitState::TyreChange, EPitState::Repairing, false},
        {"leaving the pit", 4, EPitState::TyreChange, EPitState::None, false},
    };
    for (const Case& c : cases) {
        PitStopAnimationController crew;
        crew.SetCars(4, 5);
        EXPECT_EQ(crew.OnPitStateChange(c.car, c.from, c.to, 4.0f, 0.0f, 1.0f), c.taken) << c.what;
        EXPECT_EQ(crew.State(), c.taken ? AnimationState::Intro : AnimationState::None) << c.what;
        EXPECT_FLOAT_EQ(crew.CurrentStateTime(0.5f), 0.0f) << c.what;  // never below 0
    }
    // The car already serviced starts nothing again.
    PitStopAnimationController crew;
    crew.SetCars(4, 5);
    crew.OnPitStateChange(4, EPitState::None, EPitState::Queueing, 4.0f, 0.0f, 1.0f);
    crew.IntroFinished(2.0f);
    EXPECT_FALSE(crew.OnPitStateChange(4, EPitState::Queueing, EPitState::TyreChange, 4.0f, 0.0f, 2.5f));
    EXPECT_EQ(crew.State(), AnimationState::TyreChange);
    EXPECT_FLOAT_EQ(crew.CurrentStateTime(2.5f), 0.5f);
}

// The crew's animation on game time, its events through the forwarder: a plain tyre change, a
// short repair and a long one with the breakdown, and the team's second car queued behind the
// first. Each row: the stop's figures, when the change ends and when the car is released.
TEST(PitCrewTest, TheAnimationPlaysAStopThroughTheForwarderToTheRelease) {
    struct Case {
        const char* what;
        float total, repair;
        bool breakdown;
        float changeEnd, outro, release;
    };
    const float intro = PitStopAnimationController::k_introDuration;
    const Case cases[] = {
        {"4 s tyre change", 4.0f, 0.0f, false, 4.0f, 4.0f, 4.3f},
        {"2.5 s stop at the floor", 2.5f, 0.0f, false, intro + 2.0f, intro + 2.0f, intro + 2.3f},
        {"3 s repair", 7.0f, 3.0f, false, 4.0f, 7.0f, 7.3f},
        {"5 s repair", 9.0f, 5.0f, true, 4.0f, 7.7f, 9.0f},
    };
    for (const Case& c : cases) {
        float now = 0.0f;
        PitStopAnimationController crew;
        PitStopAnimationTriggerForwarder forwarder(&crew, [&] { return now; }, [&] { return now; });
        PitCrewAnimation animation(forwarder);
        crew.SetAnimation(&animation);
        crew.SetCars(1, 2);
        crew.carStopTimes = [](int32_t) { return std::make_pair(4.0f, 0.0f); };
        crew.OnPitStateChange(1, pitlune::EPitState::None, pitlune::EPitState::Queueing, c.total, c.repair, now);
        float introEnd = -1, wheelsOff = -1, wheelsOn = -1, changeEnd = -1, outro = -1, release = -1, secondStart = -1;
        bool hiddenWhileOff = false;
        const float dt = 0.011f;
        for (int32_t frame = 0; frame < 1200 && release < 0.0f; ++frame) {
            if (frame == 100) crew.OnPitStateChange(2, pitlune::EPitState::None, pitlune::EPitState::Queueing, 4.0f, 0.0f, now);
            now += dt;
            animation.Advance(dt);
            crew.LateUpdate(now, now);
            const AnimationState after = crew.State();
            if (introEnd < 0 && crew.ActiveCar() == 1) introEnd = now;
            if (wheelsOff < 0 && crew.WheelsOffShown) wheelsOff = now, hiddenWhileOff = crew.WheelsHiddenCar == 1;
            if (wheelsOn < 0 && !crew.WheelsOnShown) wheelsOn = now;
            if (changeEnd < 0 && (after == AnimationState::Repairing || after == AnimationState::TyreChangeOutro)) changeEnd = now;
            if (outro < 0 && (after == AnimationState::TyreChangeOutro || after == AnimationState::RepairingOutro)) outro = now;
            if (release < 0 && crew.TimeReleased(1) >= 0.0f) {
                release = crew.TimeReleased(1);
                // The queued car's stop starts right at the first car's release.
                if (crew.WaitingCar() == 2 && after == AnimationState::Intro) secondStart = now;
            }
        }
        const float frameSlack = 2.0f * dt;
        EXPECT_NEAR(introEnd, intro, frameSlack) << c.what;
        EXPECT_TRUE(hiddenWhileOff) << c.what << ": the serviced car hides its wheels while the crew holds them";
        EXPECT_LT(wheelsOff, wheelsOn) << c.what;
        EXPECT_NEAR(changeEnd, c.changeEnd, frameSlack) << c.what;
        EXPECT_NEAR(outro, c.outro, frameSlack) << c.what;
        EXPECT_NEAR(release, c.release, 3.0f * dt) << c.what;
        EXPECT_EQ(std::count(crew.Triggers.begin(), crew.Triggers.end(), "BreakdownIntro") > 0, c.breakdown) << c.what;
        EXPECT_FLOAT_EQ(secondStart, release) << c.what;
        EXPECT_FALSE(crew.WheelsHiddenCar.has_value()) << c.what;
        EXPECT_EQ(crew.SparksPlayed, (std::array<int32_t, 4>{2, 2, 2, 2})) << c.what;
    }
}

TEST(PitCrewTest, ACrewWithoutCharactersStaysHiddenAndKeepsTheWheels) {
    PitStopAnimationController crew;
    crew.m_showCharacters = false;
    crew.SetCars(1, 2);
    PitStopAnimationController::SetCameraTypeAll(CameraType::pitStop);
    EXPECT_FALSE(crew.Visible);
    crew.OnPitStateChange(1, pitlune::EPitState::None, pitlune::EPitState::TyreChange, 4.0f, 0.0f, 0.0f);
    crew.IntroFinished(1.0f);
    crew.WheelsOff();
    EXPECT_FALSE(crew.WheelsOffShown);
    EXPECT_FALSE(crew.WheelsHiddenCar.has_value());
    crew.m_showCharacters = true;
    crew.SetVisible(CameraType::pitStop);
    EXPECT_TRUE(crew.Visible);
    crew.SetVisible(CameraType::aerial);
    EXPECT_FALSE(crew.Visible);
}

// The crew's set-up: without an animator it warns and never starts a stop; otherwise the crew
// mesh follows the quality level (when the template exists) and the livery's colours follow its
// customisable decals (when the livery has a material). Each row: the set-up's inputs and looks.
TEST(PitCrewTest, TheSetUpTakesTheMeshOfTheQualityLevelAndTheLiverysColours) {
    const kiln::Color c1{0.1f, 0.0f, 0.0f, 1.0f}, c2{0.0f, 0.2f, 0.0f, 1.0f}, c3{0.0f, 0.0f, 0.3f, 1.0f}, c4{0.4f, 0.4f, 0.0f, 1.0f};
    const kiln::Color white = kiln::Color::White();
    CrewLivery onlyColour2{true, false, true, false, {{"_DecalDiffuse1", c1}, {"_DecalDiffuse2", c2}, {"_DecalDiffuse3", c3}}};
    CrewLivery fixedColours{true, false, false, false,
                            {{"_DecalDiffuse1", c1}, {"_DecalDiffuse2", c2}, {"_DecalDiffuse3", c3}, {"_DecalDiffuse4", c4}}};
    CrewLivery colours1And3{true, true, false, true, {{"_DecalDiffuse1", c1}, {"_DecalDiffuse2", c2}, {"_DecalDiffuse3", c3}}};
    CrewLivery noMaterial{false, true, true, true, {{"_DecalDiffuse1", c1}}};
    struct Case {
        const char* what;
        int32_t quality;
        bool meshes;
        const CrewLivery* livery;
        std::string mesh;
        std::optional<std::array<kiln::Color, 3>> colours;
        bool wheelCovers;
    };
    using Colours = std::array<kiln::Color, 3>;
    const Case cases[] = {
        {"top quality, no livery", 2, true, nullptr, "PitStopAnimation_Mesh_LOD1", std::nullopt, false},
        {"quality 1 takes the lighter mesh", 1, true, nullptr, "PitStopAnimation_Mesh_LOD2", std::nullopt, false},
        {"no mesh template: the set-up ends", 2, false, &onlyColour2, "", std::nullopt, false},
        {"only colour 2 customisable", 2, true, &onlyColour2, "PitStopAnimation_Mesh_LOD1", Colours{c2, white, white}, true},
        {"no colour customisable", 0, true, &fixedColours, "PitStopAnimation_Mesh_LOD2", Colours{c2, c3, c4}, false},
        {"colours 1 and 3", 2, true, &colours1And3, "PitStopAnimation_Mesh_LOD1", Colours{c1, c3, white}, true},
        {"a livery without material", 2, true, &noMaterial, "PitStopAnimation_Mesh_LOD1", std::nullopt, false},
    };
    for (const Case& c : cases) {
        PitStopAnimationController crew;
        std::vector<std::string> warnings;
        EXPECT_TRUE(crew.Start(true, c.quality, [&c](std::string_view) { return c.meshes; }, c.livery,
                               [&](std::string_view text) { warnings.emplace_back(text); }))
            << c.what;
        EXPECT_TRUE(warnings.empty()) << c.what;
        EXPECT_EQ(crew.Looks().mesh, c.mesh) << c.what;
        EXPECT_EQ(crew.Looks().multicolours, c.colours) << c.what;
        EXPECT_EQ(crew.Looks().wheelCoversInLivery, c.wheelCovers) << c.what;
    }

    // No animator: the warning, off the camera broadcast, and no stop ever starts.
    PitStopAnimationController inert;
    std::vector<std::string> warnings;
    EXPECT_FALSE(inert.Start(false, 2, nullptr, nullptr, [&](std::string_view text) { warnings.emplace_back(text); }));
    EXPECT_EQ(warnings, std::vector<std::string>{"No animator attached to PitStopAnimationController"});
    inert.SetCars(1, 2);
    PitStopAnimationController::SetCameraTypeAll(CameraType::pitStop);
    EXPECT_FALSE(inert.LastCameraType.has_value());
    EXPECT_FALSE(inert.OnPitStateChange(1, pitlune::EPitState::None, pitlune::EPitState::Queueing, 4.0f, 0.0f, 1.0f));
    EXPECT_EQ(inert.State(), AnimationState::None);
}

// The animator is culled only while no car is at the bay and the crew is not drawn.
TEST(PitCrewTest, TheAnimatorIsCulledWhileTheBayIsIdleAndUnseen) {
    PitStopAnimationController crew;
    crew.SetCars(1, 2);
    crew.SetVisible(false);
    EXPECT_TRUE(crew.AnimatorCulled());
    crew.SetVisible(CameraType::pitStop);
    EXPECT_FALSE(crew.AnimatorCulled()) << "drawn";
    crew.SetVisible(CameraType::aerial);
    crew.OnPitStateChange(1, pitlune::EPitState::None, pitlune::EPitState::Queueing, 4.0f, 0.0f, 1.0f);
    EXPECT_FALSE(crew.AnimatorCulled()) << "a car waits for its intro";
    crew.IntroFinished(2.0f);
    EXPECT_FALSE(crew.AnimatorCulled()) << "a car is serviced";
    crew.ChangeFinished(5.0f, 5.0f);
    crew.ReleaseCar(5.3f);
    EXPECT_TRUE(crew.AnimatorCulled());
}

// ---- crowd ----

// The crowd's four meshes from its baked lists (only with exactly four, marked as baked), and the
// one list each camera draws, chosen by the two dot products.
TEST(CrowdTest, FourBakedListsBuildTheQuadsAndEachCameraDrawsTheListFacingIt) {
    CrowdGenerator crowd;
    for (int32_t i = 0; i < 4; ++i) {
        CrowdGenerator::CrowdMesh list(3);
        for (std::size_t k = 0; k < 3; ++k) {
            list.m_vertices[k] = {static_cast<float>(k), 0.0f, static_cast<float>(i)};
            list.m_tangentsXZ[k] = {0.6f, 0.8f};
            list.m_imposterIDs[k] = static_cast<int32_t>(k) + 1;  // 1, 2, 3
            list.m_colours32[k] = {static_cast<uint8_t>(10 * i), 20, 30, 255};
        }
        crowd.m_crowdMeshes.push_back(list);
    }
    EXPECT_FALSE(crowd.m_crowdMeshes[0].m_uvs.has_value());
    crowd.CreateMeshes();
    EXPECT_FALSE(crowd.Active()) << "not marked as baked";
    crowd.m_serialised = true;
    crowd.CreateMeshes();
    ASSERT_TRUE(crowd.Active());
    ASSERT_EQ(crowd.Meshes().size(), 4u);
    const CrowdGenerator::BuiltMesh& mesh = crowd.Meshes()[2];
    EXPECT_EQ(mesh.name, "CrowdMesh2");
    ASSERT_EQ(mesh.vertices.size(), 12u);
    EXPECT_EQ(mesh.vertices[5], (kiln::Vector3{1.0f, 0.0f, 2.0f}));
    EXPECT_EQ(mesh.tangents[5], (kiln::Vector4{0.6f, 0.0f, 0.8f, 0.0f}));
    EXPECT_EQ(mesh.colours[5], (kiln::Color32{20, 20, 30, 255}));
    // Pictures 1, 2, 3 from (0, 8), (8, 8), (8, 0), corners (u, v), (u, v+1), (u+1, v), (u+1, v+1).
    const std::vector<kiln::Vector2> uvs{{0, 8}, {0, 9}, {1, 8}, {1, 9}, {8, 8}, {8, 9}, {9, 8}, {9, 9}, {8, 0}, {8, 1}, {9, 0}, {9, 1}};
    EXPECT_EQ(mesh.uvs, uvs);
    EXPECT_EQ(crowd.SharedNormals(), std::vector<kiln::Vector3>(12, kiln::Vector3{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(crowd.SharedTriangles(), (std::vector<int32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11}));

    // Each camera: the list it draws.
    struct Case {
        const char* what;
        kiln::Vector3 cameraForward;
        int32_t list;
    };
    const Case cases[] = {
        {"along the crowd's forward", {0.0f, 0.0f, 1.0f}, 0},
        {"against it", {0.0f, 0.0f, -1.0f}, 1},
        {"along its right", {1.0f, 0.0f, 0.0f}, 2},
        {"against its right", {-1.0f, 0.0f, 0.0f}, 3},
        {"an exact diagonal: the right axis decides", {0.5f, 0.0f, 0.5f}, 2},
        {"the other diagonal", {-0.5f, 0.0f, 0.5f}, 3},
    };
    crowd.m_lightmappingRendererEnabled = true;
    for (const Case& c : cases) {
        crowd.BeforeCameraCull({0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, c.cameraForward);
        for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(crowd.Meshes()[static_cast<std::size_t>(i)].enabled, i == c.list) << c.what << " list " << i;
        EXPECT_FALSE(*crowd.m_lightmappingRendererEnabled) << c.what;
        crowd.AfterCameraRender();
        EXPECT_TRUE(*crowd.m_lightmappingRendererEnabled) << c.what;
        for (const auto& built : crowd.Meshes()) EXPECT_TRUE(built.enabled) << c.what;
    }
    // The whole-track view hides it: no list is drawn.
    CrowdGenerator::SetCameraTypeAll(CameraType::entireTrack);
    crowd.BeforeCameraCull({0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    for (const auto& built : crowd.Meshes()) EXPECT_FALSE(built.enabled);
    CrowdGenerator::SetCameraTypeAll(CameraType::aerial);

    // Three lists are not a crowd: the meshes go and nothing is drawn.
    crowd.m_crowdMeshes.pop_back();
    crowd.CreateMeshes();
    EXPECT_FALSE(crowd.Active());
    EXPECT_TRUE(crowd.Meshes().empty());
}

TEST(CrowdTest, TheRowsBakeOneSetOfMembersSeenFromFourSides) {
    CrowdGenerator::Rows rows;
    rows.m_rows = 3;
    rows.m_rowLength = 10.0f;
    rows.m_rowSpacing = 2.0f;
    rows.m_density = 0.5f;  // a member every 2 m
    rows.m_randomPositionOffset = 5.0f;  // far more than half the spacing: the jitter is held below it
    const std::vector<CrowdGenerator::CrowdMesh> lists = CrowdGenerator::BakeRows(rows);
    ASSERT_EQ(lists.size(), 4u);
    ASSERT_EQ(lists[0].m_vertices.size(), 15u);
    // The same members in every list; each list's picture is the view from its camera (back,
    // front, the two sides) and its quads face that camera.
    const std::array<int32_t, 4> pictures{1, 0, 2, 3};
    const std::array<kiln::Vector2, 4> facing{{{0.0f, -1.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(lists[i].m_vertices, lists[0].m_vertices) << i;
        EXPECT_EQ(lists[i].m_colours32, lists[0].m_colours32) << i;
        EXPECT_EQ(lists[i].m_imposterIDs, std::vector<int32_t>(15, pictures[i])) << i;
        EXPECT_EQ(lists[i].m_tangentsXZ, std::vector<kiln::Vector2>(15, facing[i])) << i;
    }
    // Rows step back and up; neighbours in a row keep at least the least spacing.
    for (std::size_t k = 0; k < 15; ++k) {
        const kiln::Vector3 at = lists[0].m_vertices[k];
        EXPECT_EQ(at.y, static_cast<float>(k / 5)) << k;
        EXPECT_EQ(at.z, -2.0f * static_cast<float>(k / 5)) << k;
        EXPECT_LE(std::abs(at.x), 5.0f) << k;
        if (k % 5 > 0) {
            EXPECT_GE(at.x - lists[0].m_vertices[k - 1].x, rows.m_minSpacing) << k;
        }
    }
    // The same seeds bake the same stand; another position seed moves the members.
    EXPECT_EQ(CrowdGenerator::BakeRows(rows)[0].m_vertices, lists[0].m_vertices);
    rows.m_randomSeedPosition = 2;
    EXPECT_NE(CrowdGenerator::BakeRows(rows)[0].m_vertices, lists[0].m_vertices);
    // The bake builds a crowd.
    CrowdGenerator crowd;
    crowd.m_crowdMeshes = lists;
    crowd.m_serialised = true;
    crowd.CreateMeshes();
    EXPECT_TRUE(crowd.Active());
    EXPECT_EQ(crowd.Meshes()[1].vertices.size(), 60u);
}

TEST(SceneDressingTest, TheAttractorPullsLiveParticlesTowardsItsTargetByAge) {
    std::vector<DressingParticle> live(2);
    live[0].position = {0.0f, 0.0f, 0.0f};
    live[0].startLifetime = 4.0f, live[0].remainingLifetime = 2.0f;  // half its life
    live[1].position = {10.0f, 0.0f, 0.0f};
    live[1].startLifetime = 4.0f, live[1].remainingLifetime = 6.0f;  // "older than new": clamped to age 0
    struct Case {
        const char* what;
        ParticleAttractor::Space space;
        kiln::Quaternion rotation;
        kiln::Vector3 first;  // where the half-aged particle goes
    };
    const Case cases[] = {
        {"world offset: added to the target", ParticleAttractor::Space::World, kiln::Quaternion::Euler(0.0f, 90.0f, 0.0f), {2.0f, 1.0f, 2.0f}},
        {"own offset: turned by the target", ParticleAttractor::Space::Self, kiln::Quaternion::Euler(0.0f, 90.0f, 0.0f), {4.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        std::vector<DressingParticle> particles = live;
        ParticleAttractor attractor(ParticleAttractor::System{&particles, 8, true});
        attractor.m_target = ParticleAttractor::Target{{4.0f, 2.0f, 0.0f}, c.rotation};
        attractor.m_offset = {0.0f, 0.0f, 4.0f};
        attractor.m_space = c.space;
        attractor.LateUpdate(0.016f, {}, {});
        EXPECT_NEAR(particles[0].position.x, c.first.x, 1e-4f) << c.what;
        EXPECT_NEAR(particles[0].position.y, c.first.y, 1e-4f) << c.what;
        EXPECT_NEAR(particles[0].position.z, c.first.z, 1e-4f) << c.what;
        EXPECT_EQ(particles[1].position, (kiln::Vector3{10.0f, 0.0f, 0.0f})) << c.what;
    }
    // A curve above 1 is held at 1 (the particle lands on the target); rotations blend too.
    std::vector<DressingParticle> particles = live;
    ParticleAttractor attractor(ParticleAttractor::System{&particles, 8, true});
    attractor.m_target = ParticleAttractor::Target{{4.0f, 2.0f, 0.0f}, kiln::Quaternion::Euler(0.0f, 90.0f, 0.0f)};
    attractor.m_blendOverLifetime = [](float t) { return t * 4.0f; };
    attractor.m_blendRotation = true;
    attractor.LateUpdate(0.016f, {}, {});
    EXPECT_EQ(particles[0].position, (kiln::Vector3{4.0f, 2.0f, 0.0f}));
    EXPECT_NEAR(particles[0].rotation3D.y, 90.0f, 1e-3f);
    // Without a target, or a stopped system, nothing moves; without a system it is switched off.
    particles = live;
    attractor.m_target.reset();
    attractor.LateUpdate(0.016f, {}, {});
    EXPECT_EQ(particles[0].position, live[0].position);
    EXPECT_FALSE(ParticleAttractor(std::nullopt).Enabled());
}

TEST(SceneDressingTest, TheAttractorSoundsAsParticlesAppearAndVanishWithinItsIntervals) {
    std::vector<DressingParticle> particles(3);
    ParticleAttractor attractor(ParticleAttractor::System{&particles, 8, true});
    attractor.m_target = ParticleAttractor::Target{};
    attractor.m_particleCreatedSoundClip = 7;
    attractor.m_particleDestroyedSoundClip = 9;
    attractor.m_playCreateSoundInterval = 100;
    attractor.m_playDestroySoundInterval = 300;
    attractor.m_intervalRandomBorderValue = 20.0f;
    std::vector<int32_t> played;
    const auto play = [&played](int32_t clip) { played.push_back(clip); };
    const auto high = [] { return 1.0f; };  // the spread's top: +20 ms
    // Frames of 50 ms: the count rises, stays (the created clip is still offered), falls.
    struct Step {
        std::size_t alive;
        std::vector<int32_t> played;
        int64_t createCooldown, destroyCooldown;
    };
    const Step steps[] = {
        {3, {7}, 120, 0},    // appeared: created clip, its interval plus the spread
        {3, {}, 70, 0},      // the same count offers the created clip: still cooling down
        {3, {}, 20, 0},
        {3, {7}, 120, 0},    // cooled below 1 ms: plays again
        {1, {9}, 70, 320},   // vanished: the destroyed clip
        {0, {}, 20, 270},    // vanished again, cooling down
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        particles.resize(steps[i].alive);
        played.clear();
        attractor.LateUpdate(0.05f, high, play);
        EXPECT_EQ(played, steps[i].played) << "frame " << i;
        EXPECT_EQ(attractor.CreateSoundCooldown(), steps[i].createCooldown) << "frame " << i;
        EXPECT_EQ(attractor.DestroySoundCooldown(), steps[i].destroyCooldown) << "frame " << i;
    }
    // The None clip is silent.
    attractor.m_particleCreatedSoundClip = 0;
    played.clear();
    for (int i = 0; i < 4; ++i) attractor.LateUpdate(0.05f, high, play);
    EXPECT_TRUE(played.empty());
}

TEST(SceneDressingTest, NamedParticlesTogglesAndCharactersFollowTheirCallers) {
    AnimationEventParticles named({{"WheelSmoke"}, {"Sparks"}, {"WheelSmoke"}});
    named.PlayParticles("WheelSmoke");
    EXPECT_EQ(named.Playing(), 2);
    named.PlayParticles("wheelsmoke");  // names match exactly
    EXPECT_EQ(named.Playing(), 2);
    named.PlayParticles("Sparks");
    named.StopParticles("");  // an empty name stops nothing
    EXPECT_EQ(named.Playing(), 3);
    named.StopParticles("WheelSmoke");
    EXPECT_EQ(named.Playing(), 1);
    EXPECT_FALSE(named.AllParticles()[0].emitting);
    named.StopAllParticles();
    EXPECT_EQ(named.Playing(), 0);

    using Mode = RaceTypeToggle::VisibilityMode;
    struct Case {
        Mode mode;
        std::optional<bool> raceWeekend;
        bool shown;
    };
    const Case cases[] = {
        {Mode::GrandPrix, true, true},   {Mode::GrandPrix, false, false}, {Mode::Standard, true, false},
        {Mode::Standard, false, true},   {Mode::GrandPrix, std::nullopt, false}, {Mode::Standard, std::nullopt, false},
    };
    for (const Case& c : cases) {
        RaceTypeToggle toggle(c.mode);
        toggle.Start(c.raceWeekend);
        EXPECT_EQ(toggle.Shown(), c.shown) << static_cast<int>(c.mode) << " " << c.raceWeekend.value_or(-1);
    }

    bool animator = true;
    CharacterController character(&animator);
    EXPECT_FALSE(animator) << "the character's own animator is switched off";
    EXPECT_TRUE(character.Shown());
    character.Enable(false);
    EXPECT_FALSE(character.Shown());
}

TEST(SceneDressingTest, APitShotTakesItsTimeFromTheEntryTheCrewsStateAndTheRelease) {
    kiln::VirtualCamera in{"in"}, change{"change"}, repair{"repair"}, out{"out"};
    kiln::TimelinePlayer changeTimeline{"change timeline"};
    PitStopCameraController pit;
    pit.m_drivingInCamera = &in;
    pit.m_tyreChangeCamera = pit.m_tyreChangeCameraRival = &change;
    pit.m_repairingCamera = pit.m_repairingCameraRival = &repair;
    pit.m_drivingOutCamera = &out;
    pit.m_timelines[&change] = &changeTimeline;
    // The tyre change's camera closes in on the car over its first two seconds.
    AddCameraTrack(changeTimeline, change, {{0.0f, {10.0f, 4.0f, 0.0f}, 40.0f}, {2.0f, {2.0f, 2.0f, 0.0f}, 30.0f}});
    using State = PitStopCameraController::AnimationState;
    struct Case {
        const char* what;
        bool pitting, active;
        State state;
        PitStopCameraController::ShotClock clock;
        const kiln::VirtualCamera* shot;
        float time;
    };
    const Case cases[] = {
        {"driving in: since the pit range", true, false, State::None, {50.0f, 46.5f, -1.0f, 0.0f, true}, &in, 3.5f},
        {"the crew's intro: its state's time", true, true, State::Intro, {51.0f, 46.5f, -1.0f, 0.4f, true}, &in, 0.4f},
        {"the tyre change: its state's time", false, true, State::TyreChange, {53.0f, 46.5f, -1.0f, 1.25f, true}, &change, 1.25f},
        {"driving out: since the release", false, false, State::None, {58.0f, -1.0f, 56.0f, 0.0f, true}, &out, 2.0f},
        {"driving out, never released", false, false, State::None, {58.0f, -1.0f, -1.0f, 0.0f, true}, &out, 0.0f},
        {"another team's car", true, false, State::None, {50.0f, 40.0f, -1.0f, 0.0f, false}, &in, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pit.GetCamera(c.pitting, c.active, c.state, false, {}, c.clock), c.shot) << c.what;
        EXPECT_FLOAT_EQ(pit.ShotTime, c.time) << c.what;
    }
    EXPECT_EQ(changeTimeline.PlayCount(), 1) << "the tyre change's timeline plays once, when not playing";
    // The shot's time set the timeline's playhead, and that moved the camera along its track.
    EXPECT_DOUBLE_EQ(changeTimeline.GetTime(), 1.25);
    EXPECT_FLOAT_EQ(change.Position.x, 5.0f);
    EXPECT_FLOAT_EQ(change.Position.y, 2.75f);
    EXPECT_FLOAT_EQ(change.FieldOfView, 33.75f);
    EXPECT_FLOAT_EQ(in.Position.x, 0.0f) << "a shot without a timeline stays where it stands";
    PitStopCameraController::ShotClock later{60.0f, 46.5f, -1.0f, 0.5f, true};
    pit.GetCamera(false, true, State::TyreChange, false, {}, later);
    EXPECT_FLOAT_EQ(change.Position.x, 8.0f) << "an earlier time in the state puts the camera back along its track";
}

// A camera track puts its camera between the keys around the playhead, and holds it at the end
// keys outside them; keys out of order are refused.
TEST(SceneDressingTest, ACameraTrackMovesItsCameraWithItsTimelinesPlayhead) {
    kiln::VirtualCamera camera{"dolly"};
    kiln::TimelinePlayer timeline{"dolly timeline"};
    timeline.SetTime(-1.0);
    AddCameraTrack(timeline, camera,
                   {{1.0f, {1.0f, 0.0f, 0.0f}, 40.0f}, {3.0f, {5.0f, 0.0f, -2.0f}, 30.0f}, {4.0f, {5.0f, 6.0f, -2.0f}, 30.0f}});
    EXPECT_FLOAT_EQ(camera.Position.x, 1.0f) << "bound before its first key: at the first key at once";
    const struct {
        double time;
        kiln::Vector3 at;
        float fov;
    } cases[] = {{0.0, {1.0f, 0.0f, 0.0f}, 40.0f}, {2.0, {3.0f, 0.0f, -1.0f}, 35.0f}, {3.0, {5.0f, 0.0f, -2.0f}, 30.0f},
                 {3.5, {5.0f, 3.0f, -2.0f}, 30.0f}, {9.0, {5.0f, 6.0f, -2.0f}, 30.0f}};
    for (const auto& c : cases) {
        timeline.SetTime(c.time);
        EXPECT_FLOAT_EQ(camera.Position.x, c.at.x) << c.time;
        EXPECT_FLOAT_EQ(camera.Position.y, c.at.y) << c.time;
        EXPECT_FLOAT_EQ(camera.Position.z, c.at.z) << c.time;
        EXPECT_FLOAT_EQ(camera.FieldOfView, c.fov) << c.time;
    }
    kiln::VirtualCamera other{"other"};
    EXPECT_THROW(AddCameraTrack(timeline, other, {{2.0f, {}, 40.0f}, {2.0f, {}, 40.0f}}), base::ArgumentException);
    EXPECT_THROW(AddCameraTrack(timeline, other, {{2.0f, {}, 40.0f}, {1.0f, {}, 40.0f}}), base::ArgumentException);
}


// ---- ticker tapes ----

TEST(TickerTapeTest, DestroyingOneTapeLeavesTheOthersAnsweringThePitStopIntro) {
    const std::size_t before = TickerTapeController::PitStopIntroHandlerCount();
    TickerTapeController kept({{{10.0f}}}, true, 2, nullptr);
    {
        TickerTapeController gone({{{10.0f}}}, true, 2, nullptr);
        EXPECT_EQ(TickerTapeController::PitStopIntroHandlerCount(), before + 2);
    }
    EXPECT_EQ(TickerTapeController::PitStopIntroHandlerCount(), before + 1);
    TickerTapeController::SetPitStopAnimationTypeIntro();
    EXPECT_EQ(kept.IntroPlays(), 1);
    EXPECT_TRUE(kept.AllParticles()[0].withChildren);
}

TEST(TickerTapeTest, EmissionIsCutByQualityAndFinishTapesStartLate) {
    struct Case {
        int32_t level;
        float rate;
    };
    for (const Case c : {Case{0, 1.5f}, Case{1, 5.0f}, Case{2, 10.0f}}) {
        TickerTapeController tape({{{10.0f, 20.0f}}}, false, c.level, [] { return 0.25f; });
        EXPECT_NEAR(tape.AllParticles()[0].emissionKeys[0], c.rate, 1e-5f) << c.level;
        EXPECT_NEAR(tape.AllParticles()[0].emissionKeys[1], 2.0f * c.rate, 1e-5f) << c.level;
        EXPECT_FLOAT_EQ(tape.AllParticles()[0].startDelay, 2.0f);
    }
    TickerTapeController pitTape({{{10.0f}}}, true, 2, nullptr);
    EXPECT_FALSE(pitTape.AllParticles()[0].rendered);
    TickerTapeController::SetCameraTypeAll(Type::pitStop);
    EXPECT_TRUE(pitTape.AllParticles()[0].rendered);
}

// ---- track loader and race hub ----

struct LoaderStand {
    LoaderStand() : loader(Services()) {}
    TrackLoader::Services Services() {
        TrackLoader::Services s;
        s.loadSceneSwap = [this](const std::string& name, bool race, bool) {
            swaps.push_back(name + (race ? " race" : " frontend"));
        };
        s.isSceneLoaded = [this](const std::string& name) { return name == loaded; };
        s.setActiveScene = [this](const std::string& name) { active = name; };
        s.activeSceneName = [this] { return active; };
        s.mainSceneName = "Main";
        s.raceManager = [this] { return manager; };
        s.logError = [this](std::string_view text) { errors.emplace_back(text); };
        s.endMatchByDisconnection = [this] { ++disconnections; };
        s.now = [this] { return now; };
        return s;
    }
    double now = 0.0;
    std::string loaded = "Main";
    std::string active = "Main";
    RaceManager* manager = nullptr;
    std::vector<std::string> swaps;
    std::vector<std::string> errors;
    int disconnections = 0;
    TrackLoader loader;
};

TEST(TrackLoaderTest, ARaceSceneWithoutItsHubEndsTheMatchAtTheLoadLimit) {
    LoaderStand stand;
    stand.loader.LoadLimitSeconds = 30.0;
    bool ready = false;
    stand.loader.Load("Race_Road", [&] { ready = true; }, false);
    ASSERT_EQ(stand.swaps, std::vector<std::string>{"Race_Road race"});
    stand.loaded = "Race_Road";
    for (int frame = 0; frame < 29; ++frame) {
        stand.now += 1.0;
        stand.loader.Update();
    }
    EXPECT_EQ(stand.active, "Race_Road");
    EXPECT_TRUE(stand.loader.IsLoading());
    EXPECT_EQ(stand.disconnections, 0);
    stand.now += 1.0;
    stand.loader.Update();
    EXPECT_FALSE(stand.loader.IsLoading());
    EXPECT_EQ(stand.disconnections, 1);
    ASSERT_EQ(stand.errors.size(), 1u);
    EXPECT_NE(stand.errors[0].find("Race_Road"), std::string::npos);
    stand.now += 100.0;
    stand.loader.Update();
    EXPECT_EQ(stand.disconnections, 1);
    EXPECT_FALSE(ready);
}

TEST(TrackLoaderTest, UnloadingWithTheMainSceneActiveCallsBackAtOnce) {
    LoaderStand stand;
    int unloaded = 0;
    stand.loader.UnloadRace([&] { ++unloaded; }, false);
    EXPECT_TRUE(stand.swaps.empty());
    stand.loader.Update();
    EXPECT_EQ(unloaded, 1);

    stand.active = "Race_Road";
    stand.loaded = "Race_Road";
    stand.loader.UnloadRace([&] { ++unloaded; }, false);
    EXPECT_EQ(stand.swaps, std::vector<std::string>{"Main frontend"});
    stand.loader.Update();
    EXPECT_EQ(unloaded, 1);
    stand.loaded = "Main";
    stand.loader.Update();
    EXPECT_EQ(unloaded, 2);
    EXPECT_EQ(stand.active, "Main");
}

constexpr const char* k_roadGuid = "9904b912-613f-4009-8d19-a506d02c8594";

std::shared_ptr<TrackLayout> RoadLayout() {
    return TrackLayout::LoadDesignFile(
        TrackLayout::DesignFilePath(std::string(PITLUNE_SOURCE_DIR) + "/data/design/", k_roadGuid));
}

TEST(TrackLoaderTest, TheHubIsSetUpInOrderAndTheHostRacesOnItsLayout) {
    LoaderStand stand;
    std::vector<std::string> calls;
    std::shared_ptr<TrackLayout> hostLayout;
    RaceManager::Services services;
    services.raceExists = [] { return true; };
    services.onTrackLoaded = [&](std::shared_ptr<ClientTrack>) { calls.emplace_back("OnTrackLoaded"); };
    services.route = [&](RaceSceneEvent e, std::vector<int32_t>) {
        if (e == RaceSceneEvent::TrackSet) calls.emplace_back("TrackSet");
    };
    RaceManager manager(services);
    manager.m_track = std::make_shared<AITrack>();
    manager.m_track->layout = RoadLayout();
    manager.OnEnable();
    EXPECT_EQ(RaceManager::Instance(), &manager);

    TrackLoader::Services loaderServices = stand.Services();
    loaderServices.hostHasRace = [] { return true; };
    loaderServices.overwriteHostLayout = [&](std::shared_ptr<TrackLayout> layout) { hostLayout = std::move(layout); };
    loaderServices.raceManager = [&]() -> RaceManager* { return calls.empty() && stand.swaps.empty() ? nullptr : &manager; };
    TrackLoader loader(loaderServices);
    bool ready = false;
    loader.Load("Race_Road", [&] { ready = true; }, false);
    loader.Update();
    EXPECT_TRUE(ready);
    const std::vector<std::string> steps{"Cars", "Bake", "ApplyCustomSplines", "OnTrackLoaded"};
    EXPECT_EQ(manager.SetupLog(), steps);
    EXPECT_EQ(calls, (std::vector<std::string>{"TrackSet", "OnTrackLoaded"}));
    ASSERT_EQ(hostLayout, manager.m_track->layout);

    // The host races on the layout the scene baked, not on one of its own.
    EXPECT_GT(hostLayout->NumSpans(), 0);
}

// For every sample circuit, the layout a race scene hands the race after its set-up (baked at
// the scene's span spacing, its racing line and radii applied) is, span by span, the layout the
// race server's host reads from the design data and races on: the phone's smoother predicts
// on the server's track. A bake alone puts every line on the centre (0.5), while the design data
// carries the authored lines (0.833 on the road circuit's first span) and their radii.
TEST(TrackLoaderTest, EveryCircuitsSceneLayoutIsTheRaceServersSpanBySpan) {
    const std::string design = std::string(PITLUNE_SOURCE_DIR) + "/data/design/";
    const pitlune::JsonDataProvider server(design);
    const std::string prefix = "TrackLayout_";
    int32_t circuits = 0;
    for (const auto& entry : std::filesystem::directory_iterator(design + "TrackLayout")) {
        const std::string guid = entry.path().stem().string().substr(prefix.size());
        SCOPED_TRACE(guid);
        ++circuits;
        RaceManager::Services services;
        services.raceExists = [] { return true; };
        RaceManager manager(services);
        manager.m_track = RaceSceneBuilder::BuildTrack(design, guid);
        manager.OnEnable();
        LoaderStand stand;
        std::shared_ptr<TrackLayout> handed;
        TrackLoader::Services loaderServices = stand.Services();
        loaderServices.hostHasRace = [] { return true; };
        loaderServices.overwriteHostLayout = [&](std::shared_ptr<TrackLayout> layout) { handed = std::move(layout); };
        loaderServices.raceManager = [&]() -> RaceManager* { return &manager; };
        TrackLoader loader(loaderServices);
        loader.Load(RaceSceneBuilder::SceneName(guid), [] {}, false);
        loader.Update();
        ASSERT_TRUE(handed);
        const auto raced = server.GetTrack(guid);
        // The host's layout is set up for racing (its spans frozen): both are read through the
        // race's span look-up.
        ASSERT_EQ(handed->NumSpans(), raced->NumSpans());
        int32_t differing = 0;
        for (int32_t i = 0; i < raced->NumSpans(); ++i) {
            const Span& a = handed->GetSpan(i);
            const Span& b = raced->GetSpan(i);
            if (a.Line == b.Line && a.Radius == b.Radius && a.Distance == b.Distance) continue;
            if (++differing <= 3) {
                ADD_FAILURE() << "span " << i << ": line " << a.Line << " / " << b.Line << ", radius " << a.Radius << " / "
                              << b.Radius << ", distance " << a.Distance << " / " << b.Distance;
            }
        }
        EXPECT_EQ(differing, 0);
    }
    EXPECT_GE(circuits, 3);
}

// The authored line only fits the spans of the design spacing: a set-up at another spacing
// (the loader's override) makes other spans and takes the racing line from the scene's spline,
// or the centre without one, instead of reading past the authored spans. A layout already set up
// for racing is shared by the races on it, so a scene never takes it over.
TEST(TrackLoaderTest, TheAuthoredLineHoldsOnlyAtTheDesignSpacing) {
    const std::string design = std::string(PITLUNE_SOURCE_DIR) + "/data/design/";
    const std::string guid = "0bed1df1-73a0-4234-8118-aafbc343bfe6";
    const auto authored = TrackLayout::LoadDesignFile(TrackLayout::DesignFilePath(design, guid));
    const auto track = RaceSceneBuilder::BuildTrack(authored, guid);
    ASSERT_EQ(track->AuthoredLine.size(), authored->spans.size());
    bool offCentre = false;
    for (const auto& span : track->AuthoredLine) offCentre = offCentre || span.line != 0.5f;
    EXPECT_TRUE(offCentre);

    RaceManager::Services services;
    services.raceExists = [] { return true; };
    RaceManager manager(services);
    manager.m_track = track;
    // Twice the spans: a span-count check alone would not tell these from the authored ones
    // at a spacing that happens to make as many spans.
    manager.Setup(TrackLayout::kSpanSpacing / 2.0f);
    const TrackLayout& fine = *manager.m_track->layout;
    ASSERT_GT(fine.spans.size(), track->AuthoredLine.size());
    for (const Span& span : fine.spans) ASSERT_EQ(span.Line, 0.5f);

    // As many spans as the bake makes, but one of them recorded in another place (a record of
    // another bake): none of it is applied, rather than lines on spans they were not authored for.
    auto shifted = TrackLayout::LoadDesignFile(TrackLayout::DesignFilePath(design, guid));
    const auto again = RaceSceneBuilder::BuildTrack(shifted, guid);
    again->AuthoredLine.back().trackPointLerp += 0.25f;
    manager.m_track = again;
    manager.Setup(std::nullopt);
    for (const Span& span : again->layout->spans) ASSERT_EQ(span.Line, 0.5f);

    auto raced = TrackLayout::LoadDesignFile(TrackLayout::DesignFilePath(design, guid));
    raced->SetupSpans();
    raced->SetupFastSpans();
    EXPECT_THROW(RaceSceneBuilder::BuildTrack(raced, guid), base::InvalidOperationException);
    EXPECT_THROW(RaceSceneBuilder::BuildTrack(std::shared_ptr<TrackLayout>(), guid), base::ArgumentException);
}

// The chase camera's aim along a car's path on the road circuit. The car's latest tick stands
// halfway between two spans on the racing line; the walk goes span by span from there.
class ChaseAimTest : public ::testing::Test {
protected:
    void SetUp() override {
        layout = RoadLayout();
        layout->SetupSpans();
        layout->SetupFastSpans();
        car.Init(nullptr, layout, 1, 0, 0, pitlune::Team::Player, pitlune::ECarType::Player);
    }
    // Puts the car between `next`'s span before it and `next`, on the line `line`.
    HVector2 Place(int32_t next, float line = 0.5f) {
        const HVector2 a = layout->GetSpan(layout->GetPrevSpan(next, false)).GetPosition2d(line);
        const HVector2 b = layout->GetSpan(next).GetPosition2d(line);
        const HVector2 at = a + (b - a) * 0.5f;
        Messages::CarTickFast tick{};
        tick.NextSpan = static_cast<int16_t>(next);
        tick.WorldPosX = at.x;
        tick.WorldPosY = at.y;
        car.FastUpdate(tick, 0.033f);
        return at;
    }
    static float Planar(const KilnEngineNetStandard::HVector3& p, HVector2 q) {
        return std::hypot(p.x - q.x, p.z - q.y);
    }
    std::shared_ptr<TrackLayout> layout;
    ClientCar car;
};

TEST_F(ChaseAimTest, WalksAheadAndBehindAlongThePathWithinThirtySpans) {
    const HVector2 at = Place(40, 0.3f);
    // Offset 0 is the car's own point, at the track's height there.
    const auto here = car.GetPosWithOffset(0.0f, 0.0f);
    EXPECT_NEAR(Planar(here, at), 0.0f, 1e-3f);
    const float surface = layout->GetAltitudeAtCurrentLineOfSpan(40, 0.3f);
    EXPECT_NEAR(here.y, surface, 0.5f);

    struct Case {
        float offset;
        bool ahead;
    };
    for (const Case c : {Case{3.0f, true}, Case{25.0f, true}, Case{60.0f, true}, Case{-3.0f, false}, Case{-25.0f, false},
                         Case{-60.0f, false}}) {
        SCOPED_TRACE(c.offset);
        const auto aim = car.GetPosWithOffset(c.offset, 0.0f);
        // Along a gently bending track the chord is a little shorter than the path walked.
        const float chord = Planar(aim, at);
        EXPECT_LE(chord, std::fabs(c.offset) + 1e-2f);
        EXPECT_GT(chord, 0.9f * std::fabs(c.offset));
        // Ahead of the car's next span or behind its previous one, never the other way.
        const HVector2 flat(aim.x, aim.z);
        if (c.ahead) {
            EXPECT_LT(layout->GetDistanceToSpan(car.PrevSpan, flat), 0.0f);
        } else {
            EXPECT_GT(layout->GetDistanceToSpan(car.NextSpan, flat), 0.0f);
        }
        // The car's own line is kept: the point lies three tenths across the track.
        int32_t nearest = 0;
        float best = 1e9f;
        for (int32_t i = 0; i < layout->NumMainLoopSpans; ++i) {
            const float d = (layout->GetSpan(i).GetPosition2d(0.5f) - flat).Length();
            if (d < best) best = d, nearest = i;
        }
        EXPECT_NEAR(layout->GetLRCoordinateOnSpan(nearest, flat), 0.3f, 0.05f);
    }

    // A custom line moves the aim across the track; the walk's length stays.
    const auto inside = car.GetPosWithOffset(25.0f, 0.7f);
    const auto centre = car.GetPosWithOffset(25.0f, 0.0f);
    EXPECT_GT(Planar(inside, HVector2(centre.x, centre.z)), 0.5f);

    // Past 30 spans the walk gives up at the planar origin.
    const auto far = car.GetPosWithOffset(400.0f, 0.0f);
    EXPECT_EQ(far.x, 0.0f);
    EXPECT_EQ(far.z, 0.0f);
    const auto farBack = car.GetPosWithOffset(-400.0f, 0.0f);
    EXPECT_EQ(farBack.x, 0.0f);
    EXPECT_EQ(farBack.z, 0.0f);
}

TEST_F(ChaseAimTest, APittingCarsAimTurnsIntoThePitLane) {
    int32_t entry = -1;
    for (int32_t i = 0; i < layout->NumMainLoopSpans && entry < 0; ++i) {
        if (layout->GetPoint(layout->GetSpan(i).TrackPoint1).Type == AITrackPoint::EType::PitStart) entry = i;
    }
    ASSERT_GE(entry, 0);
    Place(entry);
    const auto stays = car.GetPosWithOffset(40.0f, 0.0f);
    car.NextPitTyres = pitlune::ETyreType::Medium;
    const auto pits = car.GetPosWithOffset(40.0f, 0.0f);
    const HVector2 flat(pits.x, pits.z);
    // Beyond the pit lane's first span and short of its tenth.
    EXPECT_LT(layout->GetDistanceToSpan(layout->FirstSpanInPit(), flat), 0.0f);
    EXPECT_GT(layout->GetDistanceToSpan(layout->FirstSpanInPit() + 10, flat), 0.0f);
    EXPECT_NE(Planar(stays, flat), 0.0f);
}

TEST(ChaseAimBareTest, ACarWithNoPlaceOnATrackHasNoAim) {
    ClientCar car;
    EXPECT_THROW(car.GetPosWithOffset(10.0f, 0.0f), base::InvalidOperationException);
}

TEST(RaceManagerTest, FinishesAndDriverSwitchesRouteAsTheHudExpects) {
    std::vector<std::pair<RaceSceneEvent, std::vector<int32_t>>> routed;
    std::vector<int32_t> focused;
    RaceMode mode = RaceMode::Race;
    bool otherRetired = false;
    RaceManager::Services services;
    services.raceExists = [] { return true; };
    services.raceMode = [&] { return mode; };
    services.route = [&](RaceSceneEvent e, std::vector<int32_t> p) { routed.emplace_back(e, std::move(p)); };
    services.carByIndex = [](int32_t index) {
        RaceManager::CarInfo car;
        car.carIndex = index;
        car.driverIndex = index % 2;
        car.raceRank = index + 1;
        car.finishedRace = true;
        car.playerOrRival = index < 4;
        return std::optional<RaceManager::CarInfo>(car);
    };
    services.localPlayerCar = [&](int32_t driver) {
        RaceManager::CarInfo car;
        car.carIndex = driver;
        car.driverIndex = driver;
        car.localPlayer = true;
        car.retired = driver == 1 && otherRetired;
        return std::optional<RaceManager::CarInfo>(car);
    };
    RaceManager manager(services);
    manager.focusCar = [&](int32_t car) { focused.push_back(car); };
    RaceManager::SelectedDriver = 0;

    manager.OnCarHasFinishedLap(9);  // an AI car
    ASSERT_EQ(routed.size(), 2u);
    EXPECT_EQ(routed[0].first, RaceSceneEvent::EndDriverFeedback);
    EXPECT_EQ(routed[1].first, RaceSceneEvent::DriverFinished);
    EXPECT_EQ(routed[1].second, (std::vector<int32_t>{1, 10, 9}));
    routed.clear();
    manager.OnCarHasFinishedLap(2);  // the player's or the rival's
    ASSERT_EQ(routed.size(), 3u);
    EXPECT_EQ(routed[2].first, RaceSceneEvent::ImportantDriverFinished);
    routed.clear();
    mode = RaceMode::Qualifying;
    manager.OnCarHasFinishedLap(2);
    EXPECT_TRUE(routed.empty());

    mode = RaceMode::Race;
    manager.OnSwitchDriver(0);
    EXPECT_TRUE(focused.empty());
    manager.OnSwitchDriver(1);
    EXPECT_EQ(focused, std::vector<int32_t>{1});
    RaceManager::SelectedDriver = 0;

    RaceManager::CarInfo removed;
    removed.localPlayer = true;
    removed.driverIndex = 0;
    otherRetired = true;
    manager.OnCarRemovedFromTrack(removed);
    EXPECT_TRUE(routed.empty());
    otherRetired = false;
    manager.OnCarRemovedFromTrack(removed);
    ASSERT_EQ(routed.size(), 1u);
    EXPECT_EQ(routed[0].first, RaceSceneEvent::SwitchDriver);
    EXPECT_EQ(routed[0].second, std::vector<int32_t>{1});
}


// The whole-track view of the seeded race on the road circuit at a fixed race time, drawn by the
// headless host through the race cameras: the scene's whole-track camera is placed over the
// circuit, a tap in the race makes it live, and the brain's pose (perspective, looking straight
// down) is put on the rendering camera. A world-space canvas lies on the track: the track's outline
// and, over it, the map icons of a few well-separated cars in their icon colours (the player's car
// highlighted), stacked in their draw order. Each icon is found at its car's projected pixel, the
// ground two icon widths aside is clear, the outline shows, and the picture survives a PNG round trip.

// The hub's events as a composition routes them: each to its router code with its payload.
TEST(RaceManagerTest, SceneEventsReachTheRouterAsTheirCodesWithTheirPayloads) {
    pitlune::EventRouter router;
    std::vector<std::pair<pitlune::EventValue, pitlune::EventParameter>> heard;
    pitlune::EventRouter::Handler2 handler([&](pitlune::EventValue event, const pitlune::EventParameter& payload) {
        heard.emplace_back(event, payload);
    });
    router.AddHandlerForValues(handler, {pitlune::QZEventCode::TrackSet, pitlune::QZEventCode::ImportantDriverFinished,
                                         pitlune::QZEventCode::DriverFinished, pitlune::MultiplayerEventCode::RaceStarted, pitlune::MultiplayerEventCode::SwitchDriver,
                                         pitlune::MultiplayerEventCode::EndDriverFeedback});
    const std::vector<int32_t> finished{1, 4, 3};
    for (const RaceSceneEvent event : {RaceSceneEvent::TrackSet, RaceSceneEvent::RaceStarted, RaceSceneEvent::SwitchDriver,
                                       RaceSceneEvent::EndDriverFeedback, RaceSceneEvent::DriverFinished,
                                       RaceSceneEvent::ImportantDriverFinished})
        RouteRaceSceneEvent(router, event, event == RaceSceneEvent::SwitchDriver || event == RaceSceneEvent::EndDriverFeedback
                                               ? std::vector<int32_t>{1}
                                               : event == RaceSceneEvent::TrackSet || event == RaceSceneEvent::RaceStarted
                                               ? std::vector<int32_t>{}
                                               : finished);
    router.RemoveHandlerForValues(handler, {pitlune::QZEventCode::TrackSet, pitlune::QZEventCode::ImportantDriverFinished,
                                            pitlune::QZEventCode::DriverFinished, pitlune::MultiplayerEventCode::RaceStarted, pitlune::MultiplayerEventCode::SwitchDriver,
                                            pitlune::MultiplayerEventCode::EndDriverFeedback});
    ASSERT_EQ(heard.size(), 6u);
    EXPECT_EQ(heard[0].first, pitlune::EventValue(pitlune::QZEventCode::TrackSet));
    EXPECT_FALSE(heard[0].second.has_value());
    EXPECT_EQ(heard[1].first, pitlune::EventValue(pitlune::MultiplayerEventCode::RaceStarted));
    EXPECT_EQ(heard[2].first, pitlune::EventValue(pitlune::MultiplayerEventCode::SwitchDriver));
    EXPECT_EQ(std::any_cast<int32_t>(heard[2].second), 1);
    EXPECT_EQ(heard[3].first, pitlune::EventValue(pitlune::MultiplayerEventCode::EndDriverFeedback));
    EXPECT_EQ(std::any_cast<int32_t>(heard[3].second), 1);
    EXPECT_EQ(heard[4].first, pitlune::EventValue(pitlune::QZEventCode::DriverFinished));
    EXPECT_EQ(std::any_cast<std::vector<int32_t>>(heard[4].second), finished);
    EXPECT_EQ(heard[5].first, pitlune::EventValue(pitlune::QZEventCode::ImportantDriverFinished));
    EXPECT_EQ(std::any_cast<std::vector<int32_t>>(heard[5].second), finished);
}
TEST(RaceCaptureTest, TheWholeTrackViewShowsEachIconAtItsCarsProjectedPosition) {
    testing::SampleRaceOptions options;
    options.laps = 3;
    options.aiTeams = 3;
    testing::ClientRaceStand race(options);
    kiln::HeadlessHost host;
    kiln::Engine& engine = host.GetEngine();
    kiln::GameObject& eye = engine.CreateGameObject("race camera");
    kiln::Camera& camera = eye.AddComponent<kiln::Camera>();
    camera.SetFarClipPlane(5000.0f);
    const float aspect = static_cast<float>(camera.GetPixelWidth()) / static_cast<float>(camera.GetPixelHeight());

    CameraStand cams;
    std::vector<base::EventHandle> handles;
    bool prepared = false;
    bool tapped = false;
    race.BeforeClientStep = [&] {
        if (!handles.empty()) return;
        ClientRace& client = *race.Client;
        handles.push_back(client.OnQualifyingFinished.Subscribe([&] {
            RaceSceneBuilder::PlaceWholeTrackCamera(cams.controller, *race.Init.layout, aspect);
            cams.controller.PrepareCameras([] { return 0.5f; });
            prepared = true;
        }));
        handles.push_back(client.OnRaceCountDown.Subscribe([&](int32_t n) { cams.controller.OnRaceCountdown(n); }));
        handles.push_back(client.OnRaceStarted.Subscribe([&] { cams.controller.OnRaceStarted(); }));
    };
    ASSERT_TRUE(race.StepUntil([&] {
        if (!race.Client) return false;
        const ClientCar* car = race.Client->Cars.GetLocalPlayerCar(0);
        cams.mode = race.Client->GetRaceMode();
        cams.car = CameraController::ShotCar{car->CarIndex(), car->InPitLane(), car->PittingThisLap(), car->FinishedRace(),
                                             car->LapProgress(), car->NextSpan};
        if (!prepared) return false;
        if (!tapped && cams.mode == RaceMode::Race && race.Client->RaceTime > 38.0f) {
            cams.controller.OnTapScreen();
            tapped = true;
        }
        cams.Frame(0.033f);
        return cams.mode == RaceMode::Race && race.Client->RaceTime > 40.0f;
    }));
    const kiln::CameraBrain& brain = cams.controller.m_brain;
    ASSERT_EQ(brain.LiveCamera(), &cams.controller.m_entireTrackCamera);
    ASSERT_FALSE(brain.IsBlending());
    brain.ApplyTo(camera);
    const kiln::Vector3 look = camera.GetTransform().GetRotation() * kiln::Vector3{0.0f, 0.0f, 1.0f};
    EXPECT_NEAR(look.y, -1.0f, 1e-5f);
    EXPECT_NEAR(cams.spriteScale, cams.controller.m_entireTrackCameraHeight * 0.0024f, 1e-4f);

    struct Icon {
        HVector2 at;
        kiln::Color color;
        int32_t order = 0;
        CarIcons::Kind kind = CarIcons::Kind::Other;
    };
    std::vector<Icon> icons;
    const IconColor teams[] = {{0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.9f, 0.1f, 1}, {0.1f, 0.2f, 0.9f, 1}, {0.9f, 0.9f, 0.1f, 1}};
    int32_t numCars = 0;
    for (int32_t i = 0; i < 64; ++i) numCars += race.Client->Cars.TryGetCar(i) ? 1 : 0;
    std::vector<const ClientCar*> chosen{race.Client->Cars.GetLocalPlayerCar(0)};
    for (int32_t i = 0; i < 64 && chosen.size() < 4; ++i) {
        const ClientCar* car = race.Client->Cars.TryGetCar(i);
        if (!car || car->IsSafetyCar()) continue;
        bool apart = true;
        for (const ClientCar* other : chosen) apart = apart && (other->ServerPosition() - car->ServerPosition()).Length() > 40.0f;
        if (apart) chosen.push_back(car);
    }
    ASSERT_GE(chosen.size(), 3u);
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const ClientCar* car = chosen[i];
        const IconColor c = CarIcons::IconColour(teams[i], i == 0);  // the selected car's icon is highlighted
        const CarIcons::Kind kind =
            car->IsLocalPlayer() ? CarIcons::Kind::Player : car->IsRival() ? CarIcons::Kind::Rival : CarIcons::Kind::Other;
        icons.push_back({car->ServerPosition(), {c.r, c.g, c.b, 1.0f}, CarIcons::DrawOrder(numCars, car->RaceRankFast(), kind), kind});
    }
    EXPECT_FLOAT_EQ(icons[0].color.r, 0.9f);
    EXPECT_NEAR(icons[1].color.g, 0.9f * 0.7f, 1e-5f);  // the others darkened
    // Drawn in their draw order: the player's cars over the others.
    std::stable_sort(icons.begin(), icons.end(), [](const Icon& a, const Icon& b) { return a.order < b.order; });
    for (std::size_t i = 1; i < icons.size(); ++i)
        EXPECT_FALSE(icons[i - 1].kind == CarIcons::Kind::Player && icons[i].kind == CarIcons::Kind::Other);

    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& point : race.Init.layout->TrackPoints) {
        minX = std::min(minX, point.Position().x), maxX = std::max(maxX, point.Position().x);
        minY = std::min(minY, point.Position().z), maxY = std::max(maxY, point.Position().z);
    }
    // The canvas lies on the ground at the first track point's height: its x along the world's x,
    // its y along the world's z.
    const float ground = race.Init.layout->GetPoint(0).Position().y;
    const float originX = minX - 200.0f;
    const float originY = minY - 200.0f;
    kiln::GameObject& root = engine.CreateGameObject("car icons");
    kiln::Canvas& canvas = root.AddComponent<kiln::Canvas>();
    canvas.SetRenderMode(kiln::RenderMode::WorldSpace);
    canvas.SetWorldCamera(&camera);
    kiln::RectTransform& rootRect = kiln::EnsureRectTransform(root);
    root.GetTransform().SetLocalPosition({0.0f, 0.0f, originY});
    root.GetTransform().SetLocalRotation(kiln::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    rootRect.SetLayout({0, 0}, {0, 0}, {originX, ground}, {maxX - minX + 400.0f, maxY - minY + 400.0f}, {0, 0});
    auto place = [&](kiln::GameObject& object, HVector2 at, float size) {
        object.GetComponent<kiln::RectTransform>()->SetLayout({0, 0}, {0, 0}, {at.x - originX - size / 2, at.y - originY - size / 2},
                                                              {size, size}, {0, 0});
    };
    // The track's outline under the icons: a small grey mark at every track point of the main loop.
    const float mark = 4.0f;
    const kiln::Color grey{0.5f, 0.5f, 0.5f, 1.0f};
    std::vector<HVector2> outline;
    for (int32_t i = 0; i < race.Init.layout->NumMainLoopPoints(); ++i) {
        const auto p = race.Init.layout->GetPoint(i).Position();
        outline.emplace_back(p.x, p.z);
        kiln::GameObject& object = engine.CreateGameObject("outline", &root);
        object.AddComponent<kiln::Image>().SetColor(grey);
        place(object, outline.back(), mark);
    }
    const float size = 12.0f;
    for (const Icon& icon : icons) {
        kiln::GameObject& object = engine.CreateGameObject("icon", &root);
        object.AddComponent<kiln::Image>().SetColor(icon.color);
        place(object, icon.at, size);
    }
    host.RunFrames(1, 30);
    const kiln::CaptureImage screen = host.Capture();
    ASSERT_GT(screen.width, 0);

    auto pixel = [&](HVector2 at) {
        const kiln::Vector3 p = camera.WorldToScreenPoint({at.x, ground, at.y});
        const int x = static_cast<int>(std::lround(p.x));
        const int y = screen.height - 1 - static_cast<int>(std::lround(p.y));
        EXPECT_TRUE(x >= 0 && x < screen.width && y >= 0 && y < screen.height) << x << ", " << y;
        return screen.At(std::clamp(x, 0, screen.width - 1), std::clamp(y, 0, screen.height - 1));
    };
    // Within one step of 255 a channel: the renderer rounds.
    auto same = [](kiln::Color32 a, kiln::Color c) {
        const auto near = [](uint8_t got, float want) { return std::fabs(static_cast<float>(got) - want * 255.0f) <= 1.0f; };
        return near(a.r, c.r) && near(a.g, c.g) && near(a.b, c.b);
    };
    for (const Icon& icon : icons) {
        SCOPED_TRACE(icon.at.x);
        EXPECT_TRUE(same(pixel(icon.at), icon.color));
        // Two icon widths aside: no icon there.
        const kiln::Color32 beside = pixel(icon.at + HVector2(2.0f * size * 4.0f, 0.0f));
        for (const Icon& other : icons) EXPECT_FALSE(same(beside, other.color));
    }

    // The outline shows where no car stands.
    int32_t outlineSeen = 0;
    for (const HVector2& at : outline) {
        bool clear = true;
        for (const Icon& icon : icons) clear = clear && (icon.at - at).Length() > 2.0f * size;
        if (clear && same(pixel(at), grey)) ++outlineSeen;
    }
    EXPECT_GT(outlineSeen, static_cast<int32_t>(outline.size()) / 2);

    const auto file = std::filesystem::temp_directory_path() / "pitlune-whole-track-view.png";
    std::string error;
    ASSERT_TRUE(kiln::WritePng(screen, file, &error)) << error;
    const auto back = kiln::ReadPng(file, &error);
    std::filesystem::remove(file);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, screen.width);
    EXPECT_EQ(back->height, screen.height);
    EXPECT_EQ(back->rgba, screen.rgba);
}

// The race cameras inside the seeded road-circuit race, routed to the event bus as the race scene
// routes them, with the aerial camera's touch input handing its taps to the controller. Every
// camera switch routes CameraChanged with the mode at that switch; PlayerToggledCamera follows the
// switch to the player's mode when the start shots end and each tap's toggle. A finger put down
// and lifted in the race switches to the whole-track view, which holds (icons shown at once at the
// camera's height scale, effects, trees and crowd hidden) until the next tap brings the aerial
// camera back; a 40 px drag in between toggles nothing (it turns the aerial camera). On the aerial
// camera the view orbits the selected car at the touch's distance.
TEST(CameraControllerTest, InARaceTheCamerasRouteTheirEventsAndATapTogglesTheWholeTrackView) {
    testing::SampleRaceOptions options;
    options.laps = 3;
    options.aiTeams = 3;
    testing::ClientRaceStand race(options);
    pitlune::EventRouter router;
    using Code = pitlune::MultiplayerEventCode;
    struct Routed {
        Code code;
        std::optional<Mode> mode;
        bool operator==(const Routed&) const = default;
    };
    std::vector<Routed> routed;
    router.AddHandlerForType(pitlune::EventRouter::Handler2([&](pitlune::EventValue value, const pitlune::EventParameter& payload) {
                                 const Mode* mode = std::any_cast<Mode>(&payload);
                                 routed.push_back({value.As<Code>(), mode ? std::optional<Mode>(*mode) : std::nullopt});
                             }),
                             pitlune::EventType::Of<Code>());
    CameraStand cams(&router);
    CameraTouch touch;
    ConnectCameraTouch(touch, cams.controller);
    // The aerial camera orbits the follow target (the selected car) as the touch factors say.
    kiln::VirtualCamera& aerialCamera = cams.controller.m_aerialCamera;
    aerialCamera.UseOrbit = true;
    aerialCamera.FollowTarget = &cams.controller.FollowTarget();
    aerialCamera.LookAtTarget = &cams.controller.FollowTarget();
    touch.Camera = &aerialCamera;
    cams.carAt = [&](int32_t id) -> std::optional<kiln::Vector3> {
        const ClientCar* car = race.Client ? race.Client->Cars.TryGetCar(id) : nullptr;
        if (!car) return std::nullopt;
        return kiln::Vector3{car->ServerPosition().x, 0.0f, car->ServerPosition().y};
    };
    int32_t orbitFrames = 0;
    bool orbitHeld = true;
    CrowdGenerator crowd;
    TreeVisibilityController trees;

    // The finger script, by race time: a tap at 10 s, a drag from 15 s, a tap at 25 s.
    struct Gesture {
        float at;
        std::vector<kiln::Vector2> path;  // one point a frame, then the finger lifts
        bool started = false;
        std::size_t next = 0;
    };
    std::vector<Gesture> gestures{{10.0f, {{500.0f, 900.0f}}}, {15.0f, {{300.0f, 900.0f}, {320.0f, 900.0f}, {340.0f, 900.0f}}},
                                  {25.0f, {{520.0f, 880.0f}, {526.0f, 880.0f}}}};
    // What was routed in the frame each gesture's finger lifted.
    std::vector<std::vector<Routed>> atLift(gestures.size());
    bool wholeTrackHeld = true;
    int32_t wholeTrackFrames = 0;
    std::vector<base::EventHandle> handles;
    bool prepared = false;
    race.BeforeClientStep = [&] {
        ClientRace& client = *race.Client;
        if (!handles.empty()) return;
        handles.push_back(client.OnQualifyingFinished.Subscribe([&] {
            cams.controller.PrepareCameras([] { return 0.5f; });
            touch.Restart();
            prepared = true;
        }));
        handles.push_back(client.OnRaceCountDown.Subscribe([&](int32_t n) { cams.controller.OnRaceCountdown(n); }));
        handles.push_back(client.OnRaceStarted.Subscribe([&] { cams.controller.OnRaceStarted(); }));
    };
    const bool ended = race.StepUntil([&] {
        if (!race.Client) return false;
        const ClientCar* car = race.Client->Cars.GetLocalPlayerCar(0);
        cams.mode = race.Client->GetRaceMode();
        cams.car = CameraController::ShotCar{car->CarIndex(), car->InPitLane(), car->PittingThisLap(), car->FinishedRace(),
                                             car->LapProgress(), car->NextSpan};
        if (!prepared) return false;
        std::vector<CameraTouch::Touch> fingers;
        std::optional<std::size_t> lifting;
        for (std::size_t i = 0; i < gestures.size(); ++i) {
            Gesture& g = gestures[i];
            if (cams.mode != RaceMode::Race || race.Client->RaceTime < g.at || g.next > g.path.size()) continue;
            g.started = true;
            if (g.next < g.path.size()) fingers.push_back({1, g.path[g.next]});
            else lifting = i;
            ++g.next;
        }
        const std::size_t before = routed.size();
        touch.GameUpdate(fingers, 0.033f);
        cams.Frame(0.033f);
        cams.controller.LateUpdate();
        if (lifting) atLift[*lifting].assign(routed.begin() + static_cast<std::ptrdiff_t>(before), routed.end());
        // On the aerial camera in the race (after the start's focus blend): it stands the touch's
        // distance from the selected car.
        if (cams.mode == RaceMode::Race && race.Client->RaceTime > 5.0f && race.Client->RaceTime < 9.0f) {
            aerialCamera.UpdatePose();
            const kiln::Vector3 from = aerialCamera.Position - kiln::Vector3{car->ServerPosition().x, 0.0f, car->ServerPosition().y};
            orbitHeld = orbitHeld && cams.controller.CurrentCamera() == &aerialCamera &&
                        std::fabs(kiln::Magnitude(from) - touch.CurrentZoom) < 0.01f && from.y > 150.0f;
            ++orbitFrames;
        }
        if (gestures[0].next > gestures[0].path.size() && !gestures[2].started) {
            ++wholeTrackFrames;
            wholeTrackHeld = wholeTrackHeld && cams.controller.IsEntireTrackCameraActive() && cams.spritesShown &&
                             cams.spritesInstant && !cams.effectsShown && !crowd.Visible && !trees.Visible;
        }
        return race.ServerEnded && race.Client->GetRaceMode() == RaceMode::Finished;
    });
    ASSERT_TRUE(ended);
    cams.Frame(0.033f);
    ASSERT_TRUE(prepared);
    for (const Gesture& g : gestures) EXPECT_GT(g.next, g.path.size()) << "every gesture ran in the race";

    const std::vector<Routed> toWholeTrack{{Code::CameraChanged, Mode::EntireTrack}, {Code::PlayerToggledCamera, std::nullopt}};
    const std::vector<Routed> back{{Code::CameraChanged, Mode::AerialDefault}, {Code::PlayerToggledCamera, std::nullopt}};
    EXPECT_EQ(atLift[0], toWholeTrack);
    EXPECT_TRUE(atLift[1].empty()) << "a drag toggles nothing";
    EXPECT_EQ(atLift[2], back);
    EXPECT_GT(orbitFrames, 60);
    EXPECT_TRUE(orbitHeld);
    EXPECT_NEAR(touch.CurrentZoom, 200.0f, 1e-3f);
    EXPECT_GT(std::fabs(touch.CurrentYaw + 180.0f), 1.0f) << "the drag turned the aerial camera";
    EXPECT_GT(wholeTrackFrames, 100);  // about 15 s of frames
    EXPECT_TRUE(wholeTrackHeld);
    EXPECT_NEAR(cams.spriteScale, 1.0f, 1e-6f);  // back on the aerial camera, the icons hidden again
    EXPECT_EQ(cams.controller.CurrentCamera(), &cams.controller.m_resultsCamera);

    // One CameraChanged for every switch (the shot decision switches each frame), carrying the
    // mode of that switch; PlayerToggledCamera after the switches to the player's mode (the start
    // shot left at countdown 4, the race start) and each tap's toggle.
    std::vector<Mode> changed;
    std::vector<Routed> collapsed;
    for (const Routed& r : routed) {
        if (r.code == Code::CameraChanged) {
            ASSERT_TRUE(r.mode);
            changed.push_back(*r.mode);
        } else {
            EXPECT_EQ(r.code, Code::PlayerToggledCamera);
            EXPECT_FALSE(r.mode);
        }
        if (collapsed.empty() || !(collapsed.back() == r)) collapsed.push_back(r);
    }
    EXPECT_EQ(changed, cams.modesAtSwitches);
    const Routed aerial{Code::CameraChanged, Mode::AerialDefault};
    const Routed wholeTrack{Code::CameraChanged, Mode::EntireTrack};
    const Routed toggle{Code::PlayerToggledCamera, std::nullopt};
    const std::vector<Routed> order{aerial, toggle, aerial, toggle, wholeTrack, toggle, aerial, toggle, aerial};
    EXPECT_EQ(collapsed, order);
    EXPECT_TRUE(cams.errors.empty()) << cams.errors.front();
}

// Every car of the seeded road-circuit race gets its map icon and effects, joined to the race
// cameras. On the aerial camera the models show and the icons are hidden; a tap to the whole-track
// view shows every icon at once at the camera's height scale (the selected car's icon pinging
// twice) and hides every model and pit icon canvas; the icons stack crashed, player's, rival's,
// others, and carry their cars' ranks; the tap back hides the icons and shows the models again. An
// AI car beside its pit bay (over eight laps the AI teams stop) shows its pit icon in place of its
// model.
TEST(CarPresentationTest, InTheRaceTheIconsReplaceTheModelsInTheWholeTrackViewAndBack) {
    testing::SampleRaceOptions options;
    options.laps = 8;
    options.aiTeams = 3;
    testing::ClientRaceStand race(options);
    CameraStand cams;
    std::optional<RaceCarPresentation> cars;
    std::optional<CameraController> controller;
    const ClientCar* selected = nullptr;
    std::vector<base::EventHandle> handles;
    race.BeforeClientStep = [&] {
        if (!handles.empty()) return;
        ClientRace& client = *race.Client;
        handles.push_back(client.OnQualifyingFinished.Subscribe([&] {
            int32_t draws = 0;
            cars.emplace(
                *race.Client, [](const ClientCar& car) { return IconColor{0.2f + 0.05f * static_cast<float>(car.TeamIndex()), 0.3f, 0.8f, 1.0f}; },
                [draws]() mutable { return std::fmod(0.05f + 0.618034f * static_cast<float>(draws++), 1.0f); });
            CameraController::Services services = cams.Services();
            cars->JoinCameraController(services, [&] { return selected; });
            controller.emplace(services);
            controller->m_raceFinishCameras = cams.finish;
            controller->m_raceStartCameras = cams.start;
            controller->m_pitStopCameras = cams.pit;
            controller->m_entireTrackCameraHeight = 500.0f;
            controller->PrepareCameras([] { return 0.5f; });
        }));
        handles.push_back(client.OnRaceCountDown.Subscribe([&](int32_t n) { controller->OnRaceCountdown(n); }));
        handles.push_back(client.OnRaceStarted.Subscribe([&] { controller->OnRaceStarted(); }));
    };
    struct Phase {
        int32_t frames = 0;
        bool spritesShown = true, spritesHidden = true, modelsShown = true, modelsHidden = true;
    };
    Phase aerial, wholeTrack, back;
    bool tappedIn = false, tappedOut = false;
    int32_t pitIconFrames = 0;
    bool pitIconHidesModel = true;
    std::vector<std::string> rankFaults;
    bool stackedInOrder = true;
    const bool ended = race.StepUntil([&] {
        if (!race.Client || !controller) return false;
        ClientRace& client = *race.Client;
        selected = client.Cars.GetLocalPlayerCar(0);
        cams.mode = client.GetRaceMode();
        cams.car = CameraController::ShotCar{selected->CarIndex(), selected->InPitLane(), selected->PittingThisLap(),
                                             selected->FinishedRace(), selected->LapProgress(), selected->NextSpan};
        const float t = client.RaceTime;
        const bool racing = cams.mode == RaceMode::Race;
        if (racing && t > 20.0f && !tappedIn) controller->OnTapScreen(), tappedIn = true;
        if (racing && t > 35.0f && !tappedOut) controller->OnTapScreen(), tappedOut = true;
        cams.now += 0.033f;
        cars->Update(0.033f);
        controller->Update(0.033f);
        cars->LateUpdate();
        if (!racing) return race.ServerEnded && cams.mode == RaceMode::Finished;

        Phase* phase = t > 10.0f && t < 20.0f ? &aerial : t > 22.0f && t < 35.0f ? &wholeTrack : t > 37.0f && t < 50.0f ? &back : nullptr;
        int32_t topOther = -1, lowestPlayer = 1 << 30;
        for (const auto& entry : cars->Cars()) {
            const ClientCar& car = *entry.car;
            const CarEffects& fx = *entry.effects;
            const bool nearBay = !car.IsPlayerOrRival() && std::abs(car.NextSpan - fx.PitStopSpan()) <= 2;
            if (fx.PitStopIcon.Show) {
                ++pitIconFrames;
                pitIconHidesModel = pitIconHidesModel && !fx.ModelActive;
            }
            if (!car.IsSafetyCar() && !car.Crashed()) {
                if (car.IsLocalPlayer()) lowestPlayer = std::min(lowestPlayer, entry.sprite->SortingOrder);
                else if (!car.IsRival()) topOther = std::max(topOther, entry.sprite->SortingOrder);
            }
            if (entry.sprite->RankText != std::to_string(car.RaceRank())) rankFaults.push_back(car.ObjectName());
            if (!phase || car.IsSafetyCar()) continue;
            phase->spritesShown = phase->spritesShown && entry.sprite->Shown();
            phase->spritesHidden = phase->spritesHidden && !entry.sprite->Shown();
            if (!nearBay) {
                phase->modelsShown = phase->modelsShown && fx.ModelActive;
                phase->modelsHidden = phase->modelsHidden && !fx.ModelActive && !fx.IconCanvasEnabled;
            }
        }
        stackedInOrder = stackedInOrder && lowestPlayer > topOther;
        if (phase) ++phase->frames;
        if (phase == &wholeTrack) {
            const CarSprite& icon = *cars->Find(selected)->sprite;
            EXPECT_FLOAT_EQ(icon.CanvasScale, 500.0f * 0.0024f);
            EXPECT_FLOAT_EQ(icon.CanvasRotation.x, 90.0f);
        }
        return race.ServerEnded && cams.mode == RaceMode::Finished;
    });
    ASSERT_TRUE(ended);
    ASSERT_TRUE(cars);
    EXPECT_EQ(CarSprite::Listed(), cars->Cars().size());
    EXPECT_EQ(CarEffects::Listed(), cars->Cars().size());
    EXPECT_GE(cars->Cars().size(), 8u);
    for (const Phase* phase : {&aerial, &wholeTrack, &back}) EXPECT_GT(phase->frames, 100);
    EXPECT_TRUE(aerial.spritesHidden && aerial.modelsShown);
    EXPECT_TRUE(wholeTrack.spritesShown && wholeTrack.modelsHidden);
    EXPECT_TRUE(back.spritesHidden && back.modelsShown);
    const CarSprite& icon = *cars->Find(selected)->sprite;
    EXPECT_EQ(icon.Anim.DoublePings, 1);
    EXPECT_FALSE(icon.Anim.PingArmed);
    EXPECT_TRUE(stackedInOrder);
    EXPECT_TRUE(rankFaults.empty()) << rankFaults.front();
    int32_t aiStops = 0;
    for (const auto& entry : cars->Cars())
        if (!entry.car->IsPlayerOrRival() && !entry.car->IsSafetyCar()) aiStops += entry.car->NumPitStops;
    EXPECT_GT(aiStops, 0) << "eight laps: the AI teams stop";
    EXPECT_GT(pitIconFrames, 0);
    EXPECT_TRUE(pitIconHidesModel);
}

// The qualifying flying lap over the seeded road-circuit race's cars, driven by the sample
// sequence on an unscaled clock of 30 frames a second: the sequence's states in order; after every
// frame the player's and rival's cars stand at the common progress, framed as one group of equal
// weights; each car's qualifying trail comes on in the first frame past −0.1 of the lap; the
// leading car's marker stands at the smoothed track position of its distance less its qualifying
// rank in metres; the mixing camera follows the animator's "Blend" (the track's curve); the slow
// motion dips the sequence to 0.2 speed mid-window, so the 10 s sequence takes 0.4 s longer.
TEST(QualifyingCamerasTest, TheFlyingLapPlacesTheFourCarsLightsTheirTrailsAndSlowsDownAtTheLine) {
    testing::SampleRaceOptions options;
    options.laps = 3;
    options.aiTeams = 3;
    testing::ClientRaceStand race(options);
    ASSERT_TRUE(race.StepUntil([&] { return race.Client && race.Client->Track() && race.Client->Cars.GetLocalPlayerCar(1); }));
    ClientRace& client = *race.Client;
    RaceCarPresentation cars(client, [](const ClientCar& car) { return IconColor{0.1f * static_cast<float>(car.TeamIndex()), 0.5f, 0.9f, 1.0f}; },
                             [] { return 0.5f; });
    float unscaled = 0.0f;
    QualifyingCameraManager::Services services;
    services.unscaledNow = [&] { return unscaled; };
    services.effectsOf = [&](const ClientCar& car) { return cars.Find(&car) ? cars.Find(&car)->effects.get() : nullptr; };
    int32_t raceCameraCalls = 0;
    services.becameRaceCamera = [&] { ++raceCameraCalls; };
    QualifyingCameraManager manager(client, services);
    kiln::VirtualCamera atLine("start line"), overhead("overhead");
    atLine.FollowTarget = &manager.m_startFinishLine;
    atLine.LookAtTarget = &manager.m_leadingCar;
    overhead.FollowTarget = &manager.m_allCars.Centre();
    overhead.LookAtTarget = &manager.m_allCars.Centre();
    overhead.UseOrbit = true;
    overhead.Orbital = {80.0f, 0.0f, 60.0f};
    manager.m_qualifyMixingCamera.Children = {{&atLine, 1.0f}, {&overhead, 0.0f}};
    QualifyingSequence sequence = QualifyingSequence::Sample();

    manager.Toggle(true);
    EXPECT_TRUE(manager.IsActive && manager.CameraEnabled);
    EXPECT_EQ(raceCameraCalls, 1);
    const kiln::AnimationCurve trackCurve = kiln::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    manager.StartSequence(&trackCurve, {0.0f, 45.0f, 0.0f});
    const auto& four = manager.Cars();
    const int32_t existing = static_cast<int32_t>(std::count_if(four.begin(), four.end(), [](const ClientCar* c) { return c != nullptr; }));
    ASSERT_GE(existing, 2);
    ASSERT_EQ(manager.m_allCars.Members.size(), static_cast<std::size_t>(existing));
    for (const auto& member : manager.m_allCars.Members) {
        EXPECT_FLOAT_EQ(member.weight, 1.0f / static_cast<float>(existing));
        EXPECT_FLOAT_EQ(member.radius, 5.0f);
    }
    const TrackLayout& layout = *client.Track()->Layout();
    float maxZ = -1e9f;
    for (const auto& point : layout.TrackPoints) maxZ = std::max(maxZ, point.Position().z);
    EXPECT_FLOAT_EQ(manager.m_north.z, maxZ);

    const float dt = 1.0f / 30.0f;
    std::vector<QualifyingCameraManager::EState> states;
    std::map<const ClientCar*, std::pair<float, float>> trailOn;  // progress before and at the switch
    float lastProgress = -1.0f;
    float slowest = 1.0f;
    float sloMoFrom = -1.0f;
    int32_t frames = 0;
    while (!sequence.Finished() && frames < 1000) {
        ++frames;
        unscaled += dt;
        sequence.Step(dt, manager);
        manager.Update();
        manager.m_qualifyMixingCamera.Update(dt);
        manager.m_qualifyCameraBrain.Update(dt);
        manager.LateUpdate();
        const float p = manager.QualifyingCarsProgress;
        if (states.empty() || states.back() != manager.CurrentState) states.push_back(manager.CurrentState);
        slowest = std::min(slowest, manager.AnimatorSpeed);
        if (manager.AnimatorSpeed < 1.0f && sloMoFrom < 0.0f) sloMoFrom = unscaled;
        EXPECT_FLOAT_EQ(manager.Blend, std::clamp(p, 0.0f, 1.0f));
        for (const ClientCar* car : four) {
            if (!car) continue;
            EXPECT_FLOAT_EQ(car->TrackDistance(), p * layout.TrackDistance);
            if (cars.Find(car)->effects->QualifyingTrailActive && !trailOn.count(car)) trailOn[car] = {lastProgress, p};
        }
        ASSERT_EQ(manager.LeadingCar(), four[0]);  // all abreast: the first car leads
        // The designer's remapping (straight over 0..1, held outside it) of the lap fraction.
        const float x = (four[0]->TrackDistance() - static_cast<float>(four[0]->QualifyingRank())) / layout.TrackDistance;
        const kiln::Vector3 mark = manager.SmoothedTrackPosition(std::clamp(x, 0.0f, 1.0f));
        EXPECT_FLOAT_EQ(manager.m_leadingCar.x, mark.x);
        EXPECT_FLOAT_EQ(manager.m_leadingCar.z, mark.z);
        lastProgress = p;
    }
    ASSERT_TRUE(sequence.Finished());
    using S = QualifyingCameraManager::EState;
    EXPECT_EQ(states, (std::vector<S>{S::TrackOverview, S::FlyingLap, S::StartLine, S::StartSector2, S::StartSector3, S::FinishLine}));
    ASSERT_EQ(trailOn.size(), static_cast<std::size_t>(existing));
    for (const auto& [car, at] : trailOn) {
        EXPECT_LE(at.first, -0.1f);
        EXPECT_GT(at.second, -0.1f);
        EXPECT_FLOAT_EQ(cars.Find(car)->effects->QualifyingTrail.colour.r, 0.1f * static_cast<float>(car->TeamIndex()));  // team colour
    }
    EXPECT_NEAR(slowest, 0.2f, 0.03f);
    EXPECT_NEAR(sloMoFrom, 8.9f, 3.0f * dt);  // the frame after the trigger
    EXPECT_NEAR(unscaled, 10.4f, 3.0f * dt);
    // At the finish the mix is all the overhead view.
    EXPECT_EQ(manager.m_qualifyCameraBrain.LiveCamera(), &manager.m_qualifyMixingCamera.Output);
    EXPECT_NEAR(manager.m_qualifyCameraBrain.Position().y, overhead.Position.y, 1e-3f);
    EXPECT_GT(overhead.Position.y, manager.m_allCars.Centre().y + 60.0f);
    // A smoothed track position stays within a metre of the plain one.
    const kiln::Vector3 smooth = manager.SmoothedTrackPosition(0.5f);
    const auto plain = layout.GetPositionFromProgress(0.5f);
    EXPECT_LT(std::hypot(smooth.x - plain.x, smooth.z - plain.z), 1.0f);
    manager.Toggle(false);
    EXPECT_FALSE(manager.IsActive || manager.CameraEnabled);
}

// Every car of the seeded road-circuit race takes its looks: the player's cars the player's
// livery, the rival's the rival's, AI cars their team's material, each with the wheel-rotation
// keyword and a paint instance of its own carrying the wheels' offsets; the helmet of its team and
// driver; exactly the decal ending with the livery's decal name (any case) or, for AI cars, with the
// driver's three-letter tag (none for a driver without a tag). In the race the wheels' roll and
// their steering (from the car's heading change, both ways round the circuit) reach the wheel and
// paint materials. A car without its decal group logs a warning.
TEST(CarLooksTest, EveryCarOfTheRaceTakesItsLiveryHelmetAndDecalsAndItsWheelsTurn) {
    testing::SampleRaceOptions options;
    options.laps = 3;
    options.aiTeams = 3;
    testing::ClientRaceStand race(options);
    ASSERT_TRUE(race.StepUntil([&] { return race.Client && race.Client->Track() && race.Client->Cars.GetLocalPlayerCar(1); }));
    ClientRace& client = *race.Client;
    CarLooksPalette palette;
    palette.playerLiveryMaterial = std::make_shared<kiln::Material>("Car/Paint");
    palette.playerLiveryMaterial->SetFloat("_Livery", 1.0f);
    palette.rivalLiveryMaterial = std::make_shared<kiln::Material>("Car/Paint");
    palette.rivalLiveryMaterial->SetFloat("_Livery", 2.0f);
    std::map<int32_t, std::shared_ptr<kiln::Material>> teamMaterials;
    palette.teamMaterial = [&](int32_t team) {
        auto& material = teamMaterials[team];
        if (!material) {
            material = std::make_shared<kiln::Material>("Car/Paint");
            material->SetFloat("_Livery", 10.0f + static_cast<float>(team));
        }
        return material;
    };
    std::map<std::pair<int32_t, int32_t>, std::shared_ptr<kiln::Material>> helmets;
    palette.helmetMaterial = [&](pitlune::Team team, int32_t driver) {
        auto& material = helmets[{static_cast<int32_t>(team), driver}];
        if (!material) material = std::make_shared<kiln::Material>("Car/Helmet");
        return material;
    };
    palette.playerDecalName = "checker";
    palette.rivalDecalName = "flames";
    std::vector<std::string> warnings;
    palette.logWarning = [&](std::string_view text) { warnings.emplace_back(text); };
    std::vector<std::string> tags;
    for (int32_t i = 0; i < 64; ++i)
        if (const ClientCar* car = client.Cars.TryGetCar(i)) tags.push_back(car->DriverName3Letter());

    struct Looked {
        const ClientCar* car;
        std::unique_ptr<CarLooks> looks;
    };
    std::vector<Looked> all;
    int32_t players = 0, ais = 0, aisTagged = 0;
    for (int32_t i = 0; i < 64; ++i) {
        const ClientCar* car = client.Cars.TryGetCar(i);
        if (!car || car->IsSafetyCar()) continue;
        auto looks = std::make_unique<CarLooks>();
        auto wheels = std::make_shared<kiln::Material>("Car/Wheels");
        wheels->SetVector("_WheelOffsetFront", {1.5f, 0.3f, 0.0f, 0.0f});
        wheels->SetVector("_WheelOffsetRear", {-1.6f, 0.3f, 0.0f, 0.0f});
        looks->WheelsMaterials = {wheels};
        looks->PlayerDecalsGroup.emplace();
        for (const char* name : {"Decal_Stripes", "Decal_CHECKER", "Decal_Flames"}) looks->PlayerDecalsGroup->emplace_back(name);
        looks->AiDecalsGroup.emplace();
        for (const std::string& tag : tags) looks->AiDecalsGroup->emplace_back("AIDecal_" + tag);
        looks->Setup(*car, palette);

        SCOPED_TRACE(car->ObjectName());
        const auto& shared = looks->BodyMesh.sharedMaterial;
        ASSERT_TRUE(shared);
        const std::shared_ptr<kiln::Material> want = car->IsLocalPlayer() ? palette.playerLiveryMaterial
                                                     : car->IsRival()     ? palette.rivalLiveryMaterial
                                                                          : teamMaterials.at(car->TeamIndex());
        EXPECT_EQ(shared, want);
        EXPECT_TRUE(shared->IsKeywordEnabled("WHEEL_ROTATION"));
        ASSERT_TRUE(looks->CarPaintMaterial());
        EXPECT_NE(looks->CarPaintMaterial(), shared);
        EXPECT_EQ(looks->BodyMesh.GetMaterial(), looks->CarPaintMaterial());
        EXPECT_FLOAT_EQ(looks->CarPaintMaterial()->GetFloat("_Livery"), shared->GetFloat("_Livery"));
        EXPECT_EQ(looks->CarPaintMaterial()->GetVector("_WheelOffsetRear"), (kiln::Vector4{-1.6f, 0.3f, 0.0f, 0.0f}));
        EXPECT_EQ(looks->HelmetMesh.sharedMaterial, (helmets[{static_cast<int32_t>(car->Team()), car->DriverIndex()}]));
        // The group the car's kind uses shows exactly its one decal (the other group is left as built).
        const bool aiCar = !car->IsPlayerOrRival();
        std::vector<std::string> shown;
        for (const auto& decal : aiCar ? *looks->AiDecalsGroup : *looks->PlayerDecalsGroup)
            if (decal.IsActive()) shown.push_back(decal.GetName());
        if (car->IsLocalPlayer()) {
            ++players;
            EXPECT_EQ(shown, (std::vector<std::string>{"Decal_CHECKER"}));
        } else if (car->IsRival()) {
            EXPECT_EQ(shown, (std::vector<std::string>{"Decal_Flames"}));
        } else {
            ++ais;
            const std::string tag = car->DriverName3Letter();
            aisTagged += tag.empty() ? 0 : 1;
            EXPECT_EQ(shown.size(), tag.empty() ? 0u : static_cast<std::size_t>(std::count(tags.begin(), tags.end(), tag)));
            for (const std::string& name : shown) EXPECT_EQ(name, "AIDecal_" + tag);
        }
        all.push_back({car, std::move(looks)});
    }
    EXPECT_EQ(players, 2);
    EXPECT_GT(ais, 0);
    EXPECT_EQ(aisTagged, 0);  // the sample AI drivers carry no tags: an AI driver with one below

    ClientCar tagged;
    ClientCarParams params;
    params.DriverTagName = "Kov";
    tagged.SetParameters(params);
    tagged.Init(nullptr, client.Track()->Layout(), 40, 0, 5, pitlune::Team::AITeam4, pitlune::ECarType::AI);
    CarLooks aiLooks;
    aiLooks.AiDecalsGroup.emplace();
    for (const char* name : {"AIDecal_MAR", "aidecal_kov", "AIDecal_KOVX"}) aiLooks.AiDecalsGroup->emplace_back(name);
    aiLooks.Setup(tagged, palette);
    std::vector<bool> active;
    for (const auto& decal : *aiLooks.AiDecalsGroup) active.push_back(decal.IsActive());
    EXPECT_EQ(active, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(aiLooks.BodyMesh.sharedMaterial, teamMaterials.at(5));
    EXPECT_TRUE(warnings.empty());

    ClientCar* player = client.Cars.GetLocalPlayerCar(0);
    CarLooks* playerLooks = nullptr;
    for (auto& entry : all)
        if (entry.car == player) playerLooks = entry.looks.get();
    ASSERT_TRUE(playerLooks);
    CarLooks& looks = *playerLooks;
    // The front wheels steer by the car's heading change from tick to tick; over the race's first
    // 100 s on the road circuit they turn both ways.
    float steering = 0.0f, left = 0.0f, right = 0.0f, yaw = player->ServerYaw();
    bool steerShown = true;
    ASSERT_TRUE(race.StepUntil([&] {
        player->AnimateWheels(CarPose::k_simulationStep, 1.0f);
        steering = CarPose::SteerWheels(steering, CarPose::HeadingChange(yaw, player->ServerYaw()), CarPose::k_simulationStep);
        yaw = player->ServerYaw();
        looks.ApplyWheels(player->WheelRoll, steering);
        left = std::min(left, steering);
        right = std::max(right, steering);
        steerShown = steerShown && looks.WheelsMaterials[0]->GetFloat("_WheelSteerAngle") == -steering;
        return client.GetRaceMode() == RaceMode::Race && client.RaceTime > 100.0f;
    }));
    EXPECT_GT(player->WheelRoll, 0.0f);
    EXPECT_FLOAT_EQ(looks.WheelsMaterials[0]->GetFloat("_WheelRotationAngle"), player->WheelRoll * -0.017453292f);
    EXPECT_FLOAT_EQ(looks.CarPaintMaterial()->GetFloat("_WheelRotationAngle"), player->WheelRoll * -0.017453292f);
    EXPECT_FLOAT_EQ(looks.CarPaintMaterial()->GetFloat("_WheelSteerAngle"), -steering);
    EXPECT_TRUE(steerShown);
    EXPECT_LT(left, -0.05f);
    EXPECT_GT(right, 0.05f);
    EXPECT_GE(left, -1.1f);
    EXPECT_LE(right, 1.1f);

    CarLooks bare;
    for (int32_t i = 0; i < 64; ++i) {
        const ClientCar* car = client.Cars.TryGetCar(i);
        if (car && !car->IsPlayerOrRival() && !car->IsSafetyCar()) {
            bare.Setup(*car, palette);
            break;
        }
    }
    EXPECT_EQ(warnings, (std::vector<std::string>{"No AI decals group on the car"}));
}

// The chase camera's arithmetic: the offsets grow with speed within their clamp, and the damped
// move closes on its target without passing it.
TEST(ChaseCameraTest, OffsetsGrowWithSpeedWithinTheirClampAndTheDampingNeverOvershoots) {
    struct Case {
        bool clamp;
        float speed, want;
    };
    for (const Case c : {Case{true, 10.0f, 8.0f}, Case{true, 50.0f, 10.0f}, Case{true, 100.0f, 12.0f}, Case{false, 100.0f, 15.0f}}) {
        ChaseCamera::OffsetSettings o;
        o.DefaultOffset = 5.0f;
        o.SpeedOffset = 0.1f;
        o.UseClampOffset = c.clamp;
        o.ClampOffsetValue = {8.0f, 12.0f};
        EXPECT_FLOAT_EQ(o.GetFinalOffset(c.speed), c.want) << c.speed;
    }
    kiln::Vector3 at, velocity;
    const kiln::Vector3 target{10.0f, 0.0f, 0.0f};
    float previous = 0.0f;
    for (int i = 0; i < 100; ++i) {
        at = ChaseCamera::SmoothDamp(at, target, velocity, 1.0f, 0.1f);
        EXPECT_GE(at.x, previous);
        EXPECT_LE(at.x, 10.0f);
        previous = at.x;
    }
    EXPECT_NEAR(at.x, 10.0f, 0.01f);
    EXPECT_NEAR(ChaseCamera::Forward(90.0f).x, 1.0f, 1e-6f);
}

// The chase camera in the seeded road-circuit race: choosing the chase mode at 10 s snaps its
// follow piece onto the selected car's path 15 m behind and its aim 25 m ahead; from then on, while
// it is live, the pieces ride damped behind and ahead of the car and the view looks along the car's
// way. A frame without a selected car logs one error; the chase mode without a chase camera logs
// its error and leaves the live camera.
TEST(ChaseCameraTest, InTheRaceTheChaseCameraRidesBehindTheSelectedCarAndLooksAhead) {
    testing::SampleRaceOptions options;
    options.laps = 3;
    options.aiTeams = 3;
    testing::ClientRaceStand race(options);
    CameraStand cams;
    ChaseCamera chase;
    chase.CameraPointSettings.TrackForwardOffsetSettings.DefaultOffset = -15.0f;
    chase.CameraPointSettings.UseCarLineForTrackOffset = true;
    chase.CameraPointSettings.DampSmooth = 0.2f;
    chase.CameraFocusSettings.TrackForwardOffsetSettings.DefaultOffset = 25.0f;
    chase.CameraFocusSettings.DampSmooth = 0.1f;
    chase.VirtualCamera.FieldOfView = 50.0f;
    bool noCar = false;
    chase.selectedCar = [&]() -> const ClientCar* { return noCar || !race.Client ? nullptr : race.Client->Cars.GetLocalPlayerCar(0); };
    std::vector<std::string> chaseErrors;
    chase.logError = [&](std::string_view text) { chaseErrors.emplace_back(text); };
    cams.controller.m_chaseCamera = &chase;
    std::vector<base::EventHandle> handles;
    bool prepared = false, chosen = false;
    kiln::Vector3 snapped, snapWant;
    int32_t frames = 0, behind = 0, ahead = 0, looking = 0;
    race.BeforeClientStep = [&] {
        if (!handles.empty()) return;
        ClientRace& client = *race.Client;
        handles.push_back(client.OnQualifyingFinished.Subscribe([&] {
            cams.controller.PrepareCameras([] { return 0.5f; });
            prepared = true;
        }));
        handles.push_back(client.OnRaceCountDown.Subscribe([&](int32_t n) { cams.controller.OnRaceCountdown(n); }));
        handles.push_back(client.OnRaceStarted.Subscribe([&] { cams.controller.OnRaceStarted(); }));
    };
    ASSERT_TRUE(race.StepUntil([&] {
        if (!race.Client || !prepared) return false;
        const ClientCar* car = race.Client->Cars.GetLocalPlayerCar(0);
        cams.mode = race.Client->GetRaceMode();
        cams.car = CameraController::ShotCar{car->CarIndex(), car->InPitLane(), car->PittingThisLap(), car->FinishedRace(),
                                             car->LapProgress(), car->NextSpan};
        const float t = race.Client->RaceTime;
        const bool racing = cams.mode == RaceMode::Race;
        if (racing && t > 10.0f && !chosen) {
            chosen = true;
            cams.controller.SetCameraMode(Mode::Chase, -1);
            snapped = chase.CameraFollow;
            const auto want = car->GetPosWithOffset(-15.0f, -1.0f);
            snapWant = {want.x, want.y, want.z};
        }
        noCar = racing && t > 30.0f && t < 30.2f;
        cams.Frame(0.033f);
        chase.LateUpdate(0.033f, cams.controller.m_brain);
        if (racing && t > 12.0f && t < 40.0f && !car->InPitLane()) {
            ++frames;
            const kiln::Vector3 carAt{car->ServerPosition().x, 0.0f, car->ServerPosition().y};
            const kiln::Vector3 forward = ChaseCamera::Forward(car->ServerYaw());
            auto planar = [](kiln::Vector3 v) { return kiln::Vector3{v.x, 0.0f, v.z}; };
            behind += kiln::Dot(forward, planar(chase.CameraFollow - carAt)) < 0.0f ? 1 : 0;
            ahead += kiln::Dot(forward, planar(chase.CameraAim - carAt)) > 0.0f ? 1 : 0;
            const kiln::Vector3 view = cams.controller.m_brain.Rotation() * kiln::Vector3{0.0f, 0.0f, 1.0f};
            looking += cams.controller.m_brain.LiveCamera() == &chase.VirtualCamera && kiln::Dot(planar(view), forward) > 0.5f ? 1 : 0;
        }
        return racing && t > 40.0f;
    }));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(cams.controller.CurrentCameraMode(), Mode::Chase);
    EXPECT_EQ(cams.controller.CurrentCamera(), &chase.VirtualCamera);
    EXPECT_FLOAT_EQ(snapped.x, snapWant.x);
    EXPECT_FLOAT_EQ(snapped.z, snapWant.z);
    ASSERT_GT(frames, 500);
    EXPECT_GT(behind, frames * 9 / 10);
    EXPECT_GT(ahead, frames * 9 / 10);
    EXPECT_GT(looking, frames * 9 / 10);
    EXPECT_EQ(chaseErrors, (std::vector<std::string>{"Can't update Chase camera, no selected car found."}));

    CameraStand bare;
    bare.controller.m_raceStartCameras.reset();
    bare.controller.PrepareCameras([] { return 0.0f; });
    bare.controller.SetCameraMode(Mode::Chase, -1);
    EXPECT_EQ(bare.controller.CurrentCamera(), &bare.controller.m_aerialCamera);
    EXPECT_EQ(bare.controller.CurrentCameraMode(), Mode::Chase);
    EXPECT_EQ(bare.errors, (std::vector<std::string>{"Can't change to Chase Camera, as it wasn't setup in Game.ExtraCameras"}));
}

// Skid marks over a car's skid: the first skidding frame arms the 0.2 s skid time, the next lays
// one mark per wheel anchor, the marks follow their anchors while the car skids, rain runs the time
// down, and 0.2 s after the skid the marks are let go where they stand; a new skid lays new marks,
// and a mark removed from the track ends the skid.
TEST(CarEffectsTest, SkidsLayMarksThatFollowTheWheelsAndStayOnTheTrack) {
    ClientCar car;
    car.Init(nullptr, nullptr, 7, 0, 4, pitlune::Team::AITeam3, pitlune::ECarType::AI);
    CarEffects fx([] { return 0.5f; });
    fx.Init(car, nullptr);
    CarPresentationRace race;
    race.mode = RaceMode::Race;
    const std::function<float()> random01 = [] { return 0.9f; };
    fx.SkidTrailPositions = {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}};
    car.NextSpan = 100;  // away from any pit bay: effects allowed
    const float dt = 0.05f;
    car.Skidding = true;
    fx.Update(dt, race, random01);
    EXPECT_FALSE(fx.Skidding);
    EXPECT_TRUE(fx.SkidMarks.empty());
    EXPECT_TRUE(fx.SkidSmoke.playing);
    fx.Update(dt, race, random01);
    ASSERT_TRUE(fx.Skidding);
    ASSERT_EQ(fx.SkidMarks.size(), 2u);
    fx.SkidTrailPositions = {{1.0f, 0.0f, 5.0f}, {-1.0f, 0.0f, 5.0f}};
    fx.Update(dt, race, random01);
    EXPECT_FLOAT_EQ(fx.SkidMarks[1].position.z, 5.0f);

    car.Skidding = false;
    fx.SkidTrailPositions = {{1.0f, 0.0f, 9.0f}, {-1.0f, 0.0f, 9.0f}};
    for (int i = 0; i < 3; ++i) fx.Update(dt, race, random01);  // 0.15 s of the 0.2 s
    EXPECT_TRUE(fx.Skidding);
    fx.Update(dt, race, random01);
    fx.Update(dt, race, random01);
    EXPECT_FALSE(fx.Skidding);
    EXPECT_FALSE(fx.SkidSmoke.playing);
    EXPECT_FLOAT_EQ(fx.SkidMarks[0].position.z, 5.0f);  // let go where they stood

    car.Skidding = true;
    fx.Update(dt, race, random01);
    fx.Update(dt, race, random01);
    ASSERT_EQ(fx.SkidMarks.size(), 4u);
    fx.SkidMarks[2].gone = true;
    fx.Update(dt, race, random01);
    EXPECT_FALSE(fx.Skidding);
    race.raining = true;  // in rain the time runs down even while the car skids
    fx.Update(dt, race, random01);
    fx.Update(dt, race, random01);
    EXPECT_EQ(fx.SkidMarks.size(), 6u);
    for (int i = 0; i < 5; ++i) fx.Update(dt, race, random01);
    EXPECT_FALSE(fx.SkidSmoke.playing);
}

// The road-circuit race again, on the shot sets the race scene builds for the circuit instead of
// the stand's: the player's driver called in for one stop, the shots run start, aerial, pit stop,
// aerial, finish, results; the pit-stop set stands at the player's bay; every built shot that goes
// live looks at the follow target; the results orbit plays at the finish.
TEST(RaceSceneCamerasTest, TheCircuitsBuiltShotsRunTheRaceInItsOrder) {
    testing::SampleRaceOptions options;
    options.laps = 3;
    options.aiTeams = 3;
    testing::ClientRaceStand race(options);
    CameraStand cams;
    RaceSceneCameras sets;
    sets.Build(cams.controller, *race.Init.layout);
    int32_t bay = -1;
    for (const auto& point : race.Init.layout->TrackPoints)
        if (point.Type == AITrackPoint::EType::PitPlayer1 && bay < 0) bay = point.FirstSpan;
    EXPECT_EQ(cams.controller.m_pitStopCameras->m_pitStopSpan, bay);
    cams.carAt = [&](int32_t id) -> std::optional<kiln::Vector3> {
        const ClientCar* car = race.Client ? race.Client->Cars.TryGetCar(id) : nullptr;
        if (!car) return std::nullopt;
        return kiln::Vector3{car->ServerPosition().x, 0.0f, car->ServerPosition().y};
    };
    // The player's car, with no crew: the driving-in shot runs from the pit range's entry.
    cams.pitClock = [] { return PitStopCameraController::ShotClock{}; };
    std::vector<base::EventHandle> handles;
    bool prepared = false, called = false, lookedAway = false;
    // The live pit-stop shot of the last frame, where it stood and its time.
    const kiln::VirtualCamera* lastPit = nullptr;
    kiln::Vector3 lastPitAt;
    float lastPitTime = 0.0f;
    int32_t pitMoved = 0, pitMovedAlone = 0;
    race.BeforeClientStep = [&] {
        ClientRace& client = *race.Client;
        if (handles.empty()) {
            handles.push_back(client.OnQualifyingFinished.Subscribe([&] {
                cams.controller.PrepareCameras([] { return 0.5f; });
                prepared = true;
            }));
            handles.push_back(client.OnRaceCountDown.Subscribe([&](int32_t n) { cams.controller.OnRaceCountdown(n); }));
            handles.push_back(client.OnRaceStarted.Subscribe([&] { cams.controller.OnRaceStarted(); }));
            handles.push_back(client.OnRaceFinished.Subscribe([&] { cams.controller.OnRaceFinished(); }));
        }
        if (!called && client.GetRaceMode() == RaceMode::Race && client.RaceTime > 30.0f) {
            called = true;
            const auto fitted = client.Cars.GetLocalPlayerCar(0)->CurrentTyres;
            client.CmdSetPitState(0, fitted == pitlune::ETyreType::Hard ? pitlune::ETyreType::Medium : pitlune::ETyreType::Hard);
        }
    };
    auto selected = [&]() -> const ClientCar* {
        const ClientCar* first = race.Client->Cars.GetLocalPlayerCar(0);
        const ClientCar* second = race.Client->Cars.GetLocalPlayerCar(1);
        if (first->NumPitStops == 0 || first->InPitLane()) return first;
        if (first->FinishedRace() != second->FinishedRace()) return first->FinishedRace() ? first : second;
        return first->RaceRankFast() <= second->RaceRankFast() ? first : second;
    };
    ASSERT_TRUE(race.StepUntil([&] {
        if (race.Client) {
            const ClientCar* car = selected();
            cams.mode = race.Client->GetRaceMode();
            cams.car = CameraController::ShotCar{car->CarIndex(), car->InPitLane(), car->PittingThisLap(), car->FinishedRace(),
                                                 car->LapProgress(), car->NextSpan};
            if (prepared) {
                cams.Frame(0.033f);
                // The brain aimed the live shot at the follow target of the last frame's end.
                const kiln::VirtualCamera* live = cams.controller.m_brain.LiveCamera();
                const bool built = live && live != &cams.controller.m_aerialCamera && live != &cams.controller.m_entireTrackCamera &&
                                   live != &cams.controller.m_resultsCamera;
                if (built) lookedAway = lookedAway || !(live->LookAt == cams.controller.FollowTarget());
                if (live && cams.controller.m_pitStopCameras->HasCamera(live)) {
                    const float time = cams.controller.m_pitStopCameras->ShotTime;
                    if (lastPit == live) {
                        const bool moved = !(live->Position == lastPitAt);
                        pitMoved += moved && time != lastPitTime;
                        pitMovedAlone += moved && time == lastPitTime;
                    }
                    lastPit = live, lastPitAt = live->Position, lastPitTime = time;
                }
                cams.controller.LateUpdate();
            }
        }
        return race.ServerEnded && race.Client && race.Client->GetRaceMode() == RaceMode::Finished;
    }));
    cams.Frame(0.033f);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(race.Client->Cars.GetLocalPlayerCar(0)->NumPitStops, 1);
    EXPECT_EQ(cams.controller.CurrentCamera(), &cams.controller.m_resultsCamera);
    std::vector<Type> collapsed;
    for (Type t : cams.types)
        if (collapsed.empty() || collapsed.back() != t) collapsed.push_back(t);
    // The race's finish event switches to the player's mode once before the results shot.
    EXPECT_EQ(collapsed, (std::vector<Type>{Type::raceStart, Type::aerial, Type::pitStop, Type::aerial, Type::raceFinish, Type::aerial,
                                            Type::results}));
    EXPECT_FALSE(lookedAway);
    // The pit-stop shots' timelines moved their cameras with the shots' time, and only with it.
    EXPECT_GT(pitMoved, 0);
    EXPECT_EQ(pitMovedAlone, 0);
    EXPECT_TRUE(sets.ResultsOrbit.IsPlaying());
    EXPECT_TRUE(cams.errors.empty()) << cams.errors.front();
}

}  // namespace
}  // namespace QZSimulation
