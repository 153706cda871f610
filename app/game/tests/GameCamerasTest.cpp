// The game's cameras: the two targets at the screen's size and scale, the global texture
// following the active view, the switch between showroom and race with the race camera handed
// over and taken back, remaking the targets on a screen or scale change, the missing-camera and
// failed-target paths, and the one instance kept through scene loads.

#include "app/game/GameCameras.h"

#include "base/Exceptions.h"
#include "engine/Material.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {
namespace {

using CameraState = GameCameras::CameraState;

// Counts the refreshes a camera's post-processing stack is asked for.
struct CountingVolumeStack : kiln::Component, ICameraVolumeStack {
    // Keeps the camera it was given as well as the count, so a test can tell that a stack was
    // refreshed for its own camera and not for another one.
    void UpdateVolumeStack(kiln::Camera& camera) override {
        ++refreshes;
        lastCamera = &camera;
    }
    int refreshes = 0;
    kiln::Camera* lastCamera = nullptr;
};

// Which of the designers' cameras a scene leaves out.
struct Missing {
    // All false means a complete rig; a test sets just the flags of the cameras it wants to leave
    // unset.
    bool showroom = false, mainUI = false, popup = false, ftue = false;
};

// Registers three scenes whose builders run when a scene is loaded. They capture the fixture, so
// what a test stores in missing or quality before Load shapes the rig that comes out, and the
// builders report back through built, showroomVolume and raceCameraInScene.
class GameCamerasTest : public ::testing::Test {
protected:
    GameCamerasTest() {
        // The level is read through the fixture at each call, so changing quality takes effect at
        // the next read. The two empty functions leave the device facts at their defaults.
        GameCameras::SetRenderFacts({.qualityLevel = [this] { return quality; }, .supportsPackedFloatBlending = {}, .linearColorSpace = {}});
        world.Host().SetScreenSize(1080, 2340);
        // Reads missing when the scene is built, not when it is registered.
        world.Scenes().AddToBuild("Main", [this](kiln::Engine& engine) { BuildRig(engine, missing); });
        world.Scenes().AddToBuild("Race", [this](kiln::Engine& engine) {
            raceCameraInScene = &engine.CreateGameObject("RaceCamera").AddComponent<kiln::Camera>();
        });
        // An empty scene: loading it clears away the previous one and adds nothing.
        world.Scenes().AddToBuild("Menu", [](kiln::Engine&) {});
    }
    // The facts are static and hold a lambda pointing at this fixture; leaving them set would let
    // the next reader call into a destroyed object.
    ~GameCamerasTest() override { GameCameras::SetRenderFacts({}); }

    void BuildRig(kiln::Engine& engine, const Missing& leaveOut) {
        kiln::GameObject& root = engine.CreateGameObject("GameCameras");
        root.SetActive(false);  // wakes once the designers' cameras are set
        auto camera = [&](const char* name) -> kiln::Camera& {
            return engine.CreateGameObject(name, &root).AddComponent<kiln::Camera>();
        };
        kiln::Camera& showroomCamera = camera("Showroom");
        kiln::Camera& mainUICamera = camera("MainUI");
        kiln::Camera& popupCamera = camera("Popup");
        kiln::Camera& ftueCamera = camera("Ftue");
        // Sits on the camera's own object, as the race camera's stack does in the hand-over test,
        // so the refresh count belongs to that camera.
        showroomVolume = &showroomCamera.GetGameObject().AddComponent<CountingVolumeStack>();
        GameCameras& made = root.AddComponent<GameCameras>();
        // A left-out camera still exists in the scene; what is missing is the reference to it, as
        // when a designer forgets to fill in a field.
        if (!leaveOut.showroom) made.SetShowroomCamera(&showroomCamera);
        if (!leaveOut.mainUI) made.SetMainUICamera(&mainUICamera);
        if (!leaveOut.popup) made.SetUIPopupCamera(&popupCamera);
        if (!leaveOut.ftue) made.SetUIFtueCamera(&ftueCamera);
        // Recorded before activation, so a rig is counted even if it then removes itself. The
        // pointers are raw: for such a rig use the count and do not follow the entry.
        built.push_back(&made);
        // Activation is what enables the component, so the camera checks and the making of the
        // targets run here, inside BuildRig.
        root.SetActive(true);
    }

