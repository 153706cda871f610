// The labels above cars and the duel feedback pop-ups, on a held client race raced against a real
// server race: the overlap passes and their smoothing, the swap fade, the adjacent labels'
// distance fade, the off-screen marker, the DRS bools, texts written only on change, and the
// duel results' timing; the overlay's labels follow its choice (a role swap moves no label).

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Transform.h"
#include "engine/ui/Camera.h"
#include "foundation/EventRouter.h"
#include "race/live/scene/CameraController.h"
#include "race/live/Commentary.h"
#include "race/live/scene/ClientCar.h"
#include "race/live/testing/ClientRaceStand.h"
#include "race/ui/RaceFlowScreens.h"
#include "race/ui/hud/DriverIndicator.h"
#include "race/ui/hud/DriverIndicatorsOverlay.h"
#include "race/ui/hud/RaceHud.h"
#include "sim/cars/TrackLayout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pitlune::hud {
namespace {

using QZSimulation::ClientCar;
using QZSimulation::testing::ClientRaceStand;
using Feedback = QZSimulation::DuelFeedbackEventData::Feedback;

constexpr float kDriverIndicatorTestW = 1280.0f;
constexpr float kDriverIndicatorTestH = 720.0f;

// An orthographic race camera at the origin looking along +z, one world unit a pixel: a car at
// world (x, y, z) projects to the screen pixel (x + 640, y + 1 + 360) at depth z (its point is
// one unit above the car). No UI camera: labels sit in screen pixels.
CameraView FlatCamera() {
    CameraView view;
    view.valid = true;
    view.orthographic = true;
    view.half = {kDriverIndicatorTestW / 2.0f, kDriverIndicatorTestH / 2.0f};
    view.width = kDriverIndicatorTestW;
    view.height = kDriverIndicatorTestH;
    return view;
}

struct IndicatorStand {
    IndicatorStand() : stand(Options(), 3) {
        stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
        stand.Services.router = &router;
        EXPECT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->RaceTime > 20.0f; }));
        services.realTime = [] { return 0.0; };
        services.race = [this] { return stand.Client.get(); };
        services.selectedDriver = [] { return 0; };
        services.entireTrackCameraActive = [] { return false; };
        scene.carPosition = [this](const ClientCar& car) {
            const auto it = placed.find(car.CarIndex());
            return it != placed.end() ? it->second : kiln::Vector3{0.0f, 0.0f, 50.0f};
        };
        scene.carVisible = [](const ClientCar&) { return true; };
        scene.duelFeedbackEnabled = [] { return true; };
    }
    static QZSimulation::testing::SampleRaceOptions Options() {
        QZSimulation::testing::SampleRaceOptions options;
        options.laps = 3;
        options.aiTeams = 4;
        return options;
    }
    // The frame the labels step on (the HUD's frame read now).
    IndicatorFrame Frame(float dt = 0.02f) {
        hud = ReadHudFrame(services);
        IndicatorFrame frame;
        frame.hud = &hud;
        frame.scene = &scene;
        frame.frameTime = dt;
        frame.cameraController = true;
        frame.cameraEnabled = cameraEnabled;
        frame.entireTrackCamera = entireTrack;
        frame.mainCamera = FlatCamera();
        frame.screenWidth = kDriverIndicatorTestW;
        frame.screenHeight = kDriverIndicatorTestH;
        return frame;
    }
    ClientCar* Car(int32_t index) { return stand.Client->Cars.GetCar(index).get(); }
    // The AI cars (neither the player's, the rival's nor the safety car).
    std::vector<ClientCar*> Others() {
        std::vector<ClientCar*> cars;
        for (const auto& car : stand.Client->Cars.AllCars())
            if (!car->IsSafetyCar() && !car->IsPlayerOrRival()) cars.push_back(car.get());
        return cars;
    }
    float Lap() const { return stand.Client->Track()->Layout()->TrackDistance; }
    // The race's own router (declared before the race, which subscribes to it).
    pitlune::EventRouter router;
    ClientRaceStand stand;
    HudServices services;
    HudFrame hud;
    IndicatorScene scene;
    std::map<int32_t, kiln::Vector3> placed;
    bool cameraEnabled = true;
    bool entireTrack = false;
    IndicatorPositions positions;
};

TEST(DriverIndicatorTest, StackedLabelsArePushedApartPassByPassNeverBelowTheirAnchorAndEaseTowardsTheirTargets) {
    IndicatorStand s;
    const auto others = s.Others();
    ASSERT_GE(others.size(), 3u);
    // Labels over cars at the given spots, stepped once each in list order; their targets.
    auto stack = [&](const std::vector<kiln::Vector3>& spots, int32_t passes) {
        IndicatorPositions positions;
        std::vector<std::unique_ptr<UIDriverIndicator>> labels;
        for (std::size_t i = 0; i < spots.size(); ++i) {
            labels.push_back(std::make_unique<UIDriverIndicator>(IndicatorParts{}, positions));
            labels.back()->m_collisionPreventionPasses = passes;
            labels.back()->SetCarToFollow(others[i], false, nullptr);
            s.placed[others[i]->CarIndex()] = spots[i];
        }
        const auto f = s.Frame(0.02f);
        std::vector<float> ys;
        for (auto& label : labels) {
            label->LateUpdate(f);
            ys.push_back(label->TargetPosition().y);
        }
        return ys;
    };
    // The projection rounds: heights within a thousandth.
    auto near = [](const std::vector<float>& got, const std::vector<float>& want) {
        if (got.size() != want.size()) return ::testing::AssertionFailure() << got.size() << " labels";
        for (std::size_t i = 0; i < got.size(); ++i)
            if (std::fabs(got[i] - want[i]) > 1e-3f) return ::testing::AssertionFailure() << "label " << i << ": " << got[i] << ", not " << want[i];
        return ::testing::AssertionSuccess();
    };
    // A car at world height h has its anchor at 361 + h and its own target 7 above that.
    // Three stacked cars (anchors 361, 363, 365): the second goes above the first, the third is
    // pushed up past the first, then down below it by the later passes, never under 365 + 2.
    EXPECT_TRUE(near(stack({{0, 0, 50}, {0, 2, 50}, {0, 4, 50}}, 3), {368, 373, 367}));
    EXPECT_TRUE(near(stack({{0, 0, 50}, {0, 2, 50}, {0, 4, 50}}, 1), {368, 373, 368})) << "one pass";
    EXPECT_TRUE(near(stack({{0, 0, 50}, {0, 2, 50}, {0, 4, 50}}, 0), {368, 370, 372})) << "no pass";
    // Three cars at one spot: the later two are pushed down and stop at anchor + 2.
    EXPECT_TRUE(near(stack({{0, 0, 50}, {0, 0, 50}, {0, 0, 50}}, 3), {368, 363, 363}));
    // Targets 3 apart vertically and 10 horizontally end 5 apart; 20 or more apart
    // horizontally they keep their heights.
    EXPECT_TRUE(near(stack({{0, 0, 50}, {10, 3, 50}}, 3), {368, 373}));
    EXPECT_TRUE(near(stack({{0, 0, 50}, {20, 3, 50}}, 3), {368, 371}));

    // Label motion: x jumps, the height moves by frame time x 1.5 of the way each frame.
    const float anchorY = 361.0f;
    UIDriverIndicator lone(IndicatorParts{}, s.positions);
    lone.SetCarToFollow(others[2], false, nullptr);
    s.placed[others[2]->CarIndex()] = {100.0f, 0.0f, 50.0f};
    lone.LateUpdate(s.Frame(0.1f));
    const float target = anchorY + 7.0f;
    EXPECT_FLOAT_EQ(lone.LabelPosition().x, 740.0f);
    EXPECT_FLOAT_EQ(lone.LabelPosition().y, target * 0.15f);
    const float before = lone.LabelPosition().y;
    lone.LateUpdate(s.Frame(0.1f));
    EXPECT_FLOAT_EQ(lone.LabelPosition().y, before + (target - before) * 0.15f);
    EXPECT_FLOAT_EQ(lone.LineWidth(), kiln::Magnitude(lone.LabelPosition() - lone.Position()));
    // The whole-track camera coming makes it jump to the target.
    s.entireTrack = true;
    lone.LateUpdate(s.Frame(0.1f));
    EXPECT_FLOAT_EQ(lone.LabelPosition().y, target);
    // Behind the camera: the label and line go, the entry in the list stays.
    s.placed[others[2]->CarIndex()] = {100.0f, 0.0f, -5.0f};
    lone.LateUpdate(s.Frame(0.1f));
    EXPECT_FALSE(lone.LabelActive());
    EXPECT_FALSE(lone.LineEnabled());
    EXPECT_TRUE(s.positions.Contains(&lone));
    // The race camera off: hidden and out of the list, unless it is a qualifying label.
    s.placed[others[2]->CarIndex()] = {100.0f, 0.0f, 50.0f};
    s.cameraEnabled = false;
    lone.LateUpdate(s.Frame());
    EXPECT_FALSE(s.positions.Contains(&lone));
    EXPECT_FALSE(lone.LabelActive());
    lone.m_isQualifing = true;
    lone.LateUpdate(s.Frame());
    EXPECT_TRUE(lone.LabelActive());
    EXPECT_TRUE(s.positions.Contains(&lone));
}

