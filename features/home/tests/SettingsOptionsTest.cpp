// The settings popup's options: each toggle shows and stores its save field and routes its
// event once, the personalised-ads toggle asks once and applies the answer without asking
// again, and the identifiers line.
#include "features/home/settings/SettingsOptions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pitlune {
namespace {

// A widget toggle: setting its value raises the handler when one is set.
struct FakeToggle final : ISettingsToggle {
    bool on = false, interactable = true;
    std::function<void(bool)> handler;
    std::vector<std::string> triggers;
    bool IsOn() const override { return on; }
    void SetIsOn(bool value) override {
        const bool changed = value != on;
        on = value;
        // The value is stored before the handler runs, and setting an unchanged value stays
        // silent. Code that sets the toggle while a handler is attached therefore triggers that
        // handler, just as a tap does.
        if (changed && handler) handler(value);
    }
    void SetHandler(std::function<void(bool)> h) override { handler = std::move(h); }
    void SetInteractable(bool value) override { interactable = value; }
    void SetTrigger(const char* name) override { triggers.emplace_back(name); }
    // The player's tap.
    void Tap() { SetIsOn(!on); }
};

TEST(SettingsOptions, EachToggleShowsItsSaveFieldStoresTheTapAndRoutesItsEventOnce) {
    struct Case {
        SettingsOption option;
        // A pointer to member lets one test body read and write a different save field for each
        // option.
        bool Save::*field;
        // What the toggle shows when the field is true. Temperature is inverted: with m_useCelcius
        // true the toggle is off.
        bool shownWhenFieldTrue;
        std::optional<QZEventCode> event;
        bool Save::*userSet;  // the "player chose" flag the tap sets, if any
    };
    const Case cases[] = {
        {SettingsOption::Temperature, &Save::m_useCelcius, false, QZEventCode::TemperatureUnitsChanged, nullptr},
        {SettingsOption::Speedometer, &Save::m_useSpeedometerMph, true, QZEventCode::SpeedometerUnitsChanged,
         &Save::m_userSetSpeedometerUnits},
        {SettingsOption::FrameRate, &Save::m_use60FPS, true, QZEventCode::TargetFPSChanged, &Save::m_userSetFPS},
        {SettingsOption::Haptics, &Save::m_enableHapticFeedback, true, std::nullopt, nullptr},
        {SettingsOption::TeamRadio, &Save::m_enableTeamRadio, true, std::nullopt, nullptr},
        {SettingsOption::ClubInvites, &Save::m_allowClubInvites, true, std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.option));
        Save save;
        save.*c.field = true;
        int writes = 0;
        std::vector<QZEventCode> routed;
        // The save is handed out by address, so a tap edits the local object below and the test
        // can read the field directly.
        SettingsOptionToggles toggles({[&] { return &save; }, [&] { ++writes; }, [&](QZEventCode e) { routed.push_back(e); }});
        FakeToggle toggle;
        // Without this difference the first Open would set an unchanged value, the fake would
        // raise nothing, and the check for silence would prove nothing.
        toggle.on = !c.shownWhenFieldTrue;  // the widget's last value differs from the save's
        toggles.Add(c.option, &toggle);
        // A null control is accepted, and the openings and closings that follow have to cope with
        // it.
        toggles.Add(SettingsOption::Haptics, nullptr);  // a control the layout lacks
        // Several rounds, so that anything an opening leaves behind would show up as an extra
        // write or event on the single tap below.
        for (int opening = 0; opening < 3; ++opening) {
            toggles.Open();
            EXPECT_EQ(toggle.on, c.shownWhenFieldTrue);
            toggles.Close();
        }
        EXPECT_EQ(writes, 0);  // showing the stored values writes and raises nothing
        EXPECT_TRUE(routed.empty());
        toggles.Open();
        toggle.Tap();
        // The field started as true, so one tap makes it false for every option. Temperature gets
        // there by switching on, the others by switching off.
        EXPECT_FALSE(save.*c.field);
        if (c.userSet) {
            EXPECT_TRUE(save.*c.userSet);
        }
        EXPECT_EQ(writes, 1);
        // The last three options route no event, though their tap is still written to the save.
        EXPECT_EQ(routed.size(), c.event ? 1u : 0u);
        if (c.event && !routed.empty()) {
            EXPECT_EQ(routed[0], *c.event);
        }
        toggles.Close();
        // The widget still flips, but Close has detached it from the save, so the count of writes
        // stays at 1.
        toggle.Tap();  // after closing: nothing stored
        EXPECT_EQ(writes, 1);
    }
}

