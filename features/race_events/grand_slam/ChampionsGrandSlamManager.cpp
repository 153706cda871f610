/*
 * Derives the grand slam's current phase from four UTC times and the clock, and keeps the values
 * shown with it. The constructor loads the designers' config; SetRemoteConfigValues and
 * SetDatesAndQualificationStateFromServer then overwrite parts of it, unless the config asks for
 * the client's own data. The phase is not stored: GetCurrentState works it out at each call, so a
 * changed time takes effect at once. Config and sync times go through the same ISO parser. The two
 * Debug methods move the times around the present moment instead of setting a phase.
 */
#include "features/race_events/grand_slam/ChampionsGrandSlamManager.h"

#include "base/TimeSpan.h"

#include <cctype>
#include <stdexcept>

namespace pitlune {
namespace {

// Reads exactly two digits at the given place, "05" giving 5; a text that ends too early gives
// none. The cast is needed because isdigit is undefined for negative char values.
std::optional<int32_t> TwoDigits(std::string_view text, size_t at) {
    if (at + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[at])) ||
        !std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
        return std::nullopt;
    }
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// A missing key, a null and a value that cannot be converted all give the fallback, so one bad
// field does not spoil the rest. Numbers convert among themselves: 2.7 read as an int32_t gives 2,
// while a text gives the fallback.
template <class T>
T ValueOr(const nlohmann::ordered_json& json, const char* key, T fallback) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null()) return fallback;
    try {
        return it->get<T>();
    } catch (const nlohmann::json::exception&) {
        return fallback;
    }
}

}  // namespace

std::optional<base::DateTime> ChampionsGrandSlamManager::GetDateTimeFromIsoString(std::string_view text) {
    // The zone is read here and taken off, so the base parser never converts to the device's zone.
    const size_t timeAt = text.find_first_of("T ");
    int64_t offsetTicks = 0;
    std::string_view local = text;
    if (timeAt != std::string_view::npos) {
        // The search starts at the time part, or the hyphens of the date would be taken for an
        // offset. A text with a date alone goes to the base parser whole.
        const size_t zoneAt = text.find_first_of("Zz+-", timeAt);
        if (zoneAt != std::string_view::npos) {
            const std::string_view zone = text.substr(zoneAt);
            if (zone == "Z" || zone == "z") {
                // UTC
            } else {
                const auto hours = TwoDigits(zone, 1);
                const bool colon = zone.size() == 6 && zone[3] == ':';
                const auto minutes = TwoDigits(zone, colon ? 4 : 3);
                // Two forms pass, "+hhmm" with five characters and "+hh:mm" with six; hours alone
                // or trailing characters refuse the whole text.
                if (!hours || !minutes || zone.size() != (colon ? 6u : 5u) || *hours > 14 || *minutes > 59) return std::nullopt;
                const int64_t span = *hours * base::TimeSpan::TicksPerHour + *minutes * base::TimeSpan::TicksPerMinute;
                offsetTicks = zone[0] == '+' ? span : -span;
            }
            local = text.substr(0, zoneAt);
        }
    }
    const auto parsed = base::DateTime::TryParseIso(local);
    if (!parsed) return std::nullopt;
    // Local time minus offset gives UTC: "2024-05-01T12:00:00+02:00" becomes 10:00, and with
    // "-02:00" it becomes 14:00. The shift can leave the range of DateTime at either end, as with
    // the first hour of year 1 and a positive offset, hence the check that follows.
    const int64_t ticks = parsed->Ticks() - offsetTicks;
    if (ticks < 0 || ticks > base::DateTime::MaxTicks) return std::nullopt;
    return base::DateTime(ticks, base::DateTimeKind::Utc);
}

