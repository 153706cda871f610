// Runs a seeded workload through every operation of the simulation math library and prints
// one 64-bit FNV-1a hash over the bit patterns of all results. Built with different compilers
// and optimisation levels, the program must print the same hash: the race server and the
// phones run the same arithmetic and must agree to the bit.
//
//   math-determinism            prints the hash
//   math-determinism --sections also prints one hash per section (to find a drifting area)
//   math-determinism --dump     prints every hashed value, one per line (to diff two builds)

#include "base/Determinism.h"
#include "sim/math/HEase.h"
#include "sim/math/HMathHelper.h"
#include "sim/math/HMathf.h"
#include "sim/math/HRandom.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector3.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace KilnEngineNetStandard;

// FNV-1a over little-endian bytes. NaNs are hashed as one canonical value: IEEE leaves the
// payload of a NaN result to the hardware and the compiler's operand order, and no race
// result depends on it.
class Hasher {
public:
    static inline bool s_dump = false;

    void Bytes(const void* data, std::size_t length) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < length; ++i) {
            m_hash ^= bytes[i];
            m_hash *= 0x100000001B3ull;
        }
    }
    void Add(float f) {
        const uint32_t bits = std::isnan(f) ? 0x7FC00000u : std::bit_cast<uint32_t>(f);
        Word(bits, 4);
    }
    void Add(double d) {
        const uint64_t bits = std::isnan(d) ? 0x7FF8000000000000ull : std::bit_cast<uint64_t>(d);
        Word(bits, 8);
    }
    void Add(int32_t i) { Word(static_cast<uint32_t>(i), 4); }
    void Add(int64_t i) { Word(static_cast<uint64_t>(i), 8); }
    void Add(bool b) { Word(b ? 1u : 0u, 1); }
    void Add(std::string_view text) {
        Add(static_cast<int32_t>(text.size()));
        Bytes(text.data(), text.size());
    }
    void Add(const HVector2& v) {
        Add(v.x);
        Add(v.y);
    }
    void Add(const HVector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    uint64_t Value() const { return m_hash; }

private:
    void Word(uint64_t value, int bytes) {
        if (s_dump) std::printf("%0*llx\n", bytes * 2, static_cast<unsigned long long>(value));
        for (int i = 0; i < bytes; ++i) {
            const auto byte = static_cast<unsigned char>(value >> (8 * i));
            Bytes(&byte, 1);
        }
    }
    uint64_t m_hash = 0xCBF29CE484222325ull;
};

// Inputs drawn from the library's own generator: ordinary values in a range, mixed with the
// values where rounding rules, signs and special cases decide the result.
class Inputs {
public:
    explicit Inputs(int32_t seed) : m_random(seed) {}

    float Uniform(float lo, float hi) {
        const double span = static_cast<double>(hi) - static_cast<double>(lo);
        return static_cast<float>(static_cast<double>(lo) + span * m_random.NextDouble());
    }
    // One in six draws is an edge value.
    float Mixed(float lo, float hi) {
        if (m_random.Next(6) == 0) return kEdges[static_cast<std::size_t>(m_random.Next(static_cast<int32_t>(kEdges.size())))];
        return Uniform(lo, hi);
    }
    // Any bit pattern: every exponent, subnormals, infinities and NaNs.
    float AnyBits() {
        const uint32_t high = static_cast<uint32_t>(m_random.Next(65536));
        const uint32_t low = static_cast<uint32_t>(m_random.Next(65536));
        return std::bit_cast<float>((high << 16) | low);
    }
    int32_t Int(int32_t lo, int32_t hi) { return m_random.Next(lo, hi); }
    // Braced lists: their elements are drawn left to right on every compiler (the arguments
    // of a call in parentheses are not ordered).
    HVector2 Vector2(float range) { return HVector2{Mixed(-range, range), Mixed(-range, range)}; }
    HVector3 Vector3(float range) { return HVector3{Mixed(-range, range), Mixed(-range, range), Mixed(-range, range)}; }
    HVector2 PlainVector2(float range) { return HVector2{Uniform(-range, range), Uniform(-range, range)}; }
    HVector3 PlainVector3(float range) {
        return HVector3{Uniform(-range, range), Uniform(-range, range), Uniform(-range, range)};
    }

private:
    static constexpr std::array<float, 24> kEdges = {
        0.0f, -0.0f, 0.5f, -0.5f, 1.5f, 2.5f, -2.5f, 1.0f, -1.0f, 180.0f, 360.0f, -360.0f,
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(), std::numeric_limits<float>::max(), 1e-40f, 1e30f,
        0.49999997f, 8388609.0f, 2.0f, 3.14159274f,
    };
    HRandom m_random;
};

