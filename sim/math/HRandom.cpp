/*
 * Turns one 32-bit seed into a repeatable stream of draws. The constructor fills and mixes a
 * 55-word table, then InternalSample steps two cursors round it and overwrites one word per draw.
 * The public methods take their values from that step, directly or through a scaling to [0, 1), so
 * they share one stream position, and the order and number of earlier calls decide a later result.
 */
#include "sim/math/HRandom.h"

#include "base/Determinism.h"
#include "base/Exceptions.h"
#include "base/Platform.h"

#include <limits>

namespace KilnEngineNetStandard {

namespace {

// 32-bit two's-complement arithmetic with wrap-around: the seeding relies on it when a
// strongly negative seed term makes a difference overflow.
int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The double nearest to 1 / 2147483647: (2^31 + 1) * 2^-62.
constexpr double kSampleScale = 4.656612875245797e-10;

}  // namespace

HRandom::HRandom() : HRandom(base::TickCountMs()) {}

HRandom::HRandom(int32_t Seed) {
    // The minimum int32 has no positive counterpart, so MBIG stands in for it. Otherwise only the
    // sign is dropped: seeds 5 and -5 give the same stream.
    const int32_t subtraction = Seed == std::numeric_limits<int32_t>::min() ? MBIG : (Seed < 0 ? -Seed : Seed);
    int32_t mj = MSEED - subtraction;
    SeedArray[55] = mj;
    int32_t mk = 1;
    for (int32_t i = 1; i < 55; ++i) {
        // 21 and 55 share no factor, so the slots 21, 42, 8, ... visit each of 1 to 54 once. Slot
        // 55 is already set and slot 0 stays unused.
        const int32_t ii = (21 * i) % 55;
        SeedArray[ii] = mk;
        mk = WrapSub(mj, mk);
        if (mk < 0) mk = WrapAdd(mk, MBIG);
        mj = SeedArray[ii];
    }
    for (int32_t k = 1; k < 5; ++k) {
        for (int32_t i = 1; i < 56; ++i) {
            SeedArray[i] = WrapSub(SeedArray[i], SeedArray[1 + (i + 30) % 55]);
            if (SeedArray[i] < 0) SeedArray[i] = WrapAdd(SeedArray[i], MBIG);
        }
    }
    // The cursors advance before reading, so the first draw uses slots 1 and 22.
    inext = 0;
    inextp = 21;
}

int32_t HRandom::InternalSample() {
    int32_t locINext = inext + 1;
    if (locINext >= 56) locINext = 1;
    int32_t locINextp = inextp + 1;
    if (locINextp >= 56) locINextp = 1;
    int32_t retVal = WrapSub(SeedArray[locINext], SeedArray[locINextp]);
    // MBIG would scale to exactly 1.0 in Sample, so it is lowered by one to keep that bound open.
    if (retVal == MBIG) retVal--;
    if (retVal < 0) retVal = WrapAdd(retVal, MBIG);
    SeedArray[locINext] = retVal;
    inext = locINext;
    inextp = locINextp;
    return retVal;
}

double HRandom::Sample() { return static_cast<double>(InternalSample()) * kSampleScale; }

int32_t HRandom::Next() { return InternalSample(); }

double HRandom::GetSampleForLargeRange() {
    int32_t result = InternalSample();
    // The parity of a second draw supplies the sign, so one sample costs two draws. The shifted
    // sum spans 0 to 4294967292, one less than the divisor, which keeps the quotient below 1.
    const bool negative = InternalSample() % 2 == 0;
    if (negative) result = -result;
    double d = static_cast<double>(result);
    d += 2147483646.0;
    d /= 4294967293.0;
    return d;
}

int32_t HRandom::Next(int32_t minValue, int32_t maxValue) {
    if (minValue > maxValue) {
        throw base::ArgumentOutOfRangeException("minValue", "minValue must be less than maxValue");
    }
    const int64_t range = static_cast<int64_t>(maxValue) - static_cast<int64_t>(minValue);
    if (range <= static_cast<int64_t>(std::numeric_limits<int32_t>::max())) {
        // Sample() < 1, so the product lies in [0, range) and the truncation is in range.
        return static_cast<int32_t>(Sample() * static_cast<double>(range)) + minValue;
    }
    // range < 2^32 and the sample lies in [0, 1), so the product fits a 64-bit integer.
    const int64_t offset = static_cast<int64_t>(GetSampleForLargeRange() * static_cast<double>(range));
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(offset + static_cast<int64_t>(minValue))));
}

int32_t HRandom::Next(int32_t maxValue) {
    if (maxValue < 0) throw base::ArgumentOutOfRangeException("maxValue", "Argument must be positive");
    return static_cast<int32_t>(Sample() * static_cast<double>(maxValue));
}

double HRandom::NextDouble() { return Sample(); }

void HRandom::NextBytes(std::span<uint8_t> buffer) {
    for (uint8_t& byte : buffer) byte = static_cast<uint8_t>(InternalSample() & 0xFF);
}

}  // namespace KilnEngineNetStandard