ChampionsGrandSlamManager::ChampionsGrandSlamManager(const ChampionsGrandSlamConfig& config,
                                                     std::function<base::DateTime()> serverTime,
                                                     std::function<void(const std::string&)> logError)
    : IsEnabled(config.IsEnabled),
      HaveResultsBeenSet(config.HaveResultsBeenSet),
      RequirementsData(config.RequirementsData),
      FinalResultsData(config.FinalResultsData),
      WebsiteURL(config.GrandSlamWebsiteURL),
      KrcPollingInterval(config.KrcPollingInterval),
      m_useClientBakedData(config.UseClientBakedData),
      m_serverTime(std::move(serverTime)),
      m_logError(std::move(logError)) {
    // Pairs each name with its source text and its target, so the four times share one set of
    // rules. A time that is empty or unreadable becomes MaxValue, a boundary the clock does not
    // reach, and a single one is enough to clear IsEnabled even when the config sets it.
    const std::pair<const char*, std::pair<const std::string*, base::DateTime*>> fields[] = {
        {"QualifyingStartTime", {&config.QualifyingStartTime, &QualifyingStartTime}},
        {"QualifyingEndTime", {&config.QualifyingEndTime, &QualifyingEndTime}},
        {"EventStartTime", {&config.EventStartTime, &EventStartTime}},
        {"EventEndTime", {&config.EventEndTime, &EventEndTime}},
    };
    for (const auto& [name, field] : fields) {
        // A time the designers left empty is not given: the grand slam stays off until the
        // sync's dates and the remote configuration turn it on, and nothing is wrong.
        if (field.first->empty()) {
            *field.second = base::DateTime::MaxValue;
            IsEnabled = false;
            continue;
        }
        const auto parsed = GetDateTimeFromIsoString(*field.first);
        if (parsed) {
            *field.second = *parsed;
            continue;
        }
        LogError(std::string("ChampionsGrandSlamConfig: ") + name + " is not a date: \"" + *field.first +
                 "\"; the grand slam is off");
        *field.second = base::DateTime::MaxValue;
        IsEnabled = false;
    }
}

// Tests the latest boundary first, so the first one already passed decides. With boundaries at 10,
// 12, 14 and 16 o'clock, 14:00 gives Active and 13:59 QualifyingComplete. This relies on the four
// times being in ascending order, which is not checked here. Without a server clock the device's
// UTC time is used.
ChampionsGrandSlamState ChampionsGrandSlamManager::GetCurrentState() const {
    const base::DateTime now = m_serverTime ? m_serverTime() : base::DateTime::UtcNow();
    if (now >= EventEndTime) return ChampionsGrandSlamState::Completed;
    if (now >= EventStartTime) return ChampionsGrandSlamState::Active;
    if (now >= QualifyingEndTime) return ChampionsGrandSlamState::QualifyingComplete;
    if (now >= QualifyingStartTime) return ChampionsGrandSlamState::Qualifying;
    return ChampionsGrandSlamState::ComingSoon;
}

void ChampionsGrandSlamManager::SetDatesAndQualificationStateFromServer(const RemoteConfigDTO* configVars,
                                                                        const GrandSlamInfoDTO* grandSlamInfo) {
    // Without config values the qualification is left alone too, even if grandSlamInfo is given.
    if (!configVars || m_useClientBakedData) return;
    const std::pair<const char*, std::pair<const base::WireText*, base::DateTime*>> fields[] = {
        {"GrandSlamQualifyingStartTime", {&configVars->GrandSlamQualifyingStartTime, &QualifyingStartTime}},
        {"GrandSlamQualifyingEndTime", {&configVars->GrandSlamQualifyingEndTime, &QualifyingEndTime}},
        {"GrandSlamEventStartTime", {&configVars->GrandSlamEventStartTime, &EventStartTime}},
        {"GrandSlamEventEndTime", {&configVars->GrandSlamEventEndTime, &EventEndTime}},
    };
    // The fields are independent: an absent or empty text leaves its time as it is, and so does
    // one that does not parse, which is also logged. A sync can therefore move one boundary and
    // keep the other three.
    for (const auto& [name, field] : fields) {
        if (!field.first->has_value() || field.first->value().empty()) continue;
        if (const auto parsed = GetDateTimeFromIsoString(field.first->value())) {
            *field.second = *parsed;
        } else {
            LogError(std::string("Failed to parse ") + name + ": " + field.first->value() +
                     " received from server. Falling back to the time set in CGS config");
        }
    }
    // Unlike the times, the qualification does not survive a sync without it: a null grandSlamInfo
    // sets it back to NotSet.
    HasQualified = grandSlamInfo ? grandSlamInfo->qualificationStatus : ChampionsGrandSlamQualificationResult::NotSet;
}

