/*
 * Checks how a track profile turns the stats of a field of cars into per-car modifiers. A profile
 * is built from two stat names and the weight of the second; Init then reads the stats of the
 * cars, works out the range of each strong stat, and writes the results into each car's modifiers
 * cache. The tests read them back through FieldCar::Cache, so Init must run before the cache is
 * looked at. Name parsing, lookups outside the list, a missing settings range and the exact
 * rounding of the bad-start wait are covered too.
 */
#include "sim/race/TrackProfile.h"

#include "base/Exceptions.h"
#include "sim/race/GameRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using pitlune::ECarStat;
using pitlune::EDrivingStyle;
using pitlune::GameRules;
using pitlune::NormalisedCarStats;
using pitlune::TrackProfile;
using pitlune::TrackProfileModifiersCache;

// A car as the race director hands it to the profile.
class FieldCar {
public:
    FieldCar(float speed, float cornering, float powerUnit, float tyreUse, float raceStart, int32_t startIndex)
        : m_startIndex(startIndex) {
        m_stats.Speed = speed;
        m_stats.Cornering = cornering;
        m_stats.PowerUnit = powerUnit;
        m_stats.TyreUse = tyreUse;
        m_stats.RaceStart = raceStart;
        m_cache.StrongStatBuff = 9.0f;  // stale values the profile must reset
        m_cache.TyreUseMultiplier = 9.0f;
    }
    // The profile must ask for stats without the race start buff. A wrong argument is recorded as
    // a test failure, but the stats are still returned, so Init runs on.
    NormalisedCarStats GetTotalStatsNormalised(bool addRaceStartBuff) const {
        EXPECT_FALSE(addRaceStartBuff);
        return m_stats;
    }
    int32_t RaceStartIndex() const { return m_startIndex; }
    // Init writes through this mutable reference; the tests read through the const Cache below.
    TrackProfileModifiersCache& GetTrackProfileModifiersCache() { return m_cache; }
    const TrackProfileModifiersCache& Cache() const { return m_cache; }

private:
    NormalisedCarStats m_stats;
    int32_t m_startIndex;
    TrackProfileModifiersCache m_cache;
};

using Field = std::vector<std::shared_ptr<FieldCar>>;

Field SpeedField() {
    return {std::make_shared<FieldCar>(0.7f, 0.5f, 0.0f, 0.0f, 0.0f, 0),
            std::make_shared<FieldCar>(0.8f, 0.5f, 0.0f, 0.0f, 0.0f, 1),
            std::make_shared<FieldCar>(0.9f, 0.5f, 0.0f, 0.0f, 0.0f, 2)};
}

TEST(TrackProfileTest, StrongStatsWeighTheCarsAgainstTheField) {
    TrackProfile profile = TrackProfile::FromTrackDataStrings("Speed", "Cornering", 0.25f);
    const Field field = SpeedField();
    profile.Init(field, GameRules());

    // Speed weighs 0.75: the fastest car is half the spread above the average.
    EXPECT_NEAR(field[2]->Cache().StrongStatBuff, 0.75f * (0.2f * 0.5f), 1e-6f);
    // The term is weight * 0.2 * (value - average) / spread. For the slowest car that is 0.75 *
    // 0.2 * (0.7 - 0.8) / 0.2 = -0.075, and the middle car sits on the average and gets 0.
    EXPECT_NEAR(field[0]->Cache().StrongStatBuff, -0.075f, 1e-6f);
    EXPECT_NEAR(field[1]->Cache().StrongStatBuff, 0.0f, 1e-6f);
    // Cornering is equal everywhere: no spread, no term. Stale values were reset.
    EXPECT_EQ(field[0]->Cache().TyreUseMultiplier, 1.0f);
    const auto entries = profile.Entries();
    ASSERT_EQ(entries.size(), 2u);
    // The average is summed and divided in floats and needs a tolerance. Min and Max are values
    // taken from the cars, so they must match exactly.
    EXPECT_NEAR(entries[0].Range.Avg, 0.8f, 1e-6f);
    EXPECT_EQ(entries[0].Range.Min, 0.7f);
    EXPECT_EQ(entries[0].Range.Max, 0.9f);
    EXPECT_EQ(entries[1].Range.Min, 0.5f);
    EXPECT_EQ(entries[1].Multiplier, 0.25f);
}

