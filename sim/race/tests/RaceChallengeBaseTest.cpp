/*
 * Pins down how race challenges are built, written to bytes, read back, cloned and compared. Make
 * builds a challenge through GetInstance and then applies index, progress and restriction through
 * setters; Bytes and Read carry it to its byte form and back. The byte form matters beyond
 * transport: what it leaves out or shortens is also lost in a clone. The remaining tests cover
 * progress arithmetic and which driver a restriction lets through.
 */
#include "sim/race/RaceChallengeBase.h"

#include "base/Exceptions.h"
#include "sim/race/RaceChallenges.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace QZSimulation::FeatureRaces::RaceChallenges;
using pitlune::ByteWriter;
using Quarn::Core::UDP::ByteArrayReader;
using Restriction = pitlune::RaceChallengeDriverRestriction;

// Copies the written part into a vector, since the buffer behind the writer is gone once the
// function returns. The 64 bytes are ample: the kinds tested here take 6 or 7.
std::vector<uint8_t> Bytes(const RaceChallengeBase& challenge) {
    std::array<uint8_t, 64> buffer{};
    ByteWriter writer(buffer);
    challenge.Serialize(writer);
    const auto written = writer.Written();
    return {written.begin(), written.end()};
}

// The leftover check makes each read also prove that the kind consumed its whole payload.
// EXPECT_EQ does not end the function, so the challenge is still returned when bytes remain.
std::shared_ptr<RaceChallengeBase> Read(const std::vector<uint8_t>& bytes) {
    ByteArrayReader reader(bytes);
    auto challenge = RaceChallengeBase::Deserialize(reader);
    EXPECT_EQ(reader.GetBytesLeft(), 0);
    return challenge;
}

// GetInstance takes only kind, amount and target, so the rest is set afterwards. Amount and target
// are requests that a kind may override: WinRace with 7 and 7 ends up with amount 1 and target 0.
std::shared_ptr<RaceChallengeBase> Make(RaceChallengeType type, int32_t amount, int32_t target, int32_t index = 0,
                                        int32_t progress = 0, Restriction restriction = Restriction::AnyDriver) {
    auto challenge = RaceChallengeTypeExtensions::GetInstance(type, amount, target);
    challenge->SetIndex(index);
    challenge->SetProgress(progress);
    challenge->SetDriverRestriction(restriction);
    return challenge;
}

TEST(RaceChallengeBaseTest, GetInstanceBuildsEachKindWithItsAmountTargetAndOwnField) {
    struct Case {
        RaceChallengeType type;
        int32_t amount, target;
        int32_t wantAmount, wantTarget, wantSize;
    };
    // Only the overtake and defence kinds keep the requested amount; the others settle on 1. Only
    // the finish-ahead kind keeps the target. A size of 7 means the six common bytes plus one of
    // the kind's own; a lap time challenge has size 6, so its lap time is not written.
    const Case cases[] = {
        {RaceChallengeType::None, 5, 9, 1, 0, 6},
        {RaceChallengeType::FinishInTopXPlace, 5, 3, 1, 0, 7},
        {RaceChallengeType::FinishOnThePodium, 5, 9, 1, 0, 7},
        {RaceChallengeType::PerformXOvertakes, 4, 9, 4, 0, 6},
        {RaceChallengeType::DontLosePositions, 2, 9, 1, 0, 7},
        {RaceChallengeType::PerformXDefenses, 6, 9, 6, 0, 6},
        {RaceChallengeType::FinishAheadOfDriverX, 5, 41, 1, 41, 7},
        {RaceChallengeType::WinRace, 5, 9, 1, 0, 7},
        {RaceChallengeType::AchieveFastestLap, 5, 9, 1, 0, 6},
        {RaceChallengeType::AchieveLapTime, 5, 95, 1, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int32_t>(c.type));
        auto challenge = RaceChallengeTypeExtensions::GetInstance(c.type, c.amount, c.target);
        EXPECT_EQ(challenge->Type(), c.type);
        EXPECT_EQ(challenge->Amount(), c.wantAmount);
        EXPECT_EQ(challenge->Target(), c.wantTarget);
        EXPECT_EQ(challenge->Progress(), 0);
        EXPECT_EQ(challenge->DriverRestriction(), Restriction::AnyDriver);
        EXPECT_EQ(challenge->GetSizeBytes(), c.wantSize);
        EXPECT_EQ(static_cast<int32_t>(Bytes(*challenge).size()), c.wantSize);
    }

    // The source of the own field differs by kind: top place takes the target as its rank, podium
    // and win ignore both inputs and use 3 and 1, and place keeping takes its delta from the
    // amount.
    auto top = RaceChallengeTypeExtensions::GetInstance(RaceChallengeType::FinishInTopXPlace, 5, 3);
    EXPECT_EQ(dynamic_cast<RaceChallengeFinishInTopPlace&>(*top).MinRank(), 3);
    auto podium = RaceChallengeTypeExtensions::GetInstance(RaceChallengeType::FinishOnThePodium, 5, 9);
    EXPECT_EQ(dynamic_cast<RaceChallengeFinishInTopPlace&>(*podium).MinRank(), 3);
    auto win = RaceChallengeTypeExtensions::GetInstance(RaceChallengeType::WinRace, 5, 9);
    EXPECT_EQ(dynamic_cast<RaceChallengeFinishInTopPlace&>(*win).MinRank(), 1);
    auto keep = RaceChallengeTypeExtensions::GetInstance(RaceChallengeType::DontLosePositions, 2, 9);
    EXPECT_EQ(dynamic_cast<RaceChallengeDontLosePositions&>(*keep).PlaceDelta(), 2);
    auto ahead = RaceChallengeTypeExtensions::GetInstance(RaceChallengeType::FinishAheadOfDriverX, 5, 41);
    // 41 packs team and driver as team * 10 + driver: 41 / 10 = 4 is AITeam3 and 41 % 10 = 1 is
    // its second driver.
    EXPECT_EQ(dynamic_cast<RaceChallengeFinishAheadOfDriver&>(*ahead).DriverTeam(), pitlune::Team::AITeam3);
    EXPECT_EQ(dynamic_cast<RaceChallengeFinishAheadOfDriver&>(*ahead).DriverIndex(), 1);
    auto lap = RaceChallengeTypeExtensions::GetInstance(RaceChallengeType::AchieveLapTime, 5, 95);
    EXPECT_EQ(dynamic_cast<RaceChallengeAchieveLapTime&>(*lap).LapTimeSeconds(), 95.0f);
}

