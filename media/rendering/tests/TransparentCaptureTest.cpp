// Transparent captures: opacity recovered from renders on black and on white, and the PNG file
// written whole or not at all, its failures logged.

#include "media/rendering/TransparentCapture.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RenderTexture.h"
#include "engine/ui/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <unistd.h>

namespace pitlune {
namespace {

// Checks transparent captures from the arithmetic up to a rendered scene. A pixel seen on black
// and on white yields its opacity and colour, Combine applies this to whole images, SavePng writes
// the result, and TakeScreenShot runs the complete path from a camera to a named file. Saving can
// be handed to a job runner, so a successful return may come before the file exists. The scene
// test reads the file back and compares it with the returned image.
TEST(TransparentCaptureTest, OpacityAndColourFromTheTwoBackgrounds) {
    struct Row {
        const char* name;
        kiln::Color onBlack, onWhite;
        TransparentPixel expected;
    };
    // Opacity is 1 - (onWhite - onBlack), and colour is onBlack divided by opacity. For the
    // half-covered red, 1 - (1 - 0.5) = 0.5 and 0.5 / 0.5 = 1. With zero opacity there is nothing
    // to divide by, so the expected colour is zero.
    const Row rows[] = {
        {"half-covered red", {0.5f, 0, 0, 1}, {1, 0.5f, 0.5f, 1}, {1, 0, 0, 0.5f}},
        {"opaque", {0.2f, 0.4f, 0.6f, 1}, {0.2f, 0.4f, 0.6f, 1}, {0.2f, 0.4f, 0.6f, 1}},
        {"fully transparent", {0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}},
        {"brighter on black (noise): alpha clamped", {1, 0.5f, 0, 1}, {0, 0.5f, 0, 1}, {1, 0.5f, 0, 1}},
        {"darker on black than transparent", {0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        const TransparentPixel got = TransparentCapture::Recover(row.onBlack, row.onWhite);
        EXPECT_NEAR(got.a, row.expected.a, 1e-6f) << row.name;
        EXPECT_NEAR(got.r, row.expected.r, 1e-6f) << row.name;
        EXPECT_NEAR(got.g, row.expected.g, 1e-6f) << row.name;
        EXPECT_NEAR(got.b, row.expected.b, 1e-6f) << row.name;
    }
    // Colour above white after the division (red brighter than its coverage) stays in range.
    EXPECT_LE(TransparentCapture::Recover({0.9f, 0, 0, 1}, {1.5f, 1, 1, 1}).r, 1.0f);
}

TEST(TransparentCaptureTest, CombinedPicturesAreSavedWholeAndFailuresAreLogged) {
    kiln::testing::TestWorld world;
    // The first pixel's red differs by 127 between the backgrounds, giving an opacity of 128,
    // while green and blue differ by 128, giving 127; hence the tolerance of 1 below. The second
    // pixel is identical on both, so it is opaque and keeps its colour.
    const kiln::CaptureImage black{2, 1, {128, 0, 0, 255, 10, 20, 30, 255}};
    const kiln::CaptureImage white{2, 1, {255, 128, 128, 255, 10, 20, 30, 255}};
    const kiln::CaptureImage result = TransparentCapture::Combine(black, white);
    ASSERT_EQ(result.width, 2);
    EXPECT_EQ(result.At(0, 0).r, 255);
    EXPECT_NEAR(result.At(0, 0).a, 128, 1);
    EXPECT_EQ(result.At(1, 0).a, 255);
    EXPECT_EQ(result.At(1, 0).g, 20);
    // Pictures of different sizes have no matching pixels, and the answer is an empty image.
    EXPECT_TRUE(TransparentCapture::Combine(black, kiln::CaptureImage{1, 1, {0, 0, 0, 255}}).rgba.empty());

    const std::filesystem::path file = world.DataFolder() / "LiverySprites" / "capture.png";
    std::vector<std::function<void()>> queued;
    // The runner only stores the job here, so the test decides when the write happens. True means
    // the job was accepted.
    ASSERT_TRUE(TransparentCapture::SavePng(result, file, world.GetEngine().GetLog(),
                                            [&](std::function<void()> job) { queued.push_back(std::move(job)); }));
    EXPECT_FALSE(std::filesystem::exists(file));  // not yet: the worker has not run
    for (auto& job : queued) job();
    const std::optional<kiln::CaptureImage> back = kiln::ReadPng(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->rgba, result.rgba);

    // A directory already holding the name makes the write fail. With no runner passed, the
    // failure is known by the time SavePng returns.
    std::filesystem::create_directories(world.DataFolder() / "taken.png");  // a folder where the file should go
    EXPECT_FALSE(TransparentCapture::SavePng(result, world.DataFolder() / "taken.png", world.GetEngine().GetLog()));
    ASSERT_FALSE(world.Messages().empty());
    // The last message is read before the next SavePng call, so it belongs to the failed write.
    EXPECT_EQ(world.Messages().back().type, kiln::LogType::Error);
    EXPECT_NE(world.Messages().back().message.find("Screenshot not saved to"), std::string::npos);
    // An empty image is refused before the existing file is replaced.
    EXPECT_FALSE(TransparentCapture::SavePng(kiln::CaptureImage{}, file, world.GetEngine().GetLog()));
    EXPECT_TRUE(kiln::ReadPng(file).has_value());  // the earlier file is untouched
}

}  // namespace
}  // namespace pitlune

namespace pitlune {
namespace {

// A camera's view of the capture's layer: a half-transparent red board in it comes back red at
// half opacity, the opaque blue board beside it (not in the layer) not at all, the background
// clear; the file is named from the local time and written.
TEST(TransparentCaptureTest, ACamerasViewOfTheLayerComesBackWithItsOpacity) {
    kiln::testing::TestWorld world;
    kiln::Engine& engine = world.GetEngine();
    kiln::GameObject& eye = engine.CreateGameObject("livery camera");
    kiln::Camera& camera = eye.AddComponent<kiln::Camera>();
    camera.SetOrthographic(false);
    camera.SetFieldOfView(60.0f);
    eye.GetTransform().SetPosition({0.0f, 0.0f, -10.0f});
    // Builds a world-space canvas of 300 units scaled by 0.01, so each board is 3 world units
    // wide. Centred at x = -2 and x = 2, they leave a gap of 1 between them and cannot cover each
    // other.
    const auto board = [&](const char* name, float x, kiln::Color colour) -> kiln::GameObject& {
        kiln::GameObject& object = engine.CreateGameObject(name);
        auto& canvas = object.AddComponent<kiln::Canvas>();
        canvas.SetRenderMode(kiln::RenderMode::WorldSpace);
        canvas.SetWorldCamera(&camera);
        kiln::EnsureRectTransform(object).SetLayout({0, 0}, {0, 0}, {0, 0}, {300, 300}, {0.5f, 0.5f});
        object.GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
        object.GetTransform().SetPosition({x, 0.0f, 0.0f});
        kiln::GameObject& face = engine.CreateGameObject("face", &object);
        auto& image = face.AddComponent<kiln::Image>();
        image.SetColor(colour);
        image.GetRectTransform().SetLayout({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        return object;
    };
    kiln::GameObject& car = board("car", -2.0f, {1.0f, 0.0f, 0.0f, 0.5f});
    board("wall", 2.0f, {0.0f, 0.0f, 1.0f, 1.0f});
    // The process id keeps simultaneous runs in separate folders, and anything left under that
    // name is removed first.
    const auto folder = std::filesystem::temp_directory_path() / ("pitlune-transparent-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::path written;
    // Only the car's root object is listed, yet the coloured face is its child, so the capture has
    // to include descendants.
    const kiln::CaptureImage image = TransparentCapture::TakeScreenShot(engine, camera, {&car}, folder, 160, 90, true, {}, &written);
    ASSERT_EQ(image.width, 160);
    EXPECT_EQ(camera.GetTargetTexture(), nullptr) << "the camera's own target is back";
    const auto at = [&](kiln::Vector3 world) {
        // Projection depends on the target's size, so a 160 by 90 target is set for the conversion
        // and removed afterwards.
        camera.SetTargetTexture(kiln::RenderTexture::Create({160, 90}));
        const kiln::Vector3 s = camera.WorldToScreenPoint(world);
        camera.SetTargetTexture(nullptr);
        // Screen y counts up from the bottom while image rows count down from the top. The car's
        // centre projects to about (64.4, 45), which becomes column 64, row 44.
        return image.At(static_cast<int>(s.x), 90 - 1 - static_cast<int>(s.y));
    };
    const kiln::Color32 red = at({-2.0f, 0.0f, 0.0f}), wall = at({2.0f, 0.0f, 0.0f});
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    // Half opacity is 127.5 in bytes, so rounding either way is accepted.
    EXPECT_NEAR(red.a, 128, 1);
    EXPECT_EQ(wall.a, 0) << "outside the layer";
    // The corner lies outside both boards and shows the bare background.
    EXPECT_EQ(image.At(0, 0).a, 0);
    ASSERT_TRUE(std::filesystem::exists(written)) << written;
    EXPECT_EQ(written.parent_path(), folder);
    EXPECT_TRUE(std::regex_match(written.filename().string(), std::regex(R"(capture_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d-\d{3}\.png)")))
        << written;
    const std::optional<kiln::CaptureImage> back = kiln::ReadPng(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgba, image.rgba);
    std::filesystem::remove_all(folder);

    // The name from a known local time; a one-pixel texture of a colour.
    std::tm local{};
    // The year field counts from 1900 and the month from 0, so 127 and 0 mean January 2027.
    local.tm_year = 127, local.tm_mon = 0, local.tm_mday = 4, local.tm_hour = 15, local.tm_min = 42, local.tm_sec = 30;
    // A negative flag lets mktime work out whether daylight saving applies.
    local.tm_isdst = -1;
    // Going from local time to a time point and back to a local name gives the same text in any
    // time zone. The 7 milliseconds must be padded to 007.
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local)) + std::chrono::milliseconds(7);
    EXPECT_EQ(TransparentCapture::AutomaticFileName("Sprites", when).string(), "Sprites/capture_2027-01-04_15-42-30-007.png");
    const std::shared_ptr<kiln::Texture2D> texture = TextureUtils::GetTextureForColor({0.0f, 1.0f, 0.0f, 1.0f});
    ASSERT_EQ(texture->width(), 1);
    // The cast is unchecked and relies on GetTextureForColor returning a texture that really is a
    // RenderTexture.
    const kiln::Color32 pixel = static_cast<kiln::RenderTexture&>(*texture).GetPixel(0, 0);
    EXPECT_EQ(pixel.g, 255);
    EXPECT_EQ(pixel.r, 0);
}

}  // namespace
}  // namespace pitlune
