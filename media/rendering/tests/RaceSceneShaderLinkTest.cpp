// The race scene's shader values and rain joined to a real race: a server race in process and the
// client race made from it, stepped on the virtual clock, with the race cameras' director over a
// full set of shots. The weather is set through the race's debug command, which the server applies
// as it would any weather change.

#include "media/rendering/RaceSceneShaderLink.h"
#include "media/rendering/ShaderConsts.h"

#include "app/QZEventCode.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/QualitySettings.h"
#include "engine/RenderSettings.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Camera.h"
#include "race/live/testing/ClientRaceStand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using QZSimulation::CameraController;
using QZSimulation::ClientCar;
using QZSimulation::ClientRace;
using CameraType = CameraController::CameraType;

// The race scene around a client race: director, shader values, rain and their link, one frame
// per fixed step of the race.
struct RaceSceneRig {
    // The initialisers follow the declaration order: race, link, director. The link gets functions
    // instead of pointers because the client race doesn't exist yet and the director is built
    // after it. DirectorServices() calls into the link, so the link must be complete before the
    // director.
    explicit RaceSceneRig(QZSimulation::testing::SampleRaceOptions options)
        : race(Options(options)),
          link(consts, router, {[this] { return race.Client.get(); }, [this] { return &director; }}),
          director(DirectorServices()) {
        race.Services.router = &router;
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
        // The pit stop cameras need the span of the first player's pit on this layout, so it is
        // taken from the track points and not written as a number.
        for (const auto& point : race.Init.layout->TrackPoints)
            if (point.Type == QZSimulation::AITrackPoint::EType::PitPlayer1) pit.m_pitStopSpan = point.FirstSpan;
        // The three camera sets are filled in completely above before the director receives them.
        director.m_raceFinishCameras = finish;
        director.m_raceStartCameras = start;
        director.m_pitStopCameras = pit;
        director.m_entireTrackCameraHeight = 500.0f;
        consts.m_trackFurniture = &furniture;
        consts.m_pitwallGroup = &pitwall;
        consts.turnOffExtraObjectsInOverview = true;
        // The null entry stands for an empty slot in the list: switching the extra objects off and
        // on has to pass over it.
        consts.m_extraObjectsToTurnOffInOverview = {&grandstand, nullptr};
        rain.m_rainScreenSplatter = &screen;
        rain.m_rainScreenSplatterTrail = &trail;
        rain.m_rainFalling = &falling;
        // No cameras or transform are given, so in this rig the rain is driven by the race's
        // weather alone.
        rain.Start(nullptr, nullptr, nullptr, link.RainRace());
        // The director hears the race as the race scene joins them.
        race.BeforeClientStep = [this] {
            // This hook is set before the client race exists and runs again at later steps. The
            // check on handles makes it subscribe once; without it each step would add another set
            // of listeners.
            if (!handles.empty()) return;
            ClientRace& client = *race.Client;
            // The cameras are prepared when qualifying ends. The function passed in returns 0.5 at
            // every call, so it brings no variation between runs, and prepared then lets Step()
            // update the director.
            handles.emplace_back(client.OnQualifyingFinished.Subscribe([this] {
                director.PrepareCameras([] { return 0.5f; });
                prepared = true;
            }));
            handles.emplace_back(client.OnRaceCountDown.Subscribe([this](int32_t n) { director.OnRaceCountdown(n); }));
            handles.emplace_back(client.OnRaceStarted.Subscribe([this] { director.OnRaceStarted(); }));
        };
    }

    static QZSimulation::testing::SampleRaceOptions Options(QZSimulation::testing::SampleRaceOptions options) {
        // The tests change the weather with CmdDebugSetWeather, so debug commands are switched on
        // whatever options the caller passes.
        options.allowDebugCommands = true;
        return options;
    }

    CameraController::Services DirectorServices() {
        CameraController::Services s;
        // The callbacks look at the rig each time they are called. Until the client race is made
        // they answer with no race mode and no car.
        s.now = [this] { return now; };
        s.raceMode = [this] { return race.Client ? race.Client->GetRaceMode() : RaceMode::None; };
        s.selectedCar = [this]() -> std::optional<CameraController::ShotCar> {
            if (!race.Client) return std::nullopt;
            const ClientCar* car = race.Client->Cars.GetLocalPlayerCar(0);
            return CameraController::ShotCar{car->CarIndex(), car->InPitLane(), car->PittingThisLap(), car->FinishedRace(),
                                              car->LapProgress(), car->NextSpan};
        };
        // As the composition routes it.
        s.playerToggledCamera = [this] { router.RouteEvent(MultiplayerEventCode::PlayerToggledCamera, {}); };
        s.setCameraTypeAll = [this](CameraType type) { types.push_back(type); };
        // The link joins last because it works on the same struct and needs to find the callbacks
        // above already set.
        link.JoinCameraDirector(s);
        return s;
    }

