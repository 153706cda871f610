#pragma once
// The settings popup's options and its identifiers line. Every option is written to the save the
// moment it changes and announced by the event the other parts react to (the race's units, the
// composition root's frame rate). A toggle takes its stored value before it gets its change
// handler, and loses the handler when the popup closes, so opening the popup raises nothing and
// a popup opened many times still answers a change once.

#include "app/QZEventCode.h"
#include "backend/persistence/Save.h"
#include "features/home/settings/SettingsRules.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pitlune {

// A toggle as the popup's widget gives it: setting the value raises the handler while one is set.
class ISettingsToggle {
public:
    virtual ~ISettingsToggle() = default;
    virtual bool IsOn() const = 0;
    virtual void SetIsOn(bool on) = 0;
    virtual void SetHandler(std::function<void(bool)> handler) = 0;  // an empty one removes it
    virtual void SetInteractable(bool interactable) = 0;
    virtual void SetTrigger(const char* name) = 0;
};

enum class SettingsOption : int32_t { Temperature, Speedometer, FrameRate, Haptics, TeamRadio, ClubInvites };

// The value the option's toggle shows: the temperature toggle is on for Fahrenheit, the
// speedometer's for miles per hour, the frame rate's for 60 frames per second.
bool ShownOptionValue(const Save& save, SettingsOption option);
// Stores the toggle's new value in the save; the event to route once the save is written.
std::optional<QZEventCode> ApplyOption(Save& save, SettingsOption option, bool on);

struct SettingsOptionServices {
    std::function<Save*()> save;
    std::function<void()> writeSave;
    std::function<void(QZEventCode)> route;
};

// The toggles of one popup: Open at the popup's entrance, Close at its exit.
class SettingsOptionToggles {
public:
    explicit SettingsOptionToggles(SettingsOptionServices services) : m_services(std::move(services)) {}
    // A missing control (the optional team radio or club invites) is skipped: pass null.
    void Add(SettingsOption option, ISettingsToggle* toggle);
    void Open();
    void Close();

private:
    struct Entry {
        SettingsOption option;
        ISettingsToggle* toggle;
    };
    SettingsOptionServices m_services;
    std::vector<Entry> m_entries;
};

// The personalised-ads toggle (on while the save's option is Given). Switched on: the advertising
// consent and the save become Given. Switched off: the player is asked (the opt-out popup where
// the region requires one, else the rewarded-ads settings popup), and the answer is applied on
// the process-wide runner with the handler removed, so setting the toggle to the answer raises
// no second consent flow; the handler returns half a second later.
class PersonalisedAdsToggle {
public:
    static constexpr int32_t k_given = 3, k_notGiven = 4;
    static constexpr double k_handlerBackAfterSeconds = 0.5;
    struct Services {
        std::function<Save*()> save;
        std::function<void()> writeSave;
        std::function<void()> setAdsConsentGiven;
        std::function<bool()> regionRequiresOptOut;
        // The two popups; each calls back with the player's decision (true: personalised ads).
        std::function<void(std::function<void(bool)>)> openOptOutPopup;
        std::function<void(std::function<void(bool)>)> openRewardedAdsSettingsPopup;
        std::function<void(std::function<void()>, double delaySeconds)> runLater;
    };

    PersonalisedAdsToggle(Services services, ISettingsToggle& toggle) : m_services(std::move(services)), m_toggle(toggle) {}
    void Open();
    void Close();
    void OnChanged(bool on);
    void OnAnswer(bool personalised);

private:
    Services m_services;
    ISettingsToggle& m_toggle;
    bool m_open = false;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The popup's two panels (two tabs, or three with the account's management tab) and their tab
// buttons: the mode shows its panel and hides the other; the active tab's content is shown and
// its button's "On" bool set, every other tab's cleared.
class SettingsTabs {
public:
    struct TabButton {
        SettingsTab tab = SettingsTab::Game;
        std::function<void(bool)> showContent;
        std::function<void(bool)> setOn;
    };
    struct Panel {
        std::function<void(bool)> setVisible;  // empty: the layout has no such panel
        std::vector<TabButton> buttons;
        bool IsSet() const { return static_cast<bool>(setVisible); }
    };

    SettingsTabs(Panel twoTabs, Panel threeTabs, std::function<void(const std::string&)> logError)
        : m_panels{std::move(twoTabs), std::move(threeTabs)}, m_logError(std::move(logError)) {}

    // A mode the popup has no panel kind for logs "Unsupported settings panel mode: {0}" and
    // changes nothing.
    void SwitchMode(int32_t mode);
    void SwitchToTab(SettingsTab tab);
    SettingsTab ActiveTab() const { return m_activeTab; }
    std::optional<SettingsMode> ActiveMode() const { return m_activeMode; }

private:
    Panel m_panels[2];
    std::function<void(const std::string&)> m_logError;
    std::optional<SettingsMode> m_activeMode;
    SettingsTab m_activeTab = SettingsTab::Game;
};

// The identifiers line: "{0} - {1}\n{2} - {3} - {4} {5} - {6}".
struct SettingsDebugInfo {
    int32_t appMajor = 0, appMinor = 0;
    std::string dataVersion;
    std::string playerId;
    std::string socialUserId;    // "N/A" when empty
    std::string gamesServicesId;
    std::string loginMethodTag;  // "[D]", "[G]", ...
    // The app-services configuration's database address and project id (empty when absent),
    // and the two projects the marker knows (deployment settings).
    std::string databaseUrl, projectId;
    std::string productionDatabaseUrl, productionProjectId;
    std::string developmentDatabaseUrl, developmentProjectId;
};
std::string SettingsDebugLine(const SettingsDebugInfo& info);
// "P" for the production project, "D" for the development one, "NA" for neither or none.
std::string AppServicesEnvironmentMarker(const SettingsDebugInfo& info);

}  // namespace pitlune
