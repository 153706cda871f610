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
#include "sim/math/HMatrix2.h"
#include "sim/math/HMatrix2x3.h"
#include "sim/math/HMatrix2x4.h"
#include "sim/math/HMatrix3.h"
#include "sim/math/HMatrix3x2.h"
#include "sim/math/HMatrix3x4.h"
#include "sim/math/HMatrix4x2.h"
#include "sim/math/HMatrix4x3.h"
#include "sim/math/HMatrix4x4.h"
#include "sim/math/HQuaternion.h"
#include "sim/math/HRandom.h"
#include "sim/math/HVector2.h"
#include "sim/math/HVector3.h"
#include "sim/math/HVector4.h"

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
#include <type_traits>
#include <vector>

namespace {

using namespace KilnEngineNetStandard;

// FNV-1a over little-endian bytes. NaNs are hashed as one canonical value: IEEE leaves the
// payload of a NaN result to the hardware and the compiler's operand order, and no race
// result depends on it.
class Hasher {
public:
    // Shared by all hashers, so main sets it once before any value is added. The section hashes
    // added to the total are dumped too.
    static inline bool s_dump = false;

    // The FNV-1a step for each byte: exclusive-or first, then multiply by the 64-bit FNV prime.
    // The order is what separates FNV-1a from FNV-1. The product wraps modulo 2^64, which is
    // defined for unsigned integers. The --dump lines are printed in Word, not here.
    void Bytes(const void* data, std::size_t length) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < length; ++i) {
            m_hash ^= bytes[i];
            m_hash *= 0x100000001B3ull;
        }
    }
    void Add(float f) {
        // Hashes the bits and not the value, so 0.0 and -0.0 count as different results and a
        // changed last digit shows. 1.0f goes in as 3f800000.
        const uint32_t bits = std::isnan(f) ? 0x7FC00000u : std::bit_cast<uint32_t>(f);
        Word(bits, 4);
    }
    void Add(double d) {
        const uint64_t bits = std::isnan(d) ? 0x7FF8000000000000ull : std::bit_cast<uint64_t>(d);
        Word(bits, 8);
    }
    // Converted to unsigned at its own width first; widening a negative number directly would
    // extend its sign, and -1 would be dumped with sixteen digits where eight are meant.
    void Add(int32_t i) { Word(static_cast<uint32_t>(i), 4); }
    void Add(int64_t i) { Word(static_cast<uint64_t>(i), 8); }
    // A bare string literal passed to Add would land here, because pointer to bool is a standard
    // conversion and wins over building a string_view. Text must arrive as a string or a
    // string_view.
    void Add(bool b) { Word(b ? 1u : 0u, 1); }
    void Add(std::string_view text) {
        // The length goes in ahead of the characters, so "ab" followed by "c" hashes differently
        // from "a" followed by "bc".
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
    // Any value made only of floats (the vectors, the quaternion, the matrices), component
    // by component in memory order.
    template <typename T>
    void Floats(const T& value) {
        // Lets the bit_cast below compile and rules out sizes that are no whole number of floats.
        // It cannot tell floats from other four-byte members, so passing float-only types is up to
        // the caller.
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(float) == 0);
        const auto floats = std::bit_cast<std::array<float, sizeof(T) / sizeof(float)>>(value);
        for (float f : floats) Add(f);
    }
    uint64_t Value() const { return m_hash; }

private:
    // Takes the bytes from the lowest up by shifting, so the hash does not depend on the machine's
    // byte order: 3f800000 is fed as 00, 00, 80, 3f. The dump shows the value itself, two hex
    // digits for each byte.
    void Word(uint64_t value, int bytes) {
        if (s_dump) std::printf("%0*llx\n", bytes * 2, static_cast<unsigned long long>(value));
        for (int i = 0; i < bytes; ++i) {
            const auto byte = static_cast<unsigned char>(value >> (8 * i));
            Bytes(&byte, 1);
        }
    }
    // The FNV 64-bit offset basis, the hash of no input at all.
    uint64_t m_hash = 0xCBF29CE484222325ull;
};

// Inputs drawn from the library's own generator: ordinary values in a range, mixed with the
// values where rounding rules, signs and special cases decide the result.
class Inputs {
public:
    // The inputs follow from the seed and the order of the draws alone. An added, removed or moved
    // draw therefore changes the inputs after it in the same section, and with them the hash.
    explicit Inputs(int32_t seed) : m_random(seed) {}

