// The reminders scheduled on each loss of focus, from a game state on a virtual clock, with the
// designers' definitions of data/client.

#include "platform/social/notifications/GameReminders.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace pitlune::notifications {
namespace {

constexpr int64_t k_hour = 3600, k_day = 86400;
// Sunday 2027-01-03 00:00 as local seconds (1970-01-01 was a Thursday).
constexpr int64_t k_sunday = 1798934400;

// Reads the shipped definitions from the source tree, so the tests follow changes to that file. If
// it cannot be opened, the parser gets an empty text.
ReminderDefinitions Definitions() {
    std::ifstream in(std::string(PITLUNE_SOURCE_DIR) + "/data/client/local_notifications.json");
    std::stringstream text;
    text << in.rdbuf();
    return ParseReminderDefinitions(text.str());
}

// Records what the manager asks of its services. The service lambdas hold this, so a rig must stay
// where it was built and not be copied or moved.
struct GameRemindersRig {
    // Keyed by name, so a reminder scheduled twice shows just its last delay.
    std::map<std::string, int64_t> scheduled;  // name -> delay
    std::map<std::string, std::string> titles;
    int cancels = 0, saves = 0;
    // Three states: true while an ad is showing, false when none is, and empty when there is no
    // ads facade to ask.
    std::optional<bool> showingAd = false;
    std::vector<std::string> logs;
    // Declared last, so the containers and counters its services write to are built before it and
    // destroyed after it.
    NotificationManager manager{Definitions(), Services()};

