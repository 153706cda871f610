// The save manager's worker threads against the main thread (run under ThreadSanitizer too).

#include "backend/persistence/SaveManager.h"
#include "backend/persistence/testing/PersistenceTestSupport.h"
#include "engine/testing/TestWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace pitlune {
namespace {

// Gives each test its own world and a newly created SaveManager.
class ThreadTest : public ::testing::Test {
protected:
    // The world is a member, so it is already built when this body creates the manager.
    ThreadTest() { SaveManager::Create<SaveManager>(); }
    bool RunUntil(const std::function<bool()>& condition) { return pitlune::testing::RunUntilRealTime(world, condition); }
    kiln::testing::TestWorld world;
};

TEST_F(ThreadTest, AsyncSavesWhileTheMainThreadChangesTheSave) {
    SaveManager::ResetLocal("save");
    int completed = 0;
    // The counter is a plain int, which relies on the event being raised on the main thread.
    auto handle = SaveManager::Instance().AsyncSaveComplete.Subscribe([&](bool ok) {
        EXPECT_TRUE(ok);
        ++completed;
    });
    // Each round queues the value round and then saves round + 100 synchronously. A worker reading
    // the live object would race with the push_back calls, which also reallocate the vector. Round
    // 9 must leave 109 on disk; a late asynchronous write would leave 9.
    for (int round = 0; round < 10; ++round) {
        Save& save = *SaveManager::Current();
        save.m_racesFinished = round;
        ASSERT_TRUE(SaveManager::SaveLocalAsync());
        // The main thread goes on changing the object, and saving it in full, while the worker writes.
        for (int i = 0; i < 50; ++i) save.m_lastViewedStoreCards.push_back("card-" + std::to_string(i));
        save.m_racesFinished = round + 100;
        ASSERT_TRUE(SaveManager::Save());
        ASSERT_TRUE(RunUntil([&] { return completed == round + 1; }));
    }
    // The last save written is the synchronous one, never an older asynchronous one after it.
    ASSERT_TRUE(SaveManager::Instance().FlushWrites());
    const auto onDisk = SaveManager::ParseSave(
        pitlune::testing::ReadText(SaveManager::Instance().LocalSavePath() / "save.dat"), "save");
    EXPECT_EQ(onDisk->m_racesFinished, 109);
}

TEST_F(ThreadTest, ActionsPostedFromSeveralThreadsRunInTheirOrder) {
    constexpr int kThreads = 4;
    constexpr int kActions = 200;
    std::array<std::vector<int>, kThreads> seen;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kActions; ++i) {
                // t and i are captured by value because the action can run after the loop has
                // moved on. Order is promised within one thread only, so each has its own list.
                SaveManager::Instance().ExecuteOnMainThread([&seen, t, i] { seen[t].push_back(i); });
            }
        });
    }
    // These frames run while threads may still be posting. The two after the join run whatever is
    // left.
    for (int frame = 0; frame < 5; ++frame) world.RunFrame();
    for (auto& thread : threads) thread.join();
    world.RunFrames(2);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kActions));
        for (int i = 0; i < kActions; ++i) EXPECT_EQ(seen[t][i], i);
    }
}

TEST_F(ThreadTest, AsyncLoadBesideFrames) {
    SaveManager::ResetLocal("save");
    SaveManager::Current()->m_racesFinished = 5;
    ASSERT_TRUE(SaveManager::Save());
    // Drops the object in memory, so the 5 checked at the end has to come from the load.
    SaveManager::ClearLocal();
    bool done = false;
    // A failed load leaves done false, so the wait below cannot succeed on it.
    auto handle = SaveManager::Instance().AsyncLoadComplete.Subscribe([&](bool ok) { done = ok; });
    ASSERT_TRUE(SaveManager::LoadLocalAsync("save"));
    ASSERT_TRUE(RunUntil([&] { return done; }));
    EXPECT_EQ(SaveManager::Current()->m_racesFinished, 5);
}

}  // namespace
}  // namespace pitlune
