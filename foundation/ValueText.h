#pragma once
// The default text form of a value, as logs and the debug read-outs show it: texts as
// they are, booleans as "True" and "False", numbers in the invariant culture, an absent
// value (empty optional or pointer) as nothing, and a type's own ToString() where it has
// one (as a member or found next to the type). A type with none of these prints its name,
// as an object without its own text form does.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/NumberText.h"
#include "base/TypeTraits.h"
#include "base/Utf16.h"

namespace pitlune {

namespace value_text_detail {

using base::IsOptional;

template <typename T>
struct IsSmartPointer : std::false_type {};
template <typename T>
struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};
template <typename T, typename D>
struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};

template <typename T>
constexpr std::string_view RawTypeName() {
    return __PRETTY_FUNCTION__;
}

}  // namespace value_text_detail

// Whether a value may be absent, and the type that stands behind it when present.
template <typename T>
inline constexpr bool kIsNullable =
    value_text_detail::IsOptional<T>::value || value_text_detail::IsSmartPointer<T>::value;

// True for an empty optional or pointer; a plain value is never null.
template <typename T>
bool IsNull(const T& value) {
    if constexpr (kIsNullable<T>) {
        return !value;
    } else {
        return false;
    }
}

// The name of a type as the compiler spells it, worked out at compile time.
template <typename T>
constexpr std::string_view TypeName() {
    std::string_view raw = value_text_detail::RawTypeName<T>();
    std::size_t start = raw.find("T = ");
    if (start == std::string_view::npos) {
        return raw;
    }
    start += 4;
    std::size_t end = raw.find_first_of(";]", start);
    return raw.substr(start, end - start);
}

template <typename T>
std::string ValueText(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_convertible_v<const T&, std::u16string_view>) {
        return base::ToUtf8(std::u16string_view(value));
    } else if constexpr (std::is_same_v<T, char16_t>) {
        return base::ToUtf8(std::u16string_view(&value, 1));
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return base::ShortestText(value);
    } else if constexpr (kIsNullable<T>) {
        return value ? ValueText(*value) : std::string();
    } else if constexpr (requires { { value.ToString() } -> std::convertible_to<std::string>; }) {
        return value.ToString();
    } else if constexpr (requires { { ToString(value) } -> std::convertible_to<std::string>; }) {
        return ToString(value);
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    } else {
        return std::string(TypeName<T>());
    }
}

}  // namespace pitlune
