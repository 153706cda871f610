#pragma once
// The simulation's seeded pseudo-random generator: a subtractive lagged-difference generator
// (each draw subtracts the word written 34 draws earlier from the one written 55 draws earlier,
// modulo 2^31 - 1). Every race table is drawn from one of these, and the server and phones
// must draw the same sequence from the same seed, so every step is fixed to the bit.

#include "base/Determinism.h"

#include <array>
#include <cstdint>
#include <span>

namespace KilnEngineNetStandard {

class HRandom {
public:
    // Seeded from the millisecond tick count.
    HRandom();
    explicit HRandom(int32_t Seed);
    virtual ~HRandom() = default;
    HRandom(const HRandom&) = default;
    HRandom& operator=(const HRandom&) = default;

    // The next raw draw, in [0, 2147483646].
    virtual int32_t Next();
    // In [minValue, maxValue); minValue when equal. minValue > maxValue throws
    // ArgumentOutOfRangeException ("minValue") before any draw.
    virtual int32_t Next(int32_t minValue, int32_t maxValue);
    // In [0, maxValue); 0 when maxValue is 0. maxValue < 0 throws ArgumentOutOfRangeException
    // ("maxValue") before any draw.
    virtual int32_t Next(int32_t maxValue);
    // In [0, 1).
    virtual double NextDouble();
    // One draw per byte, the low 8 bits of each.
    virtual void NextBytes(std::span<uint8_t> buffer);

    static constexpr int32_t MBIG = 2147483647;
    static constexpr int32_t MSEED = 161803398;
    static constexpr int32_t MZ = 0;

protected:
    // The next draw scaled to [0, 1).
    virtual double Sample();

private:
    int32_t InternalSample();
    double GetSampleForLargeRange();

    int32_t inext = 0;
    int32_t inextp = 21;
    std::array<int32_t, 56> SeedArray{};
};

}  // namespace KilnEngineNetStandard