TEST(TrackProfileTest, SpecialBuffsOfPowerUnitTyreUseAndRaceStart) {
    TrackProfile profile = TrackProfile::FromTrackDataStrings("PowerUnit", "RaceStart", 0.5f);
    // The power unit stats 1 and 0 reach both ends of the buff ranges, 0.2 and 0.05 for
    // performance. The race start stat is equal, so it adds nothing to the strong stat buff and
    // only the grid index separates the waits.
    const Field field = {std::make_shared<FieldCar>(0, 0, 1.0f, 0, 0.5f, 12),
                         std::make_shared<FieldCar>(0, 0, 0.0f, 0, 0.5f, 18)};
    profile.Init(field, GameRules());
    const TrackProfileModifiersCache& strong = field[0]->Cache();
    EXPECT_EQ(strong.PowerUnitPerformanceBuff, 0.2f);
    EXPECT_EQ(strong.PowerUnitDuelBuff, 2.0f);
    EXPECT_EQ(strong.PowerUnitDurationBuff, 0.5f);
    EXPECT_EQ(field[1]->Cache().PowerUnitPerformanceBuff, 0.05f);
    EXPECT_EQ(strong.RaceStartBonusMultiplier, 1.3f);
    EXPECT_EQ(strong.RaceStartDurationMultiplier, 1.5f);
    EXPECT_EQ(strong.RaceStartBadStartWaitSeconds, 0.0f);         // index 12 starts well enough
    EXPECT_EQ(field[1]->Cache().RaceStartBadStartWaitSeconds, 1.25f);  // index 18: half way down the range

    // StrongStatBuff is 0.5 * 0.2 * 0.5 = 0.05 here, so Attack gives 0.2 + 1.05 = 1.25. Neutral
    // leaves the power unit buff out and gives 1.05.
    EXPECT_NEAR(strong.GetCarPerformanceBuff(EDrivingStyle::Attack), 0.2f + (strong.StrongStatBuff + 1.0f), 1e-6f);
    EXPECT_EQ(strong.GetCarPerformanceBuff(EDrivingStyle::Neutral), strong.StrongStatBuff + 1.0f);

    // Naming one stat twice is allowed and makes two entries of weight 0.5 each.
    TrackProfile tyres = TrackProfile::FromTrackDataStrings("TyreUse", "TyreUse", 0.5f);
    const Field tyreField = {std::make_shared<FieldCar>(0, 0, 0, 1.0f, 0, 0),
                             std::make_shared<FieldCar>(0, 0, 0, 0.0f, 0, 0)};
    tyres.Init(tyreField, GameRules());
    EXPECT_EQ(tyreField[0]->Cache().TyreUseMultiplier, 2.0f);
    // Both entries add their term: 0.5 * (0.2 * 0.5) twice.
    EXPECT_NEAR(tyreField[0]->Cache().StrongStatBuff, 0.1f, 1e-6f);
}

TEST(TrackProfileTest, StatNamesFromTrackData) {
    struct Case {
        const char* text;
        ECarStat stat;
    };
    // Names match by exact case, and text that doesn't parse falls back to Speed without an error.
    // Numbers are accepted as enum values, surrounding blanks are ignored, and a comma-separated
    // list combines into one value, here 3.
    const Case cases[] = {{"Cornering", ECarStat::Cornering}, {"cornering", ECarStat::Speed},
                          {"NotAStat", ECarStat::Speed},      {"", ECarStat::Speed},
                          {"7", ECarStat::TyreUse},          {" Blocking ", ECarStat::Blocking},
                          {"Cornering, PowerUnit", static_cast<ECarStat>(3)}};
    for (const Case& c : cases) {
        EXPECT_EQ(TrackProfile::FromTrackDataStrings(c.text, "Speed", 0.5f).GetStrongStat(0), c.stat) << c.text;
    }
}

