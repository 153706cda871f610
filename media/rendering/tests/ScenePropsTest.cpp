// The scene props: clouds by quality level and cover, wheels spun and steered through their
// materials, a particle system's finished event, and an image recoloured through a gradient.

#include "media/rendering/SceneProps.h"

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// Each row gives the controller a quality and, if asked, the shader values, then runs Start and
// Update in that order. Clouds need both the values and a quality above m_LowQualityLevel: the
// second row's quality 0 equals that level and already counts as low.
TEST(ScenePropsTest, CloudsFollowTheCoverAndStayOffAtTheLowQualityLevel) {
    kiln::HeadlessHost host;
    ShaderConsts consts(host.GetEngine());
    consts.CloudScroll = {0.25f, 0.5f};
    consts.m_cloudCover = 0.6f;
    struct Row {
        int32_t quality;
        bool withConsts;
        bool emits;
    };
    for (const Row& row : {Row{2, true, true}, Row{0, true, false}, Row{2, false, false}}) {
        CloudParticles particles;
        CloudController clouds;
        clouds.m_ShaderConsts = row.withConsts ? &consts : nullptr;
        clouds.m_CloudPFX = &particles;
        clouds.m_LowQualityLevel = 0;
        clouds.Start(row.quality);
        clouds.Update();
        EXPECT_EQ(particles.active, row.emits) << row.quality << row.withConsts;
        // The rate is optional, so this tells a rate that was never written from one written as
        // zero.
        EXPECT_EQ(particles.emissionRate.has_value(), row.emits) << "the rate is never set without clouds";
        // The checks below dereference the rate, which is empty for a row without clouds.
        if (!row.emits) continue;
        EXPECT_EQ(particles.maxParticles, 16);
        EXPECT_FLOAT_EQ(particles.velocityXMin, 0.75f);
        EXPECT_FLOAT_EQ(particles.velocityXMax, -0.25f);
        EXPECT_FLOAT_EQ(particles.velocityYMin, -0.5f);
        EXPECT_FLOAT_EQ(particles.velocityYMax, 0.5f);
        EXPECT_FLOAT_EQ(*particles.emissionRate, 6.0f);
        // The cover is changed without another Start: Update has to read it afresh. At both points
        // the rate is ten times the cover, 0.6 giving 6 and 1.0 giving 10.
        consts.m_cloudCover = 1.0f;
        clouds.Update();
        EXPECT_FLOAT_EQ(*particles.emissionRate, 10.0f);
        // All rows share consts, so the cover goes back to its first value before the next row.
        consts.m_cloudCover = 0.6f;
    }
}

TEST(ScenePropsTest, WheelsSpinEveryFrameAndSteerOnlyWhenAsked) {
    kiln::HeadlessHost host;
    kiln::Engine& engine = host.GetEngine();
    kiln::GameObject& car = engine.CreateGameObject("car");
    kiln::GameObject& aim = engine.CreateGameObject("aim");
    aim.GetTransform().SetLocalEulerAngles({0, 30, 0});  // the front wheels point 30 degrees right
    auto shared = std::make_shared<kiln::Material>("Car/Wheel");
    kiln::MeshRenderer paintwork("paintwork"), detail("detail");
    // Both renderers begin with the same shared material, so two entries in m_allMats that differ
    // from it prove that Start asked each renderer for its own instance.
    paintwork.sharedMaterial = shared;
    detail.sharedMaterial = shared;

    FakeWheelRotation wheels;
    wheels.m_paintworkMesh = &paintwork;
    wheels.m_detailMesh = &detail;
    wheels.m_object = &car.GetTransform();
    wheels.m_wheelAim = &aim.GetTransform();
    wheels.Start();
    ASSERT_EQ(wheels.m_allMats.size(), 2u);
    EXPECT_NE(wheels.m_allMats[0], shared) << "the renderers' own instances";
    EXPECT_EQ(wheels.m_allMats[0], paintwork.GetMaterial());

    // Each Update turns the wheels one degree backwards and publishes radians: two calls give -2
    // degrees, about -0.0349. The aim is already turned, but m_doSteering is still off, so the
    // steer angle must stay 0.
    wheels.Update();
    wheels.Update();
    for (const auto& material : wheels.m_allMats) {
        EXPECT_NEAR(material->GetFloat("_WheelRotationAngle"), -2.0f * 3.14159265f / 180.0f, 1e-6f);
        EXPECT_EQ(material->GetFloat("_WheelSteerAngle"), 0.0f) << "steering off keeps its angle (0 at first)";
    }
    wheels.m_doSteering = true;
    wheels.m_steeringMultiplier = 2.0f;
    wheels.Update();
    // The asin of sin 30 degrees is 0.5236 radians, and half of that, 0.2618, is the angle
    // expected after one steered Update.
    const float expected = std::asin(std::sin(30.0f * 3.14159265f / 180.0f)) * 0.5f;
    // Compared by size alone, so this check does not fix the direction; the next one ties the
    // published sign to m_steeringAngle.
    EXPECT_NEAR(std::fabs(wheels.m_steeringAngle), expected, 1e-4f);
    // With the multiplier at 2, the material gets minus twice the stored angle, about 0.5236 in
    // size.
    EXPECT_NEAR(wheels.m_allMats[1]->GetFloat("_WheelSteerAngle"), -2.0f * wheels.m_steeringAngle, 1e-6f);
    EXPECT_EQ(shared->GetFloat("_WheelRotationAngle"), 0.0f) << "the shared material is left alone";
}

