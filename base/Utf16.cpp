/*
 * Measures, cuts and converts text between UTF-8 and UTF-16 one code point at a time. The
 * functions that read UTF-8 share one decoder, so they agree on how malformed bytes count, and
 * since it moves forward on every call their loops end. One encoder serves the way back.
 */
#include "base/Utf16.h"

namespace base {

// The position must lie inside the text, as the lead byte is read without a bounds check.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    // Plain char may be signed, which would break the range comparisons below.
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // The number of continuation bytes and the range allowed for the first of them, which
    // rules out overlong forms, surrogates and values beyond U+10FFFF.
    int need = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        ++pos;
        return kReplacementCharacter;
    }
    // Keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 continuation bytes. For C3 A9
    // that is 3, then (3 << 6) | 0x29 = U+00E9.
    char32_t codePoint = lead & (0x3F >> need);
    std::size_t at = pos + 1;
    for (int i = 0; i < need; ++i, ++at) {
        if (at >= text.size() || byteAt(at) < low || byteAt(at) > high) {
            // The offending byte is left for the next call: E2 82 41 gives one U+FFFD and then
            // "A".
            pos = at;
            return kReplacementCharacter;
        }
        codePoint = (codePoint << 6) | (byteAt(at) & 0x3F);
        // The narrowed range holds for the first continuation byte only.
        low = 0x80;
        high = 0xBF;
    }
    pos = at;
    return codePoint;
}

void AppendUtf8(std::string& out, char32_t codePoint) {
    // Replaced before the length is chosen, so the replacement is written in its own three bytes.
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) codePoint = kReplacementCharacter;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

namespace {
std::size_t UnitsOf(char32_t codePoint) { return codePoint >= 0x10000 ? 2 : 1; }
}  // namespace

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // ASCII shortcut; the decoder would give the same count.
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            ++pos;
            ++units;
            continue;
        }
        units += UnitsOf(DecodeUtf8(utf8, pos));
    }
    return units;
}

std::string_view TruncateToUtf16Length(std::string_view utf8, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Decodes on a copy, so that pos still ends the last code point that fits when the loop
        // breaks. With a limit of 2, "a" followed by U+1F600 needs 1 + 2 units and is cut to "a".
        std::size_t next = pos;
        const std::size_t need = UnitsOf(DecodeUtf8(utf8, next));
        if (units + need > maxUnits) break;
        units += need;
        pos = next;
    }
    return utf8.substr(0, pos);
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input, as no code unit comes from less than one byte.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t codePoint = DecodeUtf8(utf8, pos);
        if (codePoint >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper and lower ten bits give D83D and DE00.
            const char32_t v = codePoint - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(codePoint);
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char32_t unit = utf16[i];
        // A high surrogate is joined only with a low one right after it, and then both units are
        // consumed.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(out, unit);  // a lone surrogate becomes U+FFFD
        }
    }
    return out;
}

}  // namespace base