    // The lambdas are matched to the members of ReminderServices by position. The text lookup
    // returns the key itself, adding " {0}" to the race-weekend and unlocked-crate keys, so a test
    // can see from a title whether the placeholder was filled.
    ReminderServices Services() {
        return {[this](const std::string& name, const std::string& title, const std::string&, int64_t delay, const NotificationData&,
                       int32_t) {
                    scheduled[name] = delay;
                    titles[name] = title;
                },
                [this] {
                    ++cancels;
                    // Emptying the map makes the order of calls visible: a cancel that came after
                    // the scheduling would leave nothing for the tests to find.
                    scheduled.clear();
                },
                [this] { ++saves; },
                [](const std::string& key) { return key.rfind("GP_NOTIFICATION_1", 0) == 0 || key.find("SUPPLY_CRATE_UNLOCKED") != std::string::npos ? key + " {0}" : key; },
                [this] { return showingAd; },
                [this](const std::string& l) { logs.push_back(l); }};
    }
};

// The common starting point, in which three reminders are due: the come-back one, the free crate
// and Sunday's. serverNow and localNow are unrelated numbers, so a delay worked out from the wrong
// clock would be far off. The local time is Sunday noon.
ReminderState BaseState() {
    ReminderState s;
    s.saveLoaded = true;
    s.showLocalNotifications = true;
    s.serverNow = 2000000000;
    s.localNow = k_sunday + 12 * k_hour;
    s.freeCrateAvailable = true;
    return s;
}

TEST(GameReminders, EachRowsConditionAndDelay) {
    struct Case {
        const char* what;
        std::function<void(ReminderState&)> edit;
        std::map<std::string, int64_t> expected;  // besides the come-back, free crate and Sunday rows
    };
    const int64_t now = BaseState().serverNow;
    // Five different ends, so an expected delay shows which round was picked: 2 h can come only
    // from index 1.
    const std::array<int64_t, 5> ends{now + 1 * k_hour, now + 2 * k_hour, now + 3 * k_hour, now + 4 * k_hour, now + 5 * k_hour};
    // Some delays are not simply the time left. A crate that finishes exactly now is expected
    // after 86400 s instead of 0, an unregistered league three days away after one day, and a
    // weekend one hour away after 70 minutes, which is 4200 s or ten minutes past its start.
    const Case cases[] = {
        {"nothing else", [](ReminderState&) {}, {}},
        {"crate 10 s left", [&](ReminderState& s) { s.unlockingCrate = {{now + 10, "Gold"}}; }, {{"SupplyCrateUnlocked", 10}}},
        {"crate just done", [&](ReminderState& s) { s.unlockingCrate = {{now, "Gold"}}; }, {{"SupplyCrateUnlocked", 86400}}},
        {"crates, none unlocking", [](ReminderState& s) { s.numCrates = 2; }, {{"NoSupplyCrateUnlocking", 14400}}},
        {"league in 30 h, registered", [&](ReminderState& s) { s.weeklyLeague = {{now + 30 * k_hour, true}}; }, {{"LeagueEnded", 30 * k_hour}}},
        {"league in 3 days, not registered", [&](ReminderState& s) { s.weeklyLeague = {{now + 3 * k_day, false}}; }, {{"LeagueEnding", k_day}}},
        {"weekend starts in 1 h", [&](ReminderState& s) { s.raceWeekend = {{"Monaco", now + k_hour, {}, ends}}; s.raceWeekend->roundStart[2] = now + 2 * k_hour; },
         {{"GPEventStarting", 70 * 60}, {"GPNotEnteredQualifying", 2 * k_hour}}},
        {"entered the opening round", [&](ReminderState& s) {
             s.raceWeekend = {{"Monaco", now - k_hour, {}, ends}};
             s.raceWeekend->roundStart[2] = now + 2 * k_hour;
             // Flags 0 and 3 are both set, and the expected delay follows ends[3], 4 h, not
             // ends[0], 1 h. No GPNotEnteredQualifying is expected either, although roundStart[2]
             // still lies two hours ahead.
             s.playerRaceWeekend = {{false, {true, false, false, true, false}}};
         }, {{"GPOpeningRoundEnded", 4 * k_hour}}},
        {"qualifying round 2", [&](ReminderState& s) {
             // The weekend began an hour ago, so no GPEventStarting is expected beside the round's
             // own reminder.
             s.raceWeekend = {{"Monaco", now - k_hour, {}, ends}};
             s.playerRaceWeekend = {{false, {false, true, false, false, false}}};
         }, {{"GPQualifyingRoundEnded", 2 * k_hour}}},
        {"all-out round", [&](ReminderState& s) {
             s.raceWeekend = {{"Monaco", now - k_hour, {}, ends}};
             s.playerRaceWeekend = {{false, {false, false, false, false, true}}};
         }, {{"GPFinalRoundEnded", 5 * k_hour}}},
        {"expired entry", [&](ReminderState& s) {
             s.raceWeekend = {{"Monaco", now - k_hour, {}, ends}};
             // The first value marks the entry as expired. Flag 0 is set and its round ends in an
             // hour, yet no race reminder is expected.
             s.playerRaceWeekend = {{true, {true, false, false, false, false}}};
         }, {}},
        {"trade by next trade time", [&](ReminderState& s) { s.cardManagerExists = s.hasMaxedCardToTrade = true; s.nextAssetsTradeTimestamp = now + 50; }, {{"MaxAssetTrade", 50}}},
        {"trade by store refresh", [&](ReminderState& s) { s.cardManagerExists = s.hasMaxedCardToTrade = true; s.cardsRefreshTime = now + 70; }, {{"MaxAssetTrade", 70}}},
        {"trade in the past", [&](ReminderState& s) { s.cardManagerExists = s.hasMaxedCardToTrade = true; }, {}},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so the counts of one cancel and one save belong to a single
        // loss of focus.
        GameRemindersRig rig;
        ReminderState state = BaseState();
        c.edit(state);
        rig.manager.OnApplicationFocus(false, state);
        std::map<std::string, int64_t> expected = c.expected;
        expected["NotLoggedInForAWhile"] = 259200;
        expected["FreeCrateReady"] = 86400;
        // From Sunday 12:00 to the next Sunday 08:00 is 7 days less 4 hours, 590400 s.
        expected["SundayMadness"] = 7 * k_day - 4 * k_hour;
        // Comparing the whole map also catches a reminder that should not have been scheduled.
        EXPECT_EQ(rig.scheduled, expected) << c.what;
        EXPECT_EQ(rig.cancels, 1) << c.what;
        EXPECT_EQ(rig.saves, 1) << c.what;
    }
}

TEST(GameReminders, FormatsAndTheFreeCrateCountdown) {
    GameRemindersRig rig;
    ReminderState state = BaseState();
    // With no crate available the reminder takes the countdown, 3600 s, where the base state gives
    // 86400.
    state.freeCrateAvailable = false;
    state.secondsUntilNextFreeCrate = 3600;
    state.unlockingCrate = {{state.serverNow + 10, "Gold Crate"}};
    state.raceWeekend = {{"Monaco", state.serverNow + k_hour, {}, {}}};
    rig.manager.OnApplicationFocus(false, state);
    EXPECT_EQ(rig.scheduled.at("FreeCrateReady"), 3600);
    EXPECT_EQ(rig.titles.at("SupplyCrateUnlocked"), "NOTIFICATION_TITLE_SUPPLY_CRATE_UNLOCKED Gold Crate");
    EXPECT_EQ(rig.titles.at("GPEventStarting"), "GP_NOTIFICATION_1 Monaco");
}

// The result is strictly later than the time given: at exactly Sunday 08:00 it is the following
// Sunday, a full 7 days on.
TEST(GameReminders, NextSundayEight) {
    struct Case {
        int64_t localNow;
        int64_t delay;
    };
    const Case cases[] = {
        {k_sunday + 7 * k_hour, k_hour},
        {k_sunday + 9 * k_hour, 6 * k_day + 23 * k_hour},
        {k_sunday + 8 * k_hour, 7 * k_day},
        {k_sunday - k_day + 8 * k_hour, k_day},                  // Saturday 08:00
        {k_sunday + 3 * k_day + 17, 4 * k_day + 8 * k_hour - 17},  // Wednesday just after midnight
    };
    // The function returns a point in local time, so the current time is subtracted to get the
    // delay.
    for (const Case& c : cases) EXPECT_EQ(NotificationManager::NextSundayEight(c.localNow) - c.localNow, c.delay) << c.localNow;
}

TEST(GameReminders, FocusAdsAndTheSwitch) {
    GameRemindersRig rig;
    ReminderState state = BaseState();
    rig.showingAd = true;  // the rewarded ad took the focus
    rig.manager.OnApplicationFocus(false, state);
    EXPECT_TRUE(rig.scheduled.empty());
    // While an ad has the focus, earlier reminders are left alone too: not even the cancel is
    // made.
    EXPECT_EQ(rig.cancels, 0);

    rig.showingAd = std::nullopt;  // no ads facade
    rig.manager.OnApplicationFocus(false, state);
    EXPECT_TRUE(rig.scheduled.empty());

    rig.showingAd = false;
    rig.manager.OnApplicationFocus(false, state);
    EXPECT_FALSE(rig.scheduled.empty());
    // Coming back to the game cancels what the loss of focus had scheduled.
    rig.manager.OnApplicationFocus(true, state);
    EXPECT_TRUE(rig.scheduled.empty());

    // Switched off: nothing scheduled, and what was scheduled goes.
    rig.manager.OnApplicationFocus(false, state);
    // The switch acts at once, without waiting for the next change of focus.
    rig.manager.OnNotificationSettingChanged(false);
    EXPECT_TRUE(rig.scheduled.empty());
    state.showLocalNotifications = false;
    rig.manager.OnApplicationFocus(false, state);
    EXPECT_TRUE(rig.scheduled.empty());
    EXPECT_EQ(rig.logs.back(), "[Notifications] Skip scheduling notifications, turned off by user");
    // Taken as a baseline, since the steps above have already cancelled several times. Regaining
    // focus still cancels once with the reminders switched off.
    const int cancels = rig.cancels;
    rig.manager.OnApplicationFocus(true, state);
    EXPECT_EQ(rig.cancels, cancels + 1);

    // A default state with none of BaseState's fields filled in; regaining focus with it must not
    // cancel, so the count stays as it was.
    ReminderState unknown;
    rig.manager.OnApplicationFocus(true, unknown);
    EXPECT_EQ(rig.cancels, cancels + 1);
}

TEST(GameReminders, DefinitionsAreChecked) {
    // The shipped file must parse. The texts below fail in three ways, an array as the root, an
    // entry without its fields and JSON cut short, and share one exception type.
    EXPECT_EQ(Definitions().m_gpEventStarting.m_sNotificationName, "GPEventStarting");
    EXPECT_THROW(ParseReminderDefinitions("[1]"), base::FormatException);
    EXPECT_THROW(ParseReminderDefinitions("{\"m_notLoggedInForAWhile\": {}}"), base::FormatException);
    EXPECT_THROW(ParseReminderDefinitions("{"), base::FormatException);
}

}  // namespace
}  // namespace pitlune::notifications