// Keeps the callback the handler registers, so the test itself decides when the particle system
// ends.
class ScriptedStop final : public IParticleStopAction {
public:
    void SetStopCallback(std::function<void()> callback) override { m_callback = std::move(callback); }
    void Stop() {
        // Calling an empty std::function throws, so a Stop before any callback is set does
        // nothing.
        if (m_callback) m_callback();
    }

private:
    std::function<void()> m_callback;
};

TEST(ScenePropsTest, AParticleSystemsStopRaisesTheFinishedEventsAndAMissingOneIsReported) {
    kiln::HeadlessHost host;
    std::vector<std::string> errors;
    // The listener writes to errors by reference. That vector is declared before the handle and so
    // is destroyed after it.
    auto handle = host.GetEngine().GetLog().MessageReceived.Subscribe(
        [&](const std::string& line, const std::string&, kiln::LogType type) {
            if (type == kiln::LogType::Error) errors.push_back(line);
        });
    ParticleSystemHandler missing;
    missing.Start();
    EXPECT_FALSE(missing.IsActive());
    // An ASSERT, because errors[0] is read next and would be out of range on an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("_particleSystem is not set"), std::string::npos) << errors[0];

    ScriptedStop particles;
    ParticleSystemHandler handler;
    int finished = 0;
    handler._particleSystem = &particles;
    // The empty entry in the middle must be skipped without cutting the list short. The two real
    // ones add 1 and 10, so a total of 11 shows that each ran exactly once.
    handler._onParticleSystemFinished = {[&] { ++finished; }, nullptr, [&] { finished += 10; }};
    handler.Start();
    EXPECT_TRUE(handler.IsActive());
    particles.Stop();
    EXPECT_EQ(finished, 11);
}

// Awake copies the designed material, puts the sprite's texture and the gradient into the copy and
// shows it on the image. OnDestroy drops the copy and takes it off the image again.
TEST(ScenePropsTest, ARecolouredImageShowsAPrivateCopyUntilItGoes) {
    kiln::HeadlessHost host;
    kiln::GameObject& object = host.GetEngine().CreateGameObject("badge");
    kiln::Image& image = object.AddComponent<kiln::Image>();
    auto texture = std::make_shared<kiln::Texture2D>(4, 4);
    // The sprite has to be set before Awake, which takes the base texture from it.
    image.SetSprite(kiln::Sprite::Create(texture, {0, 0, 4, 4}));
    auto gradient = std::make_shared<kiln::Texture2D>(4, 4);
    auto designed = std::make_shared<kiln::Material>("UI/Recolour");

    RecolourSprites recolour;
    recolour._image = &image;
    recolour._gradientTexture = gradient;
    recolour._material = designed;
    recolour.Awake();
    ASSERT_NE(recolour._customMaterial, nullptr);
    EXPECT_NE(recolour._customMaterial, designed);
    EXPECT_EQ(image.GetMaterial(), recolour._customMaterial);
    EXPECT_EQ(recolour._customMaterial->GetTexture("_BaseTexture"), texture);
    EXPECT_EQ(recolour._customMaterial->GetTexture("_GradientTexture"), gradient);
    EXPECT_EQ(designed->GetTexture("_BaseTexture"), nullptr) << "the designed material is not changed";

    recolour.OnDestroy();
    EXPECT_EQ(recolour._customMaterial, nullptr);
    // After the copy is gone the image must not fall back to the designed material either.
    EXPECT_NE(image.GetMaterial(), designed);
}

}  // namespace
}  // namespace pitlune