    float Global(const char* name) { return kiln::ShaderGlobals::Of(world.GetEngine()).GetFloat(name).value_or(-1.0f); }
    kiln::RenderSettings& Render() { return kiln::RenderSettings::Of(world.GetEngine()); }
    kiln::QualitySettings& Quality() { return kiln::QualitySettings::Of(world.GetEngine()); }

    // One fixed step of the race, then the scene's frame: the director, the shader values, the rain.
    void Step() {
        // The race moves first, so the director, the shader values and the rain all show the state
        // of this step and not the one before. Until there is a client race nothing else runs and
        // the scene's clock stands still.
        race.Step();
        if (!race.Client) return;
        now += 0.033f;
        if (prepared) director.Update(0.033f);
        consts.Update(0.033f);
        rain.LateUpdate();
    }

    // The world owns the engine that the shader values and the objects below refer to, so it is
    // declared first and destroyed last.
    kiln::testing::TestWorld world;
    EventRouter router;
    ShaderConsts consts{world.GetEngine()};
    kiln::GameObject& furniture = world.GetEngine().CreateGameObject("track furniture");
    kiln::GameObject& pitwall = world.GetEngine().CreateGameObject("pit wall");
    kiln::GameObject& grandstand = world.GetEngine().CreateGameObject("grandstand");
    RainParticles screen, trail, falling;
    PostEffectsCameraController rain;
    kiln::VirtualCamera finishFallback{"finish fallback"}, finishA{"finish A"}, finishB{"finish B"};
    kiln::VirtualCamera establishing{"establishing"}, startShot{"start"};
    kiln::VirtualCamera drivingIn{"driving in"}, drivingOut{"driving out"}, tyreChange{"tyre change"}, repair{"repair"};
    QZSimulation::TrackDistanceCameras finish;
    QZSimulation::StartCameraController start;
    QZSimulation::PitStopCameraController pit;
    std::vector<CameraType> types;
    float now = 0.0f;
    bool prepared = false;
    std::vector<base::ScopedEventHandle> handles;
    QZSimulation::testing::ClientRaceStand race;
    RaceSceneShaderLink link;
    CameraController director;
};

// What the scene showed in one frame.
struct Shown {
    // wetness is the value the shaders see and raceWetness the race's own; the test compares the
    // two. sinceChange is the time in the current weather, from which the rain's blend is worked
    // out.
    float raceTime, cloud, darken, wetness, raceWetness, screenRate, fallingRate, fallingSpeed, sinceChange;
};

