// The client track's scene set-up (pit-stop crews, finish line, sky), the AI track's custom
// racing line and the designer spline it is drawn with, on the shipped road circuit baked as
// the race scene bakes it.

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "engine/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "race/live/ClientCarManager.h"
#include "race/live/scene/AITrack.h"
#include "race/live/scene/ClientTrack.h"
#include "race/live/scene/WaypointSpline.h"
#include "sim/cars/TrackLayout.h"
#include "sim/race/MathHelpers.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace QZSimulation {
namespace {

using KilnEngineNetStandard::HVector3;
using pitlune::RaceMode;

constexpr const char* k_roadGuid = "9904b912-613f-4009-8d19-a506d02c8594";

// The road circuit as a track scene holds it: baked, not yet set up for racing.
std::shared_ptr<TrackLayout> BakedRoad() {
    // Each call loads the design anew from the source tree, so a test may change spans or the
    // garage side without touching another test's layout.
    auto layout = TrackLayout::LoadDesignFile(
        TrackLayout::DesignFilePath(std::string(PITLUNE_SOURCE_DIR) + "/data/design/", k_roadGuid));
    layout->SetupSpans();
    return layout;
}

// Holds a track together with the scene parts it is set up from. The parts declared below the
// constructor have their initialisers run before its body, so the body can already hand them out.
// The error logger captures this object's address, so a scene must stay where it was built.
struct TrackScene {
    explicit TrackScene(int32_t playerTeamIndex = 0, bool garageOnLeft = true) {
        auto ai = std::make_shared<AITrack>();
        ai->layout = BakedRoad();
        // The garage side must be set before OnCreated, which places and mirrors the crews by it.
        ai->layout->PitGarageOnLeft = garageOnLeft;
        context.aiTrack = ai;
        context.playerTeamIndex = playerTeamIndex;
        context.logError = [this](std::string_view text) { errors.emplace_back(text); };
        // The shared material must be there before OnCreated, which makes the finish line's own
        // copy from it.
        renderer->sharedMaterial = std::make_shared<kiln::Material>("Track/Line");
        track.m_finishLineRenderer = renderer;
        track.m_finishLineAudio = audio;
        track.m_finishLineParticles = particles;
        track.m_finishLineSmokeFlares = flares;
        track.m_spatialAudioClips = sounds;
        // The second renderer is not the finish line, so the shadow check can show that the whole
        // list is handled.
        context.renderers = {renderer, std::make_shared<kiln::MeshRenderer>("Kerbs")};
        track.OnCreated(context);
    }
    ClientTrack::SceneContext context;
    std::vector<std::string> errors;
    ClientTrack track;
    std::shared_ptr<kiln::MeshRenderer> renderer = std::make_shared<kiln::MeshRenderer>("FinishLine");
    std::shared_ptr<kiln::AudioSource> audio = std::make_shared<kiln::AudioSource>("FinishLineAudio");
    std::shared_ptr<kiln::TimelinePlayer> particles = std::make_shared<kiln::TimelinePlayer>("Particles");
    std::shared_ptr<kiln::TimelinePlayer> flares = std::make_shared<kiln::TimelinePlayer>("Flares");
    std::shared_ptr<kiln::SceneObjectSwitch> sounds = std::make_shared<kiln::SceneObjectSwitch>("Sounds");
};

// Gives the index of the first point of the type, or -1 if there is none. The callers use the
// result as an index straight away, so the circuit must have both bay types.
int32_t PointOfType(const TrackLayout& layout, AITrackPoint::EType type) {
    for (int32_t i = 0; i < layout.NumPoints(); ++i)
        if (layout.TrackPoints[static_cast<std::size_t>(i)].Type == type) return i;
    return -1;
}

TEST(ClientTrackTest, TheSetUpPlacesEachCrewAtItsTeamsBayAndMirrorsARightHandGarage) {
    struct Case {
        int32_t playerTeamIndex;
        bool garageOnLeft;
        AITrackPoint::EType playerBay;
        AITrackPoint::EType rivalBay;
    };
    using EType = AITrackPoint::EType;
    // The team index picks the bay: team 0 has PitPlayer1 and team 1 has PitPlayer2, and the rival
    // gets the other one. The second case also moves the garage to the right, which must mirror
    // both crews.
    for (const Case& c : {Case{0, true, EType::PitPlayer1, EType::PitPlayer2},
                          Case{1, false, EType::PitPlayer2, EType::PitPlayer1}}) {
        TrackScene scene(c.playerTeamIndex, c.garageOnLeft);
        const auto& layout = *scene.track.Layout();
        ASSERT_TRUE(scene.errors.empty());
        const auto& player = scene.track.PitStopAnimationPlayer();
        const auto& rival = scene.track.PitStopAnimationRival();
        ASSERT_TRUE(player && rival);
        // The expected place is worked out from the layout itself, so the test does not depend on
        // fixed coordinates of the circuit.
        const auto expected = layout.GetPitStopPosition(layout.TrackPoints[PointOfType(layout, c.playerBay)]);
        EXPECT_EQ(player->position, expected) << "player team " << c.playerTeamIndex;
        EXPECT_EQ(rival->position, layout.GetPitStopPosition(layout.TrackPoints[PointOfType(layout, c.rivalBay)]));
        EXPECT_EQ(scene.track.GetPlayerPitStopWorldLocation(), expected);
        EXPECT_EQ(player->mirrored, !c.garageOnLeft);
        EXPECT_EQ(rival->mirrored, !c.garageOnLeft);
        // After the set-up the player's crew is still hidden, and only the rival's crew wears the
        // rival materials.
        EXPECT_FALSE(player->visible);
        EXPECT_FALSE(player->rivalMaterials);
        EXPECT_TRUE(rival->rivalMaterials);
    }
}

TEST(ClientTrackTest, TheSetUpGivesTheFinishLineItsOwnMaterialAndMutedPositionalSound) {
    TrackScene scene;
    ASSERT_TRUE(scene.track.FinishLineMaterial());
    // A different pointer with the same shader name means a copy: changing the finish line's
    // material then leaves other users of the shared one unchanged.
    EXPECT_NE(scene.renderer->GetMaterial(), scene.renderer->sharedMaterial) << "its own copy";
    EXPECT_EQ(scene.renderer->GetMaterial()->GetShaderName(), "Track/Line");
    EXPECT_TRUE(scene.audio->spatialize);
    EXPECT_EQ(scene.audio->spatialBlend, 1.0f);
    EXPECT_EQ(scene.audio->minDistance, 40.0f);
    EXPECT_EQ(scene.audio->maxDistance, 200.0f);
    // Two separate switches keep the track quiet: this mute is lifted by the finish effects, while
    // the sounds object is turned on by OnRaceStarted.
    EXPECT_TRUE(scene.audio->mute);
    EXPECT_FALSE(scene.sounds->IsActive()) << "positional sound waits for the start";
    for (const auto& renderer : scene.context.renderers)
        EXPECT_EQ(renderer->shadowCastingMode, kiln::ShadowCastingMode::Off);
}

TEST(ClientTrackTest, ASceneWithoutAnAiTrackOrLayoutIsLeftWithoutALayout) {
    ClientTrack track;
    track.ObjectName = "Monza";
    std::vector<std::string> errors;
    ClientTrack::SceneContext context;
    context.logError = [&](std::string_view text) { errors.emplace_back(text); };
    // The first call has no AI track, and the second has one without a layout. Each logs one error
    // and returns without making crews. The first message starts with the client track's name, the
    // second with the AI track's.
    track.OnCreated(context);
    context.aiTrack = std::make_shared<AITrack>("Racing");
    track.OnCreated(context);
    EXPECT_EQ(errors, (std::vector<std::string>{"Monza - No AITrack in ClientTrack's children?",
                                                "Racing - AITrack has no layout?"}));
    EXPECT_FALSE(track.Layout());
    EXPECT_FALSE(track.PitStopAnimationPlayer());
}

TEST(ClientTrackTest, TheFinishLineEffectsPlayOnceFromTheFirstFinishAlsoInTheCountdown) {
    TrackScene scene;
    // These two calls each miss one condition: the first has the right mode but no finish, the
    // second a finish in the wrong mode. Neither may use up the single play, or the countdown call
    // below would stay silent.
    scene.track.Update(RaceMode::Race, false);
    scene.track.Update(RaceMode::Qualifying, true);
    EXPECT_EQ(scene.particles->PlayCount(), 0) << "not outside the countdown and the race";
    scene.track.Update(RaceMode::RaceCountdown, true);
    EXPECT_EQ(scene.particles->PlayCount(), 1);
    EXPECT_EQ(scene.flares->PlayCount(), 1);
    EXPECT_FALSE(scene.audio->mute);
    // The finish flag stays true on later updates and the mode changes too, yet the count must
    // stay at 1.
    scene.track.Update(RaceMode::Race, true);
    scene.track.Update(RaceMode::FeatureRace, true);
    EXPECT_EQ(scene.particles->PlayCount(), 1) << "once per loaded track";
    EXPECT_TRUE(scene.track.FinishLineParticlesPlayed());
}

TEST(ClientTrackTest, TheRaceStartGivesEachCrewItsTeamsCarsAndTurnsTheSoundOn) {
    TrackScene scene;
    ClientCarManager cars;
    for (int32_t i = 0; i < 5; ++i) {
        auto car = std::make_shared<ClientCar>();
        // Car 0 is the safety car and has no team. For cars 1 to 4, (i - 1) / 2 gives teams 0, 0,
        // 1, 1 and (i - 1) % 2 gives drivers 0, 1, 0, 1, so car 3 is the first driver of team 1.
        const int32_t team = i == 0 ? -1 : (i - 1) / 2;
        car->Init(nullptr, scene.track.Layout(), i, i == 0 ? 0 : (i - 1) % 2, team,
                  i == 0 ? pitlune::Team::Safety : (team == 0 ? pitlune::Team::Player : pitlune::Team::Rival),
                  i == 0 ? pitlune::ECarType::SafetyCar : pitlune::ECarType::Player);
        cars.RegisterCar(car);
    }
    // The teams are set up after the last car is registered and before the race start, which looks
    // the cars up by team and driver.
    cars.SetUpTeams();
    scene.track.OnRaceStarted(cars);
    EXPECT_TRUE(scene.sounds->IsActive());
    const auto& player = *scene.track.PitStopAnimationPlayer();
    const auto& rival = *scene.track.PitStopAnimationRival();
    EXPECT_EQ(player.cars[0], cars.GetLocalPlayerCar(0));
    EXPECT_EQ(player.cars[1], cars.GetLocalPlayerCar(1));
    EXPECT_EQ(rival.cars[0], cars.GetRivalCar(0));
    EXPECT_EQ(rival.cars[1], cars.GetRivalCar(1));
    // Had the lookups given null on both sides, the equalities above would still hold, so one car
    // is checked to be real.
    EXPECT_NE(player.cars[0], nullptr);
}

TEST(ClientTrackTest, TheSkyTintClampsTheGloomAndCopiesTheSkyOnce) {
    TrackScene scene;
    auto sky = std::make_shared<kiln::SceneSky>();
    sky->skybox = std::make_shared<kiln::Material>("Skybox/Procedural");
    const auto original = sky->skybox;
    scene.track.m_sceneSky = sky;
    // A gloom of 2 must give the same as the darkest setting. If exposure ran straight on from 1.0
    // at gloom 0 to 0.3 at gloom 1, it would reach -0.4 here; the expected 0.3 shows the clamp.
    scene.track.TintSkyBox(2.0f);
    ASSERT_NE(sky->skybox, original);
    EXPECT_EQ(sky->skybox->GetName(), "Skybox Instance");
    EXPECT_FLOAT_EQ(sky->skybox->GetFloat("_Exposure"), 0.3f);
    EXPECT_EQ(sky->skybox->GetColor("_SkyTint"), (kiln::Color{0.0f, 0.0f, 0.0f, 1.0f}));
    // The second call must tint this same instance. A new copy on each call would leave the
    // pointer held here out of date.
    const auto instance = sky->skybox;
    scene.track.TintSkyBox(0.0f);
    EXPECT_EQ(sky->skybox, instance);
    EXPECT_FLOAT_EQ(instance->GetFloat("_Exposure"), 1.0f);
    EXPECT_FLOAT_EQ(instance->GetColor("_SkyTint").r, 0.36862746f);
    EXPECT_FALSE(original->HasProperty("_Exposure")) << "the shared sky is left alone";
}

TEST(AITrackTest, TheCustomLineLiesWhereTheSplineCrossesEachSpan) {
    auto layout = BakedRoad();
    AITrack ai;
    ai.layout = layout;
    auto spline = std::make_shared<WaypointSpline>("RacingLine");
    // Looping joins the last waypoint to the first, so the spans at the end of the main loop are
    // crossed as well.
    spline->m_isLooping = true;
    // Waypoints a third of the way across every fourth span of the main loop.
    for (int32_t i = 0; i < layout->NumMainLoopSpans; i += 4) spline->Children.push_back(layout->spans[i].GetPosition(0.3f));
    ai.RacingLineSpline = spline;
    ai.ApplyCustomSplines();
    // The spline is fixed only at every fourth span and may stray a little between them, so more
    // than nine tenths of the spans must lie within 0.05 of 0.3. With 400 spans, at least 361
    // would have to be near.
    int32_t near = 0;
    for (int32_t i = 0; i < layout->NumMainLoopSpans; ++i)
        if (std::abs(layout->spans[i].Line - 0.3f) < 0.05f) ++near;
    EXPECT_GT(near, layout->NumMainLoopSpans * 9 / 10) << near << " of " << layout->NumMainLoopSpans;
}

TEST(AITrackTest, TheRadiusStepRunsWithoutASplineAndWrapsAtTheFirstSpan) {
    auto layout = BakedRoad();
    // A negative radius marks a span as not yet worked out, so the check for zero or more below
    // shows that each one was written.
    for (auto& span : layout->spans) span.Radius = -1.0f;
    // The lines are copied before the call because ApplyCustomSplines works on this same layout in
    // place.
    const std::vector<float> lines = [&] {
        std::vector<float> kept;
        for (const auto& span : layout->spans) kept.push_back(span.Line);
        return kept;
    }();
    AITrack ai;
    ai.layout = layout;
    ai.ApplyCustomSplines();
    const auto& spans = layout->spans;
    const std::size_t last = spans.size() - 1;
    // Span 0 has no span before it in the list, so the last one serves as its neighbour. Exact
    // equality is fair here, since the expected value comes from the same helper and the same
    // three points.
    EXPECT_EQ(spans[0].Radius, Helpers::MathHelpers::RadiusOf3Points(spans[last].GetPosition2d(spans[last].Line),
                                                            spans[0].GetPosition2d(spans[0].Line),
                                                            spans[1].GetPosition2d(spans[1].Line)));
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_GE(spans[i].Radius, 0.0f) << i;
        EXPECT_EQ(spans[i].Line, lines[i]) << "no spline: the lines stay";
    }
}

