#pragma once
// Argument checks over lists of values. Each check scans its values in order and raises at the
// first one that breaks the rule; the values after it are not looked at. The integer forms
// compare mathematical values, so an unsigned value is never below a negative bound; in the
// float forms every comparison with NaN is false, so NaN passes.

#include "base/Determinism.h"
#include "base/Exceptions.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>

namespace QZSimulation::Helpers {

class ArgCheck {
public:
    ArgCheck() = delete;

    // Pointers and smart pointers: fails with an argument-null error on the first empty one.
    template <typename... Refs>
    static void NotNull(const Refs&... args) {
        (CheckNotNull(args), ...);
    }

    // What a pointer or smart pointer points to; an empty one fails with an argument-null error
    // naming the parameter.
    template <typename Ref>
    static auto& Deref(const Ref& ref, const char* name) {
        if (!ref) throw base::ArgumentNullException(name);
        return *ref;
    }

    template <std::integral... Values>
    static void InRange(int32_t min, int32_t max, Values... args) {
        (CheckIntInRange(min, max, args), ...);
    }
    template <std::same_as<float>... Values>
    static void InRange(float min, float max, Values... args) {
        (CheckFloatInRange(min, max, args), ...);
    }

    template <std::integral... Values>
    static void LessThan(int32_t max, Values... args) {
        (CheckIntLessThan(max, args), ...);
    }
    template <std::same_as<float>... Values>
    static void LessThan(float max, Values... args) {
        (CheckFloatLessThan(max, args), ...);
    }

    template <std::integral... Values>
    static void GreaterThan(int32_t min, Values... args) {
        (CheckIntGreaterThan(min, args), ...);
    }
    template <std::same_as<float>... Values>
    static void GreaterThan(float min, Values... args) {
        (CheckFloatGreaterThan(min, args), ...);
    }

private:
    static constexpr const char* kParam = "a";

    template <typename Ref>
    static void CheckNotNull(const Ref& ref) {
        if (ref == nullptr) throw base::ArgumentNullException(kParam);
    }

    [[noreturn]] static void FailRange(const std::string& min, const std::string& max);
    [[noreturn]] static void FailLessThan(const std::string& max);
    [[noreturn]] static void FailGreaterThan(const std::string& min);
    static std::string Text(int32_t value);
    static std::string Text(float value);

    template <typename V>
    static void CheckIntInRange(int32_t min, int32_t max, V v) {
        if (std::cmp_less(v, min) || std::cmp_greater(v, max)) FailRange(Text(min), Text(max));
    }
    template <typename V>
    static void CheckIntLessThan(int32_t max, V v) {
        if (std::cmp_greater_equal(v, max)) FailLessThan(Text(max));
    }
    template <typename V>
    static void CheckIntGreaterThan(int32_t min, V v) {
        if (std::cmp_less_equal(v, min)) FailGreaterThan(Text(min));
    }
    static void CheckFloatInRange(float min, float max, float v) {
        if (v < min || v > max) FailRange(Text(min), Text(max));
    }
    static void CheckFloatLessThan(float max, float v) {
        if (v >= max) FailLessThan(Text(max));
    }
    static void CheckFloatGreaterThan(float min, float v) {
        if (v <= min) FailGreaterThan(Text(min));
    }
};

}  // namespace QZSimulation::Helpers