namespace pitlune {
namespace {

// Every call makes a new material, and comparing shared pointers compares identity. The tests can
// therefore tell a replaced material from one that merely has the same name.
std::shared_ptr<kiln::Material> Named(const char* name) {
    auto material = std::make_shared<kiln::Material>("Scene/Wall");
    material->SetName(name);
    return material;
}

// A wall of three debris pieces in a row in front of the blast's locator, and its trigger.
struct WallScene {
    // Members are built in the order they are declared: the host first, then the engine reference,
    // then the objects created through it. Moving host or engine down would use them before they
    // exist.
    kiln::HeadlessHost host;
    kiln::Engine& engine = host.GetEngine();
    kiln::GameObject& solid = engine.CreateGameObject("solid wall");
    kiln::GameObject& debris = engine.CreateGameObject("debris");
    kiln::GameObject& locator = engine.CreateGameObject("locator");
    SmashableWall::Materials solidMaterials{Named("Brick"), Named("Edge")};
    // One list for each way a piece can be dressed: a single material, a face and a glowing edge
    // beside an unrelated one, and no materials at all.
    std::vector<SmashableWall::Materials> pieceMaterials{{Named("Plain")}, {Named("FaceMat_1"), Named("GlowEdgeMat_1"), Named("Other")}, {}};
    SmashableWall wall;