TEST(AITrackTest, AnUnbakedOrFrozenLayoutIsRefused) {
    AITrack ai;
    // This layout has not been through SetupSpans, so there are no spans to work on.
    ai.layout = std::make_shared<TrackLayout>();
    EXPECT_THROW(ai.ApplyCustomSplines(), base::InvalidOperationException);
    ai.layout = BakedRoad();
    // The layout is baked here, but its fast spans have been made as well. The call is thus
    // accepted only between the two set-up steps.
    ai.layout->SetupFastSpans();
    EXPECT_THROW(ai.ApplyCustomSplines(), base::InvalidOperationException);
}

TEST(WaypointSplineTest, RepeatedChildrenAreDroppedAndTheSplineRunsThroughTheRest) {
    WaypointSpline spline;
    spline.Children = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    spline.Setup();
    ASSERT_EQ(spline.Waypoints().size(), 3u);
    // The two legs of 10 add up to 20. A length measured along a curve bent through the corner
    // would differ.
    EXPECT_FLOAT_EQ(spline.Dist(), 20.0f) << "the spline runs by the straight distances between its points";
    // The children are now the origin twice and (10, 0, 10), so two waypoints remain. Changes to
    // Children count only after Setup has run again.
    spline.Children[1] = spline.Children[0];
    spline.Setup();
    EXPECT_EQ(spline.Waypoints(), (std::vector<HVector3>{{0, 0, 0}, {10, 0, 10}}));
    // The full length gives the last point and does not wrap to the start, as this spline is not
    // looping. The second argument leaves the mapping out.
    EXPECT_EQ(spline.GetSplinePoint(spline.Dist(), true), (HVector3{10, 0, 10}));
    // With one child left the length is zero, and a distance beyond it must still give a point
    // instead of failing.
    spline.Children.resize(1);
    spline.Setup();
    EXPECT_EQ(spline.Dist(), 0.0f) << "fewer than two children: no spline";
    EXPECT_EQ(spline.GetSplinePoint(5.0f, false), (HVector3{0, 0, 0}));
}

