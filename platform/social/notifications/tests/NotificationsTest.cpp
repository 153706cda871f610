// The device notification strategy over the scripted service on a virtual clock, and the
// payload codec that reads intent data handed back from outside.

#include "platform/social/notifications/AndroidNotificationStrategy.h"
#include "platform/social/notifications/testing/ScriptedLocalNotificationService.h"

#include <gtest/gtest.h>

#include <map>

namespace pitlune::notifications {
namespace {

using Service = testing::ScriptedLocalNotificationService;

// Preferences held in memory, standing in for the device's store. A test keeps one instance while
// the strategy is rebuilt, so a new strategy reads what the earlier one saved.
struct MemoryPrefs {
    std::map<std::string, int32_t> ints;
    std::map<std::string, std::string> strings;
    // Goes up on each call of either setter, even when the value stays the same, so an unchanged
    // count proves that nothing was saved again.
    int writes = 0;
    // The four functions are given by position: read int, write int, read string, write string.
    // They capture `this`, so the struct must stay where it is and outlive the strategy bound to
    // it. A missing int gives the caller's default, a missing string gives an empty one.
    NotificationPrefs Bind() {
        return {[this](const std::string& k, int32_t d) { return ints.count(k) ? ints[k] : d; },
                [this](const std::string& k, int32_t v) { ints[k] = v; ++writes; },
                [this](const std::string& k) { return strings.count(k) ? strings[k] : std::string(); },
                [this](const std::string& k, const std::string& v) { strings[k] = v; ++writes; }};
    }
};

// Binds one strategy to a scripted service and records what it hands out. Service and preferences
// live through Restart, and only the strategy is replaced, as when an app's process starts again
// while the system still holds its notifications.
struct NotificationsRig {
    Service service;
    MemoryPrefs& prefs;
    std::vector<NotificationData> received;
    std::vector<std::string> logs;
    std::unique_ptr<AndroidNotificationStrategy> strategy;
    explicit NotificationsRig(MemoryPrefs& p) : prefs(p) { Restart(); }
    void Restart() {
        // The new strategy is built before the assignment destroys the old one, so both exist for
        // a moment. Init runs after that, on the new one alone.
        strategy = std::make_unique<AndroidNotificationStrategy>(
            service, AndroidNotificationStrategy::Services{prefs.Bind(), [this](const std::string& l) { logs.push_back(l); },
                                                           [this](const NotificationData& d) { received.push_back(d); }, {}});
        strategy->Init();
    }
};

TEST(AndroidNotificationStrategy, ANameKeepsItsIdAcrossReschedulesAndRestarts) {
    MemoryPrefs prefs;
    NotificationsRig rig(prefs);
    ASSERT_EQ(rig.service.channels.size(), 1u);
    EXPECT_EQ(rig.service.channels[0].id, "0000");
    EXPECT_EQ(rig.service.channels[0].importance, 3);

    rig.strategy->AddLocalNotification("A", "Title", "Body", 60, "0000", NotificationData{{"smallIcon", "icon_s"}});
    const int32_t k = rig.strategy->LastNotificationId();
    // One saved name takes two keys with its index, an id and a name, plus the shared count: index
    // 0 and a count of 1 here.
    EXPECT_EQ(prefs.ints, (std::map<std::string, int32_t>{{"LiveNotificationID0", k}, {"NumLiveNotifications", 1}}));
    EXPECT_EQ(prefs.strings, (std::map<std::string, std::string>{{"LiveNotificationName0", "A"}}));
    EXPECT_EQ(rig.service.posted.at(k).notification.fireTimeSeconds, 60);
    EXPECT_EQ(rig.service.posted.at(k).notification.smallIcon, "icon_s");
    EXPECT_EQ(rig.service.posted.at(k).notification.intentData, "smallIcon=icon_s");

    // Rescheduling "A" from 60 s to 30 s must reuse its id, so the saved table has nothing to
    // change and the write count stays as taken here.
    const int writes = prefs.writes;
    rig.strategy->AddLocalNotification("A", "Again", "Body", 30, "0000", std::nullopt);
    EXPECT_EQ(rig.strategy->LastNotificationId(), k);
    // The earlier notification is cancelled once under the same id before the new one takes its
    // place.
    EXPECT_EQ(rig.service.cancelled, (std::vector<int32_t>{k}));
    EXPECT_EQ(rig.service.posted.at(k).notification.title, "Again");
    // A call without data leaves none behind: the first notification's payload does not carry
    // over.
    EXPECT_FALSE(rig.service.posted.at(k).notification.intentData);
    EXPECT_EQ(prefs.writes, writes);

    // Removing the notifications must not forget the ids. The restarted strategy still lists A
    // under k, read from the preferences.
    rig.strategy->RemoveAllLocalNotifications();
    rig.Restart();
    EXPECT_EQ(*rig.strategy->ReturnAndroidNotificationList(), (std::map<std::string, int32_t>{{"A", k}}));
    rig.strategy->AddLocalNotification("A", "Third", "Body", 10, "0000", std::nullopt);
    EXPECT_EQ(rig.strategy->LastNotificationId(), k);
    rig.strategy->AddLocalNotification("B", "Other", "Body", 10, "0000", std::nullopt);
    EXPECT_NE(rig.strategy->LastNotificationId(), k);
    EXPECT_EQ(prefs.ints.at("NumLiveNotifications"), 2);

    // An empty name is refused without posting. The next test shows the matching rule for names
    // read back at start.
    const auto before = rig.service.posted.size();
    rig.strategy->AddLocalNotification("", "Nameless", "Body", 10, "0000", std::nullopt);
    EXPECT_EQ(rig.service.posted.size(), before);
}

TEST(AndroidNotificationStrategy, SavedEntriesWithEmptyOrRepeatedNamesAreSkipped) {
    MemoryPrefs prefs;
    // Filled before the rig is built, because the rig's constructor already runs Init. Index 0 has
    // id 5 but no name, index 1 gives A id 6, and index 2 repeats A with id 7. The first use of a
    // name wins, so A stays at 6.
    prefs.ints = {{"NumLiveNotifications", 3}, {"LiveNotificationID0", 5}, {"LiveNotificationID1", 6}, {"LiveNotificationID2", 7}};
    prefs.strings = {{"LiveNotificationName0", ""}, {"LiveNotificationName1", "A"}, {"LiveNotificationName2", "A"}};
    NotificationsRig rig(prefs);
    EXPECT_EQ(*rig.strategy->ReturnAndroidNotificationList(), (std::map<std::string, int32_t>{{"A", 6}}));
}

TEST(AndroidNotificationStrategy, RemovingByNameAndReceivedPayloads) {
    MemoryPrefs prefs;
    NotificationsRig rig(prefs);
    rig.strategy->AddLocalNotification("Crate", "t", "b", 10, "0000", NotificationData{{"a", "1"}, {"b", "2"}});
    rig.strategy->AddLocalNotification("Quiet", "t", "b", 20, "0000", NotificationData{});
    rig.strategy->AddLocalNotification("Later", "t", "b", 100, "0000", std::nullopt);
    // At 30 s, Crate (10 s) and Quiet (20 s) have fired and Later (100 s) has not. Quiet's payload
    // is empty, so Crate's is the single one handed to the receiver.
    rig.service.Advance(30);
    EXPECT_EQ(rig.received, (std::vector<NotificationData>{{{"a", "1"}, {"b", "2"}}}));

    rig.strategy->RemoveLocalScheduledNotification("Crate");  // delivered: stays
    EXPECT_EQ(rig.service.posted.size(), 3u);
    // Crate goes as a delivered notification and Later as a scheduled one, while the unknown name
    // changes nothing. Of three posted, Quiet remains.
    rig.strategy->RemoveLocalDeliveredNotification("Crate");
    rig.strategy->RemoveLocalScheduledNotification("Later");
    rig.strategy->RemoveLocalScheduledNotification("Unknown");
    EXPECT_EQ(rig.service.posted.size(), 1u);
    // All three names keep their ids, although two of the notifications are gone.
    EXPECT_EQ(rig.strategy->ReturnAndroidNotificationList()->size(), 3u);
}

// Of the outcomes tried with notifications off in the system, Allowed alone grants. The last row
// has them on, and that grants even though the scripted outcome is Denied.
TEST(AndroidNotificationStrategy, PermissionOutcomes) {
    struct Case {
        bool systemEnabled;
        PermissionStatus outcome;
        bool granted;
    };
    const Case cases[] = {
        {false, PermissionStatus::Allowed, true},
        {false, PermissionStatus::Denied, false},
        {false, PermissionStatus::DeniedDontAskAgain, false},
        {false, PermissionStatus::NotificationsBlockedForApp, false},
        {false, PermissionStatus::NotRequested, false},
        {true, PermissionStatus::Denied, true},
    };
    for (const Case& c : cases) {
        MemoryPrefs prefs;
        NotificationsRig rig(prefs);
        rig.service.systemEnabled = c.systemEnabled;
        rig.service.permissionOutcome = c.outcome;
        // The answer is held back for two frames: the first Update must give none. After two more
        // there must be exactly one, so a second answer to the same request would fail here too.
        rig.service.pendingFrames = 2;
        std::vector<bool> answers;
        rig.strategy->RequestAuthorization([&](bool granted) { answers.push_back(granted); });
        rig.strategy->Update();
        EXPECT_TRUE(answers.empty());
        rig.strategy->Update();
        rig.strategy->Update();
        EXPECT_EQ(answers, (std::vector<bool>{c.granted})) << static_cast<int>(c.outcome);
        EXPECT_FALSE(rig.strategy->AuthorizationPending());
        EXPECT_EQ(rig.service.permissionRequests, 1);
    }
}

// Pieces are split at commas and need an equals sign. A value ends at a second equals sign, so
// "b=x=y" gives b the value "x". The first of two equal keys wins, and a lone "=" is an entry with
// an empty key and an empty value.
TEST(NotificationPayload, DecodesOutsideTextSafely) {
    struct Case {
        const char* text;
        NotificationData data;
    };
    const Case cases[] = {
        {"", {}},
        {"a=1,b=2", {{"a", "1"}, {"b", "2"}}},
        {"a=1,b=x=y", {{"a", "1"}, {"b", "x"}}},
        {"a=1,junk,b=2", {{"a", "1"}, {"b", "2"}}},
        {"a=1,a=2", {{"a", "1"}}},
        {",,=", {{"", ""}}},
        {"a=", {{"a", ""}}},
        {"noequals", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(StringToDict(c.text), c.data) << c.text;

    std::vector<std::string> logs;
    // Two pieces are dropped and each is logged once: "x" has no equals sign and the second "a"
    // repeats a key. One entry, a=1, is left.
    EXPECT_EQ(StringToDict("x,a=1,a=2", [&](const std::string& l) { logs.push_back(l); }).size(), 1u);
    EXPECT_EQ(logs.size(), 2u);
}

TEST(NotificationPayload, EncoderLeavesOutWhatCannotBeReadBack) {
    std::vector<std::string> logs;
    // Four of the six entries are left out, with one log line each: a value holding "=", a key
    // holding a comma, an empty key and a repeated "a". An empty value is fine, so e is written as
    // "e=".
    const NotificationData data{{"a", "1"}, {"b", "x=y"}, {"c,d", "2"}, {"", "3"}, {"a", "4"}, {"e", ""}};
    const std::string text = DictToString(data, [&](const std::string& l) { logs.push_back(l); });
    EXPECT_EQ(text, "a=1,e=");
    EXPECT_EQ(logs.size(), 4u);
    // What the encoder did write must come back unchanged, in the same order.
    EXPECT_EQ(StringToDict(text), (NotificationData{{"a", "1"}, {"e", ""}}));
    EXPECT_EQ(DictToString({}), "");
}

}  // namespace
}  // namespace pitlune::notifications