TEST(DriverIndicatorTest, AnAdjacentLabelFadesByItsLapGapAndASwapFadesTheOldCarOutThenTheNewOneIn) {
    IndicatorStand s;
    const auto others = s.Others();
    ASSERT_GE(others.size(), 2u);
    ClientCar* selected = s.stand.Client->Cars.GetLocalPlayerCar(0);
    const float lap = s.Lap();
    UIDriverIndicator label(IndicatorParts{}, s.positions);
    label.m_adjacentIndicator = true;
    ClientCar* car = others[0];
    label.SetCarToFollow(car, false, selected);
    // Gaps along the lap (20 start, 30 end, end scale 0.5), the last across the start line: the
    // car 10 m before the line, the selected car 5 m past it, on the next lap.
    struct Case {
        float selectedAt, carAt;
        bool shown;
        float alpha, scale;
    };
    const std::vector<Case> cases = {
        {lap + 100.0f, lap + 110.0f, true, 1.0f, 1.0f},  // closer than the start
        {lap + 100.0f, lap + 120.0f, true, 1.0f, 1.0f},  // at the start
        {lap + 100.0f, lap + 125.0f, true, 0.5f, 0.75f},  // halfway
        {lap + 100.0f, lap + 129.99f, true, 0.0f, 0.5f},  // at the end: shown, alpha 0
        {lap + 100.0f, lap + 130.02f, false, 0.0f, 0.5f},  // past the end: hidden
        {2.0f * lap + 5.0f, 2.0f * lap - 10.0f, true, 1.0f, 1.0f},  // 15 m across the line
        {2.0f * lap + 5.0f, 2.0f * lap - 20.0f, true, 0.5f, 0.75f}, // 25 m across the line
    };
    for (const Case& c : cases) {
        selected->SetTrackDistanceNormalised(c.selectedAt / lap);
        car->SetTrackDistanceNormalised(c.carAt / lap);
        const std::string where = "selected at " + std::to_string(c.selectedAt) + ", car at " + std::to_string(c.carAt);
        label.LateUpdate(s.Frame());
        EXPECT_EQ(label.LabelActive(), c.shown) << where;
        EXPECT_NEAR(label.Alpha(), c.alpha, 2e-3f) << where;
        EXPECT_NEAR(label.Scale(), c.scale, 2e-3f) << where;
    }
    // A car behind the start (negative distance) hides it and resets the fade.
    car->SetTrackDistanceNormalised(-0.01f);
    label.LateUpdate(s.Frame());
    EXPECT_FALSE(label.LabelActive());
    EXPECT_EQ(label.FadeTime(), 0.0f);
    // A player's car never shows on an adjacent label.
    label.SetCarToFollow(s.stand.Client->Cars.GetLocalPlayerCar(1), false, selected);
    label.LateUpdate(s.Frame());
    EXPECT_FALSE(label.LabelActive());

    // The swap: shown at alpha 1, then told to follow another car with fade. The old car fades
    // out over the swap's duration, the label jumps to the new car as the fade crosses 0, and the
    // new car fades in over the duration (0.25 s in frames of 1/32 s: eight frames each way, the
    // steps exact in binary).
    label.m_swapFadeDuration = 0.25f;
    ClientCar* next = others[1];
    selected->SetTrackDistanceNormalised((lap + 100.0f) / lap);
    car->SetTrackDistanceNormalised((lap + 105.0f) / lap);
    next->SetTrackDistanceNormalised((lap + 95.0f) / lap);
    s.placed[car->CarIndex()] = {-200.0f, 0.0f, 50.0f};
    s.placed[next->CarIndex()] = {200.0f, 80.0f, 50.0f};
    label.SetCarToFollow(car, false, selected);
    for (int i = 0; i < 30; ++i) label.LateUpdate(s.Frame(1.0f / 32.0f));
    ASSERT_FLOAT_EQ(label.Alpha(), 1.0f);
    const std::string oldName = label.Name();
    label.SetCarToFollow(next, true, selected);
    EXPECT_EQ(label.FadeTime(), -1.0f);
    EXPECT_EQ(label.CarPrevious(), car);
    EXPECT_EQ(label.Name(), oldName) << "with fade the name waits";
    std::vector<float> alphas, xs, ys;
    for (int i = 0; i < 18; ++i) {
        label.LateUpdate(s.Frame(1.0f / 32.0f));
        alphas.push_back(label.Alpha());
        xs.push_back(label.LabelPosition().x);
        ys.push_back(label.LabelPosition().y);
    }
    const std::vector<float> wantAlphas = {1.0f, 0.875f, 0.75f, 0.625f, 0.5f, 0.375f, 0.25f, 0.125f, 0.0f,
                                           0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f, 1.0f};
    EXPECT_EQ(alphas, wantAlphas);
    EXPECT_FLOAT_EQ(xs[6], 440.0f) << "the old car's label until the crossing";
    EXPECT_FLOAT_EQ(xs[7], 840.0f) << "the frame the fade crosses 0 shows the new car";
    EXPECT_FLOAT_EQ(ys[7], 361.0f + 80.0f + 7.0f) << "and jumps to its height";
    EXPECT_LT(ys[6], 361.0f + 20.0f) << "the old car's height before";
    EXPECT_EQ(label.Name(), next->DriverName3Letter());
    EXPECT_FLOAT_EQ(label.FadeTime(), 1.0f);
    // A label that is not shown starts the new car's fade-in at once.
    UIDriverIndicator hidden(IndicatorParts{}, s.positions);
    hidden.m_adjacentIndicator = true;
    hidden.SetCarToFollow(car, false, selected);
    hidden.SetCarToFollow(next, true, selected);
    EXPECT_EQ(hidden.FadeTime(), 0.0f);
}

