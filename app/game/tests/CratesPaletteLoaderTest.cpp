/*
 * Checks how the crates palette is unloaded and loaded around races, and which asset a palette
 * request resolves to. The loader tests use a fixture whose fake services write to one call log,
 * so both the steps and their order can be compared. The palette tests go through static sources
 * and the game's static flags, which outlive a test, so they put these back before they end.
 */
#include "app/game/CratesPaletteLoader.h"
#include "app/game/Game.h"
#include "engine/testing/TestWorld.h"
#include "foundation/QZStaticCoroutine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using ::testing::ElementsAre;

// An operation that finishes only when the test says so, which lets a test look at the state while
// the load is still pending.
class ManualOperation final : public kiln::AsyncOperation {
public:
    void Complete() { Finish(Status::Succeeded); }
};

class CratesPaletteLoaderTest : public ::testing::Test {
protected:
    // The lambdas capture the fixture and read its members when called, so a test can change flag
    // or loaded after the loader is built and the loader sees the new value.
    CratesPaletteLoader::Services Services() {
        CratesPaletteLoader::Services s;
        s.unloadForRacesEnabled = [this] { return flag; };
        s.isLoaded = [this] { return loaded; };
        s.startLoad = [this] {
            calls.push_back("load");
            return operation;
        };
        s.release = [this] { calls.push_back("release"); };
        s.unloadUnusedAssets = [this] { calls.push_back("unloadUnused"); };
        s.collectGarbage = [this] { calls.push_back("gc"); };
        s.logWarning = [this](const std::string& m) { calls.push_back("warn " + m); };
        return s;
    }

    kiln::testing::TestWorld world;
    bool flag = true;
    bool loaded = false;
    std::shared_ptr<ManualOperation> operation = std::make_shared<ManualOperation>();
    std::vector<std::string> calls;
};

// Expects the release before the sweep for unused assets and the garbage collection last, then
// checks that the callback waits for the load to finish.
TEST_F(CratesPaletteLoaderTest, UnloadOnlyWhileTheFlagIsOnAndLoadCallsBackWhenDone) {
    CratesPaletteLoader loader(Services());
    loader.UnloadCratesPalette();
    EXPECT_THAT(calls, ElementsAre("release", "unloadUnused", "gc"));
    // Changed on the same loader, which shows that the flag is asked for on each unload and not
    // stored at construction.
    flag = false;
    calls.clear();
    loader.UnloadCratesPalette();
    EXPECT_TRUE(calls.empty());

    int finished = 0;
    loader.LoadCratesPalette([&finished] { ++finished; });
    // Frames pass while the operation is pending, so a callback that did not wait for it would
    // show up here.
    world.RunFrames(3);
    EXPECT_EQ(finished, 0);
    operation->Complete();
    world.RunFrames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_THAT(calls, ElementsAre("load"));
    // Static coroutines do not belong to the fixture; one left running could still use the fixture
    // and the local counter after they are gone.
    QZStaticCoroutine::ImmediatelyStopAllCoroutines();
}

// No frame is run here, so the callback has to come from inside the call itself. The single log
// entry also proves that no load was started.
TEST_F(CratesPaletteLoaderTest, AStillLoadedPaletteWarnsAndCallsBackAtOnce) {
    loaded = true;
    CratesPaletteLoader loader(Services());
    int finished = 0;
    loader.LoadCratesPalette([&finished] { ++finished; });
    EXPECT_EQ(finished, 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0],
              "warn Crates Palette was already loaded, but this flow expects UnloadCratesPalette to have been called "
              "before for lower memory usage.");
}

