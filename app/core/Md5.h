#pragma once
// MD5 digests as the platform hands them out (the Android identity): 32 lower-case hex digits.

#include <string>
#include <string_view>

namespace pitlune::core {

std::string Md5Hex(std::string_view bytes);

}  // namespace pitlune::core