    // Loads the main scene and runs a frame before handing out the newest rig, so tests start with
    // the targets already made.
    GameCameras& Load() {
        world.LoadScene("Main");
        world.RunFrame();
        EXPECT_FALSE(built.empty());
        return *built.back();
    }

    kiln::ShaderGlobals& Globals() { return kiln::ShaderGlobals::Of(world.GetEngine()); }
    // Looks the texture up by the game's own property constant, so it returns what a shader using
    // that property would be given.
    std::shared_ptr<kiln::Texture2D> GlobalTexture() { return Globals().GetTexture(GameCameras::kMainCameraTextureProperty); }
    // Keeps errors only, in the order they were logged, so a test can compare the whole list and
    // notice an extra message as well as a missing one.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& entry : world.Messages()) {
            if (entry.type == kiln::LogType::Error) errors.push_back(entry.message);
        }
        return errors;
    }
    // Makes a camera outside the rig, which the game cameras do not know until a state change
    // hands it over.
    kiln::Camera& NewCamera(const char* name) { return world.GetEngine().CreateGameObject(name).AddComponent<kiln::Camera>(); }

    kiln::testing::TestWorld world;
    int32_t quality = 2;
    Missing missing;
    std::vector<GameCameras*> built;
    CountingVolumeStack* showroomVolume = nullptr;
    kiln::Camera* raceCameraInScene = nullptr;
};

TEST_F(GameCamerasTest, EnablingMakesBothTargetsPointsTheGlobalTextureAtTheShowroomAndSilencesTheCameras) {
    GameCameras& cameras = Load();
    ASSERT_TRUE(GameCameras::Exists());
    EXPECT_EQ(GameCameras::Instance(), &cameras);
    EXPECT_TRUE(cameras.IsEnabled());
    EXPECT_EQ(cameras.CurrentCameraState(), CameraState::Showroom);
    EXPECT_EQ(cameras.MainCameraTextureShaderProperty(), kiln::PropertyToID("_MainCameraTexture"));

    const auto& showroom = cameras.ShowroomRenderTexture();
    const auto& race = cameras.RaceRenderTexture();
    ASSERT_TRUE(showroom && race);
    EXPECT_NE(showroom, race);
    for (const auto& target : {showroom, race}) {
        EXPECT_EQ(target->width(), 1080);
        EXPECT_EQ(target->height(), 2340);
        EXPECT_EQ(target->GetDepthBufferBits(), 24);
    }
    // Made in the scene's first frame, whose count the names carry.
    EXPECT_EQ(showroom->GetName().rfind("ShowroomRenderTexture ", 0), 0u);
    EXPECT_EQ(race->GetName().rfind("RaceRenderTexture ", 0), 0u);
    // The prefixes with their trailing space are 22 and 18 characters long; what remains is the
    // frame count, which has to be the same for both targets since they are made together.
    EXPECT_EQ(showroom->GetName().substr(22), race->GetName().substr(18));

    EXPECT_EQ(cameras.WorkshopCamera()->GetTargetTexture(), showroom);
    EXPECT_EQ(cameras.MainUICamera()->GetTargetTexture(), nullptr);  // UI cameras draw on the screen
    EXPECT_EQ(GlobalTexture(), showroom);
    EXPECT_TRUE(Globals().IsKeywordEnabled("MAIN_CAMERA_TEXTURE"));
    // A mask of 0 has no layer bit set. The race camera is not in this list because none is known
    // yet; it gets the same mask when it is handed over.
    for (kiln::Camera* camera : {cameras.WorkshopCamera(), cameras.MainUICamera(), cameras.PopupUICamera(), cameras.FtueUICamera()}) {
        EXPECT_EQ(camera->GetEventMask(), 0u) << camera->GetName();
    }
    EXPECT_EQ(cameras.RaceCamera(), nullptr);
    EXPECT_TRUE(Errors().empty());

    cameras.EnableKeyword("MAIN_CAMERA_TEXTURE", false);
    EXPECT_FALSE(Globals().IsKeywordEnabled("MAIN_CAMERA_TEXTURE"));
}

