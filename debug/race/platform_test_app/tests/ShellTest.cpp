/*
 * Tests the shell around the screens: the boot screen, the screen registry, the main menu and the
 * reading of platform scripts. The boot screen is there as soon as an AppRun is made; pressing
 * Start creates analytics from the toggles, brings up the menu and removes the boot screen. The
 * same eleven screens appear in the registry's list, the menu's buttons and the viewport's
 * children, so adding a screen means changing several of these tests together.
 */
#include "debug/race/platform_test_app/tests/TestAppFixture.h"

#include "debug/race/platform_test_app/TestAppShell.h"

#include "engine/Engine.h"
#include "engine/ui/Toggle.h"

namespace QuarnPlatform::testing {
namespace {

// The on lists in the next test are matched to these names by position, so a name added or moved
// here needs the same change in both lists.
const char* const k_toggleNames[] = {"Amplitude", "AppsflyerAnalytics", "FirebaseAnalytics", "FirebaseCrashlytics",
                                     "Logger",    "QuarnSupport",       "KDP",               "AppsflyerAttribution",
                                     "AutoAttribution"};

TEST(BootScreen, DefaultsDependOnTheEditor) {
    const struct {
        bool editor;
        std::vector<bool> on;  // in k_toggleNames order
        bool startAttributionShown;
    } cases[] = {
        {false, {true, true, true, true, false, true, true, true, true}, false},
        {true, {false, false, false, true, true, false, true, false, false}, true},
    };
    for (const auto& c : cases) {
        PlatformScript script;
        // Set before the run is made, and there is no Boot, because the defaults are read while
        // the boot screen is still up.
        script.isEditor = c.editor;
        AppRun run(script);
        for (std::size_t i = 0; i < std::size(k_toggleNames); ++i) {
            auto* toggle = run.Get<kiln::Toggle>(std::string("Boot/") + k_toggleNames[i]);
            ASSERT_NE(toggle, nullptr) << k_toggleNames[i];
            EXPECT_EQ(toggle->GetIsOn(), c.on[i]) << k_toggleNames[i] << (c.editor ? " in the editor" : " on a device");
        }
        // The start button is there exactly when AutoAttribution, the last entry, is off.
        EXPECT_EQ(run.app->Find("Boot/StartAttribution") != nullptr, c.startAttributionShown);
    }
}

TEST(BootScreen, AutomaticAttributionToggleShowsAndHidesTheStartButtonAtOnce) {
    AppRun run;
    // No wait follows, so the button has to appear within the toggle step itself.
    run.Do("toggle Boot/AutoAttribution off");
    EXPECT_NE(run.app->Find("Boot/StartAttribution"), nullptr);
    run.Do("toggle Boot/AutoAttribution on");
    EXPECT_EQ(run.app->Find("Boot/StartAttribution"), nullptr);
}

TEST(BootScreen, StartsOncePassesTheTogglesAndLoadsTheTestScene) {
    AppRun run;
    // Moves three toggles away from their defaults so that each leaves a trace below: one provider
    // missing from the names, no attribution provider, and LogAdRevenue set. AutoAttribution is
    // left alone and must arrive as on.
    run.Do("toggle Boot/Amplitude off\ntoggle Boot/AppsflyerAttribution off\ntoggle Boot/LogAdRevenue on\npress Boot/Start");
    run.Do("wait 0.5");
    TestAnalytics* analytics = run.app->Platform().Analytics();
    ASSERT_NE(analytics, nullptr);
    // Names and order are both compared. The logger is absent because its toggle is off by default
    // on a device.
    EXPECT_EQ(analytics->GetActiveProviderNames(),
              (std::vector<std::string>{"AppsflyerAnalyticsProvider", "FirebaseAnalyticsProvider", "FirebaseCrashlyticsProvider",
                                        "QuarnSupportAnalyticsProvider", "KelvoraDataPlatformProvider"}));
    EXPECT_EQ(analytics->GetAttributionProvider(), nullptr);
    EXPECT_TRUE(analytics->Configuration().LogAdRevenue);
    EXPECT_TRUE(analytics->Configuration().AutoInitializeAttribution);
    EXPECT_FALSE(analytics->Configuration().LogStoreAnalytics);
    EXPECT_EQ(run.Count("QuarnAnalytics: initialised"), 1);
    EXPECT_NE(run.app->Find("QuarnPlatform/Menu"), nullptr);
    EXPECT_EQ(run.app->Find("Boot"), nullptr);
}

TEST(BootScreen, TrackingIsRequestedOnlyFromIos145) {
    // 14.4 and 14.5 sit on either side of the limit. The same number is expected for the request
    // and for its answer, and analytics must exist whether or not the user was asked.
    const struct {
        const char* platform;
        double version;
        int requests;
    } cases[] = {{"Android", 0.0, 0}, {"iOS", 14.4, 0}, {"iOS", 14.5, 1}};
    for (const auto& c : cases) {
        PlatformScript script;
        script.platform = c.platform;
        script.iosVersion = c.version;
        AppRun run(script);
        run.Boot();
        EXPECT_EQ(run.Count("apptracking requested"), c.requests) << c.platform << " " << c.version;
        EXPECT_EQ(run.Count("App Tracking status = Authorized"), c.requests) << c.platform << " " << c.version;
        EXPECT_NE(run.app->Platform().Analytics(), nullptr);
    }
}

TEST(ScreenRegistry, FindsEveryScreenTemplateInNameOrderAndReplacesItsListOnAWake) {
    AppRun run;
    run.Boot();
    EXPECT_EQ(run.Count("TestAppScreenRegister: Registered 11 test screens"), 1);
    kiln::GameObject* menu = run.app->Find("QuarnPlatform/Menu");
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> buttons;
    for (std::size_t i = 0; i < menu->GetChildCount(); ++i) {
        // Inactive children are passed over, so only the buttons a user could see are compared.
        if (menu->GetChild(i).IsActiveSelf()) buttons.push_back(menu->GetChild(i).GetName());
    }
    EXPECT_EQ(buttons, (std::vector<std::string>{"Ads", "Analytics", "Attribution", "Core", "Crashlytics", "Notifications",
                                                 "RemoteConfig", "Social", "Store", "Support", "Utilities"}));
    run.app->Engine().CreateGameObject("SecondRegistry").AddComponent<TestAppScreenRegister>();
    // A second registry that added to the shared list would make it 22.
    EXPECT_EQ(TestAppScreenRegister::Screens().size(), 11u);
}

TEST(ScreenRegistry, WithNoScreenTemplatesCountsNone) {
    kiln::Engine engine;
    std::vector<std::string> lines;
    // Subscribed before the component is added, because the count is logged while it wakes.
    auto watch = engine.GetLog().MessageReceived.Subscribe([&](const std::string& m, const std::string&, kiln::LogType) { lines.push_back(m); });
    // A template that is no screen, so the registry has something to pass over. The empty list
    // also shows that screens registered by earlier tests are gone.
    engine.GetResources().RegisterTemplate("UI/NotAScreen", [](kiln::GameObject&) {});
    engine.CreateGameObject("Registry").AddComponent<TestAppScreenRegister>();
    EXPECT_TRUE(TestAppScreenRegister::Screens().empty());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "TestAppScreenRegister: Registered 0 test screens"), lines.end());
    // The listener refers to lines, which is destroyed before the engine, so it has to be detached
    // by then.
    watch.Unsubscribe();
}