// The loop plays a fixed programme by race time: sunshine after 3 s, heavy rain after 8, the
// whole-track view from 14 to 16, sunshine again after 20 and a pit call after 30. Each frame from
// the start of the rain is recorded, and the ramps, blends and wetness are checked from the record
// once the race has ended.
TEST(RaceSceneShaderLinkTest, ARaceInHeavyRainRampsTheSkyFollowsTheWetnessBlendsTheRainAndResetsAtTheEnd) {
    QZSimulation::testing::SampleRaceOptions options;
    options.laps = 3;
    RaceSceneRig rig(options);
    rig.Render().fog = true;
    rig.Quality().SetQualityLevel(1);

    bool sunnySet = false, rainSet = false, dryingSet = false, tappedIn = false, tappedOut = false, pitCalled = false;
    // -1 means not seen yet. Each is set once, to the race time at which the client first reports
    // the new weather.
    float rainAsked = -1.0f, dryingAsked = -1.0f;
    std::vector<Shown> shown;
    bool sawOverview = false, sawPitStop = false;
    bool ended = false;
    // The limit on steps turns a race that never finishes into a failed assertion below instead of
    // an endless loop.
    for (int step = 0; step < 60000 && !ended; ++step) {
        ClientRace* client = rig.race.Client.get();
        if (client) {
            if (client->GetRaceMode() == RaceMode::Qualifying) {
                EXPECT_TRUE(rig.link.ListensToRace()) << "the race began at its qualifying";
            }
            if (client->GetRaceMode() == RaceMode::Race) {
                // The track's own weather settles first; then sunshine, heavy rain and sunshine again.
                if (!sunnySet && client->RaceTime > 3.0f) {
                    client->CmdDebugSetWeather(WeatherType::Sunny);
                    sunnySet = true;
                } else if (!rainSet && client->RaceTime > 8.0f) {
                    // Five seconds of sunshine have passed, longer than the one-second sky ramp
                    // and the three-second rain blend, so the rain starts from clean zeros.
                    EXPECT_EQ(client->CurrentWeather(), WeatherType::Sunny);
                    EXPECT_FLOAT_EQ(rig.Global("_CloudCover"), 0.0f);
                    EXPECT_FLOAT_EQ(rig.Global("_GlobalDarken"), 0.0f);
                    EXPECT_FALSE(rig.screen.playing);
                    client->CmdDebugSetWeather(WeatherType::HeavyRain);
                    rainSet = true;
                }
                // The command goes through the server, so the change is timed from when the client
                // shows it and not from when it was sent. The blend windows below are measured
                // from this moment.
                if (rainSet && rainAsked < 0.0f && client->CurrentWeather() == WeatherType::HeavyRain) rainAsked = client->RaceTime;
                if (!dryingSet && client->RaceTime > 20.0f) {
                    client->CmdDebugSetWeather(WeatherType::Sunny);
                    dryingSet = true;
                }
                // It was sunny before the rain as well, so dryingSet has to be true first;
                // otherwise the earlier sunshine could be taken for this one.
                if (dryingSet && dryingAsked < 0.0f && client->CurrentWeather() == WeatherType::Sunny) dryingAsked = client->RaceTime;
                // The whole-track view for two seconds, then back.
                if (!tappedIn && client->RaceTime > 14.0f) {
                    rig.director.OnTapScreen();
                    tappedIn = true;
                    // The checks follow the tap with no Step() between them, so the overview's
                    // values have to be applied within the tap itself.
                    sawOverview = rig.director.IsEntireTrackCameraActive();
                    EXPECT_FALSE(rig.Render().fog);
                    EXPECT_FLOAT_EQ(rig.Global("_GlobalDarken"), 0.8f) << "the overview's darkening, whatever the weather";
                    EXPECT_FALSE(rig.furniture.IsActiveSelf());
                    EXPECT_FALSE(rig.pitwall.IsActiveSelf());
                    EXPECT_FALSE(rig.grandstand.IsActiveSelf());
                } else if (tappedIn && !tappedOut && client->RaceTime > 16.0f) {
                    rig.director.OnTapScreen();
                    tappedOut = true;
                    EXPECT_FALSE(rig.director.IsEntireTrackCameraActive());
                    EXPECT_TRUE(rig.Render().fog);
                    // Cloud cover has long reached 1 by now, so the darkening returns to the heavy
                    // rain's full 0.3.
                    EXPECT_NEAR(rig.Global("_GlobalDarken"), 0.3f, 1e-5f) << "the rain's darkening is back";
                    EXPECT_TRUE(rig.furniture.IsActiveSelf());
                    EXPECT_TRUE(rig.pitwall.IsActiveSelf());
                    EXPECT_TRUE(rig.grandstand.IsActiveSelf());
                    EXPECT_TRUE(rig.consts.EnableCloudShadows);
                }
                if (!pitCalled && client->RaceTime > 30.0f) {
                    const auto fitted = client->Cars.GetLocalPlayerCar(0)->CurrentTyres;
                    // The tyres asked for differ from those fitted: Hard becomes Medium, and
                    // anything else becomes Hard.
                    client->CmdSetPitState(0, fitted == ETyreType::Hard ? ETyreType::Medium : ETyreType::Hard);
                    pitCalled = true;
                }
                // Shadows reach 40 in the pit stop's shots and 180 in the other shots at level 1.
                // Before the cameras are prepared the distance is not checked.
                if (rig.director.CurrentCameraType() == CameraType::pitStop) {
                    sawPitStop = true;
                    EXPECT_FLOAT_EQ(rig.Quality().shadowDistance, 40.0f);
                } else if (rig.prepared) {
                    EXPECT_FLOAT_EQ(rig.Quality().shadowDistance, 180.0f) << "quality level 1, camera " << static_cast<int>(rig.director.CurrentCameraType());
                }
                // Recording starts with the first frame in which the client has heavy rain. Each
                // entry holds what the previous Step() left, read before the next one changes it.
                if (rainAsked >= 0.0f)
                    shown.push_back({client->RaceTime, rig.Global("_CloudCover"), rig.Global("_GlobalDarken"), rig.Global("_TrackWetness"),
                                     client->TrackWetness, rig.screen.rateOverTime, rig.falling.rateOverTime, rig.falling.startSpeed,
                                     client->TimeInCurrentWeather()});
            }
        }
        // Once this is true no further Step() runs, so the zeros checked at the bottom were set by
        // the end of the race and not by a later frame.
        ended = rig.race.ServerEnded && client && client->GetRaceMode() == RaceMode::Finished;
        if (!ended) rig.Step();
    }
    ASSERT_TRUE(ended);
    ASSERT_GE(rainAsked, 0.0f) << "the heavy rain came";
    ASSERT_GT(shown.size(), 200u);
    EXPECT_TRUE(sawOverview);
    EXPECT_TRUE(sawPitStop) << "the pit stop's shots ran";

    // The sky: from the weather change, cloud cover 0 to 1 and "_GlobalDarken" 0 to 0.3 in per-frame
    // steps over about a second, in step with each other.
    int rampFrames = 0;
    // The loop stops at the first frame with full cloud cover. Up to there each frame has to be
    // cloudier than the last, which rules out both a jump with pauses and a ramp that starts over.
    for (std::size_t i = 1; i < shown.size() && shown[i - 1].cloud < 1.0f; ++i) {
        ASSERT_GT(shown[i].cloud, shown[i - 1].cloud) << "frame " << i;
        // From 14 s the overview sets the darkening to 0.8 and the relation no longer holds. The
        // tolerance allows for about one frame's step: 0.3 * 0.033 = 0.0099.
        if (shown[i].raceTime < 14.0f) {
            EXPECT_NEAR(shown[i].darken, 0.3f * shown[i].cloud, 0.011f) << "frame " << i;
        }
        ++rampFrames;
    }
    // The tolerance accepts ramps of 28 to 33 frames: 28 * 0.033 = 0.924 and 33 * 0.033 = 1.089.
    EXPECT_NEAR(rampFrames * 0.033f, 1.0f, 0.1f);

    // The rain: screen drops from 0 to 15 a second, falling rain from 0 to 400 at speeds 0 to 40,
    // blended by the time in the heavy rain over three seconds; back to none as the sun returns.
    ASSERT_GT(dryingAsked, rainAsked + 5.0f);
    // The five-second gap asserted above keeps the two four-second windows apart, so no frame is
    // both raining and drying.
    int midBlends = 0;
    for (const Shown& frame : shown) {
        const bool raining = frame.raceTime < rainAsked + 4.0f;
        const bool drying = frame.raceTime >= dryingAsked && frame.raceTime < dryingAsked + 4.0f;
        if (!raining && !drying) continue;
        // 1.5 s after the change b is 0.5, which gives 7.5 screen drops a second and 200 falling
        // at speed 20, in either direction. After 3 s b stays at 1, so the last second of each
        // window checks that the end value is held.
        const float b = std::clamp(frame.sinceChange / 3.0f, 0.0f, 1.0f);
        const float rain = raining ? b : 1.0f - b;
        EXPECT_NEAR(frame.screenRate, 15.0f * rain, 1e-3f) << frame.raceTime;
        EXPECT_NEAR(frame.fallingRate, 400.0f * rain, 1e-2f) << frame.raceTime;
        EXPECT_NEAR(frame.fallingSpeed, 40.0f * rain, 1e-3f) << frame.raceTime;
        // Without these frames the test could pass on the end values alone, even if no frame fell
        // inside a blend.
        if (b > 0.4f && b < 0.6f) ++midBlends;
    }
    EXPECT_GT(midBlends, 2) << "half-way through each blend";

    // The wetness: the heavy rain soaks the track at once and that is shown; as it dries, the
    // race's value (in hundredths) is shown when it moves more than 0.02 from what is shown, not
    // for smaller steps, and a dry track at once.
    ASSERT_FALSE(shown.empty());
    // The first recorded frame already shows the race's wetness, so the soaking isn't held back or
    // ramped.
    EXPECT_FLOAT_EQ(shown.front().wetness, shown.front().raceWetness);
    int published = 0, heldBack = 0;
    bool driedToZero = false;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const Shown& frame = shown[i];
        const float before = shown[i - 1].wetness;
        // Only the drying is checked here. The value before comes from the previous frame, which
        // may still belong to the rain.
        if (frame.raceTime < dryingAsked) continue;
        if (frame.wetness != before) {
            ++published;
            EXPECT_FLOAT_EQ(frame.wetness, frame.raceWetness) << frame.raceTime;
            // From a shown 0.50, a race value of 0.49 is held back and 0.47 is shown. Zero is
            // shown however small the step, or the track would stay slightly wet for good.
            EXPECT_TRUE(std::fabs(frame.raceWetness - before) > 0.02f || frame.raceWetness <= 0.0f) << frame.raceTime;
            // A drop to 0 from 0.02 or less is too small for the ordinary rule, so it can only
            // come from the rule for a dry track.
            driedToZero = driedToZero || (frame.wetness == 0.0f && before > 0.0f && before <= 0.02f);
        } else if (frame.raceWetness != frame.wetness) {
            ++heldBack;
            // The small addition allows for rounding when a difference is meant to be exactly
            // 0.02.
            EXPECT_LE(std::fabs(frame.raceWetness - frame.wetness), 0.02f + 1e-6f) << frame.raceTime;
        }
    }
    EXPECT_GT(published, 10) << "the drying track was shown";
    EXPECT_GT(heldBack, 10) << "steps of a hundredth were held back";
    EXPECT_TRUE(driedToZero) << "the last hundredths are shown at once as the track dries";

    // The race's end: everything reset and nothing listened to any more.
    EXPECT_FLOAT_EQ(rig.Global("_CloudCover"), 0.0f);
    EXPECT_FLOAT_EQ(rig.Global("_TrackWetness"), 0.0f);
    EXPECT_FLOAT_EQ(rig.Global("_GlobalDarken"), 0.0f);
    EXPECT_FALSE(rig.link.ListensToRace());
    EXPECT_FALSE(rig.link.ListensToRouter());
    EXPECT_FALSE(rig.consts.Subscribed());
    // The race's and the router's events are now sent by hand. RaceQualifyingReceived matters
    // most, because a link that still listened could join the race again.
    rig.race.Client->OnWeatherChanged.Invoke(WeatherType::HeavyRain);
    rig.router.RouteEvent(MultiplayerEventCode::RaceQualifyingReceived, {});
    rig.router.RouteEvent(MultiplayerEventCode::PlayerToggledCamera, {});
    // 40 * 0.033 = 1.32 s, longer than the sky's one-second ramp, so a weather change that had got
    // through would show in the cloud cover.
    for (int i = 0; i < 40; ++i) rig.consts.Update(0.033f);
    EXPECT_FLOAT_EQ(rig.Global("_CloudCover"), 0.0f);
    EXPECT_FALSE(rig.link.ListensToRace());
}