TEST_F(GameCamerasTest, TargetSizeFollowsScreenAndQualityWithHalvesToEven) {
    GameCameras& cameras = Load();
    struct Case {
        int32_t quality, screenWidth, screenHeight, width, height;
        float scale;
    };
    // Levels 0 and 1 scale by 0.75, levels 2 and 5 by 1. On the phone that is 1080 x 0.75 = 810
    // and 2340 x 0.75 = 1755. The 1086 row tells rounding rules apart, since rounding halves up
    // would give 815, and the 3 by 5 row rules out cutting off the fraction, which would give 3
    // instead of 4.
    const Case cases[] = {
        {1, 1080, 2340, 810, 1755, 0.75f},   // a phone at low quality
        {0, 1080, 2340, 810, 1755, 0.75f},
        {2, 1080, 2340, 1080, 2340, 1.0f},
        {5, 720, 1280, 720, 1280, 1.0f},
        {1, 1082, 1086, 812, 814, 0.75f},    // 811.5 up to 812, 814.5 down to 814
        {1, 3, 5, 2, 4, 0.75f},              // 2.25 and 3.75
    };
    for (const Case& c : cases) {
        // Changed through the fixture's member, which the installed quality function reads on the
        // next enabling.
        quality = c.quality;
        world.Host().SetScreenSize(c.screenWidth, c.screenHeight);
        // The component is already on, so it has to go off first for the next line to count as a
        // new enabling.
        cameras.SetEnabled(false);
        cameras.SetEnabled(true);  // the scale is read again at every enabling
        EXPECT_FLOAT_EQ(cameras.RenderTextureScale(), c.scale) << c.quality;
        ASSERT_TRUE(cameras.ShowroomRenderTexture() && cameras.RaceRenderTexture());
        for (const auto& target : {cameras.ShowroomRenderTexture(), cameras.RaceRenderTexture()}) {
            EXPECT_EQ(target->width(), c.width) << c.screenWidth << "x" << c.screenHeight << " at " << c.quality;
            EXPECT_EQ(target->height(), c.height) << c.screenWidth << "x" << c.screenHeight << " at " << c.quality;
        }
    }
}

TEST_F(GameCamerasTest, PixelFormatFollowsTheDeviceAndTheColourSpace) {
    struct Case {
        bool packedFloat, linear;
        GameCameras::GraphicsFormat format;
    };
    // Packed float wins in either colour space; the colour space decides only between the two
    // 8-bit formats used without it.
    const Case cases[] = {
        {true, true, GameCameras::GraphicsFormat::B10G11R11_UFloatPack32},
        {true, false, GameCameras::GraphicsFormat::B10G11R11_UFloatPack32},
        {false, true, GameCameras::GraphicsFormat::R8G8B8A8_SRGB},
        {false, false, GameCameras::GraphicsFormat::R8G8B8A8_UNorm},
    };
    GameCameras& cameras = Load();
    EXPECT_EQ(cameras.DefaultHDRFormat(), GameCameras::GraphicsFormat::R8G8B8A8_SRGB);  // the defaults
    for (const Case& c : cases) {
        // Replaces the fixture's facts, quality included. The lambdas copy the row, since the
        // functions stay installed after this pass of the loop has ended.
        GameCameras::SetRenderFacts({.qualityLevel = [] { return 2; },
                                     .supportsPackedFloatBlending = [c] { return c.packedFloat; },
                                     .linearColorSpace = [c] { return c.linear; }});
        // Remakes the targets directly, without the disabling and enabling the size test goes
        // through.
        cameras.GenerateRenderTextures();
        EXPECT_EQ(cameras.DefaultHDRFormat(), c.format) << c.packedFloat << c.linear;
        EXPECT_TRUE(cameras.ShowroomRenderTexture());
    }
}

