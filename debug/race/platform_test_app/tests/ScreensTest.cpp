/*
 * Drives the test app's screens with short scripts and checks the labels, the log and what the
 * scripted platform services recorded. A typical case makes an AppRun, boots it, opens a screen
 * from the menu and then presses, types or chooses by control path. Whatever the platform should
 * report goes into a PlatformScript, which has to be filled in before the AppRun is made from it.
 * Count runs over the log lines since the run began, so an expected number includes what earlier
 * steps logged.
 */
#include "debug/race/platform_test_app/tests/TestAppFixture.h"

#include "debug/race/platform_test_app/AdsStoreScreens.h"
#include "debug/race/platform_test_app/AnalyticsScreens.h"
#include "debug/race/platform_test_app/HarnessScreens.h"
#include "platform/data/DataManagers.h"
#include "platform/social/consent/CCPAConsent.h"

#include "engine/Engine.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace QuarnPlatform::testing {
namespace {

using Quarn::Analytics::EventParameters;

TEST(SocialScreen, AResultArrivingWhileTheScreenIsHiddenIsNotHandled) {
    AppRun run;
    run.Boot();
    // Opening Ads hides the Social screen straight after the login press, so the result comes in
    // during the half-second wait with nobody there to handle it.
    run.Do("press QuarnPlatform/Menu/Social\n"
           "choose " + k_screen + "Social/Provider k_eFacebook\n"
           "press " + k_screen + "Social/LogIn\n"
           "press QuarnPlatform/Menu/Ads\n"
           "wait 0.5");
    EXPECT_EQ(run.Count("Social Provider: k_eFacebook"), 1);
    EXPECT_EQ(run.Count("Successfully logged into"), 0);
    // Shown again, it handles the next result and fills the social network's panel.
    run.Do("press QuarnPlatform/Menu/Social\npress " + k_screen + "Social/LogIn\nwait 0.5");
    // One and not two: the result missed while the screen was hidden is not replayed when it is
    // shown again.
    EXPECT_EQ(run.Count("Successfully logged into k_eFacebook"), 1);
    EXPECT_EQ(run.Get<kiln::Text>(k_screen + "Social/Name")->GetText(), "Scripted Player");
    EXPECT_EQ(run.Get<kiln::Text>(k_screen + "Social/ID")->GetText(), "1000000001");
    EXPECT_EQ(run.Get<kiln::Text>(k_screen + "Social/AccessToken")->GetText(), "Access token: held");
}

TEST(SocialScreen, TheSettingsPanelShowsOnlyForTheSocialNetwork) {
    PlatformScript script;
    // Cleared before AppRun is built, because the constructor takes its own copy of the script and
    // later changes here would not reach the app.
    script.socialPermissions = {};
    AppRun run(script);
    run.Boot();
    run.Do("press QuarnPlatform/Menu/Social\nchoose " + k_screen + "Social/OAuthSelect k_eFacebook");
    ASSERT_NE(run.app->Find(k_screen + "Social/FacebookSettings"), nullptr);
    // With no permission the panel stays empty and the application id is still shown.
    EXPECT_EQ(run.Get<kiln::Text>(k_screen + "Social/FacebookSettings/AppId")->GetText(), "100200300400500");
    EXPECT_EQ(run.app->Find(k_screen + "Social/FacebookSettings/Permissions/public_profile"), nullptr);
    run.Do("choose " + k_screen + "Social/OAuthSelect k_eApple");
    // Find returning null is how these tests read a panel as gone, so choosing the other provider
    // has to take the whole panel away and not just its contents.
    EXPECT_EQ(run.app->Find(k_screen + "Social/FacebookSettings"), nullptr);
}

TEST(AdsScreen, ThePersonalisedAdsButtonFlipsAndFlipsBack) {
    AppRun run;
    run.Boot();
    run.Do("press QuarnPlatform/Menu/Ads");
    // The label is looked up once and read again after each press, so the presses must change the
    // text of this same object rather than rebuild the button.
    auto* caption = run.Get<kiln::Text>(k_screen + "Ads/Tracking/Label");
    ASSERT_NE(caption, nullptr);
    run.Do("press " + k_screen + "Ads/Tracking");
    // The caption names what the next press would do: once the first press has opted the user out,
    // it offers opting in.
    EXPECT_EQ(caption->GetText(), "Opt In Personalized Ads");
    run.Do("press " + k_screen + "Ads/Tracking");
    EXPECT_EQ(caption->GetText(), "Opt Out Personalized Ads");
    // Initialize's flag, then the two presses.
    EXPECT_EQ(run.app->Platform().Ads().optOuts, (std::vector<bool>{false, true, false}));
    run.Do("choose " + k_screen + "Ads/GDPR Given");
    // Choosing Given reaches the ads service as a single call with the value 3. Comparing the
    // whole list also rules out a consent sent during set-up.
    EXPECT_EQ(run.app->Platform().Ads().consents, std::vector<int32_t>{3});
}

TEST(AdsScreen, WithoutARewardedZoneNoPlacementRequestIsMade) {
    PlatformScript script;
    // The only zone on offer is an interstitial, so the rewarded button finds nothing to ask for.
    // The log count shows that no attempt was begun, and the empty shown list that nothing reached
    // the service.
    script.adZones = {{"InterstitialMain", "interstitial"}};
    AppRun run(script);
    run.Boot();
    run.Do("press QuarnPlatform/Menu/Ads\npress " + k_screen + "Ads/ShowRewardedVideoForPlacement\nwait 0.2");
    EXPECT_EQ(run.Count("Attempting to show an ad"), 0);
    EXPECT_TRUE(run.app->Platform().Ads().shown.empty());
}

TEST(StoreScreen, ShowsTheStorefrontOnlyOnIos) {
    // Each platform shows its own panel and not the other's, hence the negated flag in the second
    // check. The country label exists on both, but on Android it holds no text.
    const struct {
        const char* platform;
        const char* country;  // the label's text after set-up
        bool iosPanel;
    } cases[] = {{"iOS", "GBR", true}, {"Android", "", false}};
    for (const auto& c : cases) {
        PlatformScript script;
        script.platform = c.platform;
        AppRun run(script);
        run.Boot();
        run.Do("press QuarnPlatform/Menu/Store\nwait 0.2");
        EXPECT_EQ(run.app->Find(k_screen + "Store/IOSStorefront") != nullptr, c.iosPanel) << c.platform;
        EXPECT_EQ(run.app->Find(k_screen + "Store/AndroidStorefront") != nullptr, !c.iosPanel) << c.platform;
        kiln::GameObject* screen = run.app->Find(k_screen + "Store");
        ASSERT_NE(screen, nullptr);
        const auto* store = screen->GetComponent<Testing::Store::Store>();
        // The label is checked before it is read, and ASSERT is used because the next line would
        // follow a null pointer if the screen had not made one.
        ASSERT_TRUE(store->m_storefrontCountry);
        EXPECT_EQ(store->m_storefrontCountry->GetText(), c.country) << c.platform;
    }
}

// The analytics screen's sends, read back from the descriptors.
class AnalyticsScreen : public ::testing::Test {
protected:
    // Boot has to come first: the menu and the analytics descriptors come into being only with it.
    // The tests below then either call the component directly or go through the screen's controls
    // by script.
    void SetUp() override {
        run.Boot();
        run.Do("press QuarnPlatform/Menu/Analytics");
        screen = run.app->Find(k_screen + "Analytics")->GetComponent<Testing::Analytics::LogUserProperty>();
        amplitude = run.app->Platform().Analytics()->Find(ProviderDescriptor::Amplitude);
    }
    AppRun run;
    // Points into the objects owned by run and is valid only as long as run lives.
    Testing::Analytics::LogUserProperty* screen = nullptr;
    std::shared_ptr<AnalyticsDescriptor> amplitude;
};

// The items are a flat list of key, value, key, value. {"a", "1", "b"} gives a = "1" and drops b,
// which has no partner; {"a"} alone gives no parameters; a missing key followed by "x" is stored
// under the empty key.
TEST_F(AnalyticsScreen, EventItemsPairUpAndALastKeyIsDropped) {
    screen->SendAnalyticEvent("Three", {std::string("a"), std::string("1"), std::string("b")});
    screen->SendAnalyticEvent("One", {std::string("a")});
    screen->SendAnalyticEvent("Absent", {std::nullopt, std::string("x")});
    // Fatal on a wrong size, since the lines below index into the list.
    ASSERT_EQ(amplitude->events.size(), 3u);
    EXPECT_EQ(amplitude->events[0].second["a"], "1");
    EXPECT_FALSE(amplitude->events[0].second.contains("b"));
    // An event without one complete pair is still sent, just with nothing in it.
    EXPECT_TRUE(amplitude->events[1].second.empty());
    EXPECT_EQ(amplitude->events[2].second[""], "x");
}

TEST_F(AnalyticsScreen, AKeyWithoutValueSendsNoParametersAndAnEmptyNameNothing) {
    // PropertyValue is never typed, which leaves the key without a value. The key must then be
    // left out altogether, not sent with an empty text.
    run.Do("type " + k_screen + "Analytics/EventName Named\ntype " + k_screen + "Analytics/PropertyKey key\npress " + k_screen +
           "Analytics/LogEvent");
    ASSERT_EQ(amplitude->events.size(), 1u);
    // The event goes by its name alone: the front gives it only the session's own fields.
    EXPECT_FALSE(amplitude->events[0].second.contains("key")) << amplitude->events[0].second.dump();
    EXPECT_EQ(amplitude->events[0].second.size(), 2u) << amplitude->events[0].second.dump();
    EXPECT_TRUE(amplitude->events[0].second.contains("session_id")) << amplitude->events[0].second.dump();
    // A type step with a path and no text clears the field. The press that follows only logs, so
    // the event count stays at the one sent before.
    run.Do("type " + k_screen + "Analytics/EventName\npress " + k_screen + "Analytics/LogEvent");
    EXPECT_EQ(amplitude->events.size(), 1u);
    EXPECT_EQ(run.Count("Empty event name!"), 1);
}

TEST_F(AnalyticsScreen, AnObjectValueIsSentAsTheValueItReadsAs) {
    run.Do("type " + k_screen + "Analytics/EventName Typed\ntype " + k_screen + "Analytics/PropertyKey n\ntype " + k_screen +
           "Analytics/PropertyValue 42\ntoggle " + k_screen + "Analytics/ValueIsObject on\npress " + k_screen + "Analytics/LogEvent");
    ASSERT_EQ(amplitude->events.size(), 1u);
    // The comparison is with the number 42; a JSON string "42" would not equal it. With the toggle
    // on, the typed text is therefore read as a value before it is sent.
    EXPECT_EQ(amplitude->events[0].second["n"], 42);
}

TEST_F(AnalyticsScreen, RegistrationWithoutAUserIdInventsANewIdEachTime) {
    // This component sits on the same screen object as the one the fixture holds, so both work in
    // the same run.
    auto& kdp = *run.app->Find(k_screen + "Analytics")->GetComponent<Testing::Analytics::KDP>();
    kdp.SendRegisterEvent();
    kdp.SendRegisterEvent();
    const auto kelvora = run.app->Platform().Analytics()->Find(ProviderDescriptor::KelvoraDataPlatform);
    ASSERT_EQ(kelvora->jsonObjects.size(), 2u);
    const std::string first = kelvora->jsonObjects[0].second["user_game_id"];
    const std::string second = kelvora->jsonObjects[1].second["user_game_id"];
    // rfind with position 0 can match only at the very start, so a result of 0 means the id begins
    // with the prefix.
    EXPECT_EQ(first.rfind("test_user_", 0), 0u);
    // Ten characters of prefix and eight invented ones, 18 in all.
    EXPECT_EQ(first.size(), std::string("test_user_").size() + 8);
    // The id is made anew for each send and not remembered, so two registrations in a row look
    // like two users.
    EXPECT_NE(first, second);
    // Registration goes to the one data platform; the other provider's object list stays empty.
    EXPECT_TRUE(amplitude->jsonObjects.empty());
    // A user id set on the screen is used instead.
    run.Do("type " + k_screen + "Analytics/UserId player-7\npress " + k_screen + "Analytics/SetUserId");
    kdp.SendRegisterEvent();
    EXPECT_EQ(kelvora->jsonObjects.back().second["user_game_id"], "player-7");
}

TEST(DataPlatformButtons, BeforeAnalyticsExistsLogTheErrorAndSendNothing) {
    // There is no Boot here on purpose: analytics does not exist yet. The component goes on a bare
    // object because its own screen cannot be opened before the app has started.
    AppRun run;
    auto& kdp = run.app->Engine().CreateGameObject("KDP").AddComponent<Testing::Analytics::KDP>();
    kdp.SendLoginEvent();
    kdp.SendProgressFinishedEvent();
    // One error line for each of the two sends. Neither throws, and the message that confirms a
    // login event is not logged either.
    EXPECT_EQ(run.Count("QuarnAnalytics not found! Please ensure it's initialized."), 2);
    EXPECT_EQ(run.Count("KDP Login event sent"), 0);
}

TEST(RemoteConfigScreen, ReadsEachTypeAndLeavesTheOutputOnABadDefault) {
    PlatformScript script;
    AppRun run(script);
    run.Boot();
    run.Do("press QuarnPlatform/Menu/RemoteConfig");
    auto* output = run.Get<kiln::Text>(k_screen + "RemoteConfig/Output");
    ASSERT_NE(output, nullptr);
    // The rows run in order against one output label, so their order matters. coin_bonus is 15 and
    // wins over the default 3; a missing name gives the default 3; with the default "x", which is
    // no integer, nothing is written and the 3 of the row before remains. In the same way the last
    // row still shows "False" although hard_mode is True, because "yes" is not a boolean.
    const struct {
        const char* type;
        const char* name;
        const char* fallback;
        const char* shown;
    } cases[] = {
        {"Integer", "coin_bonus", "3", "15"},  {"Integer", "missing", "3", "3"},    {"Integer", "coin_bonus", "x", "3"},
        {"Float", "speed", "1", "1.5"},        {"Float", "missing", "0.25", "0.25"}, {"Text", "greeting", "d", "hello"},
        {"Boolean", "hard_mode", "FALSE", "True"}, {"Boolean", "missing", "false", "False"}, {"Boolean", "hard_mode", "yes", "False"},
    };
    for (const auto& c : cases) {
        // All three inputs are set again for each row, since the fields keep their text from one
        // press to the next.
        run.Do("choose " + k_screen + "RemoteConfig/ParameterType " + c.type + "\ntype " + k_screen + "RemoteConfig/ParameterName " +
               c.name + "\ntype " + k_screen + "RemoteConfig/DefaultValue " + c.fallback + "\npress " + k_screen +
               "RemoteConfig/GetAndLog");
        EXPECT_EQ(output->GetText(), c.shown) << c.type << " " << c.name << " " << c.fallback;
    }
    // Clears the name, then presses. The count of 1 also shows that no row above was refused for
    // its name.
    run.Do("type " + k_screen + "RemoteConfig/ParameterName\npress " + k_screen + "RemoteConfig/GetAndLog");
    EXPECT_EQ(run.Count("Invalid parameter name."), 1);
}

TEST(CrashTriggers, ReachTheCrashReporterAndTheAppGoesOn) {
    AppRun run;
    run.Boot();
    run.Do("press QuarnPlatform/Menu/Crashlytics\npress " + k_screen + "Crashlytics/NonFatal\npress " + k_screen +
           "Crashlytics/ThreadException\nwait 0.2\npress " + k_screen + "Crashlytics/NullReference");
    // The join makes sure the thread has finished, and the wait after it gives the app frames in
    // which to pick up the report. The other way round, the list could still hold two reports when
    // its size is checked.
    Testing::Analytics::JoinTriggerThreads();
    run.Do("wait 0.1");
    const auto reporter = run.app->Platform().Analytics()->Find(ProviderDescriptor::FirebaseCrashlytics);
    ASSERT_EQ(reporter->crashReports.size(), 3u);
    // The thread's report arrives at the start of a frame after it ran, so its place varies.
    const auto reported = [&](const char* text) {
        // Counts matches instead of looking for one, so a report that arrives twice fails as well.
        return std::count_if(reporter->crashReports.begin(), reporter->crashReports.end(),
                             [&](const std::string& r) { return r.find(text) != std::string::npos; });
    };
    EXPECT_EQ(reported("base::Exception: Test Exception"), 1);
    EXPECT_EQ(reported("base::Exception: Exception on a thread :/"), 1);
    EXPECT_EQ(reported("base::NullReferenceException"), 1);
    // Each trigger's event went to the crash reporter alone.
    ASSERT_EQ(reporter->events.size(), 3u);
    // The events, unlike the reports, are checked by place: NonFatal is pressed first, so its
    // event comes first.
    EXPECT_EQ(reporter->events[0].first, "Non-fatal triggered from test App");
    EXPECT_TRUE(run.app->Platform().Analytics()->Find(ProviderDescriptor::Amplitude)->events.empty());
    // Do fails the test when a step fails, so opening one more screen shows that the app still
    // answers after all three triggers.
    run.Do("press QuarnPlatform/Menu/Utilities");
}

TEST(CoreScreen, NoneChangesNothingAndEarlierValuesShowAtTheStart) {
    AppRun run;
    run.Boot();
    // A real decision is made first, because None on a fresh screen could not show that an earlier
    // choice is kept.
    run.Do("press QuarnPlatform/Menu/Core\nchoose " + k_screen + "Core/DataUsage DontLimitDataUse\nchoose " + k_screen +
           "Core/DataUsage None");
    EXPECT_EQ(run.Get<kiln::Text>(k_screen + "Core/DataUsageDecision")->GetText(), "DontLimitDataUse");
    // An empty id is refused and the label says so instead of showing an empty text.
    run.Do("type " + k_screen + "Core/UserIdInput\npress " + k_screen + "Core/SetUserId");
    EXPECT_EQ(run.Get<kiln::Text>(k_screen + "Core/CurrentUserId")->GetText(), "Invalid user id");
    // The wait is for the app set id, which the platform delivers only after being polled, not at
    // once.
    run.Do("type " + k_screen + "Core/UserIdInput u-1\npress " + k_screen + "Core/SetUserId\nwait 0.5");
    EXPECT_EQ(run.Get<kiln::Text>(k_screen + "Core/AppSetId")->GetText(), "5a1c0000-0000-4000-8000-00000000a5e7");
}

TEST(CoreScreen, ADecisionAndUserIdRecordedEarlierShowAtTheStart) {
    AppRun run;
    run.Boot();
    // The decision and the id are recorded before the screen is opened, since the labels are
    // filled when it starts. The id is set through a separate object, so the screen has to read
    // what was stored and not a value of its own.
    pitlune::CCPAConsent::LimitDataUse();
    run.app->Engine().CreateGameObject("Details").AddComponent<pitlune::UserDetails>().SetId("earlier-id");
    run.Do("press QuarnPlatform/Menu/Core");
    EXPECT_EQ(run.Get<kiln::Text>(k_screen + "Core/DataUsageDecision")->GetText(), "LimitedDataUse");
    EXPECT_EQ(run.Get<kiln::Text>(k_screen + "Core/CurrentUserId")->GetText(), "earlier-id");
}

TEST(CoreScreen, AnAppSetIdThatNeverArrivesLeavesTheLabel) {
    PlatformScript script;
    // Far more polls than the app gets through in the one second waited below, so the id is still
    // outstanding when the label is read.
    script.appSetIdPolls = 100000;
    AppRun run(script);
    run.Boot();
    run.Do("press QuarnPlatform/Menu/Core\nwait 1");
    EXPECT_EQ(run.Get<kiln::Text>(k_screen + "Core/AppSetId")->GetText(), "waiting");
}

TEST(SupportScreen, LogsTheTestUserInAndTagsEveryScreen) {
    AppRun run;
    run.Boot();
    run.Do("press QuarnPlatform/Menu/Support\npress " + k_screen + "Support/ShowFAQ");
    const SupportFacade& support = run.app->Platform().Support();
    ASSERT_EQ(support.logins.size(), 1u);
    EXPECT_EQ(support.logins[0].at("userId"), "QuarnPlatformTestUserId");
    EXPECT_EQ(support.logins[0].at("userName"), "MyNameIsQuarn");
    // at throws for a key that is not there, so this shows the email is passed along even though
    // it is empty.
    EXPECT_EQ(support.logins[0].at("userEmail"), "");
    // One press gives one entry in shownTags, and that entry must be exactly the single test tag.
    ASSERT_EQ(support.shownTags.size(), 1u);
    EXPECT_EQ(support.shownTags[0], std::vector<std::string>{"TestTag"});
}

TEST(UtilitiesScreen, ListsTheNineValuesInCaptionOrder) {
    std::vector<std::string> captions;
    // Calls the function directly with fixed inputs, so the order is checked without an app. The
    // order ignores case: by plain character codes "ATT Indication" would come before "Advertising
    // Id".
    for (const auto& [caption, value] : Testing::IdentityEntries("12.00", 1700000000000, "NotRequired")) captions.push_back(caption);
    EXPECT_EQ(captions, (std::vector<std::string>{"Advertising Id", "ATT Indication", "Device Description", "Device Id", "Event Ts",
                                                  "Game Version", "IDFA", "IDFV", "OS Version"}));
    AppRun run;
    run.Boot();
    run.Do("press QuarnPlatform/Menu/Utilities");
    const std::string text = run.Get<kiln::Text>(k_screen + "Utilities/Values")->GetText();
    EXPECT_EQ(text.rfind("Advertising Id: ", 0), 0u);
    // The line breaks on both sides make this match a whole line, so the caption and the value
    // must stand together with nothing added.
    EXPECT_NE(text.find("\nGame Version: 12.00\n"), std::string::npos);
}

// The custom-notification button follows its three inputs both ways.
TEST(NotificationsScreen, TheCustomButtonIsUsableExactlyWhileNameTitleAndDescriptionHoldText) {
    AppRun run;
    run.Boot();
    run.Do("press QuarnPlatform/Menu/Notifications");
    const std::string at = k_screen + "Notifications/";
    auto* button = run.Get<kiln::Button>(at + "CreateCustom");
    ASSERT_NE(button, nullptr);
    run.Do("type " + at + "Name n\ntype " + at + "Title t\ntype " + at + "Description d");
    EXPECT_TRUE(button->GetInteractable());
    // Emptying one of the three fields is enough to turn the button off, and filling it again
    // turns it back on.
    run.Do("type " + at + "Title");
    EXPECT_FALSE(button->GetInteractable());
    run.Do("type " + at + "Title again");
    EXPECT_TRUE(button->GetInteractable());
    run.Do("press " + at + "CreateCustom\npress " + at + "CreateDefault");
    auto& service = run.app->Platform().NotificationService();
    ASSERT_EQ(service.posted.size(), 2u);
    // The custom notification carries the title as it stood at the press, "again", and not the "t"
    // typed first.
    EXPECT_EQ(service.posted.begin()->second.notification.title, "again");
    EXPECT_EQ(run.Count("Creating a Default Notification"), 1);
    auto& manager = *run.app->Find(k_screen + "Notifications")->GetComponent<Testing::NotificationTestManager>();
    // The argument decides what goes: 7 leaves both notifications posted, and 4 clears the two
    // together.
    manager.RemoveNotifications(7);
    EXPECT_EQ(service.posted.size(), 2u);
    manager.RemoveNotifications(4);
    EXPECT_TRUE(service.posted.empty());
}

}  // namespace
}  // namespace QuarnPlatform::testing
