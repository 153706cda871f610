/*
 * Draws a race's random values up front from one seeded generator and answers later lookups from
 * the stored arrays. The constructor fixes the sizes, Init fills the arrays, and the getters and
 * pickers read them, so Init must come first. The order of the draws is part of the result:
 * adding, removing or moving one changes what every later array holds for the same seed. Reading
 * leaves the table unchanged except for duel values, where each car has a cursor that advances.
 */
#include "sim/race/PrecomputedRNGLookupTable.h"

#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "sim/math/HMathf.h"
#include "sim/race/RandomExtensions.h"
#include "sim/race/WrappingInt.h"

#include <string>
#include <utility>

namespace pitlune {

using KilnEngineNetStandard::HMathf;
using KilnEngineNetStandard::HRandom;

namespace {

// The 64-bit index lets the size be compared as a signed number, so a negative index is caught
// instead of turning into a huge unsigned one.
template <typename T>
const T& Checked(std::span<const T> values, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(values.size())) throw base::IndexOutOfRangeException();
    return values[static_cast<std::size_t>(index)];
}
template <typename T>
const T& Checked(const std::vector<T>& values, int64_t index) {
    return Checked(std::span<const T>(values), index);
}
// This overload serves callers that write through the result, such as the duel cursor and the
// breakdown weights.
template <typename T>
T& Checked(std::vector<T>& values, int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(values.size())) throw base::IndexOutOfRangeException();
    return values[static_cast<std::size_t>(index)];
}

// The shared indexer of the per-car, per-lap arrays: the car index is checked, the value
// index clamped into the car's row.
template <typename T>
T GetValue(const std::vector<std::vector<T>>& array, int32_t carIndex, int32_t valueIndex) {
    // The arrays are empty before Init, so every car index is refused here until then.
    if (carIndex < 0 || carIndex >= static_cast<int32_t>(array.size())) {
        throw base::ArgumentOutOfRangeException("carIndex", std::to_string(carIndex) + " is not a valid carIndex");
    }
    const std::vector<T>& row = array[static_cast<std::size_t>(carIndex)];
    // A lap past the end repeats the last value: in a row of 50, index 60 reads entry 49. For an
    // empty row the upper bound is -1, and Checked throws whatever the clamp returns.
    const int32_t clamped = HMathf::Clamp(valueIndex, 0, static_cast<int32_t>(row.size()) - 1);
    return Checked(row, clamped);
}

// Draws index this array, so its order decides which tyre a given seed produces.
constexpr ETyreType k_tyreOptions[] = {ETyreType::Hard, ETyreType::Medium, ETyreType::Soft};

// The chosen weight's entry: entry 0 never counts, and when no entry qualifies (all the
// remaining weights are 0) the last entry is chosen.
int32_t GetWeightIndex(float chosenWeight, const std::vector<int32_t>& weights) {
    const auto length = static_cast<int32_t>(weights.size());
    for (int32_t i = 1; i < length; ++i) {
        // With weights 0, 3, 0, 5 and a chosen weight of 4, entry 1 leaves 1, entry 2 is passed
        // over and entry 3 brings it to -4, so 3 is returned.
        chosenWeight -= static_cast<float>(weights[static_cast<std::size_t>(i)]);
        // The test for 0 matters when the chosen weight is already 0: without it an entry whose
        // weight was removed could be returned.
        if (weights[static_cast<std::size_t>(i)] != 0 && chosenWeight <= 0.0f) return i;
    }
    // An empty list gives -1, which the caller's Checked refuses.
    return length - 1;
}

}  // namespace

// Only the sizes are set here and nothing is drawn. Zero is accepted for each count.
PrecomputedRNGLookupTable::PrecomputedRNGLookupTable(int32_t numCars, int32_t numAICars, int32_t numLaps)
    : m_numCars(numCars), m_numAICars(numAICars), m_numLaps(numLaps) {
    if (numCars < 0) throw base::ArgumentOutOfRangeException("numCars");
    if (numAICars < 0) throw base::ArgumentOutOfRangeException("numAICars");
    if (numLaps < 0) throw base::ArgumentOutOfRangeException("numLaps");
}

HRandom& PrecomputedRNGLookupTable::Generator() {
    if (!Rnd) throw base::InvalidOperationException("The random table has not been seeded.");
    return *Rnd;
}

float PrecomputedRNGLookupTable::NextFloat() { return QZSimulation::Helpers::RandomExtensions::NextFloat(Generator()); }

