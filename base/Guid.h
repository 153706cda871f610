#pragma once
// 128-bit identifiers as the backend and the race server form them. Text is read in the
// forms they send (32 digits; 8-4-4-4-12 with hyphens; that form in braces or in
// parentheses; any letter case; surrounding white space ignored) and written in lower case.
// The 16-byte form, used on the wire, holds the first three groups least significant byte
// first and the last eight bytes in text order: a0b1c2d3-e4f5-a6b7-c8d9-eaf1a2b3c4d5 is
// d3 c2 b1 a0 f5 e4 b7 a6 c8 d9 ea f1 a2 b3 c4 d5.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace base {

class Guid {
public:
    static const Guid Empty;

    constexpr Guid() = default;

    // A new random identifier (version 4, from the operating system's random source).
    static Guid NewGuid();
    // Fails with a FormatException for any other text.
    static Guid Parse(std::string_view text);
    static std::optional<Guid> TryParse(std::string_view text);
    // From the 16-byte form; a span of another length fails with an ArgumentException.
    static Guid FromByteArray(std::span<const uint8_t> bytes);

    std::array<uint8_t, 16> ToByteArray() const;
    // 'D' (default): 8-4-4-4-12; 'N': 32 digits; 'B': in braces; 'P': in parentheses.
    std::string ToString(char format = 'D') const;
    // Appends the 'D' form, without a temporary string.
    void AppendText(std::string& out) const;

    bool IsEmpty() const { return *this == Empty; }

    // Ordered by the groups as unsigned numbers, then the last bytes, as the backend sorts them.
    friend constexpr auto operator<=>(const Guid&, const Guid&) = default;

    std::size_t Hash() const;

private:
    std::array<uint8_t, 16> m_bytes{};  // in text order
};

inline constexpr Guid Guid::Empty{};

}  // namespace base

template <>
struct std::hash<base::Guid> {
    std::size_t operator()(const base::Guid& guid) const noexcept { return guid.Hash(); }
};