TEST(DriverIndicatorTest, TheOffScreenMarkerSitsInsideThePaddedEdgesAndPointsAtTheCar) {
    kiln::HeadlessHost host;
    kiln::GameObject& eye = host.GetEngine().CreateGameObject("marker camera");
    kiln::Camera& camera = eye.AddComponent<kiln::Camera>();  // orthographic, a pixel a unit, centred
    const float w = static_cast<float>(camera.GetPixelWidth());
    const float h = static_cast<float>(camera.GetPixelHeight());
    // The labels' camera view, read once, takes points as the camera does, turned and in
    // perspective too.
    {
        kiln::GameObject& turned = host.GetEngine().CreateGameObject("race camera");
        kiln::Camera& race = turned.AddComponent<kiln::Camera>();
        race.SetOrthographic(false);
        turned.GetTransform().SetPosition({30.0f, 400.0f, -20.0f});
        turned.GetTransform().SetRotation(kiln::Quaternion::Euler(70.0f, 25.0f, 10.0f));
        const CameraView view = CameraView::Of(&race);
        for (const kiln::Vector3 p : {kiln::Vector3{0, 0, 0}, kiln::Vector3{120, 3, 80}, kiln::Vector3{-300, 0, 500}}) {
            const kiln::Vector3 screen = race.WorldToScreenPoint(p);
            const kiln::Vector3 v = view.WorldToViewport(p);
            EXPECT_NEAR(v.x * w, screen.x, 0.05f);
            EXPECT_NEAR(v.y * h, screen.y, 0.05f);
            EXPECT_NEAR(v.z, screen.z, 0.05f);
            const kiln::Vector3 back = view.ViewportToWorld(v);
            EXPECT_NEAR(back.x, p.x, 0.05f);
            EXPECT_NEAR(back.y, p.y, 0.05f);
            EXPECT_NEAR(back.z, p.z, 0.05f);
        }
    }
    UIDriverIndicator label(IndicatorParts{}, IndicatorPositions::Shared());
    label.SetMarkerCamera(&camera);
    label.m_paddingX = {30.0f, 40.0f};  // left, right
    label.m_paddingY = {50.0f, 20.0f};  // top, bottom
    // On screen: nothing changes.
    EXPECT_FALSE(label.ShowDirectionalIndicator({0.0f, 0.0f, 10.0f}));
    EXPECT_FALSE(label.MarkerActive());
    EXPECT_TRUE(label.LabelActive());
    struct Case {
        kiln::Vector3 car;
        float x, y, angle;
    };
    const std::vector<Case> cases = {
        {{w, -1.0f, 10.0f}, w - 40.0f, h / 2.0f, 180.0f - 90.0f},        // off the right edge
        {{-w, -1.0f, 10.0f}, 30.0f, h / 2.0f, 0.0f - 90.0f},             // off the left edge
        {{0.0f, h, 10.0f}, w / 2.0f, h - 50.0f, -90.0f - 90.0f},         // off the top
        {{0.0f, -h, 10.0f}, w / 2.0f, 20.0f, 90.0f - 90.0f},             // off the bottom
        {{w, h, 10.0f}, w - 40.0f, h - 50.0f, -135.0f - 90.0f},          // off a corner
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(label.ShowDirectionalIndicator(c.car));
        EXPECT_TRUE(label.MarkerActive());
        EXPECT_FALSE(label.LabelActive());
        EXPECT_FALSE(label.LineEnabled());
        EXPECT_NEAR(label.MarkerPosition().x, c.x, 1e-2f) << c.car.x << ", " << c.car.y;
        EXPECT_NEAR(label.MarkerPosition().y, c.y, 1e-2f) << c.car.x << ", " << c.car.y;
        EXPECT_NEAR(label.MarkerArrowAngle(), c.angle, 0.05f) << c.car.x << ", " << c.car.y;
    }
}

TEST(DriverIndicatorTest, TheInfoFollowsTheCarAndWritesRankNameAndHighlightOnlyOnChange) {
    IndicatorStand s;
    auto& race = *s.stand.Client;
    UIDriverIndicator label(IndicatorParts{}, s.positions);
    ClientCar* car = s.Others().front();
    label.SetCarToFollow(car, false, nullptr);
    EXPECT_EQ(label.Name(), car->DriverName3Letter());
    // DRS: each state sets its one bool.
    struct DrsCase {
        ClientCar::DrsState state;
        UIDriverIndicator::DrsAnimatorState bools;
    };
    for (const DrsCase& c : std::vector<DrsCase>{{ClientCar::DrsState::Inactive, {true, false, false, false}},
                                                 {ClientCar::DrsState::OnCooldown, {false, true, false, false}},
                                                 {ClientCar::DrsState::Ready, {false, false, true, false}},
                                                 {ClientCar::DrsState::Active, {false, false, false, true}}}) {
        car->Drs = c.state;
        car->CountLabelChange();
        label.LateUpdate(s.Frame());
        EXPECT_EQ(label.Drs(), c.bools) << static_cast<int>(c.state);
    }
    // The rank text is written once per change; the name of an AI car once per change of name.
    const int32_t positionWrites = label.PositionWrites();
    const int32_t nameWrites = label.NameWrites();
    for (int i = 0; i < 10; ++i) label.LateUpdate(s.Frame());
    EXPECT_EQ(label.PositionWrites(), positionWrites);
    EXPECT_EQ(label.NameWrites(), nameWrites);
    EXPECT_EQ(label.PositionText(), std::to_string(car->RaceRank()));
    const int32_t rank = car->RaceRank();
    car->SetRaceRank(rank == 1 ? 2 : 1);
    label.LateUpdate(s.Frame());
    label.LateUpdate(s.Frame());
    EXPECT_EQ(label.PositionWrites(), positionWrites + 1);
    EXPECT_EQ(label.PositionText(), std::to_string(car->RaceRank()));
    car->SetRaceRank(rank);
    // Tyre and power unit follow the car's values as they change.
    car->TyreCondition = 0.42f;
    car->PowerUnitBattery = 0.31f;
    car->CountLabelChange();
    label.LateUpdate(s.Frame());
    EXPECT_EQ(label.TyreType(), car->CurrentTyres);
    EXPECT_FLOAT_EQ(label.TyreWear(), 0.42f);
    EXPECT_FLOAT_EQ(label.PowerUnitLevel(), 0.31f);
    // Highlight: the player's car of the selected driver, written on change only.
    label.SetCarToFollow(race.Cars.GetLocalPlayerCar(0), false, nullptr);
    label.LateUpdate(s.Frame());
    label.LateUpdate(s.Frame());
    EXPECT_TRUE(label.Highlight());
    const int32_t highlights = label.HighlightWrites();
    label.SetCarToFollow(race.Cars.GetLocalPlayerCar(1), false, nullptr);
    label.LateUpdate(s.Frame());
    EXPECT_FALSE(label.Highlight());
    EXPECT_EQ(label.HighlightWrites(), highlights + 1);
    // The safety car shows "!" and never its rank.
    UIDriverIndicator safety(IndicatorParts{}, s.positions);
    safety.SetCarToFollow(race.Cars.GetSafetyCar().get(), false, nullptr);
    safety.LateUpdate(s.Frame());
    EXPECT_EQ(safety.PositionText(), "!");
    // Hidden when the race camera is off, with the highlight turned off.
    s.cameraEnabled = false;
    label.SetCarToFollow(race.Cars.GetLocalPlayerCar(0), false, nullptr);
    label.LateUpdate(s.Frame());
    EXPECT_FALSE(label.Highlight());

    // The qualifying screen's labels follow the player's two cars and show with the camera off.
    pitlune::RaceFlowServices flow;
    flow.race = [&] { return s.stand.Client.get(); };
    pitlune::UIAutoQualifyingScreen qualifying(flow);
    qualifying.TransitionIn();
    for (int32_t d = 0; d < 2; ++d) {
        EXPECT_EQ(qualifying.Indicator(d).Car(), race.Cars.GetLocalPlayerCar(d));
        EXPECT_TRUE(qualifying.Indicator(d).m_isQualifing);
    }
    qualifying.LateUpdate(s.Frame());
    EXPECT_TRUE(qualifying.Indicator(0).LabelActive());
    EXPECT_TRUE(IndicatorPositions::Shared().Contains(&qualifying.Indicator(0)));
    qualifying.TransitionOut();
    EXPECT_FALSE(IndicatorPositions::Shared().Contains(&qualifying.Indicator(0))) << "a closed screen's label pushes no other";
    EXPECT_FALSE(qualifying.Indicator(0).LabelActive());

    // The car follower: its car's attack style and screen point plus offset; no car, no rectangle.
    UICarFollower follower;
    follower.carIndex = car->CarIndex();
    follower.offset = {10.0f, -4.0f};
    follower.OnEnable(s.hud);
    ASSERT_EQ(follower.CarToFollow(), car);
    s.placed[car->CarIndex()] = {100.0f, 20.0f, 50.0f};
    car->DrivingStyle = pitlune::EDrivingStyle::Attack;
    s.cameraEnabled = true;
    follower.FixedUpdate(s.Frame());
    EXPECT_TRUE(follower.AnimatorActive());
    EXPECT_NEAR(follower.RectPosition().x, 640.0f + 100.0f + 10.0f, 1e-3f);
    EXPECT_NEAR(follower.RectPosition().y, 360.0f + 21.0f - 4.0f, 1e-3f);
    follower.carIndex = 999;
    follower.OnEnable(s.hud);
    follower.FixedUpdate(s.Frame());
    EXPECT_FALSE(follower.RectActive());
}