std::vector<float> PrecomputedRNGLookupTable::Floats(int32_t count) {
    std::vector<float> values(static_cast<std::size_t>(count));
    for (float& value : values) value = NextFloat();
    return values;
}

std::vector<int32_t> PrecomputedRNGLookupTable::Shuffle(int32_t count) {
    std::vector<int32_t> order(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
    for (int32_t i = 0; i < count; ++i) {
        // The partner comes from the positions not yet settled, i itself included, so the array
        // stays a permutation. The upper bound has to be exclusive, since count is one past the
        // end. The last pass can only swap an entry with itself but still calls the generator.
        const int32_t j = Generator().Next(i, count);
        std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
    }
    return order;
}

ETyreType PrecomputedRNGLookupTable::NextTyre() {
    return k_tyreOptions[Generator().Next(static_cast<int32_t>(std::size(k_tyreOptions)))];
}

void PrecomputedRNGLookupTable::Init(int32_t seed) {
    m_seed = seed;
    // The generator is rebuilt rather than continued, so calling Init again with the same seed
    // gives the same table.
    Rnd.emplace(seed);
    const int32_t cars = m_numCars;
    const int32_t laps = m_numLaps;

    m_randomRankOrder = Shuffle(cars);

    m_performanceFactors.assign(static_cast<std::size_t>(cars), {});
    for (auto& row : m_performanceFactors) row = Floats(laps);

    m_aiTyreChoices.assign(static_cast<std::size_t>(cars), {});
    for (auto& row : m_aiTyreChoices) {
        // One entry more than there are laps, so that indexes 0 to laps each have a choice of
        // their own.
        row.resize(static_cast<std::size_t>(laps) + 1);
        for (ETyreType& tyre : row) tyre = NextTyre();
    }

    m_qualifyingPerformance = Floats(cars);
    m_weatherIntensities = Floats(k_numWeathers);
    m_weatherFrequencies = Floats(k_numWeathers);
    m_weatherStartingDurationNormalised = NextFloat();
    m_qualifyingWeatherIntensityNormalised = NextFloat();

    // The crash and breakdown arrays are sized by AI cars, not by all cars, so the indexes used
    // with them count AI cars only.
    m_aiCrashRandomizedOrder = Shuffle(m_numAICars);
    m_aiCrashRandomChanceValues = Floats(m_numAICars);
    m_aiCrashRandomizedLapValues = Floats(m_numAICars);
    m_aiBreakdownNormalizedChosenWeight = Floats(m_numAICars);
    m_aiBreakdownRandomChanceValues = Floats(m_numAICars);
    m_aiBreakdownRandomizedLapValues = Floats(m_numAICars);

    // Reseeding also sends each car's duel cursor back to the start.
    m_duelValueIndex.assign(static_cast<std::size_t>(cars), 0);
    // Each car gets nine values per lap, 450 for a race of 50 laps, after which its sequence
    // repeats.
    m_amountOfRandomDuelValues = WrapMul(9, laps);
    m_duelRandomizedValues.assign(static_cast<std::size_t>(cars), {});
    for (auto& row : m_duelRandomizedValues) row = Floats(m_amountOfRandomDuelValues);

    m_raceStartRandomValues = Floats(cars);
}

// The comparison is with the constructor's count, so a good index passes even before Init and is
// then refused by the array lookup.
void PrecomputedRNGLookupTable::CheckCarIndex(int32_t carIndex) const {
    if (carIndex < 0 || carIndex >= m_numCars) {
        throw base::ArgumentOutOfRangeException("carIndex", std::to_string(carIndex) + " is not a valid carIndex");
    }
}

float PrecomputedRNGLookupTable::GetPerformanceFactor(int32_t carIndex, int32_t lapIndex) const {
    CheckCarIndex(carIndex);
    return GetValue(m_performanceFactors, carIndex, lapIndex);
}

ETyreType PrecomputedRNGLookupTable::GetAITyreChoice(int32_t carIndex, int32_t lap) const {
    CheckCarIndex(carIndex);
    return GetValue(m_aiTyreChoices, carIndex, lap);
}

float PrecomputedRNGLookupTable::GetWeatherFactor(int32_t factorIndex) const {
    // The index wraps round, so k_numWeathers reads entry 0 again. The remainder keeps the sign of
    // a negative index, and Checked throws for any that is below 0.
    return Checked(m_weatherIntensities, factorIndex % k_numWeathers);
}

float PrecomputedRNGLookupTable::GetWeatherFrequency(int32_t factorIndex) const {
    return Checked(m_weatherFrequencies, factorIndex % k_numWeathers);
}

float PrecomputedRNGLookupTable::GetQualifyingPerformance(int32_t carIndex) const {
    CheckCarIndex(carIndex);
    return Checked(m_qualifyingPerformance, carIndex);
}

// Every call uses up one value of that car, so the number and order of calls for a car decide what
// it gets. Calls for other cars do not disturb it.
float PrecomputedRNGLookupTable::GetDuelRandomValue(int32_t carIndex) {
    int32_t& cursor = Checked(m_duelValueIndex, carIndex);
    const std::vector<float>& values = Checked(m_duelRandomizedValues, carIndex);
    const int32_t v = cursor;
    const float value = Checked(values, v);  // also rejects a table without duel values
    // The cursor moves only after a successful read. A table without duel values has already
    // thrown above, so the remainder never divides by zero. With 450 values, the cursor goes from
    // 449 to 0.
    cursor = WrapAdd(v, 1) % m_amountOfRandomDuelValues;
    return value;
}

float PrecomputedRNGLookupTable::GetRaceStartRandomValue(int32_t carIndex) const {
    return Checked(m_raceStartRandomValues, carIndex);
}

// Nothing is drawn here, so the same arguments give the same crashes until the table is seeded or
// rolled again.
std::vector<PrecomputedRNGLookupTable::CarAndSectorEvent> PrecomputedRNGLookupTable::PickAICarsToCrash(
    float aiCrashChance, int32_t maxAICrashCount, int32_t minSector, int32_t maxSector,
    int32_t minSectorDistanceBetweenCrashes) const {
    const CrashValues values{m_aiCrashRandomizedOrder, m_aiCrashRandomChanceValues, m_aiCrashRandomizedLapValues};
    return PickCrashes(values, m_numAICars, aiCrashChance, maxAICrashCount, minSector, maxSector,
                       minSectorDistanceBetweenCrashes);
}

std::vector<PrecomputedRNGLookupTable::CarAndSectorEvent> PrecomputedRNGLookupTable::PickAICarsToBreakdown(
    float aiBreakdownChance, int32_t maxAIBreakdownCount, int32_t minSector, int32_t maxSector,
    std::span<const int32_t> defaultCarWeightsToBreakdown) const {
    const BreakdownValues values{m_aiBreakdownNormalizedChosenWeight, m_aiBreakdownRandomChanceValues,
                                 m_aiBreakdownRandomizedLapValues};
    return PickBreakdowns(values, m_numAICars, aiBreakdownChance, maxAIBreakdownCount, minSector, maxSector,
                          defaultCarWeightsToBreakdown);
}

std::vector<PrecomputedRNGLookupTable::CarAndSectorEvent> PrecomputedRNGLookupTable::PickCrashes(
    const CrashValues& values, int32_t numAICars, float aiCrashChance, int32_t maxAICrashCount, int32_t minSector,
    int32_t maxSector, int32_t minSectorDistanceBetweenCrashes) {
    std::vector<CarAndSectorEvent> events;
    const int32_t sectorRange = WrapSub(maxSector, minSector);
    if (sectorRange <= 0) return events;

    // The picks are a prefix of the crash order: the first chance value that is not below
    // the chance ends the picking.
    std::vector<int32_t> picks;
    if (maxAICrashCount >= 1) {
        const int32_t limit = HMathf::Min(maxAICrashCount, numAICars);
        for (int32_t i = 0; static_cast<int32_t>(picks.size()) < limit; ++i) {
            // The negated comparison also stops on a chance that is NaN, where testing for greater
            // or equal would carry on picking.
            if (!(Checked(values.randomChanceValues, i) < aiCrashChance)) break;
            picks.push_back(Checked(values.randomizedOrder, i));
        }
    }
    const auto n = static_cast<int32_t>(picks.size());
    if (n == 0) return events;

    // Each crash gets a window, with the required distance between windows. For sectors 0 to 100,
    // distance 10 and three picks, 100 - 20 leaves 80, so windows of about 26.67 start at 0, 36.67
    // and 73.33.
    const int32_t spread = WrapSub(sectorRange, WrapMul(minSectorDistanceBetweenCrashes, n - 1));
    // The floor of 3 keeps the window positive when the gaps outgrow the range. For sectors 0 to
    // 20, distance 15 and three picks, the spread is -10; the windows are then 0 to 3 and 18 to
    // 20, and the third pick is dropped because it would start at 35.
    const float window = HMathf::Max(3.0f, static_cast<float>(spread) / static_cast<float>(n));
    float start = static_cast<float>(minSector);
    for (const int32_t c : picks) {
        if (start >= static_cast<float>(maxSector)) break;
        const float end = HMathf::Min(static_cast<float>(maxSector), start + window);
        // The lap value belongs to the picked car, not to the pick's position.
        const float t = Checked(values.randomizedLapValues, c);
        // In a window from 36.67 to 63.33, a lap value of 0.25 gives 43.33, which becomes sector
        // 43.
        events.push_back({c, HMathf::FloorToInt(HMathf::Lerp(start, end, t))});
        start = end + static_cast<float>(minSectorDistanceBetweenCrashes);
    }
    return events;
}

// Picks AI cars by weight without repeating a weight entry. Events come back in the order of
// picking, not sorted by sector.
std::vector<PrecomputedRNGLookupTable::CarAndSectorEvent> PrecomputedRNGLookupTable::PickBreakdowns(
    const BreakdownValues& values, int32_t numAICars, float aiBreakdownChance, int32_t maxAIBreakdownCount,
    int32_t minSector, int32_t maxSector, std::span<const int32_t> defaultCarWeightsToBreakdown) {
    std::vector<CarAndSectorEvent> events;
    if (WrapSub(maxSector, minSector) <= 0) return events;

    // Entry 0 of the weights never counts: position p of the caller's list weighs entry p + 1.
    std::vector<int32_t> weights(defaultCarWeightsToBreakdown.size(), 0);
    int32_t total = 0;
    for (std::size_t i = 1; i < weights.size(); ++i) {
        weights[i] = defaultCarWeightsToBreakdown[i];
        total = WrapAdd(total, weights[i]);
    }

    std::vector<int32_t> picks;
    if (maxAIBreakdownCount >= 1) {
        const int32_t limit = HMathf::Min(maxAIBreakdownCount, numAICars);
        for (int32_t j = 0; static_cast<int32_t>(picks.size()) < limit; ++j) {
            if (!(Checked(values.randomChanceValues, j) < aiBreakdownChance)) break;
            // The draw is scaled by the weight still left. With weights 0, 2, 3, 5 the total is
            // 10, so a draw of 0.4 gives 4, which falls in entry 2 and picks car 1.
            const float chosen = Checked(values.normalizedChosenWeight, j) * static_cast<float>(total);
            const int32_t k = GetWeightIndex(chosen, weights);
            int32_t& weight = Checked(weights, k);
            const int32_t removed = weight;
            // Clearing the weight keeps the car from being found again, and the total must drop by
            // the same amount so that the next draw spans just the remaining weights.
            weight = 0;
            picks.push_back(k - 1);
            total = WrapSub(total, removed);
        }
    }

    // Breakdowns share the whole sector range, without spacing.
    for (const int32_t p : picks) {
        // The lap value is looked up by car, so a picked position at or beyond the number of AI
        // cars throws here.
        const float t = Checked(values.randomizedLapValues, p);
        const int32_t sector =
            HMathf::FloorToInt(HMathf::Lerp(static_cast<float>(minSector), static_cast<float>(maxSector), t));
        events.push_back({p, sector});
    }
    return events;
}

// Draws go on from the generator's present state, so the outcome depends on how many were made
// before, not on the seed alone. The other arrays keep their values.
void PrecomputedRNGLookupTable::DebugReRollCrashChances() {
    m_aiCrashRandomizedOrder = Shuffle(m_numAICars);
    m_aiCrashRandomChanceValues = Floats(m_numAICars);
    m_aiCrashRandomizedLapValues = Floats(m_numAICars);
}

// No order is shuffled, since the weights decide which car is picked. The draws still advance the
// shared generator and so alter a later crash re-roll.
void PrecomputedRNGLookupTable::DebugReRollBreakdownChances() {
    m_aiBreakdownNormalizedChosenWeight = Floats(m_numAICars);
    m_aiBreakdownRandomChanceValues = Floats(m_numAICars);
    m_aiBreakdownRandomizedLapValues = Floats(m_numAICars);
}

}  // namespace pitlune
