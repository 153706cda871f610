// The data platform's typed events. Each is an object of the platform's event fields: the
// base fields every event carries (progress, league, balances, address), its name with event
// order 0, then its own fields; the platform's provider fills the common fields (version,
// session, timestamps, ids) before it posts the object.
#include "analytics/GameAnalyticsCollector.h"

namespace Quarn::Analytics {
namespace {

// An empty std::function throws when called, so it is tested first; a missing reader then gives
// the type's default, such as 0, false or an empty text.
template <typename T>
T Read(const std::function<T()>& reader, T fallback = T()) {
    return reader ? reader() : fallback;
}

// The switch has no default label, so a compiler that warns about switches can point at an
// enumerator added without a text. A value outside the enumerators gives an empty text.
const char* CategoryName(KDPProgressCategoryID category) {
    switch (category) {
        case KDPProgressCategoryID::Tutorial: return "Tutorial";
        case KDPProgressCategoryID::LevelUpdate: return "LevelUpdate";
        case KDPProgressCategoryID::Quests: return "Quests";
    }
    return "";
}

// None and unlisted values both give nullopt, which TextOrNull turns into a JSON null.
std::optional<std::string> SubCategoryName(KDPProgressCategorySubtypeID subCategory) {
    switch (subCategory) {
        case KDPProgressCategorySubtypeID::SeriesUpdate: return "Series Update";
        case KDPProgressCategorySubtypeID::LeagueUpdate: return "League Update";
        case KDPProgressCategorySubtypeID::DailyQuests: return "Daily Quests";
        case KDPProgressCategorySubtypeID::WeeklyQuests: return "Weekly Quests";
        case KDPProgressCategorySubtypeID::None: break;
    }
    return std::nullopt;
}

// A missing text and an empty one both become null: "" gives null, "q7" gives "q7". Both branches
// are spelled as EventParameters because the conditional operator needs one common type.
EventParameters TextOrNull(const std::optional<std::string>& text) {
    return text && !text->empty() ? EventParameters(*text) : EventParameters(nullptr);
}

}  // namespace

// The readers run on each call, so an event carries the levels and balances of the moment it is
// built. The name given here must equal the one later passed to LogJsonObject, or the strategy
// refuses the object.
EventParameters GameAnalyticsCollector::KDPBase(const char* eventName) const {
    const auto& platform = m_settings.dataPlatform;
    return EventParameters{{"event_name", eventName},
                           {"event_order", 0},
                           {"main_level", Read(platform.highestSeriesReached)},
                           {"secondary_level", Read(platform.currentDivision)},
                           {"resource_amount_1", Read(platform.softCurrency)},
                           {"resource_amount_2", Read(platform.premiumCurrency)},
                           {"ipaddr", Read(platform.ipAddress)}};
}

void GameAnalyticsCollector::KDPRegistration(const std::string& quarnId, int64_t registrationDateUnixMs) {
    EventParameters event = KDPBase("REGISTRATION");
    event["user_game_id"] = quarnId;
    event["registration_date"] = registrationDateUnixMs;
    event["is_test_player"] = Read(m_settings.dataPlatform.isTestPlayer);
    // The analytics getter may be unset or return null; the event is then dropped without a log
    // line.
    if (QuarnAnalytics* analytics = m_settings.analytics ? m_settings.analytics() : nullptr) analytics->LogJsonObject("REGISTRATION", event);
}

void GameAnalyticsCollector::KDPStartSession(const std::string& quarnId, int64_t registrationDateUnixMs, bool isNewUser,
                                             const std::string& ageRange) {
    // A new player's REGISTRATION is logged before the LOGIN built below, and both carry the same
    // registration date.
    if (isNewUser) KDPRegistration(quarnId, registrationDateUnixMs);
    const auto& platform = m_settings.dataPlatform;
    m_ageRange = ageRange;
    // An unset reader leaves the member as it was, so the value of an earlier session is sent
    // again. This holds for the four guarded reads here.
    if (platform.systemLanguage) m_gameLanguageId = platform.systemLanguage();
    if (platform.deviceId) m_deviceId = platform.deviceId();
    if (platform.deviceDescription) m_deviceDesc = platform.deviceDescription();
    if (platform.osVersion) m_osVersion = platform.osVersion();
    // Unlike the reads above, this one always overwrites the member: without a reader the flag
    // becomes false.
    m_isNotificationOn = Read(platform.hasPushToken);
    EventParameters event = KDPBase("LOGIN");
    event["game_language_id"] = m_gameLanguageId;
    event["registration_date"] = registrationDateUnixMs;
    event["device_id"] = m_deviceId;
    event["device_description"] = m_deviceDesc;
    event["os_version"] = m_osVersion;
    event["age_range"] = m_ageRange;
    event["is_notification_on"] = m_isNotificationOn;
    event["is_test_player"] = Read(platform.isTestPlayer);
    if (QuarnAnalytics* analytics = m_settings.analytics ? m_settings.analytics() : nullptr) analytics->LogJsonObject("LOGIN", event);
}

void GameAnalyticsCollector::KDPDisconnect() {
    // Before sign-in there is no player for the platform to close a session of.
    if (!m_settings.signedInWithSave || !m_settings.signedInWithSave()) return;
    if (QuarnAnalytics* analytics = m_settings.analytics ? m_settings.analytics() : nullptr) {
        analytics->LogJsonObject("DISCONNECT", KDPBase("DISCONNECT"));
    }
}

// The progress type and the category ids are sent as decimal text, not as JSON numbers; the
// category texts come from the name functions above.
void GameAnalyticsCollector::KDPProgressFinished(KDPProgressType type, KDPProgressCategoryID category,
                                                 KDPProgressCategorySubtypeID subCategory, const std::optional<std::string>& keyId,
                                                 const std::optional<std::string>& keyName) {
    EventParameters event = KDPBase("PROGRESS_FINISH");
    event["progress_type"] = std::to_string(static_cast<int32_t>(type));
    event["category_id"] = std::to_string(static_cast<int32_t>(category));
    event["category_type"] = CategoryName(category);
    const bool none = subCategory == KDPProgressCategorySubtypeID::None;
    // None is sent as null in both the id and the type field, never as its enum number, so the two
    // fields agree.
    event["sub_category_id"] = none ? EventParameters(nullptr) : EventParameters(std::to_string(static_cast<int32_t>(subCategory)));
    event["sub_category_type"] = TextOrNull(SubCategoryName(subCategory));
    event["keyid"] = TextOrNull(keyId);
    event["keyname"] = TextOrNull(keyName);
    if (QuarnAnalytics* analytics = m_settings.analytics ? m_settings.analytics() : nullptr) analytics->LogJsonObject("PROGRESS_FINISH", event);
}

void GameAnalyticsCollector::OnQuarnLoginSuccess(const std::string& userId) {
    // An empty id is ignored, so a user id set earlier stays in force.
    if (userId.empty()) return;
    if (QuarnAnalytics* analytics = m_settings.analytics ? m_settings.analytics() : nullptr) analytics->SetUserID(userId);
}

}  // namespace Quarn::Analytics
