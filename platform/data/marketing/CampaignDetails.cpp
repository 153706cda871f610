#include "platform/data/marketing/CampaignDetails.h"

#include <nlohmann/json.hpp>

namespace pitlune::marketing {
namespace {

using Json = nlohmann::json;

// Each reader leaves the default when the key is absent or null and throws on a wrong type,
// which makes the whole reply a failure.
void Read(const Json& o, const char* key, std::optional<std::string>& out) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return;
    out = it->get<std::string>();
}
template <typename T>
void ReadNumber(const Json& o, const char* key, T& out) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return;
    if (!it->is_number_integer()) throw std::invalid_argument(key);
    out = it->get<T>();
}
void ReadBool(const Json& o, const char* key, bool& out) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return;
    out = it->get<bool>();
}

MessageLocales ReadLocales(const Json& o) {
    if (!o.is_object()) throw std::invalid_argument("messageLocales");
    MessageLocales locales;
    for (const auto& [key, value] : o.items()) {
        if (value.is_null()) continue;
        locales.texts[key] = value.get<std::string>();
    }
    return locales;
}

CampaignDetails ReadDetails(const Json& o) {
    CampaignDetails d;
    Read(o, "id", d.id);
    Read(o, "appId", d.appId);
    Read(o, "name", d.name);
    ReadNumber(o, "campaignVersion", d.campaignVersion);
    Read(o, "assetUrl", d.assetUrl);
    Read(o, "thumbnailUrl", d.thumbnailUrl);
    Read(o, "intent", d.intent);
    ReadBool(o, "isTestCampaign", d.isTestCampaign);
    ReadBool(o, "allowReadMore", d.allowReadMore);
    ReadNumber(o, "maxTitleLength", d.maxTitleLength);
    ReadNumber(o, "maxMessageLength", d.maxMessageLength);
    ReadNumber(o, "maxInterstitialTitleLength", d.maxInterstitialTitleLength);
    ReadNumber(o, "maxInterstitialMessageLength", d.maxInterstitialMessageLength);
    Read(o, "ctaType", d.ctaType);
    Read(o, "androidStoreUrl", d.androidStoreUrl);
    Read(o, "appleStoreUrl", d.appleStoreUrl);
    Read(o, "androidDeeplinkUrl", d.androidDeeplinkUrl);
    Read(o, "iOsDeeplinkUrl", d.iOsDeeplinkUrl);
    Read(o, "externalUrl", d.externalUrl);
    Read(o, "helpshiftID", d.helpshiftID);
    Read(o, "scheduleType", d.scheduleType);
    ReadNumber(o, "timeActivated", d.timeActivated);
    ReadNumber(o, "deactivationTime", d.deactivationTime);
    ReadNumber(o, "durationHours", d.durationHours);
    ReadNumber(o, "timeCreated", d.timeCreated);
    Read(o, "customData", d.customData);
    ReadBool(o, "messageActive", d.messageActive);
    auto it = o.find("messageLocales");
    if (it != o.end() && !it->is_null()) d.messageLocales = ReadLocales(*it);
    return d;
}

}  // namespace

std::optional<std::string> MessageLocales::Get(const std::string& key) const {
    auto it = texts.find(key);
    if (it == texts.end()) return std::nullopt;
    return it->second;
}

const std::vector<std::string>& LocaleSuffixes() {
    static const std::vector<std::string> k{"en", "fr", "de", "es", "esmx", "it", "ptbr", "ru", "ko",
                                            "ja", "zntw", "zncn", "hu", "nl", "fi", "pl", "sv", "tr"};
    return k;
}

std::optional<std::vector<std::optional<CampaignDetails>>> ReadCampaignList(std::string_view body) {
    try {
        Json doc = Json::parse(body);
        if (!doc.is_array()) return std::nullopt;
        std::vector<std::optional<CampaignDetails>> list;
        list.reserve(doc.size());
        for (const auto& entry : doc) {
            if (entry.is_null()) list.emplace_back(std::nullopt);
            else if (entry.is_object()) list.emplace_back(ReadDetails(entry));
            else return std::nullopt;
        }
        return list;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace pitlune::marketing
