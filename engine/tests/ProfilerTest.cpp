// The profiler's samples: balanced on every path and timed on the given clock.
#include "engine/Profiler.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kiln {
namespace {

// The profiler's clock is a lambda that reads `now`, so a test moves time by adding to that member
// and no real waiting happens. `now` is declared before `profiler` and is therefore initialised
// first.
struct ProfilerFixture : ::testing::Test {
    double now = 0.0;
    Profiler profiler{[this] { return now; }};
};

TEST_F(ProfilerFixture, ASampleEndsOnEveryPathAndCountsItsTime) {
    const ProfilerMarker marker("Analytics.AddStandardPayload", ProfilerCategory::Scripts, profiler);
    {
        ProfilerSample sample(marker);
        now += 0.25;
    }
    // The second sample is closed by stack unwinding, as nothing in the block ends it explicitly.
    // Its 0.5 s joins the earlier 0.25 s for a total of 0.75, and `open` is back at 0.
    EXPECT_THROW(
        {
            ProfilerSample sample(marker);
            now += 0.5;
            throw std::runtime_error("builder failed");
        },
        std::runtime_error);
    const auto stats = profiler.Stats("Analytics.AddStandardPayload");
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->samples, 2);
    EXPECT_EQ(stats->open, 0);
    EXPECT_DOUBLE_EQ(stats->totalSeconds, 0.75);
    EXPECT_EQ(stats->category, ProfilerCategory::Scripts);
}

TEST_F(ProfilerFixture, NestedSamplesCountOnceInTheTimeAndStrayCallsDoNothing) {
    const ProfilerMarker marker("Save.LocalSave", ProfilerCategory::Scripts, profiler);
    // A second marker with the same name and category gets the same handle, so both feed one set
    // of statistics.
    EXPECT_EQ(ProfilerMarker("Save.LocalSave", ProfilerCategory::Scripts, profiler).Handle(), marker.Handle());
    {
        ProfilerSample outer(marker);
        now += 1.0;
        {
            ProfilerSample inner(marker);
            now += 1.0;
            // Two samples are open here, but time is counted for the outermost only: 1.0 + 1.0 =
            // 2.0 s, not the 3.0 s that adding inner and outer would give.
            EXPECT_EQ(profiler.Stats("Save.LocalSave")->open, 2);
        }
    }
    profiler.EndSample(marker.Handle());  // no sample open
    profiler.BeginSample(0);
    profiler.EndSample(99);
    const auto stats = profiler.Stats("Save.LocalSave");
    EXPECT_EQ(stats->samples, 2);
    EXPECT_EQ(stats->open, 0);
    EXPECT_DOUBLE_EQ(stats->totalSeconds, 2.0);
    EXPECT_FALSE(profiler.Stats("Load.ContentCache"));
}

}  // namespace
}  // namespace kiln
