#include "app/game/CratesPaletteLoader.h"
#include "engine/testing/TestWorld.h"
#include "foundation/QZStaticCoroutine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pitlune {
namespace {

using ::testing::ElementsAre;

class ManualOperation final : public kiln::AsyncOperation {
public:
    void Complete() { Finish(Status::Succeeded); }
};

class CratesPaletteLoaderTest : public ::testing::Test {
protected:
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

TEST_F(CratesPaletteLoaderTest, UnloadOnlyWhileTheFlagIsOnAndLoadCallsBackWhenDone) {
    CratesPaletteLoader loader(Services());
    loader.UnloadCratesPalette();
    EXPECT_THAT(calls, ElementsAre("release", "unloadUnused", "gc"));
    flag = false;
    calls.clear();
    loader.UnloadCratesPalette();
    EXPECT_TRUE(calls.empty());

    int finished = 0;
    loader.LoadCratesPalette([&finished] { ++finished; });
    world.RunFrames(3);
    EXPECT_EQ(finished, 0);
    operation->Complete();
    world.RunFrames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_THAT(calls, ElementsAre("load"));
    QZStaticCoroutine::ImmediatelyStopAllCoroutines();
}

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

}  // namespace
}  // namespace pitlune
