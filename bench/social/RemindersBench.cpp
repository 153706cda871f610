// Rebuilding the reminders on a loss of focus (cancel all, the full set of twelve schedule operations
// through the device strategy and its name-to-id table, one preference save) against that preference save alone
// (goal: within 1.5x). The save is the durable write of the preference store's text, in a
// folder on the disk under the system's temporary folder.

#include "platform/social/notifications/AndroidNotificationStrategy.h"
#include "platform/social/notifications/GameReminders.h"
#include "platform/social/notifications/testing/ScriptedLocalNotificationService.h"

#include "base/DurableFile.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>

namespace {

using namespace pitlune::notifications;

struct Store {
    std::map<std::string, int32_t> ints;
    std::map<std::string, std::string> strings;
    std::filesystem::path file;
    void Save() const {
        std::string text;
        for (const auto& [k, v] : ints) text += k + "=" + std::to_string(v) + "\n";
        for (const auto& [k, v] : strings) text += k + "=" + v + "\n";
        text.append(16 * 1024, ' ');  // the rest of a player's store
        base::WriteFileDurably(file, text);
    }
};

ReminderDefinitions Definitions() {
    ReminderDefinitions d;
    QuarnLocalisedNotificationDef* all[] = {&d.m_notLoggedInForAWhile, &d.m_maxAssetTradeReminder, &d.m_freeCrateReadyToOpen,
                                            &d.m_supplyCrateUnlocked, &d.m_noSupplyCrateUnlocking, &d.m_leagueEndingNotification,
                                            &d.m_leagueEndedNotification, &d.m_sundayMadnessNotification, &d.m_gpEventStarting,
                                            &d.m_gpEventQualifyingRoundEnded, &d.m_gpEventOpeningRoundEnded, &d.m_gpEventFinalRoundEnded,
                                            &d.m_gpEventPlayerHasntEnteredQualifying, &d.m_testNotification};
    int i = 0;
    for (auto* def : all) {
        def->m_sNotificationName = "Reminder" + std::to_string(i++);
        def->m_sTitle = "TITLE {0}";
        def->m_sBody = "BODY {0}";
    }
    return d;
}

// Nine reminders due, the most one game state gives (the unlocking and the idle crate reminder
// exclude each other, as do the race weekend's round reminders).
ReminderState State() {
    ReminderState s;
    s.saveLoaded = s.showLocalNotifications = true;
    s.serverNow = 2000000000;
    s.localNow = 1798934400;
    s.unlockingCrate = {{s.serverNow + 100, "Gold"}};
    s.weeklyLeague = {{s.serverNow + 5 * 86400, true}};
    s.raceWeekend = {{"Monaco", s.serverNow + 3600, {}, {}}};
    s.raceWeekend->roundStart[2] = s.serverNow + 7200;
    s.cardManagerExists = s.hasMaxedCardToTrade = true;
    s.nextAssetsTradeTimestamp = s.serverNow + 60;
    return s;
}

std::filesystem::path Folder() {
    auto folder = std::filesystem::temp_directory_path() / ("pitlune-bench-reminders-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

void BM_PreferenceSaveAlone(benchmark::State& state) {
    Store store{{}, {}, Folder() / "user.prefs"};
    for (int i = 0; i < 12; ++i) {
        store.ints["LiveNotificationID" + std::to_string(i)] = i + 1;
        store.strings["LiveNotificationName" + std::to_string(i)] = "Reminder" + std::to_string(i);
    }
    for (auto _ : state) store.Save();
}

void BM_RebuildRemindersOnFocusLoss(benchmark::State& state) {
    Store store{{}, {}, Folder() / "user.prefs"};
    testing::ScriptedLocalNotificationService service;
    AndroidNotificationStrategy strategy(
        service, {{[&](const std::string& k, int32_t d) { return store.ints.count(k) ? store.ints[k] : d; },
                   [&](const std::string& k, int32_t v) { store.ints[k] = v; },
                   [&](const std::string& k) { return store.strings.count(k) ? store.strings[k] : std::string(); },
                   [&](const std::string& k, const std::string& v) { store.strings[k] = v; }},
                  {},
                  {},
                  {}});
    strategy.Init();
    NotificationManager manager(
        Definitions(),
        {[&](const std::string& name, const std::string& title, const std::string& body, int64_t delay, const NotificationData& p, int32_t badge) {
             strategy.AddLocalNotification(name, title, body, static_cast<double>(delay), "0000", p, badge);
         },
         [&] { strategy.RemoveAllLocalNotifications(); }, [&] { store.Save(); }, [](const std::string& k) { return k; },
         [] { return std::optional<bool>(false); }, {}});
    const ReminderState game = State();
    manager.OnApplicationFocus(false, game);  // the names are known from here on, as after the first run
    if (service.posted.size() != 9) state.SkipWithError("expected nine reminders");
    for (auto _ : state) manager.OnApplicationFocus(false, game);
}

BENCHMARK(BM_PreferenceSaveAlone)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_RebuildRemindersOnFocusLoss)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
