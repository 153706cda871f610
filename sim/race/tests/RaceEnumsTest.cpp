/*
 * Pins the widths, numbers and names of the race enums, together with flag handling and the rain
 * check for weather. Widths are checked while compiling, the rest when the tests run. Other
 * formats depend on these values, so a failing check points to a format change and not just to a
 * renamed constant.
 */
#include "sim/race/RaceEnums.h"
#include "sim/race/WeatherTypeExtension.h"

#include <gtest/gtest.h>

namespace pitlune {
namespace {

// Widths are part of the message and document formats.
static_assert(sizeof(ETyreType) == 1 && sizeof(EDrivingStyle) == 1 && sizeof(WeatherType) == 1);
static_assert(sizeof(TrackWetness) == 1 && sizeof(WheelSurface) == 1 && sizeof(ECarType) == 1);
static_assert(sizeof(EPitState) == 1 && sizeof(ERetiredState) == 1 && sizeof(ETeamOrders) == 1);
static_assert(sizeof(EFeedbackId) == 1 && sizeof(EFeedbackActionId) == 1);
static_assert(sizeof(EFeedbackReappearanceType) == 1 && sizeof(ECommentId) == 1);
static_assert(sizeof(ECarStat) == 4 && sizeof(CardStatFlag) == 4 && sizeof(Team) == 4);
static_assert(sizeof(RaceMode) == 4 && sizeof(ESafetyCarState) == 4 && sizeof(Rarity) == 4);

TEST(RaceEnums, ValuesThatOtherFormatsDependOn) {
    // None is -1 rather than 0, so zeroed memory does not read as None.
    EXPECT_EQ(static_cast<int32_t>(RaceMode::None), -1);
    EXPECT_LT(static_cast<int32_t>(RaceMode::None), static_cast<int32_t>(RaceMode::Matchmaking));
    EXPECT_EQ(static_cast<int32_t>(RaceMode::FeatureRace), 7);
    EXPECT_EQ(static_cast<int32_t>(Team::AITeam1), 2);
    EXPECT_EQ(static_cast<int32_t>(Team::AITeam10), 11);
    EXPECT_EQ(static_cast<int32_t>(Team::Safety), 12);
    EXPECT_EQ(static_cast<int32_t>(ETyreType::Medium), 4);
    EXPECT_EQ(static_cast<int32_t>(EFeedbackActionId::None), 4);
    // 512 is 1 << 9, a single bit, so DRS can be combined with other flags without disturbing
    // them.
    EXPECT_EQ(static_cast<int32_t>(CardStatFlag::DRS), 512);
    EXPECT_EQ(static_cast<int32_t>(ECommentId::RivalPittingTyreSwitch), 16);
}

TEST(RaceEnums, TextForms) {
    struct Case {
        std::string actual;
        std::string expected;
    };
    // A value without a name prints as its number. Combined flags print in a fixed order, since an
    // OR keeps no trace of operand order. One unknown bit turns the whole set into a number: Speed
    // is 1, and 1 + 1024 gives 1025 with no mention of Speed.
    const Case cases[] = {
        {ToString(RaceMode::None), "None"},
        {ToString(RaceMode::Matchmaking), "Matchmaking"},
        {ToString(RaceMode::FeatureRace), "FeatureRace"},
        {ToString(static_cast<RaceMode>(8)), "8"},
        {ToString(static_cast<RaceMode>(-2)), "-2"},
        {ToString(Team::AITeam10), "AITeam10"},
        {ToString(Team::Safety), "Safety"},
        {ToString(ECarStat::Drs), "Drs"},
        {ToString(WeatherType::PartlyCloudy), "PartlyCloudy"},
        {ToString(static_cast<ETyreType>(200)), "200"},
        {ToString(EFeedbackActionId::None), "None"},
        {ToString(CarComponentType::REARWING), "REARWING"},
        {ToString(ECommentId::RivalPittingTyreSwitch), "RivalPittingTyreSwitch"},
        {ToString(CardStatFlag::None), "None"},
        {ToString(CardStatFlag::DRS), "DRS"},
        {ToString(CardStatFlag::TyreUse | CardStatFlag::Speed | CardStatFlag::Qualifying),
         "Speed, Qualifying, TyreUse"},
        {ToString(CardStatFlag::Speed | static_cast<CardStatFlag>(1024)), "1025"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(RaceEnums, FlagSets) {
    const CardStatFlag set = CardStatFlag::Speed | CardStatFlag::Blocking;
    // HasFlag wants all bits of the second argument. None has no bits, so nothing can be missing,
    // while Blocking | DRS fails because DRS is not in the set.
    EXPECT_TRUE(HasFlag(set, CardStatFlag::Blocking));
    EXPECT_TRUE(HasFlag(set, CardStatFlag::None));
    EXPECT_FALSE(HasFlag(set, CardStatFlag::Blocking | CardStatFlag::DRS));
    // EnumName finds single named values, so this combination gives an empty string, where
    // ToString would list the names.
    EXPECT_EQ(EnumName(set), "");
    EXPECT_EQ(EnumName(CardStatFlag::Blocking), "Blocking");
}

TEST(WeatherTypeExtension, RainAndDry) {
    // Only the two rain values count as rainy. None and the unnamed value 9 therefore come out as
    // dry.
    const struct {
        WeatherType weather;
        bool rainy;
    } cases[] = {
        {WeatherType::None, false},      {WeatherType::Sunny, false},
        {WeatherType::PartlyCloudy, false}, {WeatherType::Cloudy, false},
        {WeatherType::LightRain, true},  {WeatherType::HeavyRain, true},
        {static_cast<WeatherType>(9), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WeatherTypeExtension::IsRainy(c.weather), c.rainy) << ToString(c.weather);
        EXPECT_EQ(WeatherTypeExtension::IsDry(c.weather), !c.rainy) << ToString(c.weather);
    }
}

}  // namespace
}  // namespace pitlune
