/*
 * Turns bytes into Base64 text and back. Encode takes three bytes at a time, while Decode feeds
 * six bits per character into an accumulator and emits a byte whenever eight are there.
 * DecodeStrict only adds checks in front of Decode.
 */
#include "foundation/utilities/Base64.h"

#include <array>

namespace pitlune::Base64 {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int ValueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

}  // namespace

std::string Encode(std::span<const uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        // Absent bytes count as zero bits, and '=' replaces their characters: "Ma" becomes "TWE=".
        const uint32_t n = static_cast<uint32_t>(bytes[i]) << 16 | (left > 1 ? static_cast<uint32_t>(bytes[i + 1]) << 8 : 0u) |
                           (left > 2 ? static_cast<uint32_t>(bytes[i + 2]) : 0u);
        out += kAlphabet[n >> 18 & 63];
        out += kAlphabet[n >> 12 & 63];
        out += left > 1 ? kAlphabet[n >> 6 & 63] : '=';
        out += left > 2 ? kAlphabet[n & 63] : '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> Decode(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == '=') --end;
    if (text.size() - end > 2) return std::nullopt;
    const std::string_view body = text.substr(0, end);
    // A single left-over character carries six bits, too few for a byte.
    if (body.size() % 4 == 1) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(body.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    for (const char c : body) {
        const int v = ValueOf(c);
        if (v < 0) return std::nullopt;
        // Old bits may shift out at the top, as at most twelve are still needed. For "TWE", 19 and
        // 22 give 1238, and 1238 >> 4 is 77, 'M'.
        acc = acc << 6 | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits & 0xFF));
        }
    }
    return out;
}

std::optional<std::vector<uint8_t>> DecodeStrict(std::string_view text) {
    // Together with Decode's own checks this makes the padding exact: "TQ" is refused here, though
    // Decode reads it as one byte.
    if (text.size() % 4 != 0) return std::nullopt;
    if (text.find_first_of("-_") != std::string_view::npos) return std::nullopt;
    return Decode(text);
}

}  // namespace pitlune::Base64