TEST(TrackProfileTest, LookupsAndConstruction) {
    const TrackProfile profile = TrackProfile::FromTrackDataStrings("Drs", "Qualifying", 0.5f);
    EXPECT_TRUE(profile.IsActive());
    EXPECT_EQ(profile.GetStrongStat(0), ECarStat::Drs);
    EXPECT_EQ(profile.GetStrongStat(1), ECarStat::Qualifying);
    // An index outside the two entries returns Speed instead of throwing, so Speed from
    // GetStrongStat doesn't prove that it is a strong stat. IsStrongStat tells the cases apart.
    EXPECT_EQ(profile.GetStrongStat(-1), ECarStat::Speed);
    EXPECT_EQ(profile.GetStrongStat(2), ECarStat::Speed);
    EXPECT_TRUE(profile.IsStrongStat(ECarStat::Qualifying));
    EXPECT_FALSE(profile.IsStrongStat(ECarStat::Speed));
    std::vector<ECarStat> listed;
    for (ECarStat stat : profile.GetStrongStats()) listed.push_back(stat);
    EXPECT_EQ(listed, (std::vector<ECarStat>{ECarStat::Drs, ECarStat::Qualifying}));

    EXPECT_FALSE(TrackProfile().IsActive());
    EXPECT_EQ(TrackProfile().GetStrongStat(0), ECarStat::Speed);
    const ECarStat stats[] = {ECarStat::Speed, ECarStat::Cornering};
    const float oneMultiplier[] = {1.0f};
    // Each stat needs its own multiplier; two stats with one multiplier fail at construction, not
    // later in Init.
    EXPECT_THROW(TrackProfile(stats, oneMultiplier), base::IndexOutOfRangeException);
}

TEST(TrackProfileTest, AbsentRangeFailsAsAbsentReference) {
    GameRules rules;
    rules.TrackProfileSettings.TyreUseDurationBuff.reset();
    // TyreUse is named as a strong stat so that Init needs the range that was just removed.
    TrackProfile profile = TrackProfile::FromTrackDataStrings("TyreUse", "Speed", 0.5f);
    const Field field = SpeedField();
    EXPECT_THROW(profile.Init(field, rules), base::NullReferenceException);
}

}  // namespace

// The race server divides the places behind 12th by 12; multiplying by the float nearest 1/12
// instead differs in the last bit for some places (17th, 19th, 22nd), which a wide range shows.
TEST(TrackProfileTest, BadStartWaitIsTakenAtThePlacesBehindTwelfthDividedByTwelve) {
    GameRules rules;
    // The range of 0 to 12 replaces the default one in this test's own rules.
    rules.TrackProfileSettings.RaceStartBadStartWaitSeconds = std::make_shared<pitlune::MinMaxFloat>(0.0f, 12.0f);
    TrackProfile profile = TrackProfile::FromTrackDataStrings("RaceStart", "Speed", 0.0f);
    Field field;
    for (int32_t index = 0; index < 24; ++index) {
        field.push_back(std::make_shared<FieldCar>(0.5f, 0, 0, 0, 0.5f, index));
    }
    profile.Init(field, rules);
    int32_t differing = 0;
    for (int32_t index = 0; index < 24; ++index) {
        const float wait = field[static_cast<std::size_t>(index)]->Cache().RaceStartBadStartWaitSeconds;
        // The first thirteen indices, 0 to 12, have no wait; index 13 is the first at 1/12 of the
        // range.
        if (index <= 12) {
            EXPECT_EQ(wait, 0.0f) << index;
            continue;
        }
        // Volatile makes the compiler load the value as a float at run time, so the division isn't
        // folded or done in another form. The comparison below is exact, and one changed last bit
        // would fail it.
        const volatile float behind = static_cast<float>(index - 12);
        EXPECT_EQ(wait, rules.TrackProfileSettings.RaceStartBadStartWaitSeconds->Get(behind / 12.0f)) << index;
        if (wait != rules.TrackProfileSettings.RaceStartBadStartWaitSeconds->Get(behind * 0.083333336f)) ++differing;
    }
    // Without at least one differing place, the exact comparisons above would pass for either
    // formula and prove nothing about the division.
    EXPECT_GT(differing, 0);
}