TEST(RaceSceneShaderLinkTest, QualifyingInRainShowsTheFullRainAtOnceAndAnInactiveRainIsCleared) {
    QZSimulation::testing::SampleRaceOptions options;
    RaceSceneRig rig(options);
    // The race is held in qualifying, so the rain has to read the qualifying weather and not the
    // race's.
    rig.race.AutoFinishQualifying = false;
    bool reached = false;
    for (int step = 0; step < 20000 && !reached; ++step) {
        rig.Step();
        reached = rig.race.Client && rig.race.Client->GetRaceMode() == RaceMode::Qualifying;
    }
    ASSERT_TRUE(reached);
    // The race's qualifying weather, as the server drew it, is rain: it shows at its full rate at once.
    rig.race.Client->QualifyingWeather = WeatherType::LightRain;
    // Only the rain is updated, not the whole rig, so no race step comes between setting the
    // weather and reading it. One call has to reach the full rates, with no three-second blend.
    rig.rain.LateUpdate();
    EXPECT_FLOAT_EQ(rig.screen.rateOverTime, 5.0f);
    EXPECT_FLOAT_EQ(rig.trail.rateOverTime, 5.0f);
    EXPECT_FLOAT_EQ(rig.falling.rateOverTime, 100.0f);
    EXPECT_FLOAT_EQ(rig.falling.startSpeed, 20.0f);
    EXPECT_TRUE(rig.falling.playing);

    // Live drops are put in by hand so that clearing them can be told apart from merely stopping
    // the flow.
    rig.falling.liveParticles = 50;
    rig.rain.Active = false;
    rig.rain.LateUpdate();
    for (const RainParticles* system : {&rig.screen, &rig.trail, &rig.falling}) {
        EXPECT_FALSE(system->playing);
        EXPECT_FLOAT_EQ(system->rateOverTime, 0.0f);
        EXPECT_EQ(system->liveParticles, 0) << "cleared";
    }
}

