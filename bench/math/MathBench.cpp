// Costs of the math library's hot operations: the car model calls these many times per car
// per tick, so a regression here multiplies across a race.

#include "sim/math/HMathf.h"
#include "sim/math/HRandom.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector3.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

namespace {

using namespace KilnEngineNetStandard;

// A small ring of inputs keeps the operands out of the compiler's constant folding.
template <typename T, std::size_t N = 64>
struct Ring {
    std::array<T, N> values{};
    std::size_t next = 0;
    const T& Next() {
        // The index moves before the read, so the first call returns values[1], and values[0]
        // comes after 63, as 64 % 64 is 0. The reference points into the ring and stays good
        // across later calls.
        next = (next + 1) % N;
        return values[next];
    }
};

Ring<float> FloatRing(float lo, float hi) {
    Ring<float> ring;
    HRandom random(7);
    for (float& v : ring.values) v = lo + (hi - lo) * static_cast<float>(random.NextDouble());
    return ring;
}

Ring<HVector3> Vector3Ring() {
    Ring<HVector3> ring;
    HRandom random(11);
    for (HVector3& v : ring.values) {
        // The 0.5 added to the last component keeps the vector from zero length even when all
        // three draws are 0, so normalising has a direction to work with.
        v = HVector3(static_cast<float>(random.NextDouble()), static_cast<float>(random.NextDouble()),
                     static_cast<float>(random.NextDouble()) + 0.5f);
    }
    return ring;
}

void BM_Vector3AddScale(benchmark::State& state) {
    Ring<HVector3> ring = Vector3Ring();
    HVector3 acc;
    for (auto _ : state) {
        // Each sum needs the one before it, so this times a chain of dependent operations, not
        // independent ones that could overlap.
        acc = acc + ring.Next() * 0.5f;
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_Vector3AddScale);

void BM_Vector3DotCross(benchmark::State& state) {
    Ring<HVector3> ring = Vector3Ring();
    for (auto _ : state) {
        // Two steps per iteration over 64 entries pair 1 with 2, 3 with 4 and at last 63 with 0,
        // so the same 32 pairs repeat.
        const HVector3& a = ring.Next();
        const HVector3& b = ring.Next();
        benchmark::DoNotOptimize(HVector3::Dot(a, b));
        benchmark::DoNotOptimize(HVector3::Cross(a, b));
    }
}
BENCHMARK(BM_Vector3DotCross);

void BM_Vector3Normalized(benchmark::State& state) {
    Ring<HVector3> ring = Vector3Ring();
    for (auto _ : state) benchmark::DoNotOptimize(ring.Next().Normalized());
}
BENCHMARK(BM_Vector3Normalized);

void BM_Vector2LerpDistance(benchmark::State& state) {
    Ring<HVector3> ring = Vector3Ring();
    for (auto _ : state) {
        // The ring holds three-component vectors, so the conversion to HVector2 is part of the
        // measured time.
        const HVector2 a = ring.Next();
        const HVector2 b = ring.Next();
        benchmark::DoNotOptimize(HVector2::Lerp(a, b, 0.25f));
        benchmark::DoNotOptimize(HVector2::Distance(a, b));
    }
}
BENCHMARK(BM_Vector2LerpDistance);

void BM_Sqrt(benchmark::State& state) {
    Ring<float> ring = FloatRing(0.0f, 1000.0f);
    for (auto _ : state) benchmark::DoNotOptimize(HMathf::Sqrt(ring.Next()));
}
BENCHMARK(BM_Sqrt);

void BM_SinThroughDouble(benchmark::State& state) {
    // The inputs have both signs and span about three full turns (20 / 6.28). BM_CosThroughDouble
    // draws the same values from the same seed.
    Ring<float> ring = FloatRing(-10.0f, 10.0f);
    for (auto _ : state) benchmark::DoNotOptimize(HMathf::Sin(ring.Next()));
}
BENCHMARK(BM_SinThroughDouble);

void BM_CosThroughDouble(benchmark::State& state) {
    Ring<float> ring = FloatRing(-10.0f, 10.0f);
    for (auto _ : state) benchmark::DoNotOptimize(HMathf::Cos(ring.Next()));
}
BENCHMARK(BM_CosThroughDouble);

void BM_RandomNext(benchmark::State& state) {
    HRandom random(42);
    for (auto _ : state) benchmark::DoNotOptimize(random.Next());
}
BENCHMARK(BM_RandomNext);

void BM_RandomNextRange(benchmark::State& state) {
    // Seeding stays outside the loop, and the seed matches BM_RandomNext, so the two figures
    // differ by the work of the range.
    HRandom random(42);
    for (auto _ : state) benchmark::DoNotOptimize(random.Next(0, 100));
}
BENCHMARK(BM_RandomNextRange);

}  // namespace

BENCHMARK_MAIN();
