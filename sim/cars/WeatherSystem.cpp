/*
 * Runs a race's weather as a chain of periods whose intensity and length come from a table of
 * random numbers, looked up by a running period index. Init must come first, as it attaches the
 * table and sets the starting state. Update then advances weather time, steps the index when a
 * period ends, blends intensity and temperature, moves the track wetness and reports period
 * changes. Forecasts read the same table at an offset from the index, so they agree with what
 * later arrives. The two derived classes swap the random intensities for scripted ones.
 */
#include "sim/cars/WeatherSystem.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "sim/math/HMathf.h"
#include "sim/race/HDebug.h"
#include "sim/race/PrecomputedRNGLookupTable.h"
#include "sim/race/WeatherTypeExtension.h"

#include <limits>
#include <string>
#include <utility>

namespace QZSimulation {

using KilnEngineNetStandard::HMathf;
using pitlune::TrackWetness;
using pitlune::WeatherType;
using pitlune::WeatherTypeExtension;

namespace {
constexpr int32_t k_numWeathers = pitlune::PrecomputedRNGLookupTable::k_numWeathers;
constexpr int32_t k_factorIndexFold = 1000000000;
}  // namespace

// The limits belong to the drier side: exactly 0.25 is Damp and exactly 0 is Dry.
pitlune::TrackWetness TrackWetnessHelper::FromFloat(float wetness) {
    if (wetness > 0.25f) return TrackWetness::Wet;
    if (wetness > 0.0f) return TrackWetness::Damp;
    return TrackWetness::Dry;
}

WeatherSystem::WeatherSystem(const Weather& definition, const pitlune::WeatherWetnessRates& rates, Logger logger)
    : m_definition(definition), m_wetnessRates(rates), m_logger(std::move(logger)) {
    // An empty logger is replaced here, so Update can call m_logger without a check.
    if (!m_logger) m_logger = [](std::string_view line) { HDebug::Log(line); };
}

const WeatherSystem::LookupTable& WeatherSystem::Table() const {
    if (m_lookupTable == nullptr) {
        throw base::InvalidOperationException("The weather system has no random table: Init was not called.");
    }
    return *m_lookupTable;
}

void WeatherSystem::Init(const LookupTable& lookupTable) {
    // Only the address is kept, so the table must outlive this system. It is set before
    // UpdateIntensity below, which reads it through Table().
    m_lookupTable = &lookupTable;
    m_currentTime = 0.0f;
    m_factorIndex = 0;
    // The first period takes its length from a starting value of its own in the table; later ones
    // use NewPeriodDuration.
    m_currentWeatherDuration = HMathf::Max(
        HMathf::Lerp(m_definition.Frequency - m_definition.FrequencyVariation,
                     m_definition.Frequency + m_definition.FrequencyVariation,
                     lookupTable.WeatherStartingDurationNormalised()),
        k_minWeatherDuration);
    // Qualifying weather is fixed here from a separate random value and does not follow the race
    // periods.
    const float q = lookupTable.QualifyingWeatherIntensityNormalised();
    m_qualifyingTemperature = GetTemperatureFromNormalisedFactor(q);
    m_qualifyingWeather =
        GetWeatherTypeForFactor(HMathf::Lerp(m_definition.MinWeatherFactor, m_definition.MaxWeatherFactor, q));
    // A zero step fills in the intensity, the temperature and m_prevFactor, which the starting
    // wetness on the next line depends on.
    UpdateIntensity(0.0f);
    m_trackWetness = m_prevFactor > k_factorBoundary_CloudyToLightRain ? 1.0f : 0.0f;
}

// The floor matters when FrequencyVariation reaches Frequency, since the length could then be zero
// or negative and the loop in UpdateIntensity would gain nothing from a step.
float WeatherSystem::NewPeriodDuration() const { return HMathf::Max(GetWeatherDuration(0), k_minWeatherDuration); }

void WeatherSystem::UpdateIntensity(float deltaTime) {
    m_currentTime += m_definition.RateOfChange * deltaTime;
    int32_t changes = 0;
    // One long step can cross several periods. Time left over carries into the next one, so with a
    // length of 60 and a time of 65 the new period starts at 5.
    while (m_currentWeatherDuration <= m_currentTime) {
        // Caps the work of one call when the step is huge compared with the periods; the weather
        // time still left is dropped.
        if (++changes > k_maxPeriodChangesPerUpdate) {
            m_currentTime = 0.0f;
            break;
        }
        m_currentTime -= m_currentWeatherDuration;
        m_factorIndex += 1;
        // The table repeats every 50 periods: a count that would overflow restarts in the
        // same place of the cycle, past the first period.
        if (m_factorIndex >= k_factorIndexFold) m_factorIndex = k_numWeathers + m_factorIndex % k_numWeathers;
        m_currentWeatherDuration = NewPeriodDuration();
    }
    m_prevFactor = GetIntensity(0);
    m_nextFactor = GetIntensity(1);
    // Intensity starts at the current period's own factor and drifts towards the next one's. At
    // rate 1, going from 20 to 60 and 15 into a period of 60, the blend is 0.25 and the intensity
    // 30.
    m_currentWeatherIntensity = HMathf::Lerp(
        m_prevFactor, m_nextFactor, HMathf::Clamp01(m_currentTime / m_currentWeatherDuration * m_definition.RateOfChange));
    m_currentTemperature = GetTemperatureFromNormalisedFactor(
        HMathf::InverseLerp(m_definition.MinWeatherFactor, m_definition.MaxWeatherFactor, m_currentWeatherIntensity));
}

float WeatherSystem::WetnessRate(WeatherType type) const {
    switch (type) {
        case WeatherType::Sunny: return m_wetnessRates.SunnyWetnessRate;
        case WeatherType::PartlyCloudy: return m_wetnessRates.PartlyCloudyWetnessRate;
        case WeatherType::Cloudy: return m_wetnessRates.CloudyWetnessRate;
        case WeatherType::LightRain: return m_wetnessRates.LightRainWetnessRate;
        case WeatherType::HeavyRain: return m_wetnessRates.HeavyRainWetnessRate;
        // Any other type leaves the wetness as it is.
        default: return 0.0f;
    }
}

void WeatherSystem::UpdateWetness(float deltaTime) {
    // Uses the period's own type, not the blended intensity, so the rate changes only when the
    // period does. This is why Update calls UpdateIntensity first.
    const float rate = WetnessRate(GetWeatherTypeForFactor(GetIntensity(0)));
    m_trackWetness = HMathf::Clamp01(m_trackWetness + rate * k_baseWetnessRate * deltaTime);
}

void WeatherSystem::Update(float deltaTime) {
    const int32_t periodBefore = m_factorIndex;
    UpdateIntensity(deltaTime);
    UpdateWetness(deltaTime);
    // Reported at most once per call, even if several periods went by, and also when the old and
    // new types are equal.
    if (m_factorIndex == periodBefore) return;
    // This is the period directly before the current one, which after a jump of several is not the
    // one the call began in.
    const WeatherType before = GetWeatherTypeForFactor(GetIntensity(-1));
    const WeatherType after = GetWeatherTypeForFactor(GetIntensity(0));
    m_logger(base::Format("Weather Changed. From: {0} To: {1} ", pitlune::ToString(before), pitlune::ToString(after)) +
             base::Format("Temp: {0} Intensity: {1}", m_currentTemperature, m_currentWeatherIntensity));
    // Invoked last, so listeners see the new intensity, temperature and wetness.
    m_onWeatherChanged.Invoke();
}

// Offset 0 is the current period, 1 the next and -1 the previous.
float WeatherSystem::GetNormalisedFactor(int32_t indexOffset) const {
    return Table().GetWeatherFactor(m_factorIndex + indexOffset);
}

float WeatherSystem::GetIntensity(int32_t indexOffset) const {
    return HMathf::Lerp(m_definition.MinWeatherFactor, m_definition.MaxWeatherFactor, GetNormalisedFactor(indexOffset));
}

WeatherType WeatherSystem::GetWeather(int32_t weatherIndex) const {
    return GetWeatherTypeForFactor(GetIntensity(weatherIndex));
}

// Uses the factor stored by the last UpdateIntensity, so a forced weather shows here only after
// the next update, while GetWeather(0) recomputes it at once.
WeatherType WeatherSystem::GetWeather() const { return GetWeatherTypeForFactor(m_prevFactor); }

float WeatherSystem::GetWeatherDuration(int32_t weatherIndex) const {
    return HMathf::Lerp(m_definition.Frequency - m_definition.FrequencyVariation,
                        m_definition.Frequency + m_definition.FrequencyVariation,
                        Table().GetWeatherFrequency(m_factorIndex + weatherIndex));
}

float WeatherSystem::GetTemperature(int32_t weatherIndex) const {
    return HMathf::Lerp(m_definition.MinTemperature, m_definition.MaxTemperature,
                        1.0f - GetNormalisedFactor(weatherIndex));
}

float WeatherSystem::GetTemperatureFromNormalisedFactor(float factor) const {
    return HMathf::Lerp(m_definition.MinTemperature, m_definition.MaxTemperature, 1.0f - factor);
}

// Each boundary value belongs to the drier type, and GetChanceOfRain treats the rain boundary the
// same way.
WeatherType WeatherSystem::GetWeatherTypeForFactor(float factor) {
    if (factor <= k_factorBoundary_SunnyToPartlyCloudy) return WeatherType::Sunny;
    if (factor <= k_factorBoundary_PartlyCloudyToCloudy) return WeatherType::PartlyCloudy;
    if (factor <= k_factorBoundary_CloudyToLightRain) return WeatherType::Cloudy;
    if (factor <= k_factorBoundary_LightRainToHeavyRain) return WeatherType::LightRain;
    return WeatherType::HeavyRain;
}

float WeatherSystem::GetTimeToNextWeather() const {
    // Weather time that stands still (or runs backwards) never reaches the next period.
    if (!(m_definition.RateOfChange > 0.0f)) return std::numeric_limits<float>::max();
    // Dividing by the rate turns weather time into race seconds: 40 left at rate 2 is 20 seconds.
    return (m_currentWeatherDuration - m_currentTime) / m_definition.RateOfChange;
}

// Looks no further than the next period; the largest float means neither it nor the current one is
// rainy.
float WeatherSystem::GetTimeToNextRain() const {
    if (WeatherTypeExtension::IsRainy(GetWeather(0))) return 0.0f;
    if (WeatherTypeExtension::IsRainy(GetWeather(1))) return GetTimeToNextWeather();
    return std::numeric_limits<float>::max();
}

// Adds the rest of the current period and the whole next one, each only if rainy, so 0 means no
// rain in either.
float WeatherSystem::GetDurationOfNextRain() const {
    float duration = 0.0f;
    if (WeatherTypeExtension::IsRainy(GetWeather(0))) duration = m_currentWeatherDuration - m_currentTime;
    if (WeatherTypeExtension::IsRainy(GetWeather(1))) duration += GetWeatherDuration(1);
    return duration;
}

float WeatherSystem::GetChanceOfRain(float minFactor, float maxFactor) {
    if (minFactor > maxFactor) {
        throw base::ArgumentException(
            base::Format("Weather factors are inverted min:{0}, max:{1}", minFactor, maxFactor));
    }
    if (minFactor > k_factorBoundary_CloudyToLightRain) return 1.0f;
    if (maxFactor <= k_factorBoundary_CloudyToLightRain) return 0.0f;
    // The share of the range above the rain boundary, taking factors as evenly spread. If the
    // boundary were 50, a range of 40 to 90 would give 40 / 50 = 0.8. Equal limits have already
    // returned above, so the divisor is not zero.
    return HMathf::Clamp01((maxFactor - k_factorBoundary_CloudyToLightRain) / (maxFactor - minFactor));
}

void WeatherSystem::DebugForceWeather(WeatherType type) {
    // With both ends equal, the random factor no longer matters and every period gets this
    // intensity. The old range is not kept.
    const auto force = [this](float factor) {
        m_definition.MinWeatherFactor = factor;
        m_definition.MaxWeatherFactor = factor;
    };
    switch (type) {
        // Keeps the range and only cuts the current period short.
        case WeatherType::None: break;
        case WeatherType::Sunny: force(0.0f); break;
        case WeatherType::PartlyCloudy: force(21.0f); break;
        case WeatherType::Cloudy: force(31.0f); break;
        case WeatherType::LightRain:
            force(51.0f);
            m_trackWetness = 0.2f;
            break;
        case WeatherType::HeavyRain:
            force(76.0f);
            m_trackWetness = 1.0f;
            break;
        default: throw base::ArgumentOutOfRangeException("type");
    }
    // A zero length ends the period at the next update, which picks up the new range and reports
    // the change.
    m_currentWeatherDuration = 0.0f;
}

FixedWeather::FixedWeather(WeatherType weatherType, Logger logger)
    : WeatherSystem(Weather{}, pitlune::WeatherWetnessRates{}, std::move(logger)), m_weatherType(weatherType) {}

void FixedWeather::Init(const LookupTable& lookupTable) {
    WeatherSystem::Init(lookupTable);
    // These two lines must follow the base Init, which sets the wetness and the qualifying weather
    // from its own calculation.
    m_trackWetness = WeatherTypeExtension::IsRainy(m_weatherType) ? 1.0f : 0.0f;
    SetQualifyingWeather(m_weatherType);
}

// The weather type is worked out from the intensity, so each value must fall inside the band that
// GetWeatherTypeForFactor maps back to the same type. The offset is ignored because all periods
// are alike.
float FixedWeather::GetIntensity(int32_t /*indexOffset*/) const {
    switch (m_weatherType) {
        case WeatherType::Sunny: return MinWeatherIntensity();
        case WeatherType::PartlyCloudy: return 29.0f;
        case WeatherType::Cloudy: return 49.0f;
        case WeatherType::LightRain: return 74.0f;
        case WeatherType::HeavyRain: return MaxWeatherIntensity();
        default: throw base::ArgumentOutOfRangeException("weatherType");
    }
}

DryThenWetWeather::DryThenWetWeather(const pitlune::WeatherWetnessRates& rates, Logger logger)
    : WeatherSystem(Weather{}, rates, std::move(logger)) {}

void DryThenWetWeather::Init(const LookupTable& lookupTable) {
    WeatherSystem::Init(lookupTable);
    // Replaces the random length set by the base Init. At the default rate of 1 the dry period
    // lasts 40 seconds of race time.
    m_currentWeatherDuration = 40.0f;
    m_trackWetness = 0.0f;
}

float DryThenWetWeather::GetNormalisedFactor(int32_t indexOffset) const {
    // Period 0 has the lowest intensity and every later one the highest. The blend therefore
    // climbs during the dry period, reaching 25 of 100 after 10 of its 40 seconds.
    return m_factorIndex + indexOffset < 1 ? 0.0f : 1.0f;
}

}  // namespace QZSimulation