TEST(DriverIndicatorTest, DuelResultsPlayInTurnAndAHeldPositionWaitsAndGivesWayToAChangeOfHands) {
    double now = 100.0;
    std::vector<std::string> errors;
    std::vector<UIDriverDuelFeedbackIndicator> indicators;
    for (int i = 0; i < 3; ++i) indicators.emplace_back("ATTACK", "DEFENCE", [&](std::string_view e) { errors.emplace_back(e); });
    UIDriverDuelFeedbackSystem system(std::move(indicators), [&] { return now; }, [&](std::string_view e) { errors.emplace_back(e); });
    auto plays = [&] {
        int32_t n = 0;
        for (const auto& i : system.Indicators()) n += i.Plays();
        return n;
    };
    // A position changed hands: at once, on the next indicator in turn.
    struct Case {
        Feedback feedback;
        std::string label, trigger;
    };
    const std::vector<Case> atOnce = {{Feedback::OvertakeSuccess, "ATTACK", "Success"}, {Feedback::DefenseFail, "DEFENCE", "Fail"}};
    for (std::size_t i = 0; i < atOnce.size(); ++i) {
        system.PlayFeedback(atOnce[i].feedback);
        const auto& played = system.Indicators()[static_cast<std::size_t>(system.FrontIndicator())];
        EXPECT_EQ(system.FrontIndicator(), static_cast<int32_t>((i + 1) % 3));
        EXPECT_EQ(played.Label(), atOnce[i].label);
        EXPECT_EQ(played.LastTrigger(), atOnce[i].trigger);
    }
    EXPECT_EQ(plays(), 2);
    // A held position 0.5 s after an overtake: it never plays.
    now += 0.5;
    system.PlayFeedback(Feedback::OvertakeFail);
    for (int i = 0; i < 40; ++i) now += 0.05, system.Update();
    EXPECT_EQ(plays(), 2);
    EXPECT_EQ(system.Pending(), 0);
    // A held position alone plays 1 s after it arrives.
    now += 5.0;
    system.PlayFeedback(Feedback::DefenseSuccess);
    now += 0.99;
    system.Update();
    EXPECT_EQ(plays(), 2);
    now += 0.02;
    system.Update();
    EXPECT_EQ(plays(), 3);
    const auto& held = system.Indicators()[static_cast<std::size_t>(system.FrontIndicator())];
    EXPECT_EQ(held.Label(), "DEFENCE");
    EXPECT_EQ(held.LastTrigger(), "Success");
    EXPECT_EQ(system.FrontIndicator(), 0) << "the third result wraps to the first indicator";
    // Disabled: the waiting result is dropped; inactive: results are ignored.
    system.PlayFeedback(Feedback::OvertakeFail);
    system.SetActive(false);
    system.PlayFeedback(Feedback::OvertakeSuccess);
    system.SetActive(true);
    now += 3.0;
    system.Update();
    EXPECT_EQ(plays(), 3);
    // An unknown value logs in the system's section and plays nothing.
    system.PlayFeedback(static_cast<Feedback>(7));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("UIDriverDuelFeedbackSystem"), std::string::npos);
    EXPECT_NE(errors[0].find("Missing parsing behaviour for type"), std::string::npos);
    EXPECT_EQ(plays(), 3);

    // The driver widget passes only its own driver's results, with the flag on and outside the
    // first-run practice race; the label only with its feedback and the flag on.
    pitlune::PercentageTexts texts;
    DriverWidget widget(1, texts);
    widget.m_duelFeedbackSystem = &system;
    widget.OnDuelFeedback({1, Feedback::OvertakeSuccess}, true, false);
    EXPECT_EQ(plays(), 3) << "the widget's feedback is off";
    widget.m_isDuelFeedbackEnabled = true;
    widget.OnDuelFeedback({0, Feedback::OvertakeSuccess}, true, false);
    widget.OnDuelFeedback({1, Feedback::OvertakeSuccess}, false, false);
    widget.OnDuelFeedback({1, Feedback::OvertakeSuccess}, true, true);
    EXPECT_EQ(plays(), 3);
    widget.OnDuelFeedback({1, Feedback::OvertakeSuccess}, true, false);
    EXPECT_EQ(plays(), 4);
    UIDriverIndicator label(IndicatorParts{}, IndicatorPositions::Shared());
    label.m_duelFeedbackSystem = &system;
    label.m_isDuelFeedbackEnabled = true;
    IndicatorScene scene;
    scene.inPracticeRace = [] { return true; };
    scene.duelFeedbackEnabled = [] { return true; };
    label.OnCreate(scene);  // the first-run practice race turns it off
    label.PlayDriverFeedbackAnimation(Feedback::OvertakeSuccess, scene);
    EXPECT_EQ(plays(), 4);
    label.m_isDuelFeedbackEnabled = true;
    label.PlayDriverFeedbackAnimation(Feedback::OvertakeSuccess, scene);
    EXPECT_EQ(plays(), 5);
}

