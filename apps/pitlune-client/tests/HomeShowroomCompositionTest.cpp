// The showroom's picture in the booted program: the game cameras draw the showroom camera into
// their showroom texture, and each stage's stand-in shows in it exactly while the showroom shows
// that stage. A picture per stage (home, the spinner's, none in the store) is written as a PNG
// and read back cell by cell.

#include "app/game/Game.h"
#include "app/game/GameCameras.h"
#include "apps/pitlune-client/ClientRun.h"
#include "features/home/module/HomeShowroom.h"
#include "engine/HeadlessHost.h"
#include "engine/ui/Png.h"
#include "engine/ui/RenderTexture.h"
#include "features/home/showroom/ShowroomScene.h"
#include "ui/core/QuarnScreenBase.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

struct HscStage {
    ScreenNames screen = ScreenNames::None;
    ShowroomState state = ShowroomState::Other;
    std::string file, error;
    std::vector<ShowroomObject> shown;   // the stages' objects the showroom shows
    std::vector<ShowroomObject> lit;     // the cells of the picture in their stand-in's colour
    std::vector<ShowroomObject> cleared;  // the cells of the picture in the clear colour
    bool textureIsCameraTarget = false;
};

bool HscNear(kiln::Color32 seen, kiln::Color expected) {
    const kiln::Color32 want = kiln::ToColor32(expected);
    return std::abs(seen.r - want.r) <= 2 && std::abs(seen.g - want.g) <= 2 && std::abs(seen.b - want.b) <= 2;
}

TEST(HomeShowroomCompositionTest, EachStagesPictureIsAPngShowingExactlyTheShownStagesStandIns) {
    std::unique_ptr<EmbeddedBackend> fixture = StartEmbeddedFixture({});
    const std::filesystem::path data = std::filesystem::temp_directory_path() / ("pitlune-client-showroom-png-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::vector<HscStage> stages(3);
    stages[0].screen = ScreenNames::HomeScreen;
    stages[1].screen = ScreenNames::SpinnerScreen;
    stages[2].screen = ScreenNames::StoreScreen;
    bool reached = false;
    ProgramOptions options;
    options.client.dataFolder = (data / "client").string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.virtualTransferPacing = 1.0;
    ClientPlatform platform(fixture->BaseUrl(), options);
    ClientParties parties = platform.Parties(fixture->BaseUrl(), fixture->CaFile());
    parties.clock = kiln::ClockMode::Virtual;
    parties.playAtFirstScreen = [&](kiln::HeadlessHost& host) {
        reached = true;
        std::filesystem::create_directories(data);
        for (HscStage& stage : stages) {
            QuarnScreenManager::GoToScreen(stage.screen);
            host.RunFrames(20, 30.0);
            GameShowroom* showroom = GameShowroomOfGame();
            if (showroom == nullptr || showroom->Get() == nullptr) {
                stage.error = "no showroom";
                continue;
            }
            stage.state = showroom->Get()->State();
            kiln::Camera* camera = showroom->Scene()->m_showroomCamera.Get();
            const std::shared_ptr<kiln::RenderTexture>& picture = showroom->Picture();
            stage.textureIsCameraTarget = picture && camera != nullptr && camera->GetTargetTexture() == picture;
            if (!picture || camera == nullptr || !showroom->DrawShowroom()) {
                stage.error = "no picture";
                continue;
            }
            stage.file = (data / (std::string(UIEnumName(stage.screen)) + ".png")).string();
            if (!kiln::WritePng(picture->ToImage(), stage.file, &stage.error)) continue;
            const std::optional<kiln::CaptureImage> read = kiln::ReadPng(stage.file, &stage.error);
            if (!read) continue;
            for (int32_t i = 0; i < static_cast<int32_t>(ShowroomObject::Count); ++i) {
                const auto object = static_cast<ShowroomObject>(i);
                if (showroom->Scene()->IsShown(object) && showroom->Scene()->IsActive()) stage.shown.push_back(object);
                // The cell's centre as the camera sees it in its target's pixels (the picture's rows
                // run from the top).
                const kiln::Vector3 point = camera->WorldToScreenPoint(ShowroomStandInPosition(object));
                const auto x = static_cast<int32_t>(point.x);
                const auto y = read->height - 1 - static_cast<int32_t>(point.y);
                if (x < 0 || y < 0 || x >= read->width || y >= read->height) continue;
                const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(read->width) + static_cast<std::size_t>(x)) * 4;
                const kiln::Color32 seen{read->rgba[at], read->rgba[at + 1], read->rgba[at + 2], read->rgba[at + 3]};
                if (HscNear(seen, ShowroomStandInColour(object))) stage.lit.push_back(object);
                if (HscNear(seen, GameShowroom::k_showroomClearColour)) stage.cleared.push_back(object);
            }
        }
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunComposedClient(options.client, parties, out, err);
    fixture->ReleaseHeld();
    std::filesystem::remove_all(data);
    ASSERT_TRUE(reached) << out.str() << err.str();
    EXPECT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    const auto has = [](const std::vector<ShowroomObject>& list, ShowroomObject object) {
        return std::find(list.begin(), list.end(), object) != list.end();
    };
    for (const HscStage& stage : stages) {
        const std::string name(UIEnumName(stage.screen));
        ASSERT_EQ(stage.error, "") << name;
        EXPECT_TRUE(stage.textureIsCameraTarget) << name;
        // Every cell is either its stand-in's colour (exactly the shown stages) or the clear colour.
        EXPECT_EQ(stage.lit, stage.shown) << name;
        EXPECT_EQ(stage.lit.size() + stage.cleared.size(), static_cast<std::size_t>(ShowroomObject::Count)) << name;
    }
    EXPECT_EQ(stages[0].state, ShowroomState::Home);
    EXPECT_TRUE(has(stages[0].lit, ShowroomObject::HomeBackground));
    EXPECT_FALSE(has(stages[0].lit, ShowroomObject::SpinnerGroup));
    EXPECT_EQ(stages[1].state, ShowroomState::Spinner);
    EXPECT_TRUE(has(stages[1].lit, ShowroomObject::SpinnerGroup));
    EXPECT_FALSE(has(stages[1].lit, ShowroomObject::HomeBackground));
    // No stage in the store: the picture is cleared.
    EXPECT_TRUE(stages[2].lit.empty());
}

}  // namespace
}  // namespace pitlune::client