TEST_F(GameCamerasTest, AMissingCameraLogsItsErrorDisablesTheComponentAndMakesNoTargets) {
    struct Case {
        Missing missing;
        std::vector<std::string> errors;
    };
    // One missing camera is enough to refuse. With all four missing, all four errors appear in a
    // fixed order, so the check must go on after the first failure instead of returning.
    const Case cases[] = {
        {{.popup = true}, {"Game - OnEnable - please set a valid UI Popup camera."}},
        {{.showroom = true}, {"Game - OnEnable - please set a valid Showroom camera."}},
        {{.ftue = true}, {"Game - OnEnable - please set a valid UI Ftue camera."}},
        {{true, true, true, true},
         {"Game - OnEnable - please set a valid Showroom camera.", "Game - OnEnable - please set a valid Main UI camera.",
          "Game - OnEnable - please set a valid UI Popup camera.", "Game - OnEnable - please set a valid UI Ftue camera."}},
    };
    for (const Case& c : cases) {
        // Each row gets its own engine, so messages, shader globals and the instance start fresh.
        // The rig is built straight into it without a scene load.
        kiln::testing::TestWorld own;
        kiln::Engine& engine = own.GetEngine();
        missing = c.missing;
        BuildRig(engine, missing);
        GameCameras& cameras = *built.back();
        EXPECT_FALSE(cameras.IsEnabled());
        EXPECT_FALSE(cameras.ShowroomRenderTexture());
        EXPECT_FALSE(cameras.RaceRenderTexture());
        // Asks the row's own engine; the fixture's Globals helper would look at the other world.
        EXPECT_EQ(kiln::ShaderGlobals::Of(engine).GetTexture(GameCameras::kMainCameraTextureProperty), nullptr);
        EXPECT_FALSE(kiln::ShaderGlobals::Of(engine).IsKeywordEnabled("MAIN_CAMERA_TEXTURE"));
        std::vector<std::string> errors;
        for (const auto& entry : own.Messages()) {
            if (entry.type == kiln::LogType::Error) errors.push_back(entry.message);
        }
        EXPECT_EQ(errors, c.errors);
        own.RunFrames(2);  // disabled: no frame work remakes anything
        EXPECT_FALSE(cameras.ShowroomRenderTexture());
        // The rig dies with the row's engine at the end of this pass, so its pointer is dropped
        // here.
        built.clear();
    }
}

TEST_F(GameCamerasTest, RaceCameraIsHandedOverAndTakenBackWithTheGlobalTextureFollowing) {
    GameCameras& cameras = Load();
    kiln::Camera& raceCamera = NewCamera("Race");
    auto& raceVolume = raceCamera.GetGameObject().AddComponent<CountingVolumeStack>();
    // Enabling may already have refreshed the showroom stack, so later checks count from this
    // baseline.
    const int showroomRefreshes = showroomVolume->refreshes;

    cameras.SetGameCameraState(CameraState::Race, &raceCamera);
    EXPECT_EQ(cameras.CurrentCameraState(), CameraState::Race);
    EXPECT_EQ(cameras.RaceCamera(), &raceCamera);
    EXPECT_EQ(raceCamera.GetTargetTexture(), cameras.RaceRenderTexture());
    EXPECT_EQ(raceCamera.GetEventMask(), 0u);
    EXPECT_TRUE(raceCamera.IsEnabled());
    EXPECT_FALSE(cameras.WorkshopCamera()->IsEnabled());
    EXPECT_EQ(GlobalTexture(), cameras.RaceRenderTexture());
    // One switch refreshes both stacks once, including that of the camera being turned off.
    EXPECT_EQ(showroomVolume->refreshes, showroomRefreshes + 1);
    EXPECT_EQ(raceVolume.refreshes, 1);
    EXPECT_EQ(raceVolume.lastCamera, &raceCamera);

    // The race finish switches back without a camera: the race camera stays known but off.
    cameras.SetGameCameraState(CameraState::Showroom, nullptr);
    EXPECT_EQ(cameras.RaceCamera(), &raceCamera);
    EXPECT_FALSE(raceCamera.IsEnabled());
    EXPECT_TRUE(cameras.WorkshopCamera()->IsEnabled());
    EXPECT_EQ(cameras.WorkshopCamera()->GetTargetTexture(), cameras.ShowroomRenderTexture());
    EXPECT_EQ(GlobalTexture(), cameras.ShowroomRenderTexture());
    EXPECT_TRUE(Globals().IsKeywordEnabled("MAIN_CAMERA_TEXTURE"));

    cameras.UpdateVolumeStack();
    // The three refreshes are the switch to the race, the switch back and the explicit call. The
    // last two reach the race camera although it is off.
    EXPECT_EQ(raceVolume.refreshes, 3);
    EXPECT_EQ(showroomVolume->refreshes, showroomRefreshes + 3);

    // Back to the race with the camera already known.
    cameras.SetGameCameraState(CameraState::Race);
    EXPECT_TRUE(raceCamera.IsEnabled());
    EXPECT_EQ(GlobalTexture(), cameras.RaceRenderTexture());
}