TEST(DriverIndicatorTest, TheOverlaysLabelsFollowItsChoiceAndARoleSwapMovesNoLabel) {
    IndicatorStand s;
    auto& race = *s.stand.Client;
    UIRaceHUDDriverIndicatorsOverlay overlay(s.positions);
    overlay.SetScene(s.scene);
    using Label = UIRaceHUDDriverIndicatorsOverlay::Label;
    overlay.TransitionIn(ReadHudFrame(s.services));
    EXPECT_EQ(overlay.Indicator(Label::Driver1).Car(), race.Cars.GetLocalPlayerCar(0));
    EXPECT_EQ(overlay.Indicator(Label::Rival2).Car(), race.Cars.GetRivalCar(1));
    EXPECT_EQ(overlay.Indicator(Label::SafetyCar).Car(), race.Cars.GetSafetyCar().get());
    EXPECT_TRUE(overlay.Indicator(Label::Adjacent1).m_adjacentIndicator);
    EXPECT_FALSE(overlay.Indicator(Label::Driver1).m_adjacentIndicator);
    // Put two AI cars just behind the selected car, then swap them: the choice swaps roles and
    // neither label changes car or starts a fade.
    ClientCar* sel = race.Cars.GetLocalPlayerCar(0);
    const float lap = s.Lap();
    const auto others = s.Others();
    const float at = std::fmod(sel->TrackDistance(), lap) + lap;
    sel->SetTrackDistanceNormalised(at / lap);
    others[0]->SetTrackDistanceNormalised((at - 0.5f) / lap);
    others[1]->SetTrackDistanceNormalised((at + 0.5f) / lap);
    for (int i = 0; i < 3; ++i) overlay.AfterFrame(s.Frame());
    auto car = [&](Label l) { return overlay.Indicator(l).Car(); };
    for (Label l : {Label::Adjacent1, Label::Adjacent2})
        EXPECT_EQ(car(l) ? car(l)->CarIndex() : -1, overlay.Get(l).car);
    ClientCar* one = car(Label::Adjacent1);
    ClientCar* two = car(Label::Adjacent2);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    const int32_t behind = overlay.Choice().BehindIndicator();
    for (int i = 0; i < 40; ++i) overlay.AfterFrame(s.Frame(0.02f));  // the fades settle
    // The swap: the car behind goes just ahead, the car ahead just behind.
    others[0]->SetTrackDistanceNormalised((at + 0.5f) / lap);
    others[1]->SetTrackDistanceNormalised((at - 0.5f) / lap);
    const int32_t r0 = others[0]->RaceRank();
    others[0]->SetRaceRank(others[1]->RaceRank());
    others[1]->SetRaceRank(r0);
    overlay.AfterFrame(s.Frame(0.02f));
    EXPECT_NE(overlay.Choice().BehindIndicator(), behind) << "the roles swapped";
    EXPECT_EQ(car(Label::Adjacent1), one);
    EXPECT_EQ(car(Label::Adjacent2), two);
    EXPECT_EQ(overlay.Indicator(Label::Adjacent1).FadeTime(), 1.0f);
    EXPECT_EQ(overlay.Indicator(Label::Adjacent2).FadeTime(), 1.0f);
    // The POV camera hides every label; another mode shows them again.
    overlay.OnCameraChanged(true, false);
    EXPECT_FALSE(overlay.Indicator(Label::Driver1).ObjectActive());
    overlay.OnCameraChanged(false, false);
    EXPECT_TRUE(overlay.Indicator(Label::Driver1).ObjectActive());
    // The router's duel results go to the driver-1 label for driver 0, the driver-2 label else.
    std::vector<UIDriverDuelFeedbackIndicator> pops;
    pops.emplace_back("A", "D");
    UIDriverDuelFeedbackSystem second(std::move(pops), [] { return 0.0; });
    overlay.Indicator(Label::Driver2).m_duelFeedbackSystem = &second;
    overlay.Indicator(Label::Driver2).m_isDuelFeedbackEnabled = true;
    overlay.OnDriverFeedback({0, Feedback::OvertakeSuccess});
    EXPECT_EQ(second.Indicators()[0].Plays(), 0);
    overlay.OnDriverFeedback({1, Feedback::OvertakeSuccess});
    EXPECT_EQ(second.Indicators()[0].Plays(), 1);
    overlay.ToggleVisible(true, true);
    EXPECT_FALSE(overlay.Indicator(Label::Driver2).ObjectActive()) << "a single-driver race has no second label";
}

// A label keeps its car's projection while the car's point and the views stay (the frames
// between race steps), and shows in every frame just what a label that projects every frame
// shows: two overlays on one live race, one given the views with their revisions and one given
// the same views without (revision 0: projected every frame), through race steps every third
// frame, a view from low over the track (cars behind it too), a race camera that moves and one
// left where it is.
TEST(DriverIndicatorTest, ALabelKeepsItsProjectionWhileItsCarAndTheViewsStayAndShowsWhatProjectingEveryFrameShows) {
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 3;
    options.aiTeams = 4;
    ClientRaceStand stand(options, 3);
    stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
    ASSERT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->RaceTime > 15.0f; }));
    auto& race = *stand.Client;
    HudServices services;
    services.race = [&] { return &race; };
    IndicatorPositions keptPositions, everyPositions;
    UIRaceHUDDriverIndicatorsOverlay kept(keptPositions), every(everyPositions);
    kept.TransitionIn(ReadHudFrame(services));
    every.TransitionIn(ReadHudFrame(services));
    const auto& layout = *race.Track()->Layout();
    kiln::HeadlessHost host;
    kiln::GameObject& eye = host.GetEngine().CreateGameObject("race camera");
    kiln::Camera& camera = eye.AddComponent<kiln::Camera>();
    camera.SetOrthographic(false);
    camera.SetFieldOfView(60.0f);
    camera.SetFarClipPlane(20000.0f);
    // Low over the middle of the circuit, looking along it: about half the cars are behind.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (int32_t p = 0; p < layout.NumPoints(); ++p) {
        const auto at = layout.GetPoint(p).Position();
        minX = std::min(minX, at.x), maxX = std::max(maxX, at.x);
        minZ = std::min(minZ, at.z), maxZ = std::max(maxZ, at.z);
    }
    eye.GetTransform().SetPosition({(minX + maxX) * 0.5f, 40.0f, (minZ + maxZ) * 0.5f});
    eye.GetTransform().SetRotation(kiln::Quaternion::Euler(20.0f, 0.0f, 0.0f));
    CameraView cameraView;
    struct Views {
        const char* name;
        int32_t frames;
        bool moveCamera;  // the race camera, moved a little every frame
        bool overhead;    // else the race camera's view
    };
    const Views table[] = {
        {"overhead, still", 60, false, true},
        {"race camera from low, still", 60, false, false},
        {"race camera from low, moving", 30, true, false},
        {"race camera from low, still again", 30, false, false},
        {"overhead again", 30, false, true},
    };
    const CameraView overhead = OverheadTrackView(layout, 1280.0f, 720.0f);
    int64_t frame = 0;
    int32_t behind = 0, steps = 0;
    for (const Views& views : table) {
        SCOPED_TRACE(views.name);
        const int32_t keptBefore = [&] {
            int32_t n = 0;
            for (int32_t l = 0; l < static_cast<int32_t>(UIRaceHUDDriverIndicatorsOverlay::Label::Count); ++l)
                n += kept.Indicator(static_cast<UIRaceHUDDriverIndicatorsOverlay::Label>(l)).Projections();
            return n;
        }();
        int32_t stepsHere = 0;
        for (int32_t f = 0; f < views.frames; ++f, ++frame) {
            if (frame % 3 == 0) {
                stand.Step();
                ++stepsHere;
            }
            if (views.moveCamera) {
                const kiln::Vector3 at = eye.GetTransform().GetPosition();
                eye.GetTransform().SetPosition({at.x + 0.5f, at.y, at.z + 0.25f});
            }
            cameraView.Refresh(&camera);
            const HudFrame hud = ReadHudFrame(services);
            IndicatorFrame labels;
            labels.hud = &hud;
            labels.frameTime = 0.011f;
            labels.cameraController = true;
            labels.cameraEnabled = true;
            labels.mainCamera = views.overhead ? overhead : cameraView;
            ASSERT_NE(labels.mainCamera.revision, 0u);
            labels.scene = &kept.Scene();
            kept.AfterFrame(labels);
            labels.mainCamera.revision = 0;
            labels.scene = &every.Scene();
            every.AfterFrame(labels);
            for (int32_t l = 0; l < static_cast<int32_t>(UIRaceHUDDriverIndicatorsOverlay::Label::Count); ++l) {
                const auto label = static_cast<UIRaceHUDDriverIndicatorsOverlay::Label>(l);
                const UIDriverIndicator& a = kept.Indicator(label);
                const UIDriverIndicator& b = every.Indicator(label);
                const std::string where = "frame " + std::to_string(frame) + ", label " + std::to_string(l);
                ASSERT_EQ(a.Car(), b.Car()) << where;
                ASSERT_EQ(a.LabelActive(), b.LabelActive()) << where;
                ASSERT_EQ(a.LineEnabled(), b.LineEnabled()) << where;
                for (const auto& [ours, theirs] : {std::pair{a.Position(), b.Position()}, std::pair{a.TargetPosition(), b.TargetPosition()},
                                                   std::pair{a.LabelPosition(), b.LabelPosition()}}) {
                    ASSERT_EQ(ours.x, theirs.x) << where;
                    ASSERT_EQ(ours.y, theirs.y) << where;
                    ASSERT_EQ(ours.z, theirs.z) << where;
                }
                ASSERT_EQ(a.LineWidth(), b.LineWidth()) << where;
                ASSERT_EQ(a.LineWidthWrites(), b.LineWidthWrites()) << where;
                ASSERT_EQ(a.Alpha(), b.Alpha()) << where;
                // In the list but not shown: behind the camera.
                behind += keptPositions.Contains(&a) && !a.LabelActive();
            }
        }
        steps += stepsHere;
        int32_t keptNow = 0, everyNow = 0, shown = 0;
        for (int32_t l = 0; l < static_cast<int32_t>(UIRaceHUDDriverIndicatorsOverlay::Label::Count); ++l) {
            const auto label = static_cast<UIRaceHUDDriverIndicatorsOverlay::Label>(l);
            keptNow += kept.Indicator(label).Projections();
            everyNow += every.Indicator(label).Projections();
            shown += kept.Indicator(label).LabelActive();
        }
        EXPECT_GT(shown, 0);
        // Kept: a projection a label a race step at most, but every frame while the camera moves.
        const int32_t projected = keptNow - keptBefore;
        if (views.moveCamera) {
            EXPECT_GE(projected, views.frames);
        } else {
            EXPECT_GT(projected, 0);
            EXPECT_LE(projected, static_cast<int32_t>(UIRaceHUDDriverIndicatorsOverlay::Label::Count) * (stepsHere + 1));
        }
        EXPECT_LT(keptNow, everyNow);
    }
    // The low view had cars behind it (labels off, projection kept), and the race went on.
    EXPECT_GT(behind, 0);
    EXPECT_GT(steps, 50);
}