    float Uniform(float lo, float hi) {
        // Worked out in double and rounded to float once at the end. From -10 to 10 the span is
        // 20, so a draw of 0.25 gives -5.
        const double span = static_cast<double>(hi) - static_cast<double>(lo);
        return static_cast<float>(static_cast<double>(lo) + span * m_random.NextDouble());
    }
    // One in six draws is an edge value.
    float Mixed(float lo, float hi) {
        // The edge values ignore lo and hi: a caller asking for 0.01 to 2 can still get NaN,
        // infinity or -360. Code that needs a value within its range must use Uniform.
        if (m_random.Next(6) == 0) return kEdges[static_cast<std::size_t>(m_random.Next(static_cast<int32_t>(kEdges.size())))];
        return Uniform(lo, hi);
    }
    // Any bit pattern: every exponent, subnormals, infinities and NaNs.
    float AnyBits() {
        // Two halves of 16 bits, each drawn in its own statement; inside one expression the
        // compiler could choose which is drawn first. A high half of 0x3F80 with a low half of 0
        // makes 1.0f.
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
    // Without edge values, so the components are finite and within the range.
    HVector3 PlainVector3(float range) {
        return HVector3{Uniform(-range, range), Uniform(-range, range), Uniform(-range, range)};
    }
    HVector4 Vector4(float range) {
        return HVector4{Mixed(-range, range), Mixed(-range, range), Mixed(-range, range), Mixed(-range, range)};
    }
    // The axis and w are drawn in separate statements to fix their order; normalising then turns
    // the four numbers into a unit quaternion.
    HQuaternion Rotation() {
        const HVector3 axis = PlainVector3(1.0f);
        const float w = Uniform(-1.0f, 1.0f);
        return HQuaternion::Normalize(HQuaternion(axis, w));
    }
    // A value of float-only type T, each component drawn in memory order.
    template <typename T>
    T Floats(float range, bool mixed) {
        // The array is filled by a loop, which fixes the order of the draws, and then
        // reinterpreted as T. With mixed set, a component can be one of the edge values.
        std::array<float, sizeof(T) / sizeof(float)> floats{};
        for (float& f : floats) f = mixed ? Mixed(-range, range) : Uniform(-range, range);
        return std::bit_cast<T>(floats);
    }

private:
    // The halves show how ties are rounded. 0.49999997f is the largest float below 0.5, and
    // 8388609 is 2^23 + 1, where floats have no fraction bits left: adding 0.5 before a floor goes
    // wrong for both. 1e-40f is subnormal. The order and the count are part of the inputs, so
    // editing the list changes the hash.
    static constexpr std::array<float, 24> kEdges = {
        0.0f, -0.0f, 0.5f, -0.5f, 1.5f, 2.5f, -2.5f, 1.0f, -1.0f, 180.0f, 360.0f, -360.0f,
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(), std::numeric_limits<float>::max(), 1e-40f, 1e30f,
        0.49999997f, 8388609.0f, 2.0f, 3.14159274f,
    };
    HRandom m_random;
};

// The number of rounds is part of the workload: another value gives another hash.
constexpr int kRounds = 2000;

// Draws the floats of a round first, each in its own statement, then hashes the functions of one
// float, of several floats, of integers and of lists, and last the line intersections.
void Scalars(Inputs& in, Hasher& h) {
    for (int i = 0; i < kRounds; ++i) {
        const float a = in.Mixed(-10.0f, 10.0f);
        const float b = in.Mixed(-10.0f, 10.0f);
        const float c = in.Mixed(-1.0f, 2.0f);
        const float any = in.AnyBits();
        const float unit = in.Mixed(-1.0f, 1.0f);
        // The one-argument functions run twice, on an ordinary or edge value and on an arbitrary
        // bit pattern.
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
            // The bit patterns include NaN, infinities and numbers far beyond the int range, so
            // these three also record what the library answers where a plain cast would be
            // undefined.
            h.Add(HMathf::CeilToInt(f));
            h.Add(HMathf::FloorToInt(f));
            h.Add(HMathf::RoundToInt(f));
            h.Add(HMathf::Sign(f));
            h.Add(HMathf::Clamp01(f));
        }
        // Drawn mainly from -1 to 1, the domain of both functions; the edge values add arguments
        // outside it.
        h.Add(HMathf::Asin(unit));
        h.Add(HMathf::Acos(unit));
        h.Add(HMathf::Atan2(a, b));
        // The absolute values keep negative arguments out of this call; the next one lets them in
        // through any.
        h.Add(HMathf::Log(HMathf::Abs(a), HMathf::Abs(b)));
        h.Add(HMathf::Log(any, b));
        h.Add(HMathf::Pow(a, b));
        h.Add(HMathf::Pow(any, c));
        // A negative base makes the exponent decide the result: even, odd, fractional, infinite
        // and NaN exponents are different cases of pow.
        h.Add(HMathf::Pow(-1.0f, any));
        h.Add(HMathf::Round(a * 1000.0f, in.Int(0, 16)));
        h.Add(HMathf::Min(a, b));
        h.Add(HMathf::Max(a, b));
        h.Add(HMathf::Clamp(a, b, c));
        h.Add(HMathf::Lerp(a, b, c));
        h.Add(HMathf::LerpUnclamped(a, b, c));
        // The factor 36 turns -10 to 10 into -360 to 360 degrees, so the wrap around the circle is
        // crossed in both directions.
        h.Add(HMathf::LerpAngle(a * 36.0f, b * 36.0f, c));
        h.Add(HMathf::MoveTowards(a, b, c));
        h.Add(HMathf::MoveTowardsAngle(a * 36.0f, b * 36.0f, c * 10.0f));
        h.Add(HMathf::SmoothStep(a, b, c));
        h.Add(HMathf::Gamma(a, HMathf::Abs(b), c * 3.0f));
        h.Add(HMathf::Approximately(a, b));
        // Moves a by at most about two millionths, so the two numbers are close enough for the
        // tolerance to decide, which two unrelated draws seldom are.
        h.Add(HMathf::Approximately(a, a + c * 1e-6f));
        h.Add(HMathf::Repeat(a * 100.0f, 360.0f));
        // Unlike the fixed period above, b can be zero, negative or infinite.
        h.Add(HMathf::Repeat(a, b));
        h.Add(HMathf::PingPong(a, HMathf::Abs(b)));
        h.Add(HMathf::InverseLerp(a, b, c));
        h.Add(HMathf::DeltaAngle(a * 50.0f, b * 50.0f));

        const int32_t x = in.Int(-1000, 1000);
        const int32_t y = in.Int(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        h.Add(HMathf::Abs(y));
        h.Add(HMathf::Min(x, y));
        h.Add(HMathf::Max(x, y));
        // A negative x swaps the bounds: x = -5 asks for a minimum of 5 and a maximum of -5, and
        // the answer shows which bound is tested first.
        h.Add(HMathf::Clamp(y, -x, x));
        // The last element can be NaN, for which comparisons are false, so the smallest and
        // largest value depend on the order in which the list is compared.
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
        // Needs a starting value because it is hashed whether or not an intersection was found;
        // uninitialised memory would make the hash differ from run to run. The same goes for
        // segment below.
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
        // Runs past both ends of 0 to 1, so what the curves do before their start and after their
        // end is hashed as well.
        const float t = in.Mixed(-0.5f, 1.5f);
        // The kind is cast from a plain integer, -1 included, so the answer of Get for such a
        // number is part of the hash.
        for (int32_t kind = -1; kind <= 6; ++kind) h.Add(HEaseExtensions::Get(static_cast<HEase>(kind), t));
    }
}

// Tests HRandom under several seeds, zero, negative and the lowest int among them. The generator
// under test is separate from in, which only supplies the bounds and the last seed; that seed is
// drawn once, when the list is made.
void Generator(Inputs& in, Hasher& h) {
    for (int32_t seed : {0, 1, -1, 42, 123, std::numeric_limits<int32_t>::min(), in.Int(0, 1 << 30)}) {
        HRandom random(seed);
        for (int i = 0; i < 200; ++i) {
            h.Add(random.Next());
            h.Add(random.Next(in.Int(0, 1000)));
            // Kept in a variable because it is both the lower bound and the floor for drawing the
            // upper one, so the bounds cannot be the wrong way round.
            const int32_t lo = in.Int(std::numeric_limits<int32_t>::min(), 0);
            h.Add(random.Next(lo, in.Int(lo, std::numeric_limits<int32_t>::max())));
            // The widest range there is: its width of 4294967295 does not fit an int32, so the
            // generator has to compute it in a wider type.
            h.Add(random.Next(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
            h.Add(random.NextDouble());
        }
        // 37 is no multiple of 4 or 8, so an odd rest is filled too. The length is fixed and need
        // not be hashed.
        std::array<uint8_t, 37> bytes{};
        random.NextBytes(bytes);
        h.Bytes(bytes.data(), bytes.size());
    }
}

// Runs the helper functions in their int, int64, float and double forms, with any passing
// arbitrary bit patterns to some of them.
void Helpers(Inputs& in, Hasher& h) {
    for (int i = 0; i < kRounds; ++i) {
        const float a = in.Mixed(-100.0f, 100.0f);
        const float b = in.Mixed(-100.0f, 100.0f);
        const float any = in.AnyBits();
        const int32_t n = in.Int(0, 1 << 30);
        h.Add(HMathHelper::NextPowerOfTwo(n));
        // Widened before multiplying: n can come near 2^30, and a thousand times that overflows 32
        // bits.
        h.Add(HMathHelper::NextPowerOfTwo(static_cast<int64_t>(n) * 1000));
        h.Add(HMathHelper::NextPowerOfTwo(HMathf::Abs(a)));
        h.Add(HMathHelper::NextPowerOfTwo(static_cast<double>(HMathf::Abs(b))));
        // Covers negative numbers and goes past 20, the largest n whose factorial fits a signed
        // 64-bit integer.
        h.Add(HMathHelper::Factorial(in.Int(-2, 25)));
        // Drawn first and reused, so that n, made by adding to k, is at least k.
        const int32_t k = in.Int(0, 10);
        h.Add(HMathHelper::BinomialCoefficient(k + in.Int(0, 10), k));
        h.Add(HMathHelper::InverseSqrtFast(HMathf::Abs(a)));
        // Unlike the line above, this can pass negative numbers, infinities and NaN.
        h.Add(HMathHelper::InverseSqrtFast(any));
        h.Add(HMathHelper::DegreesToRadians(a));
        h.Add(HMathHelper::RadiansToDegrees(a));
        h.Add(HMathHelper::DegreesToRadians(static_cast<double>(b)));
        h.Add(HMathHelper::RadiansToDegrees(static_cast<double>(b)));
        h.Add(HMathHelper::Clamp(a, b, any));
        h.Add(HMathHelper::Clamp(static_cast<double>(a), -1.0, static_cast<double>(b)));
        h.Add(HMathHelper::Clamp(n, -5, in.Int(0, 1 << 29)));
        h.Add(HMathHelper::ApproximatelyEqual(a, b, in.Int(0, 40)));
        // nextafter gives the neighbouring float, so for an ordinary a the pair is as close as two
        // different floats can be, tested with a tolerance of 0.
        h.Add(HMathHelper::ApproximatelyEqual(a, std::nextafter(a, 1e30f), 0));
        h.Add(HMathHelper::ApproximatelyEqualEpsilon(a, b, 0.5f));
        h.Add(HMathHelper::ApproximatelyEqualEpsilon(static_cast<double>(a), static_cast<double>(any), 1e-3));
        h.Add(HMathHelper::ApproximatelyEquivalent(a, b, 10.0f));
        h.Add(HMathHelper::ApproximatelyEquivalent(static_cast<double>(a), static_cast<double>(b), 10.0));
    }
}

// Runs the two-component vector through its methods, static functions and operators. a and b can
// hold edge values; c is plain, for calls that should also see ordinary numbers. Operators are
// hashed beside the functions of the same meaning, so a drift in either one shows.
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
        // NormalizeFast works in place, so it gets a copy and b stays as drawn for the calls
        // below.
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
        // a can hold a NaN component, so comparing it with itself is a case of its own.
        h.Add(a == a);
        h.Add(a.GetHashCode());
        h.Add(VectorExtensions::Perp2d(a));
        // The form that writes to an out parameter is hashed separately from the returning one.
        HVector2 r;
        HVector2::Lerp(a, c, t, r);
        h.Add(r);
        // Text is made in one round of 50, which is 40 times over the 2000 rounds, once in the
        // default format and once with a format string.
        if (i % 50 == 0) {
            h.Add(a.ToString());
            h.Add(c.ToString("F3"));
        }
    }
}

// Follows the pattern of Vector2s with three components: a and b can hold edge values, c is plain.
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
        // For a vector and itself the cosine should be 1, but rounding can land just above it,
        // where an arc cosine without a clamp gives NaN.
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
        // Drops z and converts back, so the z that the conversion supplies is hashed.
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

// q and r are unit rotations; any is a free quaternion, not normalised and possibly with edge
// values, for what the functions do outside their usual input.
void Quaternions(Inputs& in, Hasher& h) {
    for (int i = 0; i < kRounds; ++i) {
        const HQuaternion q = in.Rotation();
        const HQuaternion r = in.Rotation();
        const HQuaternion any = in.Floats<HQuaternion>(2.0f, true);
        const HVector3 e = in.Vector3(720.0f);
        const float s = in.Mixed(-2.0f, 2.0f);
        // The factor brings e from 720 down to 7.2, a little more than a full turn if read as
        // radians; Euler further down gets e unscaled.
        h.Floats(HQuaternion(e.x * 0.01f, e.y * 0.01f, e.z * 0.01f));
        h.Floats(HQuaternion(e * 0.01f));
        h.Add(any.Length());
        h.Add(any.LengthSquared());
        h.Floats(any.Normalized());
        h.Floats(any.Inverted());
        // One copy goes through all three in-place operations, so a difference in an early one
        // carries into the later ones.
        HQuaternion changed = any;
        changed.Normalize();
        changed.Invert();
        changed.Conjugate();
        h.Floats(changed);
        h.Floats(q.ToAxisAngle());
        HVector3 axis;
        float angle = 0.0f;
        any.ToAxisAngle(axis, angle);
        h.Add(axis);
        h.Add(angle);
        h.Add(q.eulerAngles());
        h.Add(any.eulerAngles());
        h.Floats(HQuaternion::Add(q, any));
        h.Floats(HQuaternion::Sub(q, any));
        h.Floats(HQuaternion::Multiply(q, r));
        h.Floats(HQuaternion::Multiply(any, s));
        h.Floats(HQuaternion::Conjugate(any));
        h.Floats(HQuaternion::Invert(any));
        h.Floats(HQuaternion::Normalize(any));
        h.Floats(HQuaternion::FromAxisAngle(in.Vector3(1.0f), s * 3.0f));
        h.Floats(HQuaternion::FromEulerAngles(e.x * 0.01f, e.y * 0.01f, e.z * 0.01f));
        h.Floats(HQuaternion::FromEulerAngles(e * 0.01f));
        h.Floats(HQuaternion::FromMatrix(HMatrix3::CreateFromQuaternion(q)));
        // Nine free numbers are not a rotation matrix, so FromMatrix also gets input that the line
        // above, starting from a unit quaternion, cannot give it.
        h.Floats(HQuaternion::FromMatrix(in.Floats<HMatrix3>(1.0f, false)));
        h.Floats(HQuaternion::Slerp(q, r, s));
        // Equal end points make the angle between them zero, where the textbook slerp formula
        // divides by the sine of zero.
        h.Floats(HQuaternion::Slerp(q, q, 0.5f));
        h.Floats(HQuaternion::LookRotation(in.Vector3(10.0f), HVector3::up()));
        // The next call needs two drawn vectors, so each gets its own statement; as arguments of
        // one call their order would be left to the compiler. The call above has a single draw and
        // can keep it inline.
        const HVector3 forward = in.PlainVector3(10.0f);
        const HVector3 upwards = in.PlainVector3(1.0f);
        h.Floats(HQuaternion::LookRotation(forward, upwards));
        h.Floats(HQuaternion::Euler(e));
        h.Add(HQuaternion::ToEulerRad(q));
        h.Add(HQuaternion::ToEulerAngles(any));
        // Goes from angles to a quaternion and back. The angles need not return as they were,
        // since different triples can describe one rotation.
        h.Add(HQuaternion::Euler(e).eulerAngles());
        h.Floats(q + r);
        h.Floats(q - r);
        h.Floats(q * r);
        h.Floats(q * s);
        h.Floats(s * q);
        h.Add(q == r);
        h.Add(any == any);
        h.Add(any.GetHashCode());
        h.Floats(HQuaternion::identity());
        if (i % 50 == 0) h.Add(any.ToString());
    }
}

// The same pattern for four components. c comes from Floats with mixed off, so it is plain, and
// the results go through h.Floats because Hasher has no Add for this type.
void Vector4s(Inputs& in, Hasher& h) {
    for (int i = 0; i < kRounds; ++i) {
        const HVector4 a = in.Vector4(50.0f);
        const HVector4 b = in.Vector4(50.0f);
        const HVector4 c = in.Floats<HVector4>(50.0f, false);
        const float s = in.Mixed(-4.0f, 4.0f);
        const float t = in.Mixed(-4.0f, 4.0f);
        h.Add(a.Length());
        h.Add(a.LengthFast());
        h.Add(a.LengthSquared());
        h.Floats(a.Normalized());
        HVector4 n = b;
        n.NormalizeFast();
        h.Floats(n);
        h.Floats(HVector4::Add(a, b));
        h.Floats(HVector4::Subtract(a, b));
        h.Floats(HVector4::Multiply(a, s));
        h.Floats(HVector4::Multiply(a, b));
        h.Floats(HVector4::Divide(a, s));
        h.Floats(HVector4::Divide(a, b));
        h.Floats(HVector4::Min(a, b));
        h.Floats(HVector4::Max(a, b));
        h.Floats(HVector4::ComponentMin(a, b));
        h.Floats(HVector4::ComponentMax(a, b));
        h.Floats(HVector4::MagnitudeMin(a, c));
        h.Floats(HVector4::MagnitudeMax(a, c));
        h.Floats(HVector4::Clamp(a, b, c));
        h.Floats(HVector4::Normalize(c));
        h.Floats(HVector4::NormalizeFast(c));
        h.Add(HVector4::Dot(a, b));
        h.Floats(HVector4::Lerp(a, b, s));
        h.Floats(HVector4::BaryCentric(a, b, c, s, t));
        const HMatrix4x4 m = in.Floats<HMatrix4x4>(5.0f, false);
        // The vector stands on the left here and on the right in the next line; the two differ
        // unless the matrix is symmetric.
        h.Floats(HVector4::Transform(a, m));
        h.Floats(HVector4::Transform(m, a));
        h.Floats(HVector4::Transform(c, in.Rotation()));
        h.Add(a == b);
        h.Add(a.GetHashCode());
        // The reordered parts have different components and orders, so a mix-up between them
        // changes the hash.
        h.Add(a.Xy());
        h.Add(a.Wz());
        h.Add(a.Xyz());
        h.Add(a.Zxy());
        h.Add(HVector3(a));
        if (i % 50 == 0) h.Add(a.ToString());
    }
}

// Carries a list of types for the templates below to take apart; its objects hold no data.
template <typename... T>
struct TypeList {};
using Matrices = TypeList<HMatrix2, HMatrix2x3, HMatrix2x4, HMatrix3, HMatrix3x2, HMatrix3x4, HMatrix4x2, HMatrix4x3,
                          HMatrix4x4>;

// Every product A * B the family defines.
template <typename A, typename... B>
void ProductsWith(Inputs& in, Hasher& h, TypeList<B...>) {
    // The pointer only tells the lambda which type to use as Right; it is null and is not read.
    auto one = [&]<typename Right>(Right*) {
        // Pairs without a Mult are skipped at compile time and draw nothing. Defining another
        // product therefore shifts the inputs of what follows in this section.
        if constexpr (requires(const A& a, const Right& b) { A::Mult(a, b); }) {
            // Edge values go into the left factor only; the right one is plain.
            const A a = in.Floats<A>(4.0f, true);
            const Right b = in.Floats<Right>(4.0f, false);
            h.Floats(A::Mult(a, b));
            h.Floats(a * b);
        }
    };
    (one(static_cast<B*>(nullptr)), ...);
}

// Inversion, its by-products and the transform constructors, where the type has them. A
// singular matrix or a rejected argument hashes a marker.
template <typename M>
void SquareAndAffine(Inputs& in, Hasher& h) {
    // Plain values, so the matrix is finite; only the angle can be an edge value.
    const M m = in.Floats<M>(3.0f, false);
    const float angle = in.Mixed(-7.0f, 7.0f);
    const HVector3 v = in.PlainVector3(3.0f);
    // Hashes what make returns, or the marker if it throws. Without the catch, one rejected matrix
    // would end the whole run in main's handler.
    auto guarded = [&h](auto&& make) {
        try {
            h.Floats(make());
        } catch (const std::exception&) {
            // Hashed as ffffffff, which no float result can produce, because NaNs are reduced to
            // 7fc00000 before hashing.
            h.Add(int32_t{-1});
        }
    };
    // Each requires test depends on M, so a type without the member compiles and skips the line.
    if constexpr (requires { m.Determinant(); }) h.Add(m.Determinant());
    if constexpr (requires { M::Invert(m); }) {
        guarded([&] { return M::Invert(m); });
        guarded([&] { return M::Invert(M{}); });
    }
    if constexpr (requires { m.Inverted(); }) h.Floats(m.Inverted());
    if constexpr (requires { m.Normalized(); }) h.Floats(m.Normalized());
    if constexpr (requires { m.ClearScale(); }) h.Floats(m.ClearScale());
    if constexpr (requires { m.ClearRotation(); }) h.Floats(m.ClearRotation());
    if constexpr (requires { m.ExtractScale(); }) h.Floats(m.ExtractScale());
    if constexpr (requires { m.ExtractRotation(true); }) {
        h.Floats(m.ExtractRotation(true));
        h.Floats(m.ExtractRotation(false));
    }
    if constexpr (requires { m.ClearTranslation(); }) h.Floats(m.ClearTranslation());
    if constexpr (requires { m.ClearProjection(); }) h.Floats(m.ClearProjection());
    if constexpr (requires { m.ExtractTranslation(); }) h.Floats(m.ExtractTranslation());
    if constexpr (requires { m.ExtractProjection(); }) h.Floats(m.ExtractProjection());
    // One function stands for the whole group: a type that has CreateRotationX must also have the
    // others below, or this does not compile.
    if constexpr (requires { M::CreateRotationX(angle); }) {
        h.Floats(M::CreateRotationX(angle));
        h.Floats(M::CreateRotationY(angle));
        h.Floats(M::CreateRotationZ(angle));
        h.Floats(M::CreateFromAxisAngle(v, angle));
        h.Floats(M::CreateFromQuaternion(in.Rotation()));
        h.Floats(M::CreateScale(angle));
        h.Floats(M::CreateScale(v));
        h.Floats(M::CreateScale(v.x, v.y, v.z));
    }
    if constexpr (requires { M::CreateTranslation(v); }) {
        h.Floats(M::CreateTranslation(v));
        h.Floats(M::CreateTranslation(v.x, v.y, v.z));
    }
    // The same idea for types that rotate by a single angle and scale in x and y.
    if constexpr (requires { M::CreateRotation(angle); }) {
        h.Floats(M::CreateRotation(angle));
        h.Floats(M::CreateScale(angle));
        h.Floats(M::CreateScale(HVector2(v.x, v.y)));
        h.Floats(M::CreateScale(v.x, v.y));
    }
    // From here on nothing is optional: these five members are required of all the matrix types in
    // the list.
    h.Add(m.Trace());
    h.Floats(m.Diagonal());
    h.Floats(M::Transpose(m));
    h.Add(m == m);
    h.Add(m.GetHashCode());
}

// Runs the sum, the optional difference and scaling, the products and the single-matrix functions
// for each type in the list. The comma fold at the end visits the types from left to right, so the
// draws come in a fixed order.
template <typename... M>
void EachMatrix(Inputs& in, Hasher& h, TypeList<M...> all) {
    auto one = [&]<typename T>(T*) {
        const T a = in.Floats<T>(10.0f, true);
        const T b = in.Floats<T>(10.0f, true);
        const float s = in.Mixed(-3.0f, 3.0f);
        h.Floats(T::Add(a, b));
        if constexpr (requires { T::Subtract(a, b); }) h.Floats(T::Subtract(a, b));
        if constexpr (requires { T::Mult(a, s); }) h.Floats(T::Mult(a, s));
        h.Add(a == b);
        // Gets the whole list again, so each type is tried as the left factor against all nine,
        // itself included.
        ProductsWith<T>(in, h, all);
        SquareAndAffine<T>(in, h);
    };
    (one(static_cast<M*>(nullptr)), ...);
}

void MatrixFamily(Inputs& in, Hasher& h) {
    // A quarter of the usual rounds, 500, since one round already goes through nine types and
    // their products.
    for (int i = 0; i < kRounds / 4; ++i) {
        EachMatrix(in, h, Matrices{});
        // l is negative and r positive, so left lies below right and the width r - l comes out
        // between 2 and 10.
        const float l = in.Uniform(-5.0f, -1.0f);
        const float r = in.Uniform(1.0f, 5.0f);
        // The edge values can make the planes zero, negative, infinite or NaN, or put near behind
        // far; a projection that rejects such arguments is hashed as the marker.
        const float zNear = in.Mixed(0.01f, 2.0f);
        const float zFar = in.Mixed(10.0f, 1000.0f);
        auto guarded = [&h](auto&& make) {
            try {
                h.Floats(make());
            } catch (const std::exception&) {
                h.Add(int32_t{-1});
            }
        };
        guarded([&] { return HMatrix4x4::CreateOrthographic(r - l, r, zNear, zFar); });
        guarded([&] { return HMatrix4x4::CreateOrthographicOffCenter(l, r, l, r, zNear, zFar); });
        // The draw happens when guarded calls the lambda, which is at once, so it keeps its place
        // in the sequence.
        guarded([&] { return HMatrix4x4::CreatePerspectiveFieldOfView(in.Mixed(0.1f, 3.0f), r, zNear, zFar); });
        guarded([&] { return HMatrix4x4::CreatePerspectiveOffCenter(l, r, l, r, zNear, zFar); });
        const HVector3 eye = in.PlainVector3(20.0f);
        const HVector3 target = in.PlainVector3(20.0f);
        h.Floats(HMatrix4x4::LookAt(eye, target, HVector3::up()));
        // The form taking nine numbers, here with the up direction along z.
        h.Floats(HMatrix4x4::LookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0.0f, 0.0f, 1.0f));
        // Converts from four rows to three and back up, so the choice of kept elements and of the
        // filled-in ones is hashed.
        h.Floats(HMatrix3(in.Floats<HMatrix4x4>(2.0f, false)));
        h.Floats(HMatrix4x4(in.Floats<HMatrix3>(2.0f, false)));
        if (i % 50 == 0) h.Add(in.Floats<HMatrix4x4>(2.0f, false).ToString());
    }
}