namespace {

// Starts from a fresh record, so a missing number becomes 0 and does not keep its earlier value.
ChampionsGrandSlamRequirementsData RequirementsFromJson(const nlohmann::ordered_json& json) {
    ChampionsGrandSlamRequirementsData data;
    data.NumMaxLevelDrivers = ValueOr(json, "NumMaxLevelDrivers", 0);
    data.NumMaxLevelLegendaryDrivers = ValueOr(json, "NumMaxLevelLegendaryDrivers", 0);
    data.NumMaxLevelComponents = ValueOr(json, "NumMaxLevelComponents", 0);
    data.NumTeamFlags = ValueOr(json, "NumTeamFlags", 0);
    return data;
}

// Keeps the rows in the order given and skips entries that are not objects. Banned players stay in
// the list with their flag set; nothing is filtered here. A missing or non-array TopPlayers gives
// an empty list.
ChampionsGrandSlamFinalResultsData FinalResultsFromJson(const nlohmann::ordered_json& json) {
    ChampionsGrandSlamFinalResultsData data;
    if (const auto players = json.find("TopPlayers"); players != json.end() && players->is_array()) {
        for (const auto& p : *players) {
            if (!p.is_object()) continue;
            CGSTopPlayerData row;
            row.QuarnId = ValueOr(p, "QuarnId", std::string());
            row.SocialId = ValueOr(p, "SocialId", std::string());
            row.SocialName = ValueOr(p, "SocialName", std::string());
            row.Score = ValueOr(p, "Score", 0);
            row.PitPassProId = ValueOr(p, "PitPassProId", std::string());
            row.FrameId = ValueOr(p, "FrameId", std::string());
            row.IsBanned = ValueOr(p, "IsBanned", false);
            data.TopPlayers.push_back(std::move(row));
        }
    }
    return data;
}

}  // namespace

ChampionsGrandSlamConfig ReadChampionsGrandSlamConfig(const std::string& text, const std::string& source) {
    // With exceptions turned off, malformed text yields a discarded value, which is not an object,
    // so it ends in the same error as valid JSON of another kind.
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!json.is_object()) throw std::runtime_error("grand slam configuration " + source + ": not a JSON object");
    // A member of the wrong kind is refused by name; a missing one keeps its default.
    const auto member = [&](const char* key, bool (nlohmann::ordered_json::*isKind)() const noexcept, const char* kind)
        -> const nlohmann::ordered_json* {
        // A member that is present but null counts as the wrong kind and throws. The returned
        // pointer refers into json, so it must not be kept beyond this function.
        const auto found = json.find(key);
        if (found == json.end()) return nullptr;
        if (!((*found).*isKind)()) throw std::runtime_error("grand slam configuration " + source + ": \"" + key + "\" is not " + kind);
        return &*found;
    };
    ChampionsGrandSlamConfig config;
    if (const auto* v = member("UseClientBakedData", &nlohmann::ordered_json::is_boolean, "true or false")) config.UseClientBakedData = v->get<bool>();
    if (const auto* v = member("IsEnabled", &nlohmann::ordered_json::is_boolean, "true or false")) config.IsEnabled = v->get<bool>();
    if (const auto* v = member("HaveResultsBeenSet", &nlohmann::ordered_json::is_boolean, "true or false")) config.HaveResultsBeenSet = v->get<bool>();
    // The strict check covers the object itself; the fields inside are read leniently, a bad one
    // falling back to its default.
    if (const auto* v = member("RequirementsData", &nlohmann::ordered_json::is_object, "an object")) config.RequirementsData = RequirementsFromJson(*v);
    if (const auto* v = member("FinalResultsData", &nlohmann::ordered_json::is_object, "an object")) config.FinalResultsData = FinalResultsFromJson(*v);
    const std::pair<const char*, std::string*> texts[] = {{"QualifyingStartTime", &config.QualifyingStartTime},
                                                          {"QualifyingEndTime", &config.QualifyingEndTime},
                                                          {"EventStartTime", &config.EventStartTime},
                                                          {"EventEndTime", &config.EventEndTime},
                                                          {"GrandSlamWebsiteURL", &config.GrandSlamWebsiteURL}};
    // The times are only checked to be texts here; whether they are dates is decided in the
    // manager's constructor, which logs instead of throwing.
    for (const auto& [key, field] : texts) {
        if (const auto* v = member(key, &nlohmann::ordered_json::is_string, "a text")) *field = v->get<std::string>();
    }
    if (const auto* v = member("KrcPollingInterval", &nlohmann::ordered_json::is_number, "a number")) config.KrcPollingInterval = v->get<float>();
    return config;
}

