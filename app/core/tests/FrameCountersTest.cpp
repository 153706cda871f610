/*
 * Feeds made-up frame times to two FPS counters and checks the figures and text they give, then
 * checks how byte counts are turned into text. Each frame's duration, and for the fading readout
 * the current time too, is passed in as an argument, so those results don't depend on the speed of
 * the machine. The counters carry state from call to call, so the order of the ticks is part of
 * what each test checks.
 */
#include "app/core/FrameCounters.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

TEST(FPSCounterTest, ResetThenOneFrameTakesInTheWindow) {
    FPSCounter counter;
    // 29 ticks here and one at 90 fill the window of 30 samples, so the next tick has to push one
    // out.
    for (int i = 0; i < 29; ++i) counter.Tick(1.0 / 40.0);
    counter.Tick(1.0 / 90.0);
    counter.Reset();
    // Reset zeroes the two extremes but keeps the samples. The next tick therefore takes 40 and 90
    // from the window, although it is itself a 60.
    EXPECT_EQ(counter.MinSinceLastReset, 0);
    EXPECT_EQ(counter.MaxSinceLastReset, 0);
    counter.Tick(1.0 / 60.0);  // drops the oldest 40; 28 of 40 and the 90 stay
    EXPECT_EQ(counter.MinSinceLastReset, 40);
    EXPECT_EQ(counter.MaxSinceLastReset, 90);
    for (int i = 0; i < 10; ++i) counter.Tick(1.0 / 30.0);
    EXPECT_EQ(counter.MaxSinceLastReset, 90);  // only moves outwards
    EXPECT_EQ(counter.MinSinceLastReset, 30);
}

TEST(FPSCounterTest, SamplesRoundTiesToEven) {
    FPSCounter counter;
    counter.Tick(1.0 / 30.5);
    EXPECT_EQ(counter.MinSinceLastReset, 30);
    // A second counter is needed because the minimum only moves outwards: after a 30, a sample of
    // 32 would leave it at 30.
    FPSCounter other;
    other.Tick(1.0 / 31.5);
    EXPECT_EQ(other.MinSinceLastReset, 32);
}

TEST(QuarnFPSCounterTest, FadesInAfterTheStartTime) {
    QuarnFPSCounter counter;
    EXPECT_FALSE(counter.Pass(2.9, 1.0 / 60));
    EXPECT_FALSE(counter.Pass(3.0, 1.0 / 60));
    // The fade runs for half a second from 3.0, so 3.25 gives 0.25 / 0.5 = 0.5 and 3.5 gives full
    // opacity.
    ASSERT_TRUE(counter.Pass(3.25, 1.0 / 60));
    EXPECT_DOUBLE_EQ(counter.Opacity(), 0.5);
    counter.Pass(3.5, 1.0 / 50);
    EXPECT_DOUBLE_EQ(counter.Opacity(), 1.0);
    EXPECT_EQ(counter.Text(), "60");  // the first window's average, clamped to 60
    counter.Pass(3.6, 1.0 / 40);
    counter.Pass(3.7, 1.0 / 51);
    counter.Pass(4.4, 1.0 / 60);  // inside the 1 s window: counted
    EXPECT_EQ(counter.Text(), "60");
    // This pass closes the window and its own sample stays out of the average: with a second 60
    // the result would be 52.75, shown as 53.
    counter.Pass(4.6, 1.0 / 60);  // (40 + 51 + 60) / 3 = 50.33, rounded up
    EXPECT_EQ(counter.Text(), "51");
}

TEST(QuarnFPSCounterTest, GeometryOfThePortraitPhone) {
    QuarnFPSCounter counter;
    const FpsReadoutRect rect = counter.Geometry(1080, 1920);
    EXPECT_EQ(rect.fontSize, 51);
    EXPECT_NEAR(rect.width, 230.04, 1e-9);
    EXPECT_NEAR(rect.height, 81, 1e-9);
    // The margin is taken off after the width: 1080 - 230.04 - 14.04 = 835.92.
    EXPECT_NEAR(rect.x, 835.92, 1e-9);
    EXPECT_NEAR(rect.y, 14.04, 1e-9);
    // The anchor is read on each Geometry call, so changing it moves the next rectangle while the
    // size stays the same.
    counter.m_anchor = QuarnFPSCounter::CornerAnchor::BottomLeft;
    const FpsReadoutRect bottom = counter.Geometry(1080, 1920);
    EXPECT_NEAR(bottom.x, 14.04, 1e-9);
    EXPECT_NEAR(bottom.y, 1920 - 81 - 14.04, 1e-9);
}

TEST(MemoryInfoTest, FormatsByMagnitudeIn64Bits) {
    // Each unit starts exactly at its power of 1024. Kilobytes are cut, not rounded: 1048575 /
    // 1024 is 1023.999 and shows as 1023KB.
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "Used Memory: 0000B"},
        {1023, "Used Memory: 1023B"},
        {1024, "Used Memory: 0001KB"},
        {1048575, "Used Memory: 1023KB"},
        {1048576, "Used Memory: 1.00MB"},
        {3ull << 30, "Used Memory: 3072.00MB"},  // past 2 GiB: no negative count
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatUsedMemory(bytes), text) << bytes;
    HeapBytesInUse();  // the allocator's own figure: 0 under a sanitizer's allocator
    EXPECT_GE(MeasureBaseCollectMilliseconds(), 0.0);
}

}  // namespace
}  // namespace pitlune
