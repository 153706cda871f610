#pragma once
// Text is UTF-8 in this code base; the backend's limits, stored files and the localised
// texts count and cut text in UTF-16 code units. These helpers give the same lengths and cuts, and the conversions between
// the two forms.

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Decodes the code point at `pos` and moves `pos` past it. A malformed sequence (a stray
// continuation byte, a truncated or overlong sequence, an encoded surrogate, a value above
// U+10FFFF) gives U+FFFD and moves past its longest valid prefix, at least one byte, so
// each malformed piece stands for exactly one replacement character.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of a code point; surrogates and values above U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// The number of UTF-16 code units of the text: one per code point below U+10000, two
// (a surrogate pair) above. Each malformed piece counts as the one U+FFFD it decodes to.
std::size_t Utf16Length(std::string_view utf8);

// The longest prefix of the text that fits in maxUnits UTF-16 code units. It never ends
// inside a UTF-8 sequence or between the two halves of a surrogate pair.
std::string_view TruncateToUtf16Length(std::string_view utf8, std::size_t maxUnits);

// Conversions; malformed UTF-8 and unpaired surrogates become U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

}  // namespace base