// Every shown label's texts, icons and DRS bools against its car's facts in the same frame, and its
// layout against the same overlay's labels taking their overlap passes in every frame (their
// shared list told that a target moved before each frame): in a live race, then on the race held
// until every label is at rest, where facts changed through the client's own paths show in that
// frame and nothing else of any label is written again.
TEST(DriverIndicatorTest, ALabelShowsAChangedFactInThatFrameAndAtRestWritesNothingAgain) {
    using OverlayLabel = UIRaceHUDDriverIndicatorsOverlay::Label;
    constexpr int32_t k_labels = static_cast<int32_t>(OverlayLabel::Count);
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 3;
    options.aiTeams = 4;
    ClientRaceStand stand(options, 3);
    stand.Services.log = [](QZSimulation::ClientRaceLogLevel, std::string_view) {};
    ASSERT_TRUE(stand.StepUntil([&] { return stand.Client && stand.Client->RaceTime > 15.0f; }));
    auto& race = *stand.Client;
    HudServices services;
    services.race = [&] { return &race; };
    IndicatorPositions keptPositions, everyPositions;
    UIRaceHUDDriverIndicatorsOverlay kept(keptPositions), every(everyPositions);
    kept.TransitionIn(ReadHudFrame(services));
    every.TransitionIn(ReadHudFrame(services));
    const CameraView overhead = OverheadTrackView(*race.Track()->Layout(), 160.0f, 90.0f);
    auto label = [](UIRaceHUDDriverIndicatorsOverlay& overlay, int32_t l) -> UIDriverIndicator& {
        return overlay.Indicator(static_cast<OverlayLabel>(l));
    };
    // The car a label showed in its last frame (the old one while the swap fades it out).
    auto shownCar = [](const UIDriverIndicator& a) { return a.FadeTime() < 0.0f ? a.CarPrevious() : a.Car(); };
    auto expectShows = [&](const UIDriverIndicator& a, const std::string& where) {
        const ClientCar* car = shownCar(a);
        ASSERT_NE(car, nullptr) << where;
        EXPECT_EQ(a.PositionText(), car->IsSafetyCar() ? std::string("!") : std::to_string(car->RaceRank())) << where;
        EXPECT_EQ(a.TyreType(), car->CurrentTyres) << where;
        EXPECT_EQ(a.TyreWear(), car->TyreCondition) << where;
        EXPECT_EQ(a.PowerUnitLevel(), car->PowerUnitBattery) << where;
        const auto drs = car->Drs;
        EXPECT_EQ(a.Drs(), (UIDriverIndicator::DrsAnimatorState{drs == ClientCar::DrsState::Inactive, drs == ClientCar::DrsState::OnCooldown,
                                                                drs == ClientCar::DrsState::Ready, drs == ClientCar::DrsState::Active}))
            << where;
        EXPECT_EQ(a.Highlight(), car->Team() == pitlune::Team::Player && car->DriverIndex() == 0) << where;
        if (!car->IsSafetyCar() && !car->IsPlayerOrRival()) {
            EXPECT_EQ(a.Name(), car->DriverName3LetterRef()) << where;
        }
    };
    int64_t frame = 0;
    auto step = [&] {
        const HudFrame hud = ReadHudFrame(services);
        IndicatorFrame labels;
        labels.hud = &hud;
        labels.frameTime = 0.011f;
        labels.cameraController = true;
        labels.cameraEnabled = true;
        labels.mainCamera = overhead;
        // A small screen: the labels crowd, and most frames some push others.
        labels.screenWidth = 160.0f;
        labels.screenHeight = 90.0f;
        labels.scene = &kept.Scene();
        kept.AfterFrame(labels);
        everyPositions.CountMove();
        labels.scene = &every.Scene();
        every.AfterFrame(labels);
        for (int32_t l = 0; l < k_labels; ++l) {
            const UIDriverIndicator& a = label(kept, l);
            const UIDriverIndicator& b = label(every, l);
            const std::string where = "frame " + std::to_string(frame) + ", label " + std::to_string(l);
            ASSERT_EQ(a.LabelActive(), b.LabelActive()) << where;
            for (const auto& [ours, theirs] : {std::pair{a.TargetPosition(), b.TargetPosition()}, std::pair{a.LabelPosition(), b.LabelPosition()}}) {
                ASSERT_EQ(ours.x, theirs.x) << where;
                ASSERT_EQ(ours.y, theirs.y) << where;
                ASSERT_EQ(ours.z, theirs.z) << where;
            }
            ASSERT_EQ(a.LineWidth(), b.LineWidth()) << where;
            ASSERT_EQ(a.Alpha(), b.Alpha()) << where;
            ASSERT_EQ(a.Scale(), b.Scale()) << where;
            if (a.LabelActive()) expectShows(a, where);
        }
        ++frame;
    };
    // What a label has written so far, and its layout's bits.
    struct Writes {
        int32_t info, positions, names, lineWidths, projections, passes;
        kiln::Vector3 target, at;
        bool operator==(const Writes& o) const {
            return info == o.info && positions == o.positions && names == o.names && lineWidths == o.lineWidths &&
                   projections == o.projections && passes == o.passes && Bits(target) == Bits(o.target) && Bits(at) == Bits(o.at);
        }
        static std::array<uint32_t, 3> Bits(kiln::Vector3 v) {
            return {std::bit_cast<uint32_t>(v.x), std::bit_cast<uint32_t>(v.y), std::bit_cast<uint32_t>(v.z)};
        }
    };
    auto writes = [&](int32_t l) {
        const UIDriverIndicator& a = label(kept, l);
        return Writes{a.InfoWrites(), a.PositionWrites(), a.NameWrites(), a.LineWidthWrites(), a.Projections(), a.OverlapPassRuns(),
                      a.TargetPosition(), a.LabelPosition()};
    };

    // The live race, a step every third frame: a frame without a step rewrites no texts of a label
    // that is not swapping cars, and projects none.
    int32_t shown = 0, infoBetweenSteps = 0;
    for (int32_t f = 0; f < 150; ++f) {
        const bool stepped = f % 3 == 0;
        if (stepped) stand.Step();
        std::array<int32_t, k_labels> info{}, projections{};
        std::array<float, k_labels> fadeBefore{};
        for (int32_t l = 0; l < k_labels; ++l)
            info[l] = label(kept, l).InfoWrites(), projections[l] = label(kept, l).Projections(), fadeBefore[l] = label(kept, l).FadeTime();
        ASSERT_NO_FATAL_FAILURE(step());
        for (int32_t l = 0; l < k_labels; ++l) {
            const UIDriverIndicator& a = label(kept, l);
            shown += a.LabelActive();
            if (stepped || fadeBefore[l] != 1.0f || a.FadeTime() != 1.0f) continue;
            infoBetweenSteps += a.InfoWrites() - info[l];
            EXPECT_EQ(a.Projections(), projections[l]) << "frame " << frame << ", label " << l;
        }
    }
    EXPECT_GT(shown, 150);
    EXPECT_EQ(infoBetweenSteps, 0);

    // The race held until every label is at rest.
    for (int32_t f = 0; f < 2500; ++f) ASSERT_NO_FATAL_FAILURE(step());
    std::array<Writes, k_labels> rest{};
    for (int32_t l = 0; l < k_labels; ++l) rest[l] = writes(l);
    for (int32_t f = 0; f < 5; ++f) ASSERT_NO_FATAL_FAILURE(step());
    for (int32_t l = 0; l < k_labels; ++l) EXPECT_TRUE(writes(l) == rest[l]) << "label " << l << " at rest wrote again";

    // A shown label of a car neither the player's nor the safety car.
    int32_t chosen = -1;
    for (int32_t l = 0; l < k_labels && chosen < 0; ++l) {
        const UIDriverIndicator& a = label(kept, l);
        if (a.LabelActive() && a.Car() && !a.Car()->IsLocalPlayer() && !a.Car()->IsSafetyCar()) chosen = l;
    }
    ASSERT_GE(chosen, 0);
    ClientCar& car = *label(kept, chosen).Car();
    // Each fact changed through the client's own path shows in that very frame; its label writes
    // its texts once (the rank text only for a new rank) and nothing of its layout, no other label
    // anything.
    const struct {
        const char* name;
        std::function<void()> change;
        bool rank;
    } changes[] = {
        {"the server's DRS state", [&] { car.OnServerSetDrsState(car.Drs == ClientCar::DrsState::Active ? ClientCar::DrsState::Ready : ClientCar::DrsState::Active); }, false},
        {"tyres fitted", [&] { car.SetCurrentTyres(car.CurrentTyres == pitlune::ETyreType::Wet ? pitlune::ETyreType::Hard : pitlune::ETyreType::Wet); }, false},
        {"a pit stop's fresh tyres", [&] { car.SetTyres(pitlune::ETyreType::Medium); }, false},
        {"the race rank", [&] { car.SetRaceRank(car.RaceRank() == 1 ? 2 : 1); }, true},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        std::array<const ClientCar*, k_labels> followed{};
        for (int32_t l = 0; l < k_labels; ++l) rest[l] = writes(l), followed[l] = label(kept, l).Car();
        c.change();
        ASSERT_NO_FATAL_FAILURE(step());
        ASSERT_EQ(label(kept, chosen).Car(), &car);
        for (int32_t l = 0; l < k_labels; ++l) {
            // A new rank may give an adjacent label another car to follow (it writes anew then).
            if (label(kept, l).Car() != followed[l]) continue;
            Writes expected = rest[l];
            if (l == chosen) {
                ++expected.info;
                expected.positions += c.rank;
            }
            EXPECT_TRUE(writes(l) == expected) << "label " << l;
        }
    }
}

