#pragma once
// A race's weather: a sequence of periods, each with an intensity (0 to 100) and a length
// read from the race's precomputed random table, a temperature, and the track wetness that
// rain raises and dry weather lowers. The system draws no random numbers of its own, so every
// copy of a race seeded alike (server, phone, predictor) has the same weather at the same time.
//
// The system keeps its own copy of the track's weather definition: a debug command that
// forces a weather kind changes this race only.

#include "base/Determinism.h"
#include "base/Event.h"
#include "sim/cars/Weather.h"
#include "sim/race/RaceEnums.h"
#include "sim/race/WeatherWetnessRates.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace pitlune {
class PrecomputedRNGLookupTable;
}

namespace QZSimulation {

class TrackWetnessHelper {
public:
    TrackWetnessHelper() = delete;
    static pitlune::TrackWetness FromFloat(float wetness);
};

class WeatherSystem {
public:
    using WeatherType = pitlune::WeatherType;
    using TrackWetness = pitlune::TrackWetness;
    using LookupTable = pitlune::PrecomputedRNGLookupTable;
    // Where the race log's lines go; without one they go to the debug log.
    using Logger = std::function<void(std::string_view line)>;

    static constexpr float k_factorBoundary_SunnyToPartlyCloudy = 20.0f;
    static constexpr float k_factorBoundary_PartlyCloudyToCloudy = 30.0f;
    static constexpr float k_factorBoundary_CloudyToLightRain = 50.0f;
    static constexpr float k_factorBoundary_LightRainToHeavyRain = 75.0f;
    static constexpr float k_baseWetnessRate = 0.015f;
    static constexpr float k_minWeather = 0.0f;
    static constexpr float k_maxWeather = 100.0f;
    static constexpr float k_minTemperature = 0.0f;
    static constexpr float k_maxTemperature = 50.0f;
    // A period lasts at least this long (weather time): a definition whose periods could be
    // 0 or negative long would otherwise never leave the period loop.
    static constexpr float k_minWeatherDuration = 0.1f;
    // Periods one update may pass before the rest of the step is dropped; only an absurd
    // step or rate of change gets near it.
    static constexpr int32_t k_maxPeriodChangesPerUpdate = 10000;

    WeatherSystem(const Weather& definition, const pitlune::WeatherWetnessRates& rates, Logger logger = {});
    virtual ~WeatherSystem() = default;
    WeatherSystem(const WeatherSystem&) = delete;
    WeatherSystem& operator=(const WeatherSystem&) = delete;

    // Starts from period 0 on the given table, which must outlive the system (or the next Init).
    virtual void Init(const LookupTable& lookupTable);
    void Update(float deltaTime);

    virtual float GetNormalisedFactor(int32_t indexOffset) const;
    virtual float GetIntensity(int32_t indexOffset) const;
    WeatherType GetWeather(int32_t weatherIndex) const;
    WeatherType GetWeather() const;
    float GetWeatherDuration(int32_t weatherIndex) const;
    float GetTemperature(int32_t weatherIndex) const;
    float GetTemperatureFromNormalisedFactor(float factor) const;
    static WeatherType GetWeatherTypeForFactor(float factor);
    // Race seconds until the period changes; the largest float when weather time stands still.
    float GetTimeToNextWeather() const;
    float GetTimeToNextRain() const;
    float GetDurationOfNextRain() const;
    static float GetChanceOfRain(float minFactor, float maxFactor);

    void OverrideDefinition(const Weather& definition) { m_definition = definition; }
    void DebugForceWeather(WeatherType type);

    base::Event<>& OnWeatherChanged() { return m_onWeatherChanged; }

    float m_trackWetness = 0.0f;

    TrackWetness Wetness() const { return TrackWetnessHelper::FromFloat(m_trackWetness); }
    bool IsRaining() const { return m_prevFactor > k_factorBoundary_CloudyToLightRain; }
    float CurrentWeatherIntensity() const { return m_currentWeatherIntensity; }
    float QualifyingTemperature() const { return m_qualifyingTemperature; }
    WeatherType QualifyingWeather() const { return m_qualifyingWeather; }
    float CurrentTemperature() const { return m_currentTemperature; }
    float Frequency() const { return m_definition.Frequency; }
    float FrequencyVariation() const { return m_definition.FrequencyVariation; }
    float MinWeatherIntensity() const { return m_definition.MinWeatherFactor; }
    float MaxWeatherIntensity() const { return m_definition.MaxWeatherFactor; }
    float RateOfChange() const { return m_definition.RateOfChange; }
    float MinTemperature() const { return m_definition.MinTemperature; }
    float MaxTemperature() const { return m_definition.MaxTemperature; }
    const Weather& Definition() const { return m_definition; }
    int32_t FactorIndex() const { return m_factorIndex; }
    float CurrentTime() const { return m_currentTime; }
    float CurrentWeatherDuration() const { return m_currentWeatherDuration; }

protected:
    const LookupTable& Table() const;
    void SetQualifyingWeather(WeatherType type) { m_qualifyingWeather = type; }

    float m_currentWeatherDuration = 0.0f;
    int32_t m_factorIndex = 0;

private:
    void UpdateIntensity(float deltaTime);
    void UpdateWetness(float deltaTime);
    float WetnessRate(WeatherType type) const;
    float NewPeriodDuration() const;

    float m_currentTime = 0.0f;
    Weather m_definition;
    const LookupTable* m_lookupTable = nullptr;
    pitlune::WeatherWetnessRates m_wetnessRates;
    Logger m_logger;
    base::Event<> m_onWeatherChanged;
    float m_prevFactor = 0.0f;
    float m_nextFactor = 0.0f;
    float m_currentWeatherIntensity = 0.0f;
    float m_qualifyingTemperature = 0.0f;
    WeatherType m_qualifyingWeather = WeatherType::None;
    float m_currentTemperature = 0.0f;
};

// One weather kind for the whole race (the balancing tools' races).
class FixedWeather : public WeatherSystem {
public:
    explicit FixedWeather(WeatherType weatherType, Logger logger = {});
    void Init(const LookupTable& lookupTable) override;
    float GetIntensity(int32_t indexOffset) const override;

private:
    WeatherType m_weatherType;
};

// A dry first period of 40 s, then rain from period 1 on.
class DryThenWetWeather : public WeatherSystem {
public:
    explicit DryThenWetWeather(const pitlune::WeatherWetnessRates& rates, Logger logger = {});
    void Init(const LookupTable& lookupTable) override;
    float GetNormalisedFactor(int32_t indexOffset) const override;
};

}  // namespace QZSimulation
