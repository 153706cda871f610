#pragma once
// URL parameters and hosts: the campaign and web links the client opens or checks.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune::UrlUtils {

// Form encoding of the UTF-8 bytes: letters, digits and "-_.~" stay, a blank becomes "+",
// everything else "%XX".
std::string UrlEncode(std::string_view text);

// Appends name=value to the query, before any fragment; unchanged when the query already
// has the parameter (ignoring case) or when the URL or name is empty.
std::string AppendParameterToUrl(std::string_view url, std::string_view paramName,
                                 std::optional<std::string_view> paramValue);
// Replaces every "[name_value]" (ignoring case) with the encoded value.
std::string ReplacePlaceholderInUrl(std::string_view url, std::string_view paramName,
                                    std::optional<std::string_view> paramValue);
// The lower-case host of an http or https link ("//" and "www." forms are completed first).
bool TryExtractWebHost(std::string_view url, std::optional<std::string>& host);
// Equal ignoring case, or a subdomain of the expected host.
bool HostMatches(std::string_view uriHost, std::string_view expectedHost);
bool HostMatchesAny(std::string_view uriHost, const std::vector<std::string>& expectedHosts);

}  // namespace pitlune::UrlUtils