// What the screens get of a palette: the loaded asset whenever there is one; the fallback only
// while the palette counts as loaded without an asset (made once, the crates palette warning
// each time); none before the palette loaded or without a fallback source.
TEST(PaletteFallbackTest, TheLoadedAssetOrTheFallbackWhileCountedAsLoaded) {
    using Palette = CratesPaletteLoader::Palette;
    // Three separate assets, so comparing pointers tells which source an answer came from.
    const auto asset = std::make_shared<kiln::Asset>();
    const auto crates = std::make_shared<kiln::Asset>();
    const auto grandPrix = std::make_shared<kiln::Asset>();
    // Rows count from 0, as in the failure messages. Row 1 shows that a held asset wins even when
    // the palette does not count as loaded. Row 4 shows that the crates warning comes even with no
    // fallback to give, whereas the grand-prix rows expect no warning.
    const struct {
        Palette palette;
        bool countsAsLoaded, hasAsset, hasSources;
        std::shared_ptr<kiln::Asset> expected;
        int warnings;
    } cases[] = {
        {Palette::Crates, false, false, true, nullptr, 0},
        {Palette::Crates, false, true, true, asset, 0},
        {Palette::Crates, true, true, true, asset, 0},
        {Palette::Crates, true, false, true, crates, 1},
        {Palette::Crates, true, false, false, nullptr, 1},
        {Palette::GrandPrix, false, false, true, nullptr, 0},
        {Palette::GrandPrix, true, true, true, asset, 0},
        {Palette::GrandPrix, true, false, true, grandPrix, 0},
        {Palette::GrandPrix, true, false, false, nullptr, 0},
    };
    for (const auto& c : cases) {
        int made = 0;
        CratesPaletteLoader::PaletteSources sources;
        if (c.hasSources) {
            // The comma operator counts the call and then returns the asset.
            sources.fallbackCrates = [&] { return ++made, crates; };
            sources.fallbackGrandPrix = [&] { return ++made, grandPrix; };
        }
        // Row 4 expects null straight after row 3 made a crates fallback, so installing new
        // sources has to drop a fallback made from the old ones.
        CratesPaletteLoader::SetPaletteSources(std::move(sources));
        std::vector<std::string> warnings;
        const auto log = [&](const std::string& m) { warnings.push_back(m); };
        const std::shared_ptr<kiln::Asset> loaded = c.hasAsset ? asset : nullptr;
        const auto first = CratesPaletteLoader::ResolvePalette(c.palette, c.countsAsLoaded, loaded, log);
        // The second call checks that the fallback is reused. In row 3, two calls give made = 1
        // but 2 * 1 = 2 warnings.
        const auto second = CratesPaletteLoader::ResolvePalette(c.palette, c.countsAsLoaded, loaded, log);
        // Works because c is a reference into the array; with a copy the subtraction would be
        // meaningless.
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(first, c.expected) << row;
        EXPECT_EQ(second, c.expected) << row;
        EXPECT_EQ(made, c.expected == crates || c.expected == grandPrix ? 1 : 0) << row;
        EXPECT_EQ(warnings.size(), static_cast<size_t>(2 * c.warnings)) << row;
        for (const std::string& w : warnings) EXPECT_EQ(w, "Fallback Crates Palette is being used.");
    }
    // The last sources installed refer to locals of this test, so they are replaced before those
    // go out of scope.
    CratesPaletteLoader::SetPaletteSources({});
}

// The game's accessors read its flags and loads: after the boot's load callbacks ran with no
// asset held, both give their fallback; the grand-prix palette the boot's bundles loaded wins.
TEST(PaletteFallbackTest, TheGamesAccessorsFollowItsLoadedFlags) {
    kiln::testing::TestWorld world;
    const auto crates = std::make_shared<kiln::Asset>();
    const auto grandPrix = std::make_shared<kiln::Asset>();
    const auto bundled = std::make_shared<kiln::Asset>();
    std::shared_ptr<kiln::Asset> loadedGrandPrix;
    // The third source returns a local captured by reference, so assigning loadedGrandPrix later
    // changes its answer without installing the sources again.
    CratesPaletteLoader::SetPaletteSources({[&] { return crates; }, [&] { return grandPrix; }, [&] { return loadedGrandPrix; }});
    // Both flags are still off and no asset is held, so the fallbacks must not be offered yet.
    EXPECT_EQ(Game::CratesPalette(), nullptr);
    EXPECT_EQ(Game::GrandPrixPalette(), nullptr);
    Game::CratePaletteLoaded = true;
    Game::GPPaletteLoaded = true;
    EXPECT_EQ(Game::CratesPalette(), crates);
    EXPECT_EQ(Game::GrandPrixPalette(), grandPrix);
    // The fallback was already handed out above, yet an asset that arrives later has to replace
    // it.
    loadedGrandPrix = bundled;
    EXPECT_EQ(Game::GrandPrixPalette(), bundled);
    // The flags are static, so leaving them on would carry over into tests that run afterwards.
    Game::CratePaletteLoaded = false;
    Game::GPPaletteLoaded = false;
    CratesPaletteLoader::SetPaletteSources({});
}

}  // namespace
}  // namespace pitlune
