#pragma once
// Conversions between the code base's UTF-8 text and the UTF-16 code units in which the
// text filter counts positions. Malformed UTF-8 reads as U+FFFD (one unit per malformed
// piece); a lone surrogate unit writes as U+FFFD.

#include <string>
#include <string_view>

namespace pitlune {

std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u16string_view text);

}  // namespace pitlune
