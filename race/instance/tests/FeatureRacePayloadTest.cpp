/*
 * Checks how the text sent with a feature race becomes a payload object, and how that payload
 * becomes the challenges a race runs. Read parses the text through SetExtraPayload; the tests then
 * look at the fields, at the errors for absent or malformed text, and at the challenges
 * GetSimChallenges builds for two driver ids. The driver ids matter only in that last step, where
 * they decide each challenge's restriction.
 */
#include "sim/race/FeatureRacePayloadExtensions.h"

#include "base/Exceptions.h"
#include "sim/race/RaceChallenges.h"

#include <gtest/gtest.h>

#include <string>

namespace QZSimulation {
namespace {

using FeatureRaces::RaceChallenges::RaceChallengeFinishAheadOfDriver;
using FeatureRaces::RaceChallenges::RaceChallengeType;
using Restriction = pitlune::RaceChallengeDriverRestriction;

// Each entry gives RequiredDrivers in another form: an empty list, null, and a list naming
// driver-b. Entry 1 sets team 4 and driver index 1 but leaves Target at 0, so the 41 expected
// later has to come from those two fields.
constexpr const char* kPayload = R"({
  "Challenges": [
    {"Index": 0, "Type": 7, "Amount": 1, "Progress": 0, "Target": 0, "TargetTeam": 0, "TargetDriverIndex": 0,
     "RequiredDrivers": [], "SecondDriverId": ""},
    {"Index": 1, "Type": 6, "Amount": 1, "Progress": 0, "Target": 0, "TargetTeam": 4, "TargetDriverIndex": 1,
     "RequiredDrivers": null},
    {"Index": 2, "Type": 3, "Amount": 4, "Progress": 1, "Target": 0, "TargetTeam": 0, "TargetDriverIndex": 0,
     "RequiredDrivers": ["driver-b"]}
  ],
  "IsOneDriverRace": false
})";

// The cast gives null for a null result and for a payload of another type, so tests that use the
// result assert on it first.
std::shared_ptr<FeatureRacePayload> Read(const std::string& text) {
    return std::dynamic_pointer_cast<FeatureRacePayload>(
        FeatureRacePayloadExtensions::SetExtraPayload(pitlune::RaceType::FeatureRace, text));
}

TEST(FeatureRacePayload, AFeatureRaceReadsItsChallengesAndOtherRacesIgnoreTheText) {
    const auto payload = Read(kPayload);
    ASSERT_NE(payload, nullptr);
    ASSERT_EQ(payload->Challenges.size(), 3u);
    EXPECT_EQ(payload->Challenges[1].Type, RaceChallengeType::FinishAheadOfDriverX);
    EXPECT_EQ(payload->Challenges[1].TargetTeam, pitlune::Team::AITeam3);
    EXPECT_EQ(payload->Challenges[2].RequiredDrivers->size(), 1u);
    EXPECT_FALSE(payload->IsOneDriverRace);
    // The last two strings throw for a feature race; for a Regular race they must give null
    // without an error.
    for (const std::string& text : {std::string(kPayload), std::string("{not json"), std::string()}) {
        EXPECT_EQ(FeatureRacePayloadExtensions::SetExtraPayload(pitlune::RaceType::Regular, text), nullptr);
    }
}

TEST(FeatureRacePayload, AFeatureRaceWithoutAPayloadFailsAndMalformedTextFailsInTheReader) {
    // The text null is valid JSON but holds no object, so it ends in the same error as blank text.
    for (const std::string& text : {std::string(), std::string("  \n"), std::string("null")}) {
        SCOPED_TRACE(text);
        try {
            Read(text);
            FAIL() << "no error";
        } catch (const base::ArgumentException& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Can't parse payload [" + text + "] to [QZSimulation.FeatureRacePayload]!");
        }
    }
    EXPECT_THROW(Read("{\"Challenges\": [}"), base::FormatException);
    // Valid JSON can fail too: Type has to be a number, so the name of a kind is rejected like
    // broken syntax.
    EXPECT_THROW(Read("{\"Challenges\": [{\"Type\": \"WinRace\"}]}"), base::FormatException);
}

TEST(FeatureRacePayload, ChallengesAreBuiltForThePlayersDrivers) {
    const auto payload = Read(kPayload);
    ASSERT_NE(payload, nullptr);
    const auto two = FeatureRacePayloadExtensions::GetSimChallenges(*payload, "driver-a", "driver-b");
    ASSERT_EQ(two.size(), 3u);
    EXPECT_EQ(two[0]->Type(), RaceChallengeType::WinRace);
    EXPECT_EQ(two[0]->DriverRestriction(), Restriction::AnyDriver);
    // Team 4 and driver index 1 become 41: the team in the tens, the driver in the units.
    EXPECT_EQ(two[1]->Target(), 41);
    EXPECT_EQ(dynamic_cast<const RaceChallengeFinishAheadOfDriver&>(*two[1]).DriverTeam(), pitlune::Team::AITeam3);
    // driver-b is the second id passed, so a challenge that requires it is limited to Driver2.
    EXPECT_EQ(two[2]->DriverRestriction(), Restriction::Driver2);
    EXPECT_EQ(two[2]->Progress(), 1);
    EXPECT_EQ(two[2]->Index(), 2);
    // New objects on every call.
    EXPECT_NE(FeatureRacePayloadExtensions::GetSimChallenges(*payload, "driver-a", "driver-b")[0], two[0]);

    // A one-driver race passes no second driver: the second driver's challenge is blocked.
    payload->IsOneDriverRace = true;
    const auto one = FeatureRacePayloadExtensions::GetSimChallenges(*payload, "driver-a", "driver-b");
    // With one driver, an unrestricted challenge narrows from AnyDriver to Driver1.
    EXPECT_EQ(one[0]->DriverRestriction(), Restriction::Driver1);
    EXPECT_EQ(one[2]->DriverRestriction(), Restriction::NoDriver);
}

}  // namespace
}  // namespace QZSimulation