// Applies matrices and quaternions to vectors. m and m3 are free numbers, while view is a rotation
// combined with a translation and so has an inverse, which the projection round trip below relies
// on.
void Transforms(Inputs& in, Hasher& h) {
    for (int i = 0; i < kRounds; ++i) {
        const HVector3 v = in.Vector3(20.0f);
        const HVector2 p = in.Vector2(20.0f);
        const HQuaternion q = in.Rotation();
        const HMatrix4x4 m = in.Floats<HMatrix4x4>(3.0f, false);
        const HMatrix4x4 view = HMatrix4x4::Mult(HMatrix4x4::CreateFromQuaternion(q),
                                                 HMatrix4x4::CreateTranslation(in.PlainVector3(5.0f)));
        const HMatrix3 m3 = in.Floats<HMatrix3>(3.0f, false);
        h.Add(HVector3::TransformVector(v, m));
        h.Add(HVector3::TransformPosition(v, m));
        h.Add(HVector3::TransformNormalInverse(v, m));
        // This call can throw for a matrix it rejects; the marker then takes the place of the
        // result.
        try {
            h.Add(HVector3::TransformNormal(v, m));
        } catch (const std::exception&) {
            h.Add(int32_t{-1});
        }
        h.Add(HVector3::TransformPerspective(v, m));
        h.Add(HVector3::Transform(v, m3));
        h.Add(HVector3::Transform(m3, v));
        h.Add(HVector3::Transform(v, q));
        h.Add(v * m3);
        h.Add(m3 * v);
        h.Add(q * v);
        h.Add(HVector2::Transform(p, q));
        const HVector3 screen = HVector3::Project(v, 0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f, view);
        h.Add(screen);
        // Feeds the projected point back through the same viewport with the inverse matrix, so
        // Project, Inverted and Unproject all contribute to one result.
        h.Add(HVector3::Unproject(screen, 0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f, view.Inverted()));
        // A viewport with an offset and a depth range from 0.25 to 1, since zero offsets and a 0
        // to 1 range would hide an error in those terms.
        h.Add(HVector3::Unproject(in.Vector3(100.0f), 10.0f, 5.0f, 300.0f, 200.0f, 0.25f, 1.0f, m));
    }
}