TEST(WaypointSplineTest, AMeshWithoutTwoDistinctVerticesWarns) {
    WaypointSpline spline("Line");
    std::vector<std::string> warnings;
    spline.logWarning = [&](std::string_view text) { warnings.emplace_back(text); };
    auto holder = std::make_shared<kiln::MeshFilter>();
    holder->name = "LineMesh";
    spline.MeshFilter(holder);
    // The holder has no mesh yet, which gives the first warning, with the names of both the spline
    // and the holder.
    spline.Setup();
    holder->mesh = std::make_shared<kiln::Mesh>();
    // The vertices lie only 0.05 from the first, so they merge into one point. That is the "3 =>
    // 1" in the second warning.
    holder->mesh->vertices = {{0, 0, 0}, {0.05f, 0, 0}, {0, 0.05f, 0}};
    spline.Setup();
    EXPECT_EQ(warnings, (std::vector<std::string>{"[Line - LineMesh] Mesh doesn't exist on race line?",
                                                  "No points found in racing line! (3 => 1)"}));
    holder->mesh->vertices = {{0, 0, 0}, {0.05f, 0, 0}, {5, 0, 0}, {5, 0, 5}};
    // The vertices are local to the holder. The first two merge again, and the shift of 100 along
    // x turns the other two into (105, 0, 0) and (105, 0, 5).
    holder->localToWorld = kiln::Matrix4x4::TRS({100, 0, 0}, kiln::Quaternion::Identity(), {1, 1, 1});
    spline.Setup();
    EXPECT_EQ(spline.Waypoints(), (std::vector<HVector3>{{100, 0, 0}, {105, 0, 0}, {105, 0, 5}}));
}