    // The wall stores pointers to this scene's members and the trigger captures this, so a
    // WallScene must stay where it was built.
    WallScene() {
        // Without gravity, the speeds checked later come from the blast alone.
        kiln::PhysicsWorld::Of(engine).SetGravity({0, 0, 0});
        // The locator stands one unit before the pieces on z, so the blast drives them towards +z.
        locator.GetTransform().SetPosition({0, 0, -1});
        for (int i = 0; i < 3; ++i) {
            kiln::GameObject& piece = engine.CreateGameObject(("piece " + std::to_string(i)).c_str(), &debris);
            // The pieces stand at x -1, 0 and 1, so the outer two are also pushed sideways.
            piece.GetTransform().SetPosition({static_cast<float>(i - 1), 0, 0});
            auto& body = piece.AddComponent<kiln::RigidBody>();
            body.SetBox({0.9f, 1, 0.2f});
            // Points into pieceMaterials, which must not grow or shrink from here on, or the
            // pointers would dangle.
            wall.m_debrisPieces.push_back({&body, &pieceMaterials[static_cast<std::size_t>(i)]});
        }
        wall.m_debrisParent = &debris;
        wall.m_solidWall = &solid;
        wall.m_solidWallMaterials = &solidMaterials;
        wall.m_forceLocator = &locator.GetTransform();
        wall.m_forceMode = kiln::ForceMode::VelocityChange;
        wall.m_forceAmount = 10.0f;
        wall.m_forceUp = 0.0f;
        auto& trigger = solid.AddComponent<kiln::TriggerVolume>();
        trigger.size = {3, 2, 1};
        trigger.onTriggerEnter = [this](kiln::GameObject& other) { wall.OnTriggerEnter(other); };
    }
};

TEST(ScenePropsTest, TheWallGivesWayToDebrisEachTimeThePlayerDrivesIn) {
    WallScene scene;
    SmashableWall& wall = scene.wall;
    wall.m_wallMaterial = Named("WallPaint");
    wall.m_edgeGlowMaterial = Named("Glow");
    // Start shows the solid wall, hides the debris and swaps the materials in the lists
    // themselves, which is why the scene's own vectors are checked below.
    ASSERT_TRUE(wall.Start());
    EXPECT_EQ(wall.numWallPieces, 3);
    EXPECT_TRUE(scene.solid.IsActiveSelf());
    EXPECT_FALSE(scene.debris.IsActiveSelf());
    EXPECT_EQ(scene.solidMaterials[0], wall.m_wallMaterial);
    EXPECT_EQ(scene.solidMaterials[1], wall.m_edgeGlowMaterial);
    EXPECT_EQ(scene.pieceMaterials[0], (SmashableWall::Materials{wall.m_wallMaterial})) << "one material: the wall's, in both steps";
    EXPECT_EQ(scene.pieceMaterials[2], (SmashableWall::Materials{wall.m_wallMaterial}));
    EXPECT_EQ(scene.pieceMaterials[1][0], wall.m_wallMaterial);
    EXPECT_EQ(scene.pieceMaterials[1][1], wall.m_edgeGlowMaterial);
    // A name that matches neither the face nor the edge keeps its material.
    EXPECT_EQ(scene.pieceMaterials[1][2]->GetName(), "Other");

    kiln::GameObject& car = scene.engine.CreateGameObject("car");
    car.AddComponent<kiln::Tag>().value = "Player";
    car.AddComponent<kiln::RigidBody>();
    // Stands inside the trigger from the first step but has no Player tag.
    kiln::GameObject& stranger = scene.engine.CreateGameObject("stranger");
    stranger.GetTransform().SetPosition({0, 0, -0.2f});
    stranger.AddComponent<kiln::RigidBody>();
    // Moves the car in one jump, then steps the physics once so that the trigger can notice the
    // new position.
    const auto driveTo = [&](float z) {
        car.GetTransform().SetPosition({0, 0, z});
        kiln::PhysicsWorld::Of(scene.engine).Step(1.0f / 60.0f);
    };
    // The car is still far outside, so the stranger is the one object in the trigger during this
    // step.
    driveTo(-6);
    EXPECT_TRUE(scene.solid.IsActiveSelf()) << "an untagged object leaves the wall standing";
    driveTo(-0.4f);
    EXPECT_FALSE(scene.solid.IsActiveSelf());
    EXPECT_TRUE(scene.debris.IsActiveSelf());
    const float first = wall.m_debrisPieces[1].body->GetVelocity().z;
    EXPECT_GT(first, 1.0f) << "the middle piece flies away from the locator";
    EXPECT_LT(wall.m_debrisPieces[0].body->GetVelocity().x, 0.0f) << "the left piece flies left";

    // Out and back in: the trigger reports a new entry and the wall blows again.
    driveTo(-6);
    driveTo(-0.4f);
    // The new blast must add to the speed left from the first one; merely reaching the first speed
    // again would fail.
    EXPECT_GT(wall.m_debrisPieces[1].body->GetVelocity().z, first + 1.0f);
}

TEST(ScenePropsTest, AWallWithoutItsReferencesWarnsAndStaysStanding) {
    struct Row {
        const char* what;
        std::function<void(SmashableWall&)> spoil;
        const char* warning;
    };
    const Row rows[] = {
        {"no debris", [](SmashableWall& w) { w.m_debrisPieces.clear(); }, "You don't have any debris pieces assigned"},
        {"no locator", [](SmashableWall& w) { w.m_forceLocator = nullptr; }, "Force Locator is unassigned"},
        {"no debris parent", [](SmashableWall& w) { w.m_debrisParent = nullptr; }, "Debris Parent is unassigned"},
    };
    // Each row spoils one reference in a fresh, otherwise complete scene, so a refusal can have no
    // other cause.
    for (const Row& row : rows) {
        WallScene scene;
        std::vector<std::string> warnings;
        // Collects lines of every log type, so warnings[0] is the first message of any kind after
        // this point.
        auto handle = scene.engine.GetLog().MessageReceived.Subscribe(
            [&](const std::string& line, const std::string&, kiln::LogType) { warnings.push_back(line); });
        row.spoil(scene.wall);
        EXPECT_FALSE(scene.wall.Start()) << row.what;
        // Explode has to refuse by itself too, since a caller may ignore the result of Start.
        EXPECT_FALSE(scene.wall.Explode()) << row.what;
        EXPECT_TRUE(scene.solid.IsActiveSelf()) << row.what;
        ASSERT_FALSE(warnings.empty()) << row.what;
        EXPECT_NE(warnings[0].find(row.warning), std::string::npos) << warnings[0];
    }
    // The debug sphere depends on drawDebug and is available without Start.
    WallScene scene;
    EXPECT_FALSE(scene.wall.DebugSphere().has_value());
    scene.wall.drawDebug = true;
    ASSERT_TRUE(scene.wall.DebugSphere().has_value());
    EXPECT_FLOAT_EQ(scene.wall.DebugSphere()->second, 2.5f);
}

}  // namespace
}  // namespace pitlune