TEST(RainEffectsTest, TheRainFollowsTheCameraAndTheScreenDropsKeepTheirShareOfTheView) {
    kiln::testing::TestWorld world;
    kiln::GameObject& eye = world.GetEngine().CreateGameObject("rain camera");
    kiln::Camera& own = eye.AddComponent<kiln::Camera>();
    kiln::GameObject& mainEye = world.GetEngine().CreateGameObject("main camera");
    kiln::Camera& main = mainEye.AddComponent<kiln::Camera>();
    kiln::GameObject& drops = world.GetEngine().CreateGameObject("drops");
    drops.GetTransform().SetParent(&eye.GetTransform(), false);
    // The drops start 2 ahead of a 60-degree camera. That distance and angle fix the share of the
    // view they have to keep.
    drops.GetTransform().SetLocalPosition({0.0f, 0.0f, 2.0f});
    kiln::GameObject& fall = world.GetEngine().CreateGameObject("falling");
    kiln::GameObject& wind = world.GetEngine().CreateGameObject("wind");
    RainParticles screen{&drops.GetTransform()}, falling{&fall.GetTransform()};
    PostEffectsCameraController rain;
    rain.m_rainScreenSplatter = &screen;
    rain.m_rainFalling = &falling;
    rain.m_wind = &wind.GetTransform();
    rain.m_rainFallingOffset = {1.0f, 2.0f, 3.0f};
    own.SetFieldOfView(60.0f);
    // Start() comes after the angle and the drops' position are set, because the expected size
    // below is worked out from both. The race services are left empty, so there is no race in this
    // test.
    rain.Start(&own, &eye.GetTransform(), &main, {});

    // The camera at (10, 5, 0) looking 45 degrees down towards +x.
    eye.GetTransform().SetPosition({10.0f, 5.0f, 0.0f});
    eye.GetTransform().SetEulerAngles({45.0f, 90.0f, 0.0f});
    main.SetFieldOfView(30.0f);
    // One update takes over the main camera's 30 degrees, moves the drops and the wind, and places
    // the falling rain.
    rain.LateUpdate();
    EXPECT_FLOAT_EQ(own.GetFieldOfView(), 30.0f);
    // Half the view's height at the drops is tan(30) * 2 = 1.155. At 30 degrees the same height
    // fills the view at 1.155 / tan(15) = 4.31, so the drops move from 2 out to about 4.31 as the
    // view narrows.
    const float height = std::tan(30.0f * std::numbers::pi_v<float> / 180.0f) * 2.0f;
    EXPECT_NEAR(drops.GetTransform().GetLocalPosition().z, height / std::tan(15.0f * std::numbers::pi_v<float> / 180.0f), 1e-4f);
    EXPECT_NEAR(wind.GetTransform().GetLocalPosition().z, drops.GetTransform().GetLocalPosition().z, 1e-6f);
    // Flattened view +x, side +z: 1 to the side, 2 up, 3 ahead.
    const kiln::Vector3 at = fall.GetTransform().GetPosition();
    // 10 + 3 ahead = 13, 5 + 2 up = 7 and 0 + 1 to the side = 1. The 45-degree tilt must not
    // count: along the tilted view the 3 ahead would add only about 2.12 to x and take as much
    // from the height.
    EXPECT_NEAR(at.x, 13.0f, 1e-4f);
    EXPECT_NEAR(at.y, 7.0f, 1e-4f);
    EXPECT_NEAR(at.z, 1.0f, 1e-4f);
    const kiln::Vector3 down = fall.GetTransform().TransformDirection({0.0f, 0.0f, 1.0f});
    const kiln::Vector3 top = fall.GetTransform().TransformDirection({0.0f, 1.0f, 0.0f});
    // The rain falls straight down in the world although the camera is tilted; only its turn
    // follows the view.
    EXPECT_NEAR(down.y, -1.0f, 1e-5f);
    EXPECT_NEAR(top.x, 1.0f, 1e-5f) << "its top along the view";

    // No race: the systems are stopped and cleared.
    screen.liveParticles = 3;
    // Both values are set by hand to look like rain in progress, so the next update has something
    // to stop and clear.
    screen.playing = true;
    rain.LateUpdate();
    EXPECT_FALSE(screen.playing);
    EXPECT_EQ(screen.liveParticles, 0);
}

}  // namespace
}  // namespace pitlune
