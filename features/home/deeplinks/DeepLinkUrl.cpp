/*
 * Checks a URL step by step and returns its query as key-value texts, or a reason for refusing it.
 * ParseDeepLinkUrl first limits the length and the raw characters, then the scheme, then splits
 * off fragment, query, host and path and tests each before it decodes a pair. Decoding comes last,
 * so an escaped character cannot change where the URL is split. The first failed test ends the
 * work, and no partly filled data is returned.
 */
#include "features/home/deeplinks/DeepLinkUrl.h"

#include "base/AsciiCase.h"

#include <algorithm>
#include <cctype>

namespace pitlune::deeplinks {
namespace {

constexpr std::string_view kAppScheme = "pitlune://";
constexpr std::string_view kShareScheme = "https://";

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return base::StartsWithIgnoreAsciiCase(text, prefix);
}

// Equal lengths plus a matching prefix make the two texts equal, so a host that merely begins with
// the domain does not pass.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithIgnoringCase(a, b); }

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// Host: letters, digits, '-' and '.'; path: segments of letters, digits, '-' and '_'.
bool IsHost(std::string_view host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.';
    });
}
bool IsPath(std::string_view path) {
    return std::all_of(path.begin(), path.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '/';
    });
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else {
            // Two characters must follow the percent sign: "%4" at the end of the text is refused,
            // while "%41" just fits and gives "A".
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // The digits of "%2F" are 2 and 15, giving 2 * 16 + 15 = 47, a slash.
            const auto byte = static_cast<unsigned char>(high * 16 + low);
            // The scan of the raw URL saw only the escape, so a line break written as "%0A" has to
            // be caught here. An escaped blank, "%20", is allowed.
            if (IsControl(byte)) return std::nullopt;
            out += static_cast<char>(byte);
            i += 2;
        }
    }
    return out;
}

// Lets each failed test set the reason and return no data in one statement.
std::optional<DeepLinkData> Refuse(std::string& error, std::string reason) {
    error = std::move(reason);
    return std::nullopt;
}

}  // namespace

std::optional<DeepLinkData> ParseDeepLinkUrl(std::string_view url, const ClubShareSettings& share, std::string& error) {
    error.clear();
    if (url.size() > k_maxDeepLinkUrlLength) return Refuse(error, "the link is longer than 2048 characters");
    if (std::any_of(url.begin(), url.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)) || c == ' '; }))
        return Refuse(error, "the link holds blanks or control characters");
    std::string_view rest;
    const bool app = StartsWithIgnoringCase(url, kAppScheme);
    if (app) {
        rest = url.substr(kAppScheme.size());
    } else if (StartsWithIgnoringCase(url, kShareScheme)) {
        rest = url.substr(kShareScheme.size());
    } else {
        return Refuse(error, "only pitlune:// links and the share link's https address are followed");
    }
    // The fragment goes first, so a question mark behind '#' does not start a query. Without a
    // '#', find gives npos and the whole text is kept.
    rest = rest.substr(0, rest.find('#'));
    const size_t queryAt = rest.find('?');
    const std::string_view address = rest.substr(0, queryAt);
    const std::string_view query = queryAt == std::string_view::npos ? std::string_view() : rest.substr(queryAt + 1);
    // In "home/shop" the host is "home" and the path "/shop". Without a slash the host is the
    // whole address and the path is empty.
    const std::string_view host = address.substr(0, address.find('/'));
    const std::string_view path = address.substr(host.size());
    // An empty link domain refuses every https link. A port or a user name remains part of the
    // host text, so it breaks the match too.
    if (!app && (share.linkDomain.empty() || !EqualsIgnoringCase(host, share.linkDomain)))
        return Refuse(error, "an https link must be on the share link's domain");
    if ((!host.empty() && !IsHost(host)) || (!app && host.empty())) return Refuse(error, "the link's host is not a name");
    if (!IsPath(path)) return Refuse(error, "the link's path may hold only letters, digits, '-', '_' and '/'");
    DeepLinkData data;
    // For "a=1&b=2", of length 7, start goes 0, 4, 8, and 8 ends the loop. An empty query skips it
    // altogether.
    for (size_t start = 0; start <= query.size() && !query.empty();) {
        const size_t end = std::min(query.find('&', start), query.size());
        const std::string_view pair = query.substr(start, end - start);
        start = end + 1;
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        const auto key = Decode(pair.substr(0, eq));
        // The pair is split at the first '=', so "a=b=c" gives the value "b=c", and a key without
        // '=' gets an empty value.
        const auto value = Decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
        if (!key || !value) return Refuse(error, "the link's query holds a broken or control escape");
        if (key->empty()) return Refuse(error, "the link's query holds an empty key");
        // Keys are compared after decoding, so "a" and "%61" count as the same key.
        if (!data.emplace(*key, *value).second) return Refuse(error, "the link's query names '" + *key + "' twice");
    }
    return data;
}

}  // namespace pitlune::deeplinks
