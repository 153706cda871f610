#pragma once
// The reminders the game leaves behind when the player leaves it: on every loss of focus all
// local notifications are cancelled and a fresh set is scheduled from the game's state (come
// back, crates, weekly league, the Sunday event, race weekends, card trades); on every return
// they are all cancelled again, so reminders only fire while the game is not in front. A player
// who switched reminders off gets none: switching the setting off cancels them all, and a
// return cancels them whatever the setting.

#include "platform/social/notifications/NotificationPayload.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pitlune::notifications {

struct QuarnLocalisedNotificationDef {
    std::string m_sNotificationName;
    std::string m_sTitle;  // localisation keys
    std::string m_sBody;
    int32_t m_nFireSecondsFromNow = 86400;
    int32_t m_nBadgeNumber = 1;
    NotificationData m_parameters;
};

// The fourteen designer definitions, read from data/client's "local_notifications.json".
struct ReminderDefinitions {
    QuarnLocalisedNotificationDef m_notLoggedInForAWhile, m_maxAssetTradeReminder, m_freeCrateReadyToOpen, m_supplyCrateUnlocked,
        m_noSupplyCrateUnlocking, m_leagueEndingNotification, m_leagueEndedNotification, m_sundayMadnessNotification,
        m_gpEventStarting, m_gpEventQualifyingRoundEnded, m_gpEventOpeningRoundEnded, m_gpEventFinalRoundEnded,
        m_gpEventPlayerHasntEnteredQualifying, m_testNotification;
};
// Throws base::FormatException naming what is wrong (malformed JSON, a missing definition or name).
ReminderDefinitions ParseReminderDefinitions(std::string_view json);

enum class ERaceWeekendRoundType : int32_t { QualifyingRound1 = 0, QualifyingRound2 = 1, QualifyingRound3 = 2, OpeningRound = 3, AllOutRound = 4 };

// What the reminders read of the game at the moment focus is lost; the composition root fills
// it from the crate, league, race weekend, card and store managers. Times are whole seconds:
// server times on the server clock, the local time as seconds since 1970-01-01 00:00 local.
struct ReminderState {
    bool saveLoaded = false;
    bool showLocalNotifications = false;
    int64_t serverNow = 0;
    int64_t localNow = 0;
    bool freeCrateAvailable = false;
    int64_t secondsUntilNextFreeCrate = 0;
    struct UnlockingCrate {
        int64_t expiry = 0;
        std::string localisedName;
    };
    std::optional<UnlockingCrate> unlockingCrate;
    int32_t numCrates = 0;
    struct WeeklyLeague {
        int64_t endDate = 0;
        bool playerRegistered = false;
    };
    std::optional<WeeklyLeague> weeklyLeague;
    struct RaceWeekend {
        std::string name;
        int64_t startDate = 0;
        std::array<int64_t, 5> roundStart{}, roundEnd{};
    };
    std::optional<RaceWeekend> raceWeekend;
    struct PlayerRaceWeekend {
        bool expired = false;
        std::array<bool, 5> enteredRound{};  // a round bucket id other than the empty id
    };
    std::optional<PlayerRaceWeekend> playerRaceWeekend;
    bool cardManagerExists = false;
    bool hasMaxedCardToTrade = false;
    int64_t nextAssetsTradeTimestamp = 0;
    int64_t cardsRefreshTime = 0;
};

// Where reminders go: the notifications facade and the preference store it writes.
struct ReminderServices {
    std::function<void(const std::string& name, const std::string& title, const std::string& body, int64_t delaySeconds,
                       const NotificationData& parameters, int32_t badge)>
        addLocalNotification;
    std::function<void()> removeAllLocalNotifications;
    std::function<void()> savePreferences;
    std::function<std::string(const std::string&)> localise;
    // None: no ads facade (a TV), and then nothing is scheduled; else whether an ad is on screen.
    std::function<std::optional<bool>()> isShowingAd;
    std::function<void(const std::string&)> log;
};

class NotificationManager {
public:
    NotificationManager(ReminderDefinitions definitions, ReminderServices services);

    void OnApplicationFocus(bool hasFocus, const ReminderState& state);
    // The player's notification setting changed.
    void OnNotificationSettingChanged(bool enabled);
    void RefreshNotifications(const ReminderState& state);
    void ScheduleFreeCrateNotification(const ReminderState& state);

    // The next Sunday 08:00 after localNow (local seconds), strictly later.
    static int64_t NextSundayEight(int64_t localNow);

private:
    bool Gate(const ReminderState& state) const;
    void Schedule(const QuarnLocalisedNotificationDef& definition, std::optional<int64_t> delay = std::nullopt,
                  std::optional<std::string> formatArgument = std::nullopt);
    void ScheduleSupplyCrate(const ReminderState& state);
    void ScheduleLeague(const ReminderState& state);
    void ScheduleRaceWeekend(const ReminderState& state);
    void ScheduleCardTrade(const ReminderState& state);
    void Log(const std::string& line) const {
        if (m_services.log) m_services.log(line);
    }

    ReminderDefinitions m_definitions;
    ReminderServices m_services;
};

}  // namespace pitlune::notifications
