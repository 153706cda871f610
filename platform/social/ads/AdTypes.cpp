/*
 * Turns the ads enums and error reports into text and holds the fixed list of ad data-processing
 * services. The name functions return views of string literals, which stay valid for the whole
 * run, and give "Unknown" for a value outside the enum.
 */
#include "platform/social/ads/AdTypes.h"

#include <algorithm>
#include <array>

namespace pitlune::ads {

namespace {
// These strings are matched exactly and their order is what GetDPSNames returns.
constexpr std::array<std::string_view, 9> k_dpsNames = {
    "AppLovin", "FacebookAudienceNetwork", "HyprMX", "ironSource", "Mintegral", "KilnAds", "GoogleAds", "SuperSonic", "Fyber"};
}

std::string_view AdTypeName(AdType type) {
    switch (type) {
        case AdType::k_none: return "k_none";
        case AdType::k_rewardedVideo: return "k_rewardedVideo";
        case AdType::k_interstitial: return "k_interstitial";
        case AdType::k_banner: return "k_banner";
        case AdType::k_offerWall: return "k_offerWall";
    }
    return "Unknown";
}

// The values jump from 0 to 10001, so a switch maps them instead of a table index.
std::string_view ShowAdResultName(ShowAdResult result) {
    switch (result) {
        case ShowAdResult::Success: return "Success";
        case ShowAdResult::ZoneNotSpecified: return "ZoneNotSpecified";
        case ShowAdResult::NoCachedAd: return "NoCachedAd";
        case ShowAdResult::ZoneNotCorrect: return "ZoneNotCorrect";
        case ShowAdResult::ZoneNotHandled: return "ZoneNotHandled";
        case ShowAdResult::UnHandledAdType: return "UnHandledAdType";
        case ShowAdResult::AdProviderError: return "AdProviderError";
        case ShowAdResult::UnknownAdUnit: return "UnknownAdUnit";
        case ShowAdResult::AdPlaybackInProgress: return "AdPlaybackInProgress";
    }
    return "Unknown";
}

std::string_view ConsentTypeName(ConsentTypes type) {
    // Indexed by the enum's number, so the order must follow ConsentTypes: 4 gives "DMA". A new
    // type needs its name at the same position.
    static constexpr std::array<std::string_view, 10> names = {
        "GDPR", "AgeRestricted", "COPPA", "CCPA", "DMA", "TCF", "PIPA", "Global", "FullPrivacy", "NoTracking"};
    // A negative value becomes a huge unsigned index, so the single upper check catches it too.
    const auto index = static_cast<std::size_t>(type);
    return index < names.size() ? names[index] : "Unknown";
}

std::string ErrorDescription::ToString() const {
    return "Error Code " + std::to_string(ErrorCode) + "\n" + "Error Name " + ErrorName + "\n" + "Description " + Description +
           "\n" + "NetworkName " + NetworkName + "\n" + "NetworkPlacement " + NetworkPlacement + "\n" + "Placement " + Placement +
           "\n" + "CreativeId " + CreativeId + "\n";
}

std::vector<std::string> GetDPSNames() { return {k_dpsNames.begin(), k_dpsNames.end()}; }

// Case matters: "ironSource" is found, "IronSource" is not.
bool IsAdsDataProcessor(std::string_view name) {
    return std::find(k_dpsNames.begin(), k_dpsNames.end(), name) != k_dpsNames.end();
}

}  // namespace pitlune::ads
