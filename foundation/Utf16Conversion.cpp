/*
 * Converts text between UTF-8 and UTF-16 in one pass each way, leaving UTF-8 itself to the base
 * helpers and working out surrogate pairs here.
 */
#include "foundation/Utf16Conversion.h"

#include "base/Utf16.h"

namespace pitlune {

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t codePoint = base::DecodeUtf8(text, pos);
        if (codePoint < 0x10000) {
            out += static_cast<char16_t>(codePoint);
        } else {
            // U+1F600 leaves 0xF600 here: its upper bits 0x3D give 0xD83D and its low ten bits
            // 0x200 give 0xDE00.
            codePoint -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
            out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        // The length test must precede the look at the next unit.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        base::AppendUtf8(out, unit);
    }
    return out;
}

}  // namespace pitlune
