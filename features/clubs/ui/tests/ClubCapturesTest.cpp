// The club captures written as PNG and read back by pixel colour: the league list's dividers
// and the player's row.

#include "features/clubs/ui/ClubCaptures.h"

#include "engine/ui/Png.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace {

using namespace pitlune;

// Draws a league list, sends it through a PNG file and samples one pixel at the centre of chosen
// rows. The process id in the file name keeps test processes running at once from overwriting each
// other's image. The file is removed before the result is returned, so callers hold only the
// decoded image, which they must check before use.
std::optional<kiln::CaptureImage> RoundTrip(const kiln::CaptureImage& image, const std::string& name) {
    const auto file =
        std::filesystem::temp_directory_path() / ("pitlune-clubs-" + name + "-" + std::to_string(::getpid()) + ".png");
    std::string error;
    EXPECT_TRUE(capture::WritePng(image, file, error)) << error;
    auto read = kiln::ReadPng(file);
    std::filesystem::remove(file);
    return read;
}

capture::Rgb At(const kiln::CaptureImage& image, std::pair<int, int> p) { return capture::PixelAt(image, p.first, p.second); }

TEST(ClubCapturesTest, TheLeagueListShowsDividerRowsAndThePlayersClub) {
    using Row = LeaderboardUIEntryInfo;
    const std::vector<Row> rows{{false, 0, 0}, {true, 3, 0}, {false, 0, 1}, {false, 0, 2}, {true, 2, 0}, {false, 0, 3}};
    // The last argument matches the third value of a club entry, not its position in the list: 2
    // picks the entry at position 3, because the divider at position 1 shifts it down by one.
    const auto read = RoundTrip(capture::DrawLeagueList(rows, 0, 2), "league");
    ASSERT_TRUE(read);
    EXPECT_EQ(At(*read, capture::LeagueRowCentre(0)), capture::k_clubRow);
    EXPECT_EQ(At(*read, capture::LeagueRowCentre(1)), capture::k_dividerRow);
    EXPECT_EQ(At(*read, capture::LeagueRowCentre(3)), capture::k_playerRow);
    EXPECT_EQ(At(*read, capture::LeagueRowCentre(4)), capture::k_dividerRow);
    EXPECT_EQ(At(*read, capture::LeagueRowCentre(6)), capture::k_background);  // past the list
}

}  // namespace
