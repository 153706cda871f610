#include "platform/data/marketing/CampaignDetails.h"

#include "base/JsonReader.h"
#include "base/Record.h"

namespace pitlune::marketing {
namespace {

// The record as the service writes it, read by base's member-table reader. Every member may be
// absent or null (the default then stands); a member of the wrong JSON type fails the reply.
struct CampaignRecordWire {
    std::optional<std::string> id, appId, name;
    std::optional<int32_t> campaignVersion;
    std::optional<std::string> assetUrl, thumbnailUrl, intent;
    std::optional<bool> isTestCampaign, allowReadMore;
    std::optional<int32_t> maxTitleLength, maxMessageLength, maxInterstitialTitleLength, maxInterstitialMessageLength;
    std::optional<std::string> ctaType, androidStoreUrl, appleStoreUrl, androidDeeplinkUrl, iOsDeeplinkUrl, externalUrl,
        helpshiftID, scheduleType;
    std::optional<int64_t> timeActivated, deactivationTime;
    std::optional<int32_t> durationHours;
    std::optional<int64_t> timeCreated;
    std::optional<std::string> customData;
    std::optional<bool> messageActive;
    // A null text reads as absent (MessageLocales::Get).
    std::optional<std::map<std::string, std::optional<std::string>>> messageLocales;
    BASE_RECORD(CampaignRecordWire, id, appId, name, campaignVersion, assetUrl, thumbnailUrl, intent, isTestCampaign,
                allowReadMore, maxTitleLength, maxMessageLength, maxInterstitialTitleLength,
                maxInterstitialMessageLength, ctaType, androidStoreUrl, appleStoreUrl, androidDeeplinkUrl,
                iOsDeeplinkUrl, externalUrl, helpshiftID, scheduleType, timeActivated, deactivationTime,
                durationHours, timeCreated, customData, messageActive, messageLocales)
};

CampaignDetails ToDetails(CampaignRecordWire&& w) {
    CampaignDetails d;
    d.id = std::move(w.id);
    d.appId = std::move(w.appId);
    d.name = std::move(w.name);
    d.campaignVersion = w.campaignVersion.value_or(0);
    d.assetUrl = std::move(w.assetUrl);
    d.thumbnailUrl = std::move(w.thumbnailUrl);
    d.intent = std::move(w.intent);
    d.isTestCampaign = w.isTestCampaign.value_or(false);
    d.allowReadMore = w.allowReadMore.value_or(false);
    d.maxTitleLength = w.maxTitleLength.value_or(0);
    d.maxMessageLength = w.maxMessageLength.value_or(0);
    d.maxInterstitialTitleLength = w.maxInterstitialTitleLength.value_or(0);
    d.maxInterstitialMessageLength = w.maxInterstitialMessageLength.value_or(0);
    d.ctaType = std::move(w.ctaType);
    d.androidStoreUrl = std::move(w.androidStoreUrl);
    d.appleStoreUrl = std::move(w.appleStoreUrl);
    d.androidDeeplinkUrl = std::move(w.androidDeeplinkUrl);
    d.iOsDeeplinkUrl = std::move(w.iOsDeeplinkUrl);
    d.externalUrl = std::move(w.externalUrl);
    d.helpshiftID = std::move(w.helpshiftID);
    d.scheduleType = std::move(w.scheduleType);
    d.timeActivated = w.timeActivated.value_or(0);
    d.deactivationTime = w.deactivationTime.value_or(0);
    d.timeCreated = w.timeCreated.value_or(0);
    d.durationHours = w.durationHours.value_or(0);
    d.customData = std::move(w.customData);
    d.messageActive = w.messageActive.value_or(false);
    if (w.messageLocales) d.messageLocales = MessageLocales{std::move(*w.messageLocales)};
    return d;
}

}  // namespace

std::optional<std::string> MessageLocales::Get(const std::string& key) const {
    auto it = texts.find(key);
    if (it == texts.end()) return std::nullopt;
    return it->second;  // none for a null text
}

const std::vector<std::string>& LocaleSuffixes() {
    static const std::vector<std::string> k{"en", "fr", "de", "es", "esmx", "it", "ptbr", "ru", "ko",
                                            "ja", "zntw", "zncn", "hu", "nl", "fi", "pl", "sv", "tr"};
    return k;
}

std::optional<std::vector<std::optional<CampaignDetails>>> ReadCampaignList(std::string_view body) {
    // Only an array is a reply (the reader would take null for an empty list).
    const size_t first = body.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || body[first] != '[') return std::nullopt;
    try {
        auto wire = base::ReadJson<std::vector<std::optional<CampaignRecordWire>>>(body, "getCampaignsById");
        std::vector<std::optional<CampaignDetails>> list;
        list.reserve(wire.size());
        for (auto& entry : wire) {
            if (entry) list.emplace_back(ToDetails(std::move(*entry)));
            else list.emplace_back(std::nullopt);
        }
        return list;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace pitlune::marketing
