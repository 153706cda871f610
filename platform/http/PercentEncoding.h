#pragma once
// Percent-encoding over UTF-8 bytes: A-Z, a-z, 0-9 and "-._~" stand as they are, every other
// byte becomes "%" and two upper-case hex digits. Used for query pairs and for values that
// must fill exactly one path segment.

#include <string>
#include <string_view>

namespace pitlune::platform {

std::string PercentEncode(std::string_view text);
// Reverses PercentEncode; "+" reads as a blank, a "%" without two hex digits stands as it is.
std::string PercentDecode(std::string_view text);

}  // namespace pitlune::platform
