/*
 * Holds the opt-in form's lookups and text checks: country name to code, host type to submission
 * settings, password to header, and the e-mail test. The functions share no state and call no
 * service. A missing result is returned as an empty optional, which the caller must handle before
 * it sends anything.
 */
#include "features/home/deeplinks/OptInConstants.h"

#include "base/AsciiCase.h"
#include "foundation/utilities/Base64.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <span>

namespace pitlune::optin {
namespace {

// The cast matters because std::isalnum is undefined for negative values, which a plain char can
// hold for bytes above 127.
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool IsLocalChar(char c) {
    return IsAlnum(c) || std::string_view("!#$%&'*+/=?^_`{|}~-").find(c) != std::string_view::npos;
}

bool IsLabel(std::string_view label) {
    // The empty test must come first, since front and back are undefined on an empty view.
    if (label.empty() || !IsAlnum(label.front()) || !IsAlnum(label.back())) return false;
    return std::all_of(label.begin(), label.end(), [](char c) { return IsAlnum(c) || c == '-'; });
}

}  // namespace

std::optional<std::string> GetCountryISOCode(std::string_view countryName) {
    for (size_t i = 0; i < k_countryCount; ++i) {
        std::string_view name(kCountryList[i]);
        // The position found in the name list picks the code, so "N/A" comes back as a normal
        // result and only an unlisted name gives none.
        if (base::EqualsIgnoreAsciiCase(name, countryName))
            return std::string(kCountryISOCodesList[i]);
    }
    return std::nullopt;
}

std::optional<SubmissionEndpoint> EndpointFor(HostType host, const OptInSettings& settings) {
    switch (host) {
        case HostType::Dev:
        case HostType::Dev2026: return settings.dev;
        case HostType::Test:
        case HostType::Test2: return settings.test;
        case HostType::Prod: return settings.prod;
        // Local ends here, as does a number outside the enumeration.
        default: return std::nullopt;
    }
}

std::string AuthorizationHeader(const std::string& password) {
    const std::string credential = "pitlune:" + password;
    return "Basic " + pitlune::Base64::Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(credential.data()), credential.size()));
}

bool IsValidEmail(std::string_view text) {
    const size_t at = text.find('@');
    // Splits at the first '@'. A second one lands in the domain, where no label accepts it.
    if (at == std::string_view::npos) return false;
    // Local part: runs joined by single dots.
    std::string_view local = text.substr(0, at);
    size_t start = 0;
    while (true) {
        size_t dot = local.find('.', start);
        std::string_view run = local.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // An empty run means a dot at either end or two in a row, so ".a", "a." and "a..b" all
        // fail.
        if (run.empty() || !std::all_of(run.begin(), run.end(), IsLocalChar)) return false;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // Domain: at least two labels.
    std::string_view domain = text.substr(at + 1);
    size_t labels = 0;
    start = 0;
    while (true) {
        size_t dot = domain.find('.', start);
        if (!IsLabel(domain.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start))) return false;
        ++labels;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return labels >= 2;
}

}  // namespace pitlune::optin