TEST(DriverIndicatorTest, TheAdvicePanelRoutesItsAnswerOnceAndLogsAnAnswerWithoutALine) {
    std::vector<std::pair<bool, int32_t>> routed;
    std::vector<std::string> errors;
    UIDriverFeedback::Services services;
    services.localise = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    services.driverName = [](int32_t d) { return d == 1 ? std::string("ABC") : std::string("XYZ"); };
    services.route = [&](bool accept, const QZSimulation::DriverFeedbackEventData& data) { routed.emplace_back(accept, data.DriverIndex); };
    services.logError = [&](std::string_view e) { errors.emplace_back(e); };
    UIDriverFeedback panel(1, services);
    auto line = std::make_shared<QZSimulation::DriverFeedback>();
    line->Message = "MSG";
    line->CancelButtonText = "NO";
    line->ConfirmButtonText = "YES";
    line->FeedbackAction = pitlune::EFeedbackActionId::None;
    panel.DisplayFeedback(line);
    EXPECT_EQ(panel.Text(), "<MSG>");
    EXPECT_EQ(panel.DriverName(), "ABC");
    EXPECT_EQ(panel.ActionText(), "<YES>");
    EXPECT_FALSE(panel.CancelButtonShown());
    EXPECT_FALSE(panel.IsVisible()) << "the race screen shows it";
    panel.Show();
    panel.Confirm();
    panel.Cancel();
    ASSERT_EQ(routed.size(), 1u);
    EXPECT_EQ(routed[0], std::make_pair(true, 1));
    EXPECT_FALSE(panel.HasLine());
    EXPECT_FALSE(panel.IsVisible());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Trying to Cancel driver feedback when there's no line visible (Driver 1");
}

// The events the overlay, the driver widget and the race screen take from the race's router: each
// arrives only through its subscription, and a payload of another type or driver is ignored.
TEST(DriverIndicatorTest, TheOverlaySubscribesToDuelResultsAndCameraChangesWhileItIsIn) {
    IndicatorStand s;
    using Label = UIRaceHUDDriverIndicatorsOverlay::Label;
    using CameraMode = QZSimulation::CameraController::CameraMode;
    UIRaceHUDDriverIndicatorsOverlay overlay(s.positions);
    overlay.SetScene(s.scene);
    std::vector<UIDriverDuelFeedbackIndicator> pops;
    pops.emplace_back("A", "D");
    UIDriverDuelFeedbackSystem second(std::move(pops), [] { return 0.0; });
    overlay.Indicator(Label::Driver2).m_duelFeedbackSystem = &second;
    overlay.Indicator(Label::Driver2).m_isDuelFeedbackEnabled = true;
    auto route = [&](MultiplayerEventCode code, pitlune::EventParameter payload) { s.router.RouteEvent(code, payload); };
    route(MultiplayerEventCode::DriverFeedback, QZSimulation::DuelFeedbackEventData{1, Feedback::OvertakeSuccess});
    EXPECT_EQ(second.Indicators()[0].Plays(), 0) << "not subscribed before the transition in";
    overlay.TransitionIn(ReadHudFrame(s.services));
    route(MultiplayerEventCode::DriverFeedback, QZSimulation::DuelFeedbackEventData{1, Feedback::DefenseFail});
    EXPECT_EQ(second.Indicators()[0].Plays(), 1);
    EXPECT_EQ(second.Indicators()[0].LastTrigger(), "Fail");
    route(MultiplayerEventCode::DriverFeedback, int32_t{1});
    EXPECT_EQ(second.Indicators()[0].Plays(), 1) << "another payload type is ignored";
    route(MultiplayerEventCode::CameraChanged, CameraMode::POV);
    EXPECT_FALSE(overlay.Indicator(Label::Driver1).ObjectActive());
    EXPECT_FALSE(overlay.Indicator(Label::Adjacent1).ObjectActive());
    route(MultiplayerEventCode::CameraChanged, int32_t{0});
    EXPECT_FALSE(overlay.Indicator(Label::Driver1).ObjectActive()) << "another payload type is ignored";
    route(MultiplayerEventCode::CameraChanged, CameraMode::Chase);
    EXPECT_TRUE(overlay.Indicator(Label::Driver1).ObjectActive());
    EXPECT_TRUE(overlay.Indicator(Label::Driver2).ObjectActive());
    overlay.TransitionOut();
    route(MultiplayerEventCode::DriverFeedback, QZSimulation::DuelFeedbackEventData{1, Feedback::OvertakeSuccess});
    EXPECT_EQ(second.Indicators()[0].Plays(), 1) << "the transition out drops the subscription";
    // In again: one subscription, not two.
    overlay.TransitionIn(ReadHudFrame(s.services));
    overlay.TransitionIn(ReadHudFrame(s.services));
    route(MultiplayerEventCode::DriverFeedback, QZSimulation::DuelFeedbackEventData{1, Feedback::OvertakeSuccess});
    EXPECT_EQ(second.Indicators()[0].Plays(), 2);
}