// Each section draws from its own seed, so a new section leaves the others' inputs alone.
struct Section {
    // Shown by --sections in a column of ten characters, which "quaternion" just fills.
    const char* name;
    // Changing a seed changes the hash of its section and the total, but no other section.
    int32_t seed;
    void (*run)(Inputs&, Hasher&);
};

// The order counts: main adds the section hashes to the total in this order, so moving an entry
// changes the final hash though no section's own hash changes.
constexpr Section kSections[] = {
    {"scalars", 17, Scalars},  {"easing", 29, Easing},    {"generator", 43, Generator},
    {"helpers", 61, Helpers},  {"vector2", 83, Vector2s}, {"vector3", 97, Vector3s},
    {"quaternion", 101, Quaternions}, {"vector4", 113, Vector4s}, {"matrices", 127, MatrixFamily},
    {"transforms", 131, Transforms},
};

}  // namespace

// Gives each section a fresh Inputs and Hasher, folds the section hashes into one total and prints
// it. Exit code 1 means that an exception got past the guarded calls.
int main(int argc, char** argv) {
    // Only the first argument is looked at, so the two switches cannot be combined, and an unknown
    // one gives the plain hash.
    const bool sections = argc > 1 && std::strcmp(argv[1], "--sections") == 0;
    Hasher::s_dump = argc > 1 && std::strcmp(argv[1], "--dump") == 0;
    try {
        Hasher total;
        for (const Section& section : kSections) {
            Inputs inputs(section.seed);
            Hasher part;
            section.run(inputs, part);
            const uint64_t value = part.Value();
            // The total is a hash of the section hashes, not of the single values. The cast is
            // needed because Hasher has no overload for uint64_t, and the call would be ambiguous
            // among the numeric ones.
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
