/*
 * Checks when a requested scene becomes the active one, which events the change raises and what
 * happens to objects on the way. Loads are only requested by the calls; the switch happens while
 * the world runs a frame, so the tests run frames between a request and its checks. Failures in
 * builders and requests for unknown scenes are read back from the messages the world collects. The
 * last test covers objects moved to the kept scene, which is separate from the active one.
 */
#include "engine/testing/TestWorld.h"
#include "engine/tests/Recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace kiln::test {
namespace {

using ::testing::ElementsAre;

// Turns the two scene events into one list of strings so that their relative order can be
// compared. The handlers capture `this`, so a `SceneLog` must stay where it was built. The handles
// are declared after `events` and so are destroyed before it.
struct SceneLog {
    Trace events;
    base::EventHandle loaded;
    base::EventHandle unloaded;

    explicit SceneLog(SceneManager& scenes) {
        loaded = scenes.SceneLoaded.Subscribe([this](Scene scene, LoadSceneMode mode) {
            events.push_back("loaded " + scene.name + " #" + std::to_string(scene.buildIndex) +
                             (mode == LoadSceneMode::Single ? " single" : " additive"));
        });
        unloaded = scenes.SceneUnloaded.Subscribe([this](Scene scene) { events.push_back("unloaded " + scene.name); });
    }
};

// The order of these calls gives the build indices: Boot is 0 and Main is 1, which `LoadScene(1)`
// and the expected event texts rely on.
void AddScenes(SceneManager& scenes) {
    scenes.AddToBuild("Boot", [](Engine& engine) { engine.CreateGameObject("BootObject"); });
    scenes.AddToBuild("Main", [](Engine& engine) { engine.CreateGameObject("MainObject"); });
}

TEST(Scenes, LoadsTakeEffectOnTheFrameTheirModeGives) {
    struct Case {
        const char* name;
        bool async;
        int sceneLoadFrames;
        int64_t loadedOnFrame;
    };
    // One frame has run before the request. A plain load takes effect in the next one, frame 2; an
    // asynchronous load takes `sceneLoadFrames` more, so 2 + 1 = 3 and 2 + 3 = 5.
    const Case cases[] = {
        {"single", false, 1, 2},
        {"asynchronous", true, 1, 3},
        {"asynchronous, slower", true, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestWorld::Options options;
        options.sceneLoadFrames = c.sceneLoadFrames;
        testing::TestWorld world(options);
        SceneManager& scenes = world.Scenes();
        AddScenes(scenes);
        world.RunFrame();

        std::shared_ptr<AsyncOperation> operation;
        if (c.async) {
            operation = scenes.LoadSceneAsync("Main");
            ASSERT_NE(operation, nullptr);
        } else {
            scenes.LoadScene(1);
        }
        int64_t loadedOnFrame = -1;
        // -1 means not loaded yet. The limit of six frames ends the loop when a scene never
        // arrives, and the comparison below then fails instead of the test hanging.
        for (int frame = 0; frame < 6 && loadedOnFrame < 0; ++frame) {
            world.RunFrame();
            if (scenes.GetActiveScene().name == "Main") loadedOnFrame = world.GetEngine().GetTime().GetFrameCount();
            if (operation) {
                // The operation must become done in the very frame that makes the scene active,
                // neither earlier nor later.
                EXPECT_EQ(operation->IsDone(), loadedOnFrame >= 0);
            }
        }
        EXPECT_EQ(loadedOnFrame, c.loadedOnFrame);
        EXPECT_EQ(scenes.GetActiveScene().buildIndex, 1);
        EXPECT_NE(world.GetEngine().FindGameObject("MainObject"), nullptr);
    }
}

TEST(Scenes, LoadingReplacesTheActiveSceneAndRaisesEvents) {
    testing::TestWorld world;
    SceneManager& scenes = world.Scenes();
    AddScenes(scenes);
    SceneLog log(scenes);

    scenes.LoadScene("Boot");
    world.RunFrame();
    scenes.LoadScene("Main");
    world.RunFrame();

    // The old scene's unload event comes before the new scene's load event. The world starts in a
    // scene named Untitled, which is unloaded like any other.
    EXPECT_THAT(log.events, ElementsAre("unloaded Untitled", "loaded Boot #0 single", "unloaded Boot",
                                        "loaded Main #1 single"));
    EXPECT_EQ(world.GetEngine().FindGameObject("BootObject"), nullptr);
    EXPECT_EQ(scenes.GetRootGameObjects(scenes.GetActiveScene()).size(), 1u);
    EXPECT_EQ(scenes.GetSceneCount(), 2);
    // The scene was loaded in the frame that has just run, so no time has passed since the load.
    EXPECT_FLOAT_EQ(world.GetEngine().GetTime().GetTimeSinceLevelLoad(), 0.0f);
}

TEST(Scenes, FailingBuildersAndHandlersDoNotStopTheLoad) {
    testing::TestWorld world;
    Engine& engine = world.GetEngine();
    SceneManager& scenes = world.Scenes();
    // The builder throws after creating one object. That object stays, the scene still becomes
    // active, and the exception goes to the log with the scene's name as its context.
    scenes.AddToBuild("Broken", [](Engine& built) {
        built.CreateGameObject("BeforeFailure");
        throw std::runtime_error("builder failed");
    });
    // Creates an object while the old scene is going away. It must end up in the new scene; if it
    // were still assigned to the old one it would be lost with it.
    auto handler = scenes.SceneUnloaded.Subscribe([&engine](Scene) { engine.CreateGameObject("MadeOnUnload"); });
    scenes.LoadScene("Broken");
    world.RunFrame();

    EXPECT_EQ(scenes.GetActiveScene().name, "Broken");
    ASSERT_NE(engine.FindGameObject("BeforeFailure"), nullptr);
    ASSERT_NE(engine.FindGameObject("MadeOnUnload"), nullptr);
    EXPECT_EQ(engine.FindGameObject("MadeOnUnload")->GetScene().name, "Broken");
    ASSERT_EQ(world.CountMessages(LogType::Exception), 1u);
    EXPECT_EQ(world.Messages().back().stackTrace, "building scene 'Broken'");
}

TEST(Scenes, UnknownScenesAndDuplicateNamesAreRefused) {
    testing::TestWorld world;
    SceneManager& scenes = world.Scenes();
    AddScenes(scenes);
    // A duplicate name throws at registration, unlike the unknown scenes below, which are logged.
    // The empty builder is never run, because the call is refused.
    EXPECT_THROW(scenes.AddToBuild("Main", {}), base::ArgumentException);

    scenes.LoadScene("Nowhere");
    EXPECT_EQ(scenes.LoadSceneAsync("Nowhere"), nullptr);
    scenes.LoadScene(7);
    world.RunFrame();

    EXPECT_EQ(scenes.GetActiveScene().name, "Untitled");
    // One error for each refused request: the unknown name loaded plainly, the same name loaded
    // asynchronously, and index 7, where only 0 and 1 exist. The active scene stays as it was.
    ASSERT_EQ(world.CountMessages(LogType::Error), 3u);
    EXPECT_EQ(world.Messages().front().message,
              "Scene 'Nowhere' couldn't be loaded because it has not been added to the build list.");
}

class Spawner : public Component {
public:
    // Runs while the component is being added, so the object has already changed scene when the
    // test looks at it after `AddComponent`.
    void Awake() override { GetEngine().DontDestroyOnLoad(this); }
};

TEST(Scenes, KeptObjectsMustBeRootsAndLiveInTheKeptScene) {
    testing::TestWorld world;
    Engine& engine = world.GetEngine();
    GameObject& root = engine.CreateGameObject("Root");
    GameObject& child = engine.CreateGameObject("Child", &root);
    // A child can't be kept on its own. The call leaves it in the active scene with its parent and
    // logs a warning.
    engine.DontDestroyOnLoad(&child);
    EXPECT_EQ(world.CountMessages(LogType::Warning), 1u);
    EXPECT_EQ(child.GetScene(), world.Scenes().GetActiveScene());

    GameObject& kept = engine.CreateGameObject("Kept");
    kept.AddComponent<Spawner>();
    EXPECT_EQ(kept.GetScene(), world.Scenes().GetKeptScene());
    // Objects found by type search the kept scene first.
    EXPECT_EQ(engine.FindObjectOfType<Spawner>(), kept.GetComponent<Spawner>());
}

}  // namespace
}  // namespace kiln::test