constexpr int kRounds = 2000;

void Scalars(Inputs& in, Hasher& h) {
    for (int i = 0; i < kRounds; ++i) {
        const float a = in.Mixed(-10.0f, 10.0f);
        const float b = in.Mixed(-10.0f, 10.0f);
        const float c = in.Mixed(-1.0f, 2.0f);
        const float any = in.AnyBits();
        const float unit = in.Mixed(-1.0f, 1.0f);
        for (float f : {a, any}) {
            h.Add(HMathf::Sin(f));
            h.Add(HMathf::Cos(f));
            h.Add(HMathf::Tan(f));
            h.Add(HMathf::Atan(f));
            h.Add(HMathf::Exp(f));
            h.Add(HMathf::Log(f));
            h.Add(HMathf::Log10(f));
            h.Add(HMathf::Sqrt(f));
            h.Add(HMathf::Abs(f));
            h.Add(HMathf::Ceil(f));
            h.Add(HMathf::Floor(f));
            h.Add(HMathf::Round(f));
            h.Add(HMathf::CeilToInt(f));
            h.Add(HMathf::FloorToInt(f));
            h.Add(HMathf::RoundToInt(f));
            h.Add(HMathf::Sign(f));
            h.Add(HMathf::Clamp01(f));
        }
        h.Add(HMathf::Asin(unit));
        h.Add(HMathf::Acos(unit));
        h.Add(HMathf::Atan2(a, b));
        h.Add(HMathf::Log(HMathf::Abs(a), HMathf::Abs(b)));
        h.Add(HMathf::Log(any, b));
        h.Add(HMathf::Pow(a, b));
        h.Add(HMathf::Pow(any, c));
        h.Add(HMathf::Pow(-1.0f, any));
        h.Add(HMathf::Round(a * 1000.0f, in.Int(0, 16)));
        h.Add(HMathf::Min(a, b));
        h.Add(HMathf::Max(a, b));
        h.Add(HMathf::Clamp(a, b, c));
        h.Add(HMathf::Lerp(a, b, c));
        h.Add(HMathf::LerpUnclamped(a, b, c));
        h.Add(HMathf::LerpAngle(a * 36.0f, b * 36.0f, c));
        h.Add(HMathf::MoveTowards(a, b, c));
        h.Add(HMathf::MoveTowardsAngle(a * 36.0f, b * 36.0f, c * 10.0f));
        h.Add(HMathf::SmoothStep(a, b, c));
        h.Add(HMathf::Gamma(a, HMathf::Abs(b), c * 3.0f));
        h.Add(HMathf::Approximately(a, b));
        h.Add(HMathf::Approximately(a, a + c * 1e-6f));
        h.Add(HMathf::Repeat(a * 100.0f, 360.0f));
        h.Add(HMathf::Repeat(a, b));
        h.Add(HMathf::PingPong(a, HMathf::Abs(b)));
        h.Add(HMathf::InverseLerp(a, b, c));
        h.Add(HMathf::DeltaAngle(a * 50.0f, b * 50.0f));

        const int32_t x = in.Int(-1000, 1000);
        const int32_t y = in.Int(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        h.Add(HMathf::Abs(y));
        h.Add(HMathf::Min(x, y));
        h.Add(HMathf::Max(x, y));
        h.Add(HMathf::Clamp(y, -x, x));
        const std::array<float, 4> floats = {a, b, c, any};
        const std::array<int32_t, 3> ints = {x, y, x ^ y};
        h.Add(HMathf::Min(floats));
        h.Add(HMathf::Max(floats));
        h.Add(HMathf::Min(ints));
        h.Add(HMathf::Max(ints));

        const HVector2 p1 = in.PlainVector2(10.0f);
        const HVector2 p2 = in.PlainVector2(10.0f);
        const HVector2 p3 = in.PlainVector2(10.0f);
        const HVector2 p4 = in.PlainVector2(10.0f);
        HVector2 line(-1.0f, -1.0f);
        h.Add(HMathf::LineIntersection(p1, p2, p3, p4, line));
        h.Add(line);
        HVector2 segment(-1.0f, -1.0f);
        h.Add(HMathf::LineSegmentIntersection(p1, p2, p3, p4, segment));
        h.Add(segment);
    }
}

void Easing(Inputs& in, Hasher& h) {
    for (int i = 0; i < kRounds; ++i) {
        const float t = in.Mixed(-0.5f, 1.5f);
        for (int32_t kind = -1; kind <= 6; ++kind) h.Add(HEaseExtensions::Get(static_cast<HEase>(kind), t));
    }
}

void Generator(Inputs& in, Hasher& h) {
    for (int32_t seed : {0, 1, -1, 42, 123, std::numeric_limits<int32_t>::min(), in.Int(0, 1 << 30)}) {
        HRandom random(seed);
        for (int i = 0; i < 200; ++i) {
            h.Add(random.Next());
            h.Add(random.Next(in.Int(0, 1000)));
            const int32_t lo = in.Int(std::numeric_limits<int32_t>::min(), 0);
            h.Add(random.Next(lo, in.Int(lo, std::numeric_limits<int32_t>::max())));
            h.Add(random.Next(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
            h.Add(random.NextDouble());
        }
        std::array<uint8_t, 37> bytes{};
        random.NextBytes(bytes);
        h.Bytes(bytes.data(), bytes.size());
    }
}

void Helpers(Inputs& in, Hasher& h) {
    for (int i = 0; i < kRounds; ++i) {
        const float a = in.Mixed(-100.0f, 100.0f);
        const float b = in.Mixed(-100.0f, 100.0f);
        const float any = in.AnyBits();
        const int32_t n = in.Int(0, 1 << 30);
        h.Add(HMathHelper::NextPowerOfTwo(n));
        h.Add(HMathHelper::NextPowerOfTwo(static_cast<int64_t>(n) * 1000));
        h.Add(HMathHelper::NextPowerOfTwo(HMathf::Abs(a)));
        h.Add(HMathHelper::NextPowerOfTwo(static_cast<double>(HMathf::Abs(b))));
        h.Add(HMathHelper::Factorial(in.Int(-2, 25)));
        const int32_t k = in.Int(0, 10);
        h.Add(HMathHelper::BinomialCoefficient(k + in.Int(0, 10), k));
        h.Add(HMathHelper::InverseSqrtFast(HMathf::Abs(a)));
        h.Add(HMathHelper::InverseSqrtFast(any));
        h.Add(HMathHelper::DegreesToRadians(a));
        h.Add(HMathHelper::RadiansToDegrees(a));
        h.Add(HMathHelper::DegreesToRadians(static_cast<double>(b)));
        h.Add(HMathHelper::RadiansToDegrees(static_cast<double>(b)));
        h.Add(HMathHelper::Clamp(a, b, any));
        h.Add(HMathHelper::Clamp(static_cast<double>(a), -1.0, static_cast<double>(b)));
        h.Add(HMathHelper::Clamp(n, -5, in.Int(0, 1 << 29)));
        h.Add(HMathHelper::ApproximatelyEqual(a, b, in.Int(0, 40)));
        h.Add(HMathHelper::ApproximatelyEqual(a, std::nextafter(a, 1e30f), 0));
        h.Add(HMathHelper::ApproximatelyEqualEpsilon(a, b, 0.5f));
        h.Add(HMathHelper::ApproximatelyEqualEpsilon(static_cast<double>(a), static_cast<double>(any), 1e-3));
        h.Add(HMathHelper::ApproximatelyEquivalent(a, b, 10.0f));
        h.Add(HMathHelper::ApproximatelyEquivalent(static_cast<double>(a), static_cast<double>(b), 10.0));
    }
}

void Vector2s(Inputs& in, Hasher& h) {
    for (int i = 0; i < kRounds; ++i) {
        const HVector2 a = in.Vector2(50.0f);
        const HVector2 b = in.Vector2(50.0f);
        const HVector2 c = in.PlainVector2(50.0f);
        const float s = in.Mixed(-4.0f, 4.0f);
        const float t = in.Mixed(-4.0f, 4.0f);
        h.Add(a.Length());
        h.Add(a.LengthSquared());
        h.Add(a.Normalized());
        HVector2 n = b;
        n.NormalizeFast();
        h.Add(n);
        h.Add(HVector2::Add(a, b));
        h.Add(HVector2::Subtract(a, b));
        h.Add(HVector2::Multiply(a, s));
        h.Add(HVector2::Multiply(a, b));
        h.Add(HVector2::Divide(a, s));
        h.Add(HVector2::Divide(a, b));
        h.Add(HVector2::ComponentMin(a, b));
        h.Add(HVector2::ComponentMax(a, b));
        h.Add(HVector2::MagnitudeMin(a, b));
        h.Add(HVector2::MagnitudeMax(a, b));
        h.Add(HVector2::Min(a, c));
        h.Add(HVector2::Max(a, c));
        h.Add(HVector2::Clamp(a, b, c));
        h.Add(HVector2::Distance(a, b));
        h.Add(HVector2::DistanceSquared(a, b));
        h.Add(HVector2::Normalize(c));
        h.Add(HVector2::NormalizeFast(c));
        h.Add(HVector2::Dot(a, b));
        h.Add(HVector2::PerpDot(a, b));
        h.Add(HVector2::Lerp(a, b, s));
        h.Add(HVector2::BaryCentric(a, b, c, s, t));
        h.Add(HVector2::Angle(a, c));
        h.Add(a + b);
        h.Add(a - b);
        h.Add(-a);
        h.Add(a * s);
        h.Add(s * a);
        h.Add(a * b);
        h.Add(a / s);
        h.Add(a == b);
        h.Add(a == a);
        h.Add(a.GetHashCode());
        h.Add(VectorExtensions::Perp2d(a));
        HVector2 r;
        HVector2::Lerp(a, c, t, r);
        h.Add(r);
        if (i % 50 == 0) {
            h.Add(a.ToString());
            h.Add(c.ToString("F3"));
        }
    }
}

void Vector3s(Inputs& in, Hasher& h) {
    for (int i = 0; i < kRounds; ++i) {
        const HVector3 a = in.Vector3(50.0f);
        const HVector3 b = in.Vector3(50.0f);
        const HVector3 c = in.PlainVector3(50.0f);
        const float s = in.Mixed(-4.0f, 4.0f);
        const float t = in.Mixed(-4.0f, 4.0f);
        h.Add(a.Length());
        h.Add(a.LengthSquared());
        h.Add(a.Normalized());
        HVector3 n = b;
        n.NormalizeFast();
        h.Add(n);
        h.Add(HVector3::Add(a, b));
        h.Add(HVector3::Subtract(a, b));
        h.Add(HVector3::Multiply(a, s));
        h.Add(HVector3::Multiply(a, b));
        h.Add(HVector3::Divide(a, s));
        h.Add(HVector3::Divide(a, b));
        h.Add(HVector3::ComponentMin(a, b));
        h.Add(HVector3::ComponentMax(a, b));
        h.Add(HVector3::MagnitudeMin(a, b));
        h.Add(HVector3::MagnitudeMax(a, b));
        h.Add(HVector3::Min(a, c));
        h.Add(HVector3::Max(a, c));
        h.Add(HVector3::Clamp(a, b, c));
        h.Add(HVector3::Distance(a, b));
        h.Add(HVector3::DistanceSquared(a, b));
        h.Add(HVector3::Normalize(c));
        h.Add(HVector3::NormalizeFast(c));
        h.Add(HVector3::Dot(a, b));
        h.Add(HVector3::Cross(a, c));
        h.Add(HVector3::Lerp(a, b, s));
        h.Add(HVector3::BaryCentric(a, b, c, s, t));
        h.Add(HVector3::CalculateAngle(a, c));
        h.Add(HVector3::CalculateAngle(c, c));
        h.Add(HVector3::Magnitude(b));
        h.Add(HVector3::SqrMagnitude(b));
        h.Add(a + b);
        h.Add(a - b);
        h.Add(-a);
        h.Add(a * s);
        h.Add(s * a);
        h.Add(a * b);
        h.Add(a / s);
        h.Add(a == b);
        h.Add(a.GetHashCode());
        h.Add(HVector2(a));
        h.Add(HVector3(HVector2(c.x, c.y)));
        HVector3 r;
        HVector3::Cross(a, b, r);
        h.Add(r);
        if (i % 50 == 0) {
            h.Add(a.ToString());
            h.Add(c.ToString("E2"));
        }
    }
}

// Each section draws from its own seed, so a new section leaves the others' inputs alone.
struct Section {
    const char* name;
    int32_t seed;
    void (*run)(Inputs&, Hasher&);
};

constexpr Section kSections[] = {
    {"scalars", 17, Scalars},  {"easing", 29, Easing},    {"generator", 43, Generator},
    {"helpers", 61, Helpers},  {"vector2", 83, Vector2s}, {"vector3", 97, Vector3s},
};

}  // namespace

int main(int argc, char** argv) {
    const bool sections = argc > 1 && std::strcmp(argv[1], "--sections") == 0;
    Hasher::s_dump = argc > 1 && std::strcmp(argv[1], "--dump") == 0;
    try {
        Hasher total;
        for (const Section& section : kSections) {
            Inputs inputs(section.seed);
            Hasher part;
            section.run(inputs, part);
            const uint64_t value = part.Value();
            total.Add(static_cast<int64_t>(value));
            if (sections) std::printf("%-10s %016llx\n", section.name, static_cast<unsigned long long>(value));
        }
        std::printf("%016llx\n", static_cast<unsigned long long>(total.Value()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "math-determinism: %s\n", e.what());
        return 1;
    }
    return 0;
}