TEST(WaypointSplineTest, RegionsWrapAndSubRangesAndTheMappingApply) {
    WaypointSpline spline;
    // A length of 1000 makes the region fractions easy to read as distances: the first region
    // covers 900 to 1000 and 0 to 100, the second 200 to 400.
    spline.Children = {{0, 0, 0}, {1000, 0, 0}};
    spline.m_useMapping = false;
    spline.m_splineRegions = {{0.9f, 0.1f, {}, "wrap"}, {0.2f, 0.4f, {}, "middle"}};
    spline.Setup();
    ASSERT_FLOAT_EQ(spline.Dist(), 1000.0f);
    struct Case {
        int32_t region;
        float d;
        float from;
        float to;
        bool inside;
    };
    // The range from 0.5 to 1 is a part of the region, so in region 1 it means 300 to 400. Both
    // ends count as inside, while 299 is out. A distance of 1300 wraps to 300. An index outside
    // the list, 2 or -1, gives false.
    for (const Case& c : {Case{0, 950, 0, 1, true}, Case{0, 50, 0, 1, true}, Case{0, 500, 0, 1, false},
                          Case{1, 300, 0.5f, 1, true}, Case{1, 400, 0.5f, 1, true}, Case{1, 299, 0.5f, 1, false},
                          Case{1, 1300, 0.5f, 1, true}, Case{2, 300, 0, 1, false}, Case{-1, 300, 0, 1, false}})
        EXPECT_EQ(spline.IsInRegion(c.region, c.d, c.from, c.to), c.inside) << c.region << " at " << c.d;
    EXPECT_EQ(spline.GetRegion(1)->m_description, "middle");
    EXPECT_EQ(spline.GetRegion(2), nullptr);
    spline.m_useMapping = true;
    spline.m_splineMapping = {100.0f, 2.0f};
    EXPECT_FLOAT_EQ(spline.ApplyMapping(300.0f), 400.0f);
    EXPECT_FLOAT_EQ(spline.ApplyInverseMapping(400.0f), 300.0f);
    // This spline runs along x from the origin, so x shows directly which distance was used: 400
    // with the mapping and 300 without it.
    EXPECT_FLOAT_EQ(spline.GetSplinePoint(300.0f, false).x, 400.0f);
    EXPECT_FLOAT_EQ(spline.GetSplinePoint(300.0f, true).x, 300.0f) << "the mapping is ignored when asked";
}

