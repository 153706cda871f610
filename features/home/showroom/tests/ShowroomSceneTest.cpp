// The showroom over its scene component on the headless host: the stages switch the designer's
// objects and cameras, the tall-screen lens reaches the stage cameras at the screen's size, the
// home timeline runs on the frame clock and resumes where it was left, and the spinner's rings,
// smoke and trails and the race results cars' materials follow the stage operations.
#include "features/home/showroom/ShowroomScene.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/testing/TestWorld.h"
#include "features/home/showroom/Showroom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {
namespace {

// A real scene component in a test world with a real showroom on top. The hooks and services
// capture this, so a rig has to stay where it was built. The showroom is declared after the world
// and is therefore destroyed before the scene it refers to.
struct SceneRig {
    kiln::testing::TestWorld world;
    ShowroomScene* scene = nullptr;
    // Stays empty in these tests, so closing a popup finds no screen whose stage it could hand the
    // scene to.
    std::optional<ScreenNames> current;
    std::shared_ptr<kiln::Material> playerLivery = std::make_shared<kiln::Material>("Car/Player");
    std::shared_ptr<kiln::Material> rivalLivery = std::make_shared<kiln::Material>("Car/Rival");
    std::unique_ptr<Showroom> showroom;
    int carPictures = 0;

    explicit SceneRig(int width, int height) {
        // The size has to be set before a stage is entered, because the tall-screen lens is worked
        // out from it on entry.
        world.Host().SetScreenSize(width, height);
        kiln::Engine& engine = world.GetEngine();
        kiln::GameObject& root = engine.CreateGameObject("Showroom");
        scene = &root.AddComponent<ShowroomScene>();
        // Fills each object slot, indexed by the enum value, so that a stage can switch any part
        // without meeting a null pointer. Shown() reads the same slots back.
        for (size_t i = 0; i < scene->m_objects.size(); ++i) {
            scene->m_objects[i] = &engine.CreateGameObject("part " + std::to_string(i), &root);
        }
        scene->m_showroomCamera = &engine.CreateGameObject("ShowroomCamera", &root).AddComponent<kiln::Camera>();
        // The popup cameras sit on the very objects that their stages show and hide, so the lens
        // and the switching act on the same part.
        scene->m_crateOpenPopupCamera =
            &scene->m_objects[static_cast<size_t>(ShowroomObject::CrateOpenCameras)]->AddComponent<kiln::Camera>();
        scene->m_maxAssetTradePopupCamera =
            &scene->m_objects[static_cast<size_t>(ShowroomObject::TradeCameras)]->AddComponent<kiln::Camera>();
        scene->m_homeScreenCamerasDirector = std::make_shared<kiln::TimelinePlayer>("HomeCameras");
        // Not zero, so that a timeline set back to its initial time can be told from one that
        // merely stopped at zero.
        scene->m_timelineInitialTime = 0.25;
        scene->m_raceResultsCarWinner = std::make_shared<kiln::MeshRenderer>("Winner");
        scene->m_raceResultsCarLoser = std::make_shared<kiln::MeshRenderer>("Loser");
        scene->m_spinnerTyreSmokeParticles = std::make_shared<kiln::TimelinePlayer>("Smoke");
        for (int i = 0; i < 2; ++i) {
            scene->m_spinnerRingsToRotate.push_back(&engine.CreateGameObject("Ring", &root));
        }
        scene->m_spinnerRingsToRotate.push_back(nullptr);  // a missing entry is skipped
        scene->hooks.renderCar = [this] { ++carPictures; };
        // Answers with the rival's material for every value but Player, None included. The null
        // material expected after the race results stage therefore has to come from the scene, not
        // from this hook.
        scene->hooks.liveryMaterial = [this](ShowroomLivery livery) {
            return livery == ShowroomLivery::Player ? playerLivery : rivalLivery;
        };
        Showroom::Services services;
        services.currentScreen = [this] { return current; };
        // A lost race, which puts the rival's livery on the winner's car in the race results test.
        services.playerWonRace = [] { return std::optional<bool>(false); };
        services.qualityLevel = [] { return 1; };
        showroom = std::make_unique<Showroom>(*scene, services, true);
    }

