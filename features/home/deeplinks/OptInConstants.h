#pragma once
// The opt-in popup's fixed lists and the submission service's settings per backend host type.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pitlune::optin {

inline constexpr size_t k_countryCount = 218;
extern const std::array<const char*, k_countryCount> kCountryList;
extern const std::array<const char*, k_countryCount> kCountryISOCodesList;
// The favourite-team choices: values of the simulation's team enumeration, in display order.
inline constexpr std::array<int32_t, 10> kConstructorList{2, 3, 7, 4, 10, 11, 5, 6, 8, 9};

// The code of the first country named so (ignoring case), or none.
std::optional<std::string> GetCountryISOCode(std::string_view countryName);

// The backend's host types (the login manager's HostType).
enum class HostType : int32_t { Dev = 0, Test = 1, Prod = 2, Local = 3, Dev2026 = 4, Test2 = 5 };

// One environment's submission service: the endpoint, the Basic password and the API key.
// Deployment settings; never logged.
struct SubmissionEndpoint {
    std::string url, password, apiKey;
};
struct OptInSettings {
    SubmissionEndpoint dev, test, prod;
};

// The environment's settings; none for a host type with no submission service (nothing is
// then sent anywhere).
std::optional<SubmissionEndpoint> EndpointFor(HostType host, const OptInSettings& settings);
// "Basic " + Base64("pitlune:" + password).
std::string AuthorizationHeader(const std::string& password);

// The e-mail pattern as a linear matcher (whole input, ignoring case): dot-joined runs of
// local characters, "@", then dot-joined labels (letter or digit at both ends, hyphens
// inside) with at least one dot.
bool IsValidEmail(std::string_view text);

}  // namespace pitlune::optin
