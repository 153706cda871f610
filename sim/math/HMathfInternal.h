#pragma once
// The float limits from which HMathf::Epsilon is chosen, and the small helpers every math
// value type shares (the float hash and the text form of a component).

#include "base/Determinism.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace KilnEngineNetStandard {

struct HMathfInternal {
    HMathfInternal() = delete;

    // The values the writable fields start with; HMathf::Epsilon is chosen from these, so it
    // is a build-time constant that later writes to the fields cannot change.
    static constexpr float kFloatMinNormal = std::numeric_limits<float>::min();             // 0x00800000
    static constexpr float kFloatMinDenormal = std::numeric_limits<float>::denorm_min();    // 0x00000001
    static constexpr bool kIsFlushToZeroEnabled = false;

    static inline float FloatMinNormal = kFloatMinNormal;
    static inline float FloatMinDenormal = kFloatMinDenormal;
    static inline bool IsFlushToZeroEnabled = kIsFlushToZeroEnabled;

    // The hash of one float component: its bit pattern read as an int, except that both zeros
    // hash to 0 and every NaN to 0x7F800000.
    static int32_t FloatHash(float value) noexcept;

    // (hash * 397) ^ next in 32-bit wrap-around arithmetic, the step every vector and matrix
    // hash is built from.
    static int32_t HashCombine(int32_t hash, int32_t next) noexcept;

    // A component in the default float text form (shortest text that reads back to the same
    // float; "NaN", "Infinity", "-Infinity").
    static std::string FormatFloat(float value);

    // A component formatted with a numeric format string: "" / "G" / "R" (default form),
    // "F<n>" fixed, "N<n>" fixed with thousands groups, "E<n>" exponent, "G<n>" significant
    // digits, "P<n>" percent; letters in either case. Any other format raises FormatException.
    static std::string FormatFloat(float value, std::string_view format);

    // The list separator the vectors' text form places between components.
    static constexpr std::string_view kListSeparator = ",";
};

// What a vector's non-const indexer returns: reading goes through Vector::Get and writing
// through Vector::Set, so that an index out of range reports a read and a write differently.
// A vector grants access with `template <typename> friend class VectorComponentRef;`.
template <typename Vector>
class VectorComponentRef {
public:
    VectorComponentRef(Vector& vector, int32_t index) : m_vector(vector), m_index(index) {}
    VectorComponentRef(const VectorComponentRef&) = default;

    operator float() const { return m_vector.Get(m_index); }  // NOLINT(google-explicit-constructor)
    VectorComponentRef& operator=(float value) {
        m_vector.Set(m_index, value);
        return *this;
    }
    VectorComponentRef& operator=(const VectorComponentRef& other) { return *this = static_cast<float>(other); }
    VectorComponentRef& operator+=(float value) { return *this = m_vector.Get(m_index) + value; }
    VectorComponentRef& operator-=(float value) { return *this = m_vector.Get(m_index) - value; }
    VectorComponentRef& operator*=(float value) { return *this = m_vector.Get(m_index) * value; }
    VectorComponentRef& operator/=(float value) { return *this = m_vector.Get(m_index) / value; }

private:
    Vector& m_vector;
    int32_t m_index;
};

}  // namespace KilnEngineNetStandard
