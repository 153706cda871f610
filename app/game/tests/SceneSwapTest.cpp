// The transition scene without a game (a tool scene): only the releases, the unused assets and
// the next scene; and without pending data, the fallbacks.

#include "app/game/SceneSwap.h"

#include "app/game/tests/GameFakes.h"

namespace pitlune::gametest {
namespace {

// Sets up a build of two scenes: one whose single object carries the swap component, and an empty
// one it can move on to. The hooks note their calls, so their order can be compared.
class SceneSwapTest : public ::testing::Test {
protected:
    SceneSwapTest() {
        ResetGameSetup(w.world.GetEngine());
        w.world.Scenes().AddToBuild("SceneSwap", [](kiln::Engine& e) { e.CreateGameObject("Swap").AddComponent<SceneSwap>(); });
        w.world.Scenes().AddToBuild("Race", [](kiln::Engine&) {});
        // The hooks are static, so they are emptied first and then only the two under test are
        // filled.
        SceneSwap::Hooks() = SceneSwap::Releases{};
        SceneSwap::Hooks().releaseSpecialOfferBackgroundSprites = [] { Note("release offers"); };
        SceneSwap::Hooks().freeReflectionCubemaps = [] { Note("free cubemaps"); };
    }
    ~SceneSwapTest() override {
        // Pending data and hooks outlive the fixture. Left in place, they would give the fallback
        // test a next scene.
        SceneSwap::s_sceneSwapData = nullptr;
        SceneSwap::Hooks() = SceneSwap::Releases{};
    }
    std::string ActiveScene() { return w.world.Scenes().GetActiveScene().name; }

    GameWorld w;
};

TEST_F(SceneSwapTest, WithoutAGameOnlyTheReleasesAndTheNextSceneHappen) {
    // Set before the load because the swap takes its target scene from it.
    SceneSwap::s_sceneSwapData = std::make_shared<SceneSwapData>("Race", QuarnScreenManagerScreenUsage::Race, false);
    w.world.LoadScene(SceneSwap::kSceneName);
    ASSERT_TRUE(w.world.RunUntil([&] { return ActiveScene() == "Race"; }, 60));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"release offers", "free cubemaps"}));
}

TEST_F(SceneSwapTest, WithoutPendingDataTheSwapFallsBackToBothAndUnknown) {
    EXPECT_EQ(SceneSwap::NextScene(), "Unknown");
    EXPECT_EQ(SceneSwap::ScreenUsage(), QuarnScreenManagerScreenUsage::Both);
    EXPECT_FALSE(SceneSwap::UseEditorAPI());
    w.world.LoadScene(SceneSwap::kSceneName);
    // The active scene is expected to stay, so there is no change to wait for and a fixed number
    // of frames runs instead.
    w.world.RunFrames(20);
    EXPECT_EQ(ActiveScene(), "SceneSwap");  // no scene is named "Unknown"
    EXPECT_EQ(Calls(), (std::vector<std::string>{"release offers", "free cubemaps"}));
}

}  // namespace
}  // namespace pitlune::gametest
