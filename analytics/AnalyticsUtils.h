#pragma once
// The values every analytics provider shares: the standard event names and keys of the platform
// layer, the identifiers, the event timestamp, the game and system versions, and the session
// fields a payload carries ("session_id", "event_order"). The identifiers and device values come
// from the platform core (QuarnCore and its device platform), read at each call. Main thread.

#include "base/DateTime.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Quarn::Analytics {

// The platform layer's standard event names and keys, as the providers and the backend read them.
struct AnalyticEvents {
    static constexpr const char* UserUpdate = "UserUpdate";
    static constexpr const char* PurchaseItem = "PurchaseItem";
    static constexpr const char* BuyIn = "BuyIn";
    static constexpr const char* CurrencyGiven = "CurrencyGiven";
    static constexpr const char* CurrencySpent = "CurrencySpent";
    static constexpr const char* CurrencyBalance = "CurrencyBalance";
    static constexpr const char* LevelComplete = "LevelComplete";
    static constexpr const char* UserGender = "UserGender";
    static constexpr const char* StartSession = "StartSession";
    static constexpr const char* ResumeSession = "ResumeSession";
    static constexpr const char* IAP = "IAP";
    static constexpr const char* DefaultRefCurrencyCode = "USD";
    static constexpr const char* RefCurrencyCodeKey = "RefCurrencyCode";
    static constexpr const char* ProductRefPriceKey = "_RefPrice";
    static constexpr const char* FBRevenueReporting = "EnableFBRevenueReporting";
};

struct AnalyticsUtils {
    // The application's version text (empty before the application is set up).
    static std::string GameVersion();
    // Milliseconds since 1970-01-01 00:00 UTC, now; EventTsAt for a given instant.
    static int64_t EventTs();
    static int64_t EventTsAt(const base::DateTime& utc);
    // The platform core's advertising identifier (IDFA is the same value).
    static std::string AdvertisingId();
    static std::string IDFA();
    static std::string IDFV();
    // The stable device identifier; empty when the core has none yet.
    static std::string DeviceId();
    // The device model text.
    static std::string DeviceDesc();
    // "Android " and the version of the operating-system description ("Android OS 13 / API-33"
    // gives "Android 13"); a description without it is returned unchanged.
    static std::string OSVersion();
    static std::string OSVersionFrom(std::string_view operatingSystemDescription);
    // The app-tracking authorisation status as decimal text: "0" on every platform but iOS.
    static std::string ATTIndication();

    // Adds "session_id" and "event_order" to the caller's payload, unless it is missing or already
    // has "session_id". The text form writes the order as decimal text, the object form as a
    // 32-bit integer.
    static void InsertSessionAndEventIDIntoPayload(const std::string& sessionId, int32_t eventId,
                                                   std::map<std::string, std::string>* payload);
    static void InsertSessionAndEventIDIntoPayload(const std::string& sessionId, int32_t eventId, nlohmann::ordered_json* payload);
};

}  // namespace Quarn::Analytics
