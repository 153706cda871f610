/*
 * Edits the parameters of links and works out which host a link points to. Inserted values go
 * through UrlEncode, while names are looked up in a lower-case copy and the output is cut from the
 * original text, so its own case survives. TryExtractWebHost yields the host that HostMatches can
 * then compare with an expected one. No state is kept between calls.
 */
#include "foundation/utilities/UrlUtils.h"

#include <algorithm>

namespace pitlune::UrlUtils {

namespace {

// Changes ASCII letters only, so the result doesn't depend on the locale, UTF-8 bytes pass through
// untouched and the length stays the same.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return a.size() == b.size() && Lowered(a) == Lowered(b); }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Where char is signed, a byte above 127 would be negative and index outside kHex;
        // unsigned, 0xC3 splits into 12 and 3 and gives "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += c;
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::string AppendParameterToUrl(std::string_view url, std::string_view paramName,
                                 std::optional<std::string_view> paramValue) {
    if (url.empty() || paramName.empty()) {
        return std::string(url);
    }
    // The fragment is split off first, so a "?" inside it isn't taken for the query and the new
    // parameter lands in front of it. Without a "#", rest is the whole link.
    const std::size_t hash = url.find('#');
    const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : url.substr(hash);
    const std::string_view rest = url.substr(0, hash);
    const std::size_t query = rest.find('?');
    if (query != std::string_view::npos) {
        const std::string lowered = Lowered(rest);
        const std::string name = Lowered(paramName) + "=";
        // The separator in front and the "=" behind make this a match of whole names: "id" isn't
        // found in "?grid=1".
        if (lowered.find("?" + name) != std::string::npos || lowered.find("&" + name) != std::string::npos) {
            return std::string(url);
        }
    }
    std::string out(rest);
    out += query == std::string_view::npos ? '?' : '&';
    out += UrlEncode(paramName) + "=" + UrlEncode(paramValue.value_or(""));
    out += fragment;
    return out;
}

std::string ReplacePlaceholderInUrl(std::string_view url, std::string_view paramName,
                                    std::optional<std::string_view> paramValue) {
    if (url.empty() || paramName.empty()) {
        return std::string(url);
    }
    // Lowering keeps every byte in its place, so an offset found in the lowered copy can be used
    // to cut the original link.
    const std::string placeholder = Lowered("[" + std::string(paramName) + "_value]");
    const std::string lowered = Lowered(url);
    const std::string value = UrlEncode(paramValue.value_or(""));
    std::string out;
    std::size_t at = 0;
    // The search goes on behind each placeholder in the original text, so an inserted value is
    // never searched itself.
    for (std::size_t found; (found = lowered.find(placeholder, at)) != std::string::npos; at = found + placeholder.size()) {
        out.append(url.substr(at, found - at)).append(value);
    }
    out.append(url.substr(at));
    return out;
}

bool TryExtractWebHost(std::string_view url, std::optional<std::string>& host) {
    // Cleared first, so that every false return leaves the host empty.
    host.reset();
    std::string text(Trim(url));
    if (text.empty()) return false;
    if (text.starts_with("//")) {
        text = "https:" + text;
    } else if (Lowered(text.substr(0, 4)) == "www.") {
        text = "https://" + text;
    }
    const std::size_t colon = text.find("://");
    if (colon == std::string::npos) return false;
    const std::string scheme = Lowered(text.substr(0, colon));
    if (scheme != "http" && scheme != "https") return false;
    std::string_view authority = std::string_view(text).substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // User info goes before the port is looked for, because a colon in "user:word@" would
    // otherwise be taken for the port's.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view name = authority;
    if (name.starts_with('[')) {
        // A bracketed IPv6 host contains colons of its own, so it is cut at the "]" and keeps its
        // brackets.
        const std::size_t close = name.find(']');
        if (close == std::string_view::npos) return false;
        name = name.substr(0, close + 1);
    } else if (const std::size_t port = name.find(':'); port != std::string_view::npos) {
        const std::string_view digits = name.substr(port + 1);
        // An empty port passes too, as all_of is true for no digits: "host:" gives "host".
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
        name = name.substr(0, port);
    }
    const bool valid = !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
        return IsBlank(c) || c == '\\' || c == '<' || c == '>' || c == '"' || c == '%';
    });
    if (!valid) return false;
    host = Lowered(name);
    return true;
}

bool HostMatches(std::string_view uriHost, std::string_view expectedHost) {
    if (uriHost.empty() || expectedHost.empty()) return false;
    if (EqualsIgnoreCase(uriHost, expectedHost)) return true;
    // The leading dot keeps the match on a label boundary: "eu.shop.test" matches "shop.test",
    // "myshop.test" does not.
    const std::string suffix = "." + Lowered(expectedHost);
    return Lowered(uriHost).ends_with(suffix);
}

bool HostMatchesAny(std::string_view uriHost, const std::vector<std::string>& expectedHosts) {
    return std::any_of(expectedHosts.begin(), expectedHosts.end(),
                       [&](const std::string& expected) { return HostMatches(uriHost, expected); });
}

}  // namespace pitlune::UrlUtils
