/*
 * Pins the byte form of a message that carries a one-driver flag and a list of race challenges,
 * and what happens when that form is damaged. Challenges are built through one helper, encoded,
 * decoded by the message factory and compared by field and by byte. Failures are covered in both
 * directions: a null entry throws on the sending side, while bad bytes on the receiving side give
 * null and one logged error.
 */
#include "net/realtime/race/MsgFeatureRaceInit.h"

#include "base/Exceptions.h"
#include "net/realtime/race/tests/TestSupport.h"
#include "sim/race/RaceChallenges.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QZSimulation::FeatureRaces::Messages;
using namespace QZSimulation::FeatureRaces::RaceChallenges;
using namespace pitlune::testing;
using Restriction = pitlune::RaceChallengeDriverRestriction;

// What target means depends on the kind: the place for FinishInTopXPlace, the driver for
// FinishAheadOfDriverX, the seconds for AchieveLapTime. The tests pass 0 for kinds that have no
// use for it.
std::shared_ptr<RaceChallengeBase> Make(RaceChallengeType type, int32_t amount, int32_t target, int32_t index,
                                        int32_t progress = 0, Restriction restriction = Restriction::AnyDriver) {
    auto challenge = RaceChallengeTypeExtensions::GetInstance(type, amount, target);
    challenge->SetIndex(index);
    challenge->SetProgress(progress);
    challenge->SetDriverRestriction(restriction);
    return challenge;
}

TEST(MsgFeatureRaceInitTest, EncodesTheFlagTheCountAndEachChallenge) {
    struct Case {
        MsgFeatureRaceInit message;
        Bytes bytes;
        int32_t declaredSize;
    };
    // After the flag and the count, each challenge writes six common bytes: index, kind, amount,
    // progress, a byte that is 41 here for the driver target and 0 otherwise, and the restriction.
    // The top-place and driver kinds add one byte of their own. The third case thus takes 2 + 6 +
    // 7 + 6 = 21 bytes. The declared size is one less than the encoded length in all three cases.
    const Case cases[] = {
        {MsgFeatureRaceInit(true, {}), {1, 0}, 1},
        {MsgFeatureRaceInit(false, {Make(RaceChallengeType::FinishInTopXPlace, 1, 3, 0)}), {0, 1, 0, 1, 1, 0, 0, 0, 3}, 8},
        {MsgFeatureRaceInit(true, {Make(RaceChallengeType::PerformXOvertakes, 4, 0, 0, 1, Restriction::Driver1),
                                   Make(RaceChallengeType::FinishAheadOfDriverX, 1, 41, 1, 0, Restriction::Driver2),
                                   Make(RaceChallengeType::AchieveFastestLap, 1, 0, 2)}),
         {1, 3, 0, 3, 4, 1, 0, 1, 1, 6, 1, 0, 41, 2, 41, 2, 8, 1, 0, 0, 0},
         20},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const MsgFeatureRaceInit& message = cases[i].message;
        EXPECT_EQ(message.GetMessagePayloadType(), 110);
        EXPECT_TRUE(message.ShouldRetry());
        EXPECT_EQ(Encode(message), cases[i].bytes);
        EXPECT_EQ(message.GetMessageSizeBytes(), cases[i].declaredSize);

        auto back = RoundTrip(message);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->IsOneDriverRace, message.IsOneDriverRace);
        ASSERT_EQ(back->RaceChallenges.size(), message.RaceChallenges.size());
        for (std::size_t c = 0; c < message.RaceChallenges.size(); ++c) {
            EXPECT_TRUE(*back->RaceChallenges[c] == *message.RaceChallenges[c]);
            EXPECT_EQ(back->RaceChallenges[c]->Index(), message.RaceChallenges[c]->Index());
            EXPECT_EQ(back->RaceChallenges[c]->DriverRestriction(), message.RaceChallenges[c]->DriverRestriction());
        }
        EXPECT_EQ(Encode(*back), cases[i].bytes);
    }
}

TEST(MsgFeatureRaceInitTest, AnEmptyChallengeEntryFailsBeforeAnythingIsWritten) {
    // The null sits second, so a writer that checked entries as it went would already have written
    // the flag, the count and the first challenge. A count of 0 shows that the check comes first.
    MsgFeatureRaceInit message(false, {Make(RaceChallengeType::WinRace, 1, 0, 0), nullptr});
    Bytes buffer(16, 0xAA);
    pitlune::ByteWriter writer(buffer);
    EXPECT_THROW(message.Serialize(writer), base::NullReferenceException);
    EXPECT_EQ(writer.Count(), 0);
}

// Bytes that the challenge reader cannot take: the factory drops the message with one error.
TEST(MsgFeatureRaceInitTest, FactoryDropsUnknownKindsAndShortPayloadsWithOneError) {
    const Bytes failing[] = {
        {0, 1, 0, 10, 1, 0, 0, 0},        // unknown kind 10
        {0, 1, 0, 1, 1, 0, 0, 0},         // top-place challenge without its own byte
        {0, 2, 0, 8, 1, 0, 0, 0},         // count says two, one is there
        {0, 1, 0, 3},                     // common part cut short
        {1},                              // no count
        {},
    };
    for (const Bytes& bytes : failing) {
        SCOPED_TRACE(bytes.size());
        LogCapture log;
        EXPECT_EQ(Decode(110, bytes), nullptr);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].level, QZSimulation::HDebugLevel::Error);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix and leaves the rest of the text open.
        EXPECT_EQ(log.entries[0].text.rfind("Deserialization failed for 110: ", 0), 0u) << log.entries[0].text;
    }
    LogCapture log;
    EXPECT_EQ(Decode(110, {0, 1, 0, 42, 1, 0, 0, 0}), nullptr);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, "Deserialization failed for 110: Unknown ObjectiveType: 42");
}

// A lap-time challenge's lap time is not in its byte form.
TEST(MsgFeatureRaceInitTest, ReceivedLapTimeChallengeHasNoLapTime) {
    auto back = RoundTrip(MsgFeatureRaceInit(false, {Make(RaceChallengeType::AchieveLapTime, 1, 85, 0)}));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->RaceChallenges.size(), 1u);
    EXPECT_EQ(dynamic_cast<RaceChallengeAchieveLapTime&>(*back->RaceChallenges[0]).LapTimeSeconds(), 0.0f);
}

}  // namespace
