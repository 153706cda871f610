// The crates palette around races as the game runs it: released for a race while its flag is
// on, loaded again through the content catalogue with the callback on a later frame.

#include "app/game/tests/GameFakes.h"

#include "engine/ContentHandle.h"
#include "engine/Resources.h"
#include "foundation/QZStaticCoroutine.h"

namespace pitlune::gametest {
namespace {

class GameCratesPaletteTest : public ::testing::Test {
protected:
    GameCratesPaletteTest() {
        catalogue.Register("CratesAddressables", [] { return std::make_shared<kiln::TextAsset>("palette"); });
        Game::Setup().contentCatalogue = [this] { return &catalogue; };
        Game::Setup().factories.Register<35>([fl = fakes.flags](GameBuildContext&) { return fl; });
        fakes.flags->values[FeatureFlagKey::CratesPaletteUnloadedForRaces] = true;
    }
    ~GameCratesPaletteTest() override {
        // The palette's hold is process-wide: release it whatever the test left the flag at, so
        // the next test in this process starts with nothing loaded.
        fakes.flags->values[FeatureFlagKey::CratesPaletteUnloadedForRaces] = true;
        if (Game* game = Game::Instance()) game->UnloadCratesPalette();
        QZStaticCoroutine::ImmediatelyStopAllCoroutines();
    }
    // Frames with the catalogue stepped before each, as the content system is.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            catalogue.Step();
            w.world.RunFrame();
        }
    }

    kiln::InMemoryContentCatalogue catalogue;
    GameWorld w;
    Fakes fakes;
};

TEST_F(GameCratesPaletteTest, ReleasedForARaceWhileTheFlagIsOnAndLoadedAgainAfterIt) {
    Game& game = w.Wake();
    int finished = 0;
    game.LoadCratesPalette([&] { ++finished; });
    EXPECT_EQ(finished, 0);  // never within the call
    Frames(3);
    EXPECT_EQ(finished, 1);
    ASSERT_NE(Game::LoadedCratesPalette(), nullptr);
    EXPECT_EQ(catalogue.HeldCount(), 1u);

    // Still loaded: the warning, and the callback at once without a second load.
    game.LoadCratesPalette([&] { ++finished; });
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(w.Logged("Crates Palette was already loaded"));
    EXPECT_EQ(catalogue.HeldCount(), 1u);

    game.UnloadCratesPalette();
    EXPECT_EQ(Game::LoadedCratesPalette(), nullptr);
    EXPECT_EQ(catalogue.HeldCount(), 0u);

    // With the flag off the palette stays through the race.
    game.LoadCratesPalette([&] { ++finished; });
    Frames(3);
    EXPECT_EQ(finished, 3);
    fakes.flags->values[FeatureFlagKey::CratesPaletteUnloadedForRaces] = false;
    game.UnloadCratesPalette();
    EXPECT_NE(Game::LoadedCratesPalette(), nullptr);
    EXPECT_EQ(catalogue.HeldCount(), 1u);
}

TEST_F(GameCratesPaletteTest, AFailedLoadOrNoCatalogueStillCallsBackAndHoldsNothing) {
    Game::Setup().designers.cratesPaletteAddress = "NotInTheCatalogue";
    Game& game = w.Wake();
    int finished = 0;
    game.LoadCratesPalette([&] { ++finished; });
    Frames(3);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(Game::LoadedCratesPalette(), nullptr);
    game.UnloadCratesPalette();
    EXPECT_EQ(catalogue.HeldCount(), 0u);

    Game::Setup().contentCatalogue = [] { return nullptr; };
    game.LoadCratesPalette([&] { ++finished; });
    Frames(2);
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(w.Logged("The crates palette cannot be loaded: there is no content catalogue."));
}

}  // namespace
}  // namespace pitlune::gametest
