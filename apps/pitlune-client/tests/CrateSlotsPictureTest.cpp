// The home screen's crate slots as the engine renders them in the booted program on the embedded
// backend's coherent world, read back from a PNG file: the world's player holds three crates (the
// first unlocking until three hours after the server's time, the second past its unlock, the
// third waiting while the first unlocks) and the fourth slot is free for a won crate; each slot
// shows its state in its colour with the state's words from the localisation drawn on it.

#include "app/game/Game.h"
#include "apps/pitlune-client/ClientRun.h"
#include "apps/pitlune-client/tests/RenderedRegions.h"
#include "boot/TapPaths.h"
#include "engine/HeadlessHost.h"
#include "features/crates/ui/CrateSlotView.h"
#include "ui/core/QuarnScreenManager.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace pitlune::client {
namespace {

TEST(CrateSlotsPictureTest, EachCrateSlotAtHomeShowsItsStateInItsColourAndWords) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pitlune-client-crate-slots-picture-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    ProgramOptions options;
    options.client.dataFolder = (data / "run").string();
    options.client.textsFolder = DefaultTextsFolder();
    options.client.quiet = true;
    options.virtualClock = true;
    const std::array<const char*, 4> paths{"HomeScreen/CrateSlot", "HomeScreen/CrateSlot2", "HomeScreen/CrateSlot3", "HomeScreen/CrateSlot4"};
    std::array<rendered::Region, 4> slots;
    std::optional<kiln::CaptureImage> image;
    std::string error;
    options.play = [&](kiln::HeadlessHost& host) {
        const QuarnScreenManager* screens = Game::ScreenManager();
        if (screens == nullptr) return ClientPlay{};
        for (std::size_t i = 0; i < paths.size(); ++i) slots[i] = rendered::RegionOf(host, tappaths::ResolveControl(*screens, paths[i]));
        image = rendered::Picture(host, data / "home.png", error);
        return ClientPlay{};
    };
    std::ostringstream out, err;
    const ClientOutcome outcome = RunClient(options, out, err);
    std::filesystem::remove_all(data);
    ASSERT_EQ(outcome.exitCode, 0) << out.str() << err.str();
    ASSERT_TRUE(image) << error;

    using State = UICrateSlot::State;
    struct Expected {
        State state;
        const char* words;
    };
    const std::array<Expected, 4> expected{{{State::Unlocking, "Unlocking"}, {State::Ready, "Open"}, {State::Locked, "Locked"},
                                            {State::Empty, "Empty"}}};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(slots[i].text, expected[i].words);
        rendered::ExpectTextDrawn(*image, slots[i], "the slot's words");
        rendered::ExpectMostly(*image, slots[i], CrateSlotLooks::Colour(expected[i].state), "the slot's colour");
    }
}

}  // namespace
}  // namespace pitlune::client