void ChampionsGrandSlamManager::SetRemoteConfigValues(const nlohmann::ordered_json& remoteConfig) {
    if (m_useClientBakedData) return;
    static const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
    // Anything but an object is treated as an empty one, so it resets the simple values below just
    // as {} does.
    const auto& json = remoteConfig.is_object() ? remoteConfig : empty;
    // The simple values do not keep their earlier state when a key is missing: {} turns the grand
    // slam off, clears the website address and sets the polling interval to 0. The requirements
    // and final results further down are replaced only when their key holds an object.
    IsEnabled = ValueOr(json, CGSEnabledRemoteConfigKey, false);
    HaveResultsBeenSet = ValueOr(json, CGSHaveResultsBeenSetRemoteConfigKey, false);
    HideBannedPlayers = ValueOr(json, CGSHideBannedPlayersRemoteConfigKey, false);
    WebsiteURL = ValueOr(json, CGSWebsiteUrlRemoteConfigKey, std::string());
    KrcPollingInterval = ValueOr(json, CGSPollingIntervalRemoteConfigKey, 0.0f);
    if (const auto it = json.find(CGSRequirementsRemoteConfigKey); it != json.end() && it->is_object()) {
        RequirementsData = RequirementsFromJson(*it);
    }
    if (const auto it = json.find(CGSResultsRemoteConfigKey); it != json.end() && it->is_object()) {
        FinalResultsData = FinalResultsFromJson(*it);
    }
}

// The arguments are hours from the anchor, and negative ones lie in the past.
void ChampionsGrandSlamManager::SetTimes(double qs, double qe, double es, double ee, base::DateTime anchor) {
    QualifyingStartTime = anchor.AddHours(qs);
    QualifyingEndTime = anchor.AddHours(qe);
    EventStartTime = anchor.AddHours(es);
    EventEndTime = anchor.AddHours(ee);
}

void ChampionsGrandSlamManager::DebugSetState(ChampionsGrandSlamState state) {
    const base::DateTime now = m_serverTime ? m_serverTime() : base::DateTime::UtcNow();
    // The enum's number is the count of boundaries already reached, so the order of its values
    // matters here. Qualifying is 1, giving offsets of 0, 1, 2 and 3 hours: the first boundary
    // falls exactly on now, which belongs to the later state. Completed is 4 and gives -3, -2, -1
    // and 0.
    const double shift = -static_cast<double>(static_cast<int32_t>(state));
    SetTimes(1 + shift, 2 + shift, 3 + shift, 4 + shift, now);
}

// Rewrites all four times so that the current state ends after the delay: boundaries already
// passed go to whole hours before now, and those still ahead to whole hours after it. In
// Qualifying with a delay of 30, qualifying ends in 30 seconds, and the event starts in one hour
// and ends in two. A delay from 0 to 3600 seconds keeps the times in order.
void ChampionsGrandSlamManager::DebugEndCurrentState(double delaySeconds) {
    const base::DateTime now = m_serverTime ? m_serverTime() : base::DateTime::UtcNow();
    const base::DateTime end = now.AddSeconds(delaySeconds);
    switch (GetCurrentState()) {
        case ChampionsGrandSlamState::ComingSoon:
            QualifyingStartTime = end, QualifyingEndTime = now.AddHours(1), EventStartTime = now.AddHours(2),
            EventEndTime = now.AddHours(3);
            break;
        case ChampionsGrandSlamState::Qualifying:
            QualifyingStartTime = now.AddHours(-1), QualifyingEndTime = end, EventStartTime = now.AddHours(1),
            EventEndTime = now.AddHours(2);
            break;
        case ChampionsGrandSlamState::QualifyingComplete:
            QualifyingStartTime = now.AddHours(-2), QualifyingEndTime = now.AddHours(-1), EventStartTime = end,
            EventEndTime = now.AddHours(1);
            break;
        case ChampionsGrandSlamState::Active:
            QualifyingStartTime = now.AddHours(-3), QualifyingEndTime = now.AddHours(-2), EventStartTime = now.AddHours(-1),
            EventEndTime = end;
            break;
        // The last state has no end, so the times stay as they are.
        case ChampionsGrandSlamState::Completed:
            break;
    }
}

}  // namespace pitlune
