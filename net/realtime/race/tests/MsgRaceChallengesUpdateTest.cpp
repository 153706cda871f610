/*
 * Pins the challenge progress update: a count byte, then the low byte of each value, with neither
 * the sign nor the higher bits kept.
 */
#include "net/realtime/race/MsgRaceChallengesUpdate.h"

#include "net/realtime/race/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace QZSimulation::FeatureRaces::Messages;
using namespace pitlune::testing;

TEST(MsgRaceChallengesUpdateTest, OneLowByteForEachProgressValue) {
    struct Case {
        std::vector<int32_t> progress;
        Bytes bytes;
        std::vector<int32_t> received;
    };
    // 300 is 0x12C, so it arrives as 0x2C = 44. -1 goes out as 0xFF and is read back as 255,
    // because received bytes are unsigned.
    const Case cases[] = {
        {{}, {0}, {}},
        {{3, 0, 300}, {3, 3, 0, 0x2C}, {3, 0, 44}},
        {{-1, 255, 1}, {3, 0xFF, 0xFF, 1}, {255, 255, 1}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const MsgRaceChallengesUpdate message(cases[i].progress);
        EXPECT_EQ(message.GetMessagePayloadType(), 111);
        EXPECT_TRUE(message.ShouldRetry());
        EXPECT_EQ(message.GetMessageSizeBytes(), static_cast<int32_t>(1 + cases[i].progress.size()));
        EXPECT_EQ(Encode(message), cases[i].bytes);
        auto back = RoundTrip(message);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->UpdatedProgress(), cases[i].received);
    }
}

TEST(MsgRaceChallengesUpdateTest, CountByteTellsTheTruthAndShortPayloadsAreDropped) {
    // The count has one byte, so of 300 values only 255 go out and the message is 1 + 255 = 256
    // bytes long. The declared size follows the number sent, not the number held.
    const MsgRaceChallengesUpdate many(std::vector<int32_t>(300, 7));
    const Bytes bytes = Encode(many);
    ASSERT_EQ(bytes.size(), 256u);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(many.GetMessageSizeBytes(), 256);

    LogCapture log;
    EXPECT_EQ(Decode(111, {3, 1, 2}), nullptr);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text.rfind("Deserialization failed for 111: ", 0), 0u);
}

}  // namespace
