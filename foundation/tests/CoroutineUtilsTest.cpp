#include "foundation/CoroutineUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "foundation/DontDestroy.h"
#include "foundation/tests/TaskTestSupport.h"

namespace pitlune {
namespace {

kiln::Task WaitWithLimit(std::function<bool()> predicate, float limit, const kiln::Engine& engine,
                         std::optional<double>& endedAt) {
    co_await WaitUntilOrTimeout(std::move(predicate), limit);
    endedAt = engine.GetTime().GetTimeAsDouble();
}

class CoroutineUtilsTest : public EngineTest {
public:
    std::vector<int64_t> ranIn;  // frames in which the action ran
    std::function<void()> Note() {
        return [this] { ranIn.push_back(FrameCount()); };
    }
};

TEST_F(CoroutineUtilsTest, DelayedActionsRunOnceWhenTheirConditionIsMet) {
    struct Case {
        const char* name;
        std::function<kiln::Task(CoroutineUtilsTest&)> make;
        int64_t expectedFrame;  // counted from the frame in which the task started
    };
    bool flag = false;
    const std::vector<Case> cases = {
        {"two frames: the third step", [](CoroutineUtilsTest& t) { return CoroutineUtils::DelayedActionAfterFrames(t.Note(), 2); }, 2},
        {"zero frames: at once", [](CoroutineUtilsTest& t) { return CoroutineUtils::DelayedActionAfterFrames(t.Note(), 0); }, 0},
        {"negative frames: at once", [](CoroutineUtilsTest& t) { return CoroutineUtils::DelayedActionAfterFrames(t.Note(), -3); }, 0},
        {"0.25 s at 0.1 s a frame", [](CoroutineUtilsTest& t) { return CoroutineUtils::DelayedAction(t.Note(), 0.25f); }, 3},
        {"until a flag set in the fourth frame",
         [&flag](CoroutineUtilsTest& t) { return CoroutineUtils::DelayedActionUntil(t.Note(), [&flag] { return flag; }); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ranIn.clear();
        flag = false;
        Frame();
        const int64_t started = FrameCount();
        kiln::Coroutine task = host->StartCoroutine(c.make(*this));
        for (int i = 1; i <= 6; ++i) {
            if (i == 4) flag = true;
            Frame();
        }
        EXPECT_EQ(ranIn, std::vector<int64_t>{started + c.expectedFrame});
        EXPECT_FALSE(IsRunning(task));
    }
    // A missing action is skipped.
    kiln::Coroutine empty = host->StartCoroutine(CoroutineUtils::DelayedActionAfterFrames(nullptr, 1));
    Frame();
    EXPECT_FALSE(IsRunning(empty));
}

TEST_F(CoroutineUtilsTest, FrozenGameTimeHoldsTimedWaits) {
    engine.GetTime().SetTimeScale(0.0f);
    std::optional<double> endedAt;
    host->StartCoroutine(CoroutineUtils::DelayedAction(Note(), 0.1f));
    kiln::Coroutine limited = host->StartCoroutine(WaitWithLimit([] { return false; }, 0.1f, engine, endedAt));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(ranIn.empty());
    EXPECT_TRUE(IsRunning(limited));
}

TEST_F(CoroutineUtilsTest, WaitUntilOrTimeoutEndsOnThePredicateOrTheLimit) {
    struct Case {
        const char* name;
        float limit;
        int trueFromFrame;     // the predicate holds from this frame on; 0 = never
        double expectedAfter;  // game time from the start of the wait to the frame that ended it
        int expectedCalls;     // calls of the predicate
    };
    // Frames of 0.25 s; checks begin in the frame after the one in which the wait began.
    const std::vector<Case> cases = {
        {"never true: the first check with the full second used up", 1.0f, 0, 1.0, 3},
        {"true at once: the first check", 1.0f, 1, 0.25, 1},
        {"true from the third frame", 1.0f, 3, 0.5, 2},
        {"the first delta already uses up the limit", 0.2f, 1, 0.25, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int frame = 1;
        int calls = 0;
        std::optional<double> endedAt;
        Frame(0.25);
        const double start = engine.GetTime().GetTimeAsDouble();
        auto predicate = [&] {
            ++calls;
            return c.trueFromFrame != 0 && frame >= c.trueFromFrame;
        };
        host->StartCoroutine(WaitWithLimit(predicate, c.limit, engine, endedAt));
        while (!endedAt && frame < 20) {
            ++frame;
            Frame(0.25);
        }
        ASSERT_TRUE(endedAt.has_value());
        EXPECT_DOUBLE_EQ(*endedAt - start, c.expectedAfter);
        EXPECT_EQ(calls, c.expectedCalls);
    }
}

TEST_F(CoroutineUtilsTest, DontDestroyKeepsItsObjectThroughASceneLoad) {
    engine.GetSceneManager().AddToBuild("Next", [](kiln::Engine&) {});
    kiln::Ref<DontDestroy> kept = &engine.CreateGameObject("Kept").AddComponent<DontDestroy>();
    kiln::Ref<TaskHost> lost = host;
    engine.GetSceneManager().LoadScene("Next");
    Frame();
    EXPECT_TRUE(kept);
    EXPECT_FALSE(lost);
}

}  // namespace
}  // namespace pitlune
