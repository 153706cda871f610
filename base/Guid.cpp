#include "base/Guid.h"

#include "base/Exceptions.h"
#include "base/FixedText.h"
#include "base/Platform.h"

#include <array>
#include <cstring>

namespace base {
namespace {

constexpr std::string_view kDashMessage =
    "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).";
constexpr std::string_view kHexMessage = "Guid string should only contain hexadecimal characters.";
constexpr std::string_view kUnrecognisedMessage = "Unrecognized Guid format.";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The text-order bytes of 32 hex digits, or the message of the first fault.
std::string_view ParseDigits(std::string_view digits, std::array<uint8_t, 16>& bytes) {
    for (std::size_t i = 0; i < 16; ++i) {
        const int high = HexValue(digits[2 * i]);
        const int low = HexValue(digits[2 * i + 1]);
        if (high < 0 || low < 0) return kHexMessage;
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return {};
}

// Parses one of the accepted forms; returns an empty message on success.
std::string_view ParseInto(std::string_view text, std::array<uint8_t, 16>& bytes) {
    while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
    if (text.size() == 32) return ParseDigits(text, bytes);
    if (text.size() == 38) {
        const bool braces = text.front() == '{' && text.back() == '}';
        const bool parentheses = text.front() == '(' && text.back() == ')';
        if (!braces && !parentheses) return kUnrecognisedMessage;
        text = text.substr(1, 36);
    } else if (text.size() != 36) {
        return kUnrecognisedMessage;
    }
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return kDashMessage;
    char digits[32];
    std::size_t n = 0;
    for (char c : text) {
        if (c == '-') continue;
        if (n == 32) return kDashMessage;
        digits[n++] = c;
    }
    if (n != 32) return kDashMessage;
    return ParseDigits(std::string_view(digits, 32), bytes);
}

// The eight lower-case hex digits of four bytes (the first byte's digits first), worked out
// eight at a time: each nibble spread to a byte of its own, then turned into its digit.
inline void PutHex4(const uint8_t* bytes, char* out) {
    uint64_t x = (uint64_t{bytes[0]} << 24) | (uint64_t{bytes[1]} << 16) | (uint64_t{bytes[2]} << 8) | bytes[3];
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
    x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
    // Nibbles from 10 take 'a' - '0' - 10 more than '0' + nibble.
    x += 0x3030303030303030ull + (((x + 0x0606060606060606ull) >> 4) & 0x0101010101010101ull) * ('a' - '0' - 10);
    // The first digit is the most significant byte of x: it goes first in the text.
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(x >> (56 - 8 * i));
}

// The 'D' form of text-order bytes: 8-4-4-4-12 digits.
void WriteD(const std::array<uint8_t, 16>& bytes, char* out) {
    char middle[16];
    PutHex4(bytes.data(), out);
    PutHex4(bytes.data() + 4, middle);
    PutHex4(bytes.data() + 8, middle + 8);
    PutHex4(bytes.data() + 12, out + 28);
    out[8] = '-';
    std::memcpy(out + 9, middle, 4);
    out[13] = '-';
    std::memcpy(out + 14, middle + 4, 4);
    out[18] = '-';
    std::memcpy(out + 19, middle + 8, 4);
    out[23] = '-';
    std::memcpy(out + 24, middle + 12, 4);
}

// Reverses the first three groups between text order and the 16-byte form (its own inverse).
std::array<uint8_t, 16> SwapGroups(const std::array<uint8_t, 16>& b) {
    return {b[3], b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]};
}

}  // namespace

Guid Guid::NewGuid() {
    Guid guid;
    FillRandomBytes(guid.m_bytes.data(), guid.m_bytes.size());
    guid.m_bytes[6] = static_cast<uint8_t>((guid.m_bytes[6] & 0x0F) | 0x40);  // version 4
    guid.m_bytes[8] = static_cast<uint8_t>((guid.m_bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return guid;
}

Guid Guid::Parse(std::string_view text) {
    Guid guid;
    const std::string_view error = ParseInto(text, guid.m_bytes);
    if (!error.empty()) throw FormatException(std::string(error));
    return guid;
}

std::optional<Guid> Guid::TryParse(std::string_view text) {
    Guid guid;
    if (!ParseInto(text, guid.m_bytes).empty()) return std::nullopt;
    return guid;
}

Guid Guid::FromByteArray(std::span<const uint8_t> bytes) {
    if (bytes.size() != 16) throw ArgumentException("Byte array for Guid must be exactly 16 bytes long.", "b");
    std::array<uint8_t, 16> raw;
    std::memcpy(raw.data(), bytes.data(), 16);
    Guid guid;
    guid.m_bytes = SwapGroups(raw);
    return guid;
}

std::array<uint8_t, 16> Guid::ToByteArray() const { return SwapGroups(m_bytes); }

std::string Guid::ToString(char format) const {
    if (std::string_view("DdNnBbPp").find(format) == std::string_view::npos) {
        throw FormatException("Format string can be only \"D\", \"d\", \"N\", \"n\", \"P\", \"p\", \"B\" or \"b\".");
    }
    if (format == 'N' || format == 'n') {
        char text[32];
        for (std::size_t i = 0; i < 16; i += 4) PutHex4(m_bytes.data() + i, text + 2 * i);
        return std::string(text, sizeof text);
    }
    char text[kGuidTextSize + 2];
    WriteD(m_bytes, text + 1);
    if (format == 'D' || format == 'd') return std::string(text + 1, kGuidTextSize);
    const bool braces = format == 'B' || format == 'b';
    text[0] = braces ? '{' : '(';
    text[kGuidTextSize + 1] = braces ? '}' : ')';
    return std::string(text, sizeof text);
}

void Guid::AppendText(std::string& out) const {
    char text[kGuidTextSize];
    WriteD(m_bytes, text);
    out.append(text, sizeof text);
}

void WriteGuidText(const Guid& guid, char* out) { WriteD(SwapGroups(guid.ToByteArray()), out); }

std::size_t Guid::Hash() const {
    uint64_t high;
    uint64_t low;
    std::memcpy(&high, m_bytes.data(), 8);
    std::memcpy(&low, m_bytes.data() + 8, 8);
    // Mixes both halves so that identifiers differing in either half spread well.
    uint64_t h = high * 0x9E3779B97F4A7C15ull ^ (low + 0x632BE59BD9B4E019ull + (high << 6) + (high >> 2));
    h ^= h >> 31;
    return static_cast<std::size_t>(h);
}

}  // namespace base
