/*
 * Checks the weather from its seed to the figures read from it. A seeded table supplies a factor
 * for each period, the Weather definition scales those factors into intensity, length and
 * temperature, and Update carries the clock through the periods while the track gets wetter or
 * drier. Init has to hand over the table before Update or a read such as GetIntensity. Small
 * helpers build the rates, the table and the definitions, and giving both ends of a range the same
 * value takes chance out of a test.
 */
#include "sim/cars/WeatherSystem.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/math/HMathf.h"
#include "sim/race/PrecomputedRNGLookupTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace QZSimulation {
namespace {

using KilnEngineNetStandard::HMathf;
using pitlune::PrecomputedRNGLookupTable;
using pitlune::TrackWetness;
using pitlune::WeatherType;

constexpr float k_maxFloat = std::numeric_limits<float>::max();

// Negative rates dry the track and positive ones wet it. They are multiples of 0.015 a second, so
// 1 moves the wetness by 0.15 in 10 seconds and 0.5 by 0.075.
pitlune::WeatherWetnessRates Rates() {
    pitlune::WeatherWetnessRates rates;
    rates.SunnyWetnessRate = -1.0f;
    rates.PartlyCloudyWetnessRate = -1.0f;
    rates.CloudyWetnessRate = -0.5f;
    rates.LightRainWetnessRate = 0.5f;
    rates.HeavyRainWetnessRate = 1.0f;
    return rates;
}

// The sizes are the same for every table made here, so two tables differ only through their seed.
std::unique_ptr<PrecomputedRNGLookupTable> Table(int seed) {
    auto table = std::make_unique<PrecomputedRNGLookupTable>(25, 20, 10);
    table->Init(seed);
    return table;
}

// With both ends of the range equal, interpolation gives this intensity for whatever factor the
// table holds, so each period has the same kind of weather.
Weather OneIntensity(float factor) {
    Weather weather;
    weather.MinWeatherFactor = factor;
    weather.MaxWeatherFactor = factor;
    return weather;
}

// A weather system with its log lines kept.
struct Logged {
    // The callback holds the address of this object, so a copied or moved Logged would still write
    // to the old one. The text is stored as a string of its own, because a string_view does not
    // keep its characters alive.
    explicit Logged(const Weather& definition) : system(definition, Rates(), [this](std::string_view line) {
        lines.emplace_back(line);
    }) {}
    // lines must stay ahead of system: it is then built before the system that logs into it and
    // destroyed after it.
    std::vector<std::string> lines;
    WeatherSystem system;
};

using Sample = std::tuple<int32_t, float, float, float, WeatherType>;

// The table and the system are made anew on each call, so two runs share no state and equal
// results can come only from equal input.
std::vector<Sample> RunWeather(int seed, const Weather& definition) {
    const auto table = Table(seed);
    WeatherSystem system(definition, Rates(), [](std::string_view) {});
    system.Init(*table);
    std::vector<Sample> samples;
    for (int step = 0; step < 3000; ++step) {
        // Every seventh step is 0.5 s and the others 0.033 s, so short and long steps mix: 429 *
        // 0.5 + 2571 * 0.033 is about 299 s in all.
        system.Update(step % 7 == 0 ? 0.5f : 0.033f);
        samples.emplace_back(system.FactorIndex(), system.CurrentWeatherIntensity(), system.CurrentTemperature(),
                             system.m_trackWetness, system.GetWeather());
    }
    return samples;
}

TEST(WeatherSystemTest, SameSeedGivesTheSameWeather) {
    Weather varied;
    varied.Frequency = 20.0f;
    varied.FrequencyVariation = 15.0f;
    varied.RateOfChange = 2.0f;
    const std::vector<Sample> first = RunWeather(4242, varied);
    // The floats are compared exactly, without a tolerance. The neighbouring seed has to differ,
    // which shows that the samples do depend on the seed.
    EXPECT_EQ(first, RunWeather(4242, varied));
    EXPECT_NE(first, RunWeather(4243, varied));
    EXPECT_GT(std::get<0>(first.back()), 20);  // many periods went by
    // Temperatures stay within the definition's range.
    for (const Sample& sample : first) {
        EXPECT_GE(std::get<2>(sample), varied.MinTemperature);
        EXPECT_LE(std::get<2>(sample), varied.MaxTemperature);
    }
}

// The bytes of a run, folded: the same on every host and compiler for the same seed.
uint64_t Fingerprint(const std::vector<Sample>& samples) {
    // Each byte is folded in by an exclusive or and then a multiplication, so the order of the
    // bytes counts. Overflow is harmless, as unsigned arithmetic wraps round.
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    for (const auto& [index, intensity, temperature, wetness, type] : samples) {
        // The fields are folded one by one, because the layout of a tuple, padding included, is up
        // to the library.
        mix(&index, sizeof index);
        mix(&intensity, sizeof intensity);
        mix(&temperature, sizeof temperature);
        mix(&wetness, sizeof wetness);
        mix(&type, sizeof type);
    }
    return hash;
}

TEST(WeatherSystemTest, RunsAreBitIdenticalEverywhere) {
    Weather varied;
    varied.Frequency = 20.0f;
    varied.FrequencyVariation = 15.0f;
    varied.RateOfChange = 2.0f;
    // The value hangs on all the input as well: the seed, the definition, Rates, the table sizes,
    // the step pattern of RunWeather and the order of the fields. Changing one of these changes it
    // even if the weather code stays as it is.
    EXPECT_EQ(Fingerprint(RunWeather(4242, varied)), 0x400fb4f1bae0552full);
}

TEST(WeatherSystemTest, InitStartsFromTheTable) {
    const auto table = Table(77);
    WeatherSystem system(Weather{}, Rates());
    system.Init(*table);
    EXPECT_EQ(system.FactorIndex(), 0);
    EXPECT_EQ(system.CurrentTime(), 0.0f);
    EXPECT_EQ(system.CurrentWeatherDuration(), 60.0f);  // no variation: every period is 60 long
    // One normalised factor decides both the qualifying temperature and the qualifying weather; 0
    // to 100 is the default definition's range of factors.
    const float q = table->QualifyingWeatherIntensityNormalised();
    EXPECT_EQ(system.QualifyingTemperature(), system.GetTemperatureFromNormalisedFactor(q));
    EXPECT_EQ(system.QualifyingWeather(), WeatherSystem::GetWeatherTypeForFactor(HMathf::Lerp(0.0f, 100.0f, q)));
    // A period's intensity is 100 times its table factor.
    for (int offset : {0, 1, 2, 49}) {
        EXPECT_EQ(system.GetIntensity(offset), HMathf::Lerp(0.0f, 100.0f, table->GetWeatherFactor(offset))) << offset;
    }
    // The track starts fully wet if the first period rains and dry if not, with nothing in
    // between. The table decides which case this is, so the system below forces the rainy one.
    EXPECT_EQ(system.m_trackWetness, system.IsRaining() ? 1.0f : 0.0f);

    WeatherSystem raining(OneIntensity(80.0f), Rates());
    raining.Init(*table);
    EXPECT_EQ(raining.m_trackWetness, 1.0f);
    EXPECT_TRUE(raining.IsRaining());
}

TEST(WeatherSystemTest, PeriodsChangeOnTimeAndRepeatAfterFifty) {
    const auto table = Table(5);
    Logged logged{Weather{}};
    WeatherSystem& system = logged.system;
    system.Init(*table);
    int changes = 0;
    auto handle = system.OnWeatherChanged().Subscribe([&] { ++changes; });
    // 119 steps of 0.5 s make 59.5 s, just short of the 60 s period, and the next step lands
    // exactly on its end. 0.5 adds up without rounding error, so the change can be expected on
    // that very step.
    for (int step = 0; step < 119; ++step) system.Update(0.5f);
    EXPECT_EQ(system.FactorIndex(), 0);
    system.Update(0.5f);  // 60 s
    EXPECT_EQ(system.FactorIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(logged.lines.size(), 1u);
    // Offsets count from the current period, which is now 1, so this compares periods 51 and 1.
    EXPECT_EQ(system.GetIntensity(50), system.GetIntensity(0));

    Weather varied;
    varied.FrequencyVariation = 30.0f;
    WeatherSystem other(varied, Rates());
    other.Init(*table);
    EXPECT_EQ(other.GetWeatherDuration(50), other.GetWeatherDuration(0));
    // The length runs from frequency minus variation to frequency plus variation: 60 - 30 = 30 up
    // to 60 + 30 = 90.
    EXPECT_EQ(other.GetWeatherDuration(0), HMathf::Lerp(30.0f, 90.0f, table->GetWeatherFrequency(0)));
    // The period before the first does not exist.
    EXPECT_THROW(other.GetIntensity(-1), base::IndexOutOfRangeException);
}

TEST(WeatherSystemTest, ALongStepPassesSeveralPeriodsAndReportsOnce) {
    const auto table = Table(99);
    Logged logged{Weather{}};
    WeatherSystem& system = logged.system;
    system.Init(*table);
    int changes = 0;
    auto handle = system.OnWeatherChanged().Subscribe([&] { ++changes; });
    // 150 s covers two periods of 60 and leaves 30 s in the third. The event and the log line come
    // once for the whole step, not once for each period passed.
    system.Update(150.0f);
    EXPECT_EQ(system.FactorIndex(), 2);
    EXPECT_FLOAT_EQ(system.CurrentTime(), 30.0f);
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(logged.lines.size(), 1u);
    // "From" is the period just before the current one.
    const std::string expected =
        base::Format("Weather Changed. From: {0} To: {1} ", pitlune::ToString(system.GetWeather(-1)),
                     pitlune::ToString(system.GetWeather(0))) +
        base::Format("Temp: {0} Intensity: {1}", system.CurrentTemperature(), system.CurrentWeatherIntensity());
    EXPECT_EQ(logged.lines[0], expected);
}

TEST(WeatherSystemTest, WeatherKindsByFactor) {
    const std::pair<float, WeatherType> cases[] = {
        {0.0f, WeatherType::Sunny},       {20.0f, WeatherType::Sunny},        {20.0001f, WeatherType::PartlyCloudy},
        {30.0f, WeatherType::PartlyCloudy}, {30.5f, WeatherType::Cloudy},   {50.0f, WeatherType::Cloudy},
        {50.01f, WeatherType::LightRain}, {75.0f, WeatherType::LightRain},    {75.5f, WeatherType::HeavyRain},
        {100.0f, WeatherType::HeavyRain},
    };
    // The upper limit of a band belongs to the band: 20 is still Sunny and 20.0001 is
    // PartlyCloudy.
    for (const auto& [factor, type] : cases) EXPECT_EQ(WeatherSystem::GetWeatherTypeForFactor(factor), type) << factor;

    const auto table = Table(3);
    WeatherSystem cloudy(OneIntensity(50.0f), Rates());
    cloudy.Init(*table);
    EXPECT_FALSE(cloudy.IsRaining());  // 50 is still cloudy
    EXPECT_EQ(cloudy.GetWeather(), WeatherType::Cloudy);
}

TEST(WeatherSystemTest, WetnessKindsAndRates) {
    const std::pair<float, TrackWetness> kinds[] = {{-0.1f, TrackWetness::Dry},   {0.0f, TrackWetness::Dry},
                                                    {0.0001f, TrackWetness::Damp}, {0.25f, TrackWetness::Damp},
                                                    {0.2501f, TrackWetness::Wet}, {1.0f, TrackWetness::Wet}};
    // Here too the limits belong to the lower kind: 0 and below is Dry, up to and including 0.25
    // is Damp, and anything above is Wet.
    for (const auto& [wetness, kind] : kinds) EXPECT_EQ(TrackWetnessHelper::FromFloat(wetness), kind) << wetness;

    const auto table = Table(11);
    struct Case {
        float factor;
        float start;
        float after10s;
    };
    const Case cases[] = {
        {10.0f, 0.5f, 0.5f - 0.15f},   // sunny dries at 1 x 0.015 per second
        {40.0f, 0.5f, 0.5f - 0.075f},  // cloudy at half that
        {60.0f, 0.0f, 0.075f},         // light rain wets at half the heavy rate
        {90.0f, 0.9f, 1.0f},           // never above 1
        {10.0f, 0.1f, 0.0f},           // never below 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        WeatherSystem system(OneIntensity(c.factor), Rates());
        system.Init(*table);
        // Init has already set the wetness to 0 or 1 from the first period, so the starting value
        // must be written after it.
        system.m_trackWetness = c.start;
        // 10 s stays inside the first period. The limited rows would otherwise end at 0.9 + 0.15 =
        // 1.05 and 0.1 - 0.15 = -0.05.
        system.Update(10.0f);
        EXPECT_NEAR(system.m_trackWetness, c.after10s, 1e-5f);
    }
}

TEST(WeatherSystemTest, TimeToRainAndItsDuration) {
    const auto table = Table(8);
    WeatherSystem dry(OneIntensity(10.0f), Rates());
    dry.Init(*table);
    // With no rain to come, the time is the largest float, so a comparison with a real time still
    // works, and the duration is 0.
    EXPECT_EQ(dry.GetTimeToNextRain(), k_maxFloat);
    EXPECT_EQ(dry.GetDurationOfNextRain(), 0.0f);

    WeatherSystem wet(OneIntensity(80.0f), Rates());
    wet.Init(*table);
    wet.Update(15.0f);
    EXPECT_EQ(wet.GetTimeToNextRain(), 0.0f);
    // It would rain in every period here, yet the figure stops after the next one.
    EXPECT_FLOAT_EQ(wet.GetDurationOfNextRain(), 45.0f + 60.0f);  // the rest of this period and all the next

    // This weather has a first period of 40 s: 30 are left after the first 10, and the update by
    // 30 lands exactly on the change to rain.
    DryThenWetWeather turning(Rates());
    turning.Init(*table);
    EXPECT_EQ(turning.m_trackWetness, 0.0f);
    EXPECT_EQ(turning.GetWeather(0), WeatherType::Sunny);
    EXPECT_EQ(turning.GetWeather(1), WeatherType::HeavyRain);
    turning.Update(10.0f);
    EXPECT_FLOAT_EQ(turning.GetTimeToNextWeather(), 30.0f);
    EXPECT_FLOAT_EQ(turning.GetTimeToNextRain(), 30.0f);
    EXPECT_FLOAT_EQ(turning.GetDurationOfNextRain(), 60.0f);
    turning.Update(30.0f);
    EXPECT_EQ(turning.GetWeather(), WeatherType::HeavyRain);
    EXPECT_EQ(turning.FactorIndex(), 1);
}

TEST(WeatherSystemTest, ChanceOfRain) {
    const std::tuple<float, float, float> cases[] = {
        {40.0f, 60.0f, 0.5f}, {60.0f, 80.0f, 1.0f}, {10.0f, 50.0f, 0.0f}, {30.0f, 70.0f, 0.5f}, {50.0f, 50.0f, 0.0f}};
    for (const auto& [low, high, chance] : cases) {
        // The chance is the part of the range that lies above 50: for 30 to 70 it is 20 / 40 =
        // 0.5. A range of no width at 50 gives 0, where a plain division would be 0 / 0.
        EXPECT_FLOAT_EQ(WeatherSystem::GetChanceOfRain(low, high), chance) << low << " " << high;
    }
    // The exception is caught by hand because its text is checked too; FAIL is reached only if
    // nothing was thrown.
    try {
        WeatherSystem::GetChanceOfRain(60.0f, 40.0f);
        FAIL() << "inverted factors accepted";
    } catch (const base::ArgumentException& error) {
        EXPECT_STREQ(error.what(), "Weather factors are inverted min:60, max:40");
    }
}

TEST(WeatherSystemTest, ForcingAKindChangesOnlyThisRace) {
    struct Case {
        WeatherType type;
        float intensity;
        float wetness;  // right after forcing; negative: unchanged
    };
    // Each forced intensity lies just inside the lower end of its band, such as 21 for the band
    // above 20, and Sunny takes 0.
    const Case cases[] = {{WeatherType::Sunny, 0.0f, -1.0f},
                          {WeatherType::PartlyCloudy, 21.0f, -1.0f},
                          {WeatherType::Cloudy, 31.0f, -1.0f},
                          {WeatherType::LightRain, 51.0f, 0.2f},
                          {WeatherType::HeavyRain, 76.0f, 1.0f}};
    const auto table = Table(21);
    const Weather shared;  // the track's definition, as every race on the track receives it
    for (const Case& c : cases) {
        SCOPED_TRACE(pitlune::ToString(c.type));
        WeatherSystem forced(shared, Rates(), [](std::string_view) {});
        WeatherSystem other(shared, Rates(), [](std::string_view) {});
        forced.Init(*table);
        other.Init(*table);
        // 0.5 is neither a value that Init sets nor one that forcing sets, so an unchanged wetness
        // can be told from a written one.
        forced.m_trackWetness = 0.5f;
        forced.DebugForceWeather(c.type);
        EXPECT_EQ(forced.m_trackWetness, c.wetness < 0.0f ? 0.5f : c.wetness);
        EXPECT_EQ(forced.CurrentWeatherDuration(), 0.0f);
        forced.Update(0.001f);  // the current period ends at once
        EXPECT_EQ(forced.FactorIndex(), 1);
        EXPECT_EQ(forced.CurrentWeatherIntensity(), c.intensity);
        // Later periods are forced as well, since both ends of the range in the system's own
        // definition now hold the same intensity.
        EXPECT_EQ(forced.GetIntensity(5), c.intensity);
        EXPECT_EQ(forced.Definition().MinWeatherFactor, c.intensity);
        // Neither the shared definition nor another race on it changes.
        EXPECT_EQ(shared, Weather{});
        EXPECT_EQ(other.Definition(), Weather{});
        other.Update(0.001f);
        EXPECT_EQ(other.FactorIndex(), 0);
    }
    WeatherSystem none(shared, Rates());
    none.Init(*table);
    const float before = none.GetIntensity(3);
    // None is accepted and changes nothing, while a value outside the enumeration throws.
    none.DebugForceWeather(WeatherType::None);
    EXPECT_EQ(none.GetIntensity(3), before);
    EXPECT_THROW(none.DebugForceWeather(static_cast<WeatherType>(9)), base::ArgumentOutOfRangeException);
}

TEST(WeatherSystemTest, DegenerateDefinitionsAreBounded) {
    const auto table = Table(13);
    // Periods of no length (or less) would never leave the period loop.
    for (float frequency : {0.0f, -10.0f}) {
        SCOPED_TRACE(frequency);
        Weather instant;
        instant.Frequency = frequency;
        WeatherSystem system(instant, Rates(), [](std::string_view) {});
        system.Init(*table);
        system.Update(1.0f);
        EXPECT_GE(system.FactorIndex(), 1);
        // A minimum length stands in for lengths of 0 or less, so one second can pass only so many
        // periods; the extra 1 allows for rounding.
        EXPECT_LE(system.FactorIndex(), static_cast<int32_t>(1.0f / WeatherSystem::k_minWeatherDuration) + 1);
        EXPECT_LT(system.GetTimeToNextWeather(), 1.0f);
        // The loop must come to an end here as well and still have moved on by at least one
        // period.
        system.Update(1.0e9f);  // an absurd step ends too
        EXPECT_GE(system.FactorIndex(), 2);
    }
    // Weather time that stands still never reaches the next period, and says so.
    for (float rate : {0.0f, -1.0f}) {
        SCOPED_TRACE(rate);
        Weather frozen;
        frozen.RateOfChange = rate;
        WeatherSystem system(frozen, Rates(), [](std::string_view) {});
        system.Init(*table);
        // 500 s would pass eight periods of 60 s at the normal rate, so staying in period 0 shows
        // that the clock did not move.
        system.Update(500.0f);
        EXPECT_EQ(system.FactorIndex(), 0);
        // Dividing the time left by a rate of 0 or less would give an infinite or negative wait,
        // so the largest float stands for never.
        EXPECT_EQ(system.GetTimeToNextWeather(), k_maxFloat);
        EXPECT_FALSE(std::isnan(system.CurrentWeatherIntensity()));
    }
}

TEST(WeatherSystemTest, FixedWeatherHoldsOneKind) {
    const auto table = Table(17);
    const std::tuple<WeatherType, float, float> cases[] = {{WeatherType::Sunny, 0.0f, 0.0f},
                                                           {WeatherType::PartlyCloudy, 29.0f, 0.0f},
                                                           {WeatherType::Cloudy, 49.0f, 0.0f},
                                                           {WeatherType::LightRain, 74.0f, 1.0f},
                                                           {WeatherType::HeavyRain, 100.0f, 1.0f}};
    for (const auto& [type, intensity, wetness] : cases) {
        SCOPED_TRACE(pitlune::ToString(type));
        FixedWeather fixed(type, [](std::string_view) {});
        fixed.Init(*table);
        EXPECT_EQ(fixed.QualifyingWeather(), type);
        EXPECT_EQ(fixed.m_trackWetness, wetness);
        // The five long steps cross at least four period ends, so the kind has to hold over
        // changes of period and not just within the first.
        for (int step = 0; step < 5; ++step) fixed.Update(50.0f);
        EXPECT_EQ(fixed.GetWeather(), type);
        EXPECT_EQ(fixed.CurrentWeatherIntensity(), intensity);
        EXPECT_EQ(fixed.m_trackWetness, wetness);  // no wetness rates
        EXPECT_GE(fixed.FactorIndex(), 4);
    }
    FixedWeather none(WeatherType::None);
    // Building with None is allowed; the kind is turned down only when Init runs.
    EXPECT_THROW(none.Init(*table), base::ArgumentOutOfRangeException);
}

// Without Init there is no table to read. This is a different exception from the index one that an
// initialised system throws for a period before the first.
TEST(WeatherSystemTest, ReadsNeedAnInitialisedSystem) {
    WeatherSystem system(Weather{}, Rates());
    EXPECT_THROW(system.GetIntensity(0), base::InvalidOperationException);
    EXPECT_THROW(system.Update(1.0f), base::InvalidOperationException);
}

}  // namespace
}  // namespace QZSimulation