    bool Shown(ShowroomObject object) const {
        return scene->m_objects[static_cast<size_t>(object)]->IsActiveSelf();
    }
};

TEST(ShowroomScene, StagesSwitchTheDesignersObjectsAndCameras) {
    SceneRig rig(1080, 1920);
    EXPECT_FALSE(rig.scene->GetGameObject().IsActiveSelf());
    struct Case {
        std::function<void(Showroom&)> enter;
        ShowroomObject group, cameras;
        bool car;
    };
    const Case cases[] = {
        {[](Showroom& s) { s.ToggleShowroomByScreen(ScreenNames::HomeScreen, true); }, ShowroomObject::HomeBackground,
         ShowroomObject::HomeCameras, true},
        {[](Showroom& s) { s.EnableLiveriesShowroom(true); }, ShowroomObject::LiveriesBackground,
         ShowroomObject::LiveriesCameras, true},
        {[](Showroom& s) { s.EnableSpinnerShowroom(true); }, ShowroomObject::SpinnerGroup, ShowroomObject::SpinnerCameras,
         false},
        {[](Showroom& s) { s.EnableMaxTradeInShowroom(true); }, ShowroomObject::TradeGroup, ShowroomObject::TradeCameras,
         false},
    };
    // The group and the cameras of all four stages in the table. Checking the whole list after
    // each entry shows both that the new pair is on and that the previous stage's pair went off.
    const std::vector<ShowroomObject> stageObjects{
        ShowroomObject::HomeBackground, ShowroomObject::LiveriesBackground, ShowroomObject::SpinnerGroup,
        ShowroomObject::TradeGroup,     ShowroomObject::HomeCameras,        ShowroomObject::LiveriesCameras,
        ShowroomObject::SpinnerCameras, ShowroomObject::TradeCameras};
    // The cases share one rig on purpose: each stage is entered from the one before it, with the
    // scene already active after the first.
    for (const Case& c : cases) {
        c.enter(*rig.showroom);
        EXPECT_TRUE(rig.scene->GetGameObject().IsActiveSelf());
        for (ShowroomObject object : stageObjects) {
            EXPECT_EQ(rig.Shown(object), object == c.group || object == c.cameras) << static_cast<int>(object);
        }
        EXPECT_EQ(rig.Shown(ShowroomObject::Car), c.car);
    }
    // The first activation took the car's picture; the later stages found the scene active.
    EXPECT_EQ(rig.carPictures, 1);
}

TEST(ShowroomScene, TallScreenLensReachesTheStageCameras) {
    struct Case {
        int width, height;
        float fov;  // the cameras' value after the stage was entered (60: the designer's)
    };
    // 2400 / 1080 is 2.222, and times 29.556 that gives about 65.68 degrees. 1920 / 1080 is 1.778,
    // which is not tall enough, so the camera keeps its 60.
    for (const Case& c : {Case{1080, 2400, 2400.0f / 1080.0f * 29.556f}, Case{1080, 1920, 60.0f}}) {
        SCOPED_TRACE(c.height);
        SceneRig rig(c.width, c.height);
        rig.showroom->EnableCrateOpenShowroom({});
        EXPECT_NEAR(rig.scene->m_crateOpenPopupCamera->GetFieldOfView(), c.fov, 1e-3f);
        rig.showroom->DisableCrateOpenShowroom();
        rig.showroom->EnableMaxTradeInShowroom(true);
        EXPECT_NEAR(rig.scene->m_maxAssetTradePopupCamera->GetFieldOfView(), c.fov, 1e-3f);
    }
}

TEST(ShowroomScene, HomeTimelineRunsOnTheFrameClockAndResumesWhereItWasLeft) {
    SceneRig rig(1080, 1920);
    rig.showroom->ToggleShowroomByScreen(ScreenNames::HomeScreen, true);
    EXPECT_TRUE(rig.scene->m_homeScreenCamerasDirector->IsPlaying());
    // The timeline starts at 0.25, so one second later it stands near 1.25. The tolerance of 0.05
    // leaves room for about one frame of 1/30 second.
    rig.world.RunFrames(30);  // one second
    const double left = rig.scene->TimelineTime();
    EXPECT_NEAR(left, 1.25, 0.05);
    rig.showroom->ToggleShowroomByScreen(ScreenNames::StoreScreen, true);
    EXPECT_FALSE(rig.scene->GetGameObject().IsActiveSelf());
    // Had the timeline kept running, these frames would have taken it to about 2.25 instead of the
    // remembered value.
    rig.world.RunFrames(30);  // the inactive showroom's timeline does not run
    rig.showroom->ToggleShowroomByScreen(ScreenNames::HomeScreen, false);
    EXPECT_DOUBLE_EQ(rig.scene->TimelineTime(), left);
    // The start of the race screen's entrance is enough to rewind the timeline to its initial
    // 0.25.
    rig.showroom->ToggleShowroomByScreen(ScreenNames::RaceScreen, false);
    EXPECT_DOUBLE_EQ(rig.scene->TimelineTime(), 0.25);
}

TEST(ShowroomScene, SpinnerAndRaceResultsPiecesFollowTheStageOperations) {
    SceneRig rig(1080, 1920);
    rig.showroom->EnableSpinnerShowroom(true);
    EXPECT_EQ(rig.scene->m_spinnerSkidmarkTrailRenderers[0].clears, 1);
    // Twelve segments share a full turn, 30 degrees each, so segment 3 turns the rings to 3 * 30 =
    // 90. The loop checks the two real rings and leaves out the null entry.
    rig.showroom->PlaySpinnerFinishEffects(3);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(rig.scene->m_spinnerRingsToRotate[i]->GetTransform().GetLocalEulerAngles().y, 90.0f, 1e-3f);
    }
    // UpdateSpinner moves nothing unless the car's animation is playing, so the slot needs an
    // animator before the first update. It goes on the spinner group, which the stage has already
    // shown.
    rig.scene->m_animators[static_cast<size_t>(ShowroomAnimator::SpinnerCar)] =
        &rig.scene->m_objects[static_cast<size_t>(ShowroomObject::SpinnerGroup)]->AddComponent<QuarnAnimatedUI>();
    // The fraction 0.99 of a turn times 12 is 11.88, which falls in segment 11, the last one.
    rig.showroom->UpdateSpinner(2.99f, true, true, true);
    EXPECT_EQ(rig.showroom->SpinnerSegment(), 11);
    EXPECT_TRUE(rig.scene->m_spinnerTyreSmokeParticles->IsPlaying());
    EXPECT_TRUE(rig.scene->m_spinnerSkidmarkTrailRenderers[1].emitting);
    rig.showroom->UpdateSpinner(3.0f, false, true, false);
    EXPECT_FALSE(rig.scene->m_spinnerTyreSmokeParticles->IsPlaying());

    // The rival won: the rival's livery on the winner's car, the player's on the loser's, both
    // without turning wheels; any other stage takes them off.
    rig.playerLivery->EnableKeyword("WHEEL_ROTATION");
    // The keyword was switched on just before this call, so finding it off afterwards shows that
    // the stage removed it.
    rig.showroom->EnableRaceResultsShowroom();
    EXPECT_EQ(rig.scene->m_raceResultsCarWinner->GetMaterial(), rig.rivalLivery);
    EXPECT_EQ(rig.scene->m_raceResultsCarLoser->GetMaterial(), rig.playerLivery);
    EXPECT_FALSE(rig.playerLivery->IsKeywordEnabled("WHEEL_ROTATION"));
    EXPECT_TRUE(rig.Shown(ShowroomObject::RaceResultsLoserGroup));
    rig.showroom->ToggleShowroomByScreen(ScreenNames::HomeScreen, true);
    EXPECT_EQ(rig.scene->m_raceResultsCarWinner->GetMaterial(), nullptr);
}

}  // namespace
}  // namespace pitlune