TEST(RaceChallengeBaseTest, GetInstanceRejectsAnUnknownKind) {
    // AchieveLapTime is 9, so 10 is the first value past the known kinds. The message shows the
    // number as given, with its sign.
    for (int32_t type : {10, -1, 255}) {
        try {
            RaceChallengeTypeExtensions::GetInstance(static_cast<RaceChallengeType>(type), 1, 0);
            ADD_FAILURE() << type;
        } catch (const base::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Unknown ObjectiveType: " + std::to_string(type));
        }
    }
}

TEST(RaceChallengeBaseTest, ByteFormIsTheCommonSixBytesThenTheKindsOwnByte) {
    struct Case {
        std::shared_ptr<RaceChallengeBase> challenge;
        std::vector<uint8_t> bytes;
    };
    // The bytes run index, kind, amount, progress, target, restriction, then the own byte. In the
    // WinRace row, {1, 7, 1, 1, 0, 2, 1} is index 1, kind 7, amount 1, progress 1, target 0,
    // Driver2 and rank 1.
    const Case cases[] = {
        {Make(RaceChallengeType::FinishInTopXPlace, 1, 3, 2), {2, 1, 1, 0, 0, 0, 3}},
        {Make(RaceChallengeType::FinishOnThePodium, 7, 7, 0), {0, 2, 1, 0, 0, 0, 3}},
        {Make(RaceChallengeType::WinRace, 7, 7, 1, 1, Restriction::Driver2), {1, 7, 1, 1, 0, 2, 1}},
        {Make(RaceChallengeType::PerformXOvertakes, 5, 0, 3, 2, Restriction::Driver1), {3, 3, 5, 2, 0, 1}},
        {Make(RaceChallengeType::DontLosePositions, 2, 0, 4, 0, Restriction::NoDriver), {4, 4, 1, 0, 0, 3, 2}},
        {Make(RaceChallengeType::FinishAheadOfDriverX, 1, 41, 5), {5, 6, 1, 0, 41, 0, 41}},
        {Make(RaceChallengeType::AchieveLapTime, 1, 95, 6), {6, 9, 1, 0, 0, 0}},
        // Only the low 8 bits travel.
        {Make(RaceChallengeType::PerformXDefenses, 300, 0, 0, 300), {0, 5, 44, 44, 0, 0}},
        {Make(RaceChallengeType::PerformXDefenses, 3, 0, 0, -1), {0, 5, 3, 255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int32_t>(c.challenge->Type()));
        // Reading and writing again must give the same bytes, even where the first write lost
        // bits: 300 went out as 300 - 256 = 44, and 44 then survives unchanged.
        EXPECT_EQ(Bytes(*c.challenge), c.bytes);
        auto back = Read(c.bytes);
        EXPECT_EQ(Bytes(*back), c.bytes);
    }
}

TEST(RaceChallengeBaseTest, ReadingBackKeepsWhatTheByteFormCarries) {
    auto back = Read({2, 1, 1, 0, 0, 0, 3});
    EXPECT_EQ(back->Type(), RaceChallengeType::FinishInTopXPlace);
    EXPECT_EQ(dynamic_cast<RaceChallengeFinishInTopPlace&>(*back).MinRank(), 3);
    EXPECT_EQ(back->Index(), 2);
    EXPECT_TRUE(*back == *Make(RaceChallengeType::FinishInTopXPlace, 1, 3, 2));

    // Progress, target and restriction differ from a new challenge's values here, so a field
    // skipped on reading shows up.
    auto ahead = Read({5, 6, 1, 1, 41, 2, 41});
    EXPECT_EQ(ahead->Target(), 41);
    EXPECT_EQ(ahead->Progress(), 1);
    EXPECT_EQ(ahead->DriverRestriction(), Restriction::Driver2);
    EXPECT_EQ(dynamic_cast<RaceChallengeFinishAheadOfDriver&>(*ahead).DriverTeam(), pitlune::Team::AITeam3);

    // A progress above 255 or below 0 comes back as its low byte.
    auto wrapped = Make(RaceChallengeType::PerformXOvertakes, 3, 0, 0, 300)->GetClone();
    EXPECT_EQ(wrapped->Progress(), 44);
    // The low byte of -1 is 255, so a negative progress turns into a large positive one, which is
    // past the amount of 3 and would count as completed.
    EXPECT_EQ(Make(RaceChallengeType::PerformXOvertakes, 3, 0, 0, -1)->GetClone()->Progress(), 255);
}

TEST(RaceChallengeBaseTest, CloneKeepsEverythingButTheLapTime) {
    auto ahead = Make(RaceChallengeType::FinishAheadOfDriverX, 1, 52, 7, 1, Restriction::Driver1);
    auto clone = ahead->GetClone();
    EXPECT_NE(clone.get(), ahead.get());
    EXPECT_TRUE(*clone == *ahead);
    EXPECT_EQ(clone->Index(), 7);
    EXPECT_EQ(clone->DriverRestriction(), Restriction::Driver1);

    auto lap = Make(RaceChallengeType::AchieveLapTime, 1, 88);
    auto lapClone = lap->GetClone();
    EXPECT_EQ(lapClone->Type(), RaceChallengeType::AchieveLapTime);
    // The byte form has no room for the lap time, so the clone of an 88 second challenge reports
    // 0.
    EXPECT_EQ(dynamic_cast<RaceChallengeAchieveLapTime&>(*lapClone).LapTimeSeconds(), 0.0f);
}

TEST(RaceChallengeBaseTest, ReadingFailsOnUnknownKindOrShortPayload) {
    const std::vector<std::vector<uint8_t>> failing = {
        {0, 10, 1, 0, 0, 0},      // unknown kind
        {0, 1, 1, 0, 0},          // common part cut short
        {0, 1, 1, 0, 0, 0},       // own byte of a top-place challenge missing
        {0, 6, 1, 0, 41, 0},      // own byte of a finish-ahead challenge missing
        {},
    };
    for (const auto& bytes : failing) {
        ByteArrayReader reader(bytes);
        EXPECT_THROW(RaceChallengeBase::Deserialize(reader), base::Exception) << bytes.size();
    }
    std::vector<uint8_t> unknown = {0, 200, 1, 0, 0, 0};
    ByteArrayReader reader(unknown);
    try {
        RaceChallengeBase::Deserialize(reader);
        ADD_FAILURE();
    } catch (const base::Exception& e) {
        // The kind byte is read as unsigned: 200 stays 200 in the text instead of turning into
        // -56.
        EXPECT_EQ(std::string(e.what()), "Unknown ObjectiveType: 200");
    }
}

TEST(RaceChallengeBaseTest, EqualityComparesKindAmountTargetAndProgressUpToTheAmount) {
    struct Case {
        std::shared_ptr<RaceChallengeBase> a, b;
        bool equal;
    };
    // Progress is capped at the amount before comparing: with amount 3, 5 and 7 both count as 3
    // and are equal, while 2 and 3 differ. Index and restriction play no part, nor does a lap
    // time.
    const Case cases[] = {
        {Make(RaceChallengeType::PerformXOvertakes, 3, 0, 0, 5), Make(RaceChallengeType::PerformXOvertakes, 3, 0, 0, 7),
         true},
        {Make(RaceChallengeType::PerformXOvertakes, 3, 0, 0, 2), Make(RaceChallengeType::PerformXOvertakes, 3, 0, 0, 3),
         false},
        {Make(RaceChallengeType::PerformXOvertakes, 3, 0, 0, 1), Make(RaceChallengeType::PerformXOvertakes, 4, 0, 0, 1),
         false},
        {Make(RaceChallengeType::PerformXOvertakes, 3, 0, 1, 1, Restriction::Driver1),
         Make(RaceChallengeType::PerformXOvertakes, 3, 0, 2, 1, Restriction::NoDriver), true},
        {Make(RaceChallengeType::PerformXOvertakes, 3, 0), Make(RaceChallengeType::PerformXDefenses, 3, 0), false},
        {Make(RaceChallengeType::FinishInTopXPlace, 1, 3), Make(RaceChallengeType::FinishOnThePodium, 1, 3), false},
        // The own field of a top-place or place-keeping challenge takes no part.
        {Make(RaceChallengeType::FinishInTopXPlace, 1, 3), Make(RaceChallengeType::FinishInTopXPlace, 1, 5), true},
        {Make(RaceChallengeType::DontLosePositions, 1, 0), Make(RaceChallengeType::DontLosePositions, 2, 0), true},
        {Make(RaceChallengeType::FinishAheadOfDriverX, 1, 41), Make(RaceChallengeType::FinishAheadOfDriverX, 1, 41),
         true},
        {Make(RaceChallengeType::FinishAheadOfDriverX, 1, 41), Make(RaceChallengeType::FinishAheadOfDriverX, 1, 40),
         false},
        {Make(RaceChallengeType::AchieveLapTime, 1, 80), Make(RaceChallengeType::AchieveLapTime, 1, 90), true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        // Asked from both sides, since equality has to be symmetric even when the two kinds
        // differ.
        EXPECT_EQ(cases[i].a->Equals(cases[i].b.get()), cases[i].equal);
        EXPECT_EQ(cases[i].b->Equals(cases[i].a.get()), cases[i].equal);
        EXPECT_EQ(*cases[i].a == *cases[i].b, cases[i].equal);
    }
    auto one = Make(RaceChallengeType::WinRace, 1, 0);
    EXPECT_FALSE(one->Equals(nullptr));
    EXPECT_TRUE(one->Equals(one.get()));
}

TEST(RaceChallengeBaseTest, CompletionAndNormalisedProgress) {
    struct Case {
        int32_t amount, progress;
        bool completed;
        float normalised;
    };
    // Progress at or above the amount completes the challenge. The normalised value is progress /
    // amount held between 0 and 1: 1 / 4 gives 0.25, 4 / 3 gives 1 and -1 / 3 gives 0. An amount
    // of 0 counts as completed yet reports 0; plain division would give NaN for 0 / 0.
    const Case cases[] = {
        {3, -1, false, 0.0f}, {3, 0, false, 0.0f}, {4, 1, false, 0.25f}, {3, 3, true, 1.0f},
        {3, 4, true, 1.0f},   {0, 0, true, 0.0f},  {0, 5, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount * 100 + c.progress);
        auto challenge = Make(RaceChallengeType::PerformXOvertakes, c.amount, 0, 0, c.progress);
        EXPECT_EQ(challenge->IsCompleted(), c.completed);
        EXPECT_EQ(challenge->NormalisedProgress(), c.normalised);
    }
}

TEST(RaceChallengeBaseTest, DriverRestrictionAvailability) {
    using E = pitlune::RaceChallengeDriverRestrictionExtensions;
    // Driver indices are zero-based, so Driver1 means index 0. AnyDriver accepts even 2 and -1, so
    // the index is not range checked, while a restriction outside the enum lets nobody through.
    for (int32_t driver : {0, 1, 2, -1}) {
        SCOPED_TRACE(driver);
        EXPECT_TRUE(E::IsAvailableForDriver(Restriction::AnyDriver, driver));
        EXPECT_EQ(E::IsAvailableForDriver(Restriction::Driver1, driver), driver == 0);
        EXPECT_EQ(E::IsAvailableForDriver(Restriction::Driver2, driver), driver == 1);
        EXPECT_FALSE(E::IsAvailableForDriver(Restriction::NoDriver, driver));
        EXPECT_FALSE(E::IsAvailableForDriver(static_cast<Restriction>(7), driver));
    }
}

}  // namespace
