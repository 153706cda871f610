#pragma once
// Every random value one race needs, drawn once at seeding from one seeded generator in a
// fixed order. Afterwards the race only indexes arrays, so the server, the phone's local race
// and the phone's predictor read the same values for the same seed. Apart from the per-car
// duel cursor, no value depends on how often or in what order it is asked for.
//
// The capacities (cars, AI cars, laps) size the arrays; the race's indices are used as they
// come, so every index is checked and a bad one raises instead of reading outside an array.

#include "base/Determinism.h"
#include "sim/math/HRandom.h"
#include "sim/race/RaceEnums.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace pitlune {

class PrecomputedRNGLookupTable {
public:
    // A scheduled crash or breakdown: the car's position in the caller's candidate list and
    // the race sector of the event (three sectors per lap, counted from 0 over the race).
    struct CarAndSectorEvent {
        int32_t CarIndex = 0;
        int32_t EventSector = 0;
        bool operator==(const CarAndSectorEvent&) const = default;
    };

    static constexpr int32_t k_numWeathers = 50;

    // Stores the capacities; draws nothing. Negative capacities raise an argument error.
    PrecomputedRNGLookupTable(int32_t numCars, int32_t numAICars, int32_t numLaps);

    // Re-seeds and refills every array; the same seed restores the same contents.
    void Init(int32_t seed);

    // carIndex must be within the car capacity; lapIndex is clamped to the laps.
    float GetPerformanceFactor(int32_t carIndex, int32_t lapIndex) const;
    // carIndex must be within the car capacity; lap is clamped to 0 .. laps (one extra entry).
    ETyreType GetAITyreChoice(int32_t carIndex, int32_t lap) const;
    // factorIndex mod 50; a negative index raises an index error.
    float GetWeatherFactor(int32_t factorIndex) const;
    float GetWeatherFrequency(int32_t factorIndex) const;
    float GetQualifyingPerformance(int32_t carIndex) const;
    // Consumes the car's next duel value; the values repeat after laps x 9 draws.
    float GetDuelRandomValue(int32_t carIndex);
    float GetRaceStartRandomValue(int32_t carIndex) const;

    std::vector<CarAndSectorEvent> PickAICarsToCrash(float aiCrashChance, int32_t maxAICrashCount,
                                                     int32_t minSector, int32_t maxSector,
                                                     int32_t minSectorDistanceBetweenCrashes) const;
    std::vector<CarAndSectorEvent> PickAICarsToBreakdown(float aiBreakdownChance, int32_t maxAIBreakdownCount,
                                                         int32_t minSector, int32_t maxSector,
                                                         std::span<const int32_t> defaultCarWeightsToBreakdown) const;

    // The pickers over given value arrays (the members above pass the table's own). Each
    // value array is indexed as the race's table would be; an index outside one raises.
    struct CrashValues {
        std::span<const int32_t> randomizedOrder;
        std::span<const float> randomChanceValues;
        std::span<const float> randomizedLapValues;
    };
    struct BreakdownValues {
        std::span<const float> normalizedChosenWeight;
        std::span<const float> randomChanceValues;
        std::span<const float> randomizedLapValues;
    };
    static std::vector<CarAndSectorEvent> PickCrashes(const CrashValues& values, int32_t numAICars,
                                                      float aiCrashChance, int32_t maxAICrashCount,
                                                      int32_t minSector, int32_t maxSector,
                                                      int32_t minSectorDistanceBetweenCrashes);
    static std::vector<CarAndSectorEvent> PickBreakdowns(const BreakdownValues& values, int32_t numAICars,
                                                         float aiBreakdownChance, int32_t maxAIBreakdownCount,
                                                         int32_t minSector, int32_t maxSector,
                                                         std::span<const int32_t> defaultCarWeightsToBreakdown);

    // Redraw from the same generator (no re-seed), so each re-roll differs from the last.
    void DebugReRollCrashChances();
    void DebugReRollBreakdownChances();

    int32_t Seed() const { return m_seed; }
    int32_t NumAICars() const { return m_numAICars; }
    float WeatherStartingDurationNormalised() const { return m_weatherStartingDurationNormalised; }
    float QualifyingWeatherIntensityNormalised() const { return m_qualifyingWeatherIntensityNormalised; }

    // Drawn only to keep every later value where the server has it; nothing reads it.
    std::vector<int32_t> m_randomRankOrder;

    // Read-only views of the AI event arrays, for diagnostics and golden checks.
    std::span<const int32_t> AICrashRandomizedOrder() const { return m_aiCrashRandomizedOrder; }
    std::span<const float> AICrashRandomChanceValues() const { return m_aiCrashRandomChanceValues; }
    std::span<const float> AICrashRandomizedLapValues() const { return m_aiCrashRandomizedLapValues; }
    std::span<const float> AIBreakdownNormalizedChosenWeight() const { return m_aiBreakdownNormalizedChosenWeight; }
    std::span<const float> AIBreakdownRandomChanceValues() const { return m_aiBreakdownRandomChanceValues; }
    std::span<const float> AIBreakdownRandomizedLapValues() const { return m_aiBreakdownRandomizedLapValues; }

private:
    float NextFloat();
    std::vector<float> Floats(int32_t count);
    std::vector<int32_t> Shuffle(int32_t count);
    ETyreType NextTyre();
    void CheckCarIndex(int32_t carIndex) const;
    KilnEngineNetStandard::HRandom& Generator();

    std::vector<std::vector<float>> m_performanceFactors;
    std::vector<std::vector<ETyreType>> m_aiTyreChoices;
    std::vector<float> m_weatherIntensities = std::vector<float>(k_numWeathers, 0.0f);
    std::vector<float> m_weatherFrequencies = std::vector<float>(k_numWeathers, 0.0f);
    std::vector<float> m_qualifyingPerformance;
    std::vector<int32_t> m_aiCrashRandomizedOrder;
    std::vector<float> m_aiCrashRandomChanceValues;
    std::vector<float> m_aiCrashRandomizedLapValues;
    std::vector<float> m_aiBreakdownNormalizedChosenWeight;
    std::vector<float> m_aiBreakdownRandomChanceValues;
    std::vector<float> m_aiBreakdownRandomizedLapValues;
    std::vector<std::vector<float>> m_duelRandomizedValues;
    std::vector<int32_t> m_duelValueIndex;
    int32_t m_amountOfRandomDuelValues = 0;
    std::vector<float> m_raceStartRandomValues;

    std::optional<KilnEngineNetStandard::HRandom> Rnd;  // absent until Init
    int32_t m_numCars;
    int32_t m_numAICars;
    int32_t m_numLaps;
    float m_weatherStartingDurationNormalised = 0.0f;
    float m_qualifyingWeatherIntensityNormalised = 0.0f;
    int32_t m_seed = 0;
};

}  // namespace pitlune