TEST_F(GameCamerasTest, RaceStateWithoutARaceCameraStillPointsAtTheRaceTarget) {
    GameCameras& cameras = Load();
    // With no race camera given or known the state still changes: the showroom camera goes off and
    // the global texture names the race target, which nothing here draws into.
    cameras.SetGameCameraState(CameraState::Race, nullptr);
    EXPECT_FALSE(cameras.WorkshopCamera()->IsEnabled());
    EXPECT_EQ(cameras.RaceCamera(), nullptr);
    EXPECT_EQ(GlobalTexture(), cameras.RaceRenderTexture());
    ASSERT_TRUE(cameras.RaceRenderTexture());
}

TEST_F(GameCamerasTest, ANewRaceCameraReplacesTheOldOneWhichLetsGoOfTheRaceTarget) {
    GameCameras& cameras = Load();
    kiln::Camera& qualifying = NewCamera("Qualifying");
    kiln::Camera& race = NewCamera("Race");
    cameras.SetGameCameraState(CameraState::Race, &qualifying);
    cameras.SetGameCameraState(CameraState::Race, &race);
    EXPECT_EQ(cameras.RaceCamera(), &race);
    EXPECT_EQ(race.GetTargetTexture(), cameras.RaceRenderTexture());
    // The old camera has to let go, or two enabled cameras would draw into the same target.
    EXPECT_EQ(qualifying.GetTargetTexture(), nullptr);
    // Handing the same camera again keeps it.
    cameras.SetGameCameraState(CameraState::Race, &race);
    // Old and new camera are the same here, so releasing the old one must not strip the target
    // from the one that stays.
    EXPECT_EQ(race.GetTargetTexture(), cameras.RaceRenderTexture());
}

TEST_F(GameCamerasTest, AScreenSizeChangeRemakesBothTargetsAtTheNewSizeAndLetsTheOldOnesGo) {
    // Set before Load, so the first enabling already works at a scale of 0.75.
    quality = 1;
    GameCameras& cameras = Load();
    kiln::Camera& race = NewCamera("Race");
    cameras.SetGameCameraState(CameraState::Race, &race);
    // Weak pointers watch the old targets without keeping them alive, so expiry later proves that
    // no camera, shader global or member still holds one.
    std::weak_ptr<kiln::RenderTexture> oldShowroom = cameras.ShowroomRenderTexture();
    std::weak_ptr<kiln::RenderTexture> oldRace = cameras.RaceRenderTexture();

    world.RunFrames(3);  // no change: nothing is remade
    // The same object, not just one of the same size: a frame without a size change must not
    // remake the target.
    EXPECT_EQ(cameras.ShowroomRenderTexture(), oldShowroom.lock());
    EXPECT_EQ(cameras.RaceRenderTexture(), oldRace.lock());

    world.Host().SetScreenSize(2340, 1080);
    // One frame is enough for the new size to be noticed. At 0.75 the turned screen gives 2340 x
    // 0.75 = 1755 wide and 1080 x 0.75 = 810 high.
    world.RunFrame();
    EXPECT_TRUE(oldShowroom.expired());
    EXPECT_TRUE(oldRace.expired());
    ASSERT_TRUE(cameras.ShowroomRenderTexture() && cameras.RaceRenderTexture());
    EXPECT_EQ(cameras.ShowroomRenderTexture()->width(), 1755);
    EXPECT_EQ(cameras.RaceRenderTexture()->height(), 810);
    EXPECT_EQ(cameras.WorkshopCamera()->GetTargetTexture(), cameras.ShowroomRenderTexture());
    EXPECT_EQ(race.GetTargetTexture(), cameras.RaceRenderTexture());
    EXPECT_EQ(GlobalTexture(), cameras.RaceRenderTexture());  // still the race view

    // A scale change remakes them at once; the same scale again changes nothing.
    oldShowroom = cameras.ShowroomRenderTexture();
    cameras.SetRenderTextureScale(0.5f);
    // No frame has run since the scale was set, so the setter itself does the remaking: 2340 x 0.5
    // = 1170 and 1080 x 0.5 = 540.
    EXPECT_TRUE(oldShowroom.expired());
    EXPECT_EQ(cameras.ShowroomRenderTexture()->width(), 1170);
    EXPECT_EQ(cameras.RaceRenderTexture()->height(), 540);
    EXPECT_EQ(GlobalTexture(), cameras.RaceRenderTexture());
    oldShowroom = cameras.ShowroomRenderTexture();
    cameras.SetRenderTextureScale(0.5f);
    EXPECT_EQ(cameras.ShowroomRenderTexture(), oldShowroom.lock());

    // A scale has to be finite and above zero. NaN gets its own entry because every ordered
    // comparison with it is false, so a plain check for zero or less would let it through.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_THROW(cameras.SetRenderTextureScale(bad), base::ArgumentOutOfRangeException) << bad;
    }
    // A refused scale changes nothing: the old value and the same target object are still in place
    // after four exceptions.
    EXPECT_FLOAT_EQ(cameras.RenderTextureScale(), 0.5f);
    EXPECT_EQ(cameras.ShowroomRenderTexture(), oldShowroom.lock());
}

