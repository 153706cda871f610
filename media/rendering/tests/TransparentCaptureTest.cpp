// Transparent captures: opacity recovered from renders on black and on white, and the PNG file
// written whole or not at all, its failures logged.

#include "media/rendering/TransparentCapture.h"

#include "engine/testing/TestWorld.h"
#include "engine/ui/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace pitlune {
namespace {

TEST(TransparentCaptureTest, OpacityAndColourFromTheTwoBackgrounds) {
    struct Row {
        const char* name;
        kiln::Color onBlack, onWhite;
        TransparentPixel expected;
    };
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
    const kiln::CaptureImage black{2, 1, {128, 0, 0, 255, 10, 20, 30, 255}};
    const kiln::CaptureImage white{2, 1, {255, 128, 128, 255, 10, 20, 30, 255}};
    const kiln::CaptureImage result = TransparentCapture::Combine(black, white);
    ASSERT_EQ(result.width, 2);
    EXPECT_EQ(result.At(0, 0).r, 255);
    EXPECT_NEAR(result.At(0, 0).a, 128, 1);
    EXPECT_EQ(result.At(1, 0).a, 255);
    EXPECT_EQ(result.At(1, 0).g, 20);
    EXPECT_TRUE(TransparentCapture::Combine(black, kiln::CaptureImage{1, 1, {0, 0, 0, 255}}).rgba.empty());

    const std::filesystem::path file = world.DataFolder() / "LiverySprites" / "capture.png";
    std::vector<std::function<void()>> queued;
    ASSERT_TRUE(TransparentCapture::SavePng(result, file, world.GetEngine().GetLog(),
                                            [&](std::function<void()> job) { queued.push_back(std::move(job)); }));
    EXPECT_FALSE(std::filesystem::exists(file));  // not yet: the worker has not run
    for (auto& job : queued) job();
    const std::optional<kiln::CaptureImage> back = kiln::ReadPng(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->rgba, result.rgba);

    std::filesystem::create_directories(world.DataFolder() / "taken.png");  // a folder where the file should go
    EXPECT_FALSE(TransparentCapture::SavePng(result, world.DataFolder() / "taken.png", world.GetEngine().GetLog()));
    ASSERT_FALSE(world.Messages().empty());
    EXPECT_EQ(world.Messages().back().type, kiln::LogType::Error);
    EXPECT_NE(world.Messages().back().message.find("Screenshot not saved to"), std::string::npos);
    EXPECT_FALSE(TransparentCapture::SavePng(kiln::CaptureImage{}, file, world.GetEngine().GetLog()));
    EXPECT_TRUE(kiln::ReadPng(file).has_value());  // the earlier file is untouched
}

}  // namespace
}  // namespace pitlune
