/*
 * Pins the two-byte form of the progress override message: the low byte of the challenge index,
 * then seven bits of progress under a presence bit.
 */
#include "net/realtime/race/MsgDebugSetFeatureRaceProgressOverride.h"

#include "net/realtime/race/tests/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace QZSimulation::FeatureRaces::Messages;
using namespace pitlune::testing;

TEST(MsgDebugSetFeatureRaceProgressOverrideTest, OverrideInSevenBitsWithAPresenceBit) {
    struct Case {
        int32_t index, value;
        Bytes bytes;
        int32_t received;
    };
    // Progress above 127 is held at 127 rather than cut: 200 goes out as 0x80 | 0x7F = 0xFF.
    // Negative values clear the presence bit and read back as -1, so -5 does not survive as -5.
    // The index does lose its high bits: 300 is 0x12C and arrives as 0x2C, or 44.
    const Case cases[] = {
        {2, 5, {0x02, 0x85}, 5},     {2, -1, {0x02, 0x00}, -1},  {2, 200, {0x02, 0xFF}, 127},
        {0, 0, {0x00, 0x80}, 0},     {7, 127, {0x07, 0xFF}, 127}, {1, -5, {0x01, 0x00}, -1},
        {300, 1, {0x2C, 0x81}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const MsgDebugSetFeatureRaceProgressOverride message(c.index, c.value);
        EXPECT_EQ(message.GetMessagePayloadType(), 115);
        EXPECT_TRUE(message.ShouldRetry());
        EXPECT_EQ(message.HasOverride(), c.value >= 0);
        EXPECT_EQ(message.GetMessageSizeBytes(), 2);
        EXPECT_EQ(Encode(message), c.bytes);
        auto back = RoundTrip(message);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->ChallengeIndex, c.index & 0xFF);
        EXPECT_EQ(back->ProgressOverride, c.received);
        EXPECT_EQ(back->HasOverride(), c.received >= 0);
    }
    // Bits 0-6 without the presence bit mean no override.
    auto cleared = std::dynamic_pointer_cast<MsgDebugSetFeatureRaceProgressOverride>(Decode(115, {3, 0x7F}));
    ASSERT_NE(cleared, nullptr);
    EXPECT_EQ(cleared->ProgressOverride, -1);
    EXPECT_EQ(Decode(115, {3}), nullptr);
}

}  // namespace