TEST_F(GameCamerasTest, TargetsThatCannotBeMadeLogDisableAndLeaveNoTargetBehind) {
    GameCameras& cameras = Load();
    kiln::Camera& race = NewCamera("Race");
    cameras.SetGameCameraState(CameraState::Race, &race);
    std::weak_ptr<kiln::RenderTexture> oldRace = cameras.RaceRenderTexture();
    // Drops what loading logged, so the error list below holds the failure alone.
    world.ClearMessages();

    world.Host().SetScreenSize(9000, 100);  // wider than a target can be
    world.RunFrame();
    // Exactly one error, although two targets were wanted.
    EXPECT_EQ(Errors(), std::vector<std::string>{"GameCameras:GenerateRenderTextures - could not create render textures."});
    EXPECT_FALSE(cameras.IsEnabled());
    EXPECT_FALSE(cameras.ShowroomRenderTexture());
    EXPECT_FALSE(cameras.RaceRenderTexture());
    // Nothing may keep pointing at a dead or half-made view: the members, the shader global and
    // both cameras all let go, and the weak pointer shows that no hidden holder is left.
    EXPECT_TRUE(oldRace.expired());
    EXPECT_EQ(GlobalTexture(), nullptr);
    EXPECT_EQ(cameras.WorkshopCamera()->GetTargetTexture(), nullptr);
    EXPECT_EQ(race.GetTargetTexture(), nullptr);

    // Enabled again on a screen that fits, it recovers.
    world.Host().SetScreenSize(1080, 2340);
    // The state and the race camera outlive the failure, so enabling alone brings the race view
    // back without another hand-over.
    cameras.SetEnabled(true);
    ASSERT_TRUE(cameras.RaceRenderTexture());
    EXPECT_EQ(race.GetTargetTexture(), cameras.RaceRenderTexture());
    EXPECT_EQ(GlobalTexture(), cameras.RaceRenderTexture());
}

