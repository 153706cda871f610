#pragma once
// A deep link given to the program as a URL: the app's own scheme ("pitlune://host/path?query")
// or the club share link's HTTPS address on the attribution service's link domain. Only the
// query is read, as the payload's key-value texts (percent-decoded, "+" as a blank); the host
// and path select nothing. Anything else is refused with a reason, before it reaches the
// processor: another scheme ("file:", "http:", "javascript:", ...), an HTTPS link to another host,
// a path with dots, backslashes or escapes, control characters, a broken escape, a key given
// twice, an over-long link.

#include "features/home/deeplinks/DeepLinkProcessor.h"

#include <optional>
#include <string>
#include <string_view>

namespace pitlune::deeplinks {

inline constexpr size_t k_maxDeepLinkUrlLength = 2048;

// `error` says why a link was refused (empty on success).
std::optional<DeepLinkData> ParseDeepLinkUrl(std::string_view url, const ClubShareSettings& share, std::string& error);

}  // namespace pitlune::deeplinks
