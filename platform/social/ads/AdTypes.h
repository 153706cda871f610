#pragma once
// The ads facade's value types: ad types, show results, zones, units, the configuration a
// strategy starts from, error and revenue reports, and the privacy consent types the consent
// layer hands the facade. The numbers are stored (the save's personalised-ads option) and
// logged, so they stay as they are.

#include "platform/social/ISocialServices.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune::ads {

enum class AdType : int32_t { k_none = 0, k_rewardedVideo = 1, k_interstitial = 2, k_banner = 3, k_offerWall = 4 };

using GDPRConsent = IQuarnAds::GDPRConsent;

enum class ShowAdResult : int32_t {
    Success = 0,
    ZoneNotSpecified = 10001,
    NoCachedAd = 10002,
    ZoneNotCorrect = 10003,
    ZoneNotHandled = 10004,
    UnHandledAdType = 10005,
    AdProviderError = 10006,
    UnknownAdUnit = 10007,
    AdPlaybackInProgress = 10008,
};

// The consent layer's per-service consent types.
enum class ConsentTypes : int32_t {
    GDPR = 0, AgeRestricted = 1, COPPA = 2, CCPA = 3, DMA = 4, TCF = 5, PIPA = 6, Global = 7, FullPrivacy = 8, NoTracking = 9,
};

std::string_view AdTypeName(AdType type);
std::string_view ShowAdResultName(ShowAdResult result);
std::string_view ConsentTypeName(ConsentTypes type);

struct AdZone {
    std::string m_name;
    AdType m_adType = AdType::k_none;
    std::string m_placementName;
    std::string m_rewardMessage;
    std::string m_rewardCurrency;
    std::string m_rewardConfirm;
    std::string m_unitId;

    bool IsValid() const { return !m_name.empty() && !m_placementName.empty() && m_adType != AdType::k_none; }
};

struct AdUnit {
    std::string UnitId;
    AdType Type = AdType::k_none;
};

struct Configuration {
    std::string ApiKey;
    std::string ApiSecret;
    std::vector<AdZone> AdZones;
    std::vector<AdUnit> AdUnits;
    bool PreloadInterstitial = true;
    bool VerboseLogging = false;
    bool OptOutPersonalizedAds = false;
};

struct ErrorDescription {
    int32_t ErrorCode = 0;
    std::string ErrorName;
    std::string Description;
    std::string NetworkName;
    std::string NetworkPlacement;
    std::string Placement;
    std::string CreativeId;

    // Seven lines, each ended by a newline: "Error Code {0}", then each named field.
    std::string ToString() const;
};

struct RevenueInfo {
    AdType Type = AdType::k_none;
    double Revenue = 0.0;
    std::string CountryCode;
    std::string NetworkName;
    std::string AdUnitIdentifier;
    std::string Placement;
    std::string AdFormat;
};

// The ad data-processing services whose consent the facade follows, in this order.
std::vector<std::string> GetDPSNames();
bool IsAdsDataProcessor(std::string_view name);

}  // namespace pitlune::ads