struct AdsRig {
    Save save;
    FakeToggle toggle;
    bool optOutRegion = false;
    int writes = 0, consentGiven = 0, optOutPopups = 0, settingsPopups = 0;
    // The answer callback of the popup opened last. The test calls it in the player's place,
    // whichever of the two popups was opened.
    std::function<void(bool)> pendingAnswer;
    std::vector<std::pair<std::function<void()>, double>> later;
    // Declared last because members are initialised in order: it takes a reference to toggle, and
    // its services capture the members above. It is also destroyed first, while those still exist.
    PersonalisedAdsToggle ads{Services(), toggle};

    PersonalisedAdsToggle::Services Services() {
        PersonalisedAdsToggle::Services s;
        s.save = [this] { return &save; };
        s.writeSave = [this] { ++writes; };
        s.setAdsConsentGiven = [this] { ++consentGiven; };
        s.regionRequiresOptOut = [this] { return optOutRegion; };
        s.openOptOutPopup = [this](std::function<void(bool)> answer) {
            ++optOutPopups;
            pendingAnswer = std::move(answer);
        };
        s.openRewardedAdsSettingsPopup = [this](std::function<void(bool)> answer) {
            ++settingsPopups;
            pendingAnswer = std::move(answer);
        };
        // The action is kept rather than run, so the test can look at the state between the answer
        // and the delayed step.
        s.runLater = [this](std::function<void()> action, double delay) { later.emplace_back(std::move(action), delay); };
        return s;
    }
};

TEST(PersonalisedAdsToggle, SwitchingOffAfterManyOpeningsAsksOnceAndTheAnswerRaisesNoSecondFlow) {
    struct Case {
        bool optOutRegion;
        bool answer;
        int32_t stored;
    };
    // The region decides which popup asks, and the answer decides what is stored. The middle case,
    // where the player says yes after switching off, turns the toggle back on.
    for (const Case& c : {Case{false, false, PersonalisedAdsToggle::k_notGiven}, Case{false, true, PersonalisedAdsToggle::k_given},
                          Case{true, false, PersonalisedAdsToggle::k_notGiven}}) {
        SCOPED_TRACE(std::to_string(c.optOutRegion) + std::to_string(c.answer));
        AdsRig rig;
        rig.optOutRegion = c.optOutRegion;
        rig.save.m_personalisedAdsOption = PersonalisedAdsToggle::k_given;
        for (int opening = 0; opening < 3; ++opening) {
            rig.ads.Open();
            rig.ads.Close();
        }
        rig.ads.Open();
        ASSERT_TRUE(rig.toggle.on);
        rig.toggle.Tap();  // off: the player is asked once
        EXPECT_EQ(rig.optOutPopups + rig.settingsPopups, 1);
        // The line above allows one popup in total, and this one says which, so together they rule
        // out the other popup.
        EXPECT_EQ(c.optOutRegion ? rig.optOutPopups : rig.settingsPopups, 1);
        ASSERT_TRUE(rig.pendingAnswer);
        rig.pendingAnswer(c.answer);
        // For the answer true this is a real change from off to on, which would raise an attached
        // handler and count as a second choice. The handler must be off while the answer is
        // applied.
        EXPECT_EQ(rig.toggle.on, c.answer);  // set to the answer without asking again
        EXPECT_EQ(rig.optOutPopups + rig.settingsPopups, 1);
        // The toggle stays locked until the delayed action runs, so no tap can arrive while its
        // handler is detached.
        EXPECT_FALSE(rig.toggle.interactable);
        EXPECT_EQ(rig.save.m_personalisedAdsOption, c.stored);
        EXPECT_EQ(rig.writes, 1);
        // The animation trigger is fired just for the answer that moves the toggle back on. After
        // a no it is already off.
        EXPECT_EQ(rig.toggle.triggers.size(), c.answer ? 1u : 0u);
        ASSERT_EQ(rig.later.size(), 1u);
        EXPECT_DOUBLE_EQ(rig.later[0].second, 0.5);
        // Running the delayed action unlocks the toggle and attaches the handler again.
        rig.later[0].first();
        EXPECT_TRUE(rig.toggle.interactable);
        rig.toggle.Tap();  // the handler is back
        // The first popup counts as one. After a yes the toggle is on, so this tap asks again and
        // adds a popup. After a no it is off, so the tap gives consent without one. Either way the
        // sum is 2.
        EXPECT_EQ(rig.consentGiven + rig.optOutPopups + rig.settingsPopups, 2);
    }

    // Switched on: consent and save become Given at once, no popup.
    AdsRig on;
    on.ads.Open();
    // A fresh save does not show as given. The assertion matters because a tap from on would take
    // the asking path instead.
    ASSERT_FALSE(on.toggle.on);
    on.toggle.Tap();
    EXPECT_EQ(on.consentGiven, 1);
    EXPECT_EQ(on.save.m_personalisedAdsOption, PersonalisedAdsToggle::k_given);
    EXPECT_EQ(on.writes, 1);
    EXPECT_EQ(on.optOutPopups + on.settingsPopups, 0);
}

