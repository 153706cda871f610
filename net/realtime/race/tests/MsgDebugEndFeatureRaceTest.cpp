/*
 * Checks that the debug command for ending a feature race travels as one byte, 1 or 0, and comes
 * back from the factory with the same flag.
 */
#include "net/realtime/race/MsgDebugEndFeatureRace.h"

#include "net/realtime/race/tests/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace QZSimulation::FeatureRaces::Messages;
using namespace pitlune::testing;

TEST(MsgDebugEndFeatureRaceTest, OneFlagByte) {
    for (bool complete : {false, true}) {
        const MsgDebugEndFeatureRace message(complete);
        EXPECT_EQ(message.GetMessagePayloadType(), 116);
        EXPECT_TRUE(message.ShouldRetry());
        EXPECT_EQ(message.GetMessageSizeBytes(), 1);
        EXPECT_EQ(Encode(message), Bytes{static_cast<uint8_t>(complete ? 1 : 0)});
        auto back = RoundTrip(message);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->CompleteAllChallenges, complete);
    }
    // With an empty payload there is no flag byte to read, so decoding yields null.
    EXPECT_EQ(Decode(116, {}), nullptr);
}

}  // namespace
