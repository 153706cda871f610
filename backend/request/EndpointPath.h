#pragma once
// Backend paths: a path relative to the host prefix, never with a host or a leading slash. The
// two types name the verb the server expects; the request builder starts a POST path with an
// empty body and a GET path with none, and the REST client sends a request with a body as POST.

#include <string>
#include <string_view>
#include <utility>

namespace pitlune {

template <class Tag>
class EndpointPath {
public:
    EndpointPath() = default;
    EndpointPath(std::string url) : m_url(std::move(url)) {}  // NOLINT: paths convert from text
    EndpointPath(const char* url) : m_url(url) {}             // NOLINT
    operator const std::string&() const { return m_url; }     // NOLINT: and back to text
    const std::string& Url() const { return m_url; }
    friend bool operator==(const EndpointPath&, const EndpointPath&) = default;

private:
    std::string m_url;
};

using PostEndpoint = EndpointPath<struct PostTag>;
using GetEndpoint = EndpointPath<struct GetTag>;

// Percent-encodes one value so that it fills exactly one path segment: every byte outside
// A-Z, a-z, 0-9 and "-._~" becomes "%" and two upper-case hex digits (so "/", "?" and "%"
// in a player's region or id cannot reach another path or the query); a value of "." or ".."
// is encoded whole ("%2E", "%2E%2E"), so it is never a dot segment.
std::string EncodePathSegment(std::string_view value);

// Fills "{0}", "{1}", ... of the path with the values, each encoded as one path segment.
template <class Tag, class... Values>
EndpointPath<Tag> FormatPath(const EndpointPath<Tag>& path, const Values&... values);

namespace endpoint_detail {
std::string FillPlaceholders(std::string_view pattern, const std::string* values, size_t count);
inline std::string AsText(const std::string& v) { return v; }
inline std::string AsText(std::string_view v) { return std::string(v); }
inline std::string AsText(const char* v) { return v; }
template <class T>
std::string AsText(const T& v) requires requires { std::to_string(v); } { return std::to_string(v); }
template <class T>
std::string AsText(const T& v) requires requires { v.ToString(); } { return v.ToString(); }
}  // namespace endpoint_detail

template <class Tag, class... Values>
EndpointPath<Tag> FormatPath(const EndpointPath<Tag>& path, const Values&... values) {
    const std::string texts[] = {EncodePathSegment(endpoint_detail::AsText(values))..., std::string()};
    return EndpointPath<Tag>(endpoint_detail::FillPlaceholders(path.Url(), texts, sizeof...(Values)));
}

}  // namespace pitlune