TEST(LockWorldRotationTest, KeepsItsWorldOrientationWhileItsParentTurns) {
    kiln::testing::TestWorld world;
    auto& parent = world.GetEngine().CreateGameObject("Car");
    auto& child = world.GetEngine().CreateGameObject("Marker", &parent);
    // The angles are set before the first frame, so the component has them from its first update
    // on.
    child.AddComponent<LockWorldRotation>().m_worldEulerAngles = {0.0f, 90.0f, 0.0f};
    world.RunFrames(2);
    const kiln::Vector3 facing = child.GetTransform().TransformDirection({0.0f, 0.0f, 1.0f});
    const kiln::Vector3 expected = kiln::Quaternion::Euler(0.0f, 90.0f, 0.0f) * kiln::Vector3{0.0f, 0.0f, 1.0f};
    // The turns are all about the vertical axis, so the forward direction stays level and x and z
    // are enough to compare.
    EXPECT_NEAR(facing.x, expected.x, 1e-5f);
    EXPECT_NEAR(facing.z, expected.z, 1e-5f);
    parent.GetTransform().SetLocalRotation(kiln::Quaternion::Euler(0.0f, 45.0f, 0.0f));
    // The parent's turn of 45 degrees would carry the child along. The component gets a frame to
    // put the world orientation back before the direction is read again.
    world.RunFrames(1);
    const kiln::Vector3 after = child.GetTransform().TransformDirection({0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(after.x, facing.x, 1e-5f);
    EXPECT_NEAR(after.z, facing.z, 1e-5f);
}

}  // namespace
}  // namespace QZSimulation
