/*
 * Checks how assets are loaded by path, cached, loaded over several frames and dropped again when
 * nothing holds them. The tests build a world whose options point at a folder of data files, then
 * compare the returned pointers, the state of the operations and the number of logged errors.
 * Asynchronous work moves only when the world runs a frame, so the frame count is what the
 * expectations are built on. One test leaves the world out and runs the helper that sweeps due
 * entries out of a pending list directly.
 */
#include "engine/testing/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace kiln::test {
namespace {

testing::TestWorld::Options WithData(int loadFrames = 1) {
    testing::TestWorld::Options options;
    // The folder comes from a macro that the build has to define; it is joined to the literal as a
    // string, so it must expand to a string literal or something convertible to one.
    options.resourcesFolder = std::string(PITLUNE_TEST_DATA) + "/resources";
    options.resourceLoadFrames = loadFrames;
    return options;
}

TEST(Resources, TextAndJsonFilesLoadFromTheDataFolder) {
    testing::TestWorld world(WithData());
    Resources& resources = world.GetEngine().GetResources();

    auto tips = resources.Load<TextAsset>("Tips");
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->GetText(), "Tip one\nTip two\n");
    EXPECT_EQ(tips->GetName(), "Tips");
    // Comparing the pointers, not the text, shows that the second load returned the same object
    // instead of reading the file again.
    EXPECT_EQ(resources.Load<TextAsset>("Tips"), tips);  // cached

    auto rules = resources.Load<JsonAsset>("Config/Rules");
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->GetName(), "Rules");
    EXPECT_EQ(rules->GetRoot().Kind(), base::JsonKind::Object);
    EXPECT_EQ(rules->GetRoot().Size(), 2u);

    // Malformed JSON is still text.
    EXPECT_EQ(resources.Load<JsonAsset>("Bad"), nullptr);
    // The assertion stops the test on null, because the next line dereferences the result of the
    // same load.
    ASSERT_NE(resources.Load<TextAsset>("Bad"), nullptr);
    EXPECT_EQ(resources.Load<TextAsset>("Bad")->GetText(), "{\"Laps\": 12,");

    EXPECT_EQ(resources.Load("Missing"), nullptr);
    // Neither the malformed JSON nor the missing path counts as an error here: both give null
    // without an error in the log.
    EXPECT_EQ(world.CountMessages(LogType::Error), 0u);
}

TEST(Resources, PathsThatLeaveTheDataFolderAreRefused) {
    testing::TestWorld world(WithData());
    for (const char* path : {"../resources/Tips", "/etc/passwd", "Config/../Tips", "Config//Rules", ""}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(world.GetEngine().GetResources().Load(path), nullptr);
    }
    // Five refused paths, one error each. A path that is merely missing logs none, so the count
    // tells a refusal from a failed lookup. The empty path is refused too.
    EXPECT_EQ(world.CountMessages(LogType::Error), 5u);
}

TEST(Resources, AsynchronousLoadsCompleteAfterTheirFramesAndReportFailure) {
    struct Case {
        const char* path;
        bool wantJson;
        int loadFrames;
        AsyncOperation::Status status;
        const char* error;
    };
    // The last row asks for a file that exists, but as JSON, so it must fail with the message
    // about the type and not the one about a missing resource.
    const Case cases[] = {
        {"Config/Rules", true, 1, AsyncOperation::Status::Succeeded, ""},
        {"Config/Rules", true, 3, AsyncOperation::Status::Succeeded, ""},
        {"Nope", false, 2, AsyncOperation::Status::Failed, "Resource 'Nope' was not found."},
        {"Tips", true, 1, AsyncOperation::Status::Failed, "Resource 'Tips' is not of the requested type."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in " + std::to_string(c.loadFrames) + " frames");
        testing::TestWorld world(WithData(c.loadFrames));
        Resources& resources = world.GetEngine().GetResources();
        auto request = c.wantJson ? resources.LoadAsync<JsonAsset>(c.path) : resources.LoadAsync(c.path);
        int completions = 0;
        auto subscription = request->Completed.Subscribe([&completions](AsyncOperation&) { ++completions; });

        // Covers the frames before the last one. With `loadFrames` 3 the request must still be
        // pending after frames 1 and 2 and done after frame 3; with 1 the loop doesn't run at all.
        for (int frame = 1; frame < c.loadFrames; ++frame) {
            world.RunFrame();
            EXPECT_FALSE(request->IsDone());
        }
        world.RunFrame();
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->GetStatus(), c.status);
        EXPECT_EQ(request->GetError(), c.error);
        EXPECT_EQ(request->GetAsset() != nullptr, c.status == AsyncOperation::Status::Succeeded);
        // Progress reaches 1 for failed requests as well, so it says that the operation is over,
        // not that there is an asset.
        EXPECT_FLOAT_EQ(request->GetProgress(), 1.0f);
        // Two more frames would expose an operation that stayed in the pending list and raised
        // `Completed` again.
        world.RunFrames(2);
        EXPECT_EQ(completions, 1);
    }
}

