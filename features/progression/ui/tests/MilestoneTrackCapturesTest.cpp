// Captures of the milestone tracks, the trophy bar and the home button, written to PNG and read
// back by position: an ended pit pass's bank row shows its claim. (The running pit pass's rows and
// the collection milestones track are read from the screens the engine renders.)

#include "features/progression/testing/PitPassTrackWorld.h"
#include "features/progression/ui/MilestoneTrackCaptures.h"

#include "engine/ui/Png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace pitlune::track_capture_test {

using namespace QZ::PitPass;
using namespace QZ::PitPass::track_world;
using namespace pitlune::track_capture;

// The capture through a PNG file and back.
kiln::CaptureImage ThroughPng(const kiln::CaptureImage& image, const std::string& name) {
    const auto file = std::filesystem::temp_directory_path() / ("pitlune-" + name + "-" + std::to_string(::getpid()) + ".png");
    std::string error;
    EXPECT_TRUE(WriteTrackPng(image, file, error)) << error;
    auto read = kiln::ReadPng(file);
    std::filesystem::remove(file);
    EXPECT_TRUE(read.has_value());
    return read ? *read : kiln::CaptureImage{};
}

TEST(MilestoneTrackCaptures, TheBankRowOfAnEndedPassShowsItsClaim) {
    struct Case {
        bool premium, claimedBank;
        const char* trigger;
    };
    const Case cases[] = {{true, false, "isCollectable"}, {false, false, "isCollectLocked"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        TrackPassSetup setup{{0, 0}, 20, {3, 3}, c.premium};
        setup.bankDeposit = 10;
        const auto pass = MakeTrackPass(setup);
        const auto track = PitPassMilestoneTrack::Build(*pass, false, false);
        const auto image = ThroughPng(DrawPitPassTrack(pass, track.Models(), false), "pit-pass-ended");
        EXPECT_EQ(PixelAt(image, RowCentre(2)), BankColour(c.trigger));
        EXPECT_EQ(PixelAt(image, FreeCellCentre(1)), CellColour(CellLook::Claimed));
    }
}

TEST(MilestoneTrackCaptures, TheHomeButtonShowsTheBarsFillAndItsState) {
    const auto pass = MakeTrackPass({{0, 0, 0}, 15});
    TrophyBar bar;
    bar.SetBarValueToLastSeen(*pass);
    bar.Refresh(*pass);
    for (int frame = 0; frame < 40; ++frame) bar.Update(*pass, 0.1f, true);
    // 15 trophies: milestone 0 reached, half way to milestone 1.
    ASSERT_EQ(bar.BarState(), TrophyBar::State::Idle);
    ASSERT_FLOAT_EQ(bar.Current(), 5.0f);
    ASSERT_FLOAT_EQ(bar.Maximum(), 10.0f);
    const auto image = ThroughPng(DrawHomeButton(bar, PitPassMainMenuButton::ButtonState::ReadyToClaim), "home-button");
    EXPECT_EQ(PixelAt(image, {k_barLeft, k_barTop + 10}), k_barFill);
    EXPECT_EQ(PixelAt(image, {k_barLeft + k_barWidth / 2 - 1, k_barTop + 10}), k_barFill);
    EXPECT_EQ(PixelAt(image, {k_barLeft + k_barWidth / 2, k_barTop + 10}), k_barEmpty);
    EXPECT_EQ(PixelAt(image, {k_barLeft + k_barWidth - 1, k_barTop + 10}), k_barEmpty);
    EXPECT_EQ(PixelAt(image, ButtonCentre()), ButtonColour(PitPassMainMenuButton::ButtonState::ReadyToClaim));
}

}  // namespace pitlune::track_capture_test
