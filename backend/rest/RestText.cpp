#include "backend/rest/RestText.h"

#include "foundation/utilities/Base64.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace pitlune::rest {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator, bool dropEmpty) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        std::string_view part = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (!dropEmpty || !part.empty()) parts.push_back(part);
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return parts;
}

bool IsNonceChar(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '/' || c == '-'; }

// A token segment comes in the URL alphabet without padding; foundation's reader takes both.
std::optional<std::string> DecodeBase64(std::string_view segment) {
    const auto bytes = Base64::Decode(segment);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace

std::optional<std::string> FindSessionNonce(std::string_view text) {
    static constexpr std::string_view key = "\"nextSessionNonce\":\"";
    size_t from = 0;
    while (true) {
        const size_t at = text.find(key, from);
        if (at == std::string_view::npos) return std::nullopt;
        const size_t begin = at + key.size();
        size_t end = begin;
        while (end < text.size() && IsNonceChar(text[end])) ++end;
        if (end > begin && end < text.size() && text[end] == '"') return std::string(text.substr(begin, end - begin));
        from = at + 1;
    }
}

bool IsUtf8Text(std::string_view bytes) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = at + bytes.size();
    while (at < end) {
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // The length of the sequence and the range of its second byte (which rules out the
        // overlong forms, the surrogates and what lies past U+10FFFF).
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (static_cast<size_t>(end - at) < length) return false;
        if (at[1] < low || at[1] > high) return false;
        for (size_t i = 2; i < length; ++i) {
            if (at[i] < 0x80 || at[i] > 0xBF) return false;
        }
        at += length;
    }
    return true;
}

bool HeadersAreText(const std::vector<std::pair<std::string, std::string>>& headers) {
    for (size_t i = 0; i < headers.size(); ++i) {
        const auto& [name, value] = headers[i];
        if (!IsUtf8Text(name)) return false;
        // A text value passes; one that is not passes only when a later header of its name replaces it.
        if (IsUtf8Text(value)) continue;
        const bool replaced = std::any_of(headers.begin() + static_cast<std::ptrdiff_t>(i) + 1, headers.end(),
                                          [&](const auto& later) { return later.first == name; });
        if (!replaced) return false;
    }
    return true;
}

int32_t ParseStatusCode(std::string_view line, std::string_view url, const std::function<void(const std::string&)>& error) {
    // The code is the second of at least three fields split at each space; found in place (every
    // reply's status line is read on the game's frame).
    const size_t first = line.find(' ');
    const size_t second = first == std::string_view::npos ? std::string_view::npos : line.find(' ', first + 1);
    if (second == std::string_view::npos) {
        if (error) error("Invalid response status: " + std::string(line) + ". Url: " + std::string(url));
        return 0;
    }
    int32_t code = 0;
    const std::string_view field = line.substr(first + 1, second - first - 1);
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), code);
    if (field.empty() || ec != std::errc() || end != field.data() + field.size()) {
        if (error) error("Invalid response code: " + std::string(field) + ". Url: " + std::string(url));
        return 0;
    }
    return code;
}

std::optional<Payload> DecodeTokenClaims(std::string_view token, const std::function<void(const std::string&)>& error) {
    const auto parts = Split(token, '.', true);
    if (parts.size() != 3) {
        if (error) {
            error("Invalid token! Incorrect number of parts detected: " + std::to_string(parts.size()) + " - expected 3");
        }
        return std::nullopt;
    }
    const auto bytes = DecodeBase64(parts[1]);
    if (!bytes) return std::nullopt;
    return DecodePayloadObject(*bytes);
}

namespace {

constexpr std::string_view kSecretKeys[] = {"Authorization", "accessToken", "registrationToken",
                                            "loginToken",    "socialAccessToken", "key"};

}  // namespace

bool IsSecretKey(std::string_view key) {
    return std::find(std::begin(kSecretKeys), std::end(kSecretKeys), key) != std::end(kSecretKeys);
}

