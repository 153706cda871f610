#include "app/MainThreadExecutor.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/Exceptions.h"
#include "engine/Engine.h"

namespace pitlune {
namespace {

// Owns an executor and runs its task from the moment it wakes, as the platform core does;
// notes the frame whose LateUpdate has run, so actions can tell where in the frame they are.
class ExecutorHost : public kiln::Component {
public:
    MainThreadExecutor executor;
    int64_t lateUpdateFrame = 0;

    void Awake() override { StartCoroutine(executor.Run()); }
    void LateUpdate() override { lateUpdateFrame = GetEngine().GetTime().GetFrameCount(); }
};

class MainThreadExecutorTest : public testing::Test {
protected:
    MainThreadExecutorTest() : engine(Config(clock)) {
        kiln::Engine::SetCurrent(&engine);
        host = &engine.CreateGameObject("Core").AddComponent<ExecutorHost>();
        logged = engine.GetLog().MessageReceived.Subscribe(
            [this](const std::string& text, const std::string&, kiln::LogType type) {
                if (type == kiln::LogType::Exception || type == kiln::LogType::Error) errors.push_back(text);
            });
    }
    ~MainThreadExecutorTest() override { kiln::Engine::SetCurrent(nullptr); }

    void Frame() {
        clock->Advance(0.016);
        engine.RunFrame();
    }
    int64_t FrameCount() const { return engine.GetTime().GetFrameCount(); }
    // True when called from the end-of-frame phase of the current frame, on the main thread.
    bool AtEndOfFrame() const {
        return std::this_thread::get_id() == mainThread && engine.InFrame() && host->lateUpdateFrame == FrameCount();
    }

    static kiln::EngineConfig Config(const std::shared_ptr<kiln::VirtualTimeSource>& source) {
        kiln::EngineConfig config;
        config.timeSource = source;
        return config;
    }

    std::shared_ptr<kiln::VirtualTimeSource> clock = std::make_shared<kiln::VirtualTimeSource>();
    kiln::Engine engine;
    ExecutorHost* host = nullptr;
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> errors;
    base::ScopedEventHandle logged;
};

TEST_F(MainThreadExecutorTest, ActionsFromManyThreadsRunOnceInOrderAtTheEndOfAFrame) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 10000;
    // Touched only by the actions, so only on the main thread.
    std::array<std::vector<int>, kThreads> ran;
    int misplaced = 0;

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([this, t, &ran, &misplaced] {
            for (int i = 0; i < kPerThread; ++i) {
                host->executor.Append([this, t, i, &ran, &misplaced] {
                    if (!AtEndOfFrame()) ++misplaced;
                    ran[t].push_back(i);
                });
            }
        });
    }
    auto total = [&ran] {
        std::size_t sum = 0;
        for (const auto& list : ran) sum += list.size();
        return sum;
    };
    // Frames run while the threads append, so batches are taken in the middle of the appends.
    for (int frame = 0; frame < 1000000 && total() < std::size_t{kThreads * kPerThread}; ++frame) {
        Frame();
    }
    for (std::thread& poster : posters) poster.join();
    Frame();

    EXPECT_EQ(misplaced, 0);
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        ASSERT_EQ(ran[t].size(), std::size_t{kPerThread});
        for (int i = 0; i < kPerThread; ++i) {
            ASSERT_EQ(ran[t][i], i);
        }
    }
    EXPECT_EQ(host->executor.QueuedCount(), 0u);
}

TEST_F(MainThreadExecutorTest, ABatchRunsTogetherAndWorkItQueuesWaitsForTheNextFrame) {
    std::vector<std::pair<std::string, int64_t>> ran;
    auto note = [&](std::string name) {
        return [&ran, this, name] { ran.emplace_back(name, FrameCount()); };
    };
    Frame();
    std::thread poster([&] {
        host->executor.Append(note("a"));
        host->executor.Append([&] {
            ran.emplace_back("b", FrameCount());
            host->executor.Append(note("queued by b"));
            throw std::runtime_error("b failed");
        });
        host->executor.Append(note("c"));
    });
    poster.join();
    EXPECT_TRUE(ran.empty());  // nothing runs outside a frame's end
    Frame();
    const int64_t first = FrameCount();
    Frame();
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, int64_t>>{
                       {"a", first}, {"b", first}, {"c", first}, {"queued by b", first + 1}}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("b failed"), std::string::npos);
}

TEST_F(MainThreadExecutorTest, AnEmptyActionIsRefusedWhenAppended) {
    EXPECT_THROW(host->executor.Append(nullptr), base::ArgumentNullException);
    EXPECT_EQ(host->executor.QueuedCount(), 0u);
}

// A worker's poster reaches the executor while it lives and drops its actions after, from
// another thread, without touching the freed executor (ASan and TSan check the second part).
TEST(MainThreadExecutorPosterTest, PostsWhileTheExecutorLivesAndDropsAfter) {
    auto executor = std::make_unique<MainThreadExecutor>();
    const MainThreadExecutor::Poster poster = executor->GetPoster();
    int ran = 0;
    bool accepted = false;
    std::thread([&] { accepted = poster.Append([&ran] { ++ran; }); }).join();
    EXPECT_TRUE(accepted);
    executor->RunQueued();
    EXPECT_EQ(ran, 1);

    executor.reset();
    std::thread([&] { accepted = poster.Append([&ran] { ++ran; }); }).join();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(MainThreadExecutor::Poster().Append([] {}));
}

}  // namespace
}  // namespace pitlune
