/*
 * Supplies the identifiers, version texts, timestamps and session fields that analytics payloads
 * carry. Device and application values are read from QuarnCore at each call and no copy is kept
 * here, so a changed identifier shows at the next call. EventTs and OSVersion only fetch their
 * input and leave the conversion to EventTsAt and OSVersionFrom, which work on any instant or text
 * they are given.
 */
#include "analytics/AnalyticsUtils.h"

#include "app/core/DevicePlatform.h"
#include "app/core/QuarnCore.h"

#include <regex>

namespace Quarn::Analytics {

std::string AnalyticsUtils::GameVersion() { return pitlune::QuarnCore::GetBundleVersion(); }

int64_t AnalyticsUtils::EventTs() { return EventTsAt(base::DateTime::UtcNow()); }

int64_t AnalyticsUtils::EventTsAt(const base::DateTime& utc) { return utc.ToUnixTimeMilliseconds(); }

std::string AnalyticsUtils::AdvertisingId() { return pitlune::QuarnCore::AdvertisingIdentifier(); }

std::string AnalyticsUtils::IDFA() { return AdvertisingId(); }

std::string AnalyticsUtils::IDFV() { return pitlune::QuarnCore::VendorIdentifier(); }

std::string AnalyticsUtils::DeviceId() { return pitlune::QuarnCore::DeviceIdentifier().value_or(std::string()); }

std::string AnalyticsUtils::DeviceDesc() { return pitlune::QuarnCore::Platform().Facts().deviceModel; }

std::string AnalyticsUtils::OSVersion() { return OSVersionFrom(pitlune::QuarnCore::Platform().Facts().operatingSystem); }

std::string AnalyticsUtils::OSVersionFrom(std::string_view operatingSystemDescription) {
    // Built once, at the first call. At most one dotted part is captured, so "Android OS 8.1.0 /
    // API-27" gives "Android 8.1".
    static const std::regex androidVersion(R"(Android OS (\d+(\.\d+)?))");
    const std::string description(operatingSystemDescription);
    std::smatch match;
    if (std::regex_search(description, match, androidVersion)) return "Android " + match[1].str();
    return description;
}

std::string AnalyticsUtils::ATTIndication() {
    // No build of this game asks for app-tracking authorisation (an iOS-only status).
    return "0";
}

void AnalyticsUtils::InsertSessionAndEventIDIntoPayload(const std::string& sessionId, int32_t eventId,
                                                        std::map<std::string, std::string>* payload) {
    // An existing "session_id" also keeps "event_order" from being written, so the two fields are
    // not mixed from two calls.
    if (payload == nullptr || payload->contains("session_id")) return;
    (*payload)["session_id"] = sessionId;
    (*payload)["event_order"] = std::to_string(eventId);
}

void AnalyticsUtils::InsertSessionAndEventIDIntoPayload(const std::string& sessionId, int32_t eventId,
                                                        nlohmann::ordered_json* payload) {
    // A null value is an empty dictionary (as nlohmann reads one); any other value that is not a
    // dictionary counts as missing.
    if (payload == nullptr || !(payload->is_object() || payload->is_null())) return;
    // A null value goes on to the first assignment below, which turns it into an object.
    if (payload->is_object() && payload->contains("session_id")) return;
    (*payload)["session_id"] = sessionId;
    (*payload)["event_order"] = eventId;
}

}  // namespace Quarn::Analytics