TEST_F(GameCamerasTest, TheInstanceSurvivesSceneLoadsAndASecondOneRemovesItself) {
    GameCameras& cameras = Load();
    const auto showroom = cameras.ShowroomRenderTexture();
    // The object has left the scene that built it for the engine's kept scene, which is why later
    // loads do not destroy it.
    EXPECT_EQ(cameras.GetGameObject().GetScene().name, kiln::SceneManager::kKeptSceneName);

    // A race scene hands its camera over; loading the next scene destroys that camera.
    world.LoadScene("Race");
    world.RunFrame();
    ASSERT_TRUE(GameCameras::Exists());
    ASSERT_NE(raceCameraInScene, nullptr);
    cameras.SetGameCameraState(CameraState::Race, raceCameraInScene);
    EXPECT_EQ(cameras.RaceCamera(), raceCameraInScene);
    world.LoadScene("Menu");
    world.RunFrame();
    ASSERT_TRUE(GameCameras::Exists());
    EXPECT_EQ(GameCameras::Instance(), &cameras);
    // The camera died with its scene. The getter has to notice that and answer null;
    // raceCameraInScene itself now dangles and is not used again.
    EXPECT_EQ(cameras.RaceCamera(), nullptr);
    // This switch would normally turn the race camera off, so it also checks that a destroyed one
    // is left alone.
    cameras.SetGameCameraState(CameraState::Showroom);
    EXPECT_TRUE(cameras.WorkshopCamera()->IsEnabled());
    EXPECT_EQ(GlobalTexture(), showroom);

    // The main scene again (as after a restart): its new rig removes itself.
    world.ClearMessages();
    world.LoadScene("Main");
    world.RunFrames(2);
    // Two rigs were built but one component is found, so the second did wake and then went away.
    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(GameCameras::Instance(), &cameras);
    EXPECT_EQ(world.GetEngine().FindObjectsOfType<GameCameras>().size(), 1u);
    // The extra rig must not leave its own targets behind as the global texture, nor clear the
    // first rig's on its way out.
    EXPECT_EQ(cameras.ShowroomRenderTexture(), showroom);
    EXPECT_EQ(GlobalTexture(), showroom);
    EXPECT_TRUE(cameras.IsEnabled());
    EXPECT_TRUE(Errors().empty());

    // Destroyed, the instance is gone and the global texture names no dead view.
    kiln::DestroyImmediate(&cameras.GetGameObject());
    EXPECT_FALSE(GameCameras::Exists());
    EXPECT_EQ(GameCameras::Instance(), nullptr);
    EXPECT_EQ(GlobalTexture(), nullptr);
}

TEST_F(GameCamerasTest, ACopyOfATemplateRigUsesItsOwnCameras) {
    kiln::Engine& engine = world.GetEngine();
    // Rigged as a template, so the original gets its cameras but is not enabled and makes no
    // targets; that happens on the copy.
    kiln::GameObject& rig = engine.CreateTemplate("GameCamerasRig");
    auto camera = [&](const char* name) -> kiln::Camera& {
        return engine.CreateGameObject(name, &rig).AddComponent<kiln::Camera>();
    };
    GameCameras& original = rig.AddComponent<GameCameras>();
    original.SetShowroomCamera(&camera("Showroom"));
    original.SetMainUICamera(&camera("MainUI"));
    original.SetUIPopupCamera(&camera("Popup"));
    original.SetUIFtueCamera(&camera("Ftue"));

    GameCameras& copy = engine.Instantiate(original);
    EXPECT_EQ(GameCameras::Instance(), &copy);
    ASSERT_NE(copy.WorkshopCamera(), nullptr);
    EXPECT_NE(copy.WorkshopCamera(), original.WorkshopCamera());
    // Instantiating has to turn references inside the rig into references to the copied children.
    // Had the copy kept the originals, it would render through the template's cameras.
    EXPECT_EQ(&copy.WorkshopCamera()->GetGameObject().GetTransform().GetParent()->GetGameObject(), &copy.GetGameObject());
    EXPECT_EQ(copy.WorkshopCamera()->GetTargetTexture(), copy.ShowroomRenderTexture());
    EXPECT_EQ(original.WorkshopCamera()->GetTargetTexture(), nullptr);
    EXPECT_FALSE(original.ShowroomRenderTexture());
}

TEST_F(GameCamerasTest, AnInstanceOfAnEarlierEngineDoesNotCount) {
    // The check also holds when this test runs alone. After the others, it shows that the static
    // instance is not reported once its engine has gone.
    EXPECT_FALSE(GameCameras::Exists());  // every earlier test's world is gone
    GameCameras& cameras = Load();
    EXPECT_EQ(GameCameras::Instance(), &cameras);
}

}  // namespace
}  // namespace pitlune
