/*
 * Checks links by refusing at the first rule that fails: the parser answers with the decoded code
 * or nothing, the other check with yes or no. Neither keeps state or logs, so the caller learns
 * that a link was refused but not why.
 */
#include "features/store/webstore/WebStoreLinks.h"

namespace pitlune::store {

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsChallengeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}
}  // namespace

std::optional<std::string> ParseWebStoreChallenge(std::string_view url, std::string_view identifier,
                                                  std::string_view separator) {
    // An empty identifier or separator would match at the start of every link.
    if (identifier.empty() || separator.empty()) return std::nullopt;
    if (url.substr(0, identifier.size()) != identifier) return std::nullopt;
    std::string_view rest = url.substr(identifier.size());
    if (rest.substr(0, separator.size()) != separator) return std::nullopt;
    const std::string_view encoded = rest.substr(separator.size());
    // One character takes at most three bytes when encoded, so more than 128 * 3 = 384 bytes
    // cannot give an allowed length; this bounds the loop early.
    if (encoded.empty() || encoded.size() > kMaxChallengeLength * 3) return std::nullopt;
    if (encoded.find(separator) != std::string_view::npos) return std::nullopt;
    std::string challenge;
    for (size_t i = 0; i < encoded.size(); ++i) {
        char c = encoded[i];
        if (c == '%') {
            // Both digits must be present: "%41" has size 3 and passes at i = 0, "%4" has size 2
            // and is refused.
            if (i + 2 >= encoded.size()) return std::nullopt;
            const int high = HexValue(encoded[i + 1]);
            const int low = HexValue(encoded[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // "%41" gives 4 * 16 + 1 = 65, the letter "A".
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        // Decoded once: a "%" that decoding produced is not decoded again, and is refused.
        if (!IsChallengeChar(c)) return std::nullopt;
        challenge += c;
        if (challenge.size() > kMaxChallengeLength) return std::nullopt;
    }
    return challenge;
}

bool IsSafePreAuthUrl(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) return false;
    }
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    const std::string_view host = url.substr(scheme.size(), url.find_first_of("/?#", scheme.size()) - scheme.size());
    return !host.empty() && host.front() != '@' && host.front() != ':';
}

}  // namespace pitlune::store
