// The scene props: clouds by quality level and cover, wheels spun and steered through their
// materials, a particle system's finished event, and an image recoloured through a gradient.

#include "media/rendering/SceneProps.h"

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pitlune {
namespace {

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
        EXPECT_EQ(particles.emissionRate.has_value(), row.emits) << "the rate is never set without clouds";
        if (!row.emits) continue;
        EXPECT_EQ(particles.maxParticles, 16);
        EXPECT_FLOAT_EQ(particles.velocityXMin, 0.75f);
        EXPECT_FLOAT_EQ(particles.velocityXMax, -0.25f);
        EXPECT_FLOAT_EQ(particles.velocityYMin, -0.5f);
        EXPECT_FLOAT_EQ(particles.velocityYMax, 0.5f);
        EXPECT_FLOAT_EQ(*particles.emissionRate, 6.0f);
        consts.m_cloudCover = 1.0f;
        clouds.Update();
        EXPECT_FLOAT_EQ(*particles.emissionRate, 10.0f);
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

    wheels.Update();
    wheels.Update();
    for (const auto& material : wheels.m_allMats) {
        EXPECT_NEAR(material->GetFloat("_WheelRotationAngle"), -2.0f * 3.14159265f / 180.0f, 1e-6f);
        EXPECT_EQ(material->GetFloat("_WheelSteerAngle"), 0.0f) << "steering off keeps its angle (0 at first)";
    }
    wheels.m_doSteering = true;
    wheels.m_steeringMultiplier = 2.0f;
    wheels.Update();
    const float expected = std::asin(std::sin(30.0f * 3.14159265f / 180.0f)) * 0.5f;
    EXPECT_NEAR(std::fabs(wheels.m_steeringAngle), expected, 1e-4f);
    EXPECT_NEAR(wheels.m_allMats[1]->GetFloat("_WheelSteerAngle"), -2.0f * wheels.m_steeringAngle, 1e-6f);
    EXPECT_EQ(shared->GetFloat("_WheelRotationAngle"), 0.0f) << "the shared material is left alone";
}

class ScriptedStop final : public IParticleStopAction {
public:
    void SetStopCallback(std::function<void()> callback) override { m_callback = std::move(callback); }
    void Stop() {
        if (m_callback) m_callback();
    }

private:
    std::function<void()> m_callback;
};

TEST(ScenePropsTest, AParticleSystemsStopRaisesTheFinishedEventsAndAMissingOneIsReported) {
    kiln::HeadlessHost host;
    std::vector<std::string> errors;
    auto handle = host.GetEngine().GetLog().MessageReceived.Subscribe(
        [&](const std::string& line, const std::string&, kiln::LogType type) {
            if (type == kiln::LogType::Error) errors.push_back(line);
        });
    ParticleSystemHandler missing;
    missing.Start();
    EXPECT_FALSE(missing.IsActive());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("_particleSystem is not set"), std::string::npos) << errors[0];

    ScriptedStop particles;
    ParticleSystemHandler handler;
    int finished = 0;
    handler._particleSystem = &particles;
    handler._onParticleSystemFinished = {[&] { ++finished; }, nullptr, [&] { finished += 10; }};
    handler.Start();
    EXPECT_TRUE(handler.IsActive());
    particles.Stop();
    EXPECT_EQ(finished, 11);
}

TEST(ScenePropsTest, ARecolouredImageShowsAPrivateCopyUntilItGoes) {
    kiln::HeadlessHost host;
    kiln::GameObject& object = host.GetEngine().CreateGameObject("badge");
    kiln::Image& image = object.AddComponent<kiln::Image>();
    auto texture = std::make_shared<kiln::Texture2D>(4, 4);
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
    EXPECT_NE(image.GetMaterial(), designed);
}

}  // namespace
}  // namespace pitlune
