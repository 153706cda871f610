#pragma once
// The deepest nesting of arrays and objects taken from JSON that comes from outside (the
// backend's replies, stored files, remote settings). Readers refuse deeper text as malformed,
// so nothing that reads, copies or writes such a value back out recurses past it.

#include <cstddef>
#include <string_view>

namespace base {

inline constexpr std::size_t kJsonMaxDepth = 256;

// True when the text opens more than `limit` arrays and objects inside one another. Brackets
// inside strings do not count. Text with no more than `limit` opening brackets at all is
// answered at once, without following strings.
bool JsonNestsDeeper(std::string_view text, std::size_t limit = kJsonMaxDepth);

}  // namespace base