TEST(SettingsDebugLine, FillsEachPlaceholderAndMarksTheEnvironment) {
    SettingsDebugInfo info;
    info.appMajor = 3;
    info.appMinor = 14;
    info.dataVersion = "812";
    info.playerId = "q-1";
    info.gamesServicesId = "g-7";
    info.loginMethodTag = "[D]";
    info.productionDatabaseUrl = "https://prod.example";
    info.productionProjectId = "prod-project";
    info.developmentDatabaseUrl = "https://dev.example";
    info.developmentProjectId = "dev-project";
    EXPECT_EQ(SettingsDebugLine(info), "3.14.00 - 812\nq-1 - N/A - g-7 [D] - NA");  // no social id, no configuration
    struct Case {
        std::string databaseUrl, projectId;
        const char* marker;
    };
    // Either the database URL or the project id is enough to identify the environment, so each
    // case fills in one of them. The last case matches neither and gets NA.
    for (const Case& c : {Case{"https://prod.example", "", "P"}, Case{"", "prod-project", "P"}, Case{"https://dev.example", "", "D"},
                          Case{"", "dev-project", "D"}, Case{"https://other.example", "other", "NA"}}) {
        // Both fields are overwritten each round because info is shared, and a value left from the
        // previous case could decide the marker.
        info.databaseUrl = c.databaseUrl;
        info.projectId = c.projectId;
        EXPECT_EQ(AppServicesEnvironmentMarker(info), c.marker) << c.databaseUrl << c.projectId;
    }
    info.socialUserId = "s-9";
    // The project id is still "other" from the last round, so the D comes from the database URL
    // alone.
    info.databaseUrl = "https://dev.example";
    EXPECT_EQ(SettingsDebugLine(info), "3.14.00 - 812\nq-1 - s-9 - g-7 [D] - D");
}

TEST(SettingsTabs, TheFlagChoosesThePanelAndTheActiveTabAloneIsOn) {
    // Holds the last value each callback received. Reading a missing key with [] inserts false, so
    // a false reading alone does not prove that a callback ran.
    std::map<std::string, bool> shown;  // "two", "three", "two/Game", "three/Management on", ...
    const auto panel = [&](const std::string& name, std::vector<SettingsTab> tabs) {
        SettingsTabs::Panel p;
        p.setVisible = [&shown, name](bool v) { shown[name] = v; };
        for (SettingsTab tab : tabs) {
            const std::string key = name + "/" + std::to_string(static_cast<int>(tab));
            // The name and key are captured by value because these callbacks outlive the call that
            // builds them. The first callback records under the plain key and the second under the
            // key with " on" appended.
            p.buttons.push_back({tab, [&shown, key](bool v) { shown[key] = v; }, [&shown, key](bool v) { shown[key + " on"] = v; }});
        }
        return p;
    };
    std::vector<std::string> errors;
    SettingsTabs tabs(panel("two", {SettingsTab::Game, SettingsTab::Community}),
                      panel("three", {SettingsTab::Game, SettingsTab::Community, SettingsTab::Management}),
                      [&](const std::string& e) { errors.push_back(e); });
    for (bool deletionEnabled : {false, true}) {
        SCOPED_TRACE(deletionEnabled);
        // The second round would otherwise start on Community, where the first one ended. Clearing
        // the map afterwards leaves just what SwitchMode itself sets.
        tabs.SwitchToTab(SettingsTab::Game);
        shown.clear();
        tabs.SwitchMode(static_cast<int32_t>(SettingsModeFor(deletionEnabled)));
        const std::string on = deletionEnabled ? "three" : "two", off = deletionEnabled ? "two" : "three";
        EXPECT_TRUE(shown[on]);
        EXPECT_FALSE(shown[off]);
        // SwitchMode applies the active tab to the newly shown panel, so Game, key 0, is on
        // without another SwitchToTab call.
        EXPECT_TRUE(shown[on + "/0"] && shown[on + "/0 on"]);
        EXPECT_FALSE(shown[on + "/1"] || shown[on + "/1 on"]);
        tabs.SwitchToTab(SettingsTab::Community);
        EXPECT_FALSE(shown[on + "/0 on"]);
        EXPECT_TRUE(shown[on + "/1 on"]);
        // Uses count because [] would insert the very key whose absence is being checked.
        EXPECT_EQ(shown.count(off + "/0"), 0u);  // the hidden panel's buttons are left alone
    }
    shown.clear();
    // 2 is outside the supported modes. The call reports it and returns without touching a panel,
    // so the mode from the last loop round stays active.
    tabs.SwitchMode(2);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(errors, (std::vector<std::string>{"Unsupported settings panel mode: 2"}));
    EXPECT_EQ(tabs.ActiveMode(), SettingsMode::ThreeTabs);
}

}  // namespace
}  // namespace pitlune