TEST(MainMenu, ShowsOneScreenAtATimeAndNoneBeforeAPress) {
    AppRun run;
    run.Boot();
    kiln::GameObject* viewport = run.app->Find("QuarnPlatform/Viewport");
    ASSERT_NE(viewport, nullptr);
    const auto shown = [&] {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < viewport->GetChildCount(); ++i) {
            if (viewport->GetChild(i).IsActiveSelf()) names.push_back(viewport->GetChild(i).GetName());
        }
        return names;
    };
    // Every screen is already in the viewport after start, but inactive; a press only changes
    // which one is active.
    EXPECT_EQ(viewport->GetChildCount(), 11u);
    EXPECT_TRUE(shown().empty());
    // The second press on the same button must leave the screen open and not toggle it off.
    run.Do("press QuarnPlatform/Menu/Store\npress QuarnPlatform/Menu/Store");
    EXPECT_EQ(shown(), std::vector<std::string>{"Store"});
    run.Do("press QuarnPlatform/Menu/Ads");
    EXPECT_EQ(shown(), std::vector<std::string>{"Ads"});
}

TEST(PlatformScript, RefusesUnknownKeysAndBadValues) {
    EXPECT_NO_THROW(PlatformScript::FromJson(nlohmann::json::parse(R"({"platform":"iOS","iosVersion":15})")));
    // In turn a misspelt key, a platform that is not supported, a value that is no object, and a
    // negative count.
    for (const char* text : {R"({"platfrom":"iOS"})", R"({"platform":"Windows"})", R"([1])", R"({"appSetIdPolls":-1})"}) {
        EXPECT_ANY_THROW(PlatformScript::FromJson(nlohmann::json::parse(text))) << text;
    }
}

}  // namespace
}  // namespace QuarnPlatform::testing