namespace {

// The index of the quote that closes a string whose text starts at `from`, a backslash taking
// the byte after it; text.size() or more when the string is not closed. Logged replies run to
// megabytes, so the scan goes from quote to quote rather than byte by byte.
size_t ClosingQuote(std::string_view text, size_t from) {
    while (from < text.size()) {
        const size_t quote = text.find('"', from);
        const size_t stop = quote == std::string_view::npos ? text.size() : quote;
        const size_t backslash = text.substr(from, stop - from).find('\\');
        if (backslash == std::string_view::npos) return stop;
        from += backslash + 2;
    }
    return from;
}

// Whether any secret key's name could close a quoted string in the text: a key is masked only
// where its name is followed by its closing quote, so a text without any such ending (nearly
// every logged reply) is its own masked form.
bool MayHoldSecretKey(std::string_view text) {
    // Each name with its closing quote, searched for with skips.
    using Searcher = std::boyer_moore_horspool_searcher<const char*>;
    static const std::vector<std::string> needles = [] {
        std::vector<std::string> made;
        for (const std::string_view key : kSecretKeys) made.push_back(std::string(key) + '"');
        return made;
    }();
    static const std::vector<Searcher> searchers = [] {
        std::vector<Searcher> made;
        for (const std::string& needle : needles) made.emplace_back(needle.data(), needle.data() + needle.size());
        return made;
    }();
    const char* const end = text.data() + text.size();
    for (const Searcher& searcher : searchers) {
        if (searcher(text.data(), end).first != end) return true;
    }
    return false;
}

}  // namespace

std::string MaskSecrets(std::string_view text, std::string_view mask) {
    if (!MayHoldSecretKey(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t quote = text.find('"', i);
        if (quote == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, quote - i));
        i = quote;
        // A quoted string: copy it, then see whether it is a secret key followed by a value.
        const size_t end = ClosingQuote(text, i + 1);
        if (end >= text.size()) {
            out.append(text.substr(i));
            break;
        }
        const std::string_view word = text.substr(i + 1, end - i - 1);
        out.append(text.substr(i, end - i + 1));
        i = end + 1;
        if (!IsSecretKey(word)) continue;
        size_t colon = i;
        while (colon < text.size() && (text[colon] == ' ' || text[colon] == '\t')) ++colon;
        if (colon >= text.size() || text[colon] != ':') continue;
        size_t value = colon + 1;
        while (value < text.size() && (text[value] == ' ' || text[value] == '\t')) ++value;
        if (value >= text.size() || text[value] != '"') continue;
        const size_t valueEnd = ClosingQuote(text, value + 1);
        out.append(text.substr(i, value - i));
        out += '"';
        out.append(mask);
        out += '"';
        i = std::min(valueEnd + 1, text.size());
    }
    return out;
}

std::string SafeAppVersion(std::string_view bundleVersion) {
    const auto parts = Split(bundleVersion, '.', true);
    if (parts.size() < 2) {
        throw std::invalid_argument(
            "Invalid App Version set! QuarnCore.GetBundleVersion() is expected to return at least a two-part "
            "identifier (eg Major.Minor)");
    }
    return std::string(parts[0]) + "." + std::string(parts[1]) + ".00";
}

int32_t WholeHours(int32_t offsetMinutes) { return offsetMinutes / 60; }

int32_t LocalStandardOffsetMinutes() {
    // Standard time is the smaller of the offsets in January and July (daylight saving adds).
    const std::time_t now = std::time(nullptr);
    std::tm probe{};
    localtime_r(&now, &probe);
    long smallest = 0;
    bool first = true;
    for (int month : {0, 6}) {
        std::tm at{};
        at.tm_year = probe.tm_year;
        at.tm_mon = month;
        at.tm_mday = 1;
        at.tm_hour = 12;
        at.tm_isdst = -1;
        const std::time_t t = std::mktime(&at);
        std::tm local{};
        localtime_r(&t, &local);
        if (first || local.tm_gmtoff < smallest) smallest = local.tm_gmtoff;
        first = false;
    }
    return static_cast<int32_t>(smallest / 60);
}

}  // namespace pitlune::rest
