#pragma once
// Composite format strings and value formats in the invariant culture, so that texts built
// here (logs, UI strings, localised templates from the backend) read exactly as the race
// server's and the backend's:
//
//     base::Format("{0:F1} s", 12.345f)             -> "12.3 s"
//     base::Format("{0,5}|{1,-4}|", 42, "ab")      -> "   42|ab  |"
//     base::Format("{0:P1}", 0.1234)               -> "12.3 %"
//     base::Format("{0:+0.00;-0.00;0.00}", -1.5)   -> "-1.50"
//     base::Format("{{{0:X2}}}", 255)              -> "{FF}"
//     base::FormatValue(0.1f)                      -> "0.1"  (a float's default text)
//
// Items are {index[,alignment][:format]}; "{{" and "}}" are literal braces. Numbers take
// the standard formats C, D, E, F, G, N, P, R and X (with an optional precision) and custom
// patterns (0 # . , % ‰ E+0 ; 'literal' \c). A float is first rounded to 7 significant
// digits and a double to 15 (9 and 17 where more are asked for), as the race server and
// the backend write numbers, so 0.1f prints as "0.1". Booleans print as "True"/"False"; Guid, DateTime and TimeSpan take
// their own formats; strings and other values ignore the format. Enumerations print the
// text of an ADL-visible ToString(e) when the enumeration has one, else their number.
// Other types print through a member ToString(format) or ToString(). Null pointers and
// empty optionals print as nothing. Malformed format strings fail with a FormatException.

#include "base/DateTime.h"
#include "base/Guid.h"
#include "base/TimeSpan.h"
#include "base/TypeTraits.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace base {

template <typename T>
std::string FormatValue(const T& value, std::string_view format = {});

namespace format_detail {

template <typename T>
concept HasMemberToStringWithFormat = requires(const T& v, std::string_view f) {
    { v.ToString(f) } -> std::convertible_to<std::string>;
};
template <typename T>
concept HasMemberToString = requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string>;
};
template <typename E>
concept HasEnumName = std::is_enum_v<E> && requires(E e) {
    { ToString(e) } -> std::convertible_to<std::string_view>;
};

// One argument, without copying it: numbers by value, everything else through a callback.
class Arg {
public:
    enum class Kind : uint8_t { Bool, Signed, Unsigned, Float, Double, Text, Char, Other };

    Kind kind = Kind::Text;
    uint8_t integerBytes = 8;  // the width of an integer, for hexadecimal text
    union {
        bool boolean;
        int64_t signedValue;
        uint64_t unsignedValue;
        float floatValue;
        double doubleValue;
        char character;
    };
    std::string_view text;
    const void* object = nullptr;
    std::string (*formatObject)(const void*, std::string_view) = nullptr;

    Arg() : signedValue(0) {}
};

template <typename T>
std::string FormatThunk(const void* object, std::string_view format) {
    return FormatValue(*static_cast<const T*>(object), format);
}

template <typename T>
Arg MakeArg(const T& value) {
    Arg arg;
    if constexpr (std::is_same_v<T, bool>) {
        arg.kind = Arg::Kind::Bool;
        arg.boolean = value;
    } else if constexpr (std::is_same_v<T, char>) {
        arg.kind = Arg::Kind::Char;
        arg.character = value;
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        arg.kind = Arg::Kind::Signed;
        arg.signedValue = value;
        arg.integerBytes = sizeof(T);
    } else if constexpr (std::is_integral_v<T>) {
        arg.kind = Arg::Kind::Unsigned;
        arg.unsignedValue = value;
        arg.integerBytes = sizeof(T);
    } else if constexpr (std::is_same_v<T, float>) {
        arg.kind = Arg::Kind::Float;
        arg.floatValue = value;
    } else if constexpr (std::is_same_v<T, double>) {
        arg.kind = Arg::Kind::Double;
        arg.doubleValue = value;
    } else if constexpr (std::is_null_pointer_v<T>) {
        arg.text = {};
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        arg.text = value ? std::string_view(value) : std::string_view();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        arg.text = std::string_view(value);
    } else {
        arg.kind = Arg::Kind::Other;
        arg.object = &value;
        arg.formatObject = &FormatThunk<T>;
    }
    return arg;
}

std::string FormatComposite(std::string_view format, std::span<const Arg> args);
std::string FormatArg(const Arg& arg, std::string_view format);
std::string FormatEnumNumber(int64_t value, uint64_t bits, uint8_t bytes, std::string_view format, bool isSigned);

}  // namespace format_detail

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    const std::array<format_detail::Arg, sizeof...(Args)> list{format_detail::MakeArg(args)...};
    return format_detail::FormatComposite(format, list);
}

// One value in the given value format ("F2", "X8", "0.0#", ...).
template <typename T>
std::string FormatValue(const T& value, std::string_view format) {
    using namespace format_detail;
    if constexpr (std::is_same_v<T, Guid>) {
        return value.ToString(format.empty() ? 'D' : (format.size() == 1 ? format[0] : '?'));
    } else if constexpr (std::is_same_v<T, DateTime> || std::is_same_v<T, TimeSpan>) {
        return value.ToString(format);
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        const U raw = static_cast<U>(value);
        const bool asName = format.empty() || format == "G" || format == "g" || format == "F" || format == "f";
        if constexpr (HasEnumName<T>) {
            if (asName) return std::string(std::string_view(ToString(value)));
        }
        return FormatEnumNumber(static_cast<int64_t>(raw), static_cast<uint64_t>(raw), sizeof(U),
                                asName ? std::string_view("D") : format, std::is_signed_v<U>);
    } else if constexpr (IsOptional<T>::value || IsSharedPtr<T>::value) {
        return value ? FormatValue(*value, format) : std::string();
    } else if constexpr (HasMemberToStringWithFormat<T>) {
        return std::string(value.ToString(format));
    } else if constexpr (HasMemberToString<T>) {
        return std::string(value.ToString());
    } else if constexpr (std::is_arithmetic_v<T> || std::is_convertible_v<const T&, std::string_view> ||
                         std::is_same_v<T, const char*> || std::is_same_v<T, char*> || std::is_null_pointer_v<T>) {
        return FormatArg(MakeArg(value), format);
    } else {
        static_assert(sizeof(T) == 0, "this type has no text form: give it a ToString() member");
    }
}

}  // namespace base
