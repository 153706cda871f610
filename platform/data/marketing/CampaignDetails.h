#pragma once
// One campaign as the campaigns service sends it, and the reading of the service's reply.
// A reply that is not a JSON array of objects is a failure (callers keep what they had).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pitlune::marketing {

// The texts per language, keyed as the service sends them ("titlede", "de", "buttonde",
// "readmorede", "readmoredelink"). A key that was not sent, or was sent as null, reads as absent;
// "" is kept as "".
struct MessageLocales {
    std::map<std::string, std::optional<std::string>> texts;
    std::optional<std::string> Get(const std::string& key) const;
};

struct CampaignDetails {
    std::optional<std::string> id, appId, name;
    int32_t campaignVersion = 0;
    std::optional<std::string> assetUrl, thumbnailUrl, intent;
    bool isTestCampaign = false, allowReadMore = false;
    int32_t maxTitleLength = 0, maxMessageLength = 0;
    int32_t maxInterstitialTitleLength = 0, maxInterstitialMessageLength = 0;
    std::optional<std::string> ctaType, androidStoreUrl, appleStoreUrl, androidDeeplinkUrl,
        iOsDeeplinkUrl, externalUrl, helpshiftID, scheduleType;
    int64_t timeActivated = 0, deactivationTime = 0, timeCreated = 0;
    int32_t durationHours = 0;
    std::optional<std::string> customData;
    bool messageActive = false;
    std::optional<MessageLocales> messageLocales;
};

// The 18 language suffixes in the service's order.
const std::vector<std::string>& LocaleSuffixes();

// The reply: an array whose null entries stay as none. nullopt when the text does not read
// as an array or an entry is not an object or null, or a member has the wrong JSON type.
std::optional<std::vector<std::optional<CampaignDetails>>> ReadCampaignList(std::string_view body);

}  // namespace pitlune::marketing
