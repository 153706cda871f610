#pragma once
// Member-name tables of the UI's enumerations, built at compile time from the same list that
// declares the members, so a name can never drift from its number:
//
//     PITLUNE_UI_ENUM(ButtonAnimationNames, None, Default, PressureSensitive, Custom)
//
// declares `enum class ButtonAnimationNames : int32_t` with the members numbered densely from
// 0 (the first member may carry its own start value, `None = -1, GoToScreen, ...`) and gives
// the enumeration its table: UIEnumCount, UIEnumName, UIEnumFromName (exact, case-sensitive)
// and ToString (the name, or the digits of a value without one). Designer data stores these
// values by name (SerializableEnum), and the screen manager's resource index arithmetic
// relies on the name enumerations being dense.
//
// Use the macro in namespace pitlune.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace pitlune::ui_enum {

// The table of one enumeration; specialised by PITLUNE_UI_ENUM.
template <typename E>
struct Table;

template <typename E>
concept HasTable = std::is_enum_v<E> && requires { Table<E>::k_names; };

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

constexpr std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

constexpr std::size_t CountItems(std::string_view list) {
    std::size_t count = 1;
    for (char c : list) count += c == ',' ? 1 : 0;
    return count;
}

// The member names of the stringified member list, each without blanks and without an
// initialiser.
template <std::size_t N>
constexpr std::array<std::string_view, N> SplitNames(std::string_view list) {
    std::array<std::string_view, N> names{};
    std::size_t index = 0;
    while (index < N) {
        const std::size_t comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        const std::size_t equals = item.find('=');
        if (equals != std::string_view::npos) item = item.substr(0, equals);
        names[index++] = Trim(item);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return names;
}

// The number of the first member: its initialiser (a plain decimal, may be negative), else 0.
constexpr int32_t FirstValue(std::string_view list) {
    std::string_view item = list.substr(0, list.find(','));
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) return 0;
    item = Trim(item.substr(equals + 1));
    const bool negative = !item.empty() && item.front() == '-';
    if (negative) item.remove_prefix(1);
    int32_t value = 0;
    for (char c : item) value = value * 10 + (c - '0');
    return negative ? -value : value;
}

// Only the first member may carry an initialiser: the rest follow densely.
constexpr bool OnlyFirstInitialised(std::string_view list) {
    const std::size_t comma = list.find(',');
    return comma == std::string_view::npos || list.substr(comma).find('=') == std::string_view::npos;
}

}  // namespace pitlune::ui_enum

#define PITLUNE_UI_ENUM(E, ...)                                                                         \
    enum class E : int32_t { __VA_ARGS__ };                                                             \
    template <>                                                                                         \
    struct ui_enum::Table<E> {                                                                          \
        static constexpr std::string_view k_list = #__VA_ARGS__;                                        \
        static_assert(ui_enum::OnlyFirstInitialised(k_list), "only the first member takes a number");   \
        static constexpr std::size_t k_count = ui_enum::CountItems(k_list);                             \
        static constexpr std::array<std::string_view, k_count> k_names = ui_enum::SplitNames<k_count>(k_list); \
        static constexpr int32_t k_first = ui_enum::FirstValue(k_list);                                 \
    };

namespace pitlune {

template <ui_enum::HasTable E>
constexpr int32_t UIEnumCount() {
    return static_cast<int32_t>(ui_enum::Table<E>::k_count);
}

// The member name of a value, or an empty view for a number without a member.
template <ui_enum::HasTable E>
constexpr std::string_view UIEnumName(E value) {
    using T = ui_enum::Table<E>;
    const int64_t index = static_cast<int64_t>(static_cast<int32_t>(value)) - T::k_first;
    return index >= 0 && index < static_cast<int64_t>(T::k_count) ? T::k_names[static_cast<std::size_t>(index)]
                                                                   : std::string_view{};
}

// The member with exactly this name (case-sensitive; digits name no member).
template <ui_enum::HasTable E>
constexpr std::optional<E> UIEnumFromName(std::string_view name) {
    using T = ui_enum::Table<E>;
    for (std::size_t i = 0; i < T::k_count; ++i) {
        if (T::k_names[i] == name) return static_cast<E>(T::k_first + static_cast<int32_t>(i));
    }
    return std::nullopt;
}

// The text of a value: its member name, or its digits when it has none (logs, designer data,
// the composite formatter).
template <ui_enum::HasTable E>
std::string ToString(E value) {
    const std::string_view name = UIEnumName(value);
    if (!name.empty()) return std::string(name);
    return std::to_string(static_cast<int32_t>(value));
}

}  // namespace pitlune
