/*
 * Draws the crate opening popup into an image and checks single pixels: the card by its reward
 * colour, after a round trip through a PNG file, and the pips of the remaining prizes straight
 * from memory.
 */
#include "features/crates/ui/CrateCaptures.h"

#include "engine/ui/Png.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace pitlune {
namespace {

std::filesystem::path CaptureFile(const std::string& name) {
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's file.
    return std::filesystem::temp_directory_path() / ("pitlune-" + name + "-" + std::to_string(::getpid()) + ".png");
}

capture::Rgb ReadBack(const kiln::CaptureImage& image, const std::string& name, std::pair<int, int> at) {
    const auto file = CaptureFile(name);
    std::string error;
    // EXPECT rather than ASSERT lets the function go on after a failed write, so the file is still
    // removed; an unreadable file gives a default colour.
    EXPECT_TRUE(capture::WritePng(image, file, error)) << error;
    const auto read = kiln::ReadPng(file);
    std::filesystem::remove(file);
    if (!read) return {};
    return capture::PixelAt(*read, at.first, at.second);
}

TEST(CrateCapturesTest, TheOpeningCaptureShowsTheCardOnScreenAndThePrizesLeft) {
    OpenCrateServices services;
    UIOpenCrateAnimation popup(services);
    popup.RefreshData({{{std::make_shared<RewardData>(RewardData::Type::Boost, "b", 2),
                         std::make_shared<RewardData>(RewardData::Type::SoftCurrency, "", 50),
                         std::make_shared<RewardData>(RewardData::Type::SoftCurrency, "", 60)},
                        CrateType::Gold}});
    popup.OnTapButton();
    popup.OnShowStart();
    const auto image = capture::DrawOpenCratePopup(popup);
    // Of three prizes the boost is on the card, which leaves two. Counted from 0, pips 0 and 1 are
    // lit, so pip 1 must be white and pip 2 background.
    EXPECT_EQ(ReadBack(image, "opening", capture::OpenCrateCardCentre()), capture::RewardColour(RewardData::Type::Boost));
    EXPECT_EQ(capture::PixelAt(image, capture::PrizePipCentre(1).first, capture::PrizePipCentre(1).second),
              (capture::Rgb{255, 255, 255}));
    EXPECT_EQ(capture::PixelAt(image, capture::PrizePipCentre(2).first, capture::PrizePipCentre(2).second),
              capture::k_background) << "two prizes left";
}

}  // namespace
}  // namespace pitlune
