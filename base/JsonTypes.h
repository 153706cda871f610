#pragma once
// Type classification shared by the JSON reader and writer.

#include "base/TypeTraits.h"

#include <map>
#include <memory>
#include <string_view>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace base {

class Guid;
class DateTime;
template <typename T>
struct RecordTag;

// An enumeration that is used as a map key is written by member name. It names its members
// with a function found by argument-dependent lookup, beside the enumeration:
//
//     constexpr auto JsonKeyNames(base::RecordTag<LocalisationKeys>) {
//         return std::array{base::EnumKeyName<LocalisationKeys>{LocalisationKeys::Tip1, "Tip1"}, ...};
//     }
template <typename E>
struct EnumKeyName {
    E value;
    std::string_view name;
};

}  // namespace base

namespace base::json_detail {

using base::IsMap;
using base::IsOptional;
using base::IsSharedPtr;
using base::IsVector;

template <typename T> struct IsUnorderedMap : std::false_type {};
template <typename K, typename V, typename H, typename E, typename A>
struct IsUnorderedMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

// Integers read and written as JSON numbers; character types are left out on purpose,
// since the backend and stored files carry a character as text, not a number.
template <typename T>
inline constexpr bool kIsJsonInteger =
    std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
    !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> &&
    !std::is_same_v<T, char32_t>;

template <typename E>
concept NamedEnumKey = std::is_enum_v<E> && requires { JsonKeyNames(RecordTag<E>{}); };

// Map keys: text unchanged, integers in decimal, GUIDs and date-times in their value forms,
// enumerations by member name.
template <typename T>
inline constexpr bool kIsMapKey = std::is_same_v<T, std::string> || kIsJsonInteger<T> || std::is_same_v<T, Guid> ||
                                  std::is_same_v<T, DateTime> || NamedEnumKey<T>;

template <typename T>
inline constexpr bool kAlwaysFalse = false;

}  // namespace base::json_detail
