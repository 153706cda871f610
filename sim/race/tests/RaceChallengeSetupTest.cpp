/*
 * Checks how a challenge description with driver ids becomes a simulation challenge.
 * GetDriverRestrictions compares the required ids with the ids of the two drivers, and
 * GetSimChallengeInstance passes the resulting restriction on to the challenge it builds.
 * IsChallengeBlocked tells from a loadout's driver GUIDs whether anyone in the race may do it.
 */
#include "sim/race/RaceChallengeSetup.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace QZSimulation::FeatureRaces::RaceChallenges;
using Restriction = pitlune::RaceChallengeDriverRestriction;
using Ids = std::vector<std::optional<std::string>>;

const std::optional<std::string> kNone;
const std::optional<std::string> kD1 = std::string("driver-one");
const std::optional<std::string> kD2 = std::string("driver-two");

TEST(RaceChallengeSetupTest, DriverRestrictionsFromRequiredDrivers) {
    struct Case {
        std::optional<Ids> required;
        std::optional<std::string> d1, d2;
        Restriction want;
    };
    // With no required ids, whether the list is absent or empty, both drivers may do it, but a
    // missing or empty second id narrows that to Driver1. With a list, a driver qualifies if its
    // id is in it: both give AnyDriver, one gives that driver, none gives NoDriver.
    const Case cases[] = {
        {std::nullopt, kD1, kNone, Restriction::Driver1},
        {Ids{}, kD1, std::string(""), Restriction::Driver1},
        {Ids{}, kD1, kD2, Restriction::AnyDriver},
        {Ids{kD1, kD2}, kD1, kD2, Restriction::AnyDriver},
        {Ids{kD1}, kD1, kD2, Restriction::Driver1},
        {Ids{kD2}, kD1, kD2, Restriction::Driver2},
        {Ids{std::string("someone-else")}, kD1, kD2, Restriction::NoDriver},
        // Ordinal comparison: case matters.
        {Ids{std::string("DRIVER-ONE")}, kD1, kD2, Restriction::NoDriver},
        // An absent entry matches only an absent id.
        {Ids{kNone}, kD1, kNone, Restriction::Driver2},
        {Ids{kNone}, kD1, kD2, Restriction::NoDriver},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        RaceChallengeSetup setup;
        setup.RequiredDrivers = cases[i].required;
        EXPECT_EQ(setup.GetDriverRestrictions(cases[i].d1, cases[i].d2), cases[i].want);
    }
}

TEST(RaceChallengeSetupTest, SimChallengeInstanceCarriesIndexProgressRestrictionAndTarget) {
    RaceChallengeSetup top;
    top.Index = 2;
    top.Type = RaceChallengeType::FinishInTopXPlace;
    top.Amount = 1;
    top.Target = 3;
    auto challenge = top.GetSimChallengeInstance(kD1, kD2);
    EXPECT_EQ(challenge->Index(), 2);
    EXPECT_EQ(challenge->DriverRestriction(), Restriction::AnyDriver);
    EXPECT_EQ(dynamic_cast<RaceChallengeFinishInTopPlace&>(*challenge).MinRank(), 3);

    RaceChallengeSetup ahead;
    ahead.Index = 1;
    ahead.Type = RaceChallengeType::FinishAheadOfDriverX;
    ahead.Amount = 1;
    ahead.Progress = 1;
    ahead.Target = 99;  // not read for this kind
    ahead.TargetTeam = pitlune::Team::AITeam3;
    ahead.TargetDriverIndex = 1;
    ahead.RequiredDrivers = Ids{kD2};
    auto named = ahead.GetSimChallengeInstance(kD1, kD2);
    // Built from team and driver index as 4 * 10 + 1 = 41; the 99 in Target leaves no trace.
    EXPECT_EQ(named->Target(), 41);
    EXPECT_EQ(named->Progress(), 1);
    EXPECT_EQ(named->DriverRestriction(), Restriction::Driver2);
    auto& typed = dynamic_cast<RaceChallengeFinishAheadOfDriver&>(*named);
    EXPECT_EQ(typed.DriverTeam(), pitlune::Team::AITeam3);
    EXPECT_EQ(typed.DriverIndex(), 1);

    RaceChallengeSetup overtakes;
    overtakes.Type = RaceChallengeType::PerformXOvertakes;
    overtakes.Amount = 4;
    overtakes.Progress = 2;
    // No ids are required, but the second driver is absent, so the restriction comes out as
    // Driver1 rather than AnyDriver.
    auto one = overtakes.GetSimChallengeInstance(kD1, kNone);
    EXPECT_EQ(one->Amount(), 4);
    EXPECT_EQ(one->Progress(), 2);
    EXPECT_EQ(one->DriverRestriction(), Restriction::Driver1);

    RaceChallengeSetup unknown;
    // The cast makes a value that no kind uses; the failure comes at conversion, not when the
    // field is set.
    unknown.Type = static_cast<RaceChallengeType>(42);
    EXPECT_THROW(unknown.GetSimChallengeInstance(kD1, kD2), base::Exception);
}

TEST(RaceChallengeSetupTest, BlockedWhenNoDriverOrOnlyTheMissingSecondDriverMayDoIt) {
    pitlune::TeamLoadoutData loadout;
    // The ids matched against RequiredDrivers are the GUIDs of the loadout's two driver cards.
    loadout.m_driver1Component.Guid = *kD1;
    loadout.m_driver2Component.Guid = *kD2;
    struct Case {
        std::optional<Ids> required;
        bool singleDriver;
        bool blocked;
    };
    // The single-driver flag matters when the second driver alone qualifies: {kD2} is open with
    // two drivers and blocked with one. An id matching neither driver blocks the challenge with
    // two drivers as well.
    const Case cases[] = {
        {std::nullopt, false, false}, {std::nullopt, true, false}, {Ids{kD1}, true, false},
        {Ids{kD2}, false, false},     {Ids{kD2}, true, true},      {Ids{std::string("x")}, false, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        RaceChallengeSetup setup;
        setup.RequiredDrivers = cases[i].required;
        EXPECT_EQ(setup.IsChallengeBlocked(loadout, cases[i].singleDriver), cases[i].blocked);
    }
}

TEST(RaceChallengeSetupTest, CompletionAndNormalisedProgress) {
    RaceChallengeSetup setup;
    // The same limits as for the built challenge: 4 / 3 is held at 1, and -1 / 3 at 0.
    setup.Amount = 3;
    setup.Progress = 4;
    EXPECT_TRUE(setup.IsCompleted());
    EXPECT_EQ(setup.NormalisedProgress(), 1.0f);
    setup.Progress = -1;
    EXPECT_FALSE(setup.IsCompleted());
    EXPECT_EQ(setup.NormalisedProgress(), 0.0f);
    // An amount of 0 reports 0 even though progress is 2, so the quotient is not used here.
    setup.Amount = 0;
    setup.Progress = 2;
    EXPECT_EQ(setup.NormalisedProgress(), 0.0f);
}

}  // namespace
