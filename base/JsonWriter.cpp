#include "base/JsonWriter.h"

#include "base/NumberText.h"
#include "base/Utf16.h"

#include <charconv>
#include <cmath>

namespace base::json_detail {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendEscape(std::string& out, char32_t codePoint) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(codePoint >> shift) & 0xF];
}

template <typename Float>
void AppendFloat(std::string& out, Float value) {
    if (!std::isfinite(value)) {
        out += '"';
        out += SpecialValueText(static_cast<double>(value));
        out += '"';
        return;
    }
    const std::string text = ShortestText(value);
    out += text;
    if (text.find_first_of(".E") == std::string::npos) out += ".0";
}

template <typename Int>
void AppendInteger(std::string& out, Int value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

// Escapes quotes, backslashes, control characters and the three line separators that
// some readers treat as line ends (U+0085, U+2028, U+2029); malformed UTF-8 becomes
// U+FFFD so the output is always valid JSON.
void AppendString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Plain characters are copied a run at a time.
        std::size_t run = pos;
        while (run < text.size()) {
            const auto u = static_cast<unsigned char>(text[run]);
            if (u < 0x20 || u >= 0x80 || u == '"' || u == '\\') break;
            ++run;
        }
        out.append(text.data() + pos, run - pos);
        pos = run;
        if (pos == text.size()) break;
        const char c = text[pos];
        if (static_cast<unsigned char>(c) >= 0x80) {
            const char32_t codePoint = DecodeUtf8(text, pos);
            if (codePoint == 0x85 || codePoint == 0x2028 || codePoint == 0x2029) {
                AppendEscape(out, codePoint);
            } else {
                AppendUtf8(out, codePoint);
            }
            continue;
        }
        ++pos;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    AppendEscape(out, static_cast<char32_t>(c));
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void AppendNumber(std::string& out, float value) { AppendFloat(out, value); }
void AppendNumber(std::string& out, double value) { AppendFloat(out, value); }
void AppendNumber(std::string& out, int64_t value) { AppendInteger(out, value); }
void AppendNumber(std::string& out, uint64_t value) { AppendInteger(out, value); }

}  // namespace base::json_detail
