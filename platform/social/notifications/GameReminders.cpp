/*
 * Reads reminder definitions from JSON and turns a snapshot of the game state into a set of local
 * notifications. Reminders are wiped when the game gains focus and rebuilt when it loses focus, so
 * each batch is computed afresh from the state passed in. The individual schedulers decide whether
 * a reminder applies and how many seconds away it is, then hand it to Schedule, which prepares the
 * text and calls the notification service hook. Event times are compared with the server clock,
 * while the Sunday reminder uses the local clock.
 */
#include "platform/social/notifications/GameReminders.h"

#include "base/Exceptions.h"
#include "base/Format.h"

#include <nlohmann/json.hpp>

namespace pitlune::notifications {

namespace {

constexpr int64_t k_day = 86400;
const std::string k_gateMessage = "[Notifications] Skip scheduling notifications, turned off by user";

// A definition must be present and named, since the notification strategy refuses an empty name;
// title, body, delay, badge and parameters fall back to defaults. A field of the wrong type throws
// a JSON exception, which ParseReminderDefinitions converts.
QuarnLocalisedNotificationDef ReadDefinition(const nlohmann::json& all, const char* field) {
    // The presence check has to come first: operator[] on a const JSON object requires the key to
    // exist.
    if (!all.contains(field) || !all[field].is_object()) throw base::FormatException(std::string("reminder definition missing: ") + field);
    const nlohmann::json& j = all[field];
    QuarnLocalisedNotificationDef d;
    d.m_sNotificationName = j.value("m_sNotificationName", "");
    if (d.m_sNotificationName.empty()) throw base::FormatException(std::string("reminder definition without a name: ") + field);
    d.m_sTitle = j.value("m_sTitle", "");
    d.m_sBody = j.value("m_sBody", "");
    // This delay of one day by default applies whenever Schedule is called without an explicit
    // delay.
    d.m_nFireSecondsFromNow = j.value("m_nFireSecondsFromNow", 86400);
    d.m_nBadgeNumber = j.value("m_nBadgeNumber", 1);
    if (j.contains("m_parameters")) {
        for (const nlohmann::json& entry : j["m_parameters"]) d.m_parameters.emplace_back(entry.value("key", ""), entry.value("value", ""));
    }
    return d;
}

}  // namespace

ReminderDefinitions ParseReminderDefinitions(std::string_view json) {
    // With exceptions switched off, malformed text gives a discarded value, which the next line
    // turns into a FormatException.
    nlohmann::json all = nlohmann::json::parse(json, nullptr, false);
    if (all.is_discarded() || !all.is_object()) throw base::FormatException("reminder definitions: not a JSON object");
    // The result is returned only when all definitions have been read; one bad entry rejects the
    // whole document. Callers thus see a single exception type for syntax, missing entries and
    // wrong field types.
    try {
        ReminderDefinitions d;
        d.m_notLoggedInForAWhile = ReadDefinition(all, "m_notLoggedInForAWhile");
        d.m_maxAssetTradeReminder = ReadDefinition(all, "m_maxAssetTradeReminder");
        d.m_freeCrateReadyToOpen = ReadDefinition(all, "m_freeCrateReadyToOpen");
        d.m_supplyCrateUnlocked = ReadDefinition(all, "m_supplyCrateUnlocked");
        d.m_noSupplyCrateUnlocking = ReadDefinition(all, "m_noSupplyCrateUnlocking");
        d.m_leagueEndingNotification = ReadDefinition(all, "m_leagueEndingNotification");
        d.m_leagueEndedNotification = ReadDefinition(all, "m_leagueEndedNotification");
        d.m_sundayMadnessNotification = ReadDefinition(all, "m_sundayMadnessNotification");
        d.m_gpEventStarting = ReadDefinition(all, "m_gpEventStarting");
        d.m_gpEventQualifyingRoundEnded = ReadDefinition(all, "m_gpEventQualifyingRoundEnded");
        d.m_gpEventOpeningRoundEnded = ReadDefinition(all, "m_gpEventOpeningRoundEnded");
        d.m_gpEventFinalRoundEnded = ReadDefinition(all, "m_gpEventFinalRoundEnded");
        d.m_gpEventPlayerHasntEnteredQualifying = ReadDefinition(all, "m_gpEventPlayerHasntEnteredQualifying");
        d.m_testNotification = ReadDefinition(all, "m_testNotification");
        return d;
    } catch (const nlohmann::json::exception& e) {
        throw base::FormatException(std::string("reminder definitions: ") + e.what());
    }
}

NotificationManager::NotificationManager(ReminderDefinitions definitions, ReminderServices services)
    : m_definitions(std::move(definitions)), m_services(std::move(services)) {}

bool NotificationManager::Gate(const ReminderState& state) const {
    if (state.showLocalNotifications) return true;
    Log(k_gateMessage);
    return false;
}

// Until the save is loaded the player's setting is unknown, so nothing is scheduled and nothing is
// removed, whichever way the focus changes.
void NotificationManager::OnApplicationFocus(bool hasFocus, const ReminderState& state) {
    if (!state.saveLoaded) {
        Log("[Notifications] Skip scheduling notifications, unknown if user has enabled them");
        return;
    }
    if (hasFocus) {
        // Whatever the setting: reminders of a player who switched them off must not fire.
        if (m_services.removeAllLocalNotifications) m_services.removeAllLocalNotifications();
        return;
    }
    if (!Gate(state)) return;
    // The answer has three states, and only a definite false leads to scheduling. An ad on screen,
    // an unknown answer or a missing hook leaves the reminders as they are.
    const std::optional<bool> showingAd = m_services.isShowingAd ? m_services.isShowingAd() : std::nullopt;
    if (showingAd && !*showingAd) RefreshNotifications(state);
}

// Switching off takes effect at once; switching on schedules nothing here, and the reminders come
// with the next refresh.
void NotificationManager::OnNotificationSettingChanged(bool enabled) {
    if (!enabled && m_services.removeAllLocalNotifications) m_services.removeAllLocalNotifications();
}

void NotificationManager::RefreshNotifications(const ReminderState& state) {
    if (!Gate(state)) return;
    // Old reminders go first, because one whose condition no longer holds is not scheduled again
    // below and would otherwise still fire. Preferences are saved once, after the whole batch.
    if (m_services.removeAllLocalNotifications) m_services.removeAllLocalNotifications();
    const ReminderDefinitions& d = m_definitions;
    Schedule(d.m_notLoggedInForAWhile);
    ScheduleFreeCrateNotification(state);
    ScheduleSupplyCrate(state);
    ScheduleLeague(state);
    // Both operands are local time, so the difference is a true delay, above zero and at most
    // seven days.
    Schedule(d.m_sundayMadnessNotification, NextSundayEight(state.localNow) - state.localNow);
    ScheduleRaceWeekend(state);
    ScheduleCardTrade(state);
    if (m_services.savePreferences) m_services.savePreferences();
}

void NotificationManager::ScheduleFreeCrateNotification(const ReminderState& state) {
    if (!Gate(state)) return;
    // A crate that is ready now has no moment to wait for, so the definition's own delay is used.
    if (state.freeCrateAvailable) Schedule(m_definitions.m_freeCrateReadyToOpen);
    else Schedule(m_definitions.m_freeCrateReadyToOpen, state.secondsUntilNextFreeCrate);
}

void NotificationManager::ScheduleSupplyCrate(const ReminderState& state) {
    if (state.unlockingCrate) {
        // With an expiry of 1000 and a server time of 400 the delay is 600. At 1000 or later the
        // remainder is below 1, and the empty optional selects the definition's own delay.
        const int64_t remaining = state.unlockingCrate->expiry - state.serverNow;
        Schedule(m_definitions.m_supplyCrateUnlocked, remaining < 1 ? std::nullopt : std::optional<int64_t>(remaining),
                 state.unlockingCrate->localisedName);
    } else if (state.numCrates > 0) {
        Schedule(m_definitions.m_noSupplyCrateUnlocking);
    }
}

void NotificationManager::ScheduleLeague(const ReminderState& state) {
    if (!state.weeklyLeague) return;
    // The ending reminder is due two days before the end. With an end of 1000000 and a server time
    // of 800000, it is due at 827200 and so gets a delay of 27200; a registered player also gets
    // the ended reminder after 200000. Inside the last two days only the latter remains possible.
    const int64_t endingAt = state.weeklyLeague->endDate - 2 * k_day;
    if (state.serverNow < endingAt) Schedule(m_definitions.m_leagueEndingNotification, endingAt - state.serverNow);
    if (state.weeklyLeague->playerRegistered && state.serverNow < state.weeklyLeague->endDate) {
        Schedule(m_definitions.m_leagueEndedNotification, state.weeklyLeague->endDate - state.serverNow);
    }
}

void NotificationManager::ScheduleRaceWeekend(const ReminderState& state) {
    if (!state.raceWeekend) return;
    const ReminderState::RaceWeekend& weekend = *state.raceWeekend;
    const int64_t now = state.serverNow;
    // The reminder fires ten minutes after the start: a start of 10000 and a time of 4000 give
    // 6600 seconds.
    if (now < weekend.startDate) Schedule(m_definitions.m_gpEventStarting, weekend.startDate + 600 - now, weekend.name);

    if (state.playerRaceWeekend) {
        const ReminderState::PlayerRaceWeekend& player = *state.playerRaceWeekend;
        // Finds the latest round entered, not the number of rounds: entries in rounds 0 and 2 give
        // 2, and no entry leaves -1. The index is compared with ERaceWeekendRoundType below, so
        // the arrays and the enum have to keep the same order.
        int last = -1;
        for (int i = 0; i < 5; ++i) {
            if (player.enteredRound[static_cast<std::size_t>(i)]) last = i;
        }
        // A player record ends the method in each branch, so the reminder to enter qualifying is
        // reached only when there is no record.
        if (player.expired || last < 0) return;
        const int64_t end = weekend.roundEnd[static_cast<std::size_t>(last)];
        if (now >= end) return;
        // Rounds up to the third qualifying round share one message. Only the final round's text
        // receives the weekend name as its format argument.
        if (last <= static_cast<int>(ERaceWeekendRoundType::QualifyingRound3)) Schedule(m_definitions.m_gpEventQualifyingRoundEnded, end - now);
        else if (last == static_cast<int>(ERaceWeekendRoundType::OpeningRound)) Schedule(m_definitions.m_gpEventOpeningRoundEnded, end - now);
        else Schedule(m_definitions.m_gpEventFinalRoundEnded, end - now, weekend.name);
        return;
    }
    const int64_t qualifying3 = weekend.roundStart[static_cast<std::size_t>(ERaceWeekendRoundType::QualifyingRound3)];
    if (now < qualifying3) Schedule(m_definitions.m_gpEventPlayerHasntEnteredQualifying, qualifying3 - now, weekend.name);
}

void NotificationManager::ScheduleCardTrade(const ReminderState& state) {
    if (!state.cardManagerExists || !state.hasMaxedCardToTrade) return;
    // The next trade time is preferred, with the card refresh time as the fallback. At a server
    // time of 1000, a trade time of 900 gives -100, so a refresh time of 1500 is used and the
    // delay becomes 500. If neither lies ahead, no reminder is made.
    int64_t delay = state.nextAssetsTradeTimestamp - state.serverNow;
    if (delay <= 0) delay = state.cardsRefreshTime - state.serverNow;
    if (delay <= 0) {
        Log("[Notifications] ScheduleMaxAssetTradeNotification. Apparently the store refreshes in the past.");
        return;
    }
    Schedule(m_definitions.m_maxAssetTradeReminder, delay);
}

void NotificationManager::Schedule(const QuarnLocalisedNotificationDef& definition, std::optional<int64_t> delay,
                                   std::optional<std::string> formatArgument) {
    // Title and body hold localisation keys; without a localise hook the key itself becomes the
    // text.
    auto localise = [this](const std::string& key) { return m_services.localise ? m_services.localise(key) : key; };
    std::string title = localise(definition.m_sTitle);
    std::string body = localise(definition.m_sBody);
    // Text is run through the formatter only when an argument is given, so placeholders in other
    // reminders stay as written.
    if (formatArgument) {
        title = base::Format(title, *formatArgument);
        body = base::Format(body, *formatArgument);
    }
    if (m_services.addLocalNotification) {
        m_services.addLocalNotification(definition.m_sNotificationName, title, body, delay.value_or(definition.m_nFireSecondsFromNow),
                                        definition.m_parameters, definition.m_nBadgeNumber);
    }
}

// Returns the first Sunday 08:00 strictly after localNow. For 0, a Thursday, the search starts at
// 28800 on day 0 and stops at day 3 with 288000. At exactly Sunday 08:00 the result is a week
// later.
int64_t NotificationManager::NextSundayEight(int64_t localNow) {
    // C++ division rounds toward zero, which would put times before 1970 on the wrong day: -1
    // divided by 86400 gives 0, and the correction makes it -1.
    auto floorDiv = [](int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    int64_t day = floorDiv(localNow, k_day);
    int64_t candidate = day * k_day + 8 * 3600;
    // 1970-01-01 was a Thursday: weekday = (day + 4) mod 7, Sunday = 0.
    auto isSunday = [&](int64_t d) { return ((d + 4) % 7 + 7) % 7 == 0; };
    // Day and candidate have to advance together, as the weekday test reads one and the time test
    // the other. The loop takes at most seven steps.
    while (candidate <= localNow || !isSunday(day)) {
        ++day;
        candidate += k_day;
    }
    return candidate;
}

}  // namespace pitlune::notifications