// The sweep that takes due operations out of the pending list, with entries whose move leaves
// the source as it was (as some libraries leave a small callable behind in a moved-from
// std::function): every due entry leaves the list once, the others stay in order.
TEST(Resources, TheDueSweepNeverJudgesAMovedFromEntry) {
    // Moving a `Sticky` copies it, so a moved-from entry keeps its `due` and still looks due. A
    // sweep that tested the predicate on such a leftover would take it a second time or misplace
    // its neighbours.
    struct Sticky {
        int due;
        std::string name;
        Sticky(int d, std::string n) : due(d), name(std::move(n)) {}
        Sticky(const Sticky&) = default;
        Sticky(Sticky&& other) noexcept : Sticky(static_cast<const Sticky&>(other)) {}
        Sticky& operator=(const Sticky&) = default;
        Sticky& operator=(Sticky&& other) noexcept { return *this = static_cast<const Sticky&>(other); }
    };
    std::vector<Sticky> pending = {{1, "a"}, {3, "b"}, {1, "c"}, {2, "d"}, {1, "e"}};
    std::vector<Sticky> taken;
    const auto names = [](const std::vector<Sticky>& list) {
        std::string joined;
        for (const Sticky& entry : list) joined += entry.name;
        return joined;
    };
    for (int frame = 1; frame <= 3; ++frame) {
        detail::MoveOutIf(pending, taken, [frame](const Sticky& entry) { return entry.due <= frame; });
        // Taken entries stand before the bar, pending ones after it. Frame 1 takes a, c and e (due
        // 1) and leaves b and d in order; frame 2 appends d, frame 3 appends b.
        EXPECT_EQ(names(taken) + "|" + names(pending), frame == 1 ? "ace|bd" : frame == 2 ? "aced|b" : "acedb|");
    }
}

class Marker : public Component {};

TEST(Resources, UnloadUnusedAssetsDropsOnlyWhatNothingHolds) {
    testing::TestWorld world(WithData());
    Engine& engine = world.GetEngine();
    Resources& resources = engine.GetResources();
    resources.RegisterTemplate("Marker", [](GameObject& root) { root.AddComponent<Marker>(); });
    resources.RegisterAsset("Greeting", [] { return std::make_shared<TextAsset>("hello"); });

    auto held = resources.Load<TextAsset>("Greeting");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetText(), "hello");
    // The prefab and the text are held only by temporaries that end with their statements, so from
    // here on the cache alone refers to them. `held` keeps the greeting in use.
    ASSERT_NE(resources.Load<Prefab>("Marker"), nullptr);
    ASSERT_NE(resources.Load("Tips"), nullptr);
    EXPECT_EQ(resources.GetCachedCount(), 3u);
    EXPECT_EQ(engine.GetObjectCount(), 1u);  // the template

    auto unload = resources.UnloadUnusedAssets();
    // The cache shrinks from 3 to 1 during the call itself, while the returned operation is done
    // only after the next frame. Code that waits for the operation therefore sees the cache
    // already reduced.
    EXPECT_EQ(resources.GetCachedCount(), 1u);
    EXPECT_EQ(resources.Load<TextAsset>("Greeting"), held);
    EXPECT_FALSE(unload->IsDone());
    world.RunFrame();
    EXPECT_TRUE(unload->IsDone());
    EXPECT_EQ(engine.GetObjectCount(), 0u);  // the template went with its asset
    EXPECT_EQ(engine.FindObjectOfType<Marker>(true), nullptr);
}

}  // namespace
}  // namespace kiln::test