TEST(DriverIndicatorTest, TheDriverWidgetTakesItsDuelResultsAndTeamRadioFromTheRouterWhileEnabled) {
    pitlune::EventRouter router;
    double now = 10.0;
    bool flag = true;
    bool practice = false;
    PercentageTexts texts("{0}%");
    DriverWidget widget(1, texts);
    std::vector<UIDriverDuelFeedbackIndicator> pops;
    pops.emplace_back("A", "D");
    UIDriverDuelFeedbackSystem system(std::move(pops), [&] { return now; });
    widget.m_duelFeedbackSystem = &system;
    widget.m_isDuelFeedbackEnabled = true;
    widget.SetEvents({&router, [&] { return flag; }, [&] { return practice; }, [&] { return now; }, {}, {}, {}, {}, nullptr, {}});
    auto duel = [&](int32_t driver) {
        router.RouteEvent(MultiplayerEventCode::DriverFeedback, QZSimulation::DuelFeedbackEventData{driver, Feedback::OvertakeSuccess});
        return system.Indicators()[0].Plays();
    };
    auto radio = [&](int32_t driver, std::string message) {
        router.RouteEvent(pitlune::QZEventCode::TeamRadioTriggered, QZSimulation::TriggerTeamRadioEventData{driver, std::move(message)});
    };
    auto frame = [&](double at) {
        now = at;
        widget.FrameUpdate(HudFrame{});
    };
    EXPECT_EQ(duel(1), 0) << "not subscribed before it is enabled";
    widget.OnEnable();
    EXPECT_EQ(duel(0), 0) << "the other driver's";
    EXPECT_EQ(duel(1), 1);
    flag = false;
    EXPECT_EQ(duel(1), 1) << "the feature flag off";
    flag = true;
    practice = true;
    EXPECT_EQ(duel(1), 1) << "in the practice race";
    practice = false;
    // A team-radio message for this driver outranks duel feedback until it ends, 4 s of game time
    // later; one for the other driver does nothing here.
    radio(0, "other");
    EXPECT_FALSE(widget.TeamRadioIsPlaying());
    radio(1, "Box now");
    EXPECT_EQ(widget.TeamRadioMessage(), "Box now");
    EXPECT_EQ(widget.RadioWavesVolume(), 1.0f);
    EXPECT_TRUE(widget.TeamRadioIsPlaying());
    EXPECT_TRUE(widget.DuelFeedbackOnLowerPriority());
    EXPECT_EQ(duel(1), 1) << "outranked by the team radio";
    frame(13.99);
    EXPECT_EQ(duel(1), 1);
    frame(14.0);
    EXPECT_FALSE(widget.TeamRadioIsPlaying());
    EXPECT_EQ(widget.RadioWavesVolume(), 0.0f);
    EXPECT_EQ(duel(1), 2);
    // A message without priority leaves duel feedback on.
    widget.TriggerRadioMessage("filler", false);
    EXPECT_EQ(duel(1), 3);
    frame(18.0);
    // A second message while one plays restarts the text and trigger; the first end timer ends it.
    frame(20.0);
    radio(1, "one");
    frame(22.0);
    radio(1, "two");
    EXPECT_EQ(widget.TeamRadioMessage(), "two");
    EXPECT_EQ(widget.TeamRadioTriggers(), 4);
    frame(24.0);
    EXPECT_FALSE(widget.TeamRadioIsPlaying()) << "the first timer ends the playing state";
    // Disabled: no subscription, and a playing message ends with its timers.
    radio(1, "three");
    widget.OnDisable();
    EXPECT_FALSE(widget.TeamRadioIsPlaying());
    EXPECT_EQ(duel(1), 3);
    radio(1, "four");
    EXPECT_EQ(widget.TeamRadioTriggers(), 5);
}

TEST(DriverIndicatorTest, TheRaceScreenShowsOneAdvicePanelAtATimeAndAnswersThroughTheRouter) {
    IndicatorStand s;
    RaceFlowServices services;
    bool teamRadio = true;
    bool rankingsOpen = false;
    bool pitControls = false;
    services.race = [&] { return s.stand.Client.get(); };
    services.enableTeamRadio = [&] { return teamRadio; };
    services.popupOpen = [&](PopupNames popup) { return popup == PopupNames::RankingPopup && rankingsOpen; };
    services.pitControlsVisible = [&](int32_t driver) { return driver == 1 && pitControls; };
    services.localise = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    std::vector<QZSimulation::DriverFeedbackEventData> accepted;
    pitlune::RouterSubscription answers(s.router, pitlune::EventRouter::Handler2([&](pitlune::EventValue, const pitlune::EventParameter& p) {
        if (const auto* data = std::any_cast<QZSimulation::DriverFeedbackEventData>(&p)) accepted.push_back(*data);
    }), std::vector<pitlune::EventValue>{MultiplayerEventCode::AcceptDriverFeedback});
    UIRaceScreen screen(services);
    auto line = [](std::string message) {
        auto l = std::make_shared<QZSimulation::DriverFeedback>();
        l->Message = std::move(message);
        l->ConfirmButtonText = "OK";
        l->FeedbackAction = pitlune::EFeedbackActionId::None;
        return l;
    };
    auto show = [&](int32_t driver, std::string message) {
        s.router.RouteEvent(MultiplayerEventCode::ShowDriverFeedback, QZSimulation::DriverFeedbackEventData{line(std::move(message)), driver});
    };
    auto frame = [&] {
        HudFrame hud = ReadHudFrame(s.services);
        hud.mode = RaceMode::Race;
        screen.Update(hud);
    };
    auto& one = screen.DriverFeedback(0);
    auto& two = screen.DriverFeedback(1);
    screen.TransitionIn();
    show(0, "first");
    show(1, "second");
    show(2, "nobody");
    EXPECT_EQ(one.Text(), "<first>");
    EXPECT_EQ(one.DriverName(), s.stand.Client->Cars.GetLocalPlayerCar(0)->DriverName3Letter());
    EXPECT_EQ(two.Text(), "<second>");
    EXPECT_FALSE(one.IsVisible()) << "the frame shows it";
    frame();
    EXPECT_TRUE(one.IsVisible());
    EXPECT_FALSE(two.IsVisible()) << "driver 1 first";
    rankingsOpen = true;
    frame();
    EXPECT_FALSE(one.IsVisible());
    rankingsOpen = false;
    pitControls = true;
    frame();
    EXPECT_FALSE(one.IsVisible()) << "a pit panel is open";
    pitControls = false;
    frame();
    ASSERT_TRUE(one.IsVisible());
    one.Confirm();
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0].DriverIndex, 0);
    EXPECT_EQ(accepted[0].Feedback->Message, "first");
    frame();
    EXPECT_TRUE(two.IsVisible()) << "driver 2's line once driver 1's is answered";
    s.router.RouteEvent(MultiplayerEventCode::EndDriverFeedback, int32_t{1});
    EXPECT_FALSE(two.HasLine());
    EXPECT_FALSE(two.IsVisible());
    // Out: both lines end and the router's lines reach no panel.
    show(0, "late");
    screen.TransitionOut();
    EXPECT_FALSE(one.HasLine());
    show(0, "after");
    EXPECT_FALSE(one.HasLine());
    // The team radio off in the save: nothing subscribed.
    teamRadio = false;
    screen.TransitionIn();
    show(0, "off");
    EXPECT_FALSE(one.HasLine());
    screen.TransitionOut();
}

}  // namespace
}  // namespace pitlune::hud
